// The characters of a book, whatever its kind (text, HTML, the parts of an OPF package): how its
// bytes are read as characters, and which bytes of the converted text file stand for each
// character. The book font draws byte c as the Latin-1 character c, so every character is written
// as a Latin-1 byte, a plain stand-in, or nothing; never as a byte from 0x80 to 0x9F, which the
// font has no glyph for.
#ifndef BOOKCHARS_H
#define BOOKCHARS_H

#include <cstddef>

// Reads book bytes as characters, one byte at a time: each valid UTF-8 sequence is one character,
// and a byte that begins none is a Windows-1252 character (a Latin-1 book is read alike, as 0x80
// to 0x9F hold only control codes there, which no book means). A book without one valid sequence
// of several bytes is thus single-byte text throughout, and one stray byte in a UTF-8 book costs
// only its own character.
struct BookCharsDecoder {
  unsigned char seq[4];
  int have = 0;  // bytes of a sequence gathered, waiting for the rest
  int need = 0;  // the length of that sequence
};

// Feeds one byte: writes into chars (room for 4) the characters it completes, in order, and
// answers their number. A byte that breaks the sequence gathered so far gives that sequence's bytes
// as Windows-1252 characters first, then is read on its own.
int BookCharsPut(BookCharsDecoder* decoder, unsigned char byte, unsigned int* chars);

// The end of the bytes: a sequence still gathered is its bytes as Windows-1252 characters, into
// chars (room for 3). Answers their number; the decoder starts afresh.
int BookCharsFinish(BookCharsDecoder* decoder, unsigned int* chars);

// The Unicode character a single byte stands for when it begins no UTF-8 sequence.
unsigned int BookCharsOfByte(unsigned char byte);

// What the converted text file holds for a character.
struct BookCharsText {
  unsigned char bytes[3];
  int count;             // 0: nothing (an invisible character, or a mark with no letter to go on)
  bool replaces_before;  // bytes[0] is the byte before with this combining mark on it
  bool unsupported;      // no rule covers the character: a blank stands for it (the caller logs it)
};

// The bytes of character cp written right after the byte `before` (0 at the start of a text):
// Latin-1 (but the soft hyphen) as itself; Windows-1252's control-code range as the characters
// Windows gives those bytes; Latin Extended letters without their marks; typographic punctuation,
// dashes, hyphens and ligatures as plain ASCII; a combining mark composed with a letter before it
// where Latin-1 has the composed letter, else dropped; characters that have no visible form (zero
// width, joiners, the byte-order mark, variation selectors, the soft hyphen) as nothing.
BookCharsText BookCharsToText(unsigned int cp, unsigned char before);

#endif
