// Paragraph assembly: joins the lines of the converted text file into the paragraph list, one
// entry per paragraph, empty line and page divider, in three passes (count, lengths, texts).
#ifndef BOOKPARAGRAPHS_H
#define BOOKPARAGRAPHS_H

#include "BookLine.h"

extern _Line* line_list;            // the paragraph list; owned and freed by the reading view
extern int num_lines;               // entries; during a pass the entry being filled
extern int max_line_width;          // bytes of the longest kept file line
extern int body_line_width;         // the body lines' width in bytes: a line is full where the next
                                    // line's first word would not have fitted after it (the
                                    // longest line's where every line is a paragraph)
extern int pl_last_line_len;        // length of the open paragraph so far
extern char pl_last_line_finished;  // 1 when no paragraph is open

// All return 1 on success (also when loading was cancelled), 0 on failure.
char GetMaxLineWidthInTextFile();
char CountNumLinesInTextFile();  // pass 0: num_lines
char CalcLineLengths();          // pass 1: allocates line_list, records every length
char ReadLinesIntoMemory();      // pass 2: fills the texts the caller allocated

char ParseLinesStart();
char ParseLinesDoLineFromFile(unsigned char* line, char pass);
char ParseLinesEnd(char pass);

// Test seam: the passes count their entries from n (instead of 1) after entry 0, so that a test
// reaches the list's limit without a book of millions of lines. 1 turns it off.
void ParseLinesInjectCountStart(int n);

#endif
