// The encoding an HTML file declares, and its decoding through ICU's converters: ICU knows every
// legacy encoding a book may be written in (ISO-8859-x, windows-125x, KOI8, Shift_JIS, EUC-JP,
// GBK, Big5...) and all their names, where a hand table would know a few.
#include "BookHtmlCharset.h"

#include <unicode/ucnv.h>

#include <cstdint>
#include <cstring>

#include "ComFile.h"

namespace {

unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsNameChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == ':';
}

// Where `word` (lower case) next stands in start[from, n), case aside; n when nowhere.
size_t Find(const unsigned char* start, size_t from, size_t n, const char* word) {
  const size_t len = strlen(word);
  for (size_t i = from; i + len <= n; i++) {
    size_t k = 0;
    while (k < len && Lower(start[i + k]) == static_cast<unsigned char>(word[k])) k++;
    if (k == len) return i;
  }
  return n;
}

// The value after `key` at start[at] ("charset", "encoding"): blanks, "=", blanks, an optional
// quote, then the name. Empty when the text there is no such assignment.
void ValueAfter(const unsigned char* start, size_t at, size_t end, char* name, size_t size) {
  name[0] = 0;
  size_t i = at;
  while (i < end && IsSpace(start[i])) i++;
  if (i >= end || start[i] != '=') return;
  i++;
  while (i < end && (IsSpace(start[i]) || start[i] == '"' || start[i] == '\'')) i++;
  size_t k = 0;
  while (i < end && IsNameChar(start[i]) && k + 1 < size) name[k++] = static_cast<char>(start[i++]);
  name[k] = 0;
}

void Copy(const char* what, char* name, size_t size) {
  size_t k = 0;
  for (; what[k] && k + 1 < size; k++) name[k] = what[k];
  name[k] = 0;
}

bool LabelIs(const char* name, const char* const* labels) {
  for (; *labels; labels++) {
    const char* a = name;
    const char* b = *labels;
    while (*a && Lower(static_cast<unsigned char>(*a)) == static_cast<unsigned char>(*b)) a++, b++;
    if (!*a && !*b) return true;
  }
  return false;
}

const char* const kWide[] = {"ucs-2", "unicode", "iso-10646-ucs-2", "csunicode", nullptr};
const char* const kGb2312[] = {"gb2312", "gb_2312-80", "csgb2312", "x-gbk", nullptr};

// Names of UTF-16 and UTF-32: declared in bytes that read as ASCII, they are not true (browsers
// read such a page as UTF-8 too).
bool IsWide(const char* name) {
  return (Lower(static_cast<unsigned char>(name[0])) == 'u' && Lower(static_cast<unsigned char>(name[1])) == 't' &&
          Lower(static_cast<unsigned char>(name[2])) == 'f' && name[3] == '-' &&
          (name[4] == '1' || name[4] == '3')) ||
         LabelIs(name, kWide);
}

}  // namespace

void HtmlCharsetDeclared(const unsigned char* start, size_t n, char* name, size_t size) {
  if (!name || size == 0) return;
  name[0] = 0;
  if (!start) return;
  if (n > HTML_CHARSET_SCAN) n = HTML_CHARSET_SCAN;
  if (n >= 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF) return Copy("UTF-8", name, size);
  if (n >= 2 && start[0] == 0xFF && start[1] == 0xFE) return Copy("UTF-16LE", name, size);
  if (n >= 2 && start[0] == 0xFE && start[1] == 0xFF) return Copy("UTF-16BE", name, size);
  if (n >= 4 && start[0] == '<' && start[1] == 0 && start[2] == '?' && start[3] == 0)
    return Copy("UTF-16LE", name, size);
  if (n >= 4 && start[0] == 0 && start[1] == '<' && start[2] == 0 && start[3] == '?')
    return Copy("UTF-16BE", name, size);

  // An XML declaration opens the file; its encoding is named before its "?>".
  if (n >= 5 && memcmp(start, "<?xml", 5) == 0) {
    size_t end = Find(start, 5, n, "?>");
    size_t at = Find(start, 5, end, "encoding");
    if (at < end) {
      ValueAfter(start, at + 8, end, name, size);
      if (name[0] && IsWide(name)) name[0] = 0;
      if (name[0]) return;
    }
  }
  // A meta tag's charset, written as its own attribute or inside its content.
  for (size_t at = Find(start, 0, n, "<meta"); at < n; at = Find(start, at + 5, n, "<meta")) {
    size_t end = at + 5;
    while (end < n && start[end] != '>') end++;
    size_t cs = Find(start, at + 5, end, "charset");
    if (cs >= end) continue;
    ValueAfter(start, cs + 7, end, name, size);
    if (name[0] && IsWide(name)) name[0] = 0;
    if (name[0]) return;
  }
}

char HtmlCharsetNeedsDecoding(const char* name) {
  static const char* const kOwnRule[] = {
      "utf-8",     "utf8",          "unicode-1-1-utf-8", "us-ascii", "ascii",       "ansi_x3.4-1968",
      "iso-8859-1", "iso8859-1",    "iso_8859-1",        "latin1",   "l1",          "iso-ir-100",
      "cp819",     "ibm819",        "csisolatin1",       "iso_8859-1:1987",         "windows-1252",
      "cp1252",    "x-cp1252",      nullptr};
  if (!name || !name[0] || LabelIs(name, kOwnRule)) return 0;
  UErrorCode err = U_ZERO_ERROR;
  UConverter* conv = ucnv_open(name, &err);
  if (U_FAILURE(err) || !conv) return 0;
  ucnv_close(conv);
  return 1;
}

char HtmlCharsetDecodeToUtf8(void* in, void* out, const char* name) {
  if (!in || !out || !name) return 0;
  // Pages that say GB2312 are written in its superset GBK, as browsers read them.
  if (LabelIs(name, kGb2312)) name = "GBK";
  UErrorCode err = U_ZERO_ERROR;
  UConverter* from = ucnv_open(name, &err);
  UConverter* to = U_SUCCESS(err) ? ucnv_open("UTF-8", &err) : nullptr;
  if (U_FAILURE(err) || !from || !to) {
    if (from) ucnv_close(from);
    if (to) ucnv_close(to);
    return 0;
  }
  const int64_t total = ComFileGetSize64(in);
  char ok = total >= 0;
  static char src[65536];
  static char dst[65536 * 4];
  UChar pivot[4096];
  UChar* pivot_source = pivot;
  UChar* pivot_target = pivot;
  for (int64_t done = 0; ok && done <= total;) {
    const uint32_t len = static_cast<uint32_t>(total - done < (int64_t)sizeof(src) ? total - done : sizeof(src));
    if (len > 0 && !ComFileRead(in, src, len)) {
      ok = 0;
      break;
    }
    done += len;
    const bool flush = done >= total;
    const char* s = src;
    for (;;) {
      char* t = dst;
      err = U_ZERO_ERROR;
      ucnv_convertEx(to, from, &t, dst + sizeof(dst), &s, src + len, pivot, &pivot_source, &pivot_target,
                     pivot + 4096, 0, flush, &err);
      if (t > dst && !ComFileWrite(out, dst, static_cast<uint32_t>(t - dst))) ok = 0;
      if (err == U_BUFFER_OVERFLOW_ERROR && ok) continue;
      // A character cut off by the end of the file is left out, as a byte no character is made of.
      if (U_FAILURE(err) && err != U_TRUNCATED_CHAR_FOUND) ok = 0;
      break;
    }
    if (flush) break;
  }
  ucnv_close(from);
  ucnv_close(to);
  return ok;
}
