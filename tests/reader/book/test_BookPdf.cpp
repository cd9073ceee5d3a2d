// The in-process text extraction against poppler-utils' pdftotext as the oracle.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "BookLineFacts.h"
#include "BookPdf.h"
#include "ComFile.h"
#include "Common/framework/FrameworkTestUtil.h"
#include "support_PdfFixtures.h"

namespace {

struct ProgressLog {
  std::vector<std::vector<int>> calls;
  int stop_at_call = 0;  // k > 0: the k-th call answers 0
};
ProgressLog g_progress;

char RecordProgress(int first, int last, int done) {
  g_progress.calls.push_back({first, last, done});
  return (g_progress.stop_at_call > 0 && static_cast<int>(g_progress.calls.size()) == g_progress.stop_at_call) ? 0 : 1;
}

int RunMain(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  return pdftotext_main(static_cast<int>(args.size()), argv.data());
}

int CountFormFeeds(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\f';
  return n;
}

class BookPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = PdfFixtureTempDir();
    ASSERT_FALSE(dir_.empty());
    pdf_ = dir_ + "/sample.pdf";
    ASSERT_TRUE(PdfFixtureWriteSampleBook(pdf_, 6));
    g_progress = ProgressLog();
    pdftotext_setDisplayProgressProc(nullptr);
  }
  void TearDown() override {
    pdftotext_setDisplayProgressProc(nullptr);
    PdfFixtureRemoveTree(dir_);
  }
  std::string Oracle(std::vector<std::string> options) {
    std::string out = dir_ + "/oracle.txt";
    options.push_back("-enc");
    options.push_back("Latin1");
    options.push_back(pdf_);
    options.push_back(out);
    EXPECT_TRUE(PdfFixtureRunPdftotext(options));
    std::string text;
    EXPECT_TRUE(PdfFixtureReadFile(out, &text));
    return text;
  }
  std::string Ours(std::vector<std::string> options, int expected = 0) {
    std::string out = dir_ + "/ours.txt";
    std::vector<std::string> args = {"Lectrel"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(pdf_);
    args.push_back(out);
    EXPECT_EQ(expected, RunMain(args));
    std::string text;
    EXPECT_TRUE(PdfFixtureReadFile(out, &text));
    return text;
  }
  std::string dir_;
  std::string pdf_;
};

TEST_F(BookPdfTest, LayoutOutputMatchesOracleByteForByte) {
  std::string ours = Ours({"-layout"});
  EXPECT_EQ(Oracle({"-layout"}), ours);
  // The converted file's shape: Latin-1 bytes, one form feed per page, a lone one at the end.
  EXPECT_NE(std::string::npos, ours.find("Ren\xe9"));
  EXPECT_EQ(std::string::npos, ours.find("\xc3\xa9"));
  EXPECT_EQ(6, CountFormFeeds(ours));
  EXPECT_NE(std::string::npos, ours.find("\f\f")) << "the blank third page";
  EXPECT_EQ('\f', ours.back());
  EXPECT_NE(std::string::npos, ours.find("THE QUIET HARBOUR"));
}

TEST_F(BookPdfTest, OptionSetsMatchOracle) {
  const std::vector<std::vector<std::string>> cases = {
      {"-layout", "-nopgbrk"},
      {"-layout", "-eol", "dos"},
      {"-layout", "-eol", "mac"},
      {"-raw"},
      {},
      {"-f", "2", "-l", "4", "-layout"},
      {"-layout", "-l", "99"},
  };
  for (const auto& options : cases) {
    std::string joined;
    for (const auto& o : options) joined += o + " ";
    SCOPED_TRACE(joined);
    EXPECT_EQ(Oracle(options), Ours(options));
  }
}

// Progress counts the pages done, whatever the worker that did them, on the calling thread; a
// stop ends the conversion and leaves nothing under the output's name.
TEST_F(BookPdfTest, ProgressCountsPagesDoneAndAStopLeavesNoOutput) {
  for (int workers : {1, 4}) {
    SCOPED_TRACE(workers);
    pdftotext_setWorkers(workers);
    g_progress = ProgressLog();
    pdftotext_setDisplayProgressProc(RecordProgress);
    Ours({"-layout"});
    // Asked again while no page is done, so each count may come more than once.
    std::vector<int> counts;
    for (const std::vector<int>& call : g_progress.calls) {
      EXPECT_EQ(1, call[0]);
      EXPECT_EQ(6, call[1]);
      if (counts.empty() || counts.back() != call[2]) counts.push_back(call[2]);
    }
    if (!counts.empty() && counts.front() == 0) counts.erase(counts.begin());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), counts);

    g_progress = ProgressLog();
    g_progress.stop_at_call = 2;
    const std::string out = dir_ + "/stopped.txt";
    EXPECT_EQ(0, RunMain({"Lectrel", "-layout", pdf_, out}));  // a stop is still no failure
    EXPECT_EQ(2u, g_progress.calls.size()) << "asked again after the stop";
    struct stat st;
    EXPECT_NE(0, stat(out.c_str(), &st)) << "the stopped text took the output's name";
  }
  pdftotext_setWorkers(0);
}

TEST_F(BookPdfTest, RepeatedCallsStartFromDefaultOptions) {
  std::string full = Oracle({"-layout"});
  Ours({"-f", "3", "-l", "3", "-nopgbrk", "-raw", "-eol", "dos"});
  EXPECT_EQ(full, Ours({"-layout"}));
}

TEST_F(BookPdfTest, DefaultOutputNameReplacesPdfExtension) {
  std::string upper = dir_ + "/Book.PDF";
  ASSERT_EQ(0, rename(pdf_.c_str(), upper.c_str()));
  EXPECT_EQ(0, RunMain({"Lectrel", "-layout", upper}));
  std::string text;
  EXPECT_TRUE(PdfFixtureReadFile(dir_ + "/Book.txt", &text));
  EXPECT_FALSE(text.empty());

  std::string odd = dir_ + "/Book.data";
  ASSERT_EQ(0, rename(upper.c_str(), odd.c_str()));
  EXPECT_EQ(0, RunMain({"Lectrel", odd}));
  EXPECT_TRUE(PdfFixtureReadFile(dir_ + "/Book.data.txt", &text));
}

TEST_F(BookPdfTest, FailuresGiveTheToolsResults) {
  std::string junk = dir_ + "/junk.pdf";
  FILE* f = fopen(junk.c_str(), "wb");
  ASSERT_TRUE(f);
  fputs("this is not a PDF at all\n", f);
  fclose(f);
  struct Case {
    std::vector<std::string> args;
    int result;
  };
  const std::vector<Case> cases = {
      {{"Lectrel", "-q", junk, dir_ + "/a.txt"}, 1},
      {{"Lectrel", "-q", dir_ + "/missing.pdf", dir_ + "/a.txt"}, 1},
      {{"Lectrel", pdf_, dir_ + "/no/such/folder/a.txt"}, 2},
      {{"Lectrel"}, 99},
      {{"Lectrel", pdf_, "a", "b"}, 99},
      {{"Lectrel", "-v"}, 99},
      {{"Lectrel", "-h", pdf_}, 99},
      {{"Lectrel", "--help"}, 99},
      {{"Lectrel", "-f", "x", pdf_, dir_ + "/a.txt"}, 99},
      {{"Lectrel", pdf_, dir_ + "/a.txt", "-l"}, 99},
      {{"Lectrel", "-enc", "NoSuchEncoding", pdf_, dir_ + "/a.txt"}, 99},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    EXPECT_EQ(c.result, RunMain(c.args));
  }
  // A bad -eol is reported and ignored.
  EXPECT_EQ(0, RunMain({"Lectrel", "-layout", "-eol", "vms", pdf_, dir_ + "/b.txt"}));
}

// A FIFO, a folder, a socket or a device named as the book fails as a missing book does, and at
// once: each kind in a child with a time limit, where poppler's own open of a FIFO would wait for
// a writer for good and /dev/zero would be read without end.
TEST_F(BookPdfTest, ANonFileFailsAsAMissingBookAndIsNeverWaitedFor) {
  const std::string p = dir_ + "/thing.pdf";
  for (fwtest::NonFile kind : fwtest::kNonFiles) {
    SCOPED_TRACE(fwtest::NonFileName(kind));
    ASSERT_TRUE(fwtest::MakeNonFile(kind, p));
    EXPECT_EQ(0, fwtest::RunChecksInChild([&] { EXPECT_EQ(1, RunMain({"Lectrel", "-q", p, dir_ + "/a.txt"})); }, 5));
    fwtest::RemoveNonFile(p);
  }
}

// A read of the book that fails part of the way (a share gone, a failing disk) fails the
// conversion, and the text written so far never takes the output's name: in the fetch of a book
// of several blocks held in memory, and among the pages of a book read from its file.
TEST_F(BookPdfTest, AReadFailureMidwayLeavesNoOutput) {
  const std::string big = dir_ + "/big.pdf";
  ASSERT_TRUE(PdfFixtureWriteSampleBook(big, 2000));
  struct stat st;
  ASSERT_EQ(0, stat(big.c_str(), &st));
  ASSERT_GT(st.st_size, 2 << 20) << "the book must take several blocks";
  const struct {
    const char* what;
    std::string pdf;
    int64_t in_memory_limit;
  } cases[] = {{"in memory, second block", big, -1}, {"from the file, after the first page", pdf_, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pdftotext_setInMemoryLimit(c.in_memory_limit);
    if (c.in_memory_limit < 0) {
      ComFileInjectReadFault(2);
      pdftotext_setDisplayProgressProc(nullptr);
    } else {
      pdftotext_setDisplayProgressProc([](int first, int, int done) -> char {
        if (done == first) ComFileInjectReadFault(1);
        return 1;
      });
    }
    const std::string out = dir_ + "/cut.txt";
    EXPECT_EQ(1, RunMain({"Lectrel", "-q", "-layout", c.pdf, out}));
    EXPECT_TRUE(ComFileFaultFired()) << "no read came where the fault was put";
    ComFileInjectReadFault(0);
    EXPECT_NE(0, stat(out.c_str(), &st)) << "the cut text took the output's name";
  }
  pdftotext_setInMemoryLimit(-1);
}

// Real manuals of several producers (groff through Ghostscript, pdfTeX, dvipdfmx, xdvipdfmx, a few
// pages and a few hundred), found where Debian's documentation packages put them: the text is the
// same byte for byte with one worker and with many, held in memory or read from the file, and is
// poppler-utils' own.
TEST_F(BookPdfTest, RealManualsReadTheSameWithOneWorkerOrMany) {
  const char* const manuals[] = {
      "/usr/share/doc/bash/bash.pdf",          "/usr/share/doc/bash/bashref.pdf",
      "/usr/share/doc/glpk-doc/glpk.pdf",      "/usr/share/doc/glpk-doc/cnfsat.pdf",
      "/usr/share/doc/lmodern/lm-info.pdf",    "/usr/share/doc/libtasn1-doc/libtasn1.pdf",
  };
  int found = 0;
  for (const char* manual : manuals) {
    if (access(manual, R_OK) != 0) continue;
    SCOPED_TRACE(manual);
    found++;
    pdf_ = manual;
    std::vector<std::string> texts;
    for (int workers : {1, 3, 8}) {
      pdftotext_setWorkers(workers);
      texts.push_back(Ours({"-layout"}));
    }
    pdftotext_setWorkers(0);
    pdftotext_setInMemoryLimit(0);
    texts.push_back(Ours({"-layout"}));
    pdftotext_setInMemoryLimit(-1);
    ASSERT_GT(texts[0].size(), 1000u);
    for (size_t i = 1; i < texts.size(); i++) EXPECT_TRUE(texts[0] == texts[i]) << "run " << i;
    EXPECT_TRUE(Oracle({"-layout"}) == texts[1]);
  }
  if (!found) GTEST_SKIP() << "no manual of the documentation packages is installed";
}

// The bytes this process maps now (what an address-space limit counts).
int64_t MappedNow() {
  unsigned long long pages = 0;
  FILE* f = fopen("/proc/self/statm", "r");
  if (f && fscanf(f, "%llu", &pages) != 1) pages = 0;
  if (f) fclose(f);
  return static_cast<int64_t>(pages) * sysconf(_SC_PAGESIZE);
}

// Under an address-space limit of 600 MB (a user's `ulimit -v`), a book of 2,000 pages converts
// whole with one worker or eight asked for, the workers sized to what the process may map, or
// fails cleanly (no output); the library never runs out of memory and aborts the reader, as eight
// workers' stacks and allocator arenas once made it do. Where the process maps more than a fresh
// one beforehand (the sanitizer's shadow memory, arenas of the cases run before in one process), the
// limit leaves it the room a fresh process has under 600 MB.
TEST_F(BookPdfTest, UnderAnAddressSpaceLimitTheBookConvertsWholeOrFailsCleanly) {
  const std::string big = dir_ + "/big.pdf";
  ASSERT_TRUE(PdfFixtureWriteSampleBook(big, 2000));
  pdf_ = big;
  pdftotext_setWorkers(1);  // on this thread: no other thread's arena is mapped here beforehand
  const std::string whole = Ours({"-layout"});
  ASSERT_EQ(2000, CountFormFeeds(whole));
  const int64_t kFresh = int64_t(100) << 20;  // what this program maps at the start of a case (about 80 MB)
  int64_t limit = int64_t(600) << 20;
  if (MappedNow() > kFresh) limit += MappedNow() - kFresh;
  for (int workers : {1, 8}) {
    SCOPED_TRACE(workers);
    const std::string out = dir_ + "/limited" + std::to_string(workers) + ".txt";
    pdftotext_setWorkers(workers);
    const int status = fwtest::RunInChild(
        [&] {
          struct rlimit lim = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
          if (setrlimit(RLIMIT_AS, &lim) != 0) return 90;
          return RunMain({"Lectrel", "-q", "-layout", big, out});
        },
        120);
    pdftotext_setWorkers(0);
    ASSERT_NE(-1, status) << "the conversion was killed (an abort) or did not end";
    struct stat st;
    if (status == 0) {
      std::string text;
      ASSERT_TRUE(PdfFixtureReadFile(out, &text));
      EXPECT_TRUE(text == whole) << "a text of " << text.size() << " bytes for " << whole.size();
    } else {
      EXPECT_EQ(1, status);
      EXPECT_NE(0, stat(out.c_str(), &st)) << "a failed conversion left its text";
    }
  }
}

// Where no worker thread can be started (here: every thread's stack is larger than the address
// space), the conversion does not fail: the calling thread converts the book alone, whole.
TEST_F(BookPdfTest, WithoutWorkerThreadsTheCallingThreadConvertsTheBookWhole) {
  const std::string whole = Ours({"-layout"});
  ASSERT_EQ(6, CountFormFeeds(whole));
  const std::string out = dir_ + "/threadless.txt";
  pdftotext_setWorkers(8);
  const int status = fwtest::RunInChild(
      [&] {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, size_t(1) << 47) != 0 ||
            pthread_setattr_default_np(&attr) != 0)
          return 90;
        std::thread probe;
        try {
          probe = std::thread([] {});
        } catch (...) {
          return RunMain({"Lectrel", "-q", "-layout", pdf_, out});
        }
        probe.join();
        return 91;  // a thread was started all the same: nothing to see here
      },
      60);
  pdftotext_setWorkers(0);
  if (status == 91) GTEST_SKIP() << "a thread of that stack could be started";
  ASSERT_EQ(0, status);
  std::string text;
  ASSERT_TRUE(PdfFixtureReadFile(out, &text));
  EXPECT_TRUE(text == whole);
}

// The lines of a text, as the line facts count them (the lone form feed at the end is one).
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
  if (at < text.size()) lines.push_back(text.substr(at));
  return lines;
}

// The tags of the fixture's column lines ("A00", "B17") that a line holds.
std::vector<std::string> Tags(const std::string& line) {
  std::vector<std::string> tags;
  for (size_t i = 0; i + 3 <= line.size(); i++)
    if (line[i] >= 'A' && line[i] <= 'Z' && isdigit((unsigned char)line[i + 1]) && isdigit((unsigned char)line[i + 2]) &&
        (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\f') && (i + 3 == line.size() || line[i + 3] == ' '))
      tags.push_back(line.substr(i, 3));
  return tags;
}

// A page set in columns is written column after column, each column's lines in their order, the
// lines across the gutter (a title, a table, running heads and feet) where they stand; and every
// line of the text has its record, a column's line its own box within its column. A page of one
// column with a table of two is written as the library's physical layout has it, byte for byte.
TEST_F(BookPdfTest, PagesInColumnsAreReadColumnAfterColumn) {
  struct Case {
    const char* what;
    PdfFixturePage page;
    std::string order;  // the tags' letters in the order the text must hold them; "" for the oracle's text
    std::vector<std::string> first_line, last_line;  // words the first and last lines of text hold
    const char* enc = "Latin1";
  };
  std::vector<Case> cases;
  {
    Case c{"two columns under a title, with running heads", {}, "AB", {"Journal", "Page"}, {"17"}};
    c.page.push_back({50, 30, 9, "Journal of Column Tests"});
    c.page.push_back({500, 30, 9, "Page 17"});
    c.page.push_back({297.5, 70, 16, "A Title Set Across Both Columns", true});
    PdfFixtureAddColumn(&c.page, 50, 110, 12, 50, "A");
    PdfFixtureAddColumn(&c.page, 310, 110, 12, 50, "B");
    c.page.push_back({297.5, 810, 9, "17", true});
    cases.push_back(c);
  }
  {
    Case c{"a table across both columns", {}, "ABTCD", {"A00"}, {"D19"}};
    PdfFixtureAddColumn(&c.page, 50, 60, 12, 15, "A");
    PdfFixtureAddColumn(&c.page, 310, 60, 12, 15, "B");
    for (int i = 0; i < 4; i++) {
      char cell[32];
      snprintf(cell, sizeof(cell), "T%02d", i);
      c.page.push_back({50, 260.0 + 14 * i, 9, cell});
      c.page.push_back({200, 260.0 + 14 * i, 9, "value of the cell"});
      c.page.push_back({420, 260.0 + 14 * i, 9, "a note"});
    }
    PdfFixtureAddColumn(&c.page, 50, 340, 12, 20, "C");
    PdfFixtureAddColumn(&c.page, 310, 340, 12, 20, "D");
    cases.push_back(c);
  }
  {
    Case c{"three columns", {}, "ABC", {"A00"}, {"C39"}};
    PdfFixtureAddColumn(&c.page, 40, 60, 11, 40, "A", 7.5);
    PdfFixtureAddColumn(&c.page, 225, 60, 11, 40, "B", 7.5);
    PdfFixtureAddColumn(&c.page, 410, 60, 11, 40, "C", 7.5);
    cases.push_back(c);
  }
  {
    // UTF-8: a column's indent counts characters, not bytes, of the lines beside it.
    Case c{"two columns in UTF-8, accented letters in the first", {}, "AB", {"A00"}, {"B29"}, "UTF-8"};
    PdfFixtureAddColumn(&c.page, 50, 60, 12, 30, "A");
    for (size_t i = 0; i < c.page.size(); i += 2) c.page[i].latin1 += " \xe9t\xe9";
    PdfFixtureAddColumn(&c.page, 310, 60, 12, 30, "B");
    cases.push_back(c);
  }
  {
    Case c{"columns of different line spacing", {}, "AB", {"A00"}, {"B31"}};
    PdfFixtureAddColumn(&c.page, 50, 60, 12, 50, "A");
    PdfFixtureAddColumn(&c.page, 310, 60, 15.5, 32, "B");
    cases.push_back(c);
  }
  {
    Case c{"one column with a table of two", {}, "", {}, {}};
    double y = 60;
    for (int i = 0; i < 12; i++, y += 14)
      c.page.push_back({60, y, 10, "The body of this page runs across the whole width of it, line by line."});
    for (int i = 0; i < 6; i++, y += 14) {
      char cell[32];
      snprintf(cell, sizeof(cell), "--option-%d", i);
      c.page.push_back({80, y, 10, cell});
      c.page.push_back({300, y, 10, "what it does"});
    }
    for (int i = 0; i < 12; i++, y += 14)
      c.page.push_back({60, y, 10, "The body of this page runs across the whole width of it, line by line."});
    cases.push_back(c);
  }
  const std::string facts_name = dir_ + "/ours.txt.lines";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(PdfFixtureWrite(pdf_, {c.page}));
    pdftotext_setLineFactsName(facts_name.c_str());
    const std::string text = Ours({"-layout", "-enc", c.enc});
    pdftotext_setLineFactsName(nullptr);
    if (c.order.empty()) {
      EXPECT_EQ(Oracle({"-layout"}), text);
    } else {
      std::string letters;
      std::vector<int> next(26, 0);
      std::vector<size_t> indent(26, std::string::npos);
      for (const std::string& line : TextLines(text)) {
        const std::vector<std::string> tags = Tags(line);
        EXPECT_LE(tags.size(), 1u) << "columns side by side: " << line;
        for (const std::string& tag : tags) {
          if (letters.empty() || letters.back() != tag[0]) letters += tag[0];
          EXPECT_EQ(next[tag[0] - 'A']++, std::stoi(tag.substr(1))) << "out of order: " << line;
          // A column's lines all open at its edge, whatever stood beside them.
          size_t& at = indent[tag[0] - 'A'];
          if (tag[0] != 'T' && at == std::string::npos) at = line.find(tag);
          if (tag[0] != 'T') {
            EXPECT_EQ(at, line.find(tag)) << "indent: " << line;
          }
        }
      }
      EXPECT_EQ(c.order, letters);
    }
    const std::vector<std::string> lines = TextLines(text);
    std::vector<std::string> written;
    for (const std::string& line : lines)
      if (line.find_first_not_of(" \f") != std::string::npos) written.push_back(line);
    ASSERT_FALSE(written.empty());
    for (const std::string& word : c.first_line) EXPECT_NE(std::string::npos, written.front().find(word)) << written.front();
    for (const std::string& word : c.last_line) EXPECT_NE(std::string::npos, written.back().find(word)) << written.back();
    // One record a line, each line of the columns known, its box within its own column.
    uint64_t records = 0;
    void* facts = BookLineFactsOpen((dir_ + "/ours.txt").c_str(), static_cast<int64_t>(text.size()), &records);
    ASSERT_TRUE(facts);
    EXPECT_EQ(lines.size(), records);
    for (size_t i = 0; i < lines.size(); i++) {
      BookLineFacts f;
      ASSERT_TRUE(BookLineFactsRead(facts, &f));
      if (Tags(lines[i]).empty() || c.order.empty() || Tags(lines[i])[0][0] == 'T') continue;  // T: a table's row
      EXPECT_TRUE(f.flags & BOOK_FACTS_KNOWN) << lines[i];
      EXPECT_LT(f.right - f.left, 4 * 190) << "a line's box across columns: " << lines[i];
    }
    BookLineFactsClose(facts);
  }
}

TEST_F(BookPdfTest, CallersArgumentVectorIsLeftAlone) {
  std::vector<std::string> args = {"Lectrel", "-layout", pdf_, dir_ + "/c.txt"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  std::vector<char*> before = argv;
  EXPECT_EQ(0, pdftotext_main(4, argv.data()));
  EXPECT_EQ(before, argv);
}

}  // namespace
