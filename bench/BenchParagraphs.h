// The paragraph list of a converted text file, made as the reading view's loading sequence makes
// it: the page-break analysis, the width pass and the three paragraph passes, with every text
// allocated between the length and reading passes. For the benchmarks that lay books out.
#ifndef BENCH_PARAGRAPHS_H
#define BENCH_PARAGRAPHS_H

#include <cstdlib>

#include "BookPageBreaks.h"
#include "BookParagraphs.h"

namespace bench {

// Needs text_filename, buffer and the config; false when a pass fails.
inline bool AssembleParagraphs() {
  if (!AnalysePageBreaks() || !GetMaxLineWidthInTextFile() || !CountNumLinesInTextFile() || !CalcLineLengths())
    return false;
  for (int i = 0; i < num_lines; i++) {
    line_list[i].text = static_cast<char*>(malloc(line_list[i].length + 1));
    if (!line_list[i].text) return false;
    line_list[i].text[0] = 0;
  }
  return ReadLinesIntoMemory() == 1;
}

inline void FreeParagraphs() {
  if (line_list)
    for (int i = 0; i < num_lines; i++) free(line_list[i].text);
  free(line_list);
  line_list = nullptr;
  num_lines = 0;
}

}  // namespace bench

#endif
