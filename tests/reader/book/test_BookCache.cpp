// The converted text file: reuse, reconversion, PDF conversion with progress and cancel, and the
// dispatch to the HTML and OPF converters.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include "BookCache.h"
#include "BookChars.h"
#include "BookLineFacts.h"
#include "BookPdf.h"
#include "Config.h"
#include "ComDebug.h"
#include "ComFile.h"
#include "MainLoad.h"
#include "book_test_fixture.h"

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The fractions the progress box showed, each run of one value once: the PDF converter asks the
// box again while no page is done, which shows the same fraction again.
std::vector<float> Shown(const std::vector<float>& fractions) {
  std::vector<float> shown;
  for (float f : fractions)
    if (shown.empty() || shown.back() != f) shown.push_back(f);
  return shown;
}

struct LongBook;

class BookCacheTest : public BookFolderTest {
 protected:
  // Writes the files of book into the folder (the PDF drawn as a sample book of 40 pages); their
  // names go into names, the book's own first. false when the PDF could not be made.
  bool WriteLongBook(const LongBook& book, std::vector<std::string>* names);
  void SetUp() override {
    BookFolderTest::SetUp();
    if (HasFatalFailure()) return;
    config.html_paragraph_spacing = 0;
  }
  // Names the book and its cache as the reading view does.
  void UseBook(const std::string& file, const std::string& name) {
    snprintf(pdf_filename, sizeof(pdf_filename), "%s/%s", dir_.c_str(), file.c_str());
    snprintf(book_name, sizeof(book_name), "%s", name.c_str());
    ASSERT_TRUE(BookCacheNames(dir_.c_str(), pdf_filename, book_name, 0, book_entry_name, sizeof(book_entry_name),
                               text_filename, sizeof(text_filename)));
  }
  // The files of the folder other than the book's own and the log: what a conversion left.
  std::vector<std::string> Leftovers(const std::vector<std::string>& books) {
    std::vector<std::string> left;
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || name == "log.txt") continue;
        bool book = false;
        for (const std::string& b : books) book = book || b == name;
        if (!book) left.push_back(name);
      }
      closedir(d);
    }
    return left;
  }
  // Deletes the cache, the record of its book and a PDF's line facts.
  void DropCache() {
    unlink(text_filename);
    unlink((std::string(text_filename) + ".src").c_str());
    unlink((std::string(text_filename) + ".lines").c_str());
  }
  // Runs CreateTextFileIfNeeded in a child process; its answer, or -1 when the child died.
  // fsize_limit > 0 limits the size of every file the child writes, as a full disk does.
  static int ConvertInChild(rlim_t fsize_limit) {
    pid_t pid = fork();
    if (pid == 0) {
      if (fsize_limit) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {fsize_limit, fsize_limit};
        setrlimit(RLIMIT_FSIZE, &lim);
      }
      _exit(CreateTextFileIfNeeded());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
  std::string Oracle(const std::string& pdf) {
    std::string out = dir_ + "/oracle.out";
    EXPECT_TRUE(PdfFixtureRunPdftotext({"-layout", "-enc", "Latin1", pdf, out}));
    std::string text;
    EXPECT_TRUE(PdfFixtureReadFile(out, &text));
    unlink(out.c_str());
    return text;
  }
};

TEST_F(BookCacheTest, TextBookIsItsOwnTextFile) {
  const char* names[] = {"Notes.TXT", "a.txt", "Mixed.TxT"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    MainFakesReset();
    UseBook(name, "Notes");
    WriteBytes(pdf_filename, "plain\ftext\n");
    load_control_force_reconvert = 1;
    EXPECT_EQ(1, CreateTextFileIfNeeded());
    EXPECT_STREQ(pdf_filename, text_filename);
    EXPECT_EQ("plain\ftext\n", Read(pdf_filename)) << "Reconvert deletes nothing";
    EXPECT_EQ(0, main_fake_calls.progress_calls);
  }
}

TEST_F(BookCacheTest, PdfIsConvertedLikeTheOracleWithProgress) {
  std::string pdf = dir_ + "/Harbour.pdf";
  ASSERT_TRUE(PdfFixtureWriteSampleBook(pdf, 5));
  UseBook("Harbour.pdf", "Harbour");

  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_STREQ((dir_ + "/Harbour.txt").c_str(), text_filename);
  EXPECT_EQ(Oracle(pdf), Read(text_filename));
  EXPECT_FALSE(Exists(dir_ + "/Harbour.txt.part"));

  // The box opens at 0, then shows the share of pages done after every page.
  EXPECT_EQ((std::vector<float>{0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}), Shown(main_fake_calls.fractions));
  EXPECT_EQ("Converting File - Harbour", main_fake_calls.texts.front());
  EXPECT_EQ(1, main_fake_calls.turn_off_calls);

  // The cache is trusted from now on: no conversion, no box.
  main_fake_calls = MainFakeCalls();
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(Oracle(pdf), Read(text_filename));
  EXPECT_EQ(0, main_fake_calls.progress_calls);
  EXPECT_EQ(0, CreateTextFileMadeByLastLoad());

  // Reconvert replaces it, and a second conversion in the same run gives the same text.
  load_control_force_reconvert = 1;
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(Oracle(pdf), Read(text_filename));
  EXPECT_LE(6, main_fake_calls.progress_calls);
}

TEST_F(BookCacheTest, EmptyCacheCountsAsAbsent) {
  std::string pdf = dir_ + "/Short.pdf";
  ASSERT_TRUE(PdfFixtureWriteSampleBook(pdf, 2));
  UseBook("Short.pdf", "Short");
  WriteBytes(text_filename, "");
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(Oracle(pdf), Read(text_filename));
}

TEST_F(BookCacheTest, OnePageBookReportsTheWholeTwice) {
  std::string pdf = dir_ + "/One.pdf";
  ASSERT_TRUE(PdfFixtureWriteSampleBook(pdf, 1));
  UseBook("One.pdf", "One");
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  // Nothing but 0 until the page is done (the converter may ask meanwhile), then 1 twice.
  std::vector<float> f = main_fake_calls.fractions;
  ASSERT_LE(3u, f.size());
  EXPECT_EQ((std::vector<float>{1.0f, 1.0f}), std::vector<float>(f.end() - 2, f.end()));
  EXPECT_EQ((std::vector<float>{0.0f}), Shown(std::vector<float>(f.begin(), f.end() - 2)));
}

TEST_F(BookCacheTest, CancelStopsAfterThePageAndLeavesNoFile) {
  std::string pdf = dir_ + "/Long.pdf";
  ASSERT_TRUE(PdfFixtureWriteSampleBook(pdf, 8));
  UseBook("Long.pdf", "Long");
  main_fake_calls.quit_on_progress_call = 3;  // Escape seen while page 2 was reported
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(1, quit_loading_book);
  // The progress callback answered "stop" at the next page: pages 1, 2 and 3 were done.
  EXPECT_EQ(3, main_fake_calls.progress_calls);
  EXPECT_FALSE(Exists(text_filename));
  EXPECT_FALSE(Exists(std::string(text_filename) + ".part"));
  EXPECT_EQ(1, main_fake_calls.turn_off_calls);
}

TEST_F(BookCacheTest, UnknownExtensionsGoToThePdfConverter) {
  std::string pdf = dir_ + "/Book.dat";
  ASSERT_TRUE(PdfFixtureWriteSampleBook(pdf, 2));
  UseBook("Book.dat", "Book");
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(Oracle(pdf), Read(text_filename));
}

TEST_F(BookCacheTest, FailedPdfConversionIsLoggedAndLeavesNoCache) {
  UseBook("Broken.pdf", "Broken");
  WriteBytes(pdf_filename, "%PDF-1.4 but nothing after it\n");
  EXPECT_EQ(0, CreateTextFileIfNeeded());
  EXPECT_FALSE(Exists(text_filename));
  EXPECT_FALSE(Exists(std::string(text_filename) + ".part"));
  EXPECT_NE(std::string::npos, Log().find("CreateTextFileIfNeeded"));
  EXPECT_NE(std::string::npos, Log().find("Could not convert file <" + std::string(pdf_filename) + "> to text file <" +
                                          std::string(text_filename) + ">"));
  EXPECT_EQ(1, main_fake_calls.turn_off_calls);

  // A cache folder that cannot be written to is a failure too.
  UseBook("Broken.pdf", "Broken");
  ASSERT_TRUE(PdfFixtureWriteSampleBook(pdf_filename, 1));
  snprintf(text_filename, sizeof(text_filename), "%s/no/such/folder/Broken.txt", dir_.c_str());
  EXPECT_EQ(0, CreateTextFileIfNeeded());
}

TEST_F(BookCacheTest, HtmlAndOpfBooksGoToTheirConverters) {
  const std::string html = "<html><head><title>T</title></head><body>\n<p>Tom &amp; Jerry</p>\n</body></html>\n";
  const char* names[] = {"Story.htm", "Story.HTML"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    UseBook(name, "Story");
    unlink(text_filename);
    WriteBytes(pdf_filename, html);
    EXPECT_EQ(1, CreateTextFileIfNeeded());
    EXPECT_STREQ((dir_ + "/Story.txt").c_str(), text_filename);
    std::string text = Read(text_filename);
    EXPECT_NE(std::string::npos, text.find("Tom & Jerry"));
    EXPECT_EQ(std::string::npos, text.find('<'));
    EXPECT_FALSE(Exists(dir_ + "/Story.txt.part"));
  }

  // A package of two parts: the second follows six line feeds, and the package name is kept.
  WriteBytes(dir_ + "/one.html", "<html><body><p>First part</p></body></html>\n");
  WriteBytes(dir_ + "/two.html", "<html><body><p>Second part</p></body></html>\n");
  WriteBytes(dir_ + "/Pack.opf",
            "<package>\n<manifest>\n<item id=\"a\" href=\"one.html\" media-type=\"application/xhtml+xml\"/>\n"
            "<item href=\"two.html\" id=\"b\" media-type=\"application/xhtml+xml\"/>\n</manifest>\n"
            "<spine toc=\"ncx\">\n<itemref idref=\"a\"/>\n<itemref idref=\"b\"/>\n</spine>\n</package>\n");
  UseBook("Pack.opf", "Pack");
  std::string package = pdf_filename;
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(package, pdf_filename);
  std::string text = Read(text_filename);
  size_t first = text.find("First part"), second = text.find("Second part");
  ASSERT_NE(std::string::npos, first);
  ASSERT_NE(std::string::npos, second);
  EXPECT_NE(std::string::npos, text.find("\n\n\n\n\n\n", first));
  EXPECT_LT(first, second);
  EXPECT_FALSE(Exists(dir_ + "/Pack.txt.part"));
}

TEST_F(BookCacheTest, FailedOrCancelledHtmlLeavesNoCache) {
  UseBook("Missing.html", "Missing");
  EXPECT_EQ(0, CreateTextFileIfNeeded());
  EXPECT_FALSE(Exists(text_filename));
  EXPECT_FALSE(Exists(std::string(text_filename) + ".part"));

  UseBook("Long.html", "Long");
  std::string html = "<html><body>\n";
  for (int i = 0; i < 3000; i++) html += "<p>A paragraph of the long book, number " + std::to_string(i) + ".</p>\n";
  html += "</body></html>\n";
  WriteBytes(pdf_filename, html);
  main_fake_calls = MainFakeCalls();
  main_fake_calls.quit_on_progress_call = 1;  // Escape at the first progress report
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(1, quit_loading_book);
  EXPECT_FALSE(Exists(text_filename));
  EXPECT_FALSE(Exists(std::string(text_filename) + ".part"));

  // The next load converts it whole.
  MainFakesReset();
  UseBook("Long.html", "Long");
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_NE(std::string::npos, Read(text_filename).find("number 2999."));
}

// A long book of each kind, in the files of the book (the first is the one opened).
struct LongBook {
  const char* kind;
  std::vector<std::pair<std::string, std::string>> files;
};

std::vector<LongBook> LongBooks() {
  std::string html = "<html><body>\n", text = "\xEF\xBB\xBFUTF-8 book\n";
  for (int i = 0; i < 2000; i++) {
    html += "<p>A paragraph of the long book, number " + std::to_string(i) + ".</p>\n";
    text += "\xC2\xA0\xC2\xA0" "Caf\xC3\xA9 line " + std::to_string(i) + " of the long text book.\n";
  }
  html += "</body></html>\n";
  return {
      {"pdf", {{"Long.pdf", ""}}},
      {"html", {{"Long.html", html}}},
      {"opf",
       {{"Long.opf", "<package>\n<manifest>\n<item id=\"a\" href=\"one.html\"/>\n<item id=\"b\" href=\"two.html\"/>\n"
                     "</manifest>\n<spine>\n<itemref idref=\"a\"/>\n<itemref idref=\"b\"/>\n</spine>\n</package>\n"},
        {"one.html", html},
        {"two.html", html}}},
      {"utf-8 text", {{"Utf8 Book.txt", text}}},
  };
}

bool BookCacheTest::WriteLongBook(const LongBook& book, std::vector<std::string>* names) {
  for (const auto& f : book.files) {
    names->push_back(f.first);
    if (f.first == "Long.pdf") {
      if (!PdfFixtureWriteSampleBook(dir_ + "/Long.pdf", 40)) return false;
    } else {
      WriteBytes(dir_ + "/" + f.first, f.second);
    }
  }
  return true;
}

// A conversion whose text cannot be written whole fails with the reason in the log and leaves no
// cache and no temporary; the next conversion with room gives the whole book.
TEST_F(BookCacheTest, WriteFailureInEveryConverterFailsAndTheNextLoadIsWhole) {
  for (const LongBook& book : LongBooks()) {
    SCOPED_TRACE(book.kind);
    std::vector<std::string> names;
    ASSERT_TRUE(WriteLongBook(book, &names));
    // The whole book, converted with room under another name.
    UseBook(names[0], "Reference");
    ASSERT_EQ(1, CreateTextFileIfNeeded());
    const std::string whole = Read(text_filename);
    DropCache();
    ASSERT_GT(whole.size(), 40000u);

    UseBook(names[0], "Long");
    EXPECT_EQ(0, ConvertInChild(16384)) << "a cut book must not pass for the book";
    EXPECT_EQ(std::vector<std::string>(), Leftovers(names));
    EXPECT_NE(std::string::npos, Log().find("File too large")) << Log();

    EXPECT_EQ(1, CreateTextFileIfNeeded());
    EXPECT_EQ(whole, Read(text_filename));
    for (const std::string& n : names) unlink((dir_ + "/" + n).c_str());
    DropCache();
    unlink((dir_ + "/log.txt").c_str());
  }
}

// A read of the book that fails part of the way through (a disk or share failing for a moment)
// fails the conversion: no cache, no record, no temporary; once the disk is back the next load
// converts the whole book. The read that fails lies inside the book's own reads (for the OPF
// package, in its second part; for the PDF, the one read that fetches it whole; for the UTF-8 text, once in the check of its encoding and once in its conversion), so
// that what came before it would make a plausible book.
TEST_F(BookCacheTest, ReadFailureInEveryConverterFailsAndTheNextLoadIsWhole) {
  const std::vector<std::pair<std::string, int>> faults = {
      {"pdf", 1}, {"html", 10}, {"opf", 40}, {"utf-8 text", 1}, {"utf-8 text", 2}};
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.first + " read " + std::to_string(fault.second));
    std::vector<std::string> names;
    for (const LongBook& book : LongBooks()) {
      if (book.kind == fault.first) {
        ASSERT_TRUE(WriteLongBook(book, &names));
      }
    }
    ASSERT_FALSE(names.empty());
    UseBook(names[0], "Reference");
    ASSERT_EQ(1, CreateTextFileIfNeeded());
    const std::string whole = Read(text_filename);
    DropCache();

    UseBook(names[0], "Long");
    ComFileInjectReadFault(fault.second);
    EXPECT_EQ(0, CreateTextFileIfNeeded()) << "a cut book must not pass for the book";
    EXPECT_TRUE(ComFileFaultFired());
    ComFileInjectReadFault(0);
    EXPECT_EQ(std::vector<std::string>(), Leftovers(names));

    EXPECT_EQ(1, CreateTextFileIfNeeded());
    EXPECT_EQ(whole, Read(text_filename));
    EXPECT_TRUE(Exists(std::string(text_filename) + ".src"));
    for (const std::string& n : names) unlink((dir_ + "/" + n).c_str());
    DropCache();
  }
}

// Two readers converting one book into one folder at once: both succeed and one whole cache stays.
TEST_F(BookCacheTest, TwoConversionsOfOneBookAtOnceLeaveOneGoodCache) {
  for (const LongBook& book : LongBooks()) {
    if (std::string(book.kind) != "pdf" && std::string(book.kind) != "html") continue;
    SCOPED_TRACE(book.kind);
    const std::string name = book.files[0].first;
    if (name == "Long.pdf")
      ASSERT_TRUE(PdfFixtureWriteSampleBook(dir_ + "/" + name, 40));
    else
      WriteBytes(dir_ + "/" + name, book.files[0].second);
    UseBook(name, "Reference");
    ASSERT_EQ(1, CreateTextFileIfNeeded());
    const std::string whole = Read(text_filename);
    DropCache();

    UseBook(name, "Long");
    // Both start together: each waits until the parent closes the pipe.
    int go[2];
    ASSERT_EQ(0, pipe(go));
    pid_t children[2];
    for (pid_t& child : children) {
      child = fork();
      if (child == 0) {
        close(go[1]);
        char c;
        while (read(go[0], &c, 1) > 0) {
        }
        _exit(CreateTextFileIfNeeded());
      }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(child, waitpid(child, &status, 0));
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    }
    EXPECT_EQ(whole, Read(text_filename));
    std::vector<std::string> left = Leftovers({name});
    std::sort(left.begin(), left.end());
    if (name == "Long.pdf")
      EXPECT_EQ((std::vector<std::string>{"Long.txt", "Long.txt.lines", "Long.txt.src"}), left);
    else
      EXPECT_EQ((std::vector<std::string>{"Long.txt", "Long.txt.src"}), left);
    DropCache();
    unlink((dir_ + "/" + name).c_str());
  }
}

// A cache is used only for the very book it was made from, as that book is now: a copy that keeps
// an older date, a book of another size, another book of the same name (beside it, or in another
// folder), a book rewritten while it was converted, and a cache without a record (or a record
// that is cut or hostile) are all converted again; an untouched book is not.
TEST_F(BookCacheTest, ACacheIsUsedOnlyForTheBookItWasMadeFrom) {
  auto set_mtime = [](const std::string& path, time_t sec, long nsec) {
    struct timespec times[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
  };
  auto html = [](const std::string& words) { return "<html><body><p>" + words + "</p></body></html>\n"; };
  mkdir((dir_ + "/other").c_str(), 0755);
  const std::string story = dir_ + "/Story.html";
  struct Case {
    const char* what;
    std::string book;                   // the book opened after the first conversion
    std::function<void()> change;       // what happens between the two loads
    const char* shown;                  // what the second load must show
    bool converted;
  } cases[] = {
      {"untouched", story, [] {}, "The first story.", false},
      {"a copy that keeps an older date", story,
       [&] {
         WriteBytes(story, html("The older copy."));
         set_mtime(story, 1000000000, 0);
       },
       "The older copy.", true},
      {"the same date, another size", story,
       [&] {
         struct stat st;
         ASSERT_EQ(0, stat(story.c_str(), &st));
         WriteBytes(story, html("The first story, longer."));
         set_mtime(story, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
       },
       "The first story, longer.", true},
      {"a UTF-8 text book of the same name", dir_ + "/other/Story.txt",
       [&] {
         // Both were there before the first was opened: the other one is older than the cache.
         WriteBytes(dir_ + "/other/Story.txt", "The text book, caf\xC3\xA9.\n");
         set_mtime(dir_ + "/other/Story.txt", 1000000000, 0);
       },
       "The text book, caf\xE9.", true},
      {"a book of the same name in another folder", dir_ + "/other/Story.html",
       [&] {
         WriteBytes(dir_ + "/other/Story.html", html("The other folder's story."));
         set_mtime(dir_ + "/other/Story.html", 1000000000, 0);
       },
       "The other folder's story.", true},
      {"no record (a cache of an earlier version)", story,
       [&] { unlink((dir_ + "/Story.txt.src").c_str()); }, "The first story.", true},
      {"a cut record", story,
       [&] { WriteBytes(dir_ + "/Story.txt.src", "Lectrel converted text\n" + story + "\n12 34"); },
       "The first story.", true},
      {"a hostile record", story,
       [&] { WriteBytes(dir_ + "/Story.txt.src", std::string(20000, '\x01') + "\n\n-1 -1 -1 -1 -1 -1\n"); },
       "The first story.", true},
      {"the cache cut after it was made", story,
       [&] {
         ASSERT_EQ(0, truncate((dir_ + "/Story.txt").c_str(), 4));
       },
       "The first story.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseBook("Story.html", "Story");
    WriteBytes(story, html("The first story."));
    load_control_force_reconvert = 1;
    ASSERT_EQ(1, CreateTextFileIfNeeded());
    load_control_force_reconvert = 0;
    ASSERT_NE(std::string::npos, Read(text_filename).find("The first story."));
    c.change();
    snprintf(pdf_filename, sizeof(pdf_filename), "%s", c.book.c_str());
    main_fake_calls = MainFakeCalls();
    EXPECT_EQ(1, CreateTextFileIfNeeded());
    EXPECT_NE(std::string::npos, Read(text_filename).find(c.shown)) << Read(text_filename);
    EXPECT_EQ(c.converted ? 1 : 0, CreateTextFileMadeByLastLoad());
    // What was converted is trusted at the next load.
    EXPECT_EQ(1, CreateTextFileIfNeeded());
    EXPECT_EQ(0, CreateTextFileMadeByLastLoad());
    unlink((dir_ + "/Story.txt").c_str());
    unlink((dir_ + "/Story.txt.src").c_str());
  }
}

TEST_F(BookCacheTest, ACacheOf2GiBOrMoreIsUsedAndKept) {
  // The cache of a huge book: made sparse, and its record made to vouch for it as the conversion
  // would have. It must not pass for an empty cache that is deleted and made again.
  UseBook("Huge.html", "Huge");
  WriteBytes(pdf_filename, "<html><body><p>The start of a huge book.</p></body></html>\n");
  ASSERT_EQ(1, CreateTextFileIfNeeded());
  const long long size = (3LL << 30) + 7;
  ASSERT_EQ(0, truncate(text_filename, (off_t)size));
  const std::string record = std::string(text_filename) + ".src";
  std::string text = Read(record);
  const size_t last = text.rfind(' ', text.size() - 2);
  ASSERT_NE(std::string::npos, last);
  WriteBytes(record, text.substr(0, last + 1) + std::to_string(size) + "\n");

  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(0, CreateTextFileMadeByLastLoad());
  struct stat st;
  ASSERT_EQ(0, stat(text_filename, &st));
  EXPECT_EQ(size, (long long)st.st_size);
}

// A book saved again while it is being converted: the load shows what was converted, and the next
// load converts the book as it is now.
TEST_F(BookCacheTest, ABookChangedDuringItsConversionIsConvertedAgain) {
  std::string pdf = dir_ + "/Changing.pdf";
  ASSERT_TRUE(PdfFixtureWriteSampleBook(pdf, 3));
  UseBook("Changing.pdf", "Changing");
  main_fake_calls.on_progress = [&] {
    if (main_fake_calls.progress_calls == 2) {
      struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
      utimensat(AT_FDCWD, pdf.c_str(), times, 0);
    }
  };
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  main_fake_calls = MainFakeCalls();
  EXPECT_EQ(1, CreateTextFileMadeByLastLoad());
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(1, CreateTextFileMadeByLastLoad()) << "converted again";
  EXPECT_EQ(Oracle(pdf), Read(text_filename));
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(0, CreateTextFileMadeByLastLoad());
}

// Two readers on one home convert two books of one file name at once (a/Story.html and
// b/Story.html share the cache name Story.txt). The other reader's conversion takes the name while
// this one's folder sync is slow, after its rename and before its record: the record must not
// vouch for the other book's text, so the next load of this book converts it again.
std::string race_cache, race_other;
TEST_F(BookCacheTest, ACacheTakenByAnotherConversionBeforeItsRecordIsNeverTrusted) {
  mkdir((dir_ + "/a").c_str(), 0755);
  UseBook("a/Story.html", "Story");
  WriteBytes(pdf_filename, "<html><body><p>Book a.</p></body></html>\n");
  race_cache = text_filename;
  race_other = dir_ + "/other-reader.txt";
  ComFileInjectFolderSyncHook([](const char* path) {
    if (race_cache != path) return;
    ComFileInjectFolderSyncHook(nullptr);
    WriteBytes(race_other, "Book b, converted by the other reader.\n");
    ASSERT_EQ(0, rename(race_other.c_str(), race_cache.c_str()));
  });
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  ComFileInjectFolderSyncHook(nullptr);
  ASSERT_EQ(std::string("Book b, converted by the other reader.\n"), Read(text_filename)) << "the race took place";

  main_fake_calls = MainFakeCalls();
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(1, CreateTextFileMadeByLastLoad()) << "converted again";
  EXPECT_NE(std::string::npos, Read(text_filename).find("Book a.")) << Read(text_filename);
}

// Every name a book can have is converted once and then found again: names so long that the
// cache's name only just fits (its temporaries and its record would not, with their endings added
// whole), and names holding a line end, which the record keeps on one line of its own.
TEST_F(BookCacheTest, ABookOfAnyNameIsConvertedOnceAndFoundAgain) {
  auto chinese = [](int count, const char* tail) {
    std::string s;
    for (int i = 0; i < count; i++) s += "\xE4\xB9\xA6";  // three bytes each
    return s + tail;
  };
  const struct {
    const char* what;
    std::string stem;  // the book's file name before its extension
  } cases[] = {
      {"244 bytes", chinese(81, "a")},
      {"245 bytes", chinese(81, "ab")},
      {"251 bytes (the cache's name is cut to leave room for the files beside it)", chinese(83, "ab")},
      {"a line feed", "Line\nfeed"},
      {"a carriage return", "Carriage\rreturn"},
      {"a backslash before an n", "Back\\nslash"},
  };
  ASSERT_EQ(0, mkdir((dir_ + "/books").c_str(), 0755));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MainFakesReset();
    UseBook("books/" + c.stem + ".txt", c.stem);
    WriteBytes(pdf_filename, "Caf\xC3\xA9 au lait.\n");
    EXPECT_EQ(1, CreateTextFileIfNeeded()) << Log();
    EXPECT_EQ(1, CreateTextFileMadeByLastLoad());
    if (c.stem.size() + strlen(".txt.lines") <= 255) {
      EXPECT_EQ(dir_ + "/" + c.stem + ".txt", std::string(text_filename));
    }
    EXPECT_EQ("Caf\xE9 au lait.\n", Read(text_filename));
    EXPECT_TRUE(Exists(std::string(text_filename) + ".src")) << "its record beside it";

    main_fake_calls = MainFakeCalls();
    EXPECT_EQ(1, CreateTextFileIfNeeded());
    EXPECT_EQ(0, CreateTextFileMadeByLastLoad()) << "the cache is used";
    EXPECT_EQ(0, main_fake_calls.progress_calls);
    EXPECT_EQ("Caf\xE9 au lait.\n", Read(text_filename));
  }
}

TEST_F(BookCacheTest, Utf8TextBookIsConvertedAndLatin1OneIsUsedInPlace) {
  // The books stand in a folder of their own, as they do beside the preferences folder.
  ASSERT_EQ(0, mkdir((dir_ + "/books").c_str(), 0755));
  UseBook("books/Faq.txt", "Faq");
  WriteBytes(pdf_filename,
             "\xEF\xBB\xBF"                          // byte-order mark
             "Copyright \xC2\xA9 1996-2021\r\n"       // copyright sign, CR LF kept
             "\xC2\xA0\xC2\xA0\xC2\xA0indented\n"     // no-break spaces
             "na\xC3\xAFve caf\xC3\xA9 \xE2\x82\xAC" "5\n"  // accents, the euro sign
             "\xE2\x84\xA2 \xF0\x9F\x98\x80\n"         // without bytes of their own (trade mark)
             "\fpage two\n");
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(dir_ + "/Faq.txt", std::string(text_filename));
  EXPECT_EQ(std::string("Copyright \xA9 1996-2021\r\n\xA0\xA0\xA0indented\nna\xEFve caf\xE9 E5\n   \n\fpage two\n"),
            Read(text_filename));
  EXPECT_EQ("Converting File - Faq", main_fake_calls.texts.front());
  EXPECT_EQ(1.0f, main_fake_calls.fractions.back());
  EXPECT_EQ(1, main_fake_calls.turn_off_calls);

  // A long book: sequences cut by the blocks it is read in still come out whole.
  std::string big, big_text;
  for (int line = 0; line < 3000; line++) {  // lines of 301 bytes: the blocks end inside a sequence
    for (int i = 0; i < 100; i++) big += "\xE2\x82\xAC";
    big += "\n";
    big_text += std::string(100, 'E') + "\n";
  }
  UseBook("books/Euro.txt", "Euro");
  WriteBytes(pdf_filename, big);
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(big_text, Read(text_filename));

  for (const char* bytes : {"caf\xE9 cr\xE8me\n", "plain ASCII\fpage two\n"}) {
    SCOPED_TRACE(bytes);
    MainFakesReset();
    UseBook("books/Plain.txt", "Plain");
    WriteBytes(pdf_filename, bytes);
    EXPECT_EQ(1, CreateTextFileIfNeeded());
    EXPECT_STREQ(pdf_filename, text_filename);
    EXPECT_EQ(bytes, Read(pdf_filename));
    EXPECT_FALSE(Exists(dir_ + "/Plain.txt"));
  }
}

// Characters in a Unicode encoding: UTF-16 (little or big endian, a character past U+FFFF as a
// surrogate pair) or UTF-32, each code unit written in that byte order, the byte-order mark first.
std::string Encode(const std::vector<unsigned int>& chars, int unit, bool big) {
  std::vector<unsigned int> units;
  for (unsigned int c : chars) {
    if (unit == 2 && c > 0xFFFF) {
      units.push_back(0xD800 + ((c - 0x10000) >> 10));
      units.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units.push_back(c);
    }
  }
  std::string bytes;
  for (unsigned int u : units)
    for (int i = 0; i < unit; i++) bytes += (char)((u >> (8 * (big ? unit - 1 - i : i))) & 0xFF);
  return bytes;
}

std::vector<unsigned int> Chars(const std::u32string& text) { return std::vector<unsigned int>(text.begin(), text.end()); }

std::vector<unsigned int> Join(std::vector<unsigned int> a, const std::vector<unsigned int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A text book in UTF-16 or UTF-32 with its byte-order mark (what Windows saves as "Unicode" text)
// reads as its letters, exactly as the same text in UTF-8: the same stand-ins (the ligature oe as
// its two letters, a dash, a letter with a combining mark, a character past U+FFFF the font lacks
// as a blank), line ends and form feeds kept, and a book longer than the blocks it is read in
// whole. It was shown as the bytes of its mark and its first letter ("\xFF\xFE=").
TEST_F(BookCacheTest, UnicodeTextBooksWithAByteOrderMarkReadAsTheirLetters) {
  const std::vector<unsigned int> text = Chars(U"= Le c\u0153ur na\u00EFf \u2014 cafe\u0301 \U0001F600\r\nline two\n\fpage three\n");
  const std::string want = "= Le coeur na\xEF" "f - caf\xE9  \r\nline two\n\fpage three\n";
  std::string big_want;
  std::vector<unsigned int> big;
  for (int line = 0; line < 100000; line++) {  // 2.4 MB as UTF-16: many blocks of every reader
    const std::string number = std::to_string(line);
    const std::vector<unsigned int> chars = Chars(U"Line \u0152\u2019" + std::u32string(number.begin(), number.end()) + U"\n");
    big.insert(big.end(), chars.begin(), chars.end());
    big_want += "Line OE'" + number + "\n";
  }
  ASSERT_EQ(0, mkdir((dir_ + "/books").c_str(), 0755));
  const struct {
    const char* name;
    int unit;
    bool big;
  } encodings[] = {{"UTF-16LE", 2, false}, {"UTF-16BE", 2, true}, {"UTF-32LE", 4, false}, {"UTF-32BE", 4, true}};
  for (const auto& e : encodings) {
    SCOPED_TRACE(e.name);
    for (const auto& book : {std::make_pair(text, want), std::make_pair(big, big_want)}) {
      MainFakesReset();
      UseBook("books/Wide.txt", "Wide");
      WriteBytes(pdf_filename, Encode(Join({0xFEFF}, book.first), e.unit, e.big));
      EXPECT_EQ(1, CreateTextFileIfNeeded());
      EXPECT_EQ(dir_ + "/Wide.txt", std::string(text_filename)) << "converted into a cache";
      EXPECT_EQ(1, CreateTextFileMadeByLastLoad());
      EXPECT_EQ(0, CreateTextFileRefusedUndecodable());
      EXPECT_EQ(book.second, Read(text_filename));
      ASSERT_FALSE(main_fake_calls.fractions.empty()) << "no progress shown";
      EXPECT_EQ(1.0f, main_fake_calls.fractions.back());
      EXPECT_EQ(1, CreateTextFileIfNeeded());
      EXPECT_EQ(0, CreateTextFileMadeByLastLoad()) << "the cache is found again";
    }
  }
  // The same text in UTF-8 reads the same.
  UseBook("books/Narrow.txt", "Narrow");
  WriteBytes(pdf_filename, "= Le c\xC5\x93ur na\xC3\xAF" "f \xE2\x80\x94 cafe\xCC\x81 \xF0\x9F\x98\x80\r\nline two\n\fpage three\n");
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(want, Read(text_filename));

  // An unpaired surrogate costs only its own character (a blank, logged), as a stray byte of a
  // UTF-8 book does, in a book of more than a hundred characters for each.
  UseBook("books/Lone.txt", "Lone");
  WriteBytes(pdf_filename,
             Encode(Join(Chars(U"\uFEFFA lone "), Join({0xD800}, Chars(U" surrogate among many letters, which all read; the book goes on for more than a hundred of them.\n"))),
                    2, false));
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ("A lone   surrogate among many letters, which all read; the book goes on for more than a hundred of them.\n",
            Read(text_filename));
  EXPECT_NE(std::string::npos, Log().find("Unsupported number <65533> (1 times)")) << Log();

  // Without a mark a book keeps the rules of single-byte and UTF-8 text: its bytes as they are.
  UseBook("books/Unmarked.txt", "Unmarked");
  WriteBytes(pdf_filename, Encode(Chars(U"No mark\n"), 2, false));
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_STREQ(pdf_filename, text_filename);
}

// A text book whose byte-order mark names UTF-16 or UTF-32 but whose bytes are no text in it (cut
// inside a character, surrogates without their halves, numbers past U+10FFFF: what a single-byte
// book that only begins with the bytes of a mark gives) is refused with that reason, logged, and
// keeps no cache: every open is refused alike, never shown as a book of blanks.
TEST_F(BookCacheTest, AUnicodeTextBookThatCannotBeDecodedIsRefused) {
  std::vector<unsigned int> halves;
  for (unsigned int i = 0; i < 30; i++) halves = Join(halves, Join(Chars(U"word "), {0xDC00 + i}));
  const struct {
    const char* what;
    std::string bytes;
    const char* logged;
  } cases[] = {
      {"UTF-16LE of an odd length", Encode(Chars(U"\uFEFFCut short"), 2, false) + "x", "ends inside a character"},
      {"Latin-1 text after the bytes of a mark", "\xFF\xFE" "Ein Buch in Latin-1.\n", "ends inside a character"},
      {"UTF-16BE, one unit in six no character", Encode(Join({0xFEFF}, halves), 2, true), "30 of its 181 units"},
      {"UTF-32LE of numbers past U+10FFFF", Encode({0xFEFF, 'a', 0x110000, 0x7FFFFFFF, 'b', '\n'}, 4, false),
       "2 of its 6 units"},
  };
  ASSERT_EQ(0, mkdir((dir_ + "/books").c_str(), 0755));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseBook("books/Bad.txt", "Bad");
    WriteBytes(pdf_filename, c.bytes);
    for (int open = 0; open < 2; open++) {
      EXPECT_EQ(0, CreateTextFileIfNeeded());
      EXPECT_EQ(1, CreateTextFileRefusedUndecodable());
      EXPECT_EQ(0, CreateTextFileRefusedForFont());
      EXPECT_EQ(0, quit_loading_book);
      EXPECT_EQ(std::vector<std::string>(), Leftovers({"books"})) << "no cache, record or temporary";
    }
    EXPECT_NE(std::string::npos, Log().find(c.logged)) << Log();
  }
  // The next book is not refused for the last one.
  UseBook("books/Good.txt", "Good");
  WriteBytes(pdf_filename, Encode(Chars(U"\uFEFFGood\n"), 2, true));
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(0, CreateTextFileRefusedUndecodable());
  EXPECT_EQ("Good\n", Read(text_filename));
}

// A character comes out as the same bytes every way a book can write it: as UTF-8 or as a
// Windows-1252 byte, in a text book and in HTML inside and outside <pre>, and as a numeric and a
// named reference. Never a byte from 0x80 to 0x9F, which the book font has no glyph for, and never
// a blank for a character that has no visible form.
TEST_F(BookCacheTest, CharactersReadAlikeInTextBooksAndHtmlHoweverWritten) {
  const struct {
    const char* utf8;
    const char* single;  // the Windows-1252 byte (null: none)
    const char* number;  // the numeric reference (null: none)
    const char* name;    // the named reference (null: none)
    const char* text;
  } cases[] = {
      {"\xE2\x80\x9E", "\x84", "&#8222;", "&bdquo;", "\""}, {"\xE2\x80\x9C", "\x93", "&#8220;", "&ldquo;", "\""},
      {"\xE2\x80\x9D", "\x94", "&#8221;", "&rdquo;", "\""}, {"\xE2\x80\x98", "\x91", "&#8216;", "&lsquo;", "'"},
      {"\xE2\x80\x99", "\x92", "&#8217;", "&rsquo;", "'"},  {"\xE2\x80\x9A", "\x82", "&#8218;", "&sbquo;", "'"},
      {"\xE2\x80\x93", "\x96", "&#8211;", "&ndash;", "-"},  {"\xE2\x80\x94", "\x97", "&#8212;", "&mdash;", "-"},
      {"\xE2\x80\xA6", "\x85", "&#8230;", "&hellip;", "..."}, {"\xE2\x82\xAC", "\x80", "&#8364;", "&euro;", "E"},
      {"\xE2\x80\xA0", "\x86", "&#8224;", "&dagger;", "+"}, {"\xE2\x80\xA1", "\x87", "&#8225;", "&Dagger;", "*"},
      {"\xE2\x80\xA2", "\x95", "&#8226;", "&bull;", "*"},   {"\xE2\x80\xB9", "\x8B", "&#8249;", "&lsaquo;", "<"},
      {"\xE2\x80\xBA", "\x9B", "&#8250;", "&rsaquo;", ">"},
      // Letters that are two letters: one alone makes another word ("coeur" is no "cour").
      {"\xC5\x92", "\x8C", "&#338;", "&OElig;", "OE"},  {"\xC5\x93", "\x9C", "&#339;", "&oelig;", "oe"},
      {"\xC4\xB2", nullptr, "&#306;", nullptr, "IJ"},     {"\xC4\xB3", nullptr, "&#307;", nullptr, "ij"},
      {"\xC5\xA0", "\x8A", "&#352;", "&Scaron;", "S"},      {"\xC5\xB8", "\x9F", "&#376;", "&Yuml;", "Y"},
      {"\xC6\x92", "\x83", "&#402;", "&fnof;", "f"},        {"\xC3\xA9", "\xE9", "&#233;", "&eacute;", "\xE9"},
      {"\xC3\xBF", "\xFF", "&#255;", "&yuml;", "\xFF"},     {"\xC2\xA9", "\xA9", "&#169;", "&copy;", "\xA9"},
      {"\xE2\x84\xA2", "\x99", "&#8482;", "&trade;", " "}, {"\xE2\x80\xB0", "\x89", "&#8240;", "&permil;", " "},
      {"\xC2\x96", nullptr, "&#150;", nullptr, "-"},        // a control code meant as Windows-1252
      {"\xE2\x80\x91", nullptr, "&#8209;", nullptr, "-"},   // hyphens and the minus sign
      {"\xE2\x80\x90", nullptr, "&#8208;", nullptr, "-"},   {"\xE2\x80\x95", nullptr, "&#8213;", nullptr, "-"},
      {"\xE2\x88\x92", nullptr, "&#8722;", "&minus;", "-"},
      // Arrows and relations, as code writes them.
      {"\xE2\x86\x92", nullptr, "&#8594;", "&rarr;", "->"},   {"\xE2\x86\x90", nullptr, "&#8592;", "&larr;", "<-"},
      {"\xE2\x86\x94", nullptr, "&#8596;", "&harr;", "<->"},  {"\xE2\x87\x92", nullptr, "&#8658;", "&rArr;", "=>"},
      {"\xE2\x87\x90", nullptr, "&#8656;", "&lArr;", "<="},   {"\xE2\x87\x94", nullptr, "&#8660;", "&hArr;", "<=>"},
      {"\xE2\x89\xA4", nullptr, "&#8804;", "&le;", "<="},     {"\xE2\x89\xA5", nullptr, "&#8805;", "&ge;", ">="},
      {"\xE2\x89\xA0", nullptr, "&#8800;", "&ne;", "!="},     {"\xE2\x9F\xB6", nullptr, "&#10230;", nullptr, "->"},
      {"\xE2\x86\x92\xCC\x81", nullptr, "&rarr;&#769;", nullptr, "->"},  // no mark onto a stand-in
      {"\xC5\x81", nullptr, "&#321;", nullptr, "L"},        {"\xC5\x91", nullptr, "&#337;", nullptr, "o"},
      // No visible form: soft hyphen, zero width space, joiners, word joiner, byte-order mark,
      // variation selector.
      {"\xC2\xAD", "\xAD", "&#173;", "&shy;", ""},          {"\xE2\x80\x8B", nullptr, "&#8203;", nullptr, ""},
      {"\xE2\x80\x8C", nullptr, "&#8204;", "&zwnj;", ""},   {"\xE2\x80\x8D", nullptr, "&#8205;", "&zwj;", ""},
      {"\xE2\x81\xA0", nullptr, "&#8288;", nullptr, ""},    {"\xEF\xBB\xBF", nullptr, "&#65279;", nullptr, ""},
      {"\xEF\xB8\x8F", nullptr, "&#65039;", nullptr, ""},
      // Combining marks: composed into the Latin-1 letter, or dropped where there is none.
      {"e\xCC\x81", nullptr, "e&#769;", nullptr, "\xE9"},  {"i\xCC\x88", nullptr, "i&#776;", nullptr, "\xEF"},
      {"A\xCC\x8A", nullptr, "A&#778;", nullptr, "\xC5"},  {"c\xCC\xA7", nullptr, "c&#807;", nullptr, "\xE7"},
      {"q\xCC\x81", nullptr, "q&#769;", nullptr, "q"},     {"\xC3\xA9\xCC\x81", nullptr, "&eacute;&#769;", nullptr, "\xE9"},
      // Latin letters with marks the tables do not hold (Vietnamese): the letter with the marks
      // Latin-1 has, precomposed or decomposed, in any order of the marks.
      {"\xE1\xBA\xBF", nullptr, "&#7871;", nullptr, "\xEA"},     {"e\xCC\x82\xCC\x81", nullptr, "e&#770;&#769;", nullptr, "\xEA"},
      {"\xE1\xBB\x87", nullptr, "&#7879;", nullptr, "\xEA"},     {"e\xCC\xA3\xCC\x82", nullptr, "e&#803;&#770;", nullptr, "\xEA"},
      {"\xE1\xBA\xA1", nullptr, "&#7841;", nullptr, "a"},        {"\xE1\xBA\xAF", nullptr, "&#7855;", nullptr, "\xE1"},
      {"\xC4\x83\xCC\x81", nullptr, "&#259;&#769;", nullptr, "\xE1"}, {"\xE2\x84\xAB", nullptr, "&#8491;", nullptr, "\xC5"},
      // A mark goes onto a letter, never onto a stand-in that carries none.
      {"\xE2\x82\xAC\xCC\x81", "\x80\xCC\x81", "&#8364;&#769;", nullptr, "E"},
      {"\xC5\x92\xCC\x81", "\x8C\xCC\x81", "&#338;&#769;", nullptr, "OE"},
      {"\xE2\x82\xAC\xE2\x80\x8D\xCC\x81", nullptr, "&#8364;&#8205;&#769;", nullptr, "E"},
      // Ligatures.
      {"\xEF\xAC\x80", nullptr, "&#64256;", nullptr, "ff"}, {"\xEF\xAC\x81", nullptr, "&#64257;", nullptr, "fi"},
      {"\xEF\xAC\x82", nullptr, "&#64258;", nullptr, "fl"}, {"\xEF\xAC\x83", nullptr, "&#64259;", nullptr, "ffi"},
      {"\xEF\xAC\x84", nullptr, "&#64260;", nullptr, "ffl"}, {"\xEF\xAC\x85", nullptr, "&#64261;", nullptr, "st"},
      {"\xEF\xAC\x86", nullptr, "&#64262;", nullptr, "st"},
      // UTF-8 with one stray byte: only that byte is read as a single byte.
      {"\xE2\x80\x99\xE9", nullptr, nullptr, nullptr, "'\xE9"}, {"\xC3\xA9\x93", nullptr, nullptr, nullptr, "\xE9\""},
      {"\xE2\x80\x99\xE2\x80", nullptr, nullptr, nullptr, "'\xE2" "E"},
  };
  ASSERT_EQ(0, mkdir((dir_ + "/books").c_str(), 0755));
  load_control_force_reconvert = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::string want = std::string("x") + c.text + "y";
    for (const char* bytes : {c.utf8, c.single}) {
      if (!bytes) continue;
      const std::string word = std::string("x") + bytes + "y";
      UseBook("books/Quotes.txt", "Quotes");
      WriteBytes(pdf_filename, word + "\n");
      ASSERT_EQ(1, CreateTextFileIfNeeded());
      EXPECT_EQ(want + "\n", Read(text_filename)) << "text book";
      UseBook("Quotes.html", "Quotes");
      WriteBytes(pdf_filename, "<html><body><p>" + word + "</p><pre>" + word + "</pre></body></html>\n");
      ASSERT_EQ(1, CreateTextFileIfNeeded());
      EXPECT_EQ(want + "\n" + want + "\n", Read(text_filename)) << "HTML outside and inside <pre>";
    }
    for (const char* reference : {c.number, c.name}) {
      if (!reference) continue;
      UseBook("Quotes.html", "Quotes");
      WriteBytes(pdf_filename, std::string("<html><body><p>x") + reference + "y</p></body></html>\n");
      ASSERT_EQ(1, CreateTextFileIfNeeded());
      EXPECT_EQ(want + "\n", Read(text_filename)) << reference;
    }
  }
  load_control_force_reconvert = 0;
}

// Canonically equivalent text reads alike: every letter of Latin Extended Additional, written
// precomposed or as Unicode decomposes it, gives the same letter byte (no blank), and a Vietnamese
// sentence reads the same both ways in text books and HTML, every word whole.
TEST_F(BookCacheTest, PrecomposedAndDecomposedLatinLettersReadAlike) {
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&err);
  ASSERT_TRUE(U_SUCCESS(err));
  // The bytes a writer gives for chars, each mark onto the byte before it.
  auto write = [](const std::vector<unsigned int>& chars) {
    BookCharsWriter writer;
    std::string out;
    for (unsigned int cp : chars) {
      const BookCharsText t = BookCharsWrite(&writer, cp, out.empty() ? 0 : (unsigned char)out.back());
      EXPECT_FALSE(t.unsupported) << cp;
      if (t.replaces_before)
        out.back() = (char)t.bytes[0];
      else
        out.append((const char*)t.bytes, t.count);
    }
    return out;
  };
  for (UChar32 c = 0x1E00; c <= 0x1EFF; c++) {
    UChar parts[16];
    err = U_ZERO_ERROR;
    const int32_t n = unorm2_getDecomposition(nfd, c, parts, 16, &err);
    if (n <= 0) continue;  // a letter of its own (the Welsh and medievalist ones): no other form
    SCOPED_TRACE(c);
    std::vector<unsigned int> decomposed;
    for (int32_t i = 0; i < n;) {
      UChar32 part;
      U16_NEXT(parts, i, n, part);
      decomposed.push_back((unsigned int)part);
    }
    const std::string precomposed = write({(unsigned int)c});
    ASSERT_EQ(precomposed.size(), 1u);
    EXPECT_TRUE(BookCharsIsLetterByte((unsigned char)precomposed[0]));
    EXPECT_EQ(write(decomposed), precomposed);
  }

  const std::string want = "Ti\xEAng Vi\xEAt: m\xF4t phi\xEAn ban cua Bash dang chay.";
  const char* const ways[] = {
      "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t: m\xE1\xBB\x99t phi\xC3\xAAn b\xE1\xBA\xA3n c\xE1\xBB\xA7" "a Bash \xC4\x91" "ang "
      "ch\xE1\xBA\xA1y.",
      "Tie\xCC\x82\xCC\x81ng Vie\xCC\xA3\xCC\x82t: mo\xCC\xA3\xCC\x82t phie\xCC\x82n ba\xCC\x89n cu\xCC\x89" "a Bash \xC4\x91" "ang "
      "cha\xCC\xA3y.",
  };
  ASSERT_EQ(0, mkdir((dir_ + "/books").c_str(), 0755));
  load_control_force_reconvert = 1;
  for (const char* way : ways) {
    UseBook("books/Viet.txt", "Viet");
    WriteBytes(pdf_filename, std::string(way) + "\n");
    ASSERT_EQ(1, CreateTextFileIfNeeded());
    EXPECT_EQ(want + "\n", Read(text_filename)) << "text book";
    UseBook("Viet.html", "Viet");
    WriteBytes(pdf_filename, std::string("<html><body><p>") + way + "</p></body></html>\n");
    ASSERT_EQ(1, CreateTextFileIfNeeded());
    EXPECT_EQ(want + "\n", Read(text_filename)) << "HTML";
  }
  load_control_force_reconvert = 0;
}

// A cache whose record names an older conversion (none, 2 to 5) was made before book text was
// read as it is now (a PDF's letters through the library's Latin-1 map until 3, the ligature oe as
// o and UTF-16 text books as their bytes until 5): every book is converted again once.
TEST_F(BookCacheTest, ACacheOfAnOlderConversionIsRemadeWhereTextReadsOtherwise) {
  const std::string html = "<html><body><p>Don&rsquo;t.</p></body></html>\n";
  ASSERT_EQ(0, mkdir((dir_ + "/books").c_str(), 0755));
  WriteBytes(dir_ + "/part.html", html);
  ASSERT_TRUE(PdfFixtureWriteSampleBook(dir_ + "/Sample.pdf", 1));
  const struct {
    const char* file;
    std::string bytes;  // empty: made above
    const char* reads;  // what the text holds
  } cases[] = {
      {"books/Book.txt", "Don\xE2\x80\x99t \xEF\xAC\x81nd.\n", "Don't find.\n"},
      {"books/Book.txt", "C\xC5\x93ur.\n", "Coeur.\n"},
      {"books/Book.txt", std::string("\xFF\xFE" "C\0S\x01u\0r\0", 10), "Coeur"},  // UTF-16LE
      {"Book.html", html, "Don't.\n"},
      {"Book.opf",
       "<package>\n<manifest>\n<item id=\"a\" href=\"part.html\" media-type=\"application/xhtml+xml\"/>\n"
       "</manifest>\n<spine>\n<itemref idref=\"a\"/>\n</spine>\n</package>\n",
       "Don't.\n"},
      {"Sample.pdf", "", "Ren\xE9"},
  };
  for (const auto& c : cases) {
    for (const char* mark : {"", " 2", " 3", " 4", " 5"}) {
      SCOPED_TRACE(std::string(c.file) + mark);
      UseBook(c.file, "Book");
      if (!c.bytes.empty()) WriteBytes(pdf_filename, c.bytes);
      load_control_force_reconvert = 1;
      ASSERT_EQ(1, CreateTextFileIfNeeded());
      load_control_force_reconvert = 0;
      const std::string text = Read(text_filename), record = std::string(text_filename) + ".src";
      EXPECT_NE(std::string::npos, text.find(c.reads)) << text;
      // The record as an older conversion wrote it: the same, but for its mark line.
      const std::string made = Read(record);
      ASSERT_NE(std::string::npos, made.find('\n'));
      WriteBytes(record, "Lectrel converted text" + std::string(mark) + made.substr(made.find('\n')));
      EXPECT_EQ(1, CreateTextFileIfNeeded());
      EXPECT_EQ(1, CreateTextFileMadeByLastLoad());
      EXPECT_EQ(text, Read(text_filename));
      // What was made again is trusted from then on.
      EXPECT_EQ(1, CreateTextFileIfNeeded());
      EXPECT_EQ(0, CreateTextFileMadeByLastLoad());
    }
  }
}

// A PDF's pages are extracted on every core: a cancel or a failed read part of the way ends the
// conversion with no cache, no record and no temporary, and the next load gives the whole book,
// the same as one worker's. The book takes several blocks of the one fetch of its file, and the
// read that fails is the second of them.
TEST_F(BookCacheTest, AParallelPdfConversionCancelledOrCutLeavesNothing) {
  ASSERT_TRUE(PdfFixtureWriteSampleBook(dir_ + "/Long.pdf", 2000));
  ASSERT_GT(Read(dir_ + "/Long.pdf").size(), 2u << 20);
  pdftotext_setWorkers(1);
  UseBook("Long.pdf", "Reference");
  ASSERT_EQ(1, CreateTextFileIfNeeded());
  const std::string whole = Read(text_filename);
  DropCache();
  pdftotext_setWorkers(8);

  MainFakesReset();
  UseBook("Long.pdf", "Long");
  main_fake_calls.quit_on_progress_call = 40;
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(1, quit_loading_book);
  EXPECT_EQ(40, main_fake_calls.progress_calls) << "the box was shown again after the cancel";
  EXPECT_EQ(std::vector<std::string>(), Leftovers({"Long.pdf"}));

  MainFakesReset();
  UseBook("Long.pdf", "Long");
  ComFileInjectReadFault(2);
  EXPECT_EQ(0, CreateTextFileIfNeeded()) << "a cut book must not pass for the book";
  EXPECT_TRUE(ComFileFaultFired());
  ComFileInjectReadFault(0);
  EXPECT_EQ(std::vector<std::string>(), Leftovers({"Long.pdf"}));
  EXPECT_NE(std::string::npos, Log().find("Could not convert file")) << Log();

  MainFakesReset();
  UseBook("Long.pdf", "Long");
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_TRUE(whole == Read(text_filename));
  EXPECT_EQ(1.0f, main_fake_calls.fractions.back());
  pdftotext_setWorkers(0);
}

// Polish, Czech and Turkish text (the lessons of a real translated tutorial, as Debian installs
// them) drawn into a PDF: its cache holds, word for word, what the same text read as a UTF-8 text
// book holds: each letter or its stand-in from the one table (l for l with stroke, z for z with
// dot above, i for dotless i), never a letter dropped.
TEST_F(BookCacheTest, APdfReadsLetterForLetterAsATextBookOfTheSameText) {
  const char* const tutorials[] = {"/usr/share/vim/vim90/tutor/tutor.pl.utf-8",
                                   "/usr/share/vim/vim90/tutor/tutor.cs.utf-8",
                                   "/usr/share/vim/vim90/tutor/tutor.tr.utf-8"};
  // The lines of each tutorial that hold a letter beyond ASCII and no tab, and a line of the
  // punctuation that the library's own map gets wrong.
  std::vector<std::string> lines = {"\xE2\x80\x93 \xE2\x80\x98quoted\xE2\x80\x99 \xE2\x80\x9Cwords\xE2\x80\x9D "
                                    "\xE2\x80\xA6 \xC5\x81\xC3\xB3" "d\xC5\xBA c\xC5\x93ur"};
  for (const char* tutorial : tutorials) {
    std::string text;
    if (!PdfFixtureReadFile(tutorial, &text)) GTEST_SKIP() << "no translated tutorial at " << tutorial;
    size_t taken = 0;
    for (size_t at = 0; at < text.size() && taken < 30;) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      at = end + 1;
      bool wide = false;
      for (unsigned char c : line) wide = wide || c >= 0x80;
      if (!wide || line.find('\t') != std::string::npos || line.size() > 150) continue;
      lines.push_back(line);
      taken++;
    }
  }
  std::vector<PdfFixturePage> pages(1);
  double y = 40;
  for (const std::string& line : lines) {
    if (y > 800) {
      pages.emplace_back();
      y = 40;
    }
    pages.back().push_back({30, y, 7, line, false, true, true});
    y += 9;
  }
  ASSERT_TRUE(PdfFixtureWrite(dir_ + "/Tutorial.pdf", pages));
  std::string book;
  for (const std::string& line : lines) book += line + "\n";
  WriteBytes(dir_ + "/Tutorial.txt", book);

  auto words = [](const std::string& text) {
    std::vector<std::string> list;
    std::string word;
    for (char c : text + " ") {
      if (c == ' ' || c == '\n' || c == '\f' || c == '\r') {
        if (!word.empty()) list.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    return list;
  };
  UseBook("Tutorial.pdf", "FromPdf");
  ASSERT_EQ(1, CreateTextFileIfNeeded());
  const std::vector<std::string> pdf = words(Read(text_filename));
  UseBook("Tutorial.txt", "FromText");
  ASSERT_EQ(1, CreateTextFileIfNeeded());
  const std::vector<std::string> txt = words(Read(text_filename));
  ASSERT_GT(txt.size(), 300u);
  EXPECT_EQ(txt, pdf);
  EXPECT_EQ("- 'quoted' \"words\" ... L\xF3" "dz coeur\n", Read(text_filename).substr(0, 34));
}

// A PDF whose font maps its glyphs to control codes (1, 2 and 8: what dingbat and ligature fonts
// of real manuals do) gives a blank for each, as any character the book font cannot show: the
// cache holds no byte below 0x20 but its line ends and form feeds. Each such character is logged
// once for the book, with its count, where each of them was logged on its own.
TEST_F(BookCacheTest, APdfsControlCodesAreBlanksLoggedOnceWithTheirCount) {
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Controls def\n"
      "1 begincodespacerange <00> <FF> endcodespacerange\n"
      "3 beginbfchar <41> <0001> <42> <0002> <43> <0008> endbfchar\nendcmap end end";
  const std::string pdf = PdfFixtureHandWrittenPage(
      "BT /F1 14 Tf 72 760 Td (Tab AAA then BB and C here) Tj 0 -20 Td (second line) Tj ET",
      {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /ToUnicode 5 0 R >>",
       "<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream"});
  WriteBytes(dir_ + "/Controls.pdf", pdf);
  UseBook("Controls.pdf", "Controls");
  ASSERT_EQ(1, CreateTextFileIfNeeded());
  const std::string text = Read(text_filename);
  EXPECT_NE(std::string::npos, text.find("second line")) << text;
  EXPECT_NE(std::string::npos, text.find("then")) << text;
  for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 || c == '\n' || c == '\f') << "byte " << int(c) << " in " << text;
  const std::string log = Log();
  for (const char* line : {"Unsupported number <1> (3 times)", "Unsupported number <2> (2 times)",
                           "Unsupported number <8> (1 times)"}) {
    const size_t at = log.find(line);
    EXPECT_NE(std::string::npos, at) << line << " in " << log;
    EXPECT_EQ(std::string::npos, log.find("Unsupported number <" + std::string(line + 20, 1), at + 1)) << log;
  }
}

TEST_F(BookCacheTest, CancelledUtf8TextBookLeavesNoCache) {
  std::string text;
  for (int i = 0; i < 40000; i++) text += "Caf\xC3\xA9 line " + std::to_string(i) + "\n";
  UseBook("Big Book.txt", "Big");
  WriteBytes(pdf_filename, text);
  main_fake_calls.quit_on_progress_call = 2;
  EXPECT_EQ(1, CreateTextFileIfNeeded());
  EXPECT_EQ(1, quit_loading_book);
  EXPECT_EQ(2, main_fake_calls.progress_calls);
  EXPECT_EQ(std::vector<std::string>(), Leftovers({"Big Book.txt"}));
}

TEST_F(BookCacheTest, ProgressCallbackAnswersStopOnceCancelled) {
  EXPECT_EQ(1, DisplayProgressProc(1, 4, 1));
  EXPECT_EQ(1, DisplayProgressProc(1, 1, 1));  // one page: the whole, twice
  EXPECT_EQ((std::vector<float>{0.25f, 1.0f, 1.0f}), main_fake_calls.fractions);
  quit_loading_book = 1;
  EXPECT_EQ(0, DisplayProgressProc(1, 4, 2));
  EXPECT_EQ(3, main_fake_calls.progress_calls);
}


// A PDF's cache comes with the facts of its text's lines beside it, one record a line, made by the
// same conversion; a cache without them, or with facts of another text, is converted again.
TEST_F(BookCacheTest, APdfCacheKeepsTheFactsOfItsLines) {
  ASSERT_TRUE(PdfFixtureWriteSampleBook(dir_ + "/Harbour.pdf", 3));
  const std::string facts = dir_ + "/Harbour.txt.lines";
  // The text's lines as its facts count them.
  auto text_lines = [this]() {
    const std::string text = Read(text_filename);
    return (uint64_t)std::count(text.begin(), text.end(), '\n') + (!text.empty() && text.back() != '\n');
  };
  // Facts of `records` records (those made kept, any more blank, a sparse file where they are many)
  // whose trailer vouches for them and for the text's size: all that the trailer can tell.
  auto facts_of = [&](uint64_t records) {
    const std::string made = Read(facts);
    ASSERT_GE(made.size(), sizeof(BookLineFactsTrailer));
    const size_t kept = std::min<uint64_t>(made.size() - sizeof(BookLineFactsTrailer), records * sizeof(BookLineFacts));
    const BookLineFactsTrailer t = BookLineFactsMakeTrailer(records, (uint64_t)ComFileGetSizeFilename64(text_filename));
    const int fd = open(facts.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ((ssize_t)kept, write(fd, made.data(), kept));
    EXPECT_EQ(0, ftruncate(fd, (off_t)(records * sizeof(BookLineFacts))));
    EXPECT_EQ((ssize_t)sizeof(t), pwrite(fd, &t, sizeof(t), (off_t)(records * sizeof(BookLineFacts))));
    close(fd);
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    bool converted;
  } cases[] = {
      {"untouched", [] {}, false},
      {"no facts", [&] { unlink(facts.c_str()); }, true},
      {"facts cut", [&] { ASSERT_EQ(0, truncate(facts.c_str(), 30)); }, true},
      {"facts of a text of another size",
       [&] {
         std::string bytes = Read(facts);
         bytes[bytes.size() - 8] ^= 1;  // the trailer's size of the text
         WriteBytes(facts, bytes);
       },
       true},
      {"a record more than the text has lines", [&] { facts_of(text_lines() + 1); }, true},
      {"a record fewer than the text has lines", [&] { facts_of(text_lines() - 1); }, true},
      // 2 GiB of records, all of which a pass would read at every open.
      {"more records than the text has bytes", [&] { facts_of((2ull << 30) / sizeof(BookLineFacts)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseBook("Harbour.pdf", "Harbour");
    load_control_force_reconvert = 1;
    ASSERT_EQ(1, CreateTextFileIfNeeded()) << Log();
    load_control_force_reconvert = 0;
    BookTextFileRelease();
    const std::string text = Read(text_filename);
    const uint64_t lines = (uint64_t)std::count(text.begin(), text.end(), '\n') + (text.back() != '\n');
    uint64_t counted = 0;
    void* f = BookLineFactsOpen(text_filename, (int64_t)text.size(), &counted);
    ASSERT_TRUE(f) << "the facts beside a new cache";
    EXPECT_EQ(lines, counted);
    BookLineFacts first = {};
    EXPECT_TRUE(BookLineFactsRead(f, &first));
    EXPECT_TRUE(first.flags & BOOK_FACTS_KNOWN) << "the page's first line is found";
    BookLineFactsClose(f);
    c.change();
    f = BookLineFactsOpen(text_filename, (int64_t)text.size(), &counted);
    EXPECT_EQ(!c.converted, f != nullptr) << "the facts used only when they are the text's";
    BookLineFactsClose(f);
    ASSERT_EQ(1, CreateTextFileIfNeeded());
    EXPECT_EQ(c.converted ? 1 : 0, CreateTextFileMadeByLastLoad());
    BookTextFileRelease();
    EXPECT_EQ(text, Read(text_filename));
    f = BookLineFactsOpen(text_filename, (int64_t)text.size(), &counted);
    EXPECT_TRUE(f) << "the facts made again with the text";
    BookLineFactsClose(f);
  }
}

}  // namespace
