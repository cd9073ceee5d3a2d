// Paragraph assembly. The converted text file holds a book as lines of a fixed layout; one line
// parser turns them into the paragraph list in three passes over the file (count the entries,
// record their lengths, fill their texts), so that every text is allocated once at its size.
// Every file line goes through the page-break keep test first.
#include "BookParagraphs.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "BookLineFacts.h"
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
// lines share one width and a full line runs on into the next. 0 for a text book of unwrapped
// paragraphs: then only a line at the margin goes on, after a line nearly as long as the longest.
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
// The bytes the cut-word table may take in any book; a bigger book allows a 32nd of its size.
const size_t kJoinedWordsFloor = 256 * 1024;
unsigned char pl_piece[kMaxWordPiece + 1];
int pl_piece_len;  // -1: no trailing hyphen; 0: a hyphen after a piece too long to look up
unsigned char pl_piece_end;  // the letter before the trailing hyphen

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
  if (p[0] == 0xB7 || p[0] == 0x95 || p[0] == '*' || p[0] == '-' || p[0] == '+' || p[0] == 0x96) {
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

// What a printed line is, decided once from its bytes (and, for code, from the block it stands
// in). The width pass measures the body from its prose lines; the parser joins by it.
enum class LineKind : uint8_t {
  kProse,
  kEntry,      // opens with a list or item mark, a section number or a bug number, or is a
               // contents or index entry: it begins a paragraph, and no entry goes on with it
  kTableRow,   // holds a column gap: a paragraph of its own
  kCode,       // a line of code or program output in an indented block: a paragraph of its own
  kSeparator,  // symbols only ("%", "* * *", "----"): a paragraph of its own
};

struct PrintedLine {
  LineKind kind = LineKind::kProse;
  bool complete = false;       // an entry ending in a page number: nothing goes on with it
  bool heading = false;        // opens with a section number and a title
  bool sentence_mark = false;  // its mark may open a wrapped line of a sentence: "(1)", "- ", "a)"
  uint16_t mark_shape = 0;     // its mark's shape: the class of its first byte and its last byte
  bool capital = false;        // its text opens with a capital letter
  bool open_end = false;       // ends inside a sentence (not after ".", "!" or "?")
  bool cut_end = false;        // ends inside a sentence for sure: after a lowercase letter, a comma
                               // or a letter and "-"
  bool soft_end = false;       // ends in a comma or a letter and "-": runs on even from a short line
  bool colon_end = false;      // ends in ":", introducing what follows
  bool lower_start = false;    // opens with a lowercase letter
  bool tab_indent = false;     // its indentation holds a tab
  uint8_t quote = 0;           // the depth of a mail's quotation that it opens with
  // Set apart only where a neighbouring line agrees (printed books): a column gap that a
  // neighbour's gap or word start lines up with, a statement's ";" beside code, a number that
  // goes on from or to the neighbour's in a numbered listing.
  bool gap = false;
  bool semicolon = false;
  int16_t number = -1;         // the number (up to four digits) and blank that open it, else -1
  // Columns, which a line read whole keeps below BOOK_READ_LIMIT.
  int16_t indent = 0;
  int16_t text_indent = 0;  // where the lines of an entry stand: after its mark and the blanks after it
  int16_t item_indent = -1;  // also there, under its mark, when its text does not stand in a column
  int16_t end = 0;           // bytes up to its last non-blank: the width it fills
  int16_t first_word = 0;    // bytes of its first word
  int16_t last_cell = 0;     // a row's: where the text after its last column gap starts
  int16_t length = 0;        // bytes of the whole line, as classified
  // The same places in columns, a TAB taken to the next multiple of eight: where a line stands
  // under another and how wide it is are seen on the page, not in bytes.
  int16_t col = 0, text_col = 0, item_col = -1, end_col = 0, last_cell_col = 0;
};
static_assert(BOOK_READ_LIMIT <= INT16_MAX, "a line's columns fit the line record");

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }
bool IsUpper(unsigned char c) { return IsLetter(c) && !IsLower(c); }

int Digits(const unsigned char* p, int most) {
  int n = 0;
  while (n < most && IsDigit(p[n])) n++;
  return IsDigit(p[n]) ? 0 : n;
}

// A column gap: this many blanks between two words of a row.
const int kColumnGap = 3;

// The mark that opens the entry at p, when it opens one: a list mark, "[12345]", a bug number,
// "==123==", a name and a colon, or an option ("-b file") followed by a gap. Its length, 0 for
// none.
int EntryMark(const unsigned char* p, int len, bool* sentence_mark) {
  *sentence_mark = false;
  int n = ListMarkLength(p);
  if (n) {
    // A bullet opens only items; "- ", "a)", "(1)" and "1." also open wrapped lines of a sentence.
    *sentence_mark = !(p[0] == 0xB7 || p[0] == 0x95 || p[0] == '*' || p[0] == 0x96);
    return n;
  }
  if (p[0] == '[') {
    while (n < 8 && (IsLetter(p[n + 1]) || IsDigit(p[n + 1]))) n++;
    return n > 0 && p[n + 1] == ']' && IsBlank(p[n + 2]) ? n + 2 : 0;
  }
  if (p[0] == '=' && p[1] == '=') {
    n = Digits(p + 2, 8);
    return n > 0 && p[n + 2] == '=' && p[n + 3] == '=' ? n + 4 : 0;
  }
  n = Digits(p, 8);
  if (n >= 5 && IsBlank(p[n])) return n;  // a bug number
  // A parameter or a field named by a word or two and a colon ("file: specify the path"). Most
  // lines hold no colon near their start, which one search tells.
  const bool colon = memchr(p, ':', (size_t)(len < 66 ? len : 66)) != nullptr;
  for (int words = 0, at = 0; colon && words < 2 && (IsLetter(p[at]) || p[at] == '_'); words++) {
    while (at < 32 && (IsLetter(p[at]) || IsDigit(p[at]) || p[at] == '_')) at++;
    if (p[at] == ':' && IsBlank(p[at + 1])) {
      *sentence_mark = true;  // a wrapped sentence may put "macros: this" at a line's start
      return at + 1;
    }
    if (p[at] != ' ') break;
    at++;
  }
  if (p[0] == '-' && (IsLetter(p[1]) || (p[1] == '-' && IsLetter(p[2])))) {
    // An option, perhaps with one argument, then a gap of two blanks or more before its text. A
    // sentence cut by the printer may put one at a line's start ("neither the -c nor the" / "-s
    // option  has  been supplied").
    *sentence_mark = true;
    int at = 1;
    for (int words = 0; words < 2; words++) {
      while (p[at] && !IsBlank(p[at])) at++;
      if (IsBlank(p[at]) && IsBlank(p[at + 1])) return LeadingBlanks(p + at + 2) || p[at + 2] ? at : 0;
      if (p[at] == '\t' && p[at + 1]) return at;  // a TAB reaches the text's column by itself
      if (!IsBlank(p[at]) || p[at + 1] == '-') return 0;
      at++;
    }
  }
  return 0;
}

// The section number that opens p ("3", "3.1.6") before the blanks and the capital of a title:
// its length, 0 for none.
int SectionNumber(const unsigned char* p) {
  int n = Digits(p, 2);
  if (!n) return 0;
  while (p[n] == '.' && IsDigit(p[n + 1])) {
    int more = Digits(p + n + 1, 3);
    if (!more) return 0;
    n += 1 + more;
  }
  if (p[n] == '.') n++;
  int blanks = LeadingBlanks(p + n);
  return blanks && IsUpper(p[n + blanks]) ? n : 0;
}

// 1 when the line (without its trailing blanks, end bytes) closes with a page number after a dot
// leader or a wide gap: a contents or index entry.
bool EndsInPageNumber(const unsigned char* line, int start, int end) {
  int at = end;
  while (at > start && IsDigit(line[at - 1])) at--;
  if (at == end) {
    while (at > start && (line[at - 1] == 'i' || line[at - 1] == 'v' || line[at - 1] == 'x')) at--;
    if (end - at > 6) return false;
  }
  if (at == end || end - at > 4 || at == start || !IsBlank(line[at - 1])) return false;
  int blanks = 0, dots = 0;
  while (at > start && (IsBlank(line[at - 1]) || line[at - 1] == '.')) {
    if (line[at - 1] == '.') dots++;
    else if (!dots) blanks++;
    at--;
  }
  return at > start && (dots >= 3 || blanks >= kColumnGap);
}

// 1 when the line holds a column gap from start on: a run of kColumnGap blanks. Justified lines
// of the PDF conversion spread their words by one or two; a few spread every gap wider, and are
// taken for rows (measured: the cuts they cost are few against the rows they keep apart).
bool HasColumnGap(const unsigned char* line, int start, int end) {
  // The classifier asks this of every line of a book: sixteen bytes at a time where the processor
  // compares them at once, a run of blanks carried from one block to the next; else eight bytes at
  // a time, the windows overlapping so that every run of three blanks lies whole in one.
  static_assert(kColumnGap == 3, "the fast search looks for three blanks");
  int i = start;
#ifdef __SSE2__
  const __m128i blank16 = _mm_set1_epi8(' ');
  uint32_t carry = 0;  // the blanks that ended the block before, as bits below bit 0 (bits 0 and 1 here)
  for (; i + 16 <= end; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
    const uint32_t m = ((uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blank16)) << 2) | carry;
    if (m & (m >> 1) & (m >> 2)) return true;
    carry = m >> 16;  // the last two bytes' bits
  }
  if (i > start) i -= (carry & 2) ? ((carry & 1) ? 2 : 1) : 0;  // the blanks that may begin a run
#endif
  for (; i + 8 <= end; i += 6) {
    uint64_t x;
    memcpy(&x, line + i, 8);
    const uint64_t eq = ~(x ^ 0x2020202020202020ull);  // all ones in a byte that is a blank
    const uint64_t blank = ((eq & 0x7f7f7f7f7f7f7f7full) + 0x0101010101010101ull) & eq & 0x8080808080808080ull;
    if (blank & (blank >> 8) & (blank >> 16)) return true;
  }
  for (i = i > start + 2 ? i - 2 : start; i + 3 <= end; i++)
    if (line[i] == ' ' && line[i + 1] == ' ' && line[i + 2] == ' ') return true;
  return false;
}

// 1 when the text (start to end) reads as code rather than words: it holds "=" or a call or ends
// a block, and fewer than half of its words are plain words.
bool ReadsAsCode(const unsigned char* line, int start, int end) {
  bool sign = line[end - 1] == '{' || line[end - 1] == '}';
  for (int i = start; i < end; i++)
    if (line[i] == '=' || (line[i] == '(' && i > start && (IsLetter(line[i - 1]) || line[i - 1] == '_'))) sign = true;
  if (!sign) return false;
  int words = 0, plain = 0;
  for (int i = start; i < end;) {
    if (IsBlank(line[i])) {
      i++;
      continue;
    }
    int j = i;
    while (j < end && IsLetter(line[j])) j++;
    int letters = j - i;
    while (j < end && (line[j] == ',' || line[j] == '.' || line[j] == ';' || line[j] == ':')) j++;
    bool is_plain = letters > 0 && (j == end || IsBlank(line[j]));
    while (j < end && !IsBlank(line[j])) j++;
    words++;
    if (is_plain) plain++;
    i = j;
  }
  return plain * 2 < words;
}

// 1 when a column gap of the line a (a run of kColumnGap blanks or more between start and end)
// ends where the line b has a word after such a gap, or the start of its text, or stands inside a
// gap of its own: the two lines are rows of one table.
bool SharesGapColumn(const unsigned char* a, int start, int end, const unsigned char* b, int b_len) {
  int b_indent = LeadingBlanks(b);
  int b_end = b_len;
  while (b_end > b_indent && IsBlank(b[b_end - 1])) b_end--;
  for (int i = start; i < end; i++) {
    if (!IsBlank(a[i])) continue;
    int run = i;
    while (run < end && IsBlank(a[run])) run++;
    if (run - i >= kColumnGap && run < b_end && run > b_indent - 1) {
      // The column where a's next word starts, in b: a word start after a gap, the text's start,
      // or a blank inside a gap.
      int before = 0;
      while (before < run && IsBlank(b[run - 1 - before])) before++;
      if (run == b_indent || (!IsBlank(b[run]) && before >= kColumnGap)) return true;
      if (IsBlank(b[run]) && run > b_indent) {
        int after = run;
        while (after < b_end && IsBlank(b[after])) after++;
        if (after - run + before >= kColumnGap) return true;
      }
    }
    i = run;
  }
  return false;
}

// Where the text of a line (len bytes) starts: after its blanks and, in a mail, its quotation
// marks ("> ", "> > "), which stand before the quoted text like an indentation that a joined line
// drops; *quote is the quotation's depth, as a quotation goes on only at its own depth.
int TextIndent(const unsigned char* line, uint32_t len, uint8_t* quote) {
  int lead = LeadingBlanks(line);
  *quote = 0;
  for (int at = lead, depth = 0; at < (int)len && line[at] == '>';) {
    at++;
    at += LeadingBlanks(line + at);
    depth++;
    if (at < (int)len && line[at] != '>' && depth < 16) {
      *quote = (uint8_t)depth;
      lead = at;
    }
  }
  return lead < (int)len ? lead : (int)len;
}

const int kTabStop = 8;

// The bytes of the word that opens p (n bytes): up to its first blank.
int WordLength(const unsigned char* p, int n) {
  int i = 0;
#ifdef __SSE2__
  // Sixteen bytes at a time: the classifier measures the first word of every line twice.
  const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, blank), _mm_cmpeq_epi8(bytes, tab)));
    if (m) return i + __builtin_ctz((unsigned)m);
  }
#endif
  while (i < n && !IsBlank(p[i])) i++;
  return i;
}

// The column that byte at of the line stands in, its TABs expanded from byte `from` (at column
// `col`) on.
int ColumnOf(const unsigned char* line, int at, int from = 0, int col = 0) {
  for (int i = from; i < at; i++) col = line[i] == '\t' ? (col / kTabStop + 1) * kTabStop : col + 1;
  return col < INT16_MAX ? col : INT16_MAX;
}

// Classifies the lines of a book in order; the code blocks of a printed book carry from line to
// line, and an empty line or a line set further out ends them.
class LineClassifier {
 public:
  void Reset() { code_indent_ = -1; }
  void EmptyLine() { code_indent_ = -1; }
  // Whether the book's lines may hold TABs (until the width pass has seen them all, they may).
  void SetMayHoldTabs(bool may) { may_hold_tabs_ = may; }
  // facts: what the PDF states of the line, null where the book states nothing (or its facts are
  // not used): then its characters alone decide.
  // plain: the line is known to be plain prose; only its indentation and ends are measured.
  PrintedLine Next(const unsigned char* line, uint32_t len, bool printed, const BookLineFacts* facts = nullptr,
                   bool plain = false) {
    PrintedLine l = Classify(line, len, printed, facts, plain);
    l.col = l.indent, l.text_col = l.text_indent, l.item_col = l.item_indent, l.end_col = l.end;
    l.last_cell_col = l.last_cell;
    // Most lines hold no TAB, which one search tells (none where the whole book holds none).
    if (l.end > 0 && may_hold_tabs_ && memchr(line, '\t', (size_t)l.end)) {
      l.col = (int16_t)ColumnOf(line, l.indent);
      l.text_col = (int16_t)ColumnOf(line, l.text_indent, l.indent, l.col);
      if (l.item_indent >= 0) l.item_col = (int16_t)ColumnOf(line, l.item_indent);
      l.end_col = (int16_t)ColumnOf(line, l.end, l.text_indent, l.text_col);
      if (l.last_cell > 0) l.last_cell_col = (int16_t)ColumnOf(line, l.last_cell);
    }
    return l;
  }

 private:
  PrintedLine Classify(const unsigned char* line, uint32_t len, bool printed, const BookLineFacts* facts,
                       bool plain) {
    PrintedLine l;
    if (len > BOOK_READ_LIMIT) len = BOOK_READ_LIMIT;  // a line handed in whole, not read
    l.length = (int16_t)len;
    l.indent = (int16_t)TextIndent(line, len, &l.quote);
    int end = (int)len;
    while (end > l.indent && IsBlank(line[end - 1])) end--;
    l.end = (int16_t)end;
    const unsigned char* p = line + l.indent;
    l.first_word = (int16_t)WordLength(p, end - l.indent);
    l.text_indent = l.indent;
    if (end > l.indent) {
      const unsigned char last = line[end - 1];
      l.open_end = last != '.' && last != '!' && last != '?';
      l.cut_end = IsLower(last) || last == ',' || (last == '-' && end - l.indent >= 2 && IsLetter(line[end - 2]));
      l.colon_end = last == ':';
      l.soft_end = last == ',' || (last == '-' && end - l.indent >= 2 && IsLetter(line[end - 2]));
      l.lower_start = IsLower(line[l.indent]);
    }
    l.tab_indent = memchr(line, '\t', (size_t)l.indent) != nullptr;
    if (plain) {
      code_indent_ = -1;
      l.capital = IsUpper(line[l.text_indent]);
      return l;
    }
    bool symbols_only = end > l.indent;
    for (int i = l.indent; i < end && symbols_only; i++)
      symbols_only = IsBlank(line[i]) || !(IsLetter(line[i]) || IsDigit(line[i]));
    if (symbols_only) {
      l.kind = LineKind::kSeparator;
      code_indent_ = -1;
      return l;
    }
    if (facts) {
      // The font says what the characters can only suggest: a fixed-pitch line inside a
      // proportional book is code whatever it holds, and a proportional line never is.
      code_indent_ = -1;
      if (facts->flags & BOOK_FACTS_FIXED_PITCH) {
        l.kind = LineKind::kCode;
        return l;
      }
    } else if (printed && l.indent > 0) {
      const unsigned char last = line[end - 1];
      // Lines that read as code open a block; a statement's end closes only its own line, as
      // prose may wrap after a ";" too.
      const bool in_block = code_indent_ >= 0 && l.indent == code_indent_;
      if (in_block || ReadsAsCode(line, l.indent, end)) {
        l.kind = LineKind::kCode;
        if (!in_block) code_indent_ = l.indent;
        return l;
      }
      // A statement's end closes only its own line, and only among code: prose wraps after a ";"
      // too.
      l.semicolon = last == ';';
    }
    if (!l.semicolon) code_indent_ = -1;
    const int digits = Digits(p, 4);
    if (digits && (IsBlank(p[digits]) || digits == end - l.indent)) {
      l.number = 0;
      for (int i = 0; i < digits; i++) l.number = (int16_t)(l.number * 10 + (p[i] - '0'));
    }
    int mark = EntryMark(p, end - l.indent, &l.sentence_mark);
    if (!mark) {
      // A section number, like a list's number, may also be a number that a sentence wrapped
      // to the line's start ("Foundation, Inc.," / "51 Franklin Street").
      mark = SectionNumber(p);
      l.heading = mark > 0;
      l.sentence_mark = l.heading;
    }
    if (mark) {
      const unsigned char first = IsDigit(p[0]) ? '0' : IsLetter(p[0]) ? 'a' : p[0];
      l.mark_shape = (uint16_t)(first << 8 | p[mark - 1]);
      l.kind = LineKind::kEntry;
      const int blanks = LeadingBlanks(p + mark);
      l.text_indent = (int16_t)(l.indent + mark + blanks);
      if (blanks < kColumnGap) l.item_indent = l.indent;
    }
    l.capital = IsUpper(line[l.text_indent]);
    if (EndsInPageNumber(line, l.indent, end)) {
      l.kind = LineKind::kEntry;
      l.complete = true;
    } else if (l.kind == LineKind::kProse && HasColumnGap(line, l.indent, end)) {
      // A justified line spreads its words by three blanks now and then; only a neighbour that
      // shares the column tells a row in a printed book.
      l.gap = true;
      int cell = end;
      while (cell - kColumnGap >= l.indent &&
             !(IsBlank(line[cell - 1]) && IsBlank(line[cell - 2]) && IsBlank(line[cell - 3])))
        cell--;
      l.last_cell = (int16_t)cell;
      if (!printed) l.kind = LineKind::kTableRow;
    }
    return l;
  }

  bool may_hold_tabs_ = true;
  int code_indent_ = -1;  // the indent of the code block the last line stood in, -1 outside one
};
LineClassifier pl_classifier;
// Two bits for every kept line, by its place: a line's record would cost more than the line in
// a book of short lines. The width pass, seeing each line's neighbours, sets the first where a
// neighbour confirms a column gap, a statement's ";" or a listing's number, so that the line
// stands apart, and the second where the line is plain prose (no mark, gap, statement or number
// of any kind), which the first parser pass then classifies by its ends alone; that pass, which
// classifies every line, reads them and writes in their stead what it decided: whether the line
// goes on with the open paragraph (first bit) and whether the paragraph ends after it (second).
// The two other passes replay these decisions.
class LineMarks {
 public:
  static const int kApart = 0, kPlain = 1, kJoins = 0, kCloses = 1;
  void Clear() {
    std::vector<uint8_t>().swap(bits_);
    size_ = 0;
    decided_ = false;
  }
  void PushBack() {
    if (size_ % 4 == 0) bits_.push_back(0);
    size_++;
  }
  size_t Size() const { return size_; }
  bool Get(size_t i, int bit) const { return i < size_ && (bits_[i / 4] >> (i % 4 * 2 + bit)) & 1; }
  void Set(size_t i, int bit, bool on) {
    if (i >= size_) return;
    const uint8_t mask = (uint8_t)(1 << (i % 4 * 2 + bit));
    bits_[i / 4] = on ? (uint8_t)(bits_[i / 4] | mask) : (uint8_t)(bits_[i / 4] & ~mask);
  }
  void ClearApart() { std::fill(bits_.begin(), bits_.end(), 0); }
  void Fit() { bits_.shrink_to_fit(); }
  // Once the first parser pass has written its decisions for every line.
  bool Decided() const { return decided_; }
  void SetDecided() { decided_ = true; }

 private:
  std::vector<uint8_t> bits_;
  size_t size_ = 0;
  bool decided_ = false;
};
LineMarks pl_marks;
size_t pl_line_at;  // the place of the kept line the parser takes next
// The places of the lines that a vertical gap sets apart from the line before them, where the text
// has no empty line between: the first parser pass finds them, the two others replay them.
std::vector<size_t> pl_gap_places;
size_t pl_gap_at;  // the next of them a replaying pass meets
void ForgetClassifiedLines() {
  pl_marks.Clear();
  std::vector<size_t>().swap(pl_gap_places);
}

// Pages begun so far in a pass (form feeds of every line read, kept or dropped), and the page of
// the last non-empty line the parser took. Empty lines the parser holds back: next to a page break
// they are the page's margin, not a paragraph's end, so the line after the break decides.
int pl_page;
int pl_text_page;
int pl_held_empty;
bool pl_after_empty;  // the last line the parser took was empty
// 1 when a page break's empty lines are held back: the running heads go and a paragraph may run on
// across the break (not where every break shows as a divider).
bool HoldsEmptyLines() {
  return num_page_breaks > 0 && (remove_page_break_line[0] || lines_to_remove_before_page_break[0] > 0 ||
                                 lines_to_remove_after_page_break[0] > 0);
}

// The width pass's last non-empty kept line, its place and bytes, for the neighbour checks of
// the line after it.
struct NeighbourLine {
  bool present = false;
  PrintedLine line;
  size_t place = 0;
  bool code = false;  // code, by its own bytes or by its neighbour
  const unsigned char* bytes = nullptr;  // in a read buffer that the width pass keeps for it
};

// The neighbour checks between the kept line cur (at place) and the non-empty line before it.
void MarkApartByNeighbours(NeighbourLine* prev, const PrintedLine& cur, const unsigned char* line, size_t place) {
  // A brace alone is code too.
  const unsigned char last = cur.end > 0 ? line[cur.end - 1] : 0;
  bool code = cur.kind == LineKind::kCode || (cur.kind == LineKind::kSeparator && (last == '{' || last == '}'));
  if (prev->present) {
    const PrintedLine& p = prev->line;
    const unsigned char* pb = prev->bytes;
    bool cur_apart = false, prev_apart = false;
    if (cur.gap && SharesGapColumn(line, cur.indent, cur.end, pb, p.length)) cur_apart = true;
    if (p.gap && SharesGapColumn(pb, p.indent, p.end, line, cur.length)) prev_apart = true;
    // Statements stand among code, or one after another ("glp_arc *a;" / "int i, ret;").
    if (cur.semicolon && (prev->code || p.semicolon)) cur_apart = code = true;
    if (p.semicolon && (code || cur.semicolon)) prev_apart = true;
    if (cur.number >= 0 && p.number >= 0 && cur.number == p.number + 1) cur_apart = prev_apart = true;
    if (cur_apart) pl_marks.Set(place, LineMarks::kApart, true);
    if (prev_apart) pl_marks.Set(prev->place, LineMarks::kApart, true);
  }
  prev->present = true;
  prev->line = cur;
  prev->place = place;
  prev->code = code;
  prev->bytes = line;
}

// The words that a hyphen at a line's end cuts in two, joined and in lowercase, gathered by the
// width pass; the first parser pass marks those that the book also holds whole. The hyphen is
// dropped when a line end cuts such a word ("manip-" "ulation"), and kept otherwise ("well-").
class JoinedWords {
 public:
  static const size_t kLongestWord = 256;  // longer runs of letters are no words to join

  // Empties the table and gives its memory back.
  void Clear() {
    std::vector<uint32_t>().swap(slots_);
    std::vector<Word>().swap(words_);
    std::string().swap(chars_);
    shapes_.reset();
    min_len_ = SIZE_MAX;
    max_len_ = 0;
  }
  bool Empty() const { return words_.empty(); }
  // Gathers a cut word unless the table would pass budget bytes: a word left out keeps its hyphen.
  void Add(const unsigned char* piece, int piece_len, const unsigned char* rest, uint32_t rest_len, size_t budget) {
    if ((uint64_t)piece_len + rest_len > kLongestWord) return;  // no word; never looked up
    std::string key;
    for (int i = 0; i < piece_len; i++) key += (char)ToLower(piece[i]);
    for (uint32_t i = 0; i < rest_len; i++) key += (char)ToLower(rest[i]);
    const uint32_t hash = Hash(key.data(), key.size());
    if (Find(key.data(), key.size(), hash) >= 0) return;
    if (BytesAfterNextWord(key.size()) > budget || chars_.size() + key.size() > UINT32_MAX) return;
    if (words_.size() * 2 >= slots_.size()) Grow();
    words_.push_back({(uint32_t)chars_.size(), hash, (uint16_t)key.size(), false});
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
  static const uint32_t kHashStart = 2166136261u;
  static const uint32_t kHashStep = 16777619u;
  struct Word {  // 12 bytes: a book may cut millions of words
    uint32_t at, hash;
    uint16_t len;
    bool whole;
  };
  // The table's bytes once one more word of n letters is in, its containers grown as they would.
  size_t BytesAfterNextWord(size_t n) const {
    auto grown = [](size_t size, size_t cap, size_t more) { return size + more > cap ? 2 * (size + more) : cap; };
    size_t slots = words_.size() * 2 >= slots_.size() ? (slots_.empty() ? 256 : 2 * slots_.size()) : slots_.size();
    return grown(chars_.size(), chars_.capacity(), n) + grown(words_.size(), words_.capacity(), 1) * sizeof(Word) +
           slots * sizeof(uint32_t);
  }
  // A word's length with its first and last letters (either case), folded into the bits of shapes_.
  static size_t Shape(size_t n, unsigned char first, unsigned char last) {
    return (n * 977 + ToLower(first) * 31 + ToLower(last)) % kShapes;
  }
  bool MayBeGathered(size_t n, unsigned char first, unsigned char last) const {
    return shapes_[Shape(n, first, last)];
  }
  static uint32_t Hash(const char* s, size_t n) {
    uint32_t h = kHashStart;
    for (size_t i = 0; i < n; i++) h = (h ^ (unsigned char)s[i]) * kHashStep;
    return h;
  }
  int Find(const char* s, size_t n, uint32_t h) const {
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
// The open paragraph's last line as the classifier saw it, and the shape of the mark of its first
// line (0 when it opened with none).
PrintedLine pl_prev;
uint16_t pl_first_mark_shape;
// 1 for an HTML or OPF book: its converter wrote every line end that the author made.
bool pl_lines_are_paragraphs;

// How much shorter than the body width a line may stop and still be full: the fonts of a printed
// page are proportional, so the bytes of a full line vary by a few.
const int kFullLineSlack = 10;  // per cent of the body width
// The reach of a full line: the width its line and the next line's first word take together
// from which on the line counts as cut by the printer. Measured where the book surely cut a
// sentence (a line ending in a lowercase letter or a comma before a lowercase line): nine in ten
// of those reach it. Books of few such cuts take the body width less the slack.
int pl_full_reach;
// The reach below which no line end is the printer's: three quarters of the wrapped width.
int pl_never_cut;
// The widest line of the block (the lines since the last empty one) before the line at hand: a
// block wrapped narrower than the book (a README's paragraphs wrapped by hand, a quotation) is
// full at its own width, never below pl_never_cut, for the prose that goes on in it (a list's
// next item is measured by the book's width).
int pl_block_width;
// The open paragraph's widest line, and the column where its text hangs when it opened with a list
// mark (-1 otherwise): a line set under that text that goes on with the item's sentence (opens in
// lowercase, or follows a comma) goes on with the item wherever the item's own width would not have
// held its first word, however narrow the author wrapped the item.
int pl_para_width;
int pl_para_hang = -1;
const int kFewCuts = 20;
int FullLineWidth() { return pl_full_reach; }
// The longest first word that is taken to have been pushed to the next line.
const int kLongFirstWord = 15;
// 1 when the line fills two thirds of the width or more: a sentence that it ends inside runs on
// into the next line. A line stopping shorter after a word is the author's (a poem's, a list's).
bool ReachesMostOfTheWidth(const PrintedLine& l) { return l.end_col * 3 >= FullLineWidth() * 2; }

// ---- What a PDF states of its lines ----
// A converted PDF comes with the facts of each of its text file's lines (BookLineFacts.h), read in
// step with the lines by every pass. Where the book's facts are used, a line is full when the next
// line's first word would not have fitted after it in points, a vertical gap wider than the body's
// line spacing ends a paragraph, and the font tells code from prose. A book set entirely in a
// fixed-pitch font, or whose facts were made with another text, is read by its characters alone.
bool pl_facts_on;             // the book's facts decide, where a line's are known
void* pl_facts_file;          // the facts, open during a pass
uint64_t pl_facts_lines;      // their number
uint64_t pl_facts_read;       // records read in this pass
BookLineFacts pl_facts;       // the record of the line being read
const BookLineFacts* pl_line_facts;  // the facts the parser uses for that line; null for none
int pl_facts_page;            // pages begun so far in this pass (form feeds)
// The open paragraph's last line's facts (known only when pl_prev_facts_known) and its page.
BookLineFacts pl_prev_facts;
bool pl_prev_facts_known;
int pl_prev_page;
// The text block's right edge, in quarter points, on even and on odd pages: the reach of nineteen
// in twenty of the proportional lines.
int pl_facts_edge[2];
// The body's left edge, in quarter points, on even and on odd pages: where most proportional lines
// open.
int pl_facts_left[2];
// The left edge of the widest text the pages hold, in quarter points: where one line in twenty
// opens or further out (the left column's edge on pages set in columns, where most lines may open
// at another column's).
int pl_facts_outer_left;
// The body's distance from baseline to baseline, in quarter points; 0 when too few lines tell it.
int pl_facts_spacing;
// A book whose lines are in a fixed-pitch font this often (per cent of the known ones) is read by
// its characters.
const int kFixedPitchBook = 90;
// How far a line may stop before the point where the next word would not have fitted and still be
// full, in per cent of its font size: the printer spaces words by a little less or more than a
// blank (a justified line, a ragged right edge that breaks early).
const int kFactsSlack = 50;
// A blank's width, in per cent of the font size.
const int kFactsBlank = 25;
// A gap between two lines that ends a paragraph: the body's spacing and this share more (per cent).
const int kFactsGap = 15;
const int kFactsMinSamples = 8;
// How near two lines' right ends stand when a justified block ends them together, in quarter points.
const int kFactsTogether = 2;
// How far a paragraph's first line may be set in from its next lines, in its font size.
const int kFactsFirstLineIndent = 4;
// How far past a first line's first word its next lines may stand and hang from it, in its size.
const int kFactsHang = 2;
// The right end of the open paragraph's lines before its last one, in quarter points (0 for none).
int pl_para_right;
// Where a block of lines keeps its right ends to a band of its own, well inside the body's edge (a
// plain-text file quoted in a proportional font, a ragged appendix), its lines are measured against
// the band instead: records first to last (0-based), and the band's lower end in quarter points.
// Found when the facts are measured (BlockRun, below); in record order. A page of plain text
// without a band (short lines of lists among it) has an edge of 0: the body's edge holds, and the
// characters tell where a sentence runs on, as they do in every such block. A column of a page set
// in columns is such a block too, its edge the reach of its widest lines; it was set by the points,
// so its characters tell nothing more.
struct BlockEdge {
  uint64_t first, last;
  uint16_t edge;
  bool plain;     // plain text wrapped by its characters (not a column)
  uint16_t left;  // a column's left edge, where its paragraphs' next lines open (0 for none)
};
std::vector<BlockEdge> pl_block_edges;
size_t pl_block_at;          // the first block that may still hold the record being read
int pl_line_block_edge;      // the edge of the line being read, 0 where the body's edge holds
int pl_prev_block_edge;      // and of the open paragraph's last line
int pl_line_block_left;      // the left edge of the column the line being read stands in, 0 for none
bool pl_line_in_block;       // the line being read stands in such a block (or on a page of plain
bool pl_prev_in_block;       // text without a band), and the open paragraph's last line
// The lines a run holds more than, and a page at least, to be measured as a block; how far apart
// its lines' ends may stand (per cent of its width); the least share of the body's measure it spans
// (per cent), and how far inside the body's edge it must end (in font sizes).
const int kBlockLines = 3;
const int kBlockPageLines = 8;
const int kBlockBand = 25;
const int kBlockWidth = 40;
const int kBlockInside = 2;
// How many records may part a short run from the block above it (empty lines, runs of one line, a
// page's foot and head).
const uint64_t kBlockBetween = 200;
// The widest a column may stand, in per cent of the body's measure.
const int kColumnWidth = 60;

// Gathers, as the facts are measured, the blocks of text that keep to a band of right ends of their
// own well inside the body's edge (a plain-text file quoted in a proportional font, a ragged
// appendix, a narrower quotation), and keeps them once that edge is known. Such a text was wrapped
// by its characters, so its lines end anywhere in its band: a line that reaches the band is full,
// and one that stops short of it (a paragraph's last, a heading) is not. Two kinds of block:
//  - a whole page whose proportional lines (a third of them, the shortest, aside: paragraphs' last
//    lines, headings) end within a quarter of their width of each other, well inside the body (a
//    page whose lines end well inside it without such a band is kept too, without an edge);
//  - on other pages, a run of lines set one below the other at their own spacing (an empty line, a
//    change of size or a jump of the left edge ends it) whose lines but the last do so, the last
//    not passing them by more than two font sizes (a poem's or a list's lines end where they will);
//    a shorter run goes with the block above it when its widest line ends in that block's band.
class BlockRun {
 public:
  void Add(uint64_t record, const BookLineFacts& f, bool prose) {
    const int size = f.font_size * 2;  // quarter points
    // A page ends where the parity turns or the lines start again from the top: there, on a page of
    // one parity, the next column begins.
    const bool known = (f.flags & BOOK_FACTS_KNOWN) != 0;
    if (known && page_lines_ > 0 &&
        (((f.flags ^ page_last_.flags) & BOOK_FACTS_ODD_PAGE) || f.baseline < page_last_.baseline))
      EndPage(((f.flags ^ page_last_.flags) & BOOK_FACTS_ODD_PAGE) == 0);
    if (known) {
      if (page_lines_++ == 0) page_first_ = record;
      page_last_ = f;
      page_last_record_ = record;
      if (prose) {
        page_rights_.push_back(f.right);
        page_lines_kept_.push_back({record, f.left, f.right});
        page_left_ = page_rights_.size() == 1 ? f.left : std::min(page_left_, f.left);
        page_size_ = f.font_size;
      }
    }

    const bool goes_on = prose && count_ > 0 && f.font_size == last_.font_size &&
                         ((f.flags ^ last_.flags) & BOOK_FACTS_ODD_PAGE) == 0 && f.baseline > last_.baseline &&
                         f.baseline - last_.baseline <= size * 3 / 2 && abs((int)f.left - (int)last_.left) <= size * 4;
    if (!goes_on) End();
    if (!prose) return;
    if (count_ == 0) {
      first_ = record;
      left_ = f.left;
      rights_.clear();
      reaches_.clear();
      first_words_.clear();
    } else {
      rights_.push_back(last_.right);  // the line before is not the run's last
      reaches_.push_back(Reach(last_, f));
    }
    left_ = std::min(left_, f.left);
    first_words_.push_back(f.first_word);
    count_++;
    last_ = f;
  }
  void End() {
    if (count_ >= 2) {
      std::sort(rights_.begin(), rights_.end());
      const uint16_t widest = rights_.back(), low = Low(rights_);
      if (last_.right <= widest + last_.font_size * 4 && Wrapped(reaches_, widest, last_.font_size) &&
          !Listing(first_words_))
        runs_.push_back({first_, first_ + count_ - 1, widest, low, left_, last_.font_size,
                         (last_.flags & BOOK_FACTS_ODD_PAGE) != 0,
                         count_ > (uint32_t)kBlockLines && Banded(widest, low, left_)});
    }
    count_ = 0;
  }
  // Ends the lines of a page, or of a column of it where the next column follows (`column_next`).
  void EndPage(bool column_next = false) {
    EndColumn(column_next);
    if (page_rights_.size() >= (size_t)kBlockPageLines) {
      std::sort(page_rights_.begin(), page_rights_.end());
      // The widest lines: nine in ten of them (a line of a table or an address may stand out).
      const uint16_t widest = page_rights_[page_rights_.size() * 9 / 10], low = Low(page_rights_);
      // A page that is not banded (lists of short lines among the text) is still plain text: its
      // characters tell where a sentence runs on.
      const bool banded = Banded(widest, low, page_left_);
      pages_.push_back({page_first_, page_last_record_, widest, banded ? low : (uint16_t)0, page_left_, page_size_,
                        (page_last_.flags & BOOK_FACTS_ODD_PAGE) != 0, banded});
    }
    page_rights_.clear();
    page_lines_ = 0;
  }
  // Keeps, into pl_block_edges, the blocks that span a good part of the body's measure and end well
  // inside its edge, each with the lower end of its band as its edge: the pages first, and the
  // runs on the other pages.
  void KeepNarrow() {
    std::vector<Block> pages;
    for (const Block& b : pages_)
      if (Narrow(b)) pages.push_back(b);
    // A column's lines are its own block, whatever else found them.
    std::vector<Block> runs;
    for (const Block& b : columns_)
      if (Column(b)) runs.push_back(b);
    columns_.swap(runs);
    runs.clear();
    size_t c = 0;
    for (const Block& b : pages) {
      while (c < columns_.size() && columns_[c].last < b.first) c++;
      if (c < columns_.size() && columns_[c].first <= b.last) continue;
      runs.push_back(b);
    }
    pages.swap(runs);
    runs.clear();
    c = 0;
    for (const Block& r : runs_) {
      while (c < columns_.size() && columns_[c].last < r.first) c++;
      if (c < columns_.size() && columns_[c].first <= r.last) continue;
      runs.push_back(r);
    }
    runs_.swap(runs);
    size_t at = 0;
    const Block* block = nullptr;  // the last run kept
    uint16_t band_low = 0, band_high = 0;
    for (const Block& r : runs_) {
      while (at < pages.size() && pages[at].last < r.first) Keep(pages[at++]);
      if (at < pages.size() && pages[at].first <= r.last) continue;  // on a page kept whole
      const int size = r.size * 2;
      const bool follows = block && r.first <= block->last + kBlockBetween &&
                           abs((int)r.left - (int)block->left) <= size * 2 && r.widest + size >= band_low &&
                           r.widest <= band_high + size * 4;
      if (!Narrow(r) || !(r.banded || follows)) continue;
      if (r.banded) band_low = r.low, band_high = r.widest;
      pl_block_edges.push_back({r.first, r.last, band_low, true, 0});
      block = &r;
    }
    for (; at < pages.size(); at++) Keep(pages[at]);
    for (const Block& b : columns_) pl_block_edges.push_back({b.first, b.last, b.widest, false, b.left});
    std::sort(pl_block_edges.begin(), pl_block_edges.end(),
              [](const BlockEdge& a, const BlockEdge& b) { return a.first < b.first; });
    std::vector<Block>().swap(runs_);
    std::vector<Block>().swap(pages_);
    std::vector<Block>().swap(columns_);
  }

 private:
  struct Block {
    uint64_t first, last;    // records
    uint16_t widest, low, left;  // its band, and its left edge
    uint8_t size;
    bool odd;
    bool banded;  // holds to its band (a run may be short, and go with the block above it)
  };
  static void Keep(const Block& page) { pl_block_edges.push_back({page.first, page.last, page.low, true, 0}); }
  struct LineEnds {
    uint64_t record;
    uint16_t left, right;
  };
  // A page's lines up to where the next column begins, and those of the column before it on the
  // page: the column before is the run of its last lines that stand left of this column's own left
  // edge (the lines above that cross the gutter, a title or an abstract, are no part of it), and
  // the page's last column the run of its first lines that stand right of the column before.
  void EndColumn(bool column_next) {
    if (!before_.empty() && !page_lines_kept_.empty()) {
      std::vector<uint16_t> lefts;
      for (const LineEnds& l : page_lines_kept_) lefts.push_back(l.left);
      std::sort(lefts.begin(), lefts.end());
      const uint16_t gutter = lefts[lefts.size() / 2];
      size_t from = before_.size();
      while (from > 0 && before_[from - 1].right < gutter) from--;
      const uint16_t before_right = KeepColumn(before_, from, before_.size(), before_size_, before_odd_);
      if (!column_next && before_right > 0) {
        size_t to = 0;
        while (to < page_lines_kept_.size() && page_lines_kept_[to].left > before_right) to++;
        KeepColumn(page_lines_kept_, 0, to, page_size_, (page_last_.flags & BOOK_FACTS_ODD_PAGE) != 0);
      }
    }
    before_.clear();
    if (column_next) {
      before_.swap(page_lines_kept_);
      before_size_ = page_size_;
      before_odd_ = (page_last_.flags & BOOK_FACTS_ODD_PAGE) != 0;
    }
    page_lines_kept_.clear();
  }
  // Keeps lines from .. to as a column where they are enough to tell one: its widest lines' right end
  // (nine in ten of them reach no further) is then its edge, and returned; else 0.
  uint16_t KeepColumn(const std::vector<LineEnds>& lines, size_t from, size_t to, uint8_t size, bool odd) {
    if (to < from + (size_t)kBlockPageLines) return 0;
    std::vector<uint16_t> rights, lefts;
    for (size_t k = from; k < to; k++) {
      rights.push_back(lines[k].right);
      lefts.push_back(lines[k].left);
    }
    std::sort(rights.begin(), rights.end());
    std::sort(lefts.begin(), lefts.end());
    // Its left edge is where most of its lines open (a page number below it may stand further out).
    const uint16_t widest = rights[rights.size() * 9 / 10], left = lefts[lefts.size() / 2];
    columns_.push_back({lines[from].record, lines[to - 1].record, widest, 0, left, size, odd, true});
    return widest;
  }
  // Whether a block is a column: well narrower than the widest text of the pages.
  static bool Column(const Block& b) {
    const int measure = std::max(pl_facts_edge[0], pl_facts_edge[1]) - pl_facts_outer_left;
    return measure > 0 && b.widest > b.left && (b.widest - b.left) * 100 <= measure * kColumnWidth;
  }
  // How far a line and the next line's first word reach, in quarter points.
  static uint16_t Reach(const BookLineFacts& line, const BookLineFacts& next) {
    return (uint16_t)std::min(65535, line.right + line.font_size * 2 * kFactsBlank / 100 + next.first_word);
  }
  // Whether lines reaching so far (a line and the next one's first word) read as text wrapped at
  // the widest line: at least half of them would not have fitted the next word in it. Lines of
  // code, a listing or a poem of like lengths stop short of it with their next word.
  static bool Wrapped(const std::vector<uint16_t>& reaches, int widest, int font_size) {
    size_t full = 0;
    for (uint16_t r : reaches) full += (int64_t)r * 100 >= (int64_t)widest * 100 - font_size * 2 * kFactsSlack;
    return !reaches.empty() && full * 2 >= reaches.size();
  }
  // Whether most lines open with a word of one width: the lines of a listing, one command after
  // another ("curl --data-urlencode ..."), which a wrapped text's lines do not.
  static bool Listing(std::vector<uint16_t>& first_words) {
    std::sort(first_words.begin(), first_words.end());
    size_t most = 0;
    for (size_t i = 0, j; i < first_words.size(); i = j) {
      for (j = i; j < first_words.size() && first_words[j] == first_words[i];) j++;
      most = std::max(most, j - i);
    }
    return most * 2 > first_words.size();
  }
  // The band's lower end: the shortest third of the lines (sorted) left out.
  static uint16_t Low(const std::vector<uint16_t>& sorted) {
    return sorted[std::min(sorted.size() - 1, (sorted.size() + 2) / 3)];
  }
  static bool Banded(int widest, int low, int left) {
    return widest > left && (widest - low) * 100 <= (widest - left) * kBlockBand;
  }
  static bool Narrow(const Block& b) {
    const int edge = pl_facts_edge[b.odd ? 1 : 0], measure = edge - pl_facts_left[b.odd ? 1 : 0];
    return measure > 0 && (b.widest - b.left) * 100 >= measure * kBlockWidth &&
           b.widest + b.size * 2 * kBlockInside <= edge;
  }
  uint32_t count_ = 0;  // the run's lines
  uint64_t first_ = 0;
  uint16_t left_ = 0;
  std::vector<uint16_t> rights_;   // of the run's lines but the last
  std::vector<uint16_t> reaches_;  // of the same lines, with the next line's first word
  std::vector<uint16_t> first_words_;  // of all its lines
  BookLineFacts last_ = {};
  uint32_t page_lines_ = 0;
  uint64_t page_first_ = 0, page_last_record_ = 0;
  uint16_t page_left_ = 0;
  uint8_t page_size_ = 0;
  BookLineFacts page_last_ = {};
  std::vector<uint16_t> page_rights_;
  std::vector<LineEnds> page_lines_kept_, before_;  // the page's (or column's) lines, the column before's
  uint8_t before_size_ = 0;
  bool before_odd_ = false;
  std::vector<Block> runs_, pages_, columns_;
};

void FactsClose() {
  BookLineFactsClose(pl_facts_file);
  pl_facts_file = nullptr;
  pl_line_facts = nullptr;
}

// Opens the facts for a pass over the text file `text` (and measures the book from them in the
// width pass). false when the book has none to use.
bool FactsOpen(void* text, bool measure) {
  FactsClose();
  pl_facts_read = 0;
  pl_facts_page = 0;
  pl_prev_facts_known = false;
  pl_block_at = 0;
  pl_line_block_edge = 0;
  pl_line_block_left = 0;
  pl_line_in_block = false;
  if (!measure && !pl_facts_on) return false;
  pl_facts_file = BookLineFactsOpen(text_filename, ComFileGetSize64(text), &pl_facts_lines);
  if (!pl_facts_file) return false;
  if (!measure) return true;
  static uint32_t edges[2][4096];  // proportional lines by the point their right end reaches
  static uint32_t lefts[2][4096];  // and by the point where they open
  static uint32_t gaps[2048];      // baseline distances of consecutive lines, in quarter points
  memset(edges, 0, sizeof(edges));
  memset(lefts, 0, sizeof(lefts));
  memset(gaps, 0, sizeof(gaps));
  uint64_t known = 0, fixed = 0, lines[2] = {0, 0}, samples = 0;
  BookLineFacts f, prev = {};
  std::vector<BlockEdge>().swap(pl_block_edges);
  BlockRun run;
  for (uint64_t record = 0; BookLineFactsRead(pl_facts_file, &f); record++) {
    const bool is_known = (f.flags & BOOK_FACTS_KNOWN) != 0;
    const bool prose = is_known && !(f.flags & BOOK_FACTS_FIXED_PITCH);
    known += is_known;
    fixed += is_known && !prose;
    run.Add(record, f, prose);
    if (prose) {
      const int odd = (f.flags & BOOK_FACTS_ODD_PAGE) ? 1 : 0;
      edges[odd][f.right / 4 < 4095 ? f.right / 4 : 4095]++;
      lefts[odd][f.left / 4 < 4095 ? f.left / 4 : 4095]++;
      lines[odd]++;
      if ((prev.flags & (BOOK_FACTS_KNOWN | BOOK_FACTS_FIXED_PITCH | BOOK_FACTS_ODD_PAGE)) ==
              (f.flags & (BOOK_FACTS_KNOWN | BOOK_FACTS_FIXED_PITCH | BOOK_FACTS_ODD_PAGE)) &&
          prev.font_size == f.font_size && f.baseline > prev.baseline && f.baseline - prev.baseline < 2048) {
        gaps[f.baseline - prev.baseline]++;
        samples++;
      }
    }
    prev = f;
  }
  run.End();
  run.EndPage();
  FactsClose();
  pl_facts_on = known > 0 && fixed * 100 < known * kFixedPitchBook;
  if (!pl_facts_on) return false;
  for (int odd = 0; odd < 2; odd++) {
    // A parity of few lines (a book of one page) takes the other's edge.
    const int other = lines[odd] >= (uint64_t)kFactsMinSamples || lines[odd] >= lines[1 - odd] ? odd : 1 - odd;
    uint64_t seen = 0;
    pl_facts_edge[odd] = 65535;
    pl_facts_left[odd] = 0;
    uint32_t most = 0;
    for (int n = 0; n < 4096; n++)
      if (lefts[other][n] > most) most = lefts[other][n], pl_facts_left[odd] = n * 4;
    for (int n = 0; n < 4096 && lines[other] > 0; n++) {
      seen += edges[other][n];
      if (seen * 20 >= lines[other] * 19) {
        pl_facts_edge[odd] = (n + 1) * 4;
        break;
      }
    }
  }
  pl_facts_outer_left = 0;
  for (uint64_t n = 0, seen = 0; n < 4096; n++) {
    seen += lefts[0][n] + lefts[1][n];
    if (seen * 20 >= lines[0] + lines[1]) {
      pl_facts_outer_left = (int)n * 4;
      break;
    }
  }
  pl_facts_spacing = 0;
  if (samples >= (uint64_t)kFactsMinSamples) {
    uint32_t most = 0;
    for (int n = 1; n < 2048; n++)
      if (gaps[n] > most) most = gaps[n], pl_facts_spacing = n;
  }
  run.KeepNarrow();
  pl_facts_file = BookLineFactsOpen(text_filename, ComFileGetSize64(text), &pl_facts_lines);
  pl_facts_on = pl_facts_file != nullptr;
  return pl_facts_on;
}

// Reads the record of the next line of the text file (the bytes read, a piece of a longer line
// included); pl_line_facts then points at it when it is known and the facts are used.
void FactsNextLine(const char* line) {
  pl_line_facts = nullptr;
  pl_line_block_edge = 0;
  pl_line_block_left = 0;
  pl_line_in_block = false;
  if (!pl_facts_file) return;
  // A line longer than a read arrives in pieces, which the records do not count: the facts are of
  // no use from there on.
  if (strlen(line) + 1 >= BOOK_READ_LIMIT || !BookLineFactsRead(pl_facts_file, &pl_facts)) {
    FactsClose();
    pl_facts_on = false;
    return;
  }
  const uint64_t record = pl_facts_read++;
  for (const char* p = line; *p == '\f'; p++) pl_facts_page++;
  while (pl_block_at < pl_block_edges.size() && pl_block_edges[pl_block_at].last < record) pl_block_at++;
  const bool in_block = pl_block_at < pl_block_edges.size() && pl_block_edges[pl_block_at].first <= record;
  pl_line_in_block = in_block && pl_block_edges[pl_block_at].plain;
  pl_line_block_edge = in_block ? pl_block_edges[pl_block_at].edge : 0;
  pl_line_block_left = in_block ? pl_block_edges[pl_block_at].left : 0;
  if (pl_facts_on && (pl_facts.flags & BOOK_FACTS_KNOWN)) pl_line_facts = &pl_facts;
}

// At the end of a pass: false when the facts did not count the text's lines (another text).
bool FactsEndPass() {
  const bool whole = !pl_facts_file || pl_facts_read == pl_facts_lines;
  FactsClose();
  if (!whole) pl_facts_on = false;
  return whole;
}

// Whether the open paragraph's last line (prev) was cut by the printer before the line cur, by
// what the PDF states of both: its right end reached the point where cur's first word would not
// have fitted after it, and no gap wider than the body's spacing parts them.
bool WiderThanSpacing(const BookLineFacts& prev, const BookLineFacts& cur);
bool FactsCut(const BookLineFacts& prev, const BookLineFacts& cur, bool same_page) {
  const int64_t size = prev.font_size * 2;  // quarter points
  const int edge = pl_facts_edge[(prev.flags & BOOK_FACTS_ODD_PAGE) ? 1 : 0];
  const int64_t reach = (int64_t)prev.right + size * kFactsBlank / 100 + cur.first_word;
  // A block that keeps to a band of right ends of its own is full where a line reaches the band.
  const int block = pl_prev_block_edge > 0 && pl_prev_block_edge < edge ? pl_prev_block_edge : edge;
  // A block set narrower than the text (a quotation) has an edge of its own, where its justified
  // lines end together: the line after, or one before in the paragraph, ends where this one does.
  // Only a line of a block of text counts: it opens near the body's left edge and spans most of the
  // measure (not a row of an array or a centred formula whose ends line up).
  const int left = pl_facts_left[(prev.flags & BOOK_FACTS_ODD_PAGE) ? 1 : 0], measure = edge - left;
  const bool text_line = measure > 0 && (prev.left - left) * 5 <= measure && (prev.right - prev.left) * 3 >= measure * 2;
  auto together = [&prev](int right) { return right > 0 && abs((int)prev.right - right) <= kFactsTogether; };
  const bool justified = text_line && (together(cur.right) || together(pl_para_right));
  if (!justified && reach * 100 < (int64_t)block * 100 - size * kFactsSlack) return false;
  return !(same_page && WiderThanSpacing(prev, cur));
}

// Whether two lines of one page, one below the other, stand further apart than the body's line
// spacing allows within a paragraph.
bool WiderThanSpacing(const BookLineFacts& prev, const BookLineFacts& cur) {
  return pl_facts_spacing > 0 && cur.baseline > prev.baseline &&
         (int64_t)(cur.baseline - prev.baseline) * 100 > (int64_t)pl_facts_spacing * (100 + kFactsGap);
}

// Whether such a gap parts two proportional lines of one size: a paragraph gap the text may not
// show (a stanza's end, a block set apart), not a heading's or a code block's own spacing.
bool FactsGapBetween(const BookLineFacts& prev, const BookLineFacts& cur) {
  return !((prev.flags | cur.flags) & BOOK_FACTS_FIXED_PITCH) && prev.font_size == cur.font_size &&
         WiderThanSpacing(prev, cur);
}

// The words a hyphen never cuts off: a hyphen before them at a line's end stands for a word the
// next compound completes ("short-" / "and long-term").
bool IsJoiningWord(const unsigned char* p, uint32_t n) {
  static const char* const kWords[] = {"and", "or", "nor", "und", "oder", "et", "ou"};
  for (const char* w : kWords)
    if (strlen(w) == n && !memcmp(w, p, n)) return true;
  return false;
}

// The rest of a word that a line-end hyphen cut after the letter piece_end, opening the next line's
// text: its length, 0 when the text does not open with one. A word in capitals goes on in
// capitals ("PAR-" / "TIES"); any word may go on in lowercase.
uint32_t CutWordRest(const unsigned char* text, unsigned char piece_end) {
  uint32_t n = LowercaseWord(text);
  if (!n && IsUpper(piece_end)) {
    while (IsUpper(text[n])) n++;
    if (IsLetter(text[n])) n = 0;  // "Known": a capitalised word, not a word's rest
  }
  if (n && (text[n] == 0 || IsBlank(text[n])) && IsJoiningWord(text, n)) return 0;
  return n;
}

// The share of a book's lines (per cent) shaped as source code from which on it is a source
// file: a tutorial's prose between its listings stays far below, a C file far above (one line in
// four or more even in a header of long comments).
const int kSourceFile = 20;

// 1 when the text (n bytes, from its first non-blank) is shaped as a line of C-like source code:
// it ends a statement or a block, or is a preprocessor line or a comment's first or last line.
bool IsCodeShaped(const unsigned char* t, int n) {
  const unsigned char last = t[n - 1];
  if (last == ';' || last == '{' || last == '}') return true;
  if (t[0] == '#') {
    const int at = 1 + LeadingBlanks(t + 1);
    return at < n && IsLower(t[at]);
  }
  return n >= 2 && ((t[0] == '/' && t[1] == '*') || (t[0] == '*' && t[1] == '/'));
}

// 1 when the book is HTML or OPF, by the name the reader opened it by.
bool BookLinesAreParagraphs() {
  const size_t n = strnlen(pdf_filename, sizeof(pdf_filename));
  for (const char* ext : {".htm", ".html", ".opf"}) {
    const size_t e = strlen(ext);
    if (n > e && !strcasecmp(pdf_filename + n - e, ext)) return true;
  }
  return false;
}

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

// An empty line: it ends the open paragraph and stands as an empty entry.
char EmptyLineEntry(char pass) {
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

// The empty lines held back, now that they stand where the author put them.
char FlushEmptyLines(char pass) {
  for (; pl_held_empty > 0; pl_held_empty--)
    if (!EmptyLineEntry(pass)) return 0;
  return 1;
}

// A gap on the page that parts two lines: the open paragraph ends, and an empty entry shows it.
void GapEntry(char pass) {
  if (!pl_last_line_finished) CloseParagraph(pass);
  AddEmptyEntry(pass, 0);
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

// Adds the line (its text from indent on) to the open paragraph where it joins it, else begins a
// paragraph with the whole line; the paragraph ends after the line where it closes it.
void AddLine(char pass, const unsigned char* line, uint32_t len, int indent, bool joins, bool closes,
             uint16_t mark_shape) {
  const unsigned char* text = line;  // what the paragraph takes of the line
  uint32_t text_len = len;
  bool blank = false;
  if (!pl_last_line_finished) {
    // A paragraph never outgrows its 32-bit length (a huge file of unbroken lines).
    bool too_long = (int64_t)pl_last_line_len + 1 + len > kMaxParagraph;
    if (!joins || too_long) {
      CloseParagraph(pass);
      blank = indent > 0 || too_long;  // ahead of an indented line, whose indentation stays
    } else {
      text = line + indent;
      text_len = len - (uint32_t)indent;
      blank = true;
      uint32_t word = pl_piece_len >= 0 ? CutWordRest(text, pl_piece_end) : 0;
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
  if (pl_para_lines == 0) pl_first_mark_shape = mark_shape;
  pl_para_lines++;
  pl_piece_len = -1;
  if (pl_printed_lines && line[len - 1] == '-') {
    const unsigned char* piece = nullptr;
    pl_piece_len = HyphenPiece(line, len, &piece);
    if (pl_piece_len > 0) memcpy(pl_piece, piece, (size_t)pl_piece_len);
    pl_piece_end = line[len - 2];
  }
  if (closes) CloseParagraph(pass);
}

// One pass over the kept lines of the text file. Returns the parser's result; sets *quit when
// loading was cancelled.
char RunPass(const char* name, char pass, bool* quit) {
  *quit = false;
  void* file = BookOpenTextFileForPass(name);
  if (!file) return 0;
  ParseLinesStart();
  if (pass == 0) std::vector<size_t>().swap(pl_gap_places);
  // The passes after the first replay its decisions: only it reads what the PDF states.
  if (pass == 0 || !pl_marks.Decided()) FactsOpen(file, false);
  uint32_t index = 0;
  while (ComFileReadLine(file, buffer, BOOK_READ_LIMIT)) {
    FactsNextLine(buffer);
    if (buffer[0] == '\f') pl_page++;
    if (PageBreaksIncludeThisLineFromFile(index++)) {
      if (!ParseLinesDoLineFromFile((unsigned char*)buffer, pass)) {
        DebugError(name, "ParseLinesDoLineFromFile() failed");
        FactsClose();
        return ComFileCloseAndFail(file);
      }
    }
    if (quit_loading_book) {
      FactsClose();
      ComFileClose(file);
      if (pass != 0) num_lines = pl_pass0_count;
      *quit = true;
      return 1;
    }
    if (pass != 0 && num_lines > pl_pass0_count) {
      DebugError(name, "Internal Error");
      num_lines = pl_pass0_count;
      FactsClose();
      return ComFileCloseAndFail(file);
    }
  }
  FactsEndPass();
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
  pl_classifier.Reset();
  pl_block_width = 0;
  pl_line_at = 0;
  pl_gap_at = 0;
  pl_page = 0;
  pl_text_page = 0;
  pl_held_empty = 0;
  pl_after_empty = false;
  pl_prev_facts_known = false;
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
  const size_t place = pl_line_at++;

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
    pl_classifier.EmptyLine();
    pl_block_width = 0;
    pl_after_empty = true;
    if (HoldsEmptyLines()) {
      pl_held_empty++;
      return 1;
    }
    return EmptyLineEntry(pass);
  }
  const bool after_empty = pl_after_empty;
  pl_after_empty = false;
  // Empty lines on the page of the line before stand where the author put them.
  const int prev_text_page = pl_text_page;
  const bool across_break = pl_held_empty > 0 && pl_page != prev_text_page;
  pl_text_page = pl_page;
  if (!across_break && !FlushEmptyLines(pass)) return 0;

  // A horizontal rule is always an entry of its own.
  if (len == 1 && line[0] == 0x01) {
    if (!FlushEmptyLines(pass)) return 0;
    if (!pl_last_line_finished) CloseParagraph(pass);
    GrowParagraph(pass, false, line, len);
    CloseParagraph(pass);
    return pl_too_many ? 0 : 1;
  }

  // An HTML or OPF book's converter ended every line where the author did: none is joined.
  if (pl_lines_are_paragraphs) {
    if (!FlushEmptyLines(pass)) return 0;
    if (!pl_last_line_finished) CloseParagraph(pass);
    GrowParagraph(pass, false, line, len);
    CloseParagraph(pass);
    return pl_too_many ? 0 : 1;
  }

  // The length and reading passes replay what the first pass decided of the line.
  if (pass != 0 && pl_marks.Decided() && place < pl_marks.Size()) {
    while (pl_gap_at < pl_gap_places.size() && pl_gap_places[pl_gap_at] < place) pl_gap_at++;
    if (pl_gap_at < pl_gap_places.size() && pl_gap_places[pl_gap_at] == place) GapEntry(pass);
    const bool joins = pl_marks.Get(place, LineMarks::kJoins);
    if (joins) pl_held_empty = 0;  // the page's margin: the paragraph runs on
    if (!FlushEmptyLines(pass)) return 0;
    uint8_t quote;
    AddLine(pass, line, len, TextIndent(line, len, &quote), joins, pl_marks.Get(place, LineMarks::kCloses), 0);
    return pl_too_many ? 0 : 1;
  }

  // The first pass classifies the line from its bytes, or from what the PDF states of it; the
  // width pass told what its neighbours set apart.
  const BookLineFacts* facts = pl_line_facts;
  PrintedLine cur = pl_classifier.Next(line, len, pl_printed_lines, facts,
                                       pl_printed_lines && pl_marks.Get(place, LineMarks::kPlain));
  if (pl_printed_lines && pl_marks.Get(place, LineMarks::kApart) && cur.kind != LineKind::kSeparator)
    cur.kind = cur.gap && !cur.semicolon && cur.number < 0 ? LineKind::kTableRow : LineKind::kCode;
  // A statement's end that no neighbour confirmed is still code where it stops well short of the
  // width, after a line introducing it ("as follows:"), or where no sentence runs into it.
  const bool statement = pl_printed_lines && cur.semicolon && cur.kind == LineKind::kProse;
  if (statement && (!ReachesMostOfTheWidth(cur) || (!pl_last_line_finished && pl_prev.colon_end)))
    cur.kind = LineKind::kCode;
  const int indent = cur.col;
  // A vertical gap wider than the body's spacing between two lines of one size sets the line apart
  // (a stanza, a block set off) where the text has no empty line to show it.
  if (facts && pl_prev_facts_known && !after_empty && pl_prev_page == pl_facts_page &&
      FactsGapBetween(pl_prev_facts, *facts)) {
    if (pass == 0) pl_gap_places.push_back(place);
    GapEntry(pass);
  }
  bool joins = false;
  // A fixed-pitch line that a proportional line runs into, cut by the printer where it stood, is
  // the end of that line's sentence, not code: a name or an address set in the code font ("the
  // field data in the struct" / "glp_vertex.)").
  bool code_in_sentence = false;
  if (!pl_last_line_finished) {
    const PrintedLine& prev = pl_prev;
    // The line before was cut by the printer where this line's first word would not have fitted
    // after it, or where a sentence plainly runs on from it into this line: after a comma or a
    // cut word, or after a word from a line that fills most of the width (a line stopping well
    // short after a word is the author's: a poem's, a one-word list's, a command's).
    int reach = FullLineWidth();
    if ((!facts || pl_prev_in_block) && cur.kind == LineKind::kProse &&
        pl_block_width - pl_block_width * kFullLineSlack / 100 < reach)
      reach = std::max(pl_block_width - pl_block_width * kFullLineSlack / 100, pl_never_cut);
    if (!facts && pl_printed_lines && indent == pl_para_hang && cur.kind == LineKind::kProse &&
        (cur.lower_start || prev.soft_end))
      reach = std::min(reach, pl_para_width - pl_para_width * kFullLineSlack / 100);
    bool full = (int64_t)prev.end_col + 1 + cur.first_word >= (int64_t)reach;
    // Only the width tells where the printer cut; a word cut by a hyphen goes on whatever the
    // width (the hyphen is the printer's too). Commas, lowercase letters and verse's missing stops
    // are the author's as often as not.
    bool runs_on = pl_piece_len >= 0 && CutWordRest(line + cur.indent, pl_piece_end) > 0;
    if (facts && pl_prev_facts_known) {
      // The PDF states where the printer cut: a line that stops short ends its paragraph, whatever
      // case the next line opens in. In plain text set in a proportional font (a block measured by
      // its own band, a page of such text) its characters tell too, as in a text book.
      full = FactsCut(pl_prev_facts, *facts, pl_prev_page == pl_facts_page) || (pl_prev_in_block && full);
      // There a sentence plainly runs on after a comma, or after a lowercase word of a line that
      // fills most of the width, into a line that opens in lowercase: its points do not tell, as a
      // plain-text file was wrapped by its characters.
      if (pl_prev_in_block)
        runs_on = runs_on || (cur.lower_start && (prev.soft_end || (prev.cut_end && ReachesMostOfTheWidth(prev))));
      else
        runs_on = false;
    }
    // The line goes on with the open paragraph when it stands where the paragraph's last line
    // stood (an indented block is one paragraph), or further out after a first line set in by a
    // few blanks. An item's next line stands under its text, or under its mark where the item
    // does not hang, unless a new sentence opens there after the item's own ended ("error desc:
    // ... if success." / "Function used to"). In a book of unwrapped lines only a line at the
    // margin goes on.
    // Across a page break the text's columns move with the page's margin; the PDF states where
    // each line stands, and the text block moves as its right edge does from page to page.
    const bool same_depth_across =
        facts && pl_prev_facts_known && pl_page != prev_text_page &&
        abs((int)facts->left - (int)pl_prev_facts.left -
            (pl_facts_edge[(facts->flags & BOOK_FACTS_ODD_PAGE) ? 1 : 0] -
             pl_facts_edge[(pl_prev_facts.flags & BOOK_FACTS_ODD_PAGE) ? 1 : 0])) <= facts->font_size;
    const bool same_depth = indent == pl_prev_indent || same_depth_across ||
                            (indent == pl_prev_item_indent && (prev.open_end || !cur.capital));
    // A tab sets a line deeper than a first-line indent of blanks: a term's definition.
    // A first line set in by one TAB is as common as one set in by blanks.
    const bool tab_first_line = pl_prev.tab_indent && pl_prev.indent == 1 && pl_prev_indent <= kTabStop;
    bool after_first_line_indent = indent < pl_prev_indent && pl_para_lines == 1 &&
                                   (pl_prev_indent - indent <= kFirstLineIndent || tab_first_line) &&
                                   !cur.tab_indent;
    // A PDF states the first line's indent in points; a fixed-width dump may set it in by more
    // blanks than a text book would ("       For example, if you" / "to the recipients"). Only a
    // body paragraph counts, its next line at the body's left edge (not a table's cell).
    if (facts && pl_prev_facts_known && pl_para_lines == 1 && indent < pl_prev_indent && !cur.tab_indent &&
        pl_prev_facts.left > facts->left &&
        abs((int)facts->left - (pl_line_block_left ? pl_line_block_left
                                                    : pl_facts_left[(facts->flags & BOOK_FACTS_ODD_PAGE) ? 1 : 0])) <=
            facts->font_size * 2)
      after_first_line_indent = after_first_line_indent || pl_prev_facts.left - facts->left <=
                                                               pl_prev_facts.font_size * 2 * kFactsFirstLineIndent;
    // A PDF states where the first line's first word ends: a next line set in just past it hangs
    // from it, an item whose mark the text may have lost (a bullet in a symbol font) or a term.
    const int hang =
        facts && pl_prev_facts_known ? (int)facts->left - (pl_prev_facts.left + pl_prev_facts.first_word) : -1;
    const bool hangs = pl_para_lines == 1 && indent > pl_prev_indent && hang > 0 &&
                       hang <= pl_prev_facts.font_size * 2 * kFactsHang;
    bool depth = pl_printed_lines ? same_depth || after_first_line_indent || hangs : indent == 0;
    // A row's last column runs on under itself ("opt    Prints diagnostic information ..." /
    // "       the expression tree").
    if (prev.kind == LineKind::kTableRow) depth = pl_printed_lines && indent == pl_prev_indent;
    bool goes_on = (full || runs_on) && depth;
    code_in_sentence = facts && pl_prev_facts_known && goes_on && cur.kind == LineKind::kCode &&
                       prev.kind == LineKind::kProse && !(pl_prev_facts.flags & BOOK_FACTS_FIXED_PITCH);
    if (statement && !goes_on) cur.kind = LineKind::kCode;
    if (cur.kind == LineKind::kEntry) {
      // An entry begins its own paragraph, unless its mark only opens the next line of a sentence
      // cut at a full line ("two steps:" / "(1) assert copyright"); the next item of a list that
      // the paragraph opened never does ("- fixed" / "- also fixed").
      // A name and a colon goes on only after a word or a comma ("existing" / "macros: this").
      const bool colon = (cur.mark_shape & 0xff) == ':';
      goes_on = full && depth && cur.sentence_mark && (colon ? prev.cut_end : prev.open_end) &&
                cur.mark_shape != pl_first_mark_shape;
    } else if (cur.kind != LineKind::kProse && !code_in_sentence) {
      goes_on = false;
    }
    if (prev.heading && cur.capital) goes_on = false;  // a numbered heading and its text
    if (cur.quote != prev.quote) goes_on = false;     // a quotation and the reply to it
    // Across a page break no gap tells a section's start; a heading set larger than the line
    // before it does.
    if (facts && pl_prev_facts_known && pl_page != prev_text_page &&
        facts->font_size * 10 > pl_prev_facts.font_size * 11)
      goes_on = false;
    joins = goes_on;
  }
  if (joins) pl_held_empty = 0;  // the page's margin: the paragraph runs on
  if (!FlushEmptyLines(pass)) return 0;
  // Rows, code, separators and contents entries are paragraphs of their own; so is what follows
  // a divider's form feed. A line that stops so short that only an unusually long word could
  // have made it full ends its paragraph here, unless its sentence runs on: after a comma or a cut
  // word, or after a word where the line fills most of the width or goes on with a paragraph (a
  // long address may follow "issue at"; a one-word list's items stand alone), or opens a list
  // item whose text may hang over its next lines. Where the PDF states where the line ends, the
  // next line's first word decides.
  const bool opens_item = cur.kind == LineKind::kEntry && cur.mark_shape && cur.text_col > cur.col;
  const bool may_go_on = facts || cur.soft_end ||
                         (cur.cut_end && (ReachesMostOfTheWidth(cur) || joins || opens_item)) ||
                         (int64_t)cur.end + 1 + kLongFirstWord >= (int64_t)FullLineWidth();
  const bool row = pl_printed_lines && cur.kind == LineKind::kTableRow;
  const bool closes = divider_line || cur.complete ||
                      (cur.kind != LineKind::kProse && cur.kind != LineKind::kEntry && !row && !code_in_sentence) ||
                      !may_go_on;
  if (pass == 0) {
    pl_marks.Set(place, LineMarks::kJoins, joins);
    pl_marks.Set(place, LineMarks::kCloses, closes);
  }
  AddLine(pass, line, len, cur.indent, joins, closes, cur.mark_shape);
  // The right end of the open paragraph's lines before its last one: a justified block's edge.
  if (pl_para_lines <= 1)
    pl_para_right = 0;
  else if (pl_prev_facts_known && pl_prev_facts.right > pl_para_right)
    pl_para_right = pl_prev_facts.right;
  pl_prev_facts_known = facts != nullptr;
  if (facts) pl_prev_facts = *facts;
  pl_prev_block_edge = pl_line_block_edge;
  pl_prev_in_block = pl_line_in_block;
  pl_prev_page = pl_facts_page;
  pl_prev = cur;
  if (cur.end_col > pl_block_width) pl_block_width = cur.end_col;
  if (pl_para_lines <= 1) {
    pl_para_width = cur.end_col;
    pl_para_hang = cur.kind == LineKind::kEntry && cur.mark_shape && cur.text_col > cur.col ? cur.text_col : -1;
  } else if (cur.end_col > pl_para_width) {
    pl_para_width = cur.end_col;
  }
  pl_prev_indent = row ? cur.last_cell_col : cur.text_col;
  pl_prev_item_indent = row ? -1 : cur.item_col;
  return pl_too_many ? 0 : 1;
}

char ParseLinesEnd(char pass) {
  if ((pass == 1 || pass == 2) && !line_list) return 0;
  if (!FlushEmptyLines(pass)) return 0;
  if (!pl_last_line_finished) CloseParagraph(pass);
  return pl_too_many ? 0 : 1;
}

// A text book's line ends that run on (after a letter, a comma or a hyphen) into a prose line: a
// printer cut them inside sentences where the next word would not fit, an author where a verse or
// an item ends. The pass that measures the book's width counts them by the width of the line and
// the length of the next line's first word (the widest lines and longest words share the last
// slot), and those whose next line opens with a capitalised word by the width of the line.
struct RunOnEnds {
  static const int kWidths = 256, kWords = 32;
  uint32_t by_word[kWidths][kWords];
  uint32_t capitals[kWidths];
  void Add(int width, int word, bool capital) {
    width = std::min(width, kWidths - 1);
    by_word[width][std::min(word, kWords - 1)]++;
    capitals[width] += capital;
  }
};
// Prose is seldom wrapped narrower than this many columns: a text book whose wrapped width is
// narrower (verse, an address, a list) is taken as printed only where its lines show a printer.
const int kNarrowPrint = 60;
// Of the run-on line ends of lines that fill two thirds of the width or more, the share in per
// cent that could have taken the next line's first word, from which a narrow book's width is no
// printer's: a printer's full lines almost never could, a poem's often do.
const int kFittedByAuthor = 33;
// Of the same line ends, the share in per cent whose next line opens with a capitalised word, from
// which the lines are a poet's: a printer cuts inside sentences, before a lower-case word but for
// names and "I".
const int kCapitalsByAuthor = 67;

// 1 when the run-on ends of the lines from two thirds of width up to (not including) end are a
// printer's at width: at least min_count of them, few of which could have taken the next line's
// first word, and few before a capitalised word.
bool PrinterCutAt(const RunOnEnds& ends, int width, int end, uint64_t min_count) {
  uint64_t count = 0, fitted = 0, capitals = 0;
  for (int w = width * 2 / 3; w < end && w < RunOnEnds::kWidths; w++) {
    for (int word = 0; word < RunOnEnds::kWords; word++) {
      count += ends.by_word[w][word];
      if (w + 1 + word <= width) fitted += ends.by_word[w][word];
    }
    capitals += ends.capitals[w];
  }
  return count >= min_count && count > 0 && fitted * 100 < count * kFittedByAuthor &&
         capitals * 100 < count * kCapitalsByAuthor;
}
// The run-on ends a wide book's printer's width needs: one line end could be a verse's longest.
const uint64_t kWidePrintEvidence = 2;

// The width of a text book's printer, in a book whose wrapped width is narrow, by the evidence of
// its run-on line ends; 0 when its lines show none (a book without any run-on line shows none),
// -1 when they cannot tell. lengths counts its body lines (text_lines in all) by width. The
// printer's lines end where 49 in 50 body lines stop, which they never pass: at the width nine in
// ten lines reach, a poem's lines nearly as long as its longest would seem cut, and a list of
// short lines (names, an index) that outnumbers a book's wrapped paragraphs would be taken for it.
int NarrowPrintersWidth(const uint32_t* lengths, uint64_t text_lines, const RunOnEnds& ends) {
  int width = 0;
  uint64_t below = 0;
  for (int n = 1; n <= (int)BOOK_READ_LIMIT && text_lines > 0; n++) {
    below += lengths[n];
    if (below * 50 >= text_lines * 49) {
      width = n;
      break;
    }
  }
  // Lines too wide for a narrow book: they tell nothing of its printer, whose width stands.
  if (width >= RunOnEnds::kWidths) return -1;
  return PrinterCutAt(ends, width, RunOnEnds::kWidths, 1) ? width : 0;
}

// The width of a wide text book's printer where its body lines are mostly the author's (a poetry
// anthology with a prose introduction, a songbook with notes): the widest width, kNarrowPrint or
// more, at which some run-on lines stop and at which the run-on ends of the lines filling two
// thirds of it or more are a printer's; 0 when there is none, or when the lines at the body's
// width (body) show a printer already. Verse and lists, however many, do not narrow it.
int WidePrintersWidth(const RunOnEnds& ends, int body) {
  if (body >= RunOnEnds::kWidths - 1 || PrinterCutAt(ends, body, body + 1, 1)) return 0;
  for (int width = RunOnEnds::kWidths - 2; width >= kNarrowPrint && width > body; width--) {
    uint32_t at = 0;
    for (int word = 0; word < RunOnEnds::kWords; word++) at += ends.by_word[width][word];
    if (at && PrinterCutAt(ends, width, width + 1, kWidePrintEvidence)) return width;
  }
  return 0;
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
  static uint32_t lengths[BOOK_READ_LIMIT + 1];  // how many kept prose lines have each length
  static uint32_t run_on[BOOK_READ_LIMIT + 1];   // how many of them run on into the next line
  static uint32_t reach[BOOK_READ_LIMIT + 1];    // sentence cuts by the reach of their line
  static RunOnEnds run_ons;
  memset(lengths, 0, sizeof(lengths));
  memset(run_on, 0, sizeof(run_on));
  memset(reach, 0, sizeof(reach));
  memset(&run_ons, 0, sizeof(run_ons));
  int run_end = -1;  // the width of the last line when it ended as a line that runs on, else -1
  uint64_t cuts = 0;
  int cut_end = -1;  // the width of the last line when it ended inside a sentence, else -1
  pl_printed_lines = false;
  pl_lines_are_paragraphs = BookLinesAreParagraphs();
  pl_facts_on = false;
  // Only a PDF's text has facts: nothing is looked for beside a text book.
  const size_t name_len = strnlen(pdf_filename, sizeof(pdf_filename));
  const bool text_book = name_len > 4 && !strcasecmp(pdf_filename + name_len - 4, ".txt");
  if (!pl_lines_are_paragraphs && !text_book) FactsOpen(file, true);
  pl_classifier.Reset();
  pl_classifier.SetMayHoldTabs(true);
  bool tabs = false;  // a line of the book holds a TAB
  ForgetClassifiedLines();
  NeighbourLine neighbour;
  uint64_t text_lines = 0, bytes = 0;
  uint64_t text_ends = 0, code_shaped = 0;  // non-empty lines, and those shaped as source code
  // The word piece before the last kept line's trailing hyphen, as the parser will see it.
  unsigned char piece[kMaxWordPiece + 1];
  int piece_len = -1;
  uint32_t index = 0;
  // Empty lines since the last kept text line, and that line's page: a page break's margin does
  // not end the sentence or the word that runs over the break.
  bool after_empty = false;
  const bool hold = HoldsEmptyLines();
  int page = 0, text_page = 0;
  // Two read buffers: the last non-empty line stays in one for the neighbour checks of the next,
  // which is read into the other.
  static char spare[BOOK_READ_LIMIT + 1];
  char* reads[2] = {buffer, spare};
  int into = 0;
  while (ComFileReadLine(file, reads[into], BOOK_READ_LIMIT)) {
    const char* text = reads[into];
    FactsNextLine(text);
    if (text[0] == '\f') page++;
    if (!PageBreaksIncludeThisLineFromFile(index++)) continue;
    int len = (int)strlen(text);
    bytes += (uint64_t)len + 1;
    if (len > max_line_width) max_line_width = len;
    if (pl_lines_are_paragraphs) continue;
    const unsigned char* line = (const unsigned char*)text;
    while (*line == '\f') line++;
    uint32_t text_len = (uint32_t)(len - (line - (const unsigned char*)text));
    const size_t place = pl_marks.Size();
    pl_marks.PushBack();
    if (text_len == 0) {
      pl_classifier.EmptyLine();
      neighbour.present = false;
      after_empty = true;
      continue;
    }
    if (after_empty && !(hold && page != text_page)) {
      piece_len = -1;
      cut_end = -1;
      run_end = -1;
    }
    after_empty = false;
    text_page = page;
    // The body is measured on its prose and items: rows, code and contents run to other widths,
    // and so may any line with a column gap or a statement's end.
    const PrintedLine l = pl_classifier.Next(line, text_len, true, pl_line_facts);
    MarkApartByNeighbours(&neighbour, l, line, place);
    into = 1 - into;
    tabs = tabs || l.tab_indent || l.end_col != l.end;
    if (l.kind == LineKind::kProse && !l.gap && !l.semicolon && l.number < 0 && !l.heading && !l.quote)
      pl_marks.Set(place, LineMarks::kPlain, true);
    if (l.end > l.indent) {
      text_ends++;
      code_shaped += IsCodeShaped(line + l.indent, l.end - l.indent);
    }
    const bool prose = l.kind == LineKind::kProse && !l.gap && !l.semicolon;
    const bool body = prose || (l.kind == LineKind::kEntry && !l.complete);
    if (prose && cut_end >= 0 && l.lower_start) {
      const int64_t r = (int64_t)cut_end + 1 + l.first_word;
      reach[r < (int64_t)BOOK_READ_LIMIT ? r : BOOK_READ_LIMIT]++;
      cuts++;
    }
    if (prose && run_end >= 0) {
      // A word in capitals opens a line of a book or a passage set in capitals, not a verse.
      run_ons.Add(run_end, l.first_word, l.capital && !IsUpper(line[l.text_indent + 1]));
    }
    cut_end = -1;
    run_end = -1;
    if (body) {
      const uint32_t width = text_len + (uint32_t)(l.end_col - l.end);  // TABs as the columns they reach
      const uint32_t slot = width < BOOK_READ_LIMIT ? width : BOOK_READ_LIMIT;
      lengths[slot]++;
      text_lines++;
      const unsigned char last = l.end > 0 ? line[l.end - 1] : 0;
      if (IsLetter(last) || last == ',' || last == '-') {
        run_on[slot]++;
        if (prose) run_end = l.end_col;
      }
      if (l.cut_end) cut_end = l.end_col;
    }
    if (piece_len > 0) {
      const unsigned char* rest = line + l.indent;
      uint32_t word = CutWordRest(rest, piece[piece_len - 1]);
      // The table stays a small part of the book, however many words its lines cut.
      if (word) pl_joined_words.Add(piece, piece_len, rest, word, (size_t)(bytes / 32) + kJoinedWordsFloor);
    }
    piece_len = -1;
    if (line[text_len - 1] == '-') {
      const unsigned char* at = nullptr;
      piece_len = HyphenPiece(line, text_len, &at);
      if (piece_len > 0) memcpy(piece, at, (size_t)piece_len);
    }
  }
  // Facts that did not count the text's lines are of another text: the lines are classified anew.
  if (!FactsEndPass()) ForgetClassifiedLines();
  if (BookTextFilePassFailed(file, "GetMaxLineWidthInTextFile")) return ComFileCloseAndFail(file);
  ComFileClose(file);
  pl_marks.Fit();
  pl_classifier.SetMayHoldTabs(tabs);
  if (max_line_width == 0) {
    DebugError("GetMaxLineWidthInTextFile", "Empty text file <%s>", text_filename);
    return 0;
  }
  uint64_t below = 0;
  int wrap_width = 0;  // the width the wrapped lines reach: nine in ten body lines stop within it
  for (int n = 1; n <= (int)BOOK_READ_LIMIT && text_lines > 0; n++) {
    below += lengths[n];
    if (!body_line_width && below * 5 >= text_lines * 4) body_line_width = n;
    if (below * 10 >= text_lines * 9) {
      wrap_width = n;
      break;
    }
  }
  uint64_t full_lines = 0, running_on = 0;
  for (int n = 2 * body_line_width / 3; n <= (int)BOOK_READ_LIMIT; n++) {
    full_lines += lengths[n];
    running_on += run_on[n];
  }
  // A PDF whose lines the facts place was printed, however few of its lines run on (a README of
  // short list items): the facts tell where the printer cut.
  pl_printed_lines = pl_facts_on ||
                     (body_line_width <= kWidestPrintedLine && full_lines > 0 && running_on * 4 >= full_lines);
  // A text book whose body lines are mostly the author's (verse, an address, a list) beside prose
  // that a printer wrapped wider takes that printer's width: its verse lines are not full there.
  // A narrow text book is printed only where its lines show a printer, whose width may be wider
  // than most of its lines; one whose width no printer made (poems, an address, a list) keeps
  // every line as its author wrote it.
  const int wide_printer = text_book && !pl_facts_on ? WidePrintersWidth(run_ons, body_line_width) : 0;
  if (wide_printer) {
    wrap_width = std::max(wrap_width, wide_printer);
    body_line_width = wide_printer;
  } else if (text_book && !pl_facts_on && wrap_width < kNarrowPrint) {
    const int printer = NarrowPrintersWidth(lengths, text_lines, run_ons);
    if (printer > wrap_width) {
      wrap_width = printer;
      body_line_width = std::max(body_line_width, printer);
    }
    if (!printer) pl_lines_are_paragraphs = true;
  }
  // A source file opened as a book: every line is as its author wrote it, its comments too.
  if (text_book && code_shaped * 100 >= text_ends * kSourceFile) pl_lines_are_paragraphs = true;
  if (pl_lines_are_paragraphs) pl_printed_lines = false;
  if (!pl_printed_lines) {
    body_line_width = max_line_width;
    pl_marks.ClearApart();  // classified as the parser goes, without code blocks
  }
  pl_full_reach = body_line_width - body_line_width * kFullLineSlack / 100;
  // A line and the next line's first word that fit in three quarters of the wrapped width were
  // never cut by the printer, however many such line ends a book of verse holds.
  const int never_cut = wrap_width * 3 / 4;
  pl_never_cut = pl_printed_lines ? never_cut : INT32_MAX / 2;
  // Nine in ten sentence cuts reach as far as a full line; in a book of few, the farthest of them
  // (a few long unwrapped lines widen the body beyond the printer's width).
  uint64_t seen = 0;
  int cut_reach = 0;
  for (int n = 1; n <= (int)BOOK_READ_LIMIT && pl_printed_lines && cuts > 0; n++) {
    seen += reach[n];
    if (reach[n] && cuts < kFewCuts) cut_reach = n;
    if (seen * 10 > cuts && cuts >= kFewCuts) {
      cut_reach = n;
      break;
    }
  }
  if (cut_reach > 0 && cut_reach < pl_full_reach) pl_full_reach = cut_reach > never_cut ? cut_reach : never_cut;
  return 1;
}

char CountNumLinesInTextFile() {
  if (!buffer) return 0;
  pl_pass0_count = 0;
  bool quit;
  if (!RunPass("CountNumLinesInTextFile", 0, &quit)) return 0;
  if (quit) return 1;
  pl_marks.SetDecided();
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
  const char ok = RunPass("ReadLinesIntoMemory", 2, &quit);
  ForgetClassifiedLines();
  pl_joined_words.Clear();  // the passes are done with the cut words and the blocks' edges
  std::vector<BlockEdge>().swap(pl_block_edges);
  return ok;
}
