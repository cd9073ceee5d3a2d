// The named character references of HTML.
#ifndef BOOKHTMLNAMES_H
#define BOOKHTMLNAMES_H

#include <cstddef>

// The Unicode character HTML 4 names `name` (the text between "&" and ";", matched with its case as
// HTML matches it: "Eacute" and "eacute" are two characters), or -1 when HTML 4 has no such name.
// "apos", which HTML 4 lacks and every browser reads, is taken too.
long HtmlNamedCharacter(const char* name);

// The legacy names, which HTML reads without their ";" ("&copy 2003", "&amp chips"): the length of
// the longest one that `text` begins with (matched with its case), its character in cp; 0 when
// none does. They are the Latin-1 names, amp, lt, gt and quot, and AMP, COPY, GT, LT, QUOT and REG.
int HtmlLegacyNamedCharacter(const char* text, long* cp);

// Whether the entries of an HTML table (tags, names, encoding labels) stand in byte order of their
// `name` member, as the binary searches over them need: an entry added out of place would make the
// entries after it unfindable. For a static_assert beside each table.
template <typename Entry, size_t N>
constexpr bool HtmlTableInByteOrder(const Entry (&table)[N], const char* Entry::*name) {
  for (size_t i = 1; i < N; i++) {
    const char* a = table[i - 1].*name;
    const char* b = table[i].*name;
    while (*a && *a == *b) a++, b++;
    if (static_cast<unsigned char>(*a) >= static_cast<unsigned char>(*b)) return false;
  }
  return true;
}

#endif
