// Book bytes to characters, and characters to the bytes of the converted text file.
//
// Which characters are marks and which have no visible form, and which letter a mark composes
// into, are taken from ICU (the Unicode character database and its canonical composition): a book
// may carry any of hundreds of combining marks and invisible characters, and ICU knows each of
// them as the Unicode standard defines it, where a hand list would know only those its writer
// thought of. The stand-ins (ASCII for punctuation and ligatures, plain letters for Latin
// Extended) are this program's own choice and stay here.
#include "BookChars.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <cstring>
#include <string>

#include "ComMacText.h"

namespace {

// Latin Extended-A (256 to 383) and Extended-B (384 to 591), one plain letter each.
const char kLatinExtA[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkKLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSs"
    "TtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
const char kLatinExtB[] =
    "bBbbbbCCcDDdddEEEFfGGHIIKkllWNnOOoOoPpRSsEttTtTUuUUYyZz3Ee32555P||+!ZzzLLlNNnAaIiOoUuUuUuUuUueAaAa"
    "AaGgGgKkQqQq33JZzzGg?" "?NnAaAa00AaAaEeEeIiIiOoOoRrRrUuUuSsTt?" "?HhNdOoZzAaEeOoOoOoOoYylntj?" "?ACcLTsz?"
    "?BUVEeJjQqRrYy";
static_assert(sizeof(kLatinExtA) - 1 == 128, "Latin Extended-A has 128 code points");
static_assert(sizeof(kLatinExtB) - 1 == 208, "Latin Extended-B has 208 code points");

const unsigned int kSoftHyphen = 0xAD;

// The ligatures U+FB00 to U+FB06 as their letters.
const char* const kLigatures[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};

BookCharsText Bytes(const char* s, int n) {
  BookCharsText t{{0, 0, 0}, n, false, false};
  for (int i = 0; i < n; i++) t.bytes[i] = static_cast<unsigned char>(s[i]);
  return t;
}

BookCharsText Byte(unsigned int b) {
  const char c = static_cast<char>(b);
  return Bytes(&c, 1);
}

BookCharsText Nothing() { return Bytes("", 0); }

BookCharsText Unsupported() {
  BookCharsText t = Byte(' ');
  t.unsupported = true;
  return t;
}

// Typographic punctuation and the other characters given a plain stand-in.
bool Punctuation(unsigned int cp, BookCharsText* t) {
  switch (cp) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
      *t = Byte('-'); return true;
    case 0x2018: case 0x2019: case 0x201A: *t = Byte('\''); return true;
    case 0x201C: case 0x201D: case 0x201E: *t = Byte('"'); return true;
    case 0x2020: *t = Byte('+'); return true;
    case 0x2021: case 0x2022: *t = Byte('*'); return true;
    case 0x2026: *t = Bytes("...", 3); return true;
    case 0x2039: *t = Byte('<'); return true;
    case 0x203A: *t = Byte('>'); return true;
    case 0x20AC: *t = Byte('E'); return true;
    // Arrows and relations, as code and plain text write them.
    case 0x2190: case 0x27F5: *t = Bytes("<-", 2); return true;
    case 0x2192: case 0x27F6: *t = Bytes("->", 2); return true;
    case 0x2194: case 0x27F7: *t = Bytes("<->", 3); return true;
    case 0x21D0: case 0x27F8: case 0x2264: *t = Bytes("<=", 2); return true;
    case 0x21D2: case 0x27F9: *t = Bytes("=>", 2); return true;
    case 0x21D4: case 0x27FA: *t = Bytes("<=>", 3); return true;
    case 0x2265: *t = Bytes(">=", 2); return true;
    case 0x2260: *t = Bytes("!=", 2); return true;
    default: break;
  }
  if (cp >= 0xFB00 && cp <= 0xFB06) {
    const char* letters = kLigatures[cp - 0xFB00];
    int n = 0;
    while (letters[n]) n++;
    *t = Bytes(letters, n);
    return true;
  }
  return false;
}

// Letters given to the table that the font cannot show, since the last reset.
unsigned long long bc_unshown_letters = 0;

const UNormalizer2* Nfc() {
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&err);
  return U_SUCCESS(err) ? nfc : nullptr;
}

// The canonical decomposition of c into out (room for n), as code points; 0 when it has none.
int Decomposition(UChar32 c, UChar32* out, int n) {
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&err);
  if (U_FAILURE(err)) return 0;
  UChar text[16];
  const int32_t len = unorm2_getDecomposition(nfd, c, text, 16, &err);
  if (U_FAILURE(err) || len <= 0) return 0;
  int count = 0;
  for (int32_t i = 0; i < len && count < n;) {
    UChar32 cp;
    U16_NEXT(text, i, len, cp);
    out[count++] = cp;
  }
  return count;
}

// The byte Latin-1 has for `before` with mark on it; 0 when it has none.
unsigned char Composed(unsigned char before, UChar32 mark) {
  const UNormalizer2* nfc = Nfc();
  if (!nfc || before < 0x20 || before == 0x7F) return 0;
  const UChar32 composed = unorm2_composePair(nfc, before, mark);
  return composed >= 0xA0 && composed <= 0xFF ? static_cast<unsigned char>(composed) : 0;
}

// A letter Unicode decomposes into a Latin letter the tables cover and marks: that letter's byte
// with each mark composed onto it in turn where Latin-1 has the result; 0 for any other character.
unsigned char LatinLetterByte(UChar32 c) {
  UChar32 parts[8];
  const int n = Decomposition(c, parts, 8);
  if (n == 0 || parts[0] > 591 || !u_isalpha(parts[0])) return 0;
  const BookCharsText base = BookCharsToText(static_cast<unsigned int>(parts[0]), 0);
  if (base.count != 1 || base.unsupported) return 0;
  unsigned char letter = base.bytes[0];
  for (int i = 1; i < n; i++) {
    if (!(U_GET_GC_MASK(parts[i]) & U_GC_M_MASK)) return 0;
    if (const unsigned char composed = Composed(letter, parts[i])) letter = composed;
  }
  return letter;
}

bool LatinLetterWithMarks(UChar32 c, BookCharsText* t) {
  // Latin Extended Additional (the Vietnamese letters, thousands to a book) is decomposed once a
  // letter: 0 not yet, 1 no Latin letter, else its byte.
  static unsigned char extended_additional[256];
  unsigned char* known = c >= 0x1E00 && c <= 0x1EFF ? &extended_additional[c - 0x1E00] : nullptr;
  unsigned char letter = known && *known ? *known : LatinLetterByte(c);
  if (known) *known = letter ? letter : 1;
  if (letter <= 1) return false;
  *t = Byte(letter);
  return true;
}

// Whether byte, written for cp, is cp's own letter (cp itself, or the letter cp decomposes into),
// so that a mark after cp may go onto it.
bool CarriesLetter(unsigned int cp, unsigned char byte) {
  if (cp >= 0x80 && cp <= 0x9F) cp = BookCharsOfByte(static_cast<unsigned char>(cp));
  if (cp == byte) return true;
  // Past the tables a letter is written as one byte only as the letter it decomposes into; the
  // stand-ins there are of punctuation and symbols.
  if (cp > 591) return u_isalpha(static_cast<UChar32>(cp)) && BookCharsIsLetterByte(byte);
  UChar32 parts[8];
  return Decomposition(static_cast<UChar32>(cp), parts, 8) > 0 && parts[0] == byte;
}

// A combining mark after the byte before: that byte with the mark on it where Latin-1 has the
// composed letter (e and U+0301 give 0xE9), else nothing.
BookCharsText Mark(unsigned int cp, unsigned char before) {
  const unsigned char composed = Composed(before, static_cast<UChar32>(cp));
  if (!composed) return Nothing();
  BookCharsText t = Byte(composed);
  t.replaces_before = true;
  return t;
}

// Whether s[0, n) (n from 1 to 3, s[0] a lead byte) can still become a valid UTF-8 sequence of
// `need` bytes. Only the second byte is bound beyond being a continuation byte (no overlong form,
// surrogate or code point past U+10FFFF), and the lowest continuation keeps a good start good, so
// the start is completed with it and decoded.
bool Utf8StartIsGood(const unsigned char* s, int n, int need) {
  unsigned char full[4] = {s[0], 0x80, 0x80, 0x80};
  for (int i = 1; i < n; i++) full[i] = s[i];
  unsigned int cp;
  return ComMacTextUtf8Decode(full, static_cast<size_t>(need), &cp) == need;
}

// The length of the UTF-8 sequence byte begins; 1 when it begins none of several bytes.
int SequenceLength(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 1;
}

}  // namespace

unsigned int BookCharsOfByte(unsigned char byte) { return ComMacTextLatin1CodePoint(byte); }

int BookCharsFinish(BookCharsDecoder* d, unsigned int* chars) {
  const int n = d->have;
  for (int i = 0; i < n; i++) chars[i] = BookCharsOfByte(d->seq[i]);
  d->have = d->need = 0;
  return n;
}

int BookCharsPut(BookCharsDecoder* d, unsigned char byte, unsigned int* chars) {
  int n = 0;
  if (d->have > 0) {
    d->seq[d->have] = byte;
    if ((byte & 0xC0) == 0x80 && Utf8StartIsGood(d->seq, d->have + 1, d->need)) {
      if (++d->have < d->need) return 0;
      ComMacTextUtf8Decode(d->seq, static_cast<size_t>(d->need), &chars[0]);
      d->have = d->need = 0;
      return 1;
    }
    n = BookCharsFinish(d, chars);
  }
  const int need = SequenceLength(byte);
  if (need == 1) {
    chars[n++] = BookCharsOfByte(byte);
  } else {
    d->seq[0] = byte;
    d->have = 1;
    d->need = need;
  }
  return n;
}

BookCharsText BookCharsToText(unsigned int cp, unsigned char before) {
  if (cp < 0x20) return Unsupported();
  // Control codes the font has no glyph for, from a reference or a UTF-8 sequence: the
  // Windows-1252 characters the same bytes are (what a book that writes them means).
  if (cp >= 0x80 && cp <= 0x9F) {
    const unsigned int meant = BookCharsOfByte(static_cast<unsigned char>(cp));
    return meant == cp ? Unsupported() : BookCharsToText(meant, before);
  }
  if (cp == kSoftHyphen) return Nothing();
  if (cp <= 0xFF) return Byte(cp);
  // Letters that are two letters: one of them alone would make another word ("coeur" is no "cour").
  switch (cp) {
    case 0x132: return Bytes("IJ", 2);
    case 0x133: return Bytes("ij", 2);
    case 0x152: return Bytes("OE", 2);
    case 0x153: return Bytes("oe", 2);
    default: break;
  }
  if (cp <= 383) return Byte(static_cast<unsigned char>(kLatinExtA[cp - 256]));
  if (cp <= 591) return Byte(static_cast<unsigned char>(kLatinExtB[cp - 384]));
  const UChar32 c = static_cast<UChar32>(cp);
  if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return Nothing();
  if (U_GET_GC_MASK(c) & U_GC_M_MASK) return Mark(cp, before);
  BookCharsText t;
  if (Punctuation(cp, &t) || LatinLetterWithMarks(c, &t)) return t;
  if (U_GET_GC_MASK(c) & U_GC_L_MASK) bc_unshown_letters++;
  return Unsupported();
}

BookCharsText BookCharsWrite(BookCharsWriter* writer, unsigned int cp, unsigned char before) {
  const bool mark = cp > 0xFF && (U_GET_GC_MASK(static_cast<UChar32>(cp)) & U_GC_M_MASK);
  if (mark && before && before == writer->stand_in) return Nothing();
  const BookCharsText t = BookCharsToText(cp, before);
  if (t.count > 0 && !t.replaces_before) {
    const unsigned char last = t.bytes[t.count - 1];
    writer->stand_in = t.count == 1 && CarriesLetter(cp, last) ? 0 : last;
  }
  return t;
}

void BookCharsCountReset() { bc_unshown_letters = 0; }

unsigned long long BookCharsUnshownLetters() { return bc_unshown_letters; }

bool BookCharsIsLetterByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

void BookCharsName(const char* name, char* out, size_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!name) return;
  std::string shown;
  BookCharsWriter writer;
  BookCharsDecoder decoder;
  auto write = [&](unsigned int cp) {
    if (cp < 0x20 || cp == 0x7F) {
      shown += '?';
      BookCharsWritePlain(&writer);
      return;
    }
    if (cp < 0x80) {
      shown += static_cast<char>(cp);
      BookCharsWritePlain(&writer);
      return;
    }
    const unsigned char before = shown.empty() ? 0 : static_cast<unsigned char>(shown.back());
    const BookCharsText t = BookCharsWrite(&writer, cp, before);
    if (t.unsupported) {
      shown += '?';
      return;
    }
    if (t.replaces_before) shown.pop_back();
    shown.append(reinterpret_cast<const char*>(t.bytes), static_cast<size_t>(t.count));
  };
  unsigned int chars[4];
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) {
    const int n = BookCharsPut(&decoder, *p, chars);
    for (int i = 0; i < n; i++) write(chars[i]);
  }
  const int n = BookCharsFinish(&decoder, chars);
  for (int i = 0; i < n; i++) write(chars[i]);
  const size_t len = shown.size() < size - 1 ? shown.size() : size - 1;
  memcpy(out, shown.data(), len);
  out[len] = 0;
}
