// Paragraph assembly. The converted text file holds a book as lines of a fixed layout; one line
// parser turns them into the paragraph list in three passes over the file (count the entries,
// record their lengths, fill their texts), so that every text is allocated once at its size.
// Every file line goes through the page-break keep test first.
#include "BookParagraphs.h"

#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BookPageBreaks.h"
#include "ComDebug.h"
#include "ComFile.h"
#include "MainLoad.h"

_Line* line_list;
int num_lines;
int max_line_width;
int body_line_width;
int pl_last_line_len;
char pl_last_line_finished;

namespace {

const int64_t kMaxParagraph = 0x7fff0000;
// Entries the paragraph list may hold: the list, and the display-line list that takes at least
// one line per entry, must fit the program's records.
const int64_t kMaxEntries = INT32_MAX / (int64_t)sizeof(_Line);

// The number of entries that pass 0 counted, which passes 1 and 2 must reproduce.
int pl_pass0_count;
// Entries of line_list as allocated by pass 1; the parser never writes beyond them, even when
// the text file changed between passes.
int pl_list_size;
_Line* pl_list;  // the list that pass 1 allocated, to tell it from a list freed since
// Pass 2: bytes written so far into the open paragraph's text.
uint32_t pl_text_len;
// Set when the book gave more entries than the list may hold; the pass then fails.
bool pl_too_many;
// The test seam of ParseLinesInjectCountStart: where the count of the passes starts.
int pl_count_start = 1;

// 1 when the book is laid out in printed lines (a converted PDF, a wrapped text book): its body
// lines share one width and a full line runs on into the next. 0 when every line is a paragraph
// of its own (a converted HTML book, a text book of unwrapped paragraphs): then only a line at the
// margin that is at least two thirds of the longest line goes on with its paragraph.
bool pl_printed_lines;
// The widest body lines a printed page holds, in bytes; a book whose body lines are wider is made
// of unwrapped paragraphs.
const int kWidestPrintedLine = 250;
// The open paragraph's last line: the indentation a line must have to continue it (for a list
// item, the column where its text starts), how many lines it holds, and the word piece before
// its trailing hyphen when it ended in a letter and "-".
int pl_prev_indent;
int pl_prev_item_indent = -1;  // the depth of the last line's list mark, -1 when it opened no item
int pl_para_lines;
// The deepest first-line indent of a paragraph whose other lines stand at the margin: a few
// blanks. A line set deeper opens a block (a man page's body, a definition), which the margin
// after it does not go on with.
const int kFirstLineIndent = 6;
const int kMaxWordPiece = 63;
unsigned char pl_piece[kMaxWordPiece + 1];
int pl_piece_len;  // -1: no trailing hyphen; 0: a hyphen after a piece too long to look up

// Letters of the single-byte text: ASCII and the Latin-1 letters.
// Looked up in a table: the word check of the first pass asks it of every byte of the book.
struct LetterTable {
  bool is[256];
  constexpr LetterTable() : is() {
    for (int c = 0; c < 256; c++)
      is[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
  }
};
constexpr LetterTable kLetters;
inline bool IsLetter(unsigned char c) { return kLetters.is[c]; }
bool IsLower(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7); }
unsigned char ToLower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? (unsigned char)(c + 32) : c;
}

int LeadingBlanks(const unsigned char* line) {
  int n = 0;
  while (line[n] == ' ' || line[n] == '\t') n++;
  return n;
}

// The length of the list mark that opens the text p (a bullet, "1." "12)" "a)" "(iv)"), when a
// blank or the line's end follows it; 0 when p opens no list item.
int ListMarkLength(const unsigned char* p) {
  int n = 0;
  if (p[0] == 0xB7 || p[0] == 0x95 || p[0] == '*' || p[0] == '-' || p[0] == 0x96) {
    n = 1;
  } else if (p[0] >= '0' && p[0] <= '9') {
    while (n < 3 && p[n] >= '0' && p[n] <= '9') n++;
    n = p[n] == '.' || p[n] == ')' ? n + 1 : 0;
  } else if (IsLetter(p[0]) && p[1] == ')') {
    n = 2;
  } else if (p[0] == '(') {
    n = 1;
    while (n < 5 && (IsLetter(p[n]) || (p[n] >= '0' && p[n] <= '9'))) n++;
    n = n > 1 && p[n] == ')' ? n + 1 : 0;
  }
  return n > 0 && (p[n] == ' ' || p[n] == '\t' || p[n] == 0) ? n : 0;
}

// The word piece before a line's trailing hyphen: its length (-1 when the line does not end in a
// letter and "-", 0 when the piece is too long to look up) and, through *piece, where it starts.
int HyphenPiece(const unsigned char* line, uint32_t len, const unsigned char** piece) {
  if (len < 2 || line[len - 1] != '-' || !IsLetter(line[len - 2])) return -1;
  uint32_t start = len - 1;
  while (start > 0 && IsLetter(line[start - 1])) start--;
  *piece = line + start;
  uint32_t n = len - 1 - start;
  return n > (uint32_t)kMaxWordPiece ? 0 : (int)n;
}

// The lowercase word that opens the text p: its length, 0 when p does not open with one.
uint32_t LowercaseWord(const unsigned char* p) {
  if (!IsLower(p[0])) return 0;
  uint32_t n = 1;
  while (IsLetter(p[n])) n++;
  return n;
}

// The words that a hyphen at a line's end cuts in two, joined and in lowercase, gathered by the
// width pass; the first parser pass marks those that the book also holds whole. The hyphen is
// dropped when a line end cuts such a word ("manip-" "ulation"), and kept otherwise ("well-").
class JoinedWords {
 public:
  static const size_t kLongestWord = 256;  // longer runs of letters are no words to join

  void Clear() {
    slots_.clear();
    words_.clear();
    chars_.clear();
    shapes_.reset();
    min_len_ = SIZE_MAX;
    max_len_ = 0;
  }
  bool Empty() const { return words_.empty(); }
  void Add(const unsigned char* piece, int piece_len, const unsigned char* rest, uint32_t rest_len) {
    if ((uint64_t)piece_len + rest_len > kLongestWord) return;  // no word; never looked up
    std::string key;
    for (int i = 0; i < piece_len; i++) key += (char)ToLower(piece[i]);
    for (uint32_t i = 0; i < rest_len; i++) key += (char)ToLower(rest[i]);
    if (Find(key.data(), key.size(), Hash(key.data(), key.size())) >= 0) return;
    if (words_.size() * 2 >= slots_.size()) Grow();
    words_.push_back({chars_.size(), key.size(), Hash(key.data(), key.size()), false});
    chars_ += key;
    Place(words_.size() - 1);
    shapes_[Shape(key.size(), (unsigned char)key[0], (unsigned char)key.back())] = true;
    if (key.size() < min_len_) min_len_ = key.size();
    if (key.size() > max_len_) max_len_ = key.size();
  }
  // Marks every gathered word that stands whole among the words of the line. This runs over every
  // word of the book: a word is only measured, and lowered and looked up only where a gathered
  // word has its length and its first and last letters.
  void MarkWholeWords(const unsigned char* line) {
    for (const unsigned char* p = line; *p;) {
      if (!IsLetter(*p)) {
        p++;
        continue;
      }
      const unsigned char* start = p;
      while (IsLetter(*p)) p++;
      const size_t n = (size_t)(p - start);
      if (n < min_len_ || n > max_len_ || !MayBeGathered(n, start[0], start[n - 1])) continue;
      char word[kLongestWord];
      for (size_t i = 0; i < n; i++) word[i] = (char)ToLower(start[i]);
      int at = Find(word, n, Hash(word, n));
      if (at >= 0) words_[at].whole = true;
    }
  }
  // 1 when the joined word is known whole, 0 when not, -1 when it was never gathered.
  int IsWhole(const unsigned char* piece, int piece_len, const unsigned char* rest, uint32_t rest_len) const {
    if ((uint64_t)piece_len + rest_len > kLongestWord) return -1;
    char key[kLongestWord];
    size_t n = 0;
    for (int i = 0; i < piece_len; i++) key[n++] = (char)ToLower(piece[i]);
    for (uint32_t i = 0; i < rest_len; i++) key[n++] = (char)ToLower(rest[i]);
    if (n < min_len_ || n > max_len_) return -1;
    int at = Find(key, n, Hash(key, n));
    return at < 0 ? -1 : words_[at].whole ? 1 : 0;
  }

 private:
  static const uint64_t kHashStart = 1469598103934665603ull;
  static const uint64_t kHashStep = 1099511628211ull;
  struct Word {
    size_t at, len;
    uint64_t hash;
    bool whole;
  };
  // A word's length with its first and last letters (either case), folded into the bits of shapes_.
  static size_t Shape(size_t n, unsigned char first, unsigned char last) {
    return (n * 977 + ToLower(first) * 31 + ToLower(last)) % kShapes;
  }
  bool MayBeGathered(size_t n, unsigned char first, unsigned char last) const {
    return shapes_[Shape(n, first, last)];
  }
  static uint64_t Hash(const char* s, size_t n) {
    uint64_t h = kHashStart;
    for (size_t i = 0; i < n; i++) h = (h ^ (unsigned char)s[i]) * kHashStep;
    return h;
  }
  int Find(const char* s, size_t n, uint64_t h) const {
    if (slots_.empty()) return -1;
    for (size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      uint32_t slot = slots_[i];
      if (!slot) return -1;
      const Word& w = words_[slot - 1];
      if (w.hash == h && w.len == n && !memcmp(chars_.data() + w.at, s, n)) return (int)slot - 1;
    }
  }
  void Place(size_t index) {
    size_t i = words_[index].hash & (slots_.size() - 1);
    while (slots_[i]) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = (uint32_t)index + 1;
  }
  void Grow() {
    slots_.assign(slots_.empty() ? 256 : slots_.size() * 2, 0);
    for (size_t i = 0; i < words_.size(); i++) Place(i);
  }
  std::vector<uint32_t> slots_;  // index + 1 into words_, 0 for a free slot
  std::vector<Word> words_;
  std::string chars_;
  static const size_t kShapes = 1 << 14;
  std::bitset<kShapes> shapes_;  // the shapes of the gathered words
  size_t min_len_ = SIZE_MAX, max_len_ = 0;
};
JoinedWords pl_joined_words;

// Counts one more entry, unless the list is full: then the pass is refused with its reason.
void NextEntry() {
  if ((int64_t)num_lines + 1 > kMaxEntries) {
    if (!pl_too_many)
      DebugError("ParseLinesDoLineFromFile", "Book too large: more than %d entries in <%s>", (int)kMaxEntries,
                 text_filename);
    pl_too_many = true;
    return;
  }
  num_lines++;
}

bool HasEntry(int i) { return line_list && line_list == pl_list && i >= 0 && i < pl_list_size; }

// Closing the open paragraph: in pass 1 its length is recorded; in pass 2 the entry's length
// becomes what was really written, so that length and text always agree.
void CloseParagraph(char pass) {
  if (HasEntry(num_lines)) {
    if (pass == 1) line_list[num_lines].length = (uint32_t)pl_last_line_len;
    if (pass == 2 && line_list[num_lines].text) line_list[num_lines].length = pl_text_len;
  }
  NextEntry();
  pl_last_line_len = 0;
  pl_last_line_finished = 1;
  pl_text_len = 0;
  pl_para_lines = 0;
  pl_piece_len = -1;
}

void AddEmptyEntry(char pass, uint8_t mark) {
  if (HasEntry(num_lines)) {
    _Line* e = &line_list[num_lines];
    if (pass >= 1) {
      e->length = 0;
      e->mark = mark;
      if (e->text) e->text[0] = 0;
    }
  }
  NextEntry();
}

// Pass 2: appends n bytes to the open paragraph's text within the room counted in pass 1.
void AppendText(const unsigned char* src, uint32_t n) {
  if (!HasEntry(num_lines)) return;
  _Line* e = &line_list[num_lines];
  if (!e->text) return;
  uint32_t room = e->length > pl_text_len ? e->length - pl_text_len : 0;
  if (n > room) n = room;
  memcpy(e->text + pl_text_len, src, n);
  pl_text_len += n;
  e->text[pl_text_len] = 0;
}

// Pass 2: takes the last byte (a line end's hyphen) off the open paragraph's text.
void DropLastByte(char pass) {
  pl_last_line_len--;
  if (pass != 2 || pl_text_len == 0 || !HasEntry(num_lines) || !line_list[num_lines].text) return;
  line_list[num_lines].text[--pl_text_len] = 0;
}

// Appends the open paragraph's next piece (an optional blank and a line) and keeps its length.
void GrowParagraph(char pass, bool blank, const unsigned char* text, uint32_t len) {
  pl_last_line_len += (int)len + (blank ? 1 : 0);
  pl_last_line_finished = 0;
  if (pass != 2) return;
  if (blank) AppendText((const unsigned char*)" ", 1);
  AppendText(text, len);
  if ((int)pl_text_len != pl_last_line_len) {
    const char* shown = HasEntry(num_lines) && line_list[num_lines].text ? line_list[num_lines].text : "";
    DebugError("ParseLinesDoLineFromFile", "Line %d <%s> - Len error [last:%d != now:%d]", num_lines,
               shown, pl_last_line_len, (int)pl_text_len);
    pl_last_line_len = (int)pl_text_len;
  }
}

// One pass over the kept lines of the text file. Returns the parser's result; sets *quit when
// loading was cancelled.
char RunPass(const char* name, char pass, bool* quit) {
  *quit = false;
  void* file = BookOpenTextFileForPass(name);
  if (!file) return 0;
  ParseLinesStart();
  uint32_t index = 0;
  while (ComFileReadLine(file, buffer, BOOK_READ_LIMIT)) {
    if (PageBreaksIncludeThisLineFromFile(index++)) {
      if (!ParseLinesDoLineFromFile((unsigned char*)buffer, pass)) {
        DebugError(name, "ParseLinesDoLineFromFile() failed");
        return ComFileCloseAndFail(file);
      }
    }
    if (quit_loading_book) {
      ComFileClose(file);
      if (pass != 0) num_lines = pl_pass0_count;
      *quit = true;
      return 1;
    }
    if (pass != 0 && num_lines > pl_pass0_count) {
      DebugError(name, "Internal Error");
      num_lines = pl_pass0_count;
      return ComFileCloseAndFail(file);
    }
  }
  if (BookTextFilePassFailed(file, name)) {
    if (pass != 0) num_lines = pl_pass0_count;
    return ComFileCloseAndFail(file);
  }
  ComFileClose(file);
  if (!ParseLinesEnd(pass)) {
    DebugError(name, "ParseLinesEnd(%d) failed", pass);
    return 0;
  }
  if (pass != 0 && num_lines != pl_pass0_count) {
    DebugError(name, "Internal Error 2");
    num_lines = pl_pass0_count;
    return 0;
  }
  return 1;
}

// A list left from an earlier load that the reading view did not free.
void FreeOldLineList() {
  if (line_list && line_list == pl_list) {
    for (int i = 0; i < pl_list_size; i++) free(line_list[i].text);
    free(line_list);
    line_list = nullptr;
  }
  pl_list = nullptr;
  pl_list_size = 0;
}

}  // namespace

char ParseLinesStart() {
  num_lines = 0;
  pl_last_line_len = 0;
  pl_last_line_finished = 1;
  pl_text_len = 0;
  pl_too_many = false;
  pl_para_lines = 0;
  pl_piece_len = -1;
  if (HasEntry(0)) {
    line_list[0].length = 0;
    if (line_list[0].text) line_list[0].text[0] = 0;
  }
  num_lines = pl_count_start;
  return 1;
}

void ParseLinesInjectCountStart(int n) { pl_count_start = n > 1 ? n : 1; }

char ParseLinesDoLineFromFile(unsigned char* line, char pass) {
  if (quit_loading_book) return 1;
  if (!line) return 0;
  if ((pass == 1 || pass == 2) && !line_list) return 0;
  if (pass == 0 && !pl_joined_words.Empty()) pl_joined_words.MarkWholeWords(line);

  bool divider_line = false;
  if (line[0] == '\f') {
    // A blank page gives several form feeds in a row; none of them is text.
    while (line[0] == '\f') line++;
    if (!remove_page_break_line[0] && lines_to_remove_before_page_break[0] == 0 &&
        lines_to_remove_after_page_break[0] == 0) {
      // Nothing is dropped around the breaks: the break shows as a divider and the next page
      // starts a paragraph of its own.
      if (!pl_last_line_finished)
        CloseParagraph(pass);
      else
        AddEmptyEntry(pass, 0);  // the entry left there stays empty
      AddEmptyEntry(pass, 0);
      AddEmptyEntry(pass, 1);
      divider_line = true;
    }
    // Otherwise only the form feed goes, so a paragraph runs on across the break. The keep test
    // has already dropped the whole line where the analysis found it to be a running header.
  }

  uint32_t len = (uint32_t)strlen((const char*)line);
  if (len == 0) {
    if (!pl_last_line_finished) {
      if (pl_last_line_len == 0) {
        DebugError("ParseLinesDoLineFromFile", "Internal Error LB - Len=0 but not finished");
        return 0;
      }
      CloseParagraph(pass);
    }
    AddEmptyEntry(pass, 0);
    return pl_too_many ? 0 : 1;
  }

  // A horizontal rule is always an entry of its own.
  if (len == 1 && line[0] == 0x01) {
    if (!pl_last_line_finished) CloseParagraph(pass);
    GrowParagraph(pass, false, line, len);
    CloseParagraph(pass);
    return pl_too_many ? 0 : 1;
  }

  const int indent = LeadingBlanks(line);
  const int mark = pl_printed_lines ? ListMarkLength(line + indent) : 0;
  const unsigned char* text = line;  // what the paragraph takes of the line
  uint32_t text_len = len;
  bool blank = false;
  if (!pl_last_line_finished) {
    // The line goes on with the open paragraph when it stands where the paragraph's last line
    // stood (an indented block is one paragraph), or at the margin after a first-line indent.
    // A list item, a line indented further, and a line at the margin after an indented block
    // begin paragraphs of their own. A list item's next line stands under its text, or under its
    // mark where the item does not hang.
    const bool same_depth = indent == pl_prev_indent || indent == pl_prev_item_indent;
    const bool after_first_line_indent = indent == 0 && pl_para_lines == 1 && pl_prev_indent <= kFirstLineIndent;
    const bool goes_on = pl_printed_lines ? !mark && (same_depth || after_first_line_indent) : indent == 0;
    // A paragraph never outgrows its 32-bit length (a huge file of unbroken lines).
    bool too_long = (int64_t)pl_last_line_len + 1 + len > kMaxParagraph;
    if (!goes_on || too_long) {
      CloseParagraph(pass);
      blank = indent > 0 || too_long;  // ahead of an indented line, whose indentation stays
    } else {
      text = line + indent;
      text_len = len - (uint32_t)indent;
      blank = true;
      uint32_t word = pl_piece_len >= 0 ? LowercaseWord(text) : 0;
      if (word) {
        // A word cut by the hyphen at the end of the last line: joined without the blank, and
        // without the hyphen when the book holds the word whole elsewhere.
        blank = false;
        if (pl_piece_len > 0 && pl_joined_words.IsWhole(pl_piece, pl_piece_len, text, word) == 1)
          DropLastByte(pass);
      }
    }
  }
  GrowParagraph(pass, blank, text, text_len);
  pl_para_lines++;
  pl_prev_indent = mark ? indent + mark + LeadingBlanks(line + indent + mark) : indent;
  pl_prev_item_indent = mark ? indent : -1;
  pl_piece_len = -1;
  if (pl_printed_lines && line[len - 1] == '-') {
    const unsigned char* piece = nullptr;
    pl_piece_len = HyphenPiece(line, len, &piece);
    if (pl_piece_len > 0) memcpy(pl_piece, piece, (size_t)pl_piece_len);
  }

  // Gaps inside the line (a table, a spaced heading) end the paragraph; its indentation is no gap.
  bool spaced = strstr((const char*)line + (pl_printed_lines ? indent : 0), "          ") != nullptr;
  // An indented line that ends as a statement or a block of code does ("x = 1;", "{", "}").
  bool code_end = false;
  if (pl_printed_lines && indent > 0) {
    uint32_t last = len;
    while (last > 0 && (line[last - 1] == ' ' || line[last - 1] == '\t')) last--;
    const unsigned char end = last > 0 ? line[last - 1] : 0;
    code_end = end == ';' || end == '{' || end == '}';
  }
  // A line that stops short of the body's right edge ends its paragraph: at the margin, two thirds
  // of the body width; in an indented block, where lines of code run long too, four fifths.
  int full = pl_printed_lines && indent > 0 ? 4 * body_line_width / 5 : 2 * body_line_width / 3;
  if (divider_line || spaced || code_end || (int64_t)len < (int64_t)full) CloseParagraph(pass);
  return pl_too_many ? 0 : 1;
}

char ParseLinesEnd(char pass) {
  if ((pass == 1 || pass == 2) && !line_list) return 0;
  if (!pl_last_line_finished) CloseParagraph(pass);
  return pl_too_many ? 0 : 1;
}

// The width that decides whether a line is full, in a book laid out in printed lines, is that of
// its body lines: the length that four in five of the kept lines (empty ones aside) do not pass.
// The longest line would let one index row, a wide table or a long address make every body line
// short. A book is laid out in printed lines when its body lines are no wider than a page's and
// one full line in four or more runs on (ends in a letter, a comma or a hyphen); otherwise its
// lines are its paragraphs and the longest line is the measure.
char GetMaxLineWidthInTextFile() {
  max_line_width = 0;
  body_line_width = 0;
  pl_joined_words.Clear();
  if (!buffer) return 0;
  void* file = BookOpenTextFileForPass("GetMaxLineWidthInTextFile");
  if (!file) return 0;
  static uint32_t lengths[BOOK_READ_LIMIT + 1];  // how many kept lines have each length
  static uint32_t run_on[BOOK_READ_LIMIT + 1];   // how many of them run on into the next line
  memset(lengths, 0, sizeof(lengths));
  memset(run_on, 0, sizeof(run_on));
  pl_printed_lines = false;
  uint64_t text_lines = 0;
  // The word piece before the last kept line's trailing hyphen, as the parser will see it.
  unsigned char piece[kMaxWordPiece + 1];
  int piece_len = -1;
  uint32_t index = 0;
  while (ComFileReadLine(file, buffer, BOOK_READ_LIMIT)) {
    if (!PageBreaksIncludeThisLineFromFile(index++)) continue;
    int len = (int)strlen(buffer);
    if (len > max_line_width) max_line_width = len;
    const unsigned char* line = (const unsigned char*)buffer;
    while (*line == '\f') line++;
    uint32_t text_len = (uint32_t)(len - (line - (const unsigned char*)buffer));
    if (text_len == 0) {
      piece_len = -1;
      continue;
    }
    const uint32_t slot = text_len < BOOK_READ_LIMIT ? text_len : BOOK_READ_LIMIT;
    lengths[slot]++;
    text_lines++;
    uint32_t last = text_len;
    while (last > 0 && line[last - 1] == ' ') last--;
    if (last > 0 && (IsLetter(line[last - 1]) || line[last - 1] == ',' || line[last - 1] == '-')) run_on[slot]++;
    if (piece_len > 0) {
      const unsigned char* rest = line + LeadingBlanks(line);
      uint32_t word = LowercaseWord(rest);
      if (word) pl_joined_words.Add(piece, piece_len, rest, word);
    }
    piece_len = -1;
    if (line[text_len - 1] == '-') {
      const unsigned char* at = nullptr;
      piece_len = HyphenPiece(line, text_len, &at);
      if (piece_len > 0) memcpy(piece, at, (size_t)piece_len);
    }
  }
  if (BookTextFilePassFailed(file, "GetMaxLineWidthInTextFile")) return ComFileCloseAndFail(file);
  ComFileClose(file);
  if (max_line_width == 0) {
    DebugError("GetMaxLineWidthInTextFile", "Empty text file <%s>", text_filename);
    return 0;
  }
  uint64_t below = 0;
  for (int n = 1; n <= (int)BOOK_READ_LIMIT && text_lines > 0; n++) {
    below += lengths[n];
    if (below * 5 >= text_lines * 4) {
      body_line_width = n;
      break;
    }
  }
  uint64_t full_lines = 0, running_on = 0;
  for (int n = 2 * body_line_width / 3; n <= (int)BOOK_READ_LIMIT; n++) {
    full_lines += lengths[n];
    running_on += run_on[n];
  }
  pl_printed_lines = body_line_width <= kWidestPrintedLine && full_lines > 0 && running_on * 4 >= full_lines;
  if (!pl_printed_lines) body_line_width = max_line_width;
  return 1;
}

char CountNumLinesInTextFile() {
  if (!buffer) return 0;
  pl_pass0_count = 0;
  bool quit;
  if (!RunPass("CountNumLinesInTextFile", 0, &quit)) return 0;
  if (quit) return 1;
  pl_pass0_count = num_lines;
  if (num_lines <= 1) {
    DebugError("CountNumLinesInTextFile", "Empty text file <%s>", text_filename);
    return 0;
  }
  return 1;
}

char CalcLineLengths() {
  if (!buffer) return 0;
  FreeOldLineList();
  if (pl_pass0_count <= 0) return 0;
  line_list = static_cast<_Line*>(calloc((size_t)pl_pass0_count, sizeof(_Line)));
  if (!line_list) {
    DebugError("CalcLineLengths", "No memory for line list (size: %u)", (unsigned)pl_pass0_count);
    return 0;
  }
  pl_list = line_list;
  pl_list_size = pl_pass0_count;
  num_lines = pl_pass0_count;
  bool quit;
  return RunPass("CalcLineLengths", 1, &quit);
}

char ReadLinesIntoMemory() {
  if (!buffer || !line_list) return 0;
  bool quit;
  return RunPass("ReadLinesIntoMemory", 2, &quit);
}
