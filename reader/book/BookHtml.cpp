// The HTML converter: a byte-by-byte state machine over the source file that reads its markup as
// a browser tokenizes it (tags with their attributes, comments, raw text, character references)
// and writes the converted text file one line per paragraph, line break, list item, heading, table
// row or line of preformatted text. What the converter knows of each tag is one sorted table.
#include "BookHtml.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "ComDebug.h"
#include "ComFile.h"
#include "BookChars.h"
#include "BookHtmlCharset.h"
#include "BookHtmlNames.h"
#include "Config.h"
#include "MainLoad.h"

namespace {

constexpr int HTML_READ_MAX = BOOK_READ_LIMIT;  // source lines arrive in pieces of 9998 bytes
constexpr int HTML_LINE_MAX = BOOK_READ_LIMIT;  // the longest pending line kept in buffer2
constexpr int HTML_LAST_CHARS = 20;
constexpr int HTML_REF_MAX = 63;               // characters of a reference kept after "&"
constexpr int HTML_MAX_DEPTH = 8;              // deepest list level indented
constexpr int HTML_STACK_MAX = 256;            // open elements kept; deeper ones are not tracked
constexpr int HTML_NAME_MAX = 15;              // characters of a tag or attribute name kept
constexpr int HTML_LOG_LIMIT = 50;             // repeats of one complaint per run of the program
constexpr int HTML_DRY_RUN_LINES = 2001;

// What the converter knows of a tag.
enum : unsigned {
  HT_BLOCK = 1u << 0,     // its start and its end end the pending line
  HT_LIST = 1u << 1,      // a list: what it holds is indented one level further
  HT_ORDERED = 1u << 2,   // a list whose items are numbered
  HT_ITEM = 1u << 3,      // a list item: a mark, then its text one level in
  HT_TERM = 1u << 4,      // a definition list's term
  HT_DEF = 1u << 5,       // a definition: its text one level in, as an item's
  HT_TABLE = 1u << 6,
  HT_ROW = 1u << 7,       // a table row: a line of its own
  HT_CELL = 1u << 8,      // a table cell: apart from the cell before it
  HT_PRE = 1u << 9,       // blanks and line ends kept
  HT_RAW = 1u << 10,      // its contents are raw text up to its end tag: no "<" in them is a tag
  HT_HIDDEN = 1u << 11,   // its contents are not the book's
  HT_VOID = 1u << 12,     // has no contents and no end tag
  HT_PARA = 1u << 13,     // a paragraph (counted, spaced by the paragraph-spacing mode)
  HT_SPAN = 1u << 14,
  HT_BREAK = 1u << 15,    // a line break
  HT_RULE = 1u << 16,     // a rule line
  HT_BODY = 1u << 17,
  HT_HEAD = 1u << 18,
  HT_IN_HEAD = 1u << 19,  // may stand in the head (any other tag there ends a head left open)
  HT_LINE_DIV = 1u << 20, // (set on an open element) a block holding one line of code
  HT_QUOTE = 1u << 21,    // a quotation: what it holds is set in
  HT_WORD = 1u << 22,     // apart from the text before it by a blank (a choice of a list box)
  HT_SHOWN = 1u << 23,    // raw text that is shown (its references are read, but no tags)
};

// The kinds of tag kept on the stack of open elements (the others have no end that matters).
constexpr unsigned HT_KEPT = HT_BLOCK | HT_LIST | HT_ITEM | HT_TERM | HT_DEF | HT_TABLE | HT_ROW | HT_CELL |
                             HT_PRE | HT_RAW | HT_HIDDEN | HT_SPAN | HT_HEAD | HT_QUOTE;

struct HtmlTag {
  const char* name;       // lower case
  unsigned kind;
  int heading;            // 1 to 6 for a heading, else 0
  const char* complaint;  // logged for an end tag that closes nothing, or null
};

constexpr unsigned HT_LIST_BLOCK = HT_BLOCK | HT_LIST;

// Every tag the converter acts on, in byte order of the names (looked up by binary search).
constexpr HtmlTag kTags[] = {
    {"address", HT_BLOCK, 0, nullptr},
    // A MathML formula's other forms (its TeX source): browsers show only its presentation.
    {"annotation", HT_HIDDEN, 0, nullptr},
    {"annotation-xml", HT_HIDDEN, 0, nullptr},
    {"area", HT_VOID, 0, nullptr},
    {"article", HT_BLOCK, 0, nullptr},
    {"aside", HT_BLOCK, 0, nullptr},
    {"base", HT_VOID | HT_IN_HEAD, 0, nullptr},
    {"blockquote", HT_BLOCK | HT_QUOTE, 0, nullptr},
    {"body", HT_BODY, 0, nullptr},
    {"br", HT_VOID | HT_BREAK, 0, nullptr},
    {"caption", HT_BLOCK, 0, nullptr},
    {"center", HT_BLOCK, 0, nullptr},
    {"col", HT_VOID, 0, nullptr},
    {"dd", HT_BLOCK | HT_DEF, 0, nullptr},
    {"details", HT_BLOCK, 0, nullptr},
    {"dialog", HT_BLOCK, 0, nullptr},
    {"dir", HT_LIST_BLOCK, 0, "Indent count < 0"},
    {"div", HT_BLOCK, 0, nullptr},
    {"dl", HT_LIST_BLOCK, 0, nullptr},
    {"dt", HT_BLOCK | HT_TERM, 0, nullptr},
    {"embed", HT_VOID, 0, nullptr},
    {"fieldset", HT_BLOCK, 0, nullptr},
    {"figcaption", HT_BLOCK, 0, nullptr},
    {"figure", HT_BLOCK, 0, nullptr},
    {"footer", HT_BLOCK, 0, nullptr},
    {"form", HT_BLOCK, 0, nullptr},
    {"h1", HT_BLOCK, 1, nullptr},
    {"h2", HT_BLOCK, 2, nullptr},
    {"h3", HT_BLOCK, 3, nullptr},
    {"h4", HT_BLOCK, 4, nullptr},
    {"h5", HT_BLOCK, 5, nullptr},
    {"h6", HT_BLOCK, 6, nullptr},
    {"head", HT_HEAD | HT_HIDDEN | HT_IN_HEAD, 0, nullptr},
    {"header", HT_BLOCK, 0, nullptr},
    {"hgroup", HT_BLOCK, 0, nullptr},
    {"hr", HT_VOID | HT_RULE, 0, nullptr},
    {"html", HT_IN_HEAD, 0, nullptr},
    {"img", HT_VOID, 0, nullptr},
    {"input", HT_VOID, 0, nullptr},
    {"legend", HT_BLOCK, 0, nullptr},
    {"li", HT_BLOCK | HT_ITEM, 0, "List tag count < 0"},
    {"link", HT_VOID | HT_IN_HEAD, 0, nullptr},
    {"listing", HT_BLOCK | HT_PRE, 0, nullptr},
    {"main", HT_BLOCK, 0, nullptr},
    {"menu", HT_LIST_BLOCK, 0, "Indent count < 0"},
    {"meta", HT_VOID | HT_IN_HEAD, 0, nullptr},
    {"nav", HT_BLOCK, 0, nullptr},
    {"noscript", HT_IN_HEAD, 0, nullptr},
    {"ol", HT_LIST_BLOCK | HT_ORDERED, 0, "Indent count < 0"},
    {"option", HT_WORD, 0, nullptr},
    {"p", HT_PARA, 0, "Paragraph count < 0"},
    {"param", HT_VOID, 0, nullptr},
    {"pre", HT_BLOCK | HT_PRE, 0, "Pre tag count < 0"},
    {"script", HT_RAW | HT_HIDDEN | HT_IN_HEAD, 0, nullptr},
    {"section", HT_BLOCK, 0, nullptr},
    {"source", HT_VOID, 0, nullptr},
    {"span", HT_SPAN, 0, "Span Count < 0"},
    {"style", HT_RAW | HT_HIDDEN | HT_IN_HEAD, 0, nullptr},
    {"summary", HT_BLOCK, 0, nullptr},
    {"svg", HT_RAW | HT_HIDDEN, 0, nullptr},
    {"table", HT_BLOCK | HT_TABLE, 0, nullptr},
    {"td", HT_CELL, 0, nullptr},
    {"template", HT_RAW | HT_HIDDEN | HT_IN_HEAD, 0, nullptr},
    {"textarea", HT_BLOCK | HT_RAW | HT_SHOWN, 0, nullptr},
    {"th", HT_CELL, 0, nullptr},
    {"title", HT_RAW | HT_HIDDEN | HT_IN_HEAD, 0, nullptr},
    {"tr", HT_BLOCK | HT_ROW, 0, nullptr},
    {"track", HT_VOID, 0, nullptr},
    {"ul", HT_LIST_BLOCK, 0, "Indent count < 0"},
    {"wbr", HT_VOID, 0, nullptr},
    {"xmp", HT_BLOCK | HT_PRE | HT_RAW, 0, nullptr},
};

static_assert(HtmlTableInByteOrder(kTags, &HtmlTag::name), "the tags are kept in byte order of their names");

const HtmlTag* HtmlFindTag(const char* name) {
  const HtmlTag* end = std::end(kTags);
  const HtmlTag* at = std::lower_bound(std::begin(kTags), end, name,
                                       [](const HtmlTag& t, const char* key) { return strcmp(t.name, key) < 0; });
  return at != end && strcmp(at->name, name) == 0 ? at : nullptr;
}

// Where the tokenizer stands.
enum HtmlState {
  HS_TEXT,
  HS_LT,          // after "<"
  HS_END_OPEN,    // after "</"
  HS_TAG_NAME,    // a start or end tag's name
  HS_ATTRS,       // between attributes
  HS_ATTR_NAME,
  HS_AFTER_ATTR,  // blanks after an attribute's name
  HS_BEFORE_VALUE,
  HS_VALUE_QUOTED,
  HS_VALUE,
  HS_END_TAIL,    // the rest of an end tag, up to its ">"
  HS_MARKUP,      // after "<!": a comment, a CDATA section or a declaration
  HS_COMMENT,
  HS_BOGUS,       // a declaration or processing instruction, up to its ">"
  HS_CDATA,
  HS_RAW,         // the contents of a raw-text element
};

// An element left open.
struct HtmlOpen {
  const HtmlTag* tag;  // null for a tag the table does not know (kept only when it hides)
  char name[HTML_NAME_MAX + 1];
  unsigned kind;
  int number;  // the last item number of an ordered list
  char style;  // how an ordered list numbers its items: '1', 'a', 'A', 'i' or 'I'
};

// The converter's state for one run.
char last_c[HTML_LAST_CHARS];  // newest first
char in_and;
char and_str[HTML_REF_MAX + 1];
int and_ct;
int pre_tag_ct;
int paragraph_ct;
char just_added_blank_line;
char add_line_to_paragraphs;
int buffer2_ct;

// The tokenizer.
HtmlState h_state;
char h_tag_name[HTML_NAME_MAX + 1];
int h_tag_len;
char h_tag_long;    // the name was longer than any known one
char h_tag_end;     // an end tag
char h_tag_slash;   // "/" just before ">": a self-closed tag
char h_attr_name[HTML_NAME_MAX + 1];
int h_attr_len;
char h_attr_value[64];  // the first characters of a class value
int h_value_len;
char h_quote;
char h_style_tail[13];  // the last letters of a style value, blanks left out
char h_style_none;      // the style value says display:none
char h_tag_hidden;      // the tag has the hidden attribute or display:none
char h_tag_line;        // the tag's class is "line" (a line of code)
char h_tag_has_start;   // the tag's start attribute (an ordered list's first number), read
int h_tag_start;
char h_tag_has_value;   // the tag's value attribute (a list item's number), read
int h_tag_value;
char h_tag_type;        // the first character of the tag's type attribute (the numbering style)
char h_attr_first;      // the first character of the attribute value being read, as written
char h_markup[8];
int h_markup_len;
int h_dashes;           // "-" just seen in a comment
char h_comment_bang;    // "--!" just seen in a comment
int h_cdata_brackets;   // "]" just seen in a CDATA section
char h_raw_name[HTML_NAME_MAX + 1];
int h_raw_match;        // characters of "</" and the raw element's name just seen
char h_raw_seen[HTML_NAME_MAX + 3];  // those characters as written
char h_raw_shown;       // the raw element's text is shown (textarea, xmp)
char h_raw_refs;        // its references are read (textarea)

// The open elements, innermost last.
HtmlOpen h_open[HTML_STACK_MAX];
int h_depth;
int h_hidden_at = -1;  // the open element from which nothing is shown, or -1
// Elements opened past the deepest the stack keeps: only counted. Nothing is shown from the one
// h_overflow_hide counts (0 when none of them hides, its name in h_overflow_hide_name) until it
// ends.
int h_overflow;
int h_overflow_hide;
char h_overflow_hide_name[HTML_NAME_MAX + 1];
char h_head_open;
char h_head_seen;      // the head began (or a tag of the body came first)
char h_mark[32];       // a list item's mark, written before its first character
char h_pre_fresh;      // a <pre> just opened: a line end right after it is not the text's
char h_cell_text;      // the table cell open last has shown text
char h_cell_break;     // a block of a cell ended after its text: the cell's next text starts a line

unsigned int h_num_paragraphs;
unsigned int h_num_blank_paragraphs;
unsigned int h_num_completed_paragraphs;
int h_line_count;
char html_display_name[512];
const char* h_title_p;
const char* h_author_p;
char h_done_title;

// A pending line that grew too long is written out in pieces; the text that follows continues the
// same output line, so it keeps the last byte written to decide about blanks.
char h_line_continues;
unsigned char h_prev_byte;

// The characters of the text being read, and their writer.
BookCharsDecoder h_decoder;
BookCharsWriter h_writer;

// Set when a write to the text file failed during the run.
char h_write_failed;

// Set when a count of the book (source lines, open tags) would pass what an int holds: the
// conversion stops and fails.
char h_too_large;
// The test seam of HtmlInjectCountStart.
HtmlCountStart h_count_start;

// Complaint counters, never reset: each complaint is logged at most HTML_LOG_LIMIT times a run.
int h_log_unexpected;
int h_log_special;
int h_log_number;
int h_log_counts;

// HTML 4 entity names of the Latin-1 codes 160 to 255, in code order.
const char and_strings[96][10] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

bool HtmlIsWhite(unsigned char c) { return c == ' ' || c == '\t' || c == 0xA0; }
bool HtmlIsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool HtmlIsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool HtmlIsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool HtmlIsAlnum(unsigned char c) { return HtmlIsDigit(c) || HtmlIsLetter(c); }
unsigned char HtmlLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool HtmlTextHidden() { return h_hidden_at != -1; }

bool HtmlPendingHasText() {
  if (h_line_continues) return true;  // part of this line is already written
  for (int i = 0; i < buffer2_ct; i++)
    if (!HtmlIsWhite(static_cast<unsigned char>(buffer2[i]))) return true;
  return false;
}

void HtmlWrite(void* out, const void* data, size_t len) {
  if (!out || !len) return;
  if (!ComFileWrite(out, data, static_cast<uint32_t>(len))) h_write_failed = 1;
}

void HtmlWriteStr(void* out, const char* s) { HtmlWrite(out, s, strlen(s)); }

void HtmlStartEmptyLine() {
  buffer2_ct = 0;
  buffer2[0] = 0;
  h_line_continues = 0;
  h_cell_break = 0;
}

// Writes the pending line and its line feed.
void HtmlWritePendingLine(void* out) {
  HtmlWrite(out, buffer2, buffer2_ct);
  HtmlWrite(out, "\n", 1);
  HtmlStartEmptyLine();
}

// Writes what is pending without ending the output line, so the buffer can take more.
void HtmlWritePendingPiece(void* out) {
  if (buffer2_ct <= 0) return;
  HtmlWrite(out, buffer2, buffer2_ct);
  h_prev_byte = static_cast<unsigned char>(buffer2[buffer2_ct - 1]);
  buffer2_ct = 0;
  buffer2[0] = 0;
  h_line_continues = 1;
}

// Every byte of the pending line goes through here: the buffer never holds more than
// HTML_LINE_MAX bytes and its terminator.
void HtmlAppendByte(void* out, unsigned char b) {
  if (buffer2_ct >= HTML_LINE_MAX) HtmlWritePendingPiece(out);
  buffer2[buffer2_ct++] = static_cast<char>(b);
  buffer2[buffer2_ct] = 0;
}

void HtmlAppendBlanks(void* out, int n) {
  for (int i = 0; i < n; i++) HtmlAppendByte(out, ' ');
}

unsigned char HtmlLastPendingByte() {
  if (buffer2_ct > 0) return static_cast<unsigned char>(buffer2[buffer2_ct - 1]);
  return h_line_continues ? h_prev_byte : 0;
}

// How far a line starts from the left, from the lists and quotations it stands in: a list item's
// mark 8 blanks further in per list level, its text (and a definition's) 2 further than the mark,
// any other line of a list (a term) 4 in from the mark.
void HtmlLineIndent(int* text, int* mark) {
  int lists = 0;
  int quotes = 0;
  bool in_item = false;
  for (int i = 0; i < h_depth; i++) {
    if (h_open[i].kind & HT_QUOTE) {
      quotes++;
    } else if (h_open[i].kind & HT_LIST) {
      lists++;
      in_item = false;
    } else if (h_open[i].kind & (HT_ITEM | HT_DEF)) {
      in_item = true;
    }
  }
  lists = std::min(lists, HTML_MAX_DEPTH);
  // A quotation sets everything in it 4 further in.
  const int quoted = 4 * std::min(quotes, HTML_MAX_DEPTH);
  *mark = 8 * lists + quoted;
  *text = (in_item ? 8 * lists + 2 : (lists > 0 ? 8 * lists - 4 : 0)) + quoted;
}

// A byte of the book's text into the pending line. Outside preformatted text (keep_white false)
// a blank after a blank is dropped and a line never starts with white space. The first byte of a
// line brings the line's indent, and a list item's mark before it.
void HtmlAppendVisible(void* out, unsigned char c, bool keep_white) {
  if (HtmlTextHidden()) return;
  const bool white = HtmlIsWhite(c);
  if (h_cell_break) {
    if (white && !keep_white) return;
    HtmlConvertFinishCurrentLineIfNeeded(out);
    h_cell_break = 0;
  }
  if (!white) h_cell_text = 1;
  if (buffer2_ct == 0 && !h_line_continues) {
    if (white && !keep_white) return;
    int text, mark;
    HtmlLineIndent(&text, &mark);
    if (h_mark[0]) {
      HtmlAppendBlanks(out, mark);
      for (const char* m = h_mark; *m; m++) HtmlAppendByte(out, static_cast<unsigned char>(*m));
      h_mark[0] = 0;
    } else {
      HtmlAppendBlanks(out, text);
    }
  } else if (c == ' ' && !keep_white && HtmlLastPendingByte() == ' ') {
    return;
  }
  HtmlAppendByte(out, c);
}

void HtmlLogUnexpected(unsigned char c) {
  if (h_log_unexpected >= HTML_LOG_LIMIT) return;
  h_log_unexpected++;
  DebugError("ParseChar", "Unexpected char <%d>", static_cast<int>(static_cast<signed char>(c)));
}

void HtmlLogNumber(const char* shown) {
  if (h_log_number >= HTML_LOG_LIMIT) return;
  h_log_number++;
  DebugError("DoConvertHtmlToTextParseChar", "Unsupported number <%s>", shown);
}

// Character cp into the pending line, as it is written in every kind of book: text read from the
// book's bytes keeps the whitespace rules of text (outside <pre>), a reference is its bytes as
// they are. A combining mark goes onto the byte before it. One no rule covers is logged: as
// `shown`, the reference as the book wrote it, or for text as its number (a named reference,
// with shown null, is not).
void HtmlAppendCharacter(void* out, unsigned long cp, const char* shown, bool reference) {
  if (HtmlTextHidden()) return;
  const BookCharsText text = BookCharsWrite(&h_writer, static_cast<unsigned int>(cp), HtmlLastPendingByte());
  if (text.unsupported && (shown || !reference)) {
    char number[24];
    snprintf(number, sizeof(number), "%lu", cp);
    HtmlLogNumber(shown ? shown : number);
  }
  if (text.replaces_before) {
    // A mark on a byte already written out (a line of more than 9999 bytes) is left off.
    if (buffer2_ct > 0) buffer2[buffer2_ct - 1] = static_cast<char>(text.bytes[0]);
    return;
  }
  for (int i = 0; i < text.count; i++) HtmlAppendVisible(out, text.bytes[i], reference || pre_tag_ct > 0);
}

// Characters the decoder completed, as text of the book.
void HtmlAppendDecoded(void* out, const unsigned int* chars, int n) {
  for (int i = 0; i < n; i++) HtmlAppendCharacter(out, chars[i], nullptr, false);
}

// A sequence still gathered when a byte of plain ASCII (or the end of the book) breaks it.
void HtmlFinishDecoding(void* out) {
  unsigned int chars[4];
  HtmlAppendDecoded(out, chars, BookCharsFinish(&h_decoder, chars));
}

// Ends a line of preformatted text: the line is written even when it is empty.
void HtmlPreLineEnd(void* out);

// Step for a character of text outside references.
void HtmlAppendTextChar(void* out, unsigned char c) {
  if (c >= 128) {
    unsigned int chars[4];
    HtmlAppendDecoded(out, chars, BookCharsPut(&h_decoder, c, chars));
    return;
  }
  BookCharsWritePlain(&h_writer);
  if (pre_tag_ct > 0) {
    if (c == '\n')
      HtmlPreLineEnd(out);
    else if (c != '\r')
      HtmlAppendVisible(out, c, true);
  } else if (HtmlIsSpace(c)) {
    HtmlAppendVisible(out, ' ', false);
  } else if (c < 32) {
    HtmlLogUnexpected(c);
  } else {
    HtmlAppendVisible(out, c, false);
  }
}

void HtmlAppendCharacter(void* out, unsigned long cp, const char* shown, bool reference);

// A reference without its ";": the character of the longest of HTML's legacy names (those a
// browser reads without ";") that begins it, then the rest as text ("&copy2003" is the copyright
// sign and 2003); with no such name, "&" and the characters gathered after it as they stood.
void HtmlWriteReferenceAsText(void* out) {
  in_and = 0;
  long cp = -1;
  const int from = and_ct > 0 && and_str[0] != '#' ? HtmlLegacyNamedCharacter(and_str, &cp) : 0;
  if (from > 0)
    HtmlAppendCharacter(out, cp == 160 ? ' ' : static_cast<unsigned long>(cp), nullptr, true);
  else
    HtmlAppendTextChar(out, '&');
  for (int i = from; i < and_ct; i++) HtmlAppendTextChar(out, static_cast<unsigned char>(and_str[i]));
  and_ct = 0;
  and_str[0] = 0;
}

bool HtmlCanContinueReference(unsigned char c) {
  if (and_ct >= HTML_REF_MAX) return false;
  if (c == '#') return and_ct == 0;
  return HtmlIsAlnum(c);
}

bool HtmlNameIs(const char* name, const char* entity) {
  for (; *name && *entity; name++, entity++)
    if (HtmlLower(static_cast<unsigned char>(*name)) != HtmlLower(static_cast<unsigned char>(*entity)))
      return false;
  return !*name && !*entity;
}

// The reference in and_str, ended by ";".
void HtmlDecodeReference(void* out) {
  if (and_str[0] == '#') {
    const char* p = and_str + 1;
    unsigned long value = 0;
    int base = 10;
    if (*p == 'x' || *p == 'X') {
      base = 16;
      p++;
    }
    for (; *p; p++) {
      unsigned char d = static_cast<unsigned char>(*p);
      int digit;
      if (HtmlIsDigit(d))
        digit = d - '0';
      else if (base == 16 && HtmlLower(d) >= 'a' && HtmlLower(d) <= 'f')
        digit = HtmlLower(d) - 'a' + 10;
      else
        break;
      value = value * base + digit;
      if (value > 0x10FFFF) value = 0x110000;  // no such code point; keeps the sum bounded
    }
    if (value <= 31) {
      if (h_log_special < HTML_LOG_LIMIT) {
        h_log_special++;
        DebugError("DoConvertHtmlToTextParseChar", "Unsupported special char <%s>", and_str);
      }
      HtmlAppendCharacter(out, ' ', nullptr, true);
    } else {
      HtmlAppendCharacter(out, value, and_str, true);
    }
  } else {
    // A name HTML knows, with its case; else the first Latin-1 name that differs only in case.
    // Then the markup's own characters in any case; an unknown name is a blank.
    static const struct {
      const char* name;
      char c;
    } kMarkup[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    long cp = HtmlNamedCharacter(and_str);
    for (int i = 0; i < 96 && cp < 0; i++)
      if (HtmlNameIs(and_str, and_strings[i])) cp = 160 + i;
    for (const auto& m : kMarkup)
      if (cp < 0 && HtmlNameIs(and_str, m.name)) cp = m.c;
    // The no-break space is written as a blank.
    if (cp < 0 || cp == 160) cp = ' ';
    HtmlAppendCharacter(out, static_cast<unsigned long>(cp), nullptr, true);
  }
  in_and = 0;
  and_ct = 0;
  and_str[0] = 0;
}

void HtmlRecordChar(char c) {
  memmove(last_c + 1, last_c, HTML_LAST_CHARS - 1);
  last_c[0] = c;
}

void HtmlLogCount(const char* text) {
  if (h_log_counts >= HTML_LOG_LIMIT) return;
  h_log_counts++;
  DebugError("Html", "%s", text);
}

// Counts one more of what the book gave; a book with more than an int holds is refused.
void HtmlCountUp(int* count, const char* what) {
  if ((int64_t)*count + 1 > INT32_MAX) {
    if (!h_too_large) DebugError("DoConvertHtmlToText", "Book too large: more than %d %s", (int)INT32_MAX, what);
    h_too_large = 1;
    return;
  }
  (*count)++;
}

void HtmlDecrement(int* count, const char* complaint) {
  (*count)--;
  if (*count < 0) {
    if (complaint) HtmlLogCount(complaint);
    *count = 0;
  }
}

void HtmlWriteHeadingBreak(void* out, const char* lines) {
  HtmlConvertFinishCurrentLineIfNeeded(out);
  HtmlWriteStr(out, lines);
  just_added_blank_line = 1;
}

void HtmlPreLineEnd(void* out) {
  if (HtmlTextHidden()) return;
  if (!HtmlConvertFinishCurrentLineIfNeeded(out)) {
    HtmlWrite(out, "\n", 1);
    just_added_blank_line = 1;
  }
}

int HtmlFindOpen(unsigned kinds, unsigned scope);

// Inside a table cell a block boundary before the cell's first text writes nothing, so a cell
// whose text stands in one block (word processors put each cell's text in a paragraph) stays a
// cell of its row; a boundary after text of the cell starts the cell's next text on a line of its
// own (the terms and definitions of a cell, its paragraphs), unless the cell ends first. A
// heading, a table, a row or preformatted text in the cell still makes lines of its own.
bool HtmlJoinedInCell(unsigned kind) {
  if (kind & (HT_TABLE | HT_ROW | HT_PRE) || HtmlFindOpen(HT_CELL, HT_TABLE) < 0) return false;
  if (h_cell_text) h_cell_break = 1;
  return true;
}

// A block begins or ends: the pending line is written (or, in a table cell, parted by a blank).
void HtmlBlockBoundary(void* out, unsigned kind, int heading) {
  if (!heading && HtmlJoinedInCell(kind)) return;
  if (heading)
    HtmlWriteHeadingBreak(out, heading == 1 ? "\n\n\n" : heading == 2 ? "\n\n" : "\n");
  else
    HtmlConvertFinishCurrentLineIfNeeded(out);
}

// A paragraph ends: its line is written, spaced as the paragraph-spacing mode says; a dry run
// counts it for Auto.
void HtmlParagraphEnd(void* out, char dry_run) {
  if (HtmlJoinedInCell(HT_PARA)) return;
  // The statistics of a sample that large are settled: they stop before they would wrap.
  if (dry_run && h_num_paragraphs < UINT32_MAX) {
    h_num_paragraphs++;
    int last = buffer2_ct - 1;
    while (last >= 0 && HtmlIsWhite(static_cast<unsigned char>(buffer2[last]))) last--;
    if (last < 0)
      h_num_blank_paragraphs++;
    else if (!HtmlIsLetter(static_cast<unsigned char>(buffer2[last])))
      h_num_completed_paragraphs++;
  }
  if (HtmlConvertFinishCurrentLineIfNeeded(out)) {
    if (add_line_to_paragraphs) {
      HtmlWrite(out, "\n", 1);
      just_added_blank_line = 1;
    }
  } else {
    if (add_line_to_paragraphs)
      HtmlWrite(out, "\n\n", 2);
    else if (!just_added_blank_line)
      HtmlWrite(out, "\n", 1);
    just_added_blank_line = 1;
  }
}

void HtmlLineBreak(void* out) {
  if (HtmlPendingHasText()) {
    HtmlWritePendingLine(out);
    just_added_blank_line = 0;
  } else {
    // Only blanks (a no-break space) before the break: an empty line, and the next starts afresh.
    HtmlStartEmptyLine();
    HtmlWrite(out, "\n", 1);
    just_added_blank_line = 1;
  }
}

// Closes the open elements from index `at` up: what they counted and hid ends with them.
void HtmlPopTo(int at) {
  if (at < 0) return;
  if (at < h_depth) h_overflow = h_overflow_hide = 0;  // what was opened past the stack ends too
  while (h_depth > at) {
    const HtmlOpen& e = h_open[--h_depth];
    if (e.kind & HT_PRE) HtmlDecrement(&pre_tag_ct, nullptr);
    if (e.kind & HT_HEAD) h_head_open = 0;
    if (e.kind & HT_ITEM) h_mark[0] = 0;  // an item without text shows no mark
    if (h_hidden_at >= h_depth) h_hidden_at = -1;
  }
}

// The innermost open element of one of `kinds` that stands inside the innermost one of `scope`
// (an item of the list, a row of the table), or -1.
int HtmlFindOpen(unsigned kinds, unsigned scope) {
  for (int i = h_depth - 1; i >= 0; i--) {
    if (h_open[i].kind & kinds) return i;
    if (h_open[i].kind & scope) return -1;
  }
  return -1;
}

// The innermost open element named `name`, looked for no further out than the innermost one of
// `scope` (an item's end tag closes an item of its own list only), or -1.
int HtmlFindOpenNamed(const char* name, unsigned scope) {
  for (int i = h_depth - 1; i >= 0; i--) {
    if (strcmp(h_open[i].name, name) == 0) return i;
    if (h_open[i].kind & scope) return -1;
  }
  return -1;
}

void HtmlPush(const HtmlTag* tag, unsigned kind, bool hides) {
  if (h_depth >= HTML_STACK_MAX) {
    // Nesting that deep is only counted, but what hides there stays hidden.
    if (h_overflow < INT32_MAX) h_overflow++;
    if (hides && h_hidden_at == -1) {
      h_hidden_at = HTML_STACK_MAX;
      h_overflow_hide = h_overflow;
      snprintf(h_overflow_hide_name, sizeof(h_overflow_hide_name), "%s", h_tag_name);
    }
    return;
  }
  HtmlOpen& e = h_open[h_depth];
  e.tag = tag;
  snprintf(e.name, sizeof(e.name), "%s", h_tag_name);
  e.kind = kind;
  e.number = h_tag_has_start ? h_tag_start - 1 : 0;
  e.style = h_tag_type;
  if (kind & HT_PRE) HtmlCountUp(&pre_tag_ct, "open <pre> tags");
  if (kind & HT_HEAD) h_head_open = 1;
  if (hides && h_hidden_at == -1) h_hidden_at = h_depth;
  h_depth++;
}

void HtmlEndTag(void* out, char dry_run);
void HtmlListMark(int n, char style);

// A start tag, its name in h_tag_name and what its attributes said in h_tag_hidden and
// h_tag_line.
void HtmlStartTag(void* out, char dry_run) {
  const HtmlTag* tag = h_tag_long ? nullptr : HtmlFindTag(h_tag_name);
  unsigned kind = tag ? tag->kind : 0;
  // A head left open ends at the first tag that cannot stand in it; the body ends it too.
  if (h_head_open && !(kind & HT_IN_HEAD)) HtmlPopTo(HtmlFindOpen(HT_HEAD, 0));
  if (!(kind & HT_IN_HEAD)) h_head_seen = 1;
  if (kind & HT_BODY) return;
  // A page has one head: another head tag, or one after the body started, is no head.
  if (kind & HT_HEAD) {
    if (h_head_seen) return;
    h_head_seen = 1;
  }
  if (h_tag_line && strcmp(h_tag_name, "div") == 0) kind |= HT_PRE | HT_LINE_DIV;  // a line of code

  // An item, term or definition closes the one left open in its list; a row the row left open in
  // its table, a cell the cell left open in its row.
  if (kind & (HT_ITEM | HT_TERM | HT_DEF)) HtmlPopTo(HtmlFindOpen(HT_ITEM | HT_TERM | HT_DEF, HT_LIST | HT_TABLE));
  if (kind & HT_ROW) HtmlPopTo(HtmlFindOpen(HT_ROW, HT_TABLE));
  if (kind & HT_CELL) HtmlPopTo(HtmlFindOpen(HT_CELL, HT_ROW | HT_TABLE));
  // A block ends a paragraph left open (one still open is a hidden one: only those are kept).
  if (kind & (HT_PARA | HT_BLOCK | HT_RULE)) {
    const int p = HtmlFindOpenNamed("p", HT_TABLE | HT_CELL);
    if (p >= 0) {
      HtmlPopTo(p);
      HtmlDecrement(&paragraph_ct, nullptr);
    }
  }

  if (kind & HT_PARA) HtmlCountUp(&paragraph_ct, "open <p> tags");
  if (!HtmlTextHidden()) {
    // A paragraph that starts ends the text before it (a page that never closes them).
    if ((kind & HT_PARA) && HtmlPendingHasText()) {
      if (paragraph_ct > 0) paragraph_ct--;
      HtmlParagraphEnd(out, dry_run);
    }
    if (kind & HT_BLOCK) HtmlBlockBoundary(out, kind, tag ? tag->heading : 0);
    if (kind & HT_ITEM) {
      const int list = HtmlFindOpen(HT_LIST, 0);
      if (list >= 0 && (h_open[list].kind & HT_ORDERED) && (h_tag_has_value || h_open[list].number < INT32_MAX)) {
        HtmlOpen& l = h_open[list];
        l.number = h_tag_has_value ? h_tag_value : l.number + 1;
        HtmlListMark(l.number, l.style);
      } else {
        snprintf(h_mark, sizeof(h_mark), ". ");
      }
    }
    if (kind & (HT_CELL | HT_ROW)) h_cell_break = h_cell_text = 0;
    // Cells of only blanks (pydoc's margins of no-break spaces) put no blank before the next.
    if ((kind & HT_CELL) && !HtmlPendingHasText()) HtmlStartEmptyLine();
    if ((kind & HT_CELL) && HtmlPendingHasText()) {
      // Cells apart by two blanks, whatever blanks the source had.
      while (buffer2_ct > 0 && buffer2[buffer2_ct - 1] == ' ') buffer2[--buffer2_ct] = 0;
      HtmlAppendBlanks(out, 2);
    }
    if ((kind & HT_WORD) && HtmlPendingHasText() && HtmlLastPendingByte() != ' ')
      HtmlAppendVisible(out, ' ', false);
    if (kind & HT_RULE) {
      HtmlConvertFinishCurrentLineIfNeeded(out);
      HtmlWrite(out, "\x01\n", 2);
    }
    if (kind & HT_BREAK) HtmlLineBreak(out);
  }

  const bool hides = h_tag_hidden || (kind & HT_HIDDEN);
  if (kind & HT_VOID) return;
  if (!(kind & HT_KEPT) && !hides) return;
  HtmlPush(tag, kind, hides);
  // A line end right after <pre> or <listing> (not <xmp>) is markup's, not the text's.
  if ((kind & HT_PRE) && !(kind & (HT_LINE_DIV | HT_RAW))) h_pre_fresh = 1;
  if (h_tag_slash) {
    // <div/>: written as XML writes an empty element.
    h_pre_fresh = 0;
    HtmlEndTag(out, dry_run);
  } else if (kind & HT_RAW) {
    snprintf(h_raw_name, sizeof(h_raw_name), "%s", h_tag_name);
    h_raw_match = 0;
    h_raw_shown = !hides;
    h_raw_refs = (kind & HT_SHOWN) != 0;
    h_state = HS_RAW;
  }
}

// An end tag, its name in h_tag_name.
void HtmlEndTag(void* out, char dry_run) {
  const HtmlTag* tag = h_tag_long ? nullptr : HtmlFindTag(h_tag_name);
  const unsigned kind = tag ? tag->kind : 0;
  const bool ends_hider =
      h_overflow > 0 && h_overflow == h_overflow_hide && strcmp(h_tag_name, h_overflow_hide_name) == 0;
  if (h_overflow > 0 && (ends_hider || (kind & HT_KEPT))) {
    // The end of an element past the stack: the newest of them is taken to end (the kinds the
    // stack keeps are counted there, and the one that hides).
    if (h_overflow-- <= h_overflow_hide) {
      h_overflow_hide = 0;
      if (h_hidden_at == HTML_STACK_MAX) h_hidden_at = -1;
    }
    return;
  }
  const bool hidden = HtmlTextHidden();
  if (kind & HT_PARA) {
    HtmlDecrement(&paragraph_ct, tag->complaint);
    if (!hidden) HtmlParagraphEnd(out, dry_run);
    HtmlPopTo(HtmlFindOpenNamed("p", 0));  // only a hidden paragraph is kept open
    return;
  }
  unsigned scope = 0;
  if (kind & (HT_ITEM | HT_TERM | HT_DEF))
    scope = HT_LIST | HT_TABLE;
  else if (kind & (HT_ROW | HT_CELL))
    scope = HT_TABLE;
  const int at = HtmlFindOpenNamed(h_tag_name, scope);
  unsigned closed = kind;
  if (at >= 0) {
    closed = h_open[at].kind;
    HtmlPopTo(at);
  } else if (tag && tag->complaint) {
    HtmlLogCount(tag->complaint);
  }
  if (hidden) return;
  if (closed & HT_LINE_DIV) {
    // A line of code, even an empty one, is a line.
    HtmlPreLineEnd(out);
  } else if ((closed & HT_BLOCK) || (tag && tag->heading)) {
    HtmlBlockBoundary(out, closed, tag ? tag->heading : 0);
  }
}

void HtmlStartName(unsigned char c, char end) {
  h_tag_end = end;
  h_tag_len = 0;
  h_tag_long = 0;
  h_tag_slash = 0;
  h_tag_hidden = 0;
  h_tag_line = 0;
  h_tag_has_start = h_tag_has_value = 0;
  h_tag_type = '1';
  h_attr_len = 0;
  h_tag_name[0] = static_cast<char>(HtmlLower(c));
  h_tag_name[1] = 0;
  h_tag_len = 1;
  h_state = HS_TAG_NAME;
}

void HtmlAddToName(char* name, int* len, char* too_long, unsigned char c) {
  if (*len < HTML_NAME_MAX) {
    name[(*len)++] = static_cast<char>(HtmlLower(c));
    name[*len] = 0;
  } else if (too_long) {
    *too_long = 1;
  }
}

void HtmlStartAttr(unsigned char c) {
  h_attr_len = 0;
  h_attr_name[0] = 0;
  h_value_len = 0;
  h_attr_value[0] = 0;
  h_style_tail[0] = 0;
  h_style_none = 0;
  HtmlAddToName(h_attr_name, &h_attr_len, nullptr, c);
  h_tag_slash = 0;
  h_state = HS_ATTR_NAME;
}

void HtmlAttrValueChar(unsigned char c) {
  if (strcmp(h_attr_name, "style") == 0) {
    if (HtmlIsSpace(c)) return;
    // The last twelve letters, to find "display:none" however long the style is.
    const size_t n = strlen(h_style_tail);
    if (n == 12) memmove(h_style_tail, h_style_tail + 1, 12);
    h_style_tail[std::min<size_t>(n, 11)] = static_cast<char>(HtmlLower(c));
    h_style_tail[std::min<size_t>(n + 1, 12)] = 0;
    if (strcmp(h_style_tail, "display:none") == 0) h_style_none = 1;
  } else if (h_value_len + 1 < static_cast<int>(sizeof(h_attr_value))) {
    if (h_value_len == 0) h_attr_first = static_cast<char>(c);
    h_attr_value[h_value_len++] = static_cast<char>(HtmlLower(c));
    h_attr_value[h_value_len] = 0;
  }
}

// An attribute's integer as HTML reads it: blanks, a sign, digits up to the first other character
// (kept within a billion either way). 0 when there is no digit.
char HtmlParseInteger(const char* text, int* value) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (HtmlIsSpace(*p)) p++;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  if (!HtmlIsDigit(*p)) return 0;
  long long n = 0;
  for (; HtmlIsDigit(*p); p++) n = std::min(n * 10 + (*p - '0'), 1000000000LL);
  *value = static_cast<int>(negative ? -n : n);
  return 1;
}

// An ordered list item's mark for number n in the list's style: letters (a to z, then aa...) and
// Roman numerals where they can write n, else digits.
void HtmlListMark(int n, char style) {
  char number[24];
  if ((style == 'a' || style == 'A') && n >= 1) {
    char letters[8];
    int len = 0;
    for (long long k = n; k > 0 && len < 8; k = (k - 1) / 26) letters[len++] = static_cast<char>(style + (k - 1) % 26);
    for (int i = 0; i < len; i++) number[i] = letters[len - 1 - i];
    number[len] = 0;
  } else if ((style == 'i' || style == 'I') && n >= 1 && n <= 3999) {
    static const struct {
      int value;
      const char* text;
    } kRoman[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                  {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    int len = 0;
    for (const auto& r : kRoman)
      for (; n >= r.value; n -= r.value)
        for (const char* t = r.text; *t; t++)
          number[len++] = static_cast<char>(style == 'I' ? *t - 32 : *t);
    number[len] = 0;
  } else {
    snprintf(number, sizeof(number), "%d", n);
  }
  snprintf(h_mark, sizeof(h_mark), "%s. ", number);
}

// One attribute read whole: the few that change what is shown.
void HtmlAttrDone() {
  if (h_attr_len == 0) return;
  if (strcmp(h_attr_name, "hidden") == 0 || (strcmp(h_attr_name, "style") == 0 && h_style_none)) h_tag_hidden = 1;
  if (strcmp(h_attr_name, "class") == 0) {
    for (const char* p = h_attr_value; *p;) {
      while (*p && HtmlIsSpace(static_cast<unsigned char>(*p))) p++;
      const char* w = p;
      while (*p && !HtmlIsSpace(static_cast<unsigned char>(*p))) p++;
      if (p - w == 4 && strncmp(w, "line", 4) == 0) h_tag_line = 1;
    }
  }
  if (strcmp(h_attr_name, "start") == 0) h_tag_has_start = HtmlParseInteger(h_attr_value, &h_tag_start);
  if (strcmp(h_attr_name, "value") == 0) h_tag_has_value = HtmlParseInteger(h_attr_value, &h_tag_value);
  if (strcmp(h_attr_name, "type") == 0 && h_value_len == 1 && strchr("1aAiI", h_attr_first)) h_tag_type = h_attr_first;
  h_attr_len = 0;
  h_attr_name[0] = 0;
}

void HtmlEmitTag(void* out, char dry_run) {
  h_state = HS_TEXT;
  if (h_tag_end)
    HtmlEndTag(out, dry_run);
  else
    HtmlStartTag(out, dry_run);
}

void HtmlTextStateChar(void* out, unsigned char c, bool pre_fresh) {
  if (c == '<') {
    h_state = HS_LT;
  } else if (c == '&') {
    in_and = 1;
    and_ct = 0;
    and_str[0] = 0;
  } else if (!(c == '\n' && pre_fresh && pre_tag_ct > 0)) {
    HtmlAppendTextChar(out, c);
  }
}

// A character of raw text that is no end tag of its element, after the characters that looked
// like one: text, when the element's text is shown.
void HtmlRawMismatch(void* out, unsigned char c, bool pre_fresh) {
  if (h_raw_shown)
    for (int i = 0; i < h_raw_match; i++) HtmlAppendTextChar(out, static_cast<unsigned char>(h_raw_seen[i]));
  h_raw_match = 0;
  if (c == '<') {
    h_raw_seen[h_raw_match++] = '<';
  } else if (h_raw_shown && c == '&' && h_raw_refs) {
    in_and = 1;
    and_ct = 0;
    and_str[0] = 0;
  } else if (h_raw_shown && !(c == '\n' && pre_fresh && pre_tag_ct > 0)) {
    HtmlAppendTextChar(out, c);
  }
}

// One character in the tokenizer's present state.
void HtmlTokenize(void* out, unsigned char c, char dry_run, bool pre_fresh) {
  switch (h_state) {
    case HS_TEXT:
      HtmlTextStateChar(out, c, pre_fresh);
      break;
    case HS_LT:
      // "<" opens a tag only before a letter, "/", "!" or "?"; otherwise it is text.
      if (HtmlIsLetter(c)) {
        HtmlStartName(c, 0);
      } else if (c == '/') {
        h_state = HS_END_OPEN;
      } else if (c == '!') {
        h_markup_len = 0;
        h_state = HS_MARKUP;
      } else if (c == '?') {
        h_state = HS_BOGUS;
      } else {
        h_state = HS_TEXT;
        HtmlAppendTextChar(out, '<');
        HtmlTextStateChar(out, c, false);
      }
      break;
    case HS_END_OPEN:
      if (HtmlIsLetter(c))
        HtmlStartName(c, 1);
      else
        h_state = c == '>' ? HS_TEXT : HS_BOGUS;
      break;
    case HS_TAG_NAME:
      if (c == '>') {
        HtmlEmitTag(out, dry_run);
      } else if (HtmlIsSpace(c) || c == '/') {
        h_tag_slash = c == '/';
        h_state = h_tag_end ? HS_END_TAIL : HS_ATTRS;
      } else {
        HtmlAddToName(h_tag_name, &h_tag_len, &h_tag_long, c);
      }
      break;
    case HS_END_TAIL:
      if (c == '>') HtmlEmitTag(out, dry_run);
      break;
    case HS_ATTRS:
      if (c == '>')
        HtmlEmitTag(out, dry_run);
      else if (c == '/')
        h_tag_slash = 1;
      else if (!HtmlIsSpace(c))
        HtmlStartAttr(c);
      break;
    case HS_ATTR_NAME:
    case HS_AFTER_ATTR:
      if (c == '>') {
        HtmlAttrDone();
        HtmlEmitTag(out, dry_run);
      } else if (c == '=') {
        h_state = HS_BEFORE_VALUE;
      } else if (c == '/') {
        HtmlAttrDone();
        h_tag_slash = 1;
        h_state = HS_ATTRS;
      } else if (HtmlIsSpace(c)) {
        h_state = HS_AFTER_ATTR;
      } else if (h_state == HS_AFTER_ATTR) {
        HtmlAttrDone();
        HtmlStartAttr(c);
      } else {
        HtmlAddToName(h_attr_name, &h_attr_len, nullptr, c);
      }
      break;
    case HS_BEFORE_VALUE:
      if (c == '"' || c == '\'') {
        h_quote = static_cast<char>(c);
        h_state = HS_VALUE_QUOTED;
      } else if (c == '>') {
        HtmlAttrDone();
        HtmlEmitTag(out, dry_run);
      } else if (!HtmlIsSpace(c)) {
        HtmlAttrValueChar(c);
        h_state = HS_VALUE;
      }
      break;
    case HS_VALUE_QUOTED:
      // A quoted value may hold "<" and ">".
      if (c == static_cast<unsigned char>(h_quote)) {
        HtmlAttrDone();
        h_state = HS_ATTRS;
      } else {
        HtmlAttrValueChar(c);
      }
      break;
    case HS_VALUE:
      if (c == '>') {
        HtmlAttrDone();
        HtmlEmitTag(out, dry_run);
      } else if (HtmlIsSpace(c)) {
        HtmlAttrDone();
        h_state = HS_ATTRS;
      } else {
        HtmlAttrValueChar(c);
      }
      break;
    case HS_MARKUP: {
      h_markup[h_markup_len++] = static_cast<char>(c);
      h_markup[h_markup_len] = 0;
      const bool comment = strncmp("--", h_markup, h_markup_len) == 0;
      const bool cdata = strncmp("[CDATA[", h_markup, h_markup_len) == 0;
      if (comment && h_markup_len == 2) {
        // The dashes that open a comment close it too: "<!-->" and "<!--->" are whole (empty)
        // comments.
        h_dashes = 2;
        h_comment_bang = 0;
        h_state = HS_COMMENT;
      } else if (cdata && h_markup_len == 7) {
        h_cdata_brackets = 0;
        h_state = HS_CDATA;
      } else if (!comment && !cdata) {
        h_state = c == '>' ? HS_TEXT : HS_BOGUS;
      }
      break;
    }
    case HS_COMMENT:
      // Skipped whole, whatever it holds, up to "-->" (or "--!>").
      if (c == '-') {
        h_dashes++;
        h_comment_bang = 0;
      } else if (c == '!' && h_dashes >= 2 && !h_comment_bang) {
        h_comment_bang = 1;
      } else {
        if (c == '>' && h_dashes >= 2) h_state = HS_TEXT;
        h_dashes = 0;
        h_comment_bang = 0;
      }
      break;
    case HS_BOGUS:
      if (c == '>') h_state = HS_TEXT;
      break;
    case HS_CDATA:
      // Text up to "]]>"; the brackets before it are text too.
      if (c == ']') {
        if (h_cdata_brackets == 2)
          HtmlAppendTextChar(out, ']');
        else
          h_cdata_brackets++;
      } else if (c == '>' && h_cdata_brackets == 2) {
        h_state = HS_TEXT;
        h_cdata_brackets = 0;
      } else {
        for (; h_cdata_brackets > 0; h_cdata_brackets--) HtmlAppendTextChar(out, ']');
        HtmlAppendTextChar(out, c);
      }
      break;
    case HS_RAW: {
      // Nothing but "</" and the element's own name (then a blank, "/" or ">") ends it.
      const int name_len = static_cast<int>(strlen(h_raw_name));
      if (h_raw_match < 2 + name_len) {
        const char want = h_raw_match == 0 ? '<' : h_raw_match == 1 ? '/' : h_raw_name[h_raw_match - 2];
        if (HtmlLower(c) == static_cast<unsigned char>(want))
          h_raw_seen[h_raw_match++] = static_cast<char>(c);
        else
          HtmlRawMismatch(out, c, pre_fresh);
      } else if (c == '>' || HtmlIsSpace(c) || c == '/') {
        snprintf(h_tag_name, sizeof(h_tag_name), "%s", h_raw_name);
        h_tag_len = name_len;
        h_tag_long = 0;
        h_tag_end = 1;
        if (c == '>')
          HtmlEmitTag(out, dry_run);
        else
          h_state = HS_END_TAIL;
      } else {
        HtmlRawMismatch(out, c, pre_fresh);
      }
      break;
    }
  }
}

void HtmlResetRun() {
  memset(last_c, 0, sizeof(last_c));
  pre_tag_ct = paragraph_ct = buffer2_ct = 0;
  in_and = 0;
  and_ct = 0;
  and_str[0] = 0;
  h_line_count = h_count_start.lines;
  pre_tag_ct = h_count_start.pres;
  paragraph_ct = h_count_start.paragraphs;
  h_too_large = 0;
  just_added_blank_line = 0;
  h_done_title = h_title_p ? 0 : 1;
  h_state = HS_TEXT;
  h_tag_len = h_attr_len = h_value_len = h_markup_len = h_dashes = h_cdata_brackets = h_raw_match = 0;
  h_tag_name[0] = h_attr_name[0] = h_attr_value[0] = h_style_tail[0] = h_raw_name[0] = 0;
  h_tag_long = h_tag_end = h_tag_slash = h_tag_hidden = h_tag_line = h_style_none = h_comment_bang = 0;
  h_cell_text = h_cell_break = 0;
  // Nothing open, nothing hidden: an earlier part or book leaves nothing behind.
  h_depth = 0;
  h_hidden_at = -1;
  h_overflow = h_overflow_hide = 0;
  h_raw_shown = h_raw_refs = 0;
  h_head_open = h_head_seen = 0;
  h_mark[0] = 0;
  h_pre_fresh = 0;
  h_line_continues = 0;
  h_prev_byte = 0;
  h_decoder = BookCharsDecoder{};
  h_writer = BookCharsWriter{};
  if (buffer2) buffer2[0] = 0;
}

void HtmlProgress(bool with_line) {
  int n;
  if (with_line)
    n = snprintf(display_str, sizeof(display_str), "Converting File - %s (Line %d)", html_display_name,
                 h_line_count);
  else
    n = snprintf(display_str, sizeof(display_str), "Converting File - %s", html_display_name);
  if (n < 0) display_str[0] = 0;  // a very long name is only cut in the box
  MainDisplayProgressMessage(nullptr, -1.0f);
}

}  // namespace

char HtmlCheckLastCharsContainString(const char* pattern) {
  if (!pattern) return 1;
  size_t len = strlen(pattern);
  if (len == 0) return 1;
  if (len >= HTML_LAST_CHARS) return 0;
  for (size_t i = 0; i < len; i++) {
    unsigned char p = static_cast<unsigned char>(pattern[len - 1 - i]);
    unsigned char c = static_cast<unsigned char>(last_c[i]);
    if (p == c) continue;
    if (p >= 'a' && p <= 'z' && c == p - 32) continue;
    return 0;
  }
  return 1;
}

char HtmlConvertStrIStr(const char* text, const char* prefix) {
  if (!text || !prefix) return 0;
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(prefix);
  for (;;) {
    while (*p && !HtmlIsAlnum(*p)) p++;
    while (*t && !HtmlIsAlnum(*t)) t++;
    if (!*p) return 1;
    if (!*t) return 0;
    if (HtmlLower(*p) != HtmlLower(*t)) return 0;
    p++;
    t++;
  }
}

char HtmlConvertFinishCurrentLineIfNeeded(void* out) {
  if (!buffer2) return 0;
  if (!HtmlPendingHasText()) {
    buffer2_ct = 0;
    buffer2[0] = 0;
  }
  if (h_title_p && !h_done_title && out && buffer2_ct > 0 &&
      MainStringIsAlphaNumeric(reinterpret_cast<unsigned char*>(buffer2))) {
    if (!HtmlConvertStrIStr(buffer2, h_title_p) && !(h_author_p && HtmlConvertStrIStr(buffer2, h_author_p))) {
      HtmlWrite(out, "\n\n\x01\n\n", 5);
      HtmlWriteStr(out, h_title_p);
      HtmlWrite(out, "\n\n", 2);
      if (h_author_p) {
        HtmlWrite(out, "\nBy ", 4);
        HtmlWriteStr(out, h_author_p);
        HtmlWrite(out, "\n\n", 2);
      }
      HtmlWrite(out, "\x01\n\n\n\n\n", 6);
    }
    h_done_title = 1;
  }
  char wrote = 0;
  if (buffer2_ct > 0 || h_line_continues) {
    HtmlWritePendingLine(out);
    just_added_blank_line = 0;
    wrote = 1;
  }
  return wrote;
}

char DoConvertHtmlToTextParseChar(char c, void* out, char dry_run) {
  if (!buffer2) return 1;
  unsigned char uc = static_cast<unsigned char>(c);
  const bool pre_fresh = h_pre_fresh;
  h_pre_fresh = 0;

  // A UTF-8 sequence broken by a byte of ASCII (a tag, a reference, a blank) ends here.
  if (h_decoder.have > 0 && uc < 0x80) HtmlFinishDecoding(out);

  if (in_and) {
    if (c == ';' && and_ct > 0 && !(and_ct == 1 && and_str[0] == '#')) {
      HtmlDecodeReference(out);
      HtmlRecordChar(c);
      return 1;
    }
    if (c != ';' && HtmlCanContinueReference(uc)) {
      and_str[and_ct++] = c;
      and_str[and_ct] = 0;
      HtmlRecordChar(c);
      return 1;
    }
    // A bare "&": what was gathered is text, and this character is handled on its own.
    HtmlWriteReferenceAsText(out);
  }

  HtmlTokenize(out, uc, dry_run, pre_fresh);
  HtmlRecordChar(c);
  return 1;
}

char DoConvertHtmlToText(void* in, void* out, char dry_run) {
  if (!buffer2) {
    DebugError("DoConvertHtmlToText", "Internal Error");
    return 1;
  }
  HtmlResetRun();
  char line[HTML_READ_MAX];
  while (ComFileReadLine(in, line, HTML_READ_MAX)) {
    size_t len = strlen(line);
    // A read that filled the limit ended without its line end: the line goes on in the next read.
    const bool is_piece = len == static_cast<size_t>(HTML_READ_MAX - 1);
    for (size_t i = 0; i < len; i++) DoConvertHtmlToTextParseChar(line[i], out, dry_run);
    if (!is_piece) {
      // The line end is white space like any other (a line of its own only in preformatted text).
      DoConvertHtmlToTextParseChar('\n', out, dry_run);
      HtmlCountUp(&h_line_count, "source lines");
      if (dry_run) {
        if (h_line_count >= HTML_DRY_RUN_LINES) break;
      } else if (h_line_count % 100 == 0) {
        HtmlProgress(true);
      }
    }
    if (quit_loading_book || h_too_large) break;
  }
  // A read error is not the end of the file: the text after it is missing, nothing is finished.
  if (ComFileReadFailed(in)) return 0;
  // A sequence or a reference still open at the end of the file is text as it stood.
  HtmlFinishDecoding(out);
  if (in_and) HtmlWriteReferenceAsText(out);
  return 1;
}

void HtmlInjectCountStart(const HtmlCountStart& start) { h_count_start = start; }

namespace {

// The end of a run that could not finish: the source could not be read whole (unread), or the
// book is too large (logged where it was counted). The text made so far is cut and must not pass
// for the book. A read that stopped because the load was cancelled is the cancel, not a failure:
// 1, and nothing logged (the caller discards the text as after any cancel).
char HtmlRunFailed(void* in, void* out, bool unread) {
  const bool cancelled = unread && quit_loading_book;
  if (unread && !cancelled) DebugError("CreateTextFileFromHtmlFile", "Could not read file <%s>", pdf_filename);
  ComFileClose(out);
  MainTurnOffBoxMessage();
  ComFileClose(in);
  return cancelled ? 1 : 0;
}

// A copy of the book in UTF-8, made when the book declares an encoding that the book's own rule
// does not read; deleted when the conversion ends, however it ends.
struct HtmlDecodedCopy {
  char name[1100];
  bool held = false;
  ~HtmlDecodedCopy() {
    if (held) ComFileReleaseTemporary(name, nullptr);
  }
};

// Opens the book for reading: the book itself, or its decoded copy when it declares an encoding
// that needs ICU (`copy` then holds the copy's name). Null on failure (logged).
void* HtmlOpenSource(HtmlDecodedCopy* copy, const char** source) {
  *source = pdf_filename;
  void* in = ComFileOpenForReadingIfExists(pdf_filename);
  if (!in) {
    DebugError("CreateTextFileFromHtmlFile", "Could not open file <%s>", pdf_filename);
    return nullptr;
  }
  unsigned char start[HTML_CHARSET_SCAN];
  const int64_t size = ComFileGetSize64(in);
  const uint32_t n = static_cast<uint32_t>(size < 0 ? 0 : std::min<int64_t>(size, sizeof(start)));
  char encoding[64] = "";
  if (n > 0 && ComFileRead(in, start, n)) HtmlCharsetDeclared(start, n, encoding, sizeof(encoding));
  if (!ComFileRewind(in)) {
    ComFileClose(in);
    in = ComFileOpenForReadingIfExists(pdf_filename);
    if (!in) {
      DebugError("CreateTextFileFromHtmlFile", "Could not open file after rewind <%s>", pdf_filename);
      return nullptr;
    }
  }
  if (!HtmlCharsetNeedsDecoding(encoding)) return in;
  copy->held = ComFileCreateTemporary(text_filename, copy->name, sizeof(copy->name));
  void* decoded = copy->held ? ComFileOpenForWriting(copy->name) : nullptr;
  char write_failed = 0;
  char ok = decoded && HtmlCharsetDecodeToUtf8(in, decoded, encoding, &write_failed);
  if (decoded && !ComFileClose(decoded)) {
    ok = 0;
    write_failed = 1;  // what was buffered could not be written
  }
  ComFileClose(in);
  if (!ok) {
    // The last line says why: the decoded copy could not be made (a full disk, a folder that
    // cannot be written), or the book itself could not be decoded.
    DebugError("CreateTextFileFromHtmlFile", "Could not decode file <%s> from %s", pdf_filename, encoding);
    if (!decoded)
      DebugError("CreateTextFileFromHtmlFile", "Could not create the decoded copy of the book beside <%s>",
                 text_filename);
    else if (write_failed)
      DebugError("CreateTextFileFromHtmlFile", "Could not write the decoded copy <%s>", copy->name);
    return nullptr;
  }
  *source = copy->name;
  in = ComFileOpenForReadingIfExists(copy->name);
  if (!in) DebugError("CreateTextFileFromHtmlFile", "Could not open file <%s>", copy->name);
  return in;
}

}  // namespace

char CreateTextFileFromHtmlFile(char append, char* display_name, char* title, char* author) {
  if (!buffer2) {
    DebugError("CreateTextFileFromHtmlFile", "Internal Error");
    return 0;
  }
  h_title_p = append ? nullptr : title;
  h_author_p = append ? nullptr : author;
  const char* name = display_name ? display_name : book_name;
  snprintf(html_display_name, sizeof(html_display_name), "%s", name);  // shown only: may be cut
  HtmlProgress(false);

  HtmlDecodedCopy copy;
  const char* source;
  void* in = HtmlOpenSource(&copy, &source);
  if (!in) return 0;

  char mode = config.html_paragraph_spacing;
  if (mode == 0 || mode == 1) {
    add_line_to_paragraphs = mode;
  } else {
    h_num_paragraphs = h_num_blank_paragraphs = h_num_completed_paragraphs = 0;
    add_line_to_paragraphs = 0;
    if (!DoConvertHtmlToText(in, nullptr, 1)) return HtmlRunFailed(in, nullptr, true);
    if (quit_loading_book) {
      ComFileClose(in);
      return 1;
    }
    if (h_too_large) return HtmlRunFailed(in, nullptr, false);
    unsigned int p = h_num_paragraphs;
    if (p > 0) {
      unsigned int done = static_cast<unsigned int>(static_cast<unsigned long long>(h_num_completed_paragraphs) * 100 / p);
      unsigned int blank = static_cast<unsigned int>(static_cast<unsigned long long>(h_num_blank_paragraphs) * 100 / p);
      if (done > 60 && blank <= 29) add_line_to_paragraphs = 1;
    }
    if (!ComFileRewind(in)) {
      ComFileClose(in);
      in = ComFileOpenForReadingIfExists(source);
      if (!in) {
        DebugError("CreateTextFileFromHtmlFile", "Could not open file after rewind <%s>", pdf_filename);
        return 0;
      }
    }
  }

  void* out;
  if (!append) {
    out = ComFileCreateForWriting(text_filename);
    if (!out) {
      DebugError("CreateTextFileFromHtmlFile", "Could not create file <%s>", text_filename);
      return ComFileCloseAndFail(in);
    }
  } else {
    out = ComFileOpenForAppending(text_filename);
    if (!out) {
      DebugError("CreateTextFileFromHtmlFile", "Could not open file for appending <%s>", text_filename);
      return ComFileCloseAndFail(in);
    }
  }
  h_write_failed = 0;
  if (append) HtmlWrite(out, "\n\n\n\n\n\n", 6);

  if (!DoConvertHtmlToText(in, out, 0)) return HtmlRunFailed(in, out, true);
  if (quit_loading_book) {
    ComFileClose(in);
    ComFileClose(out);
    return 1;
  }
  if (h_too_large) return HtmlRunFailed(in, out, false);
  if (HtmlPendingHasText()) HtmlWrite(out, buffer2, buffer2_ct);
  HtmlStartEmptyLine();
  ComFileClose(in);
  char closed = ComFileClose(out);
  MainTurnOffBoxMessage();
  if (h_write_failed || !closed) {
    // A text file with lost lines must not pass for the book.
    DebugError("CreateTextFileFromHtmlFile", "Could not write to file <%s>", text_filename);
    return 0;
  }
  return 1;
}
