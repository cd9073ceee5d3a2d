// Paragraph assembly: file lines joined into paragraphs, empty entries, page dividers, the
// treatment of form-feed lines after the page-break analysis, and the three passes' checks.
#include "book_layout_fixture.h"

#include <algorithm>

#include "BookCache.h"
#include "BookHtml.h"
#include "support_PdfFixtures.h"

#include <cairo.h>

// Cairo's text drawing, which writes the PDF fixtures, leaves fontconfig's caches allocated at
// exit; that is the library's, not the program's, so the leak checker of the sanitizer build
// is told to pass over it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using Entries = std::vector<LayoutEntry>;

// kLong1 and kLong2 are equally long, 56 bytes each. In the cases below, either one counts as a
// full line that runs on into the next line, which is why two of them and kShort come back as one
// entry.
const std::string kLong1 = "This first line is long, the longest of the book by far.";    // 56
const std::string kLong2 = "And this second line is nearly as long as the first one.";     // 56
// Ten bytes, far short of the long lines. A line holding only kShort ends its paragraph, and two
// of them with an empty line between stay separate entries.
const std::string kShort = "Short end.";

// Adds nothing to BookLayoutTest. Its tests write a book file with WriteBook, build the entry list
// with Assemble, and read it back with Paragraphs.
class ParagraphsTest : public BookLayoutTest {};

// Each case writes one small file and compares the whole entry list, entry 0 included. The second
// field of an entry stays 0 in every case, since none of these files holds a form feed.
TEST_F(ParagraphsTest, LinesBecomeParagraphs) {
  struct Case {
    const char* name;
    std::string file;
    // The expected list, with entry 0 first. An indented line that opens a paragraph after another
    // one comes back with one more blank in front: two blanks become three, and a TAB gets a blank
    // before it. CR LF ends count as plain line ends, and a last line without its end still makes
    // an entry.
    Entries entries;
  } cases[] = {
      {"one short line", "Short line\n", {{"", 0}, {"Short line", 0}}},
      {"two long lines and a short one", kLong1 + "\n" + kLong2 + "\n" + kShort + "\n",
       {{"", 0}, {kLong1 + " " + kLong2 + " " + kShort, 0}}},
      {"an indented line starts a paragraph", kLong1 + "\n  " + kLong2 + "\n",
       {{"", 0}, {kLong1, 0}, {"   " + kLong2, 0}}},
      {"one empty line between paragraphs", kShort + "\n\n" + kShort + "\n",
       {{"", 0}, {kShort, 0}, {"", 0}, {kShort, 0}}},
      {"two empty lines", kShort + "\n\n\n" + kShort + "\n",
       {{"", 0}, {kShort, 0}, {"", 0}, {"", 0}, {kShort, 0}}},
      {"a run of ten blanks makes a row of its own",
       kLong1 + "\nName          Value of a long table row!!\n" + kLong2 + "\n",
       {{"", 0}, {kLong1, 0}, {"Name          Value of a long table row!!", 0}, {kLong2, 0}}},
      {"a rule line stands alone", kLong1 + "\n\x01\n" + kLong2 + "\n",
       {{"", 0}, {kLong1, 0}, {"\x01", 0}, {kLong2, 0}}},
      {"a TAB indent starts a paragraph", kLong1 + "\n\t" + kLong2 + "\n",
       {{"", 0}, {kLong1, 0}, {" \t" + kLong2, 0}}},
      {"CR LF and a last line without its end", kShort + "\r\n\r\n" + kShort,
       {{"", 0}, {kShort, 0}, {"", 0}, {kShort, 0}}},
  };
  for (const Case& c : cases) {
    // Names the case in any failure message, since every case shares the same assertions.
    SCOPED_TRACE(c.name);
    // Replaces the book file with this case's text, so nothing of the previous case is read.
    WriteBook(c.file);
    // A failure to build the list stops this case before the comparison.
    ASSERT_TRUE(Assemble());
    EXPECT_EQ(c.entries, Paragraphs());
    // Releases this case's entries so the next case builds its list from nothing.
    FreeParagraphs();
  }
}

// A single form feed gives too few breaks for the analysis to drop anything. The line "\fabcdef"
// is therefore kept, and its width counts the form feed: 1 + 6 = 7 bytes, more than "abc" (3) or
// "ab" (2).
TEST_F(ParagraphsTest, MaxLineWidthCountsKeptLinesWithTheirFormFeed) {
  WriteBook("abc\n\fabcdef\nab\n");
  // The analysis runs before the width pass, as in every chain of passes in these tests, because
  // the width is taken over the lines that the keep test leaves in.
  ASSERT_EQ(1, AnalysePageBreaks());
  ASSERT_EQ(1, GetMaxLineWidthInTextFile());
  // 7 is the form feed plus the six letters of its line.
  EXPECT_EQ(7, max_line_width);
}

// Eight pages, each cut mid-sentence at its page break. With that many breaks the analysis drops
// the running header, the footer and the page numbers around each break, so the sentences of all
// pages join into one paragraph.
TEST_F(ParagraphsTest, RunningHeadersGoAndASentenceRunsOverThePageBreak) {
  PdfLikeBook book;
  // Each page's two lines are one sentence cut at the line end. Every page but the last ends in b,
  // so only the page break stands between b and the next page's a.
  for (int p = 0; p < 7; p++) {
    std::string a = "Page " + std::to_string(p) + " opens a sentence that is long enough, long enough to";
    std::string b = "run on to the next page of the book, where it goes on and on.";
    book.bodies.push_back({a, b});
  }
  // The last page's second line is short, so the paragraph ends with the book instead of running
  // on.
  book.bodies.push_back({"The last page ends the story in a line that is long and", "then short."});
  WriteBook(book.Bytes());
  ASSERT_TRUE(Assemble());
  Entries got = Paragraphs();
  // Entry 0, page 1's header and the empty line after it, then the whole body as one paragraph.
  ASSERT_EQ(4u, got.size());
  // Page 1's header stays because no page break comes before the book's first line.
  EXPECT_EQ(book.header, got[1].text);
  // The empty line under page 1's header is an entry of its own, between the header and the body.
  EXPECT_EQ("", got[2].text);
  // The expected body is every body line in page order, parted by single blanks, with nothing of
  // the dropped lines between pages.
  std::string body;
  for (const auto& page : book.bodies)
    for (const std::string& l : page) body += (body.empty() ? "" : " ") + l;
  EXPECT_EQ(body, got[3].text);
  // No form feed reaches any entry, whether it came from a dropped break line or a kept one.
  for (const LayoutEntry& e : got) EXPECT_EQ(std::string::npos, e.text.find('\f'));
}

// With page_divisions set, the analysis keeps every line. Headers and page numbers therefore stay,
// and each form feed gives an entry whose second field is 1.
TEST_F(ParagraphsTest, PageDivisionsGiveADividerAndANewParagraph) {
  config.page_divisions = 1;
  PdfLikeBook book;
  book.header = "Head";
  // Two pages with one body line each under the header "Head". A page break lies between kLong1
  // and kLong2, so they do not join.
  book.bodies = {{kLong1}, {kLong2}};
  WriteBook(book.Bytes());
  ASSERT_TRUE(Assemble());
  // Page 1 gives its header, the empty line under it, the body, an empty line and its page number.
  // Then come two empty entries and the flagged one before page 2's lines. Page 2's lines repeat
  // that pattern, and the file's closing form feed ends the list.
  Entries expected = {
      {"", 0}, {"Head", 0}, {"", 0}, {kLong1, 0}, {"", 0}, {PdfLikeBook::PageNumber(1), 0},
      // The page number had closed its paragraph, so an empty entry is passed over.
      {"", 0}, {"", 0}, {"", 1}, {"Head", 0}, {"", 0}, {kLong2, 0}, {"", 0},
      {PdfLikeBook::PageNumber(2), 0},
      // The lone form feed at the end: a divider and an empty line.
      {"", 0}, {"", 0}, {"", 1}, {"", 0}};
  EXPECT_EQ(expected, Paragraphs());
}

// Class 0 still drops its form-feed lines in this book. The title's line, which belongs to another
// class, must be kept whole except for its form feed.
TEST_F(ParagraphsTest, APageBreakLineThatIsKeptLosesOnlyItsFormFeed) {
  // Page 2 opens with a chapter title instead of the running header: the first break's class
  // keeps its form-feed line, and its text must reach the paragraph list.
  PdfLikeBook book;
  // Eight pages give the analysis enough breaks to act. Each body is a long line followed by
  // kShort.
  for (int p = 0; p < 8; p++) book.bodies.push_back({kLong1, kShort});
  std::string bytes = book.Bytes();
  std::string title = "Chapter Two: The Long Road Home Begins";
  // The first "\f" followed by the header is page 2's opening line, found before any later page's.
  size_t at = bytes.find("\f" + book.header);
  // Replacing from one byte past the form feed keeps the form feed and swaps only the header's
  // text for the title. The title is long enough to be a text line rather than a short one.
  bytes.replace(at + 1, book.header.size(), title);
  WriteBook(bytes);
  ASSERT_TRUE(Assemble());
  // The breaks under the usual header are class 0, which drops its form-feed lines. The title's
  // break is not of that class, so only the title's form feed may go.
  ASSERT_EQ(1, remove_page_break_line[0]);
  bool found = false;
  for (const LayoutEntry& e : Paragraphs()) {
    EXPECT_EQ(std::string::npos, e.text.find('\f'));
    // The title may be joined into a longer paragraph, so finding it inside an entry is enough.
    if (e.text.find(title) != std::string::npos) found = true;
  }
  EXPECT_TRUE(found);
}

// Two form feeds back to back stand for a page with no lines. Both must be stripped, not only the
// first.
TEST_F(ParagraphsTest, BlankPagesLoseAllTheirFormFeeds) {
  // A text book with a blank page: two form feeds in a row open the next page.
  WriteBook(kShort + "\n\f\f" + kShort + "\n");
  ASSERT_TRUE(Assemble());
  // A single flagged entry stands where the two form feeds were, after an empty entry. The second
  // kShort comes back without either form feed.
  Entries expected = {{"", 0}, {kShort, 0}, {"", 0}, {"", 1}, {kShort, 0}};
  EXPECT_EQ(expected, Paragraphs());
}

// Runs the passes one by one rather than through Assemble, so that the cancel flag can be raised
// between text allocation and the reading pass.
TEST_F(ParagraphsTest, CancelDuringAPassKeepsThePassZeroCount) {
  WriteBook(kLong1 + "\n" + kShort + "\n\n" + kShort + "\n");
  // The order of passes: page-break analysis, widest line, entry count, entry lengths, text
  // allocation, then reading. The next test uses the same order.
  ASSERT_EQ(1, AnalysePageBreaks());
  ASSERT_EQ(1, GetMaxLineWidthInTextFile());
  ASSERT_EQ(1, CountNumLinesInTextFile());
  int count = num_lines;
  // Four entries: entry 0, kLong1 and the first kShort joined as one paragraph, the empty line,
  // and the last kShort.
  EXPECT_EQ(4, count);
  ASSERT_EQ(1, CalcLineLengths());
  ASSERT_TRUE(AllocTexts());
  // Raised before the reading pass starts, so that pass meets the request at once.
  quit_loading_book = 1;
  // A cancelled read still returns 1, and num_lines keeps the count from the counting pass rather
  // than the number of entries it filled.
  EXPECT_EQ(1, ReadLinesIntoMemory());
  EXPECT_EQ(count, num_lines);
  // Every entry holds an empty text rather than part of a line.
  for (int i = 0; i < num_lines; i++) EXPECT_STREQ("", line_list[i].text);
}

TEST_F(ParagraphsTest, ABookThatChangesBetweenPassesCannotOverflow) {
  // The lengths are counted on one text; before the reading pass the file grows. Every write
  // stays within the counted room, the entry count mismatch is reported, and every entry's
  // length still matches its text.
  WriteBook(kShort + "\n\n" + kShort + "\n");
  // The first file is kShort, an empty line and kShort, and all the counts and lengths are taken
  // on it.
  ASSERT_EQ(1, AnalysePageBreaks());
  ASSERT_EQ(1, GetMaxLineWidthInTextFile());
  ASSERT_EQ(1, CountNumLinesInTextFile());
  // Four entries: entry 0, kShort, the empty line and kShort.
  int count = num_lines;
  ASSERT_EQ(1, CalcLineLengths());
  ASSERT_TRUE(AllocTexts());
  std::string grown;
  // Twenty lines longer than kLong1, three empty lines, then the twenty again. That is far more
  // entries, and longer texts, than the first file's counts allowed for.
  for (int i = 0; i < 20; i++) grown += kLong1 + " and more and more words\n";
  WriteBook(grown + "\n\n\n" + grown);
  // The reading pass fails once the file no longer matches its counts, and reports it as "Len
  // error".
  EXPECT_EQ(0, ReadLinesIntoMemory());
  // num_lines keeps the count that the room was made for and does not grow with the bigger file.
  EXPECT_EQ(count, num_lines);
  // Each stored length equals strlen of its text, so no text was written past the length counted
  // for it.
  for (int i = 0; i < num_lines; i++) EXPECT_EQ(strlen(line_list[i].text), line_list[i].length) << i;
  EXPECT_NE(std::string::npos, Log().find("Len error"));
}

// Each step here is given no usable input. It returns 0 and, where shown, logs the reason with the
// file's name.
TEST_F(ParagraphsTest, FailuresAreLogged) {
  // An empty file has no widest line, so the width pass fails and logs the file as empty.
  WriteBook("");
  EXPECT_EQ(0, GetMaxLineWidthInTextFile());
  EXPECT_NE(std::string::npos, Log().find("Empty text file <" + std::string(text_filename) + ">"));

  // A name with no file behind it makes the counting pass fail at the open.
  snprintf(text_filename, sizeof(text_filename), "%s/absent.txt", dir_.c_str());
  EXPECT_EQ(0, CountNumLinesInTextFile());
  EXPECT_NE(std::string::npos, Log().find("Could not open text file <" + std::string(text_filename) + ">"));

  // With no entry list allocated, a line handed to the parser is refused, whether it is null or a
  // single byte.
  EXPECT_EQ(0, ParseLinesDoLineFromFile(nullptr, 0));
  // The list is still null, so the calls below run with no room for entries. Parsing's end and the
  // reading pass are refused as well.
  ASSERT_EQ(nullptr, line_list);
  EXPECT_EQ(0, ParseLinesDoLineFromFile((unsigned char*)"x", 1));
  EXPECT_EQ(0, ParseLinesEnd(2));
  EXPECT_EQ(0, ReadLinesIntoMemory());
  // Once the buffers are freed, the length pass also returns 0.
  MainFakesFreeBuffers();
  EXPECT_EQ(0, CalcLineLengths());
}

TEST_F(ParagraphsTest, ALineLongerThanTheReadLimitArrivesInPieces) {
  // 12000 bytes without a line end: a piece of 9998 bytes (the longest line, left open) and the
  // rest, joined after a blank.
  std::string big(12000, 'x');
  // A single line end after all 12000 bytes, so the file holds one line too long for one read.
  WriteBook(big + "\n");
  ASSERT_TRUE(Assemble());
  // The widest line is the first piece, 9998 bytes, not the file's 12000-byte line.
  EXPECT_EQ(9998, max_line_width);
  Entries got = Paragraphs();
  // Entry 0 and one paragraph. The first piece, being the widest line, counts as full and runs on
  // into the rest.
  ASSERT_EQ(2u, got.size());
  // 9998 + 1 + 2002 = 12001 bytes: the file's line with one blank where it was cut.
  EXPECT_EQ(std::string(9998, 'x') + " " + std::string(2002, 'x'), got[1].text);
}

TEST_F(ParagraphsTest, ABookOfMoreEntriesThanTheListHoldsIsRefused) {
  // Six entries after entry 0: a paragraph, an empty line, a paragraph that the page break
  // closes, an empty entry and the divider, and the next page's paragraph. The count starts near
  // the list's limit, as in a book of millions of lines.
  config.page_divisions = 1;
  // kShort, an empty line, kShort, then the form feed that opens "page two".
  WriteBook(kShort + "\n\n" + kShort + "\n\fpage two\n");
  // The analysis and width passes run once; only the counting pass is repeated, once for each
  // start.
  ASSERT_EQ(1, AnalysePageBreaks());
  ASSERT_EQ(1, GetMaxLineWidthInTextFile());
  // The most entries whose _Line records fit in INT32_MAX bytes. Integer division rounds down, so
  // limit * sizeof(_Line) never exceeds INT32_MAX.
  const int limit = (int)(INT32_MAX / sizeof(_Line));
  // The log line of a refusal, naming the limit and the text file.
  const std::string reason = "Book too large: more than " + std::to_string(limit) + " entries in <" + text_filename + ">";
  struct Case {
    int start;
    bool fits;
  } cases[] = {{1, true}, {limit - 6, true}, {limit - 5, false}, {INT32_MAX - 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // The number of refusals logged so far, so that each case checks only its own.
    const size_t told = Count(Log(), reason);
    // Makes the entry count start from c.start instead of 1.
    ParseLinesInjectCountStart(c.start);
    EXPECT_EQ(c.fits ? 1 : 0, CountNumLinesInTextFile());
    // Back to the normal start of 1 right after the pass, before the checks, so later cases and
    // tests count from 1.
    ParseLinesInjectCountStart(1);
    if (c.fits) {
      // From start 1 this gives 7, entry 0 and the six entries after it. From limit - 6 it gives
      // exactly limit.
      EXPECT_EQ(c.start + 6, num_lines);
      EXPECT_EQ(told, Count(Log(), reason));
    } else {
      // Whatever the start, the count stops without passing the larger of the start and the limit.
      EXPECT_LE(num_lines, std::max(c.start, limit)) << "counted past the limit";
      // Each refused count logs exactly one refusal.
      EXPECT_EQ(told + 1, Count(Log(), reason));
      // The failure is reported again under CountNumLinesInTextFile, naming
      // ParseLinesDoLineFromFile as the call that failed.
      EXPECT_NE(std::string::npos, Log().find("( CountNumLinesInTextFile )  2  ParseLinesDoLineFromFile() failed"));
    }
  }
}

// Pieces of real manuals as the PDF library lays them out (typeset by pdfTeX, groff and LaTeX),
// each with the paragraphs a reader expects of it. A printed line is no paragraph of its own: the
// width of the body lines decides what a full line is, an indented block is one paragraph, a word
// cut at a line end is one word again, and code stays line by line.
TEST_F(ParagraphsTest, PrintedManualsReadAsParagraphs) {
  // A man page's page break inside a paragraph: the footer, the next page's header and the empty
  // lines around them go, and the sentence runs on. The analysis drops them only where it sees
  // five breaks or more, so the page is repeated.
  const std::string a1 =
      "If the name is neither a shell function nor a builtin, and contains no slashes, bash searches each element of";
  // a1 to a3 are one paragraph's lines at the foot of a page, cut mid-sentence. a3 is shorter than
  // a1, yet the sentence must run on over the break.
  const std::string a2 =
      "the PATH for a directory containing an executable file by that name. Bash uses a hash table to remember";
  const std::string a3 = "the full pathnames of executable files (see hash under SHELL BUILTIN COMMANDS below). A full";
  // b is the next page's first body line, the sentence's continuation after the header and two
  // empty lines.
  const std::string b =
      "search of the directories in PATH is performed only if the command is not found in the hash table. If the";
  // pages collects the file, and run_on collects the single paragraph expected from it.
  std::string pages, run_on;
  // Six repeats, so the file holds six form-feed lines.
  for (int page = 0; page < 6; page++) {
    // Each repeat holds three body lines indented 7, three empty lines, the footer, the next
    // page's header behind its form feed, two empty lines and b. No break separates b from the
    // next repeat's a1, so they join as prose.
    pages += "       " + a1 + "\n       " + a2 + "\n       " + a3 +
             "\n\n\n\n"
             "GNU Bash 5.2                                    2022 September 19                                                36\n"
             "\fBASH(1)                                     General Commands Manual                                           BASH(1)\n"
             "\n\n       " +
             b + "\n";
    // The first repeat keeps the 7-blank indent that opens the paragraph. Later repeats follow
    // after a single blank, because the indents of joined lines are not kept.
    run_on += (page ? " " : "       ") + a1 + " " + a2 + " " + a3 + " " + b;
  }
  // 99 blanks and a dot-leader row, far longer than the prose lines. It must stay an entry of its
  // own after the empty line.
  const std::string index_row = std::string(99, ' ') +
                                "hash . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 51";
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> paragraphs;  // after entry 0; "" an empty entry
  } cases[] = {
      {"a justified page and one long index row",
       "1.1 What is Bash?\n"
       "Bash is the shell, or command language interpreter, for the gnu operating system. The\n"
       "name is an acronym for the `Bourne-Again SHell', a pun on Stephen Bourne, the author\n"
       "of the direct ancestor of the current Unix shell sh, which appeared in the Seventh Edition\n"
       "Bell Labs Research version of Unix.\n"
       "    Bash is largely compatible with sh and incorporates useful features from the Korn shell\n"
       "ksh and the C shell csh. It is intended to be a conformant implementation of the ieee\n"
       "posix Shell and Tools portion of the ieee posix documentation (ieee Standard 1003.1). It\n"
       "offers functional improvements over sh for both interactive and programming use.\n"
       "\n" +
           index_row + "\n",
       {"1.1 What is Bash?",
        "Bash is the shell, or command language interpreter, for the gnu operating system. The name is an acronym "
        "for the `Bourne-Again SHell', a pun on Stephen Bourne, the author of the direct ancestor of the current "
        "Unix shell sh, which appeared in the Seventh Edition Bell Labs Research version of Unix.",
        "    Bash is largely compatible with sh and incorporates useful features from the Korn shell ksh and the C "
        "shell csh. It is intended to be a conformant implementation of the ieee posix Shell and Tools portion of "
        "the ieee posix documentation (ieee Standard 1003.1). It offers functional improvements over sh for both "
        "interactive and programming use.",
        "", index_row}},
      {"a licence notice indented 6, after a word cut at a line end",
       "This manual is for GNU Libtasn1 (version 4.19.0, 18 August 2022), which is a library for\n"
       "Abstract Syntax Notation One (ASN.1) and Distinguished Encoding Rules (DER) manip-\n"
       "ulation.\n"
       "Copyright c 2001\xad"
       "2022 Free Software Foundation, Inc.\n"
       "      Permission is granted to copy, distribute and/or modify this document under the\n"
       "      terms of the GNU Free Documentation License, Version 1.3 or any later version\n"
       "      published by the Free Software Foundation; with no Invariant Sections, no\n"
       "      Front-Cover Texts, and no Back-Cover Texts. A copy of the license is included\n"
       "      in the section entitled \"GNU Free Documentation License\".\n",
       {"This manual is for GNU Libtasn1 (version 4.19.0, 18 August 2022), which is a library for Abstract Syntax "
        "Notation One (ASN.1) and Distinguished Encoding Rules (DER) manip-ulation.",
        "Copyright c 2001\xad"
        "2022 Free Software Foundation, Inc.",
        "      Permission is granted to copy, distribute and/or modify this document under the terms of the GNU Free "
        "Documentation License, Version 1.3 or any later version published by the Free Software Foundation; with "
        "no Invariant Sections, no Front-Cover Texts, and no Back-Cover Texts. A copy of the license is included in "
        "the section entitled \"GNU Free Documentation License\"."}},
      {"definition bodies indented 11",
       "`--enable-fat'\n"
       "           Include multiple versions of certain functions in the library, and select the ones\n"
       "           to use at run-time, depending on available processor features. Supported for\n"
       "           ARM and x86 64.\n"
       "`--enable-mini-gmp'\n"
       "           Use the smaller and slower \"mini-gmp\" implementation of the bignum functions\n"
       "           needed for public-key cryptography, instead of the real GNU GMP library. This\n"
       "           option is intended primarily for smaller embedded systems. Note that builds\n"
       "           using mini-gmp are not binary compatible with regular builds of Nettle, and\n"
       "           more likely to leak side-channel information.\n"
       "`--disable-shared'\n"
       "           Omit building the shared libraries.\n"
       "`--disable-dependency-tracking'\n"
       "           Disable the automatic dependency tracking. You will likely need this option to\n"
       "           be able to build with BSD make.\n",
       {"`--enable-fat'",
        "           Include multiple versions of certain functions in the library, and select the ones to use at "
        "run-time, depending on available processor features. Supported for ARM and x86 64.",
        "`--enable-mini-gmp'",
        "           Use the smaller and slower \"mini-gmp\" implementation of the bignum functions needed for "
        "public-key cryptography, instead of the real GNU GMP library. This option is intended primarily for "
        "smaller embedded systems. Note that builds using mini-gmp are not binary compatible with regular builds "
        "of Nettle, and more likely to leak side-channel information.",
        "`--disable-shared'", "           Omit building the shared libraries.", "`--disable-dependency-tracking'",
        "           Disable the automatic dependency tracking. You will likely need this option to be able to build "
        "with BSD make."}},
      {"a man page body indented 7 under its headings",
       "       bash [options] [command_string | file]\n"
       "COPYRIGHT\n"
       "       Bash is Copyright \xa9 1989-2022 by the Free Software Foundation, Inc.\n"
       "DESCRIPTION\n"
       "       Bash is an sh-compatible command language interpreter that executes commands read from the standard\n"
       "       input or from a file. Bash also incorporates useful features from the Korn and C shells (ksh and csh).\n"
       "       Bash is intended to be a conformant implementation of the Shell and Utilities portion of the IEEE POSIX\n"
       "       documentation (IEEE Standard 1003.1). Bash can be configured to be POSIX-conformant by default.\n",
       {"       bash [options] [command_string | file]", "COPYRIGHT",
        "       Bash is Copyright \xa9 1989-2022 by the Free Software Foundation, Inc.", "DESCRIPTION",
        "       Bash is an sh-compatible command language interpreter that executes commands read from the standard "
        "input or from a file. Bash also incorporates useful features from the Korn and C shells (ksh and csh). "
        "Bash is intended to be a conformant implementation of the Shell and Utilities portion of the IEEE POSIX "
        "documentation (IEEE Standard 1003.1). Bash can be configured to be POSIX-conformant by default."}},
      {"bullets with indented continuation lines",
       "  \xb7 On-line ASN.1 structure management that doesn't require any C code file generation.\n"
       "  \xb7 Off-line ASN.1 structure management with C code file generation containing an array.\n"
       "  \xb7 Distinguished Encoding Rules (DER) encoding support.\n"
       "  \xb7 No limits for INTEGER and ENUMERATED values.\n"
       "  \xb7 It's Free Software. Anybody can use, modify, and redistribute the library under the\n"
       "    terms of the GNU Lesser General Public License version 2.1 or later. The command\n"
       "    line tools, self-tests and build infrastructure are licensed under the GNU General Public\n"
       "    License version 3.0 or later.\n"
       "  \xb7 Thread-safety. No global variables are used and multiple library handles and session\n"
       "    handles may be used in parallel.\n"
       "  \xb7 Portability. The code should work on all Unix like operating systems, and Windows.\n"
       "    The library itself should be portable to any C89 system, not even POSIX is required.\n",
       {"  \xb7 On-line ASN.1 structure management that doesn't require any C code file generation.",
        "   \xb7 Off-line ASN.1 structure management with C code file generation containing an array.",
        "   \xb7 Distinguished Encoding Rules (DER) encoding support.",
        "  \xb7 No limits for INTEGER and ENUMERATED values.",
        "  \xb7 It's Free Software. Anybody can use, modify, and redistribute the library under the terms of the "
        "GNU Lesser General Public License version 2.1 or later. The command line tools, self-tests and build "
        "infrastructure are licensed under the GNU General Public License version 3.0 or later.",
        "  \xb7 Thread-safety. No global variables are used and multiple library handles and session handles may "
        "be used in parallel.",
        "  \xb7 Portability. The code should work on all Unix like operating systems, and Windows. The library "
        "itself should be portable to any C89 system, not even POSIX is required."}},
      {"words cut at line ends: one found whole elsewhere, one compound",
       "6.4 Bash Conditional Expressions\n"
       "Conditional expressions are used by the [[ compound command (see Section 3.2.5.2 [Condi-\n"
       "tional Constructs], page 12) and the test and [ builtin commands (see Section 4.1 [Bourne\n"
       "Shell Builtins], page 48). The test and [ commands determine their behavior based on\n"
       "the number of arguments; see the descriptions of those commands for any other command-\n"
       "specific actions.\n"
       "   Expressions may be unary or binary, and are formed from the following primaries. Unary\n"
       "expressions are often used to examine the status of a file. There are string operators and\n",
       {"6.4 Bash Conditional Expressions",
        "Conditional expressions are used by the [[ compound command (see Section 3.2.5.2 [Conditional "
        "Constructs], page 12) and the test and [ builtin commands (see Section 4.1 [Bourne Shell Builtins], page "
        "48). The test and [ commands determine their behavior based on the number of arguments; see the "
        "descriptions of those commands for any other command-specific actions.",
        "   Expressions may be unary or binary, and are formed from the following primaries. Unary expressions are "
        "often used to examine the status of a file. There are string operators and"}},
      {"a code block after its text",
       "       The function gcry_strsource returns a pointer to a statically allocated string con-\n"
       "       taining a description of the error source contained in the error value err. This string\n"
       "       can be used to output a diagnostic message to the user.\n"
       "\n"
       "     The following example illustrates the use of the functions described above:\n"
       "       {\n"
       "          gcry_cipher_hd_t handle;\n"
       "          gcry_error_t err = 0;\n"
       "\n"
       "           err = gcry_cipher_open (&handle, GCRY_CIPHER_AES,\n"
       "                                   GCRY_CIPHER_MODE_CBC, 0);\n"
       "           if (err)\n"
       "             {\n"
       "               fprintf (stderr, \"Failure: %s/%s\\n\",\n"
       "                        gcry_strsource (err),\n"
       "                        gcry_strerror (err));\n"
       "             }\n",
       {"       The function gcry_strsource returns a pointer to a statically allocated string con-taining a "
        "description of the error source contained in the error value err. This string can be used to output a "
        "diagnostic message to the user.",
        "",
        "     The following example illustrates the use of the functions described above:",
        "        {",
        "          gcry_cipher_hd_t handle;",
        "          gcry_error_t err = 0;",
        "",
        "           err = gcry_cipher_open (&handle, GCRY_CIPHER_AES,",
        "                                   GCRY_CIPHER_MODE_CBC, 0);",
        "           if (err)",
        "             {",
        "               fprintf (stderr, \"Failure: %s/%s\\n\",",
        "                         gcry_strsource (err),",
        "                         gcry_strerror (err));",
        "             }"}},
      {"a page break inside a paragraph", pages, {run_on}},
  };
  // Every case is a plain text file written straight as the book. Only the last case holds form
  // feeds, so only there does the page-break analysis drop anything.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBook(c.file);
    ASSERT_TRUE(Assemble());
    // Entry 0 always comes first; each case lists only what follows it.
    Entries expected = {{"", 0}};
    for (const std::string& p : c.paragraphs) expected.push_back({p, 0});
    EXPECT_EQ(expected, Paragraphs());
    // Releases this case's entries before the next case builds its own.
    FreeParagraphs();
  }
}

// Pieces of real books, as the PDF library lays out manuals (pdfTeX, LuaTeX, LaTeX, FOP) and as
// text books and HTML pages come, each with the paragraphs a reader expects: a line goes on with
// the one before only where the printer cut that one; entries, rows, code, separators and
// headings stand as the author set them apart. An HTML book's lines are all the author's.
TEST_F(ParagraphsTest, WhatTheAuthorSetApartStaysApart) {
  struct Case {
    const char* name;
    const char* book;  // the name the reader opened: its ending tells the kind
    // The text as the book's text file holds it, or, for the HTML case, the page's source.
    std::string file;
    std::vector<std::string> paragraphs;  // after entry 0; "" an empty entry
  } cases[] = {
      {"a contents block with dot leaders", "bashref.pdf",
       "   Expressions may be unary or binary, and are formed from the following primaries. Unary\n"
       "expressions are often used to examine the status of a file. There are string operators and\n"
       "    3.2 Shell Commands. . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 9\n"
       "       3.2.1 Reserved Words . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 9\n"
       "       3.2.2 Simple Commands . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 9\n"
       "       3.2.3 Pipelines . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 10\n"
       "          3.2.5.1 Looping Constructs . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 11\n"
       "          3.2.5.2 Conditional Constructs . . . . . . . . . . . . . . . . . . . . . . . . . . . 12\n",
       {"   Expressions may be unary or binary, and are formed from the following primaries. Unary expressions are "
        "often used to examine the status of a file. There are string operators and",
        "     3.2 Shell Commands. . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 9",
        "       3.2.1 Reserved Words . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 9",
        "       3.2.2 Simple Commands . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 9",
        "       3.2.3 Pipelines . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 10",
        "          3.2.5.1 Looping Constructs . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 11",
        "          3.2.5.2 Conditional Constructs . . . . . . . . . . . . . . . . . . . . . . . . . . . 12"}},
      {"a two-column index", "bashref.pdf",
       "FUNCNEST . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 84\n"
       "                                                                                                 M\n"
       "G                                                                                                MACHTYPE . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 87\n"
       "GLOBIGNORE . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 84            MAILCHECK . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 87\n"
       "GROUPS. . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 84       MAILPATH . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 78\n"
       "                                                                                                 MAPFILE . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 87\n",
       {"FUNCNEST . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 84",
        "                                                                                                 M",
        "G                                                                                                MACHTYPE . . . "
        ". . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 87",
        "GLOBIGNORE . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 84            MAILCHECK . . . "
        ". . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 87",
        "GROUPS. . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 84       MAILPATH . . . . "
        ". . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 78",
        "                                                                                                 MAPFILE . . . "
        ". . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 87"}},
      {"a reference table with column gaps", "luatex.pdf",
       "Note: the field name head and list are both valid. Sometimes it makes more sense to refer to\n"
       "a list by head, sometimes list makes more sense.\n"
       "attr          node      list of attributes\n"
       "width         number    the width of the box\n"
       "shift         number    a displacement perpendicular to the character progression direction\n"
       "glue_order    number    a number in the range [0, 4], indicating the glue order\n"
       "glue_set      number    the calculated glue ratio\n"
       "glue_sign     number    0 = normal, 1 = stretching, 2 = shrinking\n",
       {"Note: the field name head and list are both valid. Sometimes it makes more sense to refer to a list by "
        "head, sometimes list makes more sense.",
        "attr          node      list of attributes", "width         number    the width of the box",
        "shift         number    a displacement perpendicular to the character progression direction",
        "glue_order    number    a number in the range [0, 4], indicating the glue order",
        "glue_set      number    the calculated glue ratio", "glue_sign     number    0 = normal, 1 = stretching, 2 = shrinking"}},
      {"a texinfo function and its parameters", "libtasn1.pdf",
       "int asn1_parser2tree (const char * file, asn1 node *                              [Function]\n"
       "        definitions, char * error_desc)\n"
       "     file: specify the path and the name of file that contains ASN.1 declarations.\n"
       "     definitions: return the pointer to the structure created from \"file\" ASN.1 declarations.\n"
       "     error desc: return the error description or an empty string if success.\n"
       "     Function used to start the parse algorithm. Creates the structures needed to manage\n"
       "     the definitions included in file file.\n",
       {"int asn1_parser2tree (const char * file, asn1 node *                              [Function]",
        "         definitions, char * error_desc)",
        "     file: specify the path and the name of file that contains ASN.1 declarations.",
        "      definitions: return the pointer to the structure created from \"file\" ASN.1 declarations.",
        "      error desc: return the error description or an empty string if success.",
        "      Function used to start the parse algorithm. Creates the structures needed to manage the definitions "
        "included in file file."}},
      {"a definition table of options", "bashref.pdf",
       "   Unless otherwise specified, primaries that operate on files follow symbolic links and\n"
       "operate on the target of the link, rather than the link itself.\n"
       "   See the description of the test builtin command (section see Section 4.2 [Bash Builtins],\n"
       "page 55, below) for the handling of parameters (i.e. missing parameters).\n"
       "-a file     True if file exists.\n"
       "-b file     True if file exists and is a block special file.\n"
       "-c file     True if file exists and is a character special file.\n",
       {"   Unless otherwise specified, primaries that operate on files follow symbolic links and operate on the "
        "target of the link, rather than the link itself.",
        "   See the description of the test builtin command (section see Section 4.2 [Bash Builtins], page 55, "
        "below) for the handling of parameters (i.e. missing parameters).",
        "-a file     True if file exists.", "-b file     True if file exists and is a block special file.",
        "-c file     True if file exists and is a character special file."}},
      {"a long numbered heading and its text", "nettle.pdf",
       "7.3.4 XEX-based tweaked-codebook mode with ciphertext stealing\n"
       "XEX-based tweaked-codebook mode with ciphertext stealing (XTS) is a block mode like\n"
       "(CBC) but tweaked to be able to encrypt partial blocks via a technique called ciphertext\n"
       "stealing, where the last complete block of ciphertext is split and part returned as the last\n"
       "block and part used as plaintext for the second to last block. This mode is principally used\n",
       {"7.3.4 XEX-based tweaked-codebook mode with ciphertext stealing",
        "XEX-based tweaked-codebook mode with ciphertext stealing (XTS) is a block mode like (CBC) but tweaked to be "
        "able to encrypt partial blocks via a technique called ciphertext stealing, where the last complete block of "
        "ciphertext is split and part returned as the last block and part used as plaintext for the second to last "
        "block. This mode is principally used"}},
      {"bug numbers of release notes", "valgrind_manual.pdf",
       "bugzilla (https://bugs.kde.org/enter_bug.cgi?product=valgrind) rather\n"
       "than mailing the developers (or mailing lists) directly -- bugs that\n"
       "are not entered into bugzilla tend to get forgotten about or ignored.\n"
       "\n"
       "403802 leak_cpp_interior fails with some reachable blocks different than expected\n"
       "435732 memcheck/tests/leak_cpp_interior fails with gcc11\n"
       "444242 s390x: Valgrind crashes on EXRL with negative offset\n",
       {"bugzilla (https://bugs.kde.org/enter_bug.cgi?product=valgrind) rather than mailing the developers (or "
        "mailing lists) directly -- bugs that are not entered into bugzilla tend to get forgotten about or ignored.",
        "", "403802 leak_cpp_interior fails with some reachable blocks different than expected",
        "435732 memcheck/tests/leak_cpp_interior fails with gcc11",
        "444242 s390x: Valgrind crashes on EXRL with negative offset"}},
      {"a program's output", "valgrind_manual.pdf",
       "When an error-checking tool detects something bad happening in the program, an error message is written to the\n"
       "commentary. Here's an example from Memcheck:\n"
       "\n"
       "==25832== Invalid read of size 4\n"
       "==25832==    at 0x8048724: BandMatrix::ReSize(int, int, int) (bogon.cpp:45)\n"
       "==25832==    by 0x80487AF: main (bogon.cpp:66)\n"
       "==25832== Address 0xBFFFF74C is not stack'd, malloc'd or free'd\n",
       {"When an error-checking tool detects something bad happening in the program, an error message is written to "
        "the commentary. Here's an example from Memcheck:",
        "", "==25832== Invalid read of size 4", "==25832==    at 0x8048724: BandMatrix::ReSize(int, int, int) (bogon.cpp:45)",
        "==25832==    by 0x80487AF: main (bogon.cpp:66)", "==25832== Address 0xBFFFF74C is not stack'd, malloc'd or free'd"}},
      {"a NEWS file's bug list", "NEWS.txt",
       "The following bugs are resolved with this release:\n"
       "\n"
       "  [12154] Do not fail DNS resolution for CNAMEs which are not host names\n"
       "  [20975] Deferred cancellation triggers in __check_pf and looses lock leading to deadlock\n"
       "  [27821] ungetc: Fix backup buffer leak on program exit\n"
       "  [28846] CMSG_NXTHDR may trigger -Wstrict-overflow warning\n"
       "  [29039] Corrupt DTV after reuse of a TLS module ID following dlclose with unused TLS\n"
       "  [29864] libc: __libc_start_main() should obtain program headers\n"
       "    address (_dl_phdr) from the auxv, not the ELF header.\n",
       {"The following bugs are resolved with this release:", "",
        "  [12154] Do not fail DNS resolution for CNAMEs which are not host names",
        "   [20975] Deferred cancellation triggers in __check_pf and looses lock leading to deadlock",
        "   [27821] ungetc: Fix backup buffer leak on program exit",
        "   [28846] CMSG_NXTHDR may trigger -Wstrict-overflow warning",
        "   [29039] Corrupt DTV after reuse of a TLS module ID following dlclose with unused TLS",
        "   [29864] libc: __libc_start_main() should obtain program headers address (_dl_phdr) from the auxv, not the "
        "ELF header."}},
      {"quotations between separators", "fortunes.txt",
       "A day for firm decisions!!!!!  Or is it?\n"
       "%\n"
       "A few hours grace before the madness begins again.\n"
       "%\n"
       "A long-forgotten loved one will appear soon.\n"
       "\n"
       "Buy the negatives at any price.\n"
       "%\n"
       "A tall, dark stranger will have more fun than you.\n"
       "%\n",
       {"A day for firm decisions!!!!!  Or is it?", "%", "A few hours grace before the madness begins again.", "%",
        "A long-forgotten loved one will appear soon.", "", "Buy the negatives at any price.", "%",
        "A tall, dark stranger will have more fun than you.", "%"}},
      {"a licence notice with an address", "notice.txt",
       "    This program is distributed in the hope that it will be useful,\n"
       "    but WITHOUT ANY WARRANTY; without even the implied warranty of\n"
       "    MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the\n"
       "    GNU General Public License for more details.\n"
       "\n"
       "    You should have received a copy of the GNU General Public License along\n"
       "    with this program; if not, write to the Free Software Foundation, Inc.,\n"
       "    51 Franklin Street, Fifth Floor, Boston, MA 02110-1301 USA.\n"
       "\n"
       "Also add information on how to contact you by electronic and paper mail.\n",
       {"    This program is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; without even "
        "the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU General Public "
        "License for more details.",
        "",
        "    You should have received a copy of the GNU General Public License along with this program; if not, write "
        "to the Free Software Foundation, Inc., 51 Franklin Street, Fifth Floor, Boston, MA 02110-1301 USA.",
        "", "Also add information on how to contact you by electronic and paper mail."}},
      {"a wrapped line opening with a number in the middle of a sentence", "GPL-3.txt",
       "know their rights.\n"
       "\n"
       "  Developers that use the GNU GPL protect your rights with two steps:\n"
       "(1) assert copyright on the software, and (2) offer you this License\n"
       "giving you legal permission to copy, distribute and/or modify it.\n",
       {"know their rights.", "",
        "  Developers that use the GNU GPL protect your rights with two steps: (1) assert copyright on the software, "
        "and (2) offer you this License giving you legal permission to copy, distribute and/or modify it."}},
      {"a hyphen before a whole word keeps its blank", "changelog.txt",
       "\t  value is being freed on error (patch by Nicholas Marriott).\n"
       "\n"
       "20091107\n"
       "\t+ improve test/ncurses.c color-cycling test by reusing attribute-\n"
       "\t  and color-cycling logic from the video-attributes screen.\n"
       "\t+ add ifdef'd with NCURSES_INTEROP_FUNCS experimental bindings in form\n"
       "\t  library which help make it compatible with interop applications\n",
       {"\t  value is being freed on error (patch by Nicholas Marriott).", "", "20091107",
        "\t+ improve test/ncurses.c color-cycling test by reusing attribute- and color-cycling logic from the "
        "video-attributes screen.",
        " \t+ add ifdef'd with NCURSES_INTEROP_FUNCS experimental bindings in form library which help make it "
        "compatible with interop applications"}},
      {"a first-line indent deeper than the paragraph's other lines", "babel.pdf",
       "                In addition, the babel core declares ~ as a one-char shorthand which is let, like the\n"
       "                standard ~, to a non breaking space.7\n"
       "                  5\n"
       "                    Actually, any name not corresponding to a language group does the same as none. However, follow this con-\n"
       "                vention because it might be enforced in future releases of babel to catch possible errors.\n"
       "                  6\n"
       "                    Thanks to Enrico Gregorio\n",
       {"                In addition, the babel core declares ~ as a one-char shorthand which is let, like the standard ~, "
        "to a non breaking space.7",
        "                  5",
        "                    Actually, any name not corresponding to a language group does the same as none. However, "
        "follow this con-vention because it might be enforced in future releases of babel to catch possible errors.",
        "                   6", "                    Thanks to Enrico Gregorio"}},
      {"a man page's justified lines, some spread by gaps of three blanks", "bash.txt",
       "       The  shell  scans the results of parameter expansion, command substitu-\n"
       "       tion, and arithmetic expansion that did not occur within double  quotes\n"
       "       for word splitting.\n"
       "\n"
       "       The  shell  treats each character of IFS as a delimiter, and splits the\n"
       "       results of the other expansions into words using  these  characters  as\n"
       "       field   terminators.   If  IFS  is  unset,  or  its  value  is  exactly\n"
       "       <space><tab><newline>, the default, then sequences of  <space>,  <tab>,\n"
       "       and  <newline>  at the beginning and end of the results of the previous\n"
       "       expansions are ignored, and any sequence of IFS characters not  at  the\n"
       "       beginning  or  end  serves  to delimit words.  If IFS has a value other\n",
       {"       The  shell  scans the results of parameter expansion, command substitu-tion, and arithmetic "
        "expansion that did not occur within double  quotes for word splitting.",
        "",
        "       The  shell  treats each character of IFS as a delimiter, and splits the results of the other "
        "expansions into words using  these  characters  as field   terminators.   If  IFS  is  unset,  or  its  "
        "value  is  exactly <space><tab><newline>, the default, then sequences of  <space>,  <tab>, and  <newline>  "
        "at the beginning and end of the results of the previous expansions are ignored, and any sequence of IFS "
        "characters not  at  the beginning  or  end  serves  to delimit words.  If IFS has a value other"}},
      {"a man page's tagged options whose text runs on under its column", "find.txt",
       "              Print  diagnostic  information;  this can be helpful to diagnose\n"
       "              problems with why find is not doing what you want.  The list  of\n"
       "              debug  options  should be comma separated.  Compatibility of the\n"
       "              debug options is not guaranteed between releases  of  findutils.\n"
       "              For  a  complete  list of valid debug options, see the output of\n"
       "              find -D help.  Valid debug options include\n"
       "\n"
       "              exec   Show diagnostic information relating to -exec,  -execdir,\n"
       "                     -ok and -okdir\n"
       "\n"
       "              opt    Prints  diagnostic  information relating to the optimisa-\n"
       "                     tion of the expression tree; see the -O option.\n",
       {"              Print  diagnostic  information;  this can be helpful to diagnose problems with why find is "
        "not doing what you want.  The list  of debug  options  should be comma separated.  Compatibility of the "
        "debug options is not guaranteed between releases  of  findutils. For  a  complete  list of valid debug "
        "options, see the output of find -D help.  Valid debug options include",
        "",
        "              exec   Show diagnostic information relating to -exec,  -execdir, -ok and -okdir",
        "",
        "              opt    Prints  diagnostic  information relating to the optimisa-tion of the expression tree; "
        "see the -O option."}},
      {"a wrapped line opening with a word and a colon", "bash.txt",
       "       insert-comment (M-#)\n"
       "              Without  a  numeric  argument,  the  value  of the readline com-\n"
       "              ment-begin variable is inserted at the beginning of the  current\n"
       "              line.  If a numeric argument is supplied, this command acts as a\n"
       "              toggle: if the characters at the beginning of the  line  do  not\n"
       "              match  the value of comment-begin, the value is inserted, other-\n"
       "              wise the characters in comment-begin are deleted from the begin-\n"
       "              ning  of the line.  In either case, the line is accepted as if a\n",
       {"       insert-comment (M-#)",
        "              Without  a  numeric  argument,  the  value  of the readline comment-begin variable is "
        "inserted at the beginning of the  current line.  If a numeric argument is supplied, this command acts as a "
        "toggle: if the characters at the beginning of the  line  do  not match  the value of comment-begin, the "
        "value is inserted, other-wise the characters in comment-begin are deleted from the beginning  of the line.  "
        "In either case, the line is accepted as if a"}},
      {"a prose line ending in a semicolon", "bash.txt",
       "              of  the  quoted portion, including replacement strings stored in\n"
       "              shell variables.  Backslash will escape & in string;  the  back-\n"
       "              slash  is removed in order to permit a literal & in the replace-\n"
       "              ment string.  Backslash can also be used to escape a  backslash;\n"
       "              \\\\  results  in  a  literal backslash in the replacement.  Users\n"
       "              should take care if string is double-quoted  to  avoid  unwanted\n"
       "              interactions  between  the  backslash  and double-quoting, since\n"
       "              backslash has special meaning  within  double  quotes.   Pattern\n",
       {"              of  the  quoted portion, including replacement strings stored in shell variables.  Backslash "
        "will escape & in string;  the  backslash  is removed in order to permit a literal & in the replacement "
        "string.  Backslash can also be used to escape a  backslash; \\\\  results  in  a  literal backslash in the "
        "replacement.  Users should take care if string is double-quoted  to  avoid  unwanted interactions  between  "
        "the  backslash  and double-quoting, since backslash has special meaning  within  double  quotes.   Pattern"}},
      {"a one-per-line list of values", "ssh_config.txt",
       "             appended to the default set instead of replacing them.  If the\n"
       "             specified list begins with a `-' character, then the specified\n"
       "             ciphers (including wildcards) will be removed from the default\n"
       "             set instead of replacing them.  If the specified list begins with\n"
       "             a `^' character, then the specified ciphers will be placed at the\n"
       "             head of the default set.\n"
       "\n"
       "             The supported ciphers are:\n"
       "\n"
       "                   3des-cbc\n"
       "                   aes128-cbc\n"
       "                   aes192-cbc\n"
       "                   aes256-cbc\n"
       "                   aes128-ctr\n"
       "                   aes192-ctr\n",
       {"             appended to the default set instead of replacing them.  If the specified list begins with a "
        "`-' character, then the specified ciphers (including wildcards) will be removed from the default set "
        "instead of replacing them.  If the specified list begins with a `^' character, then the specified ciphers "
        "will be placed at the head of the default set.",
        "",
        "             The supported ciphers are:",
        "",
        "                   3des-cbc",
        "                   aes128-cbc",
        "                   aes192-cbc",
        "                   aes256-cbc",
        "                   aes128-ctr",
        "                   aes192-ctr"}},
      {"a term and its tab-indented definition", "INSTALL.txt",
       "The options that the configure script takes are listed below, each with\n"
       "its meaning and the value that it takes when it is not given at all:\n"
       "\n"
       "  --prefix\n"
       "\tinstall architecture-independent files in PREFIX, the default being\n"
       "\t/usr/local on most of the systems that the package supports\n"
       "  --bindir\n"
       "\tinstall the user executables in this directory\n",
       {"The options that the configure script takes are listed below, each with its meaning and the value that it "
        "takes when it is not given at all:",
        "",
        "  --prefix",
        "\tinstall architecture-independent files in PREFIX, the default being /usr/local on most of the systems "
        "that the package supports",
        "   --bindir",
        "\tinstall the user executables in this directory"}},
      {"a quoted line and its reply in a mail", "mail.txt",
       "On Tue, 3 May 2022, Peter Kern wrote:\n"
       "> I tried to build the package with the new compiler and the test suite\n"
       "> fails on the second run, with the same error each time I try it.\n"
       "That is a known problem with the cached objects of the first run: remove\n"
       "the build directory and run the tests again.\n",
       {"On Tue, 3 May 2022, Peter Kern wrote:",
        "> I tried to build the package with the new compiler and the test suite fails on the second run, with the "
        "same error each time I try it.",
        "That is a known problem with the cached objects of the first run: remove the build directory and run the "
        "tests again."}},
      {"a numbered listing", "listing.txt",
       "The following lines set the math symbols of the Greek letters in the package\n"
       "for the fonts that do not have them, as the code of the package shows them:\n"
       "27 %%\\DeclareMathSymbol{\\alpha}{\\mathord}{letters}{\"0B}  % the first letter\n"
       "28 \\DeclareMathSymbol{\\beta}{\\mathord}{letters}{\"0C}  % the second letter here\n"
       "29 \\DeclareMathSymbol{\\gamma}{\\mathord}{letters}{\"0D}  % and the third one too\n",
       {"The following lines set the math symbols of the Greek letters in the package for the fonts that do not have "
        "them, as the code of the package shows them:",
        "27 %%\\DeclareMathSymbol{\\alpha}{\\mathord}{letters}{\"0B}  % the first letter",
        "28 \\DeclareMathSymbol{\\beta}{\\mathord}{letters}{\"0C}  % the second letter here",
        "29 \\DeclareMathSymbol{\\gamma}{\\mathord}{letters}{\"0D}  % and the third one too"}},
      {"an HTML page's code, list and poem", "tutorial.html",
       "<html><body><p>For example:</p>\n"
       "<pre>&gt;&gt;&gt; for n in range(2, 10):\n"
       "...     for x in range(2, n):\n"
       "...         if n % x == 0:\n"
       "...             print(n, 'equals', x, '*', n//x)\n"
       "</pre>\n"
       "<ul><li><a href=\"#break\">4.4. break and continue Statements, and else Clauses on Loops</a></li>\n"
       "<li><a href=\"#pass\">4.5. pass Statements</a></li></ul>\n"
       "<p>Tyger Tyger, burning bright,<br />\n"
       "In the forests of the night;<br />\n"
       "What immortal hand or eye,<br />\n"
       "Could frame thy fearful symmetry?</p>\n"
       "</body></html>\n",
       {"For example:", ">>> for n in range(2, 10):", "...     for x in range(2, n):", "...         if n % x == 0:",
        "...             print(n, 'equals', x, '*', n//x)",
        "        . 4.4. break and continue Statements, and else Clauses on Loops", "        . 4.5. pass Statements",
        "Tyger Tyger, burning bright,", "In the forests of the night;", "What immortal hand or eye,",
        "Could frame thy fearful symmetry?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only pdf_filename carries the case's book name. For every case but the HTML one, the text
    // itself goes in through WriteBook.
    snprintf(pdf_filename, sizeof(pdf_filename), "%s/%s", dir_.c_str(), c.book);
    // The HTML case goes through the HTML conversion, which writes the text file that Assemble
    // then reads.
    if (strstr(c.book, ".html")) {
      // No spacing between HTML paragraphs, so the expected list holds no empty entries between
      // the paragraph, the code lines, the list items and the poem's lines.
      config.html_paragraph_spacing = 0;
      // The HTML source goes into the book's own file, not the text file.
      WriteBytes(pdf_filename, c.file);
      // Prints the log if the conversion fails, to show the reason.
      ASSERT_EQ(1, CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr)) << Log();
    } else {
      // Any other book is written straight as its text file.
      WriteBook(c.file);
    }
    ASSERT_TRUE(Assemble());
    // Entry 0 first, then the case's paragraphs, each with a second field of 0.
    Entries expected = {{"", 0}};
    for (const std::string& p : c.paragraphs) expected.push_back({p, 0});
    EXPECT_EQ(expected, Paragraphs());
    // Releases this case's entries so the next case starts from an empty list.
    FreeParagraphs();
  }
}


// One-page PDFs set as printers set them, in real faces (DejaVu Serif for prose, DejaVu Sans Mono
// for code), converted through the cache as a book is loaded: where the PDF states what a line is
// (its font, where it ends in points, how far it stands from the line before), the paragraphs are
// those the page shows, whatever characters the lines hold.
class PdfParagraphsTest : public ParagraphsTest {
 protected:
  // A block of text on the page: a paragraph broken into lines of the column's width (justified,
  // or with a ragged right edge), or lines as given (at the left, or set against the right edge).
  enum Kind { kJustified, kRagged, kLines, kRightAligned };
  // One block of the page. Lay places each block's lines below the last line of the block before
  // it, with the gap added in between.
  struct Block {
    // Chooses how Lay breaks and places the block's lines: filled and spread, filled and left
    // ragged, or given line by line at either edge.
    Kind kind;
    std::string text;  // words of a paragraph; the lines of kLines and kRightAligned, by "\n"
    // Sets the whole block in DejaVu Sans Mono instead of DejaVu Serif.
    bool mono = false;
    double indent = 0;  // points in from the column's left edge
    double gap = 0;     // points more than the line spacing above its first line
    bool full_last = false;  // its last line justified too, as a paragraph that fills its last line
    double first = 0;        // points its first line is set in further
  };
  // The column starts 90 points from the page's left edge and is 300 points wide, so its right
  // edge is at 390. Text is 10 points, and each line stands 12 points below the one before, plus
  // any block's gap.
  static constexpr double kLeft = 90, kWidth = 300, kSize = 10, kSpacing = 12;

  // The advance of text in the fixture's face at kSize.
  static double Advance(const std::string& text, bool mono) {
    // A 1 by 1 image surface is enough: nothing is drawn, and only the extents of the text in the
    // chosen face and size are read.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    // The face is picked by family name, serif for prose and the fixed-pitch family for code.
    cairo_select_font_face(cr, mono ? "DejaVu Sans Mono" : "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kSize);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Context and surface are destroyed on every call, since each call builds its own pair.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // x_advance is the distance the pen moves past the text. Lay adds it to place the next word,
    // to test whether a word still fits, and to right-align a line.
    return ext.x_advance;
  }
  // Cuts text at each occurrence of by. Between blanks an empty piece is dropped, so runs of
  // blanks give no empty words. Between line ends it is kept as an empty line: Split("a  b", ' ')
  // gives {"a", "b"}, and Split("a\n\nb", '\n') gives {"a", "", "b"}.
  static std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> out;
    size_t at = 0;
    // end is the next separator at or after at, and at then moves past it.
    for (size_t end; (end = text.find(by, at)) != std::string::npos; at = end + 1)
      if (end > at || by == '\n') out.push_back(text.substr(at, end - at));
    // The piece after the last separator counts only if it is not empty, so a trailing "\n" adds
    // no empty line: Split("a\n", '\n') gives {"a"}.
    if (at < text.size()) out.push_back(text.substr(at));
    return out;
  }
  // The page: every block's lines, one below the other.
  static PdfFixturePage Lay(const std::vector<Block>& blocks) {
    PdfFixturePage page;
    // The first line stands 80 points down the page. Each block's gap is added before its first
    // line.
    double y = 80;
    for (const Block& b : blocks) {
      // Gaps add to the line spacing, so a block with gap 6 starts 18 points below the line above
      // it.
      y += b.gap;
      // An indent moves the column's left edge in and narrows the column by as much, keeping the
      // right edge at 390. A negative indent, as the "Loops" heading uses, sets the line out to
      // the left of the column.
      const double left = kLeft + b.indent, width = kWidth - b.indent;
      if (b.kind == kLines || b.kind == kRightAligned) {
        for (const std::string& line : Split(b.text, '\n')) {
          // A right-aligned line starts at 390 minus its advance, so it ends at the column's right
          // edge whatever its indent.
          const double x = b.kind == kLines ? left : kLeft + kWidth - Advance(line, b.mono);
          // Each given line becomes one text item at its x and the current y, in the block's face.
          page.push_back({x, y, kSize, line, false, b.mono});
          y += kSpacing;
        }
        // Given lines are done; the word filling below serves only kJustified and kRagged.
        continue;
      }
      // A word in backticks is set in the fixed-pitch face, as a prose line quotes code.
      std::vector<std::string> words = Split(b.text, ' ');
      // One face flag per word, starting from the block's own face.
      std::vector<bool> mono(words.size(), b.mono);
      // Only a word longer than two characters with a backtick at each end loses the backticks, so
      // a lone "``" stays as it is.
      for (size_t k = 0; k < words.size(); k++)
        if (words[k].size() > 2 && words[k].front() == '`' && words[k].back() == '`')
          words[k] = words[k].substr(1, words[k].size() - 2), mono[k] = true;
      // The width of one blank in the block's face. It is used between every two words, both when
      // filling a line and when placing its words.
      const double blank = Advance(" ", b.mono);
      // Each turn fills one line starting at word i, then moves i to the first word left over.
      for (size_t i = 0; i < words.size();) {
        // Only the block's first line is shifted by b.first and narrowed by as much. A negative
        // value, as the hanging case gives, sets it out to the left and widens it.
        const double first = i == 0 ? b.first : 0, line_left = left + first, line_width = width - first;
        // A line always takes word i, even a word wider than the line, so every turn moves on.
        size_t j = i + 1;
        double used = Advance(words[i], mono[i]);
        // Adds words while the line, plus a blank and the next word, still fits line_width.
        while (j < words.size() && used + blank + Advance(words[j], mono[j]) <= line_width)
          used += blank + Advance(words[j], mono[j]), j++;
        // The block's last line is left unspread unless full_last asks for it to fill the line
        // too.
        const bool last = j == words.size() && !b.full_last;
        // A ragged line or a last line goes in as one text item, starting at line_left, with
        // single blanks between its words.
        if (b.kind == kRagged || last) {
          std::string line = words[i];
          for (size_t k = i + 1; k < j; k++) line += " " + words[k];
          page.push_back({line_left, y, kSize, line, false, b.mono});
        } else {
          // Justified: the words spread so the last one ends at the column's edge.
          const double spread = j - i > 1 ? (line_width - used) / (double)(j - i - 1) : 0;
          double x = line_left;
          // Each word of a spread line becomes its own item, so the spacing comes only from
          // positions, not from blanks in the text.
          for (size_t k = i; k < j; k++) {
            page.push_back({x, y, kSize, words[k], false, mono[k]});
            // The next word starts one blank plus the spread past the end of this one, so the last
            // word ends at line_left + line_width.
            x += Advance(words[k], mono[k]) + blank + spread;
          }
        }
        y += kSpacing;
        i = j;
      }
    }
    return page;
  }
  // A paragraph as compared: its words, one blank between each two, without the backticks
  // that mark a fixture's fixed-pitch words.
  static std::string Words(const std::string& text) {
    std::string out;
    for (std::string w : Split(text, ' ')) {
      if (w.size() > 2 && w.front() == '`' && w.back() == '`') w = w.substr(1, w.size() - 2);
      // A piece that is a lone TAB is dropped, while a TAB inside a word is kept.
      if (w != "\t") out += (out.empty() ? "" : " ") + w;
    }
    return out;
  }
  // Sets the blocks on a page, converts it through the cache as a book is loaded, and compares its
  // paragraphs' words (dividers and empty entries aside) with the expected ones.
  void ExpectParagraphs(const std::vector<Block>& blocks, const std::vector<std::string>& expected) {
    // Every case uses the same names: book "page", with page.pdf and page.txt in the test
    // directory.
    snprintf(book_name, sizeof(book_name), "page");
    snprintf(pdf_filename, sizeof(pdf_filename), "%s/page.pdf", dir_.c_str());
    // One page holding every block's text items.
    ASSERT_TRUE(PdfFixtureWrite(pdf_filename, {Lay(blocks)}));
    snprintf(text_filename, sizeof(text_filename), "%s/page.txt", dir_.c_str());
    // Set so that CreateTextFileIfNeeded converts this case's page.pdf, even though a text file of
    // the same name may remain from an earlier case. It is cleared again right after.
    load_control_force_reconvert = 1;
    // Prints the log if the conversion fails.
    ASSERT_EQ(1, CreateTextFileIfNeeded()) << Log();
    load_control_force_reconvert = 0;
    ASSERT_TRUE(Assemble());
    std::vector<std::string> got;
    for (const LayoutEntry& e : Paragraphs())
      if (!Words(e.text).empty() && e.text != "\f") got.push_back(Words(e.text));
    // On a mismatch the converted text file is printed, to show the lines the conversion made.
    EXPECT_EQ(expected, got) << Read(text_filename);
    FreeParagraphs();
    // Releases the book's text file before the next case converts another page under the same
    // names.
    BookTextFileRelease();
  }
};

TEST_F(PdfParagraphsTest, APdfsLinesAreDecidedByWhatThePdfStates) {
  // A justified paragraph placed before the other blocks. Like every paragraph here, it is
  // compared by its words.
  const std::string prose =
      "The diary command records the commands you type and the output they produce in a file, so "
      "that a session can be read again later or handed to a colleague.";
  // A short sentence that closes several cases, 6 points below the block before it.
  const std::string after = "Each form of the command is shown below on a line of its own.";
  // Prose holding code signs mid-sentence (=, :, ^, ;, brackets), which must still read as a
  // single paragraph.
  const std::string sentence =
      "To loop over every element of a vector, write the loop as for x = 1:numel (y), z(x) = y(x).^2; "
      "end and the interpreter then evaluates the body once for each element in turn, at the points "
      "[x, y, z] = meshgrid (a, b, c) of the grid;";
  // A clause wholly in capitals that must still join as prose, after the licence paragraph.
  const std::string warranty =
      "THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS \"AS IS\" AND ANY EXPRESS "
      "OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF "
      "MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED.";
  const std::string licence =
      "Redistribution and use in source and binary forms, with or without modification, are "
      "permitted provided that the following conditions are met and kept with every copy.";
  // p1 and p2 have no empty line between them. Only the gap above p2, and in the indent case only
  // the first lines' indent, marks where p2 starts.
  const std::string p1 =
      "A paragraph of a manual made without empty lines between its paragraphs ends where the "
      "printer left a little more room below it than between its own lines, so the reader sees it.";
  // p2 opens in lower case, so the case of a line's first letter cannot tell where the paragraph
  // starts.
  const std::string p2 =
      "the next paragraph opens here, in lower case as the name of a command may, and it runs on "
      "over a few lines of the same column before it ends too.";
  // With full_last, its last line is spread to the column's edge, so only the gap above the next
  // block parts it from that block.
  const std::string full =
      "Texinfo parts its paragraphs by a little room rather than an empty line, and a paragraph may "
      "fill its last line up to the very edge of its column as this one does at its end.";
  // Set ragged. Its line of wide capitals holds fewer letters, and the line before the long word
  // stops well short, yet all its lines are one paragraph.
  const std::string ragged =
      "A ragged paragraph breaks each line where the next word would not fit, which leaves its "
      "right edge uneven: WWWWW MMMMM WWWWW MMMMM wide capitals fill a line with fewer letters, "
      "and a line stops short only where the internationalization of its next word did not fit.";
  // Its backticked words are set in the fixed-pitch face, so its lines mix the two faces while
  // staying one paragraph.
  const std::string calls =
      "A client opens its connection to the server, and then the calls `net.connect(),` "
      "`socket.write(),` `socket.end(),` `socket.setTimeout()` and `socket.setNoDelay()` take a "
      "callback each, so the program goes on with its own work while the data is sent.";
  // Short lines that end in no letter: a page that seldom runs a line on into the next.
  const std::string elements =
      "Argon (Ar)\nBoron (B)\nCarbon (C)\nDubnium (Db)\nErbium (Er)\nFermium (Fm)\nGallium (Ga)\n"
      "Helium (He)\nIodine (I)\nKrypton (Kr)\nLead (Pb)\nMercury (Hg)\nNickel (Ni)\nOsmium (Os)\n"
      "Platinum (Pt)\nRadon (Rn)\nSilver (Ag)\nTin (Sn)\nUranium (U)\nXenon (Xe)";
  // Advance of "Texinfo " in the serif face. The hanging case indents the block by this much and
  // sets its first line back by the same amount, so the first line starts at the column's edge and
  // the others start under its second word.
  const double hang = Advance("Texinfo ", false);  // the first word of `full` and its blank
  struct Case {
    const char* name;
    // Block fields in order: kind, text, mono, indent, gap, full_last, first.
    std::vector<Block> blocks;
    std::vector<std::string> paragraphs;  // the entries that are not empty, by their words
  } cases[] = {
      {"a code block of short fixed-pitch lines between prose",
       {{kJustified, prose},
        {kLines, "diary\ndiary on\ndiary off\ndiary filename", true, 20, 6},
        {kJustified, after, false, 0, 6}},
       {Words(prose), "diary", "diary on", "diary off", "diary filename", Words(after)}},
      {"prose lines set mostly in a fixed-pitch font, quoting code inside a sentence",
       {{kJustified, prose}, {kJustified, calls, false, 0, 6}, {kJustified, after, false, 0, 6}},
       {Words(prose), Words(calls), Words(after)}},
      {"a page of short lines, and a paragraph set in under them as an item's text",
       {{kLines, elements, false, 0, 0}, {kJustified, p1, false, 24, 6}, {kLines, "Lithium (Li)\nNeon (Ne)", false, 0, 6}},
       [&] {
         // The expected entries: each element line alone, then p1 as one paragraph, then the two
         // lines after it.
         std::vector<std::string> out = Split(elements, '\n');
         for (const std::string& p : {Words(p1), std::string("Lithium (Li)"), std::string("Neon (Ne)")}) out.push_back(p);
         return out;
       }()},
      {"a prose line holding code signs in a sentence",
       {{kLines, "Loops", false, -30},
        {kJustified, sentence, false, 0, 4},
        {kJustified, after, false, 0, 6}},
       {"Loops", Words(sentence), Words(after)}},
      {"all-capitals lines of a warranty clause",
       {{kJustified, licence}, {kJustified, warranty, false, 0, 6}},
       {Words(licence), Words(warranty)}},
      {"a poem and a right-aligned address",
       {{kJustified, prose},
        {kLines, "Tyger Tyger, burning bright,\nin the forests of the night;\nwhat immortal hand or eye,\ncould "
                 "frame thy fearful symmetry?",
         false, 0, 6},
        {kRightAligned, "Free Software Foundation, Inc.\n51 Franklin Street, Fifth Floor\nBoston, MA 02110-1301 USA",
         false, 0, 6},
        {kJustified, after, false, 0, 6}},
       {Words(prose), "Tyger Tyger, burning bright,", "in the forests of the night;", "what immortal hand or eye,",
        "could frame thy fearful symmetry?", "Free Software Foundation, Inc.", "51 Franklin Street, Fifth Floor",
        "Boston, MA 02110-1301 USA", Words(after)}},
      {"a numbered listing",
       {{kJustified, prose},
        {kLines,
         "27 %%\\DeclareMathSymbol{\\alpha}{\\mathord}{letters}{\"0B}\n"
         "28 \\DeclareMathSymbol{\\beta}{\\mathord}{letters}{\"0C}\n"
         "29 \\DeclareMathSymbol{\\gamma}{\\mathord}{letters}{\"0D}",
         true, 0, 6},
        {kJustified, after, false, 0, 6}},
       {Words(prose), "27 %%\\DeclareMathSymbol{\\alpha}{\\mathord}{letters}{\"0B}",
        "28 \\DeclareMathSymbol{\\beta}{\\mathord}{letters}{\"0C}",
        "29 \\DeclareMathSymbol{\\gamma}{\\mathord}{letters}{\"0D}", Words(after)}},
      {"a paragraph whose last line is full, parted from the next by a gap alone",
       {{kJustified, p1}, {kJustified, full, false, 0, 5, true}, {kJustified, p2, false, 0, 5}},
       {Words(p1), Words(full), Words(p2)}},
      {"paragraphs parted by their first lines' indent alone, half an inch as a word processor sets them",
       {{kJustified, p1, false, 0, 0, false, 36}, {kJustified, full, false, 0, 0, false, 36},
        {kJustified, p1, false, 0, 0, false, 36}},
       {Words(p1), Words(full), Words(p1)}},
      {"a hanging paragraph, its next lines under its second word",
       {{kJustified, p1}, {kJustified, full, false, hang, 5, false, -hang}, {kJustified, p1, false, 0, 5}},
       {Words(p1), Words(full), Words(p1)}},
      {"a book set entirely in a fixed-pitch font is read by its characters",
       {{kRagged, p1, true}, {kLines, "x = 1;", true, 0, 12}, {kRagged, p2, true, 0, 12}},
       {Words(p1), "x = 1;", Words(p2)}},
      {"justified paragraphs parted by a gap, and a ragged one",
       {{kJustified, p1}, {kJustified, p2, false, 0, 5}, {kJustified, p1, false, 0, 5}, {kRagged, ragged, false, 0, 5},
        {kJustified, p2, false, 0, 5}, {kJustified, p1, false, 0, 5}},
       {Words(p1), Words(p2), Words(p1), Words(ragged), Words(p2), Words(p1)}},
  };
  // Every case lays its own page, converts it and compares the result. A mismatch names the case
  // and shows the converted text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectParagraphs(c.blocks, c.paragraphs);
  }
}

}  // namespace

namespace {

// Words wrapped as a printer wraps a text book: as many as fit in width columns, a line each.
std::string Wrap(const std::string& words, size_t width, const std::string& indent = "") {
  // line collects the words of the line being filled, and out collects the finished lines.
  std::string out, line;
  size_t at = 0;
  while (at < words.size()) {
    // A word runs to the next blank or to the end; two blanks in a row would give an empty word.
    size_t end = words.find(' ', at);
    if (end == std::string::npos) end = words.size();
    const std::string word = words.substr(at, end - at);
    // Moves past the blank. After the last word, at passes words.size() by one, which ends the
    // loop.
    at = end + 1;
    // The line is closed when a blank and the word would pass width, counting the indent. With
    // width 5, "aa" then "bb" makes 2 + 1 + 2 = 5 and fits, while "cc" would make 8 and starts a
    // new line. An empty line takes any word, so a word longer than width stands alone.
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
      out += indent + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  // The last line always ends with "\n". With no words at all, this is the indent alone.
  return out + indent + line + "\n";
}

// Text books wrapped at a fixed width: a line end joins only where the next line's first word
// would not have fitted on the line; every other line end is the author's.
TEST_F(ParagraphsTest, ATextBooksLineEndsAreThePrintersOnlyWhereTheNextWordWouldNotFit) {
  // Prose that Wrap cuts into lines. Every case that holds it expects it back as one paragraph,
  // whatever width it was wrapped at.
  const std::string prose =
      "The committee met on a grey morning in the old hall by the river, where the clerks had set out "
      "their papers on the long table and the members took their places slowly, each of them with a cup "
      "of tea and a list of questions that nobody expected to be answered before the evening came.";
  // A second paragraph, parted from the first by an empty line or by a poem.
  const std::string more =
      "When the last of the members had spoken, the chairman thanked them all for their patience and "
      "closed the meeting, and the clerks gathered up the papers and carried them back to the office.";
  // A README whose list of contributors (short lines, one name each) outnumbers its wrapped text.
  std::string names;
  // The expected entries of the last case: the prose, the empty line, then every name line on its
  // own.
  std::vector<std::string> names_apart = {prose, ""};
  // Seven first names by eight surnames make 56 short lines, four blanks in, far more lines than
  // the wrapped prose gives.
  for (const char* first : {"Ann", "Brian", "Carla", "Derek", "Elena", "Frank", "Greta"})
    for (const char* last : {"Abbott", "Baker", "Chen", "Dunn", "Evans", "Fisher", "Gray", "Hughes"}) {
      // Each name stands alone on its line, so the file's short lines outnumber its full ones.
      names += std::string("    ") + first + " " + last + "\n";
      names_apart.push_back(std::string("    ") + first + " " + last);
    }
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> paragraphs;  // after entry 0; "" an empty entry
  } cases[] = {
      {"a quatrain whose lines end in commas",
       Wrap(prose, 72) + "\nWhose woods these are I think I know,\nhis house is in the village though,\n"
                         "he will not see me stopping here,\nto watch his woods fill up with snow.\n\n" +
           Wrap(more, 72),
       {prose, "", "Whose woods these are I think I know,", "his house is in the village though,",
        "he will not see me stopping here,", "to watch his woods fill up with snow.", "", more}},
      {"a quatrain without punctuation",
       Wrap(prose, 72) + "\nThe woods are lovely dark and deep\nbut I have promises to keep\n"
                         "and miles to go before I sleep\nand miles to go before I sleep\n\n" +
           Wrap(more, 72),
       {prose, "", "The woods are lovely dark and deep", "but I have promises to keep",
        "and miles to go before I sleep", "and miles to go before I sleep", "", more}},
      {"an address block", Wrap(prose, 72) + "\nMr John Smith\n12 Station Road\nSpringfield\nUnited Kingdom\n\n" + Wrap(more, 72),
       {prose, "", "Mr John Smith", "12 Station Road", "Springfield", "United Kingdom", "", more}},
      {"a poem inside prose wrapped at 60 columns",
       Wrap(more, 60) + "Rough winds do shake the darling buds of May,\nand summer's lease hath all too short a date;\n" +
           Wrap(prose, 60),
       {more, "Rough winds do shake the darling buds of May,", "and summer's lease hath all too short a date;", prose}},
      {"a C file reads line by line",
       "/* A small table of keywords, looked up by name. */\n#include <stdio.h>\n#define local static\n"
       "typedef unsigned int uint;\n#define NUM_KEYWORDS 2\nstatic struct {\n    const char *name;\n    int value;\n"
       "} keywords[NUM_KEYWORDS];\n\nstatic PyObject *\ntest_unsigned_long_long_converter_impl(PyObject *module,\n"
       "                                        PyObject *arg)\n{\n    uint n = 0;\n    return NULL;\n}\n",
       {"/* A small table of keywords, looked up by name. */", "#include <stdio.h>", "#define local static",
        "typedef unsigned int uint;", "#define NUM_KEYWORDS 2", "static struct {", "    const char *name;",
        "    int value;", "} keywords[NUM_KEYWORDS];", "", "static PyObject *",
        "test_unsigned_long_long_converter_impl(PyObject *module,",
        "                                        PyObject *arg)", "{", "    uint n = 0;", "    return NULL;", "}"}},
      {"a changelog's items and their wrapped text",
       "devscripts (2.23.4) unstable; urgency=medium\n\n"
       "  * debsign: Touch trustedkeys.gpg on temporary gpg home, so that gpg does not\n"
       "    complain about a missing keyring.\n"
       "  * uscan: Fix the handling of signatures from upstream when the key is kept\n"
       "    in the debian directory of the source package.\n"
       "  * debsign: Touch trustedkeys.gpg on gpg\n"
       "    home.\n\n"
       " -- Jane Doe <jane@example.org>  Sun, 12 Mar 2023 10:00:00 +0100\n",
       {"devscripts (2.23.4) unstable; urgency=medium", "",
        "  * debsign: Touch trustedkeys.gpg on temporary gpg home, so that gpg does not complain about a missing "
        "keyring.",
        "  * uscan: Fix the handling of signatures from upstream when the key is kept in the debian directory of the "
        "source package.",
        "  * debsign: Touch trustedkeys.gpg on gpg home.",
        "", " -- Jane Doe <jane@example.org>  Sun, 12 Mar 2023 10:00:00 +0100"}},
      {"a wrapped sentence holding x = 1 and a <= b",
       Wrap(prose, 72, "       ") +
           "       The shell sets x = 1 before the loop, and the loop runs while a <= b\n"
           "       holds for the two counters; it stops at the first value that fails.\n",
       {"       " + prose,
        "       The shell sets x = 1 before the loop, and the loop runs while a <= b holds for the two counters; "
        "it stops at the first value that fails."}},
      {"a line whose next word would not have fitted",
       Wrap(prose, 72) + "Questions about the minutes may be posted to the committee's own newsgroup\n"
                         "alt.adjective.noun.verb.verb.verb where the clerks will answer them.\n",
       {prose + " Questions about the minutes may be posted to the committee's own newsgroup "
                "alt.adjective.noun.verb.verb.verb where the clerks will answer them."}},
      {"a TAB-indented definition",
       Wrap(prose, 79, "       ") + "\t-c\tIf the -c option is present, then commands are read from the\n"
                                    "\t\tfirst non-option argument command_string.\n" +
           Wrap(more, 79, "       "),
       {"       " + prose,
        " \t-c\tIf the -c option is present, then commands are read from the first non-option argument "
        "command_string.",
        "       " + more}},
      {"an option opening the next line of a cut sentence",
       Wrap(prose, 79, "       ") + "       If no commands are given on the command line, and neither the -c nor the\n"
                                    "       -s  option  has  been supplied, the first argument is the name of a file.\n",
       {"       " + prose + " If no commands are given on the command line, and neither the -c nor the -s  option  "
                           "has  been supplied, the first argument is the name of a file."}},
      {"a book of verse only: stanzas and an address",
       "Stopping by Woods\n\nWhose woods these are I think I know,\nHis house is in the village though;\n"
       "He will not see me stopping here\nTo watch his woods fill up with snow.\n\n"
       "The woods are lovely dark and deep\nBut I have promises to keep\nAnd miles to go before I sleep\n\n"
       "John Smith\n12 Elm Street\nSpringfield\nUnited Kingdom\n",
       {"Stopping by Woods", "", "Whose woods these are I think I know,", "His house is in the village though;",
        "He will not see me stopping here", "To watch his woods fill up with snow.", "",
        "The woods are lovely dark and deep", "But I have promises to keep", "And miles to go before I sleep", "",
        "John Smith", "12 Elm Street", "Springfield", "United Kingdom"}},
      {"a book mostly of verse with a paragraph of prose wrapped wide",
       "Stopping by Woods\n\nWhose woods these are I think I know,\nHis house is in the village though;\n"
       "He will not see me stopping here\nTo watch his woods fill up with snow.\n\n"
       "The woods are lovely dark and deep\nBut I have promises to keep\nAnd miles to go before I sleep\n\n"
       "John Smith\n12 Elm Street\nSpringfield\nUnited Kingdom\n\n" +
           Wrap(prose, 86),
       {"Stopping by Woods", "", "Whose woods these are I think I know,", "His house is in the village though;",
        "He will not see me stopping here", "To watch his woods fill up with snow.", "",
        "The woods are lovely dark and deep", "But I have promises to keep", "And miles to go before I sleep", "",
        "John Smith", "12 Elm Street", "Springfield", "United Kingdom", "", prose}},
      {"a stanza whose lines would not have taken the next word",
       "My heart aches, and a drowsy numbness pains\nMy sense, as though of hemlock I had drunk,\n"
       "Or emptied some dull opiate to the drains\nOne minute past, and Lethe-wards had sunk:\n",
       {"My heart aches, and a drowsy numbness pains", "My sense, as though of hemlock I had drunk,",
        "Or emptied some dull opiate to the drains", "One minute past, and Lethe-wards had sunk:"}},
      {"a stanza in lower case",
       "because i could not stop for death\nhe kindly stopped for me\nthe carriage held but just ourselves\n"
       "and immortality\n",
       {"because i could not stop for death", "he kindly stopped for me", "the carriage held but just ourselves",
        "and immortality"}},
      {"prose wrapped at 34 columns", Wrap(prose, 34) + "\n" + Wrap(more, 34), {prose, "", more}},
      {"prose wrapped at 34 columns in capitals",
       Wrap("THE LICENSE BINDS BOTH PARTIES TO ITS TERMS AND NOTHING IN IT SHALL BE READ AS A PROMISE THAT THE "
            "WORK WILL SERVE ANY PURPOSE OR THAT IT WILL RUN WITHOUT FAULT ON ANY MACHINE AT ALL.", 34),
       {"THE LICENSE BINDS BOTH PARTIES TO ITS TERMS AND NOTHING IN IT SHALL BE READ AS A PROMISE THAT THE "
        "WORK WILL SERVE ANY PURPOSE OR THAT IT WILL RUN WITHOUT FAULT ON ANY MACHINE AT ALL."}},
      {"a word in capitals cut by a line end's hyphen",
       Wrap("THE LICENSE BINDS BOTH PARTIES TO ITS TERMS. " + prose, 72) +
           "\nIN NO EVENT UNLESS REQUIRED BY APPLICABLE LAW WILL ANY OF THE PAR-\n"
           "TIES BE LIABLE TO YOU FOR DAMAGES ARISING OUT OF THE USE OF THE WORK.\n",
       {"THE LICENSE BINDS BOTH PARTIES TO ITS TERMS. " + prose, "",
        "IN NO EVENT UNLESS REQUIRED BY APPLICABLE LAW WILL ANY OF THE PARTIES BE LIABLE TO YOU FOR DAMAGES "
        "ARISING OUT OF THE USE OF THE WORK."}},
      {"wrapped text beside a long list of names", Wrap(prose, 72) + "\n" + names, names_apart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The book's name ends in .txt, so every case is read as a text book.
    snprintf(pdf_filename, sizeof(pdf_filename), "%s/book.txt", dir_.c_str());
    // Each case's text becomes the book's text file directly.
    WriteBook(c.file);
    ASSERT_TRUE(Assemble());
    // Entry 0 first, then the case's paragraphs, each with a second field of 0.
    Entries expected = {{"", 0}};
    for (const std::string& p : c.paragraphs) expected.push_back({p, 0});
    EXPECT_EQ(expected, Paragraphs());
    // Releases this case's entries before the next case is assembled.
    FreeParagraphs();
  }
}

}  // namespace

namespace {

// A word in capitals that a line-end hyphen cut goes on in capitals on the next line: set by a
// printer into a PDF, it is rejoined without its hyphen where the book holds it whole, as a word
// in lowercase is.
TEST_F(PdfParagraphsTest, AWordInCapitalsCutAtALineEndIsRejoined) {
  // The paragraph holds PARTIES whole, which is what lets "PAR-" and "TIES" be joined into one
  // word.
  const std::string whole =
      "THE LICENSE BINDS BOTH PARTIES TO ITS TERMS, AND NOTHING IN IT SHALL BE READ AS A PROMISE THAT "
      "THE WORK IS FIT FOR ANY PURPOSE WHATSOEVER.";
  // A line filled with words up to the column's edge, then the word's first half.
  std::string line = "IN NO EVENT UNLESS REQUIRED BY LAW WILL";
  while (Advance(line + " OF PAR-", false) <= kWidth) line += " OF";
  // The loop before adds " OF" as long as the line with " PAR-" still fits kWidth, so the cut
  // word's first half ends at or just before the column's right edge.
  line += " PAR-";
  // The word's second half opens the next line, followed by the rest of the sentence.
  const std::string next = "TIES BE LIABLE TO YOU FOR DAMAGES.";
  // The two lines form one block set as given, 5 points below the paragraph. The expected second
  // entry is the line without its trailing hyphen followed straight by the next line, so "PAR" and
  // "TIES" join as "PARTIES".
  ExpectParagraphs({{kJustified, whole}, {kLines, line + "\n" + next, false, 0, 5}},
                   {whole, line.substr(0, line.size() - 1) + next});
}

}  // namespace
