// OPF packages: the spine and manifest found by text search, the parts converted in spine order,
// the failures, and the package path given back to pdf_filename whatever happens.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "BookOpf.h"
#include "ComDebug.h"
#include "Config.h"
#include "MainLoad.h"
#include "book_test_fixture.h"

namespace {

// Six newlines that the expected texts place between two consecutive parts and never after the
// last one. For example, two parts give "Chapter one.\n", these six newlines, then "Chapter
// two.\n".
const char* const kSep = "\n\n\n\n\n\n";

// Each test writes a package beside the parts that SetUp creates. It then checks the result, the
// converted text file and the log.
class BookOpfTest : public BookFolderTest {
 protected:
  void SetUp() override {
    BookFolderTest::SetUp();
    // A fatal failure in the base setup leaves dir_ unusable, so nothing more is created.
    if (HasFatalFailure()) return;
    // The converter writes to the global text_filename, so every test's output lands in book.txt
    // inside the test folder.
    snprintf(text_filename, sizeof(text_filename), "%s/book.txt", dir_.c_str());
    snprintf(book_name, sizeof(book_name), "book");
    // With no extra spacing, each paragraph in the expected strings ends in exactly one newline.
    config.html_paragraph_spacing = 0;
    // The subfolder lets hrefs such as "text/one.html" check that a part is looked up relative to
    // the package's folder.
    mkdir((dir_ + "/text").c_str(), 0700);
    // The four parts differ on purpose. One is a full html page, two are bodies only with .htm and
    // .xhtml suffixes, and one is plain text with no body tag.
    WriteBytes(dir_ + "/text/one.html", "<html><body><p>Chapter one.</p></body></html>\n");
    WriteBytes(dir_ + "/two.htm", "<body><p>Chapter two.</p></body>\n");
    WriteBytes(dir_ + "/three.xhtml", "<body><p>Chapter three.</p></body>\n");
    WriteBytes(dir_ + "/notes.txt", "plain notes, no body\n");
  }
  // Writes the package and converts it the way the text cache calls the converter.
  char Convert(const std::string& opf, const std::string& name = "book.opf") {
    // The full path is kept so tests can look for it in logged messages.
    package_ = dir_ + "/" + name;
    WriteBytes(package_, opf);
    // The converter takes its input from the global pdf_filename buffer. Every call made through
    // Convert, failing ones included, checks the buffer afterwards.
    snprintf(pdf_filename, sizeof(pdf_filename), "%s", package_.c_str());
    // Across these tests the result is 1 for a converted book and 0 for a refused one.
    char result = CreateTextFileFromOpfFile(pdf_filename);
    EXPECT_EQ(package_, std::string(pdf_filename)) << "the package is named again afterwards";
    return result;
  }
  // Reads the whole converted text file.
  std::string Text() { return Read(text_filename); }
  std::string package_;
};

// The manifest order differs from the spine order, attributes come in varied orders, and one item
// spans two lines. The manifest also lists non-text items, an image and an ncx file.
const char* const kPackage =
    "<?xml version=\"1.0\"?>\n"
    "<package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"id\">\n"
    "  <metadata><dc:title>Book</dc:title></metadata>\n"
    "  <manifest>\n"
    "    <item href=\"text/one.html\" id=\"chapter_one\" media-type=\"application/xhtml+xml\"/>\n"
    "    <item id=\"cover\" href=\"cover.jpg\" media-type=\"image/jpeg\"/>\n"
    "    <item id=\"two\" href=\"two.htm\" media-type=\"text/html\"/>\n"
    "    <item id=\"three\"\n"
    "          href=\"three.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
    "    <item id=\"notes\" href=\"notes.txt\" media-type=\"text/plain\"/>\n"
    "    <item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
    "  </manifest>\n"
    "  <spine toc=\"ncx\">\n"
    "    <itemref idref=\"chapter_one\"/>\n"
    "    <itemref idref=\"cover\"/>\n"
    "    <itemref idref=\"two\" linear=\"yes\"/>\n"
    "    <itemref idref=\"three\"/>\n"
    "    <itemref idref=\"notes\"/>\n"
    "  </spine>\n"
    "</package>\n";

TEST_F(BookOpfTest, PartsAreConvertedInSpineOrder) {
  // The spine is chapter_one, cover, two, three, notes. The jpeg cover adds neither text nor a
  // separator, so four parts give three separators.
  ASSERT_EQ(1, Convert(kPackage));
  // The text part has no body: it is read from its start, as a page without a body is.
  EXPECT_EQ(std::string("Chapter one.\n") + kSep + "Chapter two.\n" + kSep + "Chapter three.\n" + kSep +
                "plain notes, no body ",
            Text());
  // Each part shows its quoted id, underscores as blanks.
  ASSERT_FALSE(main_fake_calls.texts.empty());
  // main_fake_calls.texts records the progress texts, so the first and last show the first and
  // last spine parts.
  EXPECT_EQ("Converting File - \"chapter one\"", main_fake_calls.texts.front());
  EXPECT_EQ("Converting File - \"notes\"", main_fake_calls.texts.back());
}

TEST_F(BookOpfTest, CompactPackagesOnOneLine) {
  // Items on the line of the spine tag, several to a line, and upper-case tags.
  std::string opf =
      "<PACKAGE><MANIFEST><ITEM ID=\"a\" HREF=\"two.htm\"/><item id='b' href='text/one.html'/></MANIFEST>"
      "<SPINE toc=\"ncx\"><itemref idref=\"b\"/><ITEMREF IDREF=\"a\"/></SPINE></PACKAGE>";
  // Single-quoted and upper-case attributes must both be read. The spine names b before a, so
  // one.html comes first.
  ASSERT_EQ(1, Convert(opf));
  EXPECT_EQ(std::string("Chapter one.\n") + kSep + "Chapter two.\n", Text());
}

TEST_F(BookOpfTest, IdsAreMatchedAsIdsNotAsOtherAttributes) {
  // A text search for "two" would hit item x's fallback attribute first. The expected text shows
  // that two.htm, not one.html, is taken.
  std::string opf =
      "<package><manifest>\n"
      "<item id=\"x\" href=\"text/one.html\" fallback=\"two\"/>\n"
      "<item id=\"two\" href=\"two.htm\"/>\n"
      "</manifest><spine>\n<itemref idref=\"two\"/>\n</spine></package>\n";
  ASSERT_EQ(1, Convert(opf));
  EXPECT_EQ("Chapter two.\n", Text());
}

TEST_F(BookOpfTest, PackageWithoutFolderUsesBarePartNames) {
  char cwd[PATH_MAX];
  ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
  // The package name has no folder part, so its hrefs resolve against the current directory, which
  // is switched to the test folder.
  ASSERT_EQ(0, chdir(dir_.c_str()));
  WriteBytes(dir_ + "/bare.opf",
             "<manifest><item id=\"two\" href=\"two.htm\"/></manifest><spine><itemref idref=\"two\"/></spine>\n");
  snprintf(pdf_filename, sizeof(pdf_filename), "bare.opf");
  char result = CreateTextFileFromOpfFile(pdf_filename);
  EXPECT_STREQ("bare.opf", pdf_filename);
  // The old directory is restored before the result is checked, so a failed check cannot leave
  // later tests running inside the test folder.
  ASSERT_EQ(0, chdir(cwd));
  EXPECT_EQ(1, result);
  EXPECT_EQ("Chapter two.\n", Text());
}

// A package is XML and its hrefs are URLs: each way of writing one that XML and URLs allow reads
// the parts it names, in spine order.
TEST_F(BookOpfTest, PackagesWrittenInOtherValidWaysAreReadInSpineOrder) {
  // Raw UTF-8 bytes in a file name. The first case names this file by the percent-encoded form of
  // the same bytes.
  WriteBytes(dir_ + "/text/\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0.html", "<body><p>First chapter.</p></body>\n");
  // A name with a space, written with %20 in the package.
  WriteBytes(dir_ + "/Chapter 1.html", "<body><p>Chapter 1.</p></body>\n");
  WriteBytes(dir_ + "/tom&jerry.xhtml", "<body><p>Tom and Jerry.</p></body>\n");
  // draft.html is named only inside XML comments or by an item the spine skips, so its text must
  // never appear.
  WriteBytes(dir_ + "/draft.html", "<body><p>A draft.</p></body>\n");
  // A part in UTF-16 (little-endian, with its byte-order mark).
  std::string utf16 = "\xFF\xFE";
  // Each byte is followed by a zero byte, giving UTF-16 little-endian code units. The expected
  // text holds \xE9 as a single byte again.
  for (char c : std::string("<body><p>Caf\xE9 sixteen.</p></body>\n")) utf16 += std::string(1, c) + '\0';
  WriteBytes(dir_ + "/wide.xhtml", utf16);
  // one carries its separator because every case that uses it places another part after it.
  const std::string one = std::string("Chapter one.\n") + kSep, two = "Chapter two.\n";
  // In the reference case, t&amp;j and t&#38;j must be matched as the same id, and
  // "two&#46;h&#x74;m" must resolve to two.htm. In the fragment case, "#start" and "#p%201" are
  // cut before the file is opened.
  const struct {
    const char* what;
    const char* opf;
    std::string text;
  } cases[] = {
      {"percent-encoded names",
       "<package><manifest><item id=\"a\" href=\"text/%E7%AC%AC%E4%B8%80%E7%AB%A0.html\"/>"
       "<item id=\"b\" href=\"Chapter%201.html\"/></manifest>"
       "<spine><itemref idref=\"b\"/><itemref idref=\"a\"/></spine></package>\n",
       std::string("Chapter 1.\n") + kSep + "First chapter.\n"},
      {"references in attribute values",
       "<package><manifest><item id=\"t&amp;j\" href=\"tom&amp;jerry.xhtml\"/><item id=\"b\" href=\"two&#46;h&#x74;m\"/>"
       "</manifest><spine><itemref idref=\"t&#38;j\"/><itemref idref=\"b\"/></spine></package>\n",
       std::string("Tom and Jerry.\n") + kSep + two},
      {"commented itemref and item",
       "<package><manifest><!-- <item id=\"b\" href=\"draft.html\"/> --><item id=\"a\" href=\"text/one.html\"/>"
       "<item id=\"b\" href=\"two.htm\"/><item id=\"d\" href=\"draft.html\"/></manifest><spine>\n"
       "<itemref idref=\"a\"/>\n<!--\n<itemref idref=\"d\"/>\n-->\n<itemref idref=\"b\"/>\n</spine></package>\n",
       one + two},
      {"namespace prefix",
       "<opf:package xmlns:opf=\"http://www.idpf.org/2007/opf\"><opf:manifest>"
       "<opf:item id=\"a\" href=\"text/one.html\"/><opf:item id=\"b\" href=\"two.htm\"/></opf:manifest>"
       "<opf:spine><opf:itemref idref=\"a\"/><opf:itemref idref=\"b\"/></opf:spine></opf:package>\n",
       one + two},
      {"fragment",
       "<package><manifest><item id=\"a\" href=\"text/one.html#start\"/><item id=\"b\" href=\"two.htm#p%201\"/>"
       "</manifest><spine><itemref idref=\"a\"/><itemref idref=\"b\"/></spine></package>\n",
       one + two},
      {"a part in UTF-16",
       "<package><manifest><item id=\"w\" href=\"wide.xhtml\"/><item id=\"b\" href=\"two.htm\"/></manifest>"
       "<spine><itemref idref=\"w\"/><itemref idref=\"b\"/></spine></package>\n",
       std::string("Caf\xE9 sixteen.\n") + kSep + two},
  };
  // Every case rewrites the same book.opf and book.txt, so each check sees only its own run. The
  // log is printed when a conversion fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(1, Convert(c.opf)) << Log();
    EXPECT_EQ(c.text, Text());
  }
}

// A spine item whose id the manifest lacks (a documentation generator writes one for a page it
// left out) is one part that is not there: it is skipped and logged, and the rest of the book is
// read in spine order, where the whole book was once refused.
TEST_F(BookOpfTest, ASpineItemMissingFromTheManifestIsSkipped) {
  // The spine names epub-11 and epub-14, which the manifest lacks. nav.xhtml is in the manifest
  // but not the spine, and that file is never created, so it must not be opened.
  const char* const package =
      "<?xml version='1.0' encoding='utf-8'?>\n"
      "<package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"id\" version=\"3.0\">\n"
      "  <manifest>\n"
      "    <item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
      "    <item id=\"epub-10\" href=\"text/one.html\" media-type=\"application/xhtml+xml\"/>\n"
      "    <item id=\"epub-12\" href=\"two.htm\" media-type=\"application/xhtml+xml\"/>\n"
      "    <item id=\"epub-13\" href=\"notes.txt\" media-type=\"text/plain\"/>\n"
      "  </manifest>\n"
      "  <spine toc=\"ncx\">\n"
      "    <itemref idref=\"epub-10\"/>\n"
      "    <itemref idref=\"epub-11\"/>\n"
      "    <itemref idref=\"epub-12\"/>\n"
      "    <itemref idref=\"epub-14\"/>\n"
      "    <itemref idref=\"epub-13\"/>\n"
      "  </spine>\n"
      "</package>\n";
  ASSERT_EQ(1, Convert(package)) << Log();
  EXPECT_EQ(std::string("Chapter one.\n") + kSep + "Chapter two.\n" + kSep + "plain notes, no body ", Text());
  // Skipped ids are logged with their quotes, one message per missing id.
  EXPECT_NE(std::string::npos, Log().find("Skipped part <\"epub-11\">: not in the manifest")) << Log();
  EXPECT_NE(std::string::npos, Log().find("Skipped part <\"epub-14\">: not in the manifest")) << Log();
}

TEST_F(BookOpfTest, Failures) {
  // A failing package paired with a piece of the message it logs. The pieces are matched exactly
  // as the converter writes them.
  struct Case {
    const char* opf;
    const char* logged;
  };
  // A package whose every spine item is skipped still fails: "b_c" is skipped and nothing is left.
  // Its logged id keeps the underscore that progress texts show as a blank. An empty idref is
  // refused outright rather than skipped.
  const Case cases[] = {
      {"<package><manifest/></package>\n", "Could not get spines [0, 0]"},
      {"<manifest><item id=\"two\" href=\"two.htm\"/></manifest><spine>\n<itemref idref=\"two\"/>\n",
       "Could not get spines [1, 1]"},
      {"<spine></spine>\n", "Could not get spines [0, 2]"},
      {"<spine>\n<itemref linear=\"no\"/>\n</spine>\n", "Could not find idref in <<itemref linear=\"no\"/>"},
      {"<spine>\n<itemref idref=\"\"/>\n</spine>\n", "Could not find idref in"},
      {"<manifest>\n<item id=\"a\" href=\"two.htm\"/>\n</manifest>\n<spine><itemref idref=\"b_c\"/></spine>\n",
       "Skipped part <\"b_c\">: not in the manifest"},
      {"<manifest>\n<item id=\"a\" media-type=\"text/html\"/>\n</manifest><spine><itemref idref=\"a\"/></spine>\n",
       "could not find href in <<item id=\"a\" media-type=\"text/html\"/"},
      {"<manifest>\n<item id=\"a\" href=\"two.htm/>\n</manifest><spine><itemref idref=\"a\"/></spine>\n",
       "could not find end of href in"},
      {"<manifest><item id=\"c\" href=\"cover.jpg\"/></manifest><spine><itemref idref=\"c\"/></spine>\n",
       "Could not find and html files to process"},
      {"<spine><itemref idref=\"a\"/></spine>\n", "Could not find and html files to process"},
      {"<manifest><item id=\"m\" href=\"missing.html\"/></manifest><spine><itemref idref=\"m\"/></spine>\n",
       "missing.html> [No such file or directory]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opf);
    EXPECT_EQ(0, Convert(c.opf));
    EXPECT_NE(std::string::npos, Log().find(c.logged)) << Log();
  }
  // Called directly rather than through Convert, so the package path is not checked afterwards for
  // this missing file.
  snprintf(pdf_filename, sizeof(pdf_filename), "%s/none.opf", dir_.c_str());
  EXPECT_EQ(0, CreateTextFileFromOpfFile(pdf_filename));
  EXPECT_NE(std::string::npos, Log().find("Could not find opf file <" + dir_ + "/none.opf>"));
}

TEST_F(BookOpfTest, TooLongPartPathIsRefused) {
  // A package path near the limit, and a part name that takes the whole past it.
  std::string deep = dir_;
  // After dir_, four 200-character folders add 804 bytes. The 305-character part name then pushes
  // the joined part path further.
  for (int i = 0; i < 4; i++) {
    deep += "/" + std::string(200, 'd');
    ASSERT_EQ(0, mkdir(deep.c_str(), 0700));
  }
  std::string name = std::string(300, 'p') + ".html";
  std::string opf = "<manifest><item id=\"a\" href=\"" + name + "\"/></manifest><spine><itemref idref=\"a\"/></spine>";
  // Convert prefixes dir_ and a slash, so both are cut from the deep path here.
  EXPECT_EQ(0, Convert(opf, deep.substr(dir_.size() + 1) + "/book.opf"));
  EXPECT_NE(std::string::npos, Log().find("Path too long <"));
}

TEST_F(BookOpfTest, CancelDuringAPartStopsAtOnce) {
  // The fake sets the quit flag on its first progress call.
  main_fake_calls.quit_on_progress_call = 1;  // Escape while the first part starts
  // Cancelling is not a failure: the result stays 1.
  ASSERT_EQ(1, Convert(kPackage));
  EXPECT_EQ(1, quit_loading_book);
  EXPECT_EQ(1, main_fake_calls.progress_calls) << "no later part is started";
}

TEST_F(BookOpfTest, RepeatedItemsAreConvertedOnceAndTheTextIsBounded) {
  // One item named 2100 times by the spine is one part of the book.
  std::string opf = "<manifest><item id=\"two\" href=\"two.htm\"/></manifest>\n<spine>";
  // Every one of the 2100 itemrefs names the same id. The text holds one copy and no separator.
  for (int i = 0; i < 2100; i++) opf += "<itemref idref=\"two\"/>";
  opf += "</spine>\n";
  ASSERT_EQ(1, Convert(opf));
  EXPECT_EQ("Chapter two.\n", Text());

  // Forty items of one 1 MB part: parts stop being added past 32 MB and the book is refused.
  std::string part = "<body>";
  while (part.size() < 1024 * 1024) part += "<p>" + std::string(200, 'w') + " words</p>\n";
  WriteBytes(dir_ + "/big.html", part + "</body>\n");
  opf = "<manifest>";
  // Forty distinct ids share one href, so each counts as its own part. 40 parts of at least 1 MB
  // come to about 40 MB, past the 32 MB bound.
  for (int i = 0; i < 40; i++) opf += "<item id=\"b" + std::to_string(i) + "\" href=\"big.html\"/>";
  opf += "</manifest>\n<spine>";
  for (int i = 0; i < 40; i++) opf += "<itemref idref=\"b" + std::to_string(i) + "\"/>";
  opf += "</spine>\n";
  EXPECT_EQ(0, Convert(opf));
  EXPECT_NE(std::string::npos, Log().find("Converted text too large <" + package_ + ">"));
  struct stat st;
  // The text file may or may not remain after the refusal. If it does, it must stay under 34 MB,
  // the bound plus room for about one part.
  if (stat(text_filename, &st) == 0) {
    EXPECT_LT(st.st_size, 34 * 1024 * 1024);
  }
}

TEST_F(BookOpfTest, HostilePackagesDoNotOverflow) {
  // Thousands of items, ids far longer than a line piece, and lines of tens of thousands of bytes.
  std::string opf = "<manifest>\n";
  // 3000 distinct ids for two.htm, each converted once.
  for (int i = 0; i < 3000; i++) opf += "<item id=\"p" + std::to_string(i) + "\" href=\"two.htm\"/>";
  std::string long_id(5000, 'i');
  // The 3000-byte href makes the last part's path too long.
  opf += "\n<item id=\"" + long_id + "\" href=\"" + std::string(3000, 'h') + ".html\"/>\n</manifest>\n<spine>";
  for (int i = 0; i < 3000; i++) opf += "<itemref idref=\"p" + std::to_string(i) + "\"/>";
  opf += "<itemref idref=\"" + long_id + "\"/></spine>\n";
  EXPECT_EQ(0, Convert(opf)) << "the last part's path is too long";
  EXPECT_NE(std::string::npos, Log().find("Path too long <"));
  // The parts before the failing one stay in the text: 3000 × 13 + 2999 × 6 = 56994 bytes.
  EXPECT_EQ(3000u * strlen("Chapter two.\n") + 2999u * strlen(kSep), Text().size());

  std::string junk;
  // Tags with no proper ends and quotes inside names, repeated over 20000 lines.
  for (int i = 0; i < 20000; i++) junk += "<spine <itemref idref=\"<manifest \"\"/ >>\n";
  // Results are not checked. These malformed packages only have to return, and Convert still
  // checks that the package path comes back.
  Convert(junk);
  Convert(std::string(50000, '<') + "\n");
}

}  // namespace
