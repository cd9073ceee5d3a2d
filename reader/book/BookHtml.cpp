// The HTML converter: a byte-by-byte state machine over the source file that writes the converted
// text file one line per paragraph, line break, list item or heading.
#include "BookHtml.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ComDebug.h"
#include "ComFile.h"
#include "BookChars.h"
#include "BookHtmlNames.h"
#include "Config.h"
#include "MainLoad.h"

namespace {

constexpr int HTML_READ_MAX = BOOK_READ_LIMIT;  // source lines arrive in pieces of 9998 bytes
constexpr int HTML_LINE_MAX = BOOK_READ_LIMIT;  // the longest pending line kept in buffer2
constexpr int HTML_LAST_CHARS = 20;
constexpr int HTML_REF_MAX = 63;               // characters of a reference kept after "&"
constexpr int HTML_MAX_DEPTH = 8;              // deepest list and indent level honoured
constexpr int HTML_MAX_SPANS = 120;            // span nesting counted (the hiding level is a signed byte)
constexpr int HTML_LOG_LIMIT = 50;             // repeats of one complaint per run of the program
constexpr int HTML_DRY_RUN_LINES = 2001;

// The converter's state for one run.
char last_c[HTML_LAST_CHARS];  // newest first
char in_body;
int in_bracket_count;
char in_and;
char and_str[HTML_REF_MAX + 1];
int and_ct;
int pre_tag_ct;
int paragraph_ct;
int span_count;
int list_tag_ct;
int indent_ct;
int dont_display_span_min = -1;
char in_span_directive;
char just_added_blank_line;
char add_line_to_paragraphs;
int buffer2_ct;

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
bool HtmlIsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool HtmlIsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool HtmlIsAlnum(unsigned char c) { return HtmlIsDigit(c) || HtmlIsLetter(c); }
unsigned char HtmlLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool HtmlTextHidden() { return dont_display_span_min != -1; }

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

// A plain text byte after the whitespace rules: a blank after a blank is dropped and the leading
// whitespace of a fresh line goes once a word has started.
void HtmlAppendTextByte(void* out, unsigned char c) {
  if (HtmlTextHidden()) return;
  if (!h_line_continues && buffer2_ct == 2 && HtmlIsWhite(static_cast<unsigned char>(buffer2[0])) &&
      !HtmlIsWhite(static_cast<unsigned char>(buffer2[1]))) {
    buffer2[0] = buffer2[1];
    buffer2_ct = 1;
    buffer2[1] = 0;
  }
  if (c == ' ' && (buffer2_ct > 0 || h_line_continues) && HtmlLastPendingByte() == ' ') return;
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
  for (int i = 0; i < text.count; i++) {
    if (reference || pre_tag_ct > 0)
      HtmlAppendByte(out, text.bytes[i]);
    else
      HtmlAppendTextByte(out, text.bytes[i]);
  }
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

// Step for a character outside tags and references.
void HtmlAppendTextChar(void* out, unsigned char c) {
  if (c >= 128) {
    unsigned int chars[4];
    HtmlAppendDecoded(out, chars, BookCharsPut(&h_decoder, c, chars));
    return;
  }
  BookCharsWritePlain(&h_writer);
  if (pre_tag_ct > 0) {
    if (!HtmlTextHidden()) HtmlAppendByte(out, c);
  } else if (c == ' ' || c == '\t') {
    HtmlAppendTextByte(out, ' ');
  } else if (c < 32) {
    HtmlLogUnexpected(c);
  } else {
    HtmlAppendTextByte(out, c);
  }
}

// "&" and the characters gathered after it, written as they stood.
void HtmlWriteReferenceAsText(void* out) {
  in_and = 0;
  HtmlAppendTextChar(out, '&');
  for (int i = 0; i < and_ct; i++) HtmlAppendTextChar(out, static_cast<unsigned char>(and_str[i]));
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
    HtmlLogCount(complaint);
    *count = 0;
  }
}

void HtmlWriteHeadingBreak(void* out, const char* lines) {
  HtmlConvertFinishCurrentLineIfNeeded(out, 0);
  HtmlWriteStr(out, lines);
  just_added_blank_line = 1;
}

// ">" closed a tag at the outer level: act on every tag that the characters before it name.
void HtmlEndOfTag(void* out, char dry_run) {
  if (HtmlCheckLastCharsContainString("<pre")) {
    HtmlConvertFinishCurrentLineIfNeeded(out, 0);
    HtmlCountUp(&pre_tag_ct, "open <pre> tags");
  }
  if (HtmlCheckLastCharsContainString("</pre")) {
    HtmlDecrement(&pre_tag_ct, "Pre tag count < 0");
    HtmlConvertFinishCurrentLineIfNeeded(out, 0);
  }
  if (HtmlCheckLastCharsContainString("<ul")) {
    HtmlConvertFinishCurrentLineIfNeeded(out, 0);
    if (indent_ct < HTML_MAX_DEPTH) indent_ct++;
  }
  if (HtmlCheckLastCharsContainString("</ul")) {
    HtmlDecrement(&indent_ct, "Indent count < 0");
    HtmlConvertFinishCurrentLineIfNeeded(out, 0);
  }
  if (HtmlCheckLastCharsContainString("<li")) {
    // Items are often left open: the depth stops growing at HTML_MAX_DEPTH.
    if (list_tag_ct < HTML_MAX_DEPTH) list_tag_ct++;
    HtmlConvertFinishCurrentLineIfNeeded(out, 1);
    HtmlAppendBlanks(out, 4 * list_tag_ct);
    HtmlAppendByte(out, '.');
    HtmlAppendByte(out, ' ');
  }
  if (HtmlCheckLastCharsContainString("</li")) {
    HtmlDecrement(&list_tag_ct, "List tag count < 0");
    HtmlConvertFinishCurrentLineIfNeeded(out, 0);
  }
  if (HtmlCheckLastCharsContainString("<hr /")) {
    HtmlConvertFinishCurrentLineIfNeeded(out, 0);
    HtmlWrite(out, "\x01\n", 2);
  }
  if (HtmlCheckLastCharsContainString("<p")) HtmlCountUp(&paragraph_ct, "open <p> tags");
  if (HtmlCheckLastCharsContainString("</p")) {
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
    HtmlDecrement(&paragraph_ct, "Paragraph count < 0");
    if (HtmlConvertFinishCurrentLineIfNeeded(out, 0)) {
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
  if (HtmlCheckLastCharsContainString("</span")) {
    if (dont_display_span_min >= span_count) dont_display_span_min = -1;
    HtmlDecrement(&span_count, "Span Count < 0");
  }
  if (HtmlCheckLastCharsContainString("<br") || HtmlCheckLastCharsContainString("<br ") ||
      HtmlCheckLastCharsContainString("<br /")) {
    if (HtmlPendingHasText()) {
      HtmlWritePendingLine(out);
      just_added_blank_line = 0;
    } else {
      HtmlWrite(out, "\n", 1);
      just_added_blank_line = 1;
    }
  }
  if (HtmlCheckLastCharsContainString("<h1") || HtmlCheckLastCharsContainString("</h1"))
    HtmlWriteHeadingBreak(out, "\n\n\n");
  if (HtmlCheckLastCharsContainString("<h2") || HtmlCheckLastCharsContainString("</h2"))
    HtmlWriteHeadingBreak(out, "\n\n");
  if (HtmlCheckLastCharsContainString("<h3") || HtmlCheckLastCharsContainString("</h3"))
    HtmlWriteHeadingBreak(out, "\n");
}

void HtmlResetRun() {
  memset(last_c, 0, sizeof(last_c));
  pre_tag_ct = paragraph_ct = span_count = in_bracket_count = buffer2_ct = 0;
  in_body = in_and = 0;
  and_ct = 0;
  and_str[0] = 0;
  h_line_count = h_count_start.lines;
  pre_tag_ct = h_count_start.pres;
  paragraph_ct = h_count_start.paragraphs;
  h_too_large = 0;
  in_span_directive = 0;
  just_added_blank_line = 0;
  dont_display_span_min = -1;
  h_done_title = h_title_p ? 0 : 1;
  // Depths left over from the dry run, an earlier part or an earlier book would indent this one.
  list_tag_ct = 0;
  indent_ct = 0;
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

char HtmlConvertFinishCurrentLineIfNeeded(void* out, char mode) {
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
  if (mode == 1 || pre_tag_ct > 0) HtmlAppendBlanks(out, 4 * indent_ct);
  return wrote;
}

char DoConvertHtmlToTextParseChar(char c, void* out, char dry_run) {
  if (!buffer2) return 1;
  unsigned char uc = static_cast<unsigned char>(c);
  if (!in_body) {
    if (HtmlCheckLastCharsContainString("<body")) {
      in_body = 1;
      in_bracket_count = 1 + h_count_start.brackets;
    } else {
      HtmlRecordChar(c);
      return 1;
    }
  }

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

  if (c == '<') {
    HtmlCountUp(&in_bracket_count, "nested tags");
  } else if (c == '>') {
    in_bracket_count--;
    if (in_bracket_count < 0) {
      if (h_log_counts < HTML_LOG_LIMIT) {
        h_log_counts++;
        DebugError("DoConvertHtmlToTextParseChar", "Bracket Mismatch");
      }
      in_bracket_count = 0;
    }
    in_span_directive = 0;
    if (in_bracket_count == 0) HtmlEndOfTag(out, dry_run);
  } else if (in_bracket_count == 1) {
    if (c == ' ' && HtmlCheckLastCharsContainString("<p")) HtmlCountUp(&paragraph_ct, "open <p> tags");
    if ((c == 'n' || c == 'N') && HtmlCheckLastCharsContainString("<spa")) {
      if (span_count < HTML_MAX_SPANS) span_count++;
      in_span_directive = 1;
    }
  } else if (in_bracket_count == 0) {
    if (c == '&') {
      in_and = 1;
      and_ct = 0;
      and_str[0] = 0;
    } else {
      HtmlAppendTextChar(out, uc);
    }
  }

  HtmlRecordChar(c);
  if (in_bracket_count == 1 && in_span_directive && dont_display_span_min == -1 &&
      (HtmlCheckLastCharsContainString("display:none") || HtmlCheckLastCharsContainString("display: none")))
    dont_display_span_min = span_count;
  return 1;
}

char DoConvertHtmlToText(void* in, void* out, char dry_run) {
  if (!buffer2) {
    DebugError("DoConvertHtmlToText", "Internal Error");
    return 1;
  }
  HtmlResetRun();
  char line[HTML_READ_MAX];
  char piece_before = 0;  // the previous read was a piece of a longer source line
  while (ComFileReadLine(in, line, HTML_READ_MAX)) {
    size_t len = strlen(line);
    // A read that filled the limit ended without its line end: the line goes on in the next read.
    char is_piece = len == static_cast<size_t>(HTML_READ_MAX - 1);
    if (len > 0 || piece_before) {
      for (size_t i = 0; i < len; i++) DoConvertHtmlToTextParseChar(line[i], out, dry_run);
      if (!is_piece) {
        DoConvertHtmlToTextParseChar(' ', out, dry_run);
        if (pre_tag_ct > 0) HtmlConvertFinishCurrentLineIfNeeded(out, 1);
      }
    } else if (in_body && in_bracket_count == 0) {
      if (HtmlPendingHasText()) {
        HtmlWritePendingLine(out);
        if (add_line_to_paragraphs) {
          HtmlWrite(out, "\n", 1);
          just_added_blank_line = 1;
        } else {
          just_added_blank_line = 0;
        }
      } else if (add_line_to_paragraphs) {
        HtmlWrite(out, "\n", 1);
        just_added_blank_line = 1;
      }
    }
    piece_before = is_piece;
    if (!is_piece) {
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

  void* in = ComFileOpenForReadingIfExists(pdf_filename);
  if (!in) {
    DebugError("CreateTextFileFromHtmlFile", "Could not open file <%s>", pdf_filename);
    return 0;
  }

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
      in = ComFileOpenForReadingIfExists(pdf_filename);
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
