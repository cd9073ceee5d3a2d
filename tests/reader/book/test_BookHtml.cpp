// The HTML converter: the text lines it writes for tags, references, lists, headings, rules,
// hidden spans and the paragraph-spacing modes, and that hostile files cannot overflow it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "BookHtml.h"
#include "ComDebug.h"
#include "ComFile.h"
#include "Config.h"
#include "MainLoad.h"
#include "book_test_fixture.h"

namespace {

class BookHtmlTest : public BookFolderTest {
 protected:
  void SetUp() override {
    BookFolderTest::SetUp();
    if (HasFatalFailure()) return;
    snprintf(pdf_filename, sizeof(pdf_filename), "%s/book.html", dir_.c_str());
    snprintf(text_filename, sizeof(text_filename), "%s/book.txt", dir_.c_str());
    snprintf(book_name, sizeof(book_name), "book");
    config.html_paragraph_spacing = 0;
  }
  // Converts `html` as a book in the given paragraph-spacing mode and answers the text file.
  std::string Convert(const std::string& html, char mode = 0) {
    config.html_paragraph_spacing = mode;
    WriteBytes(pdf_filename, html);
    EXPECT_EQ(1, CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr));
    return Read(text_filename);
  }
};

TEST_F(BookHtmlTest, NothingInTheHeadIsText) {
  EXPECT_EQ("no body here ", Convert("<html><head><title>Not text</title></head>\nno body here\n"));
  // A second head tag is no head: it hides nothing.
  EXPECT_EQ("/\nText\n", Convert("<html><head><title>T</title></head>/<head><body><p>Text</p></body>\n"));
  EXPECT_EQ("Text.\n", Convert("<html><head><title>T</title></head><BODY class=\"x\"><p>Text.</p></body></html>\n"));
}

TEST_F(BookHtmlTest, ParagraphSpacingLessAndMore) {
  const std::string html = "<body><p>One.</p><p>Two.</p></body>\n";
  EXPECT_EQ("One.\nTwo.\n", Convert(html, 0));
  EXPECT_EQ("One.\n\nTwo.\n\n", Convert(html, 1));
  // A paragraph tag with attributes, and words joined across source lines by one blank.
  EXPECT_EQ("first line and the next\n",
            Convert("<body>\n<p class=\"a\">first line\nand   the\tnext</p>\n</body>\n", 0));
}

TEST_F(BookHtmlTest, AutoChoosesFromTheParagraphsAtTheStart) {
  struct Case {
    int ending_in_punctuation;
    int empty;
    bool more;
  };
  const Case cases[] = {{70, 10, true}, {60, 10, false}, {70, 30, false}, {61, 29, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ending_in_punctuation << " done, " << c.empty << " empty");
    std::string html = "<body>\n";
    for (int i = 0; i < 100; i++) {
      if (i < c.ending_in_punctuation)
        html += "<p>Done sentence.</p>\n";
      else if (i < c.ending_in_punctuation + c.empty)
        html += "<p> </p>\n";
      else
        html += "<p>Broken off in the middle of</p>\n";
    }
    html += "</body>\n";
    std::string text = Convert(html, 2);
    EXPECT_EQ(c.more, text.find("Done sentence.\n\nDone") != std::string::npos) << text.substr(0, 80);
  }
}

TEST_F(BookHtmlTest, CharacterReferences) {
  struct Case {
    const char* html;
    const char* text;
  };
  const Case cases[] = {
      {"&eacute;&Eacute;&EACUTE;", "\xE9\xC9\xC9"},  // exact spelling wins, else the first in any case
      {"&yuml;&iexcl;", "\xFF\xA1"},
      {"&amp; &lt;&gt; &quot;&apos;", "& <> \"'"},
      {"a&nbsp;b", "a b"},
      {"&#233;&#255;&#65;", "\xE9\xFF" "A"},
      {"&#x41;&#X4a;&#xe9;", "AJ\xE9"},
      {"&#8230;", "..."},
      {"&#8212;&#8220;q&#8221;&#8364;", "-\"q\"E"},
      {"&#321;&#384;", "Lb"},  // the Latin Extended tables
      {"&#150;&#146;&#133;", "-'..."},  // control codes, meant as Windows Latin-1 punctuation
      {"x&#5;y", "x y"},
      {"x&#9999;y", "x y"},
      {"x&bogus;y", "x y"},
      {"x&#99999999999999999999;y", "x y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(std::string(c.text) + "\n", Convert(std::string("<body><p>") + c.html + "</p></body>\n"));
  }
  EXPECT_NE(std::string::npos, Log().find("Unsupported special char <#5>"));
  EXPECT_NE(std::string::npos, Log().find("Unsupported number <#9999>"));
}

TEST_F(BookHtmlTest, BareAmpersandIsWrittenAsItStood) {
  struct Case {
    const char* html;
    const char* text;
  };
  const Case cases[] = {
      {"Tom & Jerry", "Tom & Jerry"},
      {"R&D<br>x", "R&D\nx"},
      {"a&&amp;b", "a&&b"},
      {"5 &# 6 &;", "5 &# 6 &;"},
      {"x&y<i>z</i>", "x&yz"},
      // HTML's legacy names are read without ";" too; the letters after one are text.
      {"&amp chips &copy 2003 &lt 6 a&nbspb &copy2003 &AMP &Amp", "& chips \xA9 2003 < 6 a b \xA9" "2003 & &Amp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(std::string(c.text) + "\n", Convert(std::string("<body><p>") + c.html + "</p></body>\n"));
  }
  // A run of letters too long for any reference, and "&" at the end of a source line.
  std::string letters(100, 'q');
  EXPECT_EQ("&" + letters + " tail & \n", Convert("<body><p>&" + letters + " tail &\n</p></body>\n"));
}

TEST_F(BookHtmlTest, HighBytesAreDecodedAsUtf8OrWindows1252) {
  struct Case {
    const char* html;
    const char* text;
  };
  const Case cases[] = {
      {"caf\xC3\xA9 na\xC3\xAFve", "caf\xE9 na\xEFve"},
      {"\xE2\x80\x94\xE2\x80\xA6\xE2\x82\xAC", "-...E"},
      {"\xC5\x81\xC3\x9F", "L\xDF"},
      {"\xE9t\xE9", "\xE9t\xE9"},        // Latin-1 text
      {"\xC3(x", "\xC3(x"},              // a broken sequence: its lead byte is a single byte
      {"a\x85" "b", "a...b"},            // Windows-1252 punctuation
      {"a\x81" "b", "a b"},              // a byte Windows-1252 leaves unassigned
      {"a\xF0\x9F\x98\x80!", "a !"},    // no single byte for it
      {"\xE0\x80\xAF", "\xE0" "E\xAF"},  // an overlong form is not decoded: three single bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(std::string(c.text) + "\n", Convert(std::string("<body><p>") + c.html + "</p></body>\n"));
  }
  // Inside <pre> the bytes are read the same.
  EXPECT_EQ("\xE9 \xE9...\n", Convert("<body><pre>\xC3\xA9 \xE9\x85</pre></body>\n"));
}

TEST_F(BookHtmlTest, AutoLooksOnlyAtTheFirst2001Lines) {
  // Past the dry run's window every paragraph ends in punctuation; the start decides.
  std::string html = "<body>\n";
  for (int i = 0; i < 2000; i++) html += "<p>no full stop here</p>\n";
  for (int i = 0; i < 6000; i++) html += "<p>Done.</p>\n";
  std::string text = Convert(html, 2);
  EXPECT_NE(std::string::npos, text.find("Done.\nDone.\n"));
  EXPECT_EQ(std::string::npos, text.find("\n\n"));
}

TEST_F(BookHtmlTest, UnexpectedBytesAreDroppedAndTheirLogIsCapped) {
  std::string html = "<body><p>a";
  for (int i = 0; i < 200; i++) html += "\x02";
  html += "b</p></body>\n";
  EXPECT_EQ("ab\n", Convert(html));
  size_t logged = Count(Log(), "Unexpected char <2>");
  EXPECT_GE(logged, 1u);
  EXPECT_LE(logged, 50u);
}

TEST_F(BookHtmlTest, ListsHeadingsRulesAndBreaks) {
  EXPECT_EQ("        . One\n        . Two\n", Convert("<body><ul><li>One</li><li>Two</li></ul></body>\n"));
  EXPECT_EQ("\n\n\nTitle\n\n\n\nx\n\x01\ny\n",
            Convert("<body><h1>Title</h1><p>x</p><hr /><p>y</p></body>\n"));
  EXPECT_EQ("\n\nSub\n\n\n\nMinor\n\n", Convert("<body><h2>Sub</h2><h3>Minor</h3></body>\n"));
  EXPECT_EQ("a\nb\n\nc\n", Convert("<body><p>a<br>b<br /><br>c</p></body>\n"));
}

TEST_F(BookHtmlTest, PreKeepsBlanksTabsAndLines) {
  EXPECT_EQ("before\n\tx  y\n  z\nafter\n",
            Convert("<body><p>before</p>\n<pre>\tx  y\n  z</pre>\n<p>after</p></body>\n"));
}

// The markup of real manuals, each row a small page and the lines a reader should see.
TEST_F(BookHtmlTest, PagesReadAsTheirAuthorsMarkedThemUp) {
  std::string long_list = "<ul>";
  std::string long_text;
  for (int i = 0; i < 30; i++) {
    long_list += "<li class=\"i\">item\n";
    long_text += "        . item \n";
  }
  long_list += "</ul>";
  struct Case {
    std::string html, text;
  };
  const Case cases[] = {
      // Preformatted text with attributes keeps its lines and their indentation.
      {"<pre class=\"example\">if x\n    then y\n\nfi\n</pre><p>after</p>", "if x\n    then y\n\nfi\nafter\n"},
      // Doxygen's lines of code.
      {"<div class=\"fragment\"><div class=\"line\">int f() {</div><div class=\"line\">  return  1;</div>"
       "<div class=\"line\"></div><div class=\"line\">}</div></div>",
       "int f() {\n  return  1;\n\n}\n"},
      // Headings of every level and with attributes.
      {"<h4 class=\"x\">3.1.2.1 Escape</h4><p>A backslash</p>", "\n3.1.2.1 Escape\n\nA backslash\n"},
      {"<h6>Six</h6>text", "\nSix\n\ntext "},
      {"<H2\n>Name</H2\n><P>text</P>", "\n\nName\n\n\ntext\n"},
      // Tables: a row a line, cells apart; nested tables too.
      {"<table><tr><td>if</td><td>then</td><th>elif</th></tr><tr><td>else</td><td>fi</td><td>time</td></tr></table>",
       "if  then  elif\nelse  fi  time\n"},
      {"<table><tr><td>a<td>b<tr><td>c<td><table><tr><td>x<td>y</table></table>", "a  b\nc  \nx  y\n"},
      // A word processor's cell holds its text in one paragraph: still a cell of its row.
      {"<TABLE><TR><TD><P CLASS=\"western\">Posten</P></TD><TD><P>Betrag</P></TD></TR></TABLE>", "Posten  Betrag\n"},
      // The blocks of a cell after its first text start lines of their own: paragraphs, and the
      // terms and definitions of pydoc's method lists.
      {"<table><tr><td><p>One.</p><p>Two.</p><p>Three.</p></td><td>x</td></tr></table>", "One.\nTwo.\nThree.  x\n"},
      {"<table><tr><td>&nbsp;</td><td><dl><dt><strong>elements</strong>(self)</dt><dd><span>Iterate over "
       "them.</span></dd>\n<dt><strong>most_common</strong>(self, n=None)</dt><dd><span>List the n most common."
       "</span></dd></dl></td></tr></table>",
       "    elements(self)\n          Iterate over them.\n    most_common(self, n=None)\n          List the n most common.\n"},
      // Definition lists: the term on its own line, the definition indented below it.
      {"<dl><dt>simple</dt><dd><p>The field</p></dd><dt>other<dd>More</dl>",
       "    simple\n          The field\n    other\n          More\n"},
      // What is not the book's text.
      {"<script>if (a < b) f();</script><p>after</p>", "after\n"},
      {"<style>p > a {color: red}</style><template><p>t</p></template><svg><title>icon</title><text>x</text></svg>"
       "<p>shown</p>",
       "shown\n"},
      {"<p>one</p><div style=\"display:none\"><p>gone</p></div><p hidden>gone</p>"
       "<nav epub:type=\"landmarks\" hidden=\"\"><ol><li>Cover</li></ol></nav><p>two</p>",
       "one\ntwo\n"},
      // "<" and ">" that are no markup are text; comments, quoted values and CDATA are read whole.
      {"<p>a => b and &#x3C;int></p>", "a => b and <int>\n"},
      {"<p>for (i = 0; i < n; i++)</p>", "for (i = 0; i < n; i++)\n"},
      {"<!-- @@@operator< --><p>first</p><p>second</p>", "first\nsecond\n"},
      // Empty comments, and one ended by "--!>".
      {"<p>a</p><!--><p>b</p>", "a\nb\n"},
      {"<p>a</p><!---><p>b</p><!-- x --!><p>c</p>", "a\nb\nc\n"},
      // A formula once, without its TeX source or its content markup.
      {"<p>So <math><semantics><mrow><mi>E</mi><mo>=</mo><mi>m</mi><msup><mi>c</mi><mn>2</mn></msup></mrow>"
       "<annotation encoding=\"application/x-tex\">E = mc^2</annotation></semantics></math> and <math><semantics>"
       "<mi>x</mi><annotation-xml encoding=\"MathML-Content\"><ci>x</ci></annotation-xml></semantics></math>.</p>",
       "So E=mc2 and x.\n"},
      // A line of only a no-break space is empty, and the next starts at its margin.
      {"<p>&gt;&gt;&gt; a<br>\n&nbsp;<br>\n&gt;&gt;&gt; b</p>", ">>> a\n\n>>> b\n"},
      // A hidden paragraph ends where the next paragraph or block starts.
      {"<p hidden>gone<p>shown</p><p style=\"display:none\">gone<div>seen</div>", "shown\nseen\n"},
      // A text area's text is shown as written, references read; <xmp> is preformatted raw text.
      {"<p>Type:</p><textarea>a <b> &amp; </textare c</textarea><p>after</p><xmp><p>x</p>\n  y</xmp>",
       "Type:\na <b> & </textare c\nafter\n<p>x</p>\n  y\n"},
      {"<p>Pick <select><option>One</option><option>Two</option></select> now</p>", "Pick One Two now\n"},
      // Quotations are set in.
      {"<p>Said:</p><blockquote><p>Quoted.</p><blockquote>Deeper</blockquote></blockquote><p>after</p>",
       "Said:\n    Quoted.\n        Deeper\nafter\n"},
      {"<p><a title=\"if x > 3 then\" href=\"#\">link</a> text</p>", "link text\n"},
      {"<p>a <![CDATA[x < y]]> b</p>", "a x < y b\n"},
      // White space: an empty source line is a blank, not a paragraph end; <br/> breaks.
      {"Actions which inhibit the default\n<B>-print</B>\n\nare\n<B>-delete</B>,\n<P>\nNext",
       "Actions which inhibit the default -print are -delete, \nNext "},
      {"Line one<br/>Line two<br/>Line three", "Line one\nLine two\nLine three "},
      // Lists: numbered, nested numbered lists counting their own, items left open.
      {"<ol><li>one</li><li>two<ol><li>inner</li><li>next</li></ol></li><li>three</li></ol>",
       "        1. one\n        2. two\n                1. inner\n                2. next\n        3. three\n"},
      {long_list, long_text},
      // Lists numbered as written: a first number, an item's own number, letters and Roman numerals.
      {"<ol start=\"5\"><li>five<li>six</ol><ol><li value=\"3\">c<li>d</ol>",
       "        5. five\n        6. six\n        3. c\n        4. d\n"},
      {"<ol type=\"a\"><li>x<li value=\"27\">y</ol><ol type=\"I\" start=\"4\"><li>x<li>y</ol><ol type=\"i\" start=\"-1\"><li>z</ol>",
       "        a. x\n        aa. y\n        IV. x\n        V. y\n        -1. z\n"},
      // An item's end tag closes an item of its own list only.
      {"<ul><li>outer<ul></li><li>inner</li></ul>more</li><li>next</li></ul>",
       "        . outer\n                . inner\n          more\n        . next\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(c.text, Convert("<html><head><title>T</title></head><body>" + c.html + "</body></html>"));
  }
  // A page without a body (Markdown tools write such fragments) is read from its start.
  EXPECT_EQ("\n\n\nFragment\n\n\n\nMarkdown\n", Convert("<h1>Fragment</h1>\n<p>Markdown</p>\n"));
}

// A page is read in the encoding it declares: the legacy ones through their converters, then as
// its UTF-8 twin reads.
TEST_F(BookHtmlTest, PagesAreReadInTheEncodingTheyDeclare) {
  struct Case {
    std::string declared, utf8;
  };
  auto wide = [](const std::string& ascii, bool little) {
    std::string w = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) {
      const char hi = 0, lo = c;
      w += little ? std::string{lo, hi} : std::string{hi, lo};
    }
    return w;
  };
  const Case cases[] = {
      {"<head><meta charset=\"iso-8859-2\"></head><body><p>zosta\xB3y \xAF\xF3\xB3w</p>",
       "<head><meta charset=\"utf-8\"></head><body><p>zosta\xC5\x82y \xC5\xBB\xC3\xB3\xC5\x82w</p>"},
      {"<?xml version=\"1.0\" encoding=\"windows-1250\"?><html><body><p>\x8A\xE8</p></body></html>",
       "<html><body><p>\xC5\xA0\xC4\x8D</p></body></html>"},
      {"<HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\"></HEAD><BODY><p>\xF0\xD2\xC9 \xE9\xF7</p>",
       "<body><p>\xD0\x9F\xD1\x80\xD0\xB8 \xD0\x98\xD0\x92</p>"},
      {"<head><meta charset=\"Shift_JIS\"></head><body><p>Tokyo \x93\x8C\x8B\x9E caf\x82\xA0</p>",
       "<body><p>Tokyo \xE6\x9D\xB1\xE4\xBA\xAC caf\xE3\x81\x82</p>"},
      {wide("<html><body><p>caf\xE9</p></body></html>\n", true), "<body><p>caf\xC3\xA9</p>"},
      {wide("<html><body><p>caf\xE9</p></body></html>\n", false), "<body><p>caf\xC3\xA9</p>"},
      // Names that are no label of the Encoding standard declare nothing, as browsers read them.
      {"<head><meta charset=\"utf-7\"></head><body><p>C++ a+b caf\xC3\xA9</p>", "<body><p>C++ a+b caf\xC3\xA9</p>"},
      {"<head><meta charset=\"ucs-4\"></head><body><p>text</p>", "<body><p>text</p>"},
      {"<head><meta charset=\"cp037\"><meta charset=\"latin2\"></head><body><p>\xB3</p>", "<body><p>\xC5\x82</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::string twin = Convert(c.utf8);
    EXPECT_EQ(twin, Convert(c.declared));
    EXPECT_EQ(std::string::npos, twin.find_first_of("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"));
  }
  EXPECT_EQ("zostaly Z\xF3lw\n", Convert(cases[0].declared));
  EXPECT_EQ("caf\xE9\n", Convert(cases[4].declared));
  // A character cut off by the end of the file costs only itself.
  EXPECT_EQ("caf\xE9\n", Convert(cases[4].declared + "\x41"));
  // No declaration: UTF-8, else Windows-1252, as before; the decoded copy leaves nothing behind.
  EXPECT_EQ("caf\xE9 \xE9t\xE9\n", Convert("<body><p>caf\xC3\xA9 \xE9t\xE9</p>"));
  EXPECT_EQ(0u, Count(Log(), "Could not"));
}

TEST_F(BookHtmlTest, HiddenSpansAreDropped) {
  EXPECT_EQ("a b c\n",
            Convert("<body><p>a <span style=\"display:none\">hidden <span>deep</span> more</span>"
                    " b <SPAN style=\"display: none\">gone</SPAN><span class=\"v\">c</span></p></body>\n"));
}

TEST_F(BookHtmlTest, ListDepthIsResetAndBounded) {
  // Thousands of items left open: indentation stops growing and nothing overflows.
  std::string html = "<body><ul>\n";
  for (int i = 0; i < 5000; i++) html += "<li>item\n";
  html += "</ul></body>\n";
  std::string text = Convert(html);
  EXPECT_EQ(5000u, Count(text, ". item"));
  size_t longest = 0, start = 0;
  for (size_t nl = text.find('\n'); nl != std::string::npos; start = nl + 1, nl = text.find('\n', start))
    longest = std::max(longest, nl - start);
  EXPECT_LT(longest, 80u);

  // The next book starts at depth 0 again.
  EXPECT_EQ("        . One\n", Convert("<body><ul><li>One</li></ul></body>\n"));
}

TEST_F(BookHtmlTest, LongSourceLinesKeepTheirBytes) {
  // One source line of 25000 letters arrives in pieces and is written out in pieces; no blank may
  // appear where it was cut.
  std::string word(25000, 'w');
  EXPECT_EQ(word + "\n", Convert("<body><p>" + word + "</p></body>\n"));
  // A line that fills a piece exactly, followed by its line end, still parts words by one blank.
  std::string html = "<body><p>";
  html += std::string(9998 - html.size(), 'a') + "\nb</p></body>\n";
  std::string text = Convert(html);
  EXPECT_EQ(std::string(9998 - 9, 'a') + " b\n", text);
}

TEST_F(BookHtmlTest, AppendAddsSixLineFeedsAndTitleBlock) {
  WriteBytes(pdf_filename, "<body><p>Chapter one</p></body>\n");
  ASSERT_EQ(1, CreateTextFileFromHtmlFile(0, nullptr, const_cast<char*>("My Title"),
                                          const_cast<char*>("Ann Author")));
  EXPECT_EQ("\n\n\x01\n\nMy Title\n\n\nBy Ann Author\n\n\x01\n\n\n\n\nChapter one\n", Read(text_filename));

  WriteBytes(pdf_filename, "<body><p>MY TITLE, again</p><p>More</p></body>\n");
  ASSERT_EQ(1, CreateTextFileFromHtmlFile(0, nullptr, const_cast<char*>("My Title"), nullptr));
  EXPECT_EQ("MY TITLE, again\nMore\n", Read(text_filename)) << "a book that opens with its title";

  WriteBytes(pdf_filename, "<body><p>Part two</p></body>\n");
  ASSERT_EQ(1, CreateTextFileFromHtmlFile(1, const_cast<char*>("\"part two\""),
                                          const_cast<char*>("ignored"), nullptr));
  EXPECT_EQ("MY TITLE, again\nMore\n\n\n\n\n\n\nPart two\n", Read(text_filename));
  EXPECT_EQ("Converting File - \"part two\"", main_fake_calls.texts.back());
}

TEST_F(BookHtmlTest, ProgressEveryHundredLinesAndCancel) {
  std::string html = "<body>\n";
  for (int i = 0; i < 250; i++) html += "<p>Line.</p>\n";
  Convert(html);
  ASSERT_EQ(3u, main_fake_calls.texts.size());
  EXPECT_EQ("Converting File - book", main_fake_calls.texts[0]);
  EXPECT_EQ("Converting File - book (Line 100)", main_fake_calls.texts[1]);
  EXPECT_EQ("Converting File - book (Line 200)", main_fake_calls.texts[2]);
  EXPECT_EQ(1, main_fake_calls.turn_off_calls);
  for (float f : main_fake_calls.fractions) EXPECT_EQ(-1.0f, f);

  // Escape at the second report: the conversion stops there and still answers 1.
  MainFakesReset();
  snprintf(pdf_filename, sizeof(pdf_filename), "%s/book.html", dir_.c_str());
  snprintf(text_filename, sizeof(text_filename), "%s/book.txt", dir_.c_str());
  main_fake_calls.quit_on_progress_call = 2;
  config.html_paragraph_spacing = 0;
  EXPECT_EQ(1, CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr));
  EXPECT_EQ(1, quit_loading_book);
  EXPECT_EQ(2, main_fake_calls.progress_calls);
}

// A read that the load's cancel stops half-way through the book is the cancel, not a failing disk:
// the converter answers as after any cancel and logs no read error.
TEST_F(BookHtmlTest, ACancelThatStopsAReadIsNoReadFailure) {
  static int checks;
  checks = 0;
  std::string html = "<body>\n";
  while (html.size() < (4u << 20)) html += "<p>A line of the book, long enough to fill the reads.</p>\n";
  WriteBytes(pdf_filename, html);
  for (char mode : {0, 2}) {  // the real run, and Auto's sample run before it
    SCOPED_TRACE(mode);
    quit_loading_book = 0;
    checks = 0;
    config.html_paragraph_spacing = mode;
    ComFileSetReadStopCheck([]() -> char {
      if (++checks < 2) return 0;
      quit_loading_book = 1;
      return 1;
    });
    const char result = CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr);
    ComFileSetReadStopCheck(nullptr);
    EXPECT_EQ(1, result);
    EXPECT_EQ(1, quit_loading_book);
    EXPECT_GE(checks, 2) << "the read was stopped";
    EXPECT_EQ(std::string::npos, Log().find("Could not read file")) << Log();
  }
}

TEST_F(BookHtmlTest, FileFailures) {
  snprintf(pdf_filename, sizeof(pdf_filename), "%s/missing.html", dir_.c_str());
  EXPECT_EQ(0, CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr));
  EXPECT_NE(std::string::npos, Log().find("Could not open file <" + dir_ + "/missing.html>"));

  snprintf(pdf_filename, sizeof(pdf_filename), "%s/book.html", dir_.c_str());
  WriteBytes(pdf_filename, "<body>x</body>\n");
  snprintf(text_filename, sizeof(text_filename), "%s/no/such/folder.txt", dir_.c_str());
  EXPECT_EQ(0, CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr));
  EXPECT_NE(std::string::npos, Log().find("Could not create file <" + dir_ + "/no/such/folder.txt>"));
  EXPECT_EQ(0, CreateTextFileFromHtmlFile(1, nullptr, nullptr, nullptr));
  EXPECT_NE(std::string::npos, Log().find("Could not open file for appending <"));

  // A book to decode whose decoded copy cannot be made: the log's last line says so.
  WriteBytes(pdf_filename, "<head><meta charset=\"iso-8859-2\"></head><body>\xB3</body>\n");
  EXPECT_EQ(0, CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr));
  std::string log = Log();
  while (!log.empty() && log.back() == '\n') log.pop_back();
  EXPECT_NE(std::string::npos, log.substr(log.rfind('\n') + 1).find("Could not create the decoded copy")) << log;

  MainFakesFreeBuffers();
  EXPECT_EQ(0, CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr));
  EXPECT_NE(std::string::npos, Log().find("Internal Error"));
}

TEST_F(BookHtmlTest, ClosingTagsNeverGoBelowZero) {
  EXPECT_EQ("\na\n>>\nb\n", Convert("<body></p></li></ul></pre></span><p>a</p>>><p>b</p></body>\n"));
  EXPECT_NE(std::string::npos, Log().find("Paragraph count < 0"));
  EXPECT_NE(std::string::npos, Log().find("List tag count < 0"));
}

TEST(BookHtmlPatterns, LastCharsAndPrefixes) {
  MainFakesAllocBuffers();
  for (char c : std::string("junk<BoDy")) DoConvertHtmlToTextParseChar(c, nullptr, 1);
  EXPECT_EQ(1, HtmlCheckLastCharsContainString(""));
  EXPECT_EQ(1, HtmlCheckLastCharsContainString("<body"));
  EXPECT_EQ(1, HtmlCheckLastCharsContainString("oDy"));
  EXPECT_EQ(0, HtmlCheckLastCharsContainString("<BODY")) << "only lower-case pattern letters match both";
  EXPECT_EQ(0, HtmlCheckLastCharsContainString("<head"));
  EXPECT_EQ(0, HtmlCheckLastCharsContainString("01234567890123456789"));

  EXPECT_EQ(1, HtmlConvertStrIStr("The Big-Book, part 1", "the big book"));
  EXPECT_EQ(1, HtmlConvertStrIStr("  -- Ann Author", "ANN AUTHOR"));
  EXPECT_EQ(0, HtmlConvertStrIStr("Big", "Bigger"));
  EXPECT_EQ(0, HtmlConvertStrIStr("Other text", "The"));
  EXPECT_EQ(1, HtmlConvertStrIStr("anything", ""));
  MainFakesFreeBuffers();
}

TEST_F(BookHtmlTest, HostileFilesConvertWithoutHarm) {
  std::mt19937 rng(12345);
  const char* pieces[] = {"<", ">", "&", ";", "#", "x", "<p>", "</p>", "<li>", "<ul>", "</ul>", "<pre>",
                          "</pre>", "<span style=\"display:none\">", "</span>", "<br>", "<h1>", "<hr />",
                          "&#", "&eacute", " ", "\t", "\n", "\n\n", "\r", "\xC3", "\xA9", "\xE2\x80",
                          "\x01", "\x0C", "word", "&#x"};
  std::string html = "<body>";
  for (int i = 0; i < 200000; i++) html += pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))];
  html += std::string(30000, '&') + std::string(30000, '<') + std::string(30000, 'a') + "\n";
  for (char mode = 0; mode < 3; mode++) {
    SCOPED_TRACE(static_cast<int>(mode));
    std::string text = Convert(html, mode);
    EXPECT_FALSE(text.empty());
  }
  // Thousands of nested hidden spans and references that never end.
  std::string deep = "<body>";
  for (int i = 0; i < 3000; i++) deep += "<span style=\"display:none\">x";
  for (int i = 0; i < 3000; i++) deep += "</span>";
  deep += "<p>seen</p>" + std::string(20000, '#') + "\n";
  EXPECT_NE(std::string::npos, Convert(deep).find("seen\n"));
  // What hides deeper than the open elements are followed stays hidden, to its end.
  std::string nested = "<body>";
  for (int i = 0; i < 300; i++) nested += "<div>";
  nested += "<a hidden>gone <b>bold</b> too</a> kept";
  for (int i = 0; i < 300; i++) nested += "</div>";
  EXPECT_EQ("kept\n", Convert(nested + "\n"));
}

}  // namespace

TEST_F(BookHtmlTest, CountsOfAHugeBookNeverWrapAndTheBookIsRefused) {
  // The counts start near what an int holds, as in a book of gigabytes; one more line, tag or
  // nesting level refuses the book with its reason instead of wrapping the count.
  struct Case {
    const char* what;
    HtmlCountStart start;
    char mode;
    const char* html;
  } cases[] = {
      {"source lines", {INT32_MAX - 1, 0, 0}, 0, "<body>\na\nb\nc\n"},
      {"source lines", {INT32_MAX - 1, 0, 0}, 2, "<body>\na\nb\nc\n"},  // in Auto's dry run
      {"open <p> tags", {0, INT32_MAX, 0}, 0, "<body><p>a</p>\n"},
      {"open <p> tags", {0, INT32_MAX, 0}, 0, "<body><p class=\"x\">a</p>\n"},
      {"open <pre> tags", {0, 0, INT32_MAX}, 0, "<body><pre>x</pre>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " in mode " << (int)c.mode);
    config.html_paragraph_spacing = c.mode;
    WriteBytes(pdf_filename, c.html);
    const std::string reason = "Book too large: more than 2147483647 " + std::string(c.what);
    const size_t told = Count(Log(), reason);
    HtmlInjectCountStart(c.start);
    EXPECT_EQ(0, CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr));
    HtmlInjectCountStart({0, 0, 0});
    EXPECT_EQ(told + 1, Count(Log(), reason));
  }
  // Counts that end just at the limit are a book like any other.
  const std::string html = "<body>\na\nb\nc\n";
  const std::string text = Convert(html);
  const size_t told = Count(Log(), "Book too large");
  HtmlInjectCountStart({INT32_MAX - 4, 0, 0});
  EXPECT_EQ(text, Convert(html));
  HtmlInjectCountStart({0, 0, 0});
  EXPECT_EQ(told, Count(Log(), "Book too large"));
}
