// The text pipeline on any bytes taken as a converted text file: the page-break analysis, the
// three paragraph passes (line reader included) and the formatting into display lines, with a
// font of fixed advances.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BookFormat.h"
#include "BookPageBreaks.h"
#include "BookParagraphs.h"
#include "ComFreeType.h"
#include "Config.h"
#include "FuzzSupport.h"
#include "LecFont.h"
#include "MainLoad.h"
#include "support_MainFakes.h"
#include "support_Paragraphs.h"

namespace {

// Zeroed and then filled in once by LLVMFuzzerInitialize; book_font points at it for every input.
_ComFreeTypeFont fz_font;

// Releases what one input built, so the next one starts empty.
void FreeAll() {
  book_support::FreeParagraphs();
  FormatLinesRelease();
  PageBreaksRelease();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  MainFakesAllocBuffers();
  memset(&fz_font, 0, sizeof(fz_font));
  fz_font.setup = 1;
  fz_font.letter_count = 256;
  fz_font.scale_x = fz_font.scale_y = 1.0f;
  // Every code from 32 to 255 is 10 units wide; 127 and the codes below 32 (left at zero by the
  // memset) take no width. A draw width of 100 therefore holds 10 characters.
  for (int c = 32; c < 256; c++) fz_font.advance[c] = 10.0f;
  fz_font.advance[127] = 0.0f;
  book_font = &fz_font;
  FuzzSeedRun([](const std::string& seeds) {
    std::string book;
    for (int page = 1; page <= 4; page++) {
      // Four pages split by form feeds, each with the same header line and a lone centred page
      // number, for the page-break analysis to find.
      book += (page > 1 ? "\f" : "") + std::string("The Lectrel Tales              Chapter One\n\n");
      for (int l = 0; l < 6; l++) book += "A line of the body that runs on and on, word after word.\n";
      book += "\n                              " + std::to_string(page) + "\n";
    }
    book += "\f";
    FuzzSeed(seeds, "pages.txt", book);
    // CRLF, lone CR, a tab, runs of blank lines, an indent and a 3000-byte line with no blank.
    FuzzSeed(seeds, "paragraphs.txt",
             "First paragraph\r\ncontinues here.\r\n\r\nSecond\tone with a tab\rand a CR.\n\n\n"
             "   indented\n" + std::string(3000, 'x') + "\n");
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MainFakesReset();
  snprintf(text_filename, sizeof(text_filename), "%s/book.txt", FuzzDir().c_str());
  if (!FuzzWriteFile(text_filename, data, size)) return 0;
  // The input's size picks the options: its parity picks page_divisions, and size % 7 picks a
  // width from 100 to 640. For example, size 10 gives 3, which is 370 units or 37 characters.
  config.page_divisions = (char)(size & 1);
  max_draw_width = 100.0f + (float)(size % 7) * 90.0f;
  if (book_support::AssembleParagraphs()) FormatLines();
  FreeAll();
  // These per-division counts and the quit flag are reset too, so each input starts from the same
  // state.
  for (int c = 0; c < 5; c++) {
    remove_page_break_line[c] = 0;
    lines_to_remove_before_page_break[c] = 0;
    lines_to_remove_after_page_break[c] = 0;
  }
  quit_loading_book = 0;
  return 0;
}
