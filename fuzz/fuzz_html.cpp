// The HTML converter on any bytes: an HTML book file becomes the converted text file. Bytes that
// are UTF-8 throughout, as an HTML book and as a text book, never give a byte from 0x80 to 0x9F
// (the book font has no glyph for them).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "BookCache.h"
#include "BookHtml.h"
#include "ComMacText.h"
#include "Config.h"
#include "FuzzSupport.h"
#include "MainLoad.h"
#include "support_MainFakes.h"

namespace {

bool IsUtf8(const uint8_t* data, size_t size) {
  unsigned int cp;
  for (size_t i = 0; i < size;) {
    const int len = ComMacTextUtf8Decode(data + i, size - i, &cp);
    if (len == 0) return false;
    i += static_cast<size_t>(len);
  }
  return true;
}

// Stops the run when the converted text file holds a byte the book font cannot draw.
void CheckNoControlBytes(const char* what) {
  FILE* f = fopen(text_filename, "rb");
  if (!f) return;
  for (int c; (c = fgetc(f)) != EOF;) {
    if (c >= 0x80 && c <= 0x9F) {
      fprintf(stderr, "%s: byte 0x%02X from UTF-8 text\n", what, c);
      abort();
    }
  }
  fclose(f);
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
    FuzzSeed(seeds, "utf8.html",
             "<body><p>\xE2\x80\x9C" "Don\xE2\x80\x99t\xE2\x80\x9D \xE2\x80\x94 \xC5\x81\xC3\xB3" "d\xC5\xBA"
             "\xE2\x80\xA6</p><pre>\xC3\x86var \xE2\x80\x98x\xE2\x80\x99 &#150;</pre></body>\n");
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MainFakesReset();
  snprintf(pdf_filename, sizeof(pdf_filename), "%s/book.html", FuzzDir().c_str());
  snprintf(text_filename, sizeof(text_filename), "%s/book.txt", FuzzDir().c_str());
  snprintf(book_name, sizeof(book_name), "book");
  if (!FuzzWriteFile(pdf_filename, data, size)) return 0;
  config.html_paragraph_spacing = (char)(size % 3);
  CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr);
  if (!IsUtf8(data, size)) return 0;
  CheckNoControlBytes("HTML book");
  // The same bytes as a text book, converted into its cache.
  snprintf(pdf_filename, sizeof(pdf_filename), "%s/books/book.txt", FuzzDir().c_str());
  if (!FuzzWriteFile(pdf_filename, data, size)) return 0;
  load_control_force_reconvert = 1;
  if (CreateTextFileIfNeeded() && CreateTextFileMadeByLastLoad()) CheckNoControlBytes("text book");
  load_control_force_reconvert = 0;
  return 0;
}
