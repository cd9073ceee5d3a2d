// The character encoding an HTML file is written in, as the file itself says it, and the file read
// through that encoding. A file that says nothing (or says UTF-8, ASCII or Latin-1) is read by the
// book's own rule (each valid UTF-8 sequence a character, any other byte Windows-1252); any other
// encoding the file names is decoded by ICU's converters into UTF-8 first, so that its characters
// reach the one character table like those of every other book. Text books marked as UTF-16 or
// UTF-32 by a byte-order mark are decoded by the same converters.
#ifndef BOOKHTMLCHARSET_H
#define BOOKHTMLCHARSET_H

#include <cstddef>
#include <cstdint>

// How many bytes of the start of a file the encoding is looked for in (as browsers look).
constexpr size_t HTML_CHARSET_SCAN = 1024;

// The encoding the first bytes of a file declare, in this order: a byte-order mark (UTF-8,
// UTF-16 either way), the bytes of "<?" in UTF-16 without a mark, the encoding of an XML
// declaration, a <meta charset="..."> or <meta http-equiv="Content-Type" content="...charset=...">.
// Only the labels of the Encoding standard count (another name is passed over, as browsers do).
// Writes into name (size bytes) the encoding's label as the file wrote it, or "UTF-16LE" /
// "UTF-16BE" for a byte-order mark of UTF-16; "UTF-8" for a UTF-16 label written in ASCII bytes
// (not true) and "windows-1252" for x-user-defined, as browsers read them; empty when nothing is
// declared.
void HtmlCharsetDeclared(const unsigned char* start, size_t n, char* name, size_t size);

// 1 when the file must be decoded through ICU before it is read: the name is a label of the
// Encoding standard, of an encoding ICU knows, and one that the book's own rule does not already
// read (UTF-8, and Windows-1252, which the standard's US-ASCII and Latin-1 labels name too, are
// read by that rule, which also copes with a page mislabelled as Latin-1 but written in UTF-8).
// The standard's replacement encoding (ISO-2022-KR and the like) is decoded too.
char HtmlCharsetNeedsDecoding(const char* name);

// The Unicode encoding a text book's byte-order mark names, as ICU knows it: "UTF-32LE" or
// "UTF-32BE" (their four-byte marks looked for first, as FF FE 00 00 also begins UTF-16LE text
// whose first character is a NUL), "UTF-16LE" or "UTF-16BE"; null for none. UTF-8's mark is left
// to the book's own rule, which reads it as nothing.
const char* BookCharsetOfMark(const unsigned char* start, size_t n);

// What a decoding found in bytes that are no character of their encoding (in UTF-16 an unpaired
// surrogate, in UTF-32 a number past U+10FFFF): how many such sequences were each read as U+FFFD,
// whether the last was cut short by the end of the file (a UTF-16 file of an odd length), and
// whether ICU failed (could not open its converters, or stopped with an error).
struct BookCharsetFaults {
  unsigned long long bad = 0;
  bool cut_end = false;
  bool icu_error = false;
};

// Decodes the whole of `in` (a ComFile handle open for reading, at its start) from the encoding
// ICU knows as icu_name into UTF-8, handed to put(context, bytes, n, done) piece by piece as it is
// made (a character's bytes may be parted between two pieces; done is the bytes of `in` read so
// far); put answers 0 to stop. Bytes that are no character become U+FFFD, counted into *faults
// (when given). 1 when the whole file was decoded; 0 when a read failed, ICU refused or put stopped.
char BookCharsetDecode(void* in, const char* icu_name, char (*put)(void* context, const char* bytes, size_t n, uint64_t done),
                       void* context, BookCharsetFaults* faults = nullptr);

// Decodes the whole of `in` (a ComFile handle open for reading, at its start) from encoding `name`
// into UTF-8 written to `out` (a ComFile handle open for writing). Bytes that are no character of
// the encoding become U+FFFD; the replacement encoding is one U+FFFD for the whole file. 1 on
// success, 0 when a read or a write failed or ICU refused; write_failed (when given) says whether
// a write failed.
char HtmlCharsetDecodeToUtf8(void* in, void* out, const char* name, char* write_failed = nullptr);

#endif
