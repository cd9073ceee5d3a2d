// The encoding an HTML file declares, and its decoding through ICU's converters: ICU knows every
// legacy encoding a book may be written in (ISO-8859-x, windows-125x, KOI8, Shift_JIS, EUC-JP,
// GBK, Big5...). Which names a page may declare them by is the Encoding standard's table of labels,
// as browsers read them: a name outside it (utf-7, ucs-4, cp037) is no declaration.
#include "BookHtmlCharset.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "BookHtmlNames.h"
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

// The labels of the Encoding standard (the names pages may declare), each with its encoding's
// name there, in byte order of the labels. A page that declares any other name is read by the
// book's own rule, as browsers ignore such a declaration. The table was generated from a
// published copy of the standard's labels, not typed; that copy lacks the labels of encodings it
// does not decode (ISO-8859-8-I, ISO-2022-JP, x-mac-cyrillic, replacement), added from the
// standard.
struct Label {
  const char* label;
  const char* encoding;
};
constexpr Label kLabels[] = {
    {"866", "IBM866"}, {"ansi_x3.4-1968", "windows-1252"}, {"arabic", "ISO-8859-6"}, {"ascii", "windows-1252"},
    {"asmo-708", "ISO-8859-6"}, {"big5", "Big5"}, {"big5-hkscs", "Big5"}, {"chinese", "GBK"},
    {"cn-big5", "Big5"}, {"cp1250", "windows-1250"}, {"cp1251", "windows-1251"}, {"cp1252", "windows-1252"},
    {"cp1253", "windows-1253"}, {"cp1254", "windows-1254"}, {"cp1255", "windows-1255"},
    {"cp1256", "windows-1256"}, {"cp1257", "windows-1257"}, {"cp1258", "windows-1258"},
    {"cp819", "windows-1252"}, {"cp866", "IBM866"}, {"csbig5", "Big5"}, {"cseuckr", "EUC-KR"},
    {"cseucpkdfmtjapanese", "EUC-JP"}, {"csgb2312", "GBK"}, {"csibm866", "IBM866"},
    {"csiso2022jp", "ISO-2022-JP"}, {"csiso2022kr", "replacement"}, {"csiso58gb231280", "GBK"},
    {"csiso88596e", "ISO-8859-6"}, {"csiso88596i", "ISO-8859-6"}, {"csiso88598e", "ISO-8859-8"},
    {"csiso88598i", "ISO-8859-8-I"}, {"csisolatin1", "windows-1252"}, {"csisolatin2", "ISO-8859-2"},
    {"csisolatin3", "ISO-8859-3"}, {"csisolatin4", "ISO-8859-4"}, {"csisolatin5", "windows-1254"},
    {"csisolatin6", "ISO-8859-10"}, {"csisolatin9", "ISO-8859-15"}, {"csisolatinarabic", "ISO-8859-6"},
    {"csisolatincyrillic", "ISO-8859-5"}, {"csisolatingreek", "ISO-8859-7"}, {"csisolatinhebrew", "ISO-8859-8"},
    {"cskoi8r", "KOI8-R"}, {"csksc56011987", "EUC-KR"}, {"csmacintosh", "macintosh"},
    {"csshiftjis", "Shift_JIS"}, {"csunicode", "UTF-16LE"}, {"cyrillic", "ISO-8859-5"},
    {"dos-874", "windows-874"}, {"ecma-114", "ISO-8859-6"}, {"ecma-118", "ISO-8859-7"},
    {"elot_928", "ISO-8859-7"}, {"euc-jp", "EUC-JP"}, {"euc-kr", "EUC-KR"}, {"gb18030", "gb18030"},
    {"gb2312", "GBK"}, {"gb_2312", "GBK"}, {"gb_2312-80", "GBK"}, {"gbk", "GBK"}, {"greek", "ISO-8859-7"},
    {"greek8", "ISO-8859-7"}, {"hebrew", "ISO-8859-8"}, {"hz-gb-2312", "replacement"},
    {"ibm819", "windows-1252"}, {"ibm866", "IBM866"}, {"iso-10646-ucs-2", "UTF-16LE"},
    {"iso-2022-cn", "replacement"}, {"iso-2022-cn-ext", "replacement"}, {"iso-2022-jp", "ISO-2022-JP"},
    {"iso-2022-kr", "replacement"}, {"iso-8859-1", "windows-1252"}, {"iso-8859-10", "ISO-8859-10"},
    {"iso-8859-11", "windows-874"}, {"iso-8859-13", "ISO-8859-13"}, {"iso-8859-14", "ISO-8859-14"},
    {"iso-8859-15", "ISO-8859-15"}, {"iso-8859-16", "ISO-8859-16"}, {"iso-8859-2", "ISO-8859-2"},
    {"iso-8859-3", "ISO-8859-3"}, {"iso-8859-4", "ISO-8859-4"}, {"iso-8859-5", "ISO-8859-5"},
    {"iso-8859-6", "ISO-8859-6"}, {"iso-8859-6-e", "ISO-8859-6"}, {"iso-8859-6-i", "ISO-8859-6"},
    {"iso-8859-7", "ISO-8859-7"}, {"iso-8859-8", "ISO-8859-8"}, {"iso-8859-8-e", "ISO-8859-8"},
    {"iso-8859-8-i", "ISO-8859-8-I"}, {"iso-8859-9", "windows-1254"}, {"iso-ir-100", "windows-1252"},
    {"iso-ir-101", "ISO-8859-2"}, {"iso-ir-109", "ISO-8859-3"}, {"iso-ir-110", "ISO-8859-4"},
    {"iso-ir-126", "ISO-8859-7"}, {"iso-ir-127", "ISO-8859-6"}, {"iso-ir-138", "ISO-8859-8"},
    {"iso-ir-144", "ISO-8859-5"}, {"iso-ir-148", "windows-1254"}, {"iso-ir-149", "EUC-KR"},
    {"iso-ir-157", "ISO-8859-10"}, {"iso-ir-58", "GBK"}, {"iso8859-1", "windows-1252"},
    {"iso8859-10", "ISO-8859-10"}, {"iso8859-11", "windows-874"}, {"iso8859-13", "ISO-8859-13"},
    {"iso8859-14", "ISO-8859-14"}, {"iso8859-15", "ISO-8859-15"}, {"iso8859-2", "ISO-8859-2"},
    {"iso8859-3", "ISO-8859-3"}, {"iso8859-4", "ISO-8859-4"}, {"iso8859-5", "ISO-8859-5"},
    {"iso8859-6", "ISO-8859-6"}, {"iso8859-7", "ISO-8859-7"}, {"iso8859-8", "ISO-8859-8"},
    {"iso8859-9", "windows-1254"}, {"iso88591", "windows-1252"}, {"iso885910", "ISO-8859-10"},
    {"iso885911", "windows-874"}, {"iso885913", "ISO-8859-13"}, {"iso885914", "ISO-8859-14"},
    {"iso885915", "ISO-8859-15"}, {"iso88592", "ISO-8859-2"}, {"iso88593", "ISO-8859-3"},
    {"iso88594", "ISO-8859-4"}, {"iso88595", "ISO-8859-5"}, {"iso88596", "ISO-8859-6"},
    {"iso88597", "ISO-8859-7"}, {"iso88598", "ISO-8859-8"}, {"iso88599", "windows-1254"},
    {"iso_8859-1", "windows-1252"}, {"iso_8859-15", "ISO-8859-15"}, {"iso_8859-1:1987", "windows-1252"},
    {"iso_8859-2", "ISO-8859-2"}, {"iso_8859-2:1987", "ISO-8859-2"}, {"iso_8859-3", "ISO-8859-3"},
    {"iso_8859-3:1988", "ISO-8859-3"}, {"iso_8859-4", "ISO-8859-4"}, {"iso_8859-4:1988", "ISO-8859-4"},
    {"iso_8859-5", "ISO-8859-5"}, {"iso_8859-5:1988", "ISO-8859-5"}, {"iso_8859-6", "ISO-8859-6"},
    {"iso_8859-6:1987", "ISO-8859-6"}, {"iso_8859-7", "ISO-8859-7"}, {"iso_8859-7:1987", "ISO-8859-7"},
    {"iso_8859-8", "ISO-8859-8"}, {"iso_8859-8:1988", "ISO-8859-8"}, {"iso_8859-9", "windows-1254"},
    {"iso_8859-9:1989", "windows-1254"}, {"koi", "KOI8-R"}, {"koi8", "KOI8-R"}, {"koi8-r", "KOI8-R"},
    {"koi8-ru", "KOI8-U"}, {"koi8-u", "KOI8-U"}, {"koi8_r", "KOI8-R"}, {"korean", "EUC-KR"},
    {"ks_c_5601-1987", "EUC-KR"}, {"ks_c_5601-1989", "EUC-KR"}, {"ksc5601", "EUC-KR"}, {"ksc_5601", "EUC-KR"},
    {"l1", "windows-1252"}, {"l2", "ISO-8859-2"}, {"l3", "ISO-8859-3"}, {"l4", "ISO-8859-4"},
    {"l5", "windows-1254"}, {"l6", "ISO-8859-10"}, {"l9", "ISO-8859-15"}, {"latin1", "windows-1252"},
    {"latin2", "ISO-8859-2"}, {"latin3", "ISO-8859-3"}, {"latin4", "ISO-8859-4"}, {"latin5", "windows-1254"},
    {"latin6", "ISO-8859-10"}, {"logical", "ISO-8859-8-I"}, {"mac", "macintosh"}, {"macintosh", "macintosh"},
    {"ms932", "Shift_JIS"}, {"ms_kanji", "Shift_JIS"}, {"replacement", "replacement"},
    {"shift-jis", "Shift_JIS"}, {"shift_jis", "Shift_JIS"}, {"sjis", "Shift_JIS"},
    {"sun_eu_greek", "ISO-8859-7"}, {"tis-620", "windows-874"}, {"ucs-2", "UTF-16LE"}, {"unicode", "UTF-16LE"},
    {"unicode-1-1-utf-8", "UTF-8"}, {"unicode11utf8", "UTF-8"}, {"unicode20utf8", "UTF-8"},
    {"unicodefeff", "UTF-16LE"}, {"unicodefffe", "UTF-16BE"}, {"us-ascii", "windows-1252"},
    {"utf-16", "UTF-16LE"}, {"utf-16be", "UTF-16BE"}, {"utf-16le", "UTF-16LE"}, {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"}, {"visual", "ISO-8859-8"}, {"windows-1250", "windows-1250"},
    {"windows-1251", "windows-1251"}, {"windows-1252", "windows-1252"}, {"windows-1253", "windows-1253"},
    {"windows-1254", "windows-1254"}, {"windows-1255", "windows-1255"}, {"windows-1256", "windows-1256"},
    {"windows-1257", "windows-1257"}, {"windows-1258", "windows-1258"}, {"windows-31j", "Shift_JIS"},
    {"windows-874", "windows-874"}, {"windows-949", "EUC-KR"}, {"x-cp1250", "windows-1250"},
    {"x-cp1251", "windows-1251"}, {"x-cp1252", "windows-1252"}, {"x-cp1253", "windows-1253"},
    {"x-cp1254", "windows-1254"}, {"x-cp1255", "windows-1255"}, {"x-cp1256", "windows-1256"},
    {"x-cp1257", "windows-1257"}, {"x-cp1258", "windows-1258"}, {"x-euc-jp", "EUC-JP"}, {"x-gbk", "GBK"},
    {"x-mac-cyrillic", "x-mac-cyrillic"}, {"x-mac-roman", "macintosh"}, {"x-mac-ukrainian", "x-mac-cyrillic"},
    {"x-sjis", "Shift_JIS"}, {"x-unicode20utf8", "UTF-8"}, {"x-user-defined", "x-user-defined"},
    {"x-x-big5", "Big5"},
};
static_assert(std::size(kLabels) == 228, "the 228 labels of the Encoding standard");

static_assert(HtmlTableInByteOrder(kLabels, &Label::label), "the labels are kept in byte order");

// The encoding `name` labels (case aside, blanks around it aside), or null when it labels none.
const char* EncodingOf(const char* name) {
  char label[32];
  while (IsSpace(static_cast<unsigned char>(*name))) name++;
  size_t n = 0;
  for (; name[n] && n + 1 < sizeof(label); n++)
    label[n] = static_cast<char>(Lower(static_cast<unsigned char>(name[n])));
  if (name[n]) return nullptr;  // longer than any label
  while (n > 0 && IsSpace(static_cast<unsigned char>(label[n - 1]))) n--;
  label[n] = 0;
  const Label* end = std::end(kLabels);
  const Label* at = std::lower_bound(std::begin(kLabels), end, label,
                                     [](const Label& l, const char* key) { return strcmp(l.label, key) < 0; });
  return at != end && strcmp(at->label, label) == 0 ? at->encoding : nullptr;
}

bool Is(const char* encoding, const char* name) { return encoding && strcmp(encoding, name) == 0; }

// The name ICU's converters know an encoding by, where it differs from the standard's: the
// standard's Big5, EUC-KR and Shift_JIS are the supersets browsers decode.
const char* IcuName(const char* encoding) {
  if (Is(encoding, "Big5")) return "Big5-HKSCS";
  if (Is(encoding, "EUC-KR")) return "windows-949";
  if (Is(encoding, "Shift_JIS")) return "windows-31j";
  if (Is(encoding, "ISO-8859-8-I")) return "ISO-8859-8";
  return encoding;
}

// What a declaration that names `name` means, as a browser reads it: UTF-16 declared in bytes
// that read as ASCII is not true (UTF-8 is read), x-user-defined is Windows-1252; a name that is no
// label means nothing (empty). The name is kept as the page wrote it otherwise.
void Settle(char* name, size_t size) {
  const char* encoding = EncodingOf(name);
  if (!encoding)
    name[0] = 0;
  else if (Is(encoding, "UTF-16BE") || Is(encoding, "UTF-16LE"))
    Copy("UTF-8", name, size);
  else if (Is(encoding, "x-user-defined"))
    Copy("windows-1252", name, size);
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
      Settle(name, size);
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
    Settle(name, size);
    if (name[0]) return;
  }
}

char HtmlCharsetNeedsDecoding(const char* name) {
  if (!name || !name[0]) return 0;
  const char* encoding = EncodingOf(name);
  // The book's own rule reads UTF-8 and Windows-1252 (which the standard's Latin-1 and ASCII
  // labels name too); an encoding that ICU's data lacks is left to it as well.
  if (!encoding || Is(encoding, "UTF-8") || Is(encoding, "windows-1252") || Is(encoding, "x-user-defined")) return 0;
  if (Is(encoding, "replacement")) return 1;
  UErrorCode err = U_ZERO_ERROR;
  UConverter* conv = ucnv_open(IcuName(encoding), &err);
  if (U_FAILURE(err) || !conv) return 0;
  ucnv_close(conv);
  return 1;
}

const char* BookCharsetOfMark(const unsigned char* start, size_t n) {
  if (!start) return nullptr;
  if (n >= 4 && start[0] == 0xFF && start[1] == 0xFE && start[2] == 0 && start[3] == 0) return "UTF-32LE";
  if (n >= 4 && start[0] == 0 && start[1] == 0 && start[2] == 0xFE && start[3] == 0xFF) return "UTF-32BE";
  if (n >= 2 && start[0] == 0xFF && start[1] == 0xFE) return "UTF-16LE";
  if (n >= 2 && start[0] == 0xFE && start[1] == 0xFF) return "UTF-16BE";
  return nullptr;
}

namespace {

// Reads each sequence that is no character as U+FFFD, as ICU's own default does, and counts it.
void U_CALLCONV CountFault(const void* context, UConverterToUnicodeArgs* args, const char* units, int32_t length,
                           UConverterCallbackReason reason, UErrorCode* err) {
  if (reason <= UCNV_IRREGULAR && context) {
    BookCharsetFaults* faults = static_cast<BookCharsetFaults*>(const_cast<void*>(context));
    faults->bad++;
    faults->cut_end = *err == U_TRUNCATED_CHAR_FOUND;
  }
  UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, reason, err);
}

// The file HtmlCharsetDecodeToUtf8 writes, and whether a write failed.
struct DecodedFile {
  void* out;
  bool write_failed;
};

// put for HtmlCharsetDecodeToUtf8: the piece written to the file.
char WritePiece(void* context, const char* bytes, size_t n, uint64_t) {
  DecodedFile* file = static_cast<DecodedFile*>(context);
  if (ComFileWrite(file->out, bytes, static_cast<uint32_t>(n))) return 1;
  file->write_failed = true;
  return 0;
}

}  // namespace

char BookCharsetDecode(void* in, const char* icu_name, char (*put)(void*, const char*, size_t, uint64_t),
                       void* context, BookCharsetFaults* faults) {
  BookCharsetFaults counted;
  if (!faults) faults = &counted;
  *faults = BookCharsetFaults{};
  if (!in || !icu_name || !put) return 0;
  UErrorCode err = U_ZERO_ERROR;
  UConverter* from = ucnv_open(icu_name, &err);
  UConverter* to = U_SUCCESS(err) ? ucnv_open("UTF-8", &err) : nullptr;
  if (U_SUCCESS(err)) {
    UConverterToUCallback old_action;
    const void* old_context;
    ucnv_setToUCallBack(from, CountFault, faults, &old_action, &old_context, &err);
  }
  if (U_FAILURE(err) || !from || !to) {
    if (from) ucnv_close(from);
    if (to) ucnv_close(to);
    faults->icu_error = true;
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
      if (t > dst && !put(context, dst, static_cast<size_t>(t - dst), static_cast<uint64_t>(done))) ok = 0;
      if (err == U_BUFFER_OVERFLOW_ERROR && ok) continue;
      if (U_FAILURE(err) && err != U_BUFFER_OVERFLOW_ERROR) {
        ok = 0;
        faults->icu_error = true;
      }
      break;
    }
    if (flush) break;
  }
  ucnv_close(from);
  ucnv_close(to);
  return ok;
}

char HtmlCharsetDecodeToUtf8(void* in, void* out, const char* name, char* write_failed) {
  if (write_failed) *write_failed = 0;
  const char* encoding = name ? EncodingOf(name) : nullptr;
  if (!in || !out || !encoding) return 0;
  if (Is(encoding, "replacement")) {
    // An encoding browsers refuse to decode (it hid markup from filters): a book of one
    // replacement character, as they show it.
    const int64_t size = ComFileGetSize64(in);
    if (size < 0) return 0;
    if (size > 0 && !ComFileWrite(out, "\xEF\xBF\xBD", 3)) {
      if (write_failed) *write_failed = 1;
      return 0;
    }
    return 1;
  }
  // A character cut off by the end of the file is one U+FFFD, as any bytes that are no character.
  DecodedFile file{out, false};
  const char ok = BookCharsetDecode(in, IcuName(encoding), WritePiece, &file);
  if (write_failed) *write_failed = file.write_failed;
  return ok;
}
