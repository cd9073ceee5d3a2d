// What a PDF states about each printed line of its converted text: where the line stands on its
// page in points, whether it is set in a fixed-pitch font, its font size and the width of its
// first word. The PDF converter writes one record per line of the text file into a file beside
// it, "<text file>.lines"; the line classifier reads them in step with the text's lines. A text
// file without such a file (a text, HTML or OPF book) is classified by its characters alone.
#ifndef BOOKLINEFACTS_H
#define BOOKLINEFACTS_H

#include <cstddef>
#include <cstdint>

enum : uint8_t {
  BOOK_FACTS_KNOWN = 1,        // the line's words were found on the page (else the record says nothing)
  BOOK_FACTS_FIXED_PITCH = 2,  // every word of it is set (mostly) in a fixed-pitch font
  BOOK_FACTS_ODD_PAGE = 4,     // it stands on an odd page (pages numbered from 1)
};

// One line's record, as written (host byte order: the file is a cache of this machine). Positions
// in quarter points from the page's top left corner, clamped to 0 .. 65535.
struct BookLineFacts {
  uint16_t left;        // its first letter's left edge
  uint16_t right;       // its last letter's right edge
  uint16_t top;         // the top of its highest letter
  uint16_t baseline;    // its first word's baseline
  uint16_t first_word;  // the width of its first word (up to the first blank)
  uint8_t font_size;    // its first word's size in half points, at most 255
  uint8_t flags;        // BOOK_FACTS_*
};
static_assert(sizeof(BookLineFacts) == 12, "a line's record is 12 bytes");
static_assert(offsetof(BookLineFacts, first_word) == 8 && offsetof(BookLineFacts, flags) == 11,
              "the record's fields stand where the file has them");

// The end of the file, after its records: what text file they were made with.
struct BookLineFactsTrailer {
  char mark[8];         // "LecLine1"
  uint64_t lines;       // records before it: the text file's lines
  uint64_t text_bytes;  // the text file's size in bytes
};
static_assert(sizeof(BookLineFactsTrailer) == 24, "the trailer is 24 bytes");

// Quarter points of a length in points, clamped to the record's range.
uint16_t BookLineFactsQuarterPoints(double points);

// The trailer of a file of `lines` records made with a text of text_bytes bytes.
BookLineFactsTrailer BookLineFactsMakeTrailer(uint64_t lines, uint64_t text_bytes);

// The name of the line facts beside the text file text_name: "<text_name>.lines" (a cache's name
// leaves room for it in its folder: BookCacheNames). 0 when it does not fit in size bytes.
char BookLineFactsName(const char* text_name, char* out, uint32_t size);

// The line facts of the text file text_name of text_bytes bytes, open at their first record, and
// their number into *lines; null when there are none, or they were made with another text: they
// are used only when they hold a record for every line of the text, no more and no fewer.
void* BookLineFactsOpen(const char* text_name, int64_t text_bytes, uint64_t* lines);
// The next record into *facts; 0 at the end of the records or on a failed read.
char BookLineFactsRead(void* file, BookLineFacts* facts);
void BookLineFactsClose(void* file);

#endif
