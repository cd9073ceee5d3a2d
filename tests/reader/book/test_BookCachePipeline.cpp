// A PDF book from its file to justified display lines: the converted text file made through the
// cache, then the page-break analysis, the paragraph passes and the formatter, as the reading
// view loads a book. The running header and the page numbers go; the first page's title and the
// text stay.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "BookCache.h"
#include "ComFile.h"
#include "book_layout_fixture.h"

namespace {

class BookCachePipelineTest : public BookLayoutTest {
 protected:
  // Converts the book named in pdf_filename and lays it out; false at the first failing step.
  bool Load() {
    if (!CreateTextFileIfNeeded() || quit_loading_book) return false;
    if (!Assemble()) return false;
    max_draw_width = 600;  // 60 bytes of the fixed-advance font
    return FormatLines() == 1;
  }
  static bool AnyContains(const std::vector<LayoutEntry>& entries, const std::string& needle) {
    for (const LayoutEntry& e : entries)
      if (e.text.find(needle) != std::string::npos) return true;
    return false;
  }
  // A page number: digits with nothing but blanks around them.
  static bool IsNumber(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    if (a == std::string::npos) return false;
    for (size_t i = a; i <= b; i++)
      if (s[i] < '0' || s[i] > '9') return false;
    return true;
  }
};

TEST_F(BookCachePipelineTest, PdfBookLosesRunningHeaderAndPageNumbersButKeepsItsText) {
  snprintf(pdf_filename, sizeof(pdf_filename), "%s/Harbour.pdf", dir_.c_str());
  snprintf(book_name, sizeof(book_name), "Harbour");
  ASSERT_TRUE(PdfFixtureWriteSampleBook(pdf_filename, 12));
  ASSERT_TRUE(Load()) << Log();

  std::string text;
  ASSERT_TRUE(PdfFixtureReadFile(text_filename, &text));
  EXPECT_EQ(12u, Count(text, "\f")) << "one form feed per page";
  EXPECT_EQ(10u, Count(text, "THE QUIET HARBOUR")) << "the converted file still has every header "
                                                      "(pages 2 and 4 to 12; page 3 is blank)";

  std::vector<LayoutEntry> paragraphs = Paragraphs();
  EXPECT_FALSE(AnyContains(paragraphs, "A NOVEL"));
  for (const LayoutEntry& p : paragraphs) EXPECT_FALSE(IsNumber(p.text)) << "page number left: " << p.text;
  EXPECT_TRUE(AnyContains(paragraphs, "The Quiet Harbour"));
  EXPECT_TRUE(AnyContains(paragraphs, "CHAPTER ONE"));
  EXPECT_TRUE(AnyContains(paragraphs, "CHAPTER TWO"));
  EXPECT_TRUE(AnyContains(paragraphs, "Ren\xe9 walked along the front"));
  EXPECT_TRUE(AnyContains(paragraphs, "lighthouse keeper \xc5sa"));

  std::vector<LayoutEntry> lines = DisplayLines();
  ASSERT_FALSE(lines.empty());
  int justified = 0;
  for (int i = 0; i < num_formatted_lines; i++) {
    const _Line& l = formatted_line_list[i];
    EXPECT_LE(l.length, 60u) << "line " << i << " wider than the page: " << l.text;
    justified += l.justify ? 1 : 0;
  }
  EXPECT_GT(justified, 0);
  EXPECT_FALSE(AnyContains(lines, "A NOVEL"));
}

TEST_F(BookCachePipelineTest, TextBookIsLaidOutInPlace) {
  snprintf(pdf_filename, sizeof(pdf_filename), "%s/Notes.txt", dir_.c_str());
  FILE* f = fopen(pdf_filename, "wb");
  ASSERT_TRUE(f);
  fputs("A first paragraph that runs on\nover two file lines.\n\nA second one.\n", f);
  fclose(f);
  ASSERT_TRUE(Load()) << Log();
  EXPECT_STREQ(pdf_filename, text_filename);
  EXPECT_TRUE(AnyContains(Paragraphs(), "A first paragraph that runs on over two file lines."));
  EXPECT_TRUE(AnyContains(DisplayLines(), "A second one."));
}

// Another reader converts a book of the same file name (b/Story.html) while this one loads
// a/Story.html, and its text takes the cache's name after this load checked the cache: the passes
// still lay out this book's own text. So it goes for a cache converted now, a cache found, and a
// text book that is its own text file.
TEST_F(BookCachePipelineTest, ThePassesReadTheTextFileThatWasChecked) {
  ASSERT_EQ(0, mkdir((dir_ + "/a").c_str(), 0755));
  const struct {
    const char* what;
    const char* book;
    bool load_before;  // a first load leaves the cache that this one finds
    bool converted;
  } cases[] = {
      {"converted by this load", "a/Story.html", false, true},
      {"found by this load", "a/Story.html", true, false},
      {"its own text file", "a/Story.txt", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    snprintf(pdf_filename, sizeof(pdf_filename), "%s/%s", dir_.c_str(), c.book);
    snprintf(book_name, sizeof(book_name), "Story");
    snprintf(text_filename, sizeof(text_filename), "%s/Story.txt", dir_.c_str());
    WriteBytes(pdf_filename, std::string(c.book).find(".html") != std::string::npos
                                 ? "<html><body><p>The story of book a.</p></body></html>\n"
                                 : "The story of book a.\n");
    if (c.load_before) {
      ASSERT_TRUE(Load()) << Log();
      FreeParagraphs();
      FormatLinesRelease();
    }

    ASSERT_EQ(1, CreateTextFileIfNeeded()) << Log();
    EXPECT_EQ(c.converted ? 1 : 0, CreateTextFileMadeByLastLoad());
    const std::string other = dir_ + "/other-reader.txt";
    WriteBytes(other, "The story of book b, converted by the other reader.\n");
    ASSERT_EQ(0, rename(other.c_str(), text_filename));
    ASSERT_TRUE(Assemble()) << Log();
    max_draw_width = 600;
    ASSERT_EQ(1, FormatLines());
    EXPECT_TRUE(AnyContains(Paragraphs(), "The story of book a."));
    EXPECT_FALSE(AnyContains(Paragraphs(), "book b"));
    EXPECT_TRUE(AnyContains(DisplayLines(), "The story of book a."));
    BookTextFileRelease();
    FreeParagraphs();
    FormatLinesRelease();
    unlink(pdf_filename);
    unlink(text_filename);
    unlink((std::string(text_filename) + ".src").c_str());
  }
}

// A read of the text file that fails in any layout pass (the file on a disk that fails for a
// moment) fails the load, never lays out the lines read before it as the whole book; once the
// disk is back the book is laid out whole. Every read of every pass fails in turn.
TEST_F(BookCachePipelineTest, AFailedReadInAnyLayoutPassFailsTheLoad) {
  std::string bytes;
  for (int page = 0; page < 3; page++) {
    if (page) bytes += "\f\n";
    for (int i = 0; i < 4000; i++)
      bytes += "Line " + std::to_string(i) + " of page " + std::to_string(page) + " runs on a long way here.\n";
  }
  bytes += "The last line.\n";
  ASSERT_GT(bytes.size(), 2u * 256 * 1024) << "several reads of the passes' buffer";
  WriteBook(bytes);
  int failed_reads = 0;
  for (int n = 1;; n++) {
    ComFileInjectReadFault(n);
    const bool assembled = Assemble();
    const bool fired = ComFileFaultFired();
    ComFileInjectReadFault(0);
    FreeParagraphs();
    PageBreaksRelease();
    if (!fired) {
      EXPECT_TRUE(assembled) << Log();
      break;
    }
    EXPECT_FALSE(assembled) << "read " << n;
    failed_reads++;
  }
  EXPECT_GE(failed_reads, 6 * 3) << "six passes of three reads or more";
  ASSERT_TRUE(Assemble());
  EXPECT_TRUE(AnyContains(Paragraphs(), "The last line."));
}

}  // namespace
