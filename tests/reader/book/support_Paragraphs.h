// The paragraph list of a converted text file, made as the reading view's loading sequence makes
// it: the page-break analysis, the width pass and the three paragraph passes, with every text
// allocated between the length and reading passes. For the book tests, the fuzz targets and the
// benchmarks, which run the passes without the reading view.
#ifndef SUPPORT_PARAGRAPHS_H
#define SUPPORT_PARAGRAPHS_H

#include <cstdlib>

#include "BookPageBreaks.h"
#include "BookParagraphs.h"

namespace book_support {

// The texts that the reading view gives every entry between the length and reading passes.
inline bool AllocParagraphTexts() {
  for (int i = 0; i < num_lines; i++) {
    line_list[i].text = static_cast<char*>(malloc(line_list[i].length + 1));
    if (!line_list[i].text) return false;
    line_list[i].text[0] = 0;
  }
  return true;
}

// Needs text_filename, buffer and the config; false when a pass fails.
inline bool AssembleParagraphs() {
  return AnalysePageBreaks() && GetMaxLineWidthInTextFile() && CountNumLinesInTextFile() && CalcLineLengths() &&
         AllocParagraphTexts() && ReadLinesIntoMemory() == 1;
}

inline void FreeParagraphs() {
  if (line_list)
    for (int i = 0; i < num_lines; i++) free(line_list[i].text);
  free(line_list);
  line_list = nullptr;
  num_lines = 0;
}

}  // namespace book_support

#endif
