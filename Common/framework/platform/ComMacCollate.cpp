// File names in the user's order, through ICU's collation. The process's locale is never set (a
// decimal point must stay a point), so the locale is read from the environment here.
#include "ComMacCollate.h"

#include <unicode/ucol.h>
#include <unicode/utf16.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ComDebug.h"
#include "ComMacText.h"

namespace {

UCollator* ccol_collator = nullptr;
std::string ccol_locale;   // the locale ccol_collator was opened for
bool ccol_opened = false;  // opened (or failed) for ccol_locale

// The ICU locale of the environment's collation setting: "sv_SE.UTF-8@euro" gives "sv_SE"; none,
// "C" and "POSIX" give "" (the root order).
std::string EnvironmentLocale() {
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    value = getenv(name);
    if (value && value[0]) break;
  }
  std::string locale = value ? value : "";
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale == "C" || locale == "POSIX") locale.clear();
  return locale;
}

UCollator* Collator() {
  const std::string locale = EnvironmentLocale();
  if (ccol_opened && locale == ccol_locale) return ccol_collator;
  if (ccol_collator) ucol_close(ccol_collator);
  UErrorCode err = U_ZERO_ERROR;
  ccol_collator = ucol_open(locale.c_str(), &err);
  if (U_FAILURE(err)) {
    DebugError("ComMacCollateCompare", "No collator for locale <%s>: %s", locale.c_str(), u_errorName(err));
    ccol_collator = nullptr;
  }
  ccol_locale = locale;
  ccol_opened = true;
  return ccol_collator;
}

// A name as UTF-16 into out (room for n units); answers the units written. A file name has at most
// 255 bytes, each of which gives at most one unit (a four-byte sequence gives two).
int32_t ToUtf16(const char* name, UChar* out, int32_t n) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(name);
  size_t left = strlen(name);
  int32_t len = 0;
  while (left > 0) {
    unsigned int cp = s[0];
    int step = 1;
    if (cp >= 0x80) {
      step = ComMacTextUtf8Decode(s, left, &cp);
      if (step == 0) {
        cp = ComMacTextLatin1CodePoint(s[0]);
        step = 1;
      }
    }
    if (len + U16_LENGTH(cp) > n) break;
    U16_APPEND_UNSAFE(out, len, cp);
    s += step;
    left -= (size_t)step;
  }
  return len;
}

}  // namespace

int ComMacCollateCompare(const char* a, const char* b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  if (UCollator* collator = Collator()) {
    UChar ua[512], ub[512];
    const int32_t la = ToUtf16(a, ua, 512), lb = ToUtf16(b, ub, 512);
    const UCollationResult r = ucol_strcoll(collator, ua, la, ub, lb);
    if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
  }
  return strcmp(a, b);
}
