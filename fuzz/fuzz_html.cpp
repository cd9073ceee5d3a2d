// The HTML converter on any bytes: an HTML book file becomes the converted text file; the same
// bytes as a text book go through the text book's decoding (UTF-8 and single bytes, or ICU's for a
// byte-order mark of UTF-16 or UTF-32). Any bytes, as an HTML book and as a text book, never give a byte from 0x80 to 0x9F (the book font has no
// glyph for them). Letters joined only by characters with no visible form and by combining marks,
// however the book writes them, are one word: no blank comes between them. No bytes lose the text
// after them: once whatever they left open (a quoted value, a comment, CDATA, a raw-text element,
// the head) is closed, a paragraph is shown, unless the bytes hide an element on purpose.
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BookCache.h"
#include "BookHtml.h"
#include "Config.h"
#include "FuzzSupport.h"
#include "MainLoad.h"
#include "support_MainFakes.h"

namespace {

// What may join two letters of a word: characters with no visible form and combining marks, as
// UTF-8, as a Windows-1252 byte and as references.
const char* const kJoins[] = {"\xC2\xAD",     "\xAD",         "&shy;",        "&#173;", "\xE2\x80\x8B",
                              "&#x200B;",     "\xE2\x80\x8C", "&zwnj;",       "\xE2\x80\x8D", "&zwj;",
                              "\xE2\x81\xA0", "&#8288;",      "\xEF\xBB\xBF", "&#65279;", "\xEF\xB8\x8F",
                              "\xCC\x81",     "&#769;",       "\xCC\x88",     "\xCD\x8F", "\xE2\x83\x9D"};

// Stops the run when the converted text file holds a byte the book font cannot draw, or (with
// one_word) a blank.
void CheckText(const char* what, bool one_word) {
  FILE* f = fopen(text_filename, "rb");
  if (!f) return;
  for (int c; (c = fgetc(f)) != EOF;) {
    if ((c >= 0x80 && c <= 0x9F) || (one_word && c == ' ')) {
      fprintf(stderr, "%s: byte 0x%02X in the text\n", what, c);
      abort();
    }
  }
  fclose(f);
}

// Converts bytes as an HTML book and as a text book, and checks what each gives.
void ConvertBoth(const std::string& html, const std::string& text, bool one_word) {
  snprintf(pdf_filename, sizeof(pdf_filename), "%s/book.html", FuzzDir().c_str());
  snprintf(text_filename, sizeof(text_filename), "%s/book.txt", FuzzDir().c_str());
  if (!FuzzWriteFile(pdf_filename, reinterpret_cast<const uint8_t*>(html.data()), html.size())) return;
  if (CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr)) CheckText("HTML book", one_word);
  snprintf(pdf_filename, sizeof(pdf_filename), "%s/books/book.txt", FuzzDir().c_str());
  if (!FuzzWriteFile(pdf_filename, reinterpret_cast<const uint8_t*>(text.data()), text.size())) return;
  load_control_force_reconvert = 1;
  if (CreateTextFileIfNeeded()) CheckText("text book", one_word);
  load_control_force_reconvert = 0;
}

// Closes every construct the converter may be left in, then a paragraph that must be shown.
const char kCloseAll[] =
    "\n\"'>\"'>-->]]></script></style></svg></template></title><body><p>zqxjkvw</p>\n";

// Stops the run when the bytes followed by kCloseAll lose the paragraph. Bytes that hide an
// element (the hidden attribute, a display:none style) may hide it, and bytes that declare an
// encoding (a byte-order mark, UTF-16's "<?", a charset or an XML encoding) may make the ASCII of
// kCloseAll other characters.
void CheckNothingLostAfter(const std::string& bytes) {
  std::string lower = bytes;
  for (char& c : lower) c = (char)tolower((unsigned char)c);
  for (const char* word : {"hidden", "display", "charset", "encoding"})
    if (lower.find(word) != std::string::npos) return;
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF') ||
                            bytes[0] == '\0' || bytes[1] == '\0'))
    return;
  const std::string html = bytes + kCloseAll;
  snprintf(pdf_filename, sizeof(pdf_filename), "%s/book.html", FuzzDir().c_str());
  snprintf(text_filename, sizeof(text_filename), "%s/book.txt", FuzzDir().c_str());
  if (!FuzzWriteFile(pdf_filename, reinterpret_cast<const uint8_t*>(html.data()), html.size())) return;
  if (!CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr)) return;
  FILE* f = fopen(text_filename, "rb");
  if (!f) return;
  std::string text;
  char piece[4096];
  for (size_t n; (n = fread(piece, 1, sizeof(piece), f)) > 0;) text.append(piece, n);
  fclose(f);
  if (text.find("zqxjkvw") == std::string::npos) {
    fprintf(stderr, "the text after the book's bytes was lost\n");
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  MainFakesAllocBuffers();
  mkdir((FuzzDir() + "/books").c_str(), 0755);
  FuzzSeedRun([](const std::string& seeds) {
    FuzzSeed(seeds, "plain.html",
             "<html><head><title>T</title></head><body><h1>One</h1><p>Text &amp; more&nbsp;text.</p>"
             "<ul><li>a</li><li>b</li></ul><hr><p class=\"x\">Two<br>lines</p></body></html>\n");
    FuzzSeed(seeds, "entities.html",
             "<BODY><P>&#233;t&eacute; &#x263A; &lt;tag&gt; &unknown; &#99999999;</P>"
             "<div style=\"display:none\">hidden</div><pre>  kept   spaces\n  here</pre></BODY>\n");
    FuzzSeed(seeds, "broken.html", "<body><p>unclosed <b>bold <i>italic <a href=\"x>link\n<!-- comment");
    FuzzSeed(seeds, "markup.html",
             "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><html><head><style>a>b{}</style></head><body>"
             "<pre class=\"x\">a < b\n  c</pre><table><tr><td>1<td>2</table><dl><dt>t<dd>d</dl><ol><li>x<li>y"
             "</ol><!-- <p> --><![CDATA[c]]><a title='x > 3'>l</a><H4\n>h</H4\n><br/>i < n => \xB3</body>\n");
    // Text marked as UTF-16 either way and as UTF-32, with a surrogate pair, an unpaired
    // surrogate, the ligature oe and a line end of each kind; and one cut inside a character.
    std::string wide = "\xFF\xFE";
    for (unsigned int c : {0x4Cu, 0x153u, 0x20u, 0xD83Du, 0xDE00u, 0xDC00u, 0x2014u, 0x0Du, 0x0Au, 0x65u, 0x301u, 0x0Cu, 0x0Au})
      wide += std::string{(char)(c & 0xFF), (char)(c >> 8)};
    FuzzSeed(seeds, "utf16le.txt", wide);
    std::string big_endian;
    for (size_t i = 0; i + 1 < wide.size(); i += 2) big_endian += std::string{wide[i + 1], wide[i]};
    FuzzSeed(seeds, "utf16be.txt", big_endian);
    FuzzSeed(seeds, "utf16cut.txt", wide + "x");
    std::string utf32 = std::string("\xFF\xFE\0\0", 4);
    for (unsigned int c : {0x4Cu, 0x153u, 0x1F600u, 0x110000u, 0x0Au})
      utf32 += std::string{(char)(c & 0xFF), (char)((c >> 8) & 0xFF), (char)((c >> 16) & 0xFF), (char)(c >> 24)};
    FuzzSeed(seeds, "utf32le.txt", utf32);
    FuzzSeed(seeds, "utf8.html",
             "<body><p>\xE2\x80\x9C" "Don\xE2\x80\x99t\xE2\x80\x9D \xE2\x80\x94 \xC5\x81\xC3\xB3" "d\xC5\xBA"
             "\xE2\x80\xA6</p><pre>\xC3\x86var \xE2\x80\x98x\xE2\x80\x99 &#150;</pre></body>\n");
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MainFakesReset();
  snprintf(book_name, sizeof(book_name), "book");
  config.html_paragraph_spacing = (char)(size % 3);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ConvertBoth(bytes, bytes, false);
  CheckNothingLostAfter(bytes);
  // The same bytes as a word: each even byte a letter, each odd one a join.
  std::string word;
  for (size_t i = 0; i < size; i++)
    word += (data[i] & 1) ? kJoins[(data[i] >> 1) % (sizeof(kJoins) / sizeof(kJoins[0]))]
                          : std::string(1, (char)('a' + (data[i] >> 1) % 26));
  ConvertBoth("<body><p>" + word + "</p></body>\n", word + "\n", true);
  return 0;
}
