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
// Windows gives those bytes; Latin Extended letters without their marks (the ligatures IJ and OE
// as their two letters); typographic punctuation, dashes, hyphens, ligatures, arrows and relations
// (-> <= != and the like) as plain ASCII; a
// combining mark composed with a letter before it where Latin-1 has the composed letter, else
// dropped; characters that have no visible form (zero width, joiners, the byte-order mark,
// variation selectors, the soft hyphen) as nothing.
// A character no table covers that Unicode decomposes into a Latin letter and combining marks
// (the Vietnamese letters, most of Latin Extended Additional) is that letter with each mark in turn
// composed onto it where Latin-1 has the result, the others dropped: precomposed and decomposed
// text read alike. Every letter given that the font cannot show is counted (see below).
BookCharsText BookCharsToText(unsigned int cp, unsigned char before);

// The writer of one text: BookCharsToText with the character before in mind, so that a combining
// mark goes onto a letter and never onto a stand-in ("E" for the euro sign, "OE" for the ligature
// OE), which carries no letter a mark could mean. Each kind of book keeps one writer for its text,
// gives it every character above ASCII and tells it of every byte it writes itself
// (BookCharsWritePlain), as the text's order goes.
struct BookCharsWriter {
  // The byte this writer wrote last when it is a stand-in; 0 when the byte before is a letter's own
  // or was written by the caller.
  unsigned char stand_in = 0;
};

// The bytes of character cp written right after the byte `before` (0 at the start of a text).
BookCharsText BookCharsWrite(BookCharsWriter* writer, unsigned int cp, unsigned char before);

// The caller wrote a byte as itself (ASCII text): a mark after it goes onto it.
inline void BookCharsWritePlain(BookCharsWriter* writer) { writer->stand_in = 0; }

// Letters the table was given since the last reset that the font cannot show (a blank stands for
// each): the letters of scripts other than Latin. Every path of every kind of book that maps
// characters through the table is counted alike.
void BookCharsCountReset();
unsigned long long BookCharsUnshownLetters();

// Whether byte c of a converted text is a letter (ASCII or Latin-1).
bool BookCharsIsLetterByte(unsigned char c);

// A name (of a file or folder, or a path) as the fonts show it: its bytes read as a book's, each
// character written through the table, with '?' for a character that nothing stands in for (Greek,
// Japanese, ™) and for a control code. Into out, size bytes with the NUL; cut when longer.
void BookCharsName(const char* name, char* out, size_t size);

#endif
