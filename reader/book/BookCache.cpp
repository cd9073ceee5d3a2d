// The converted text file of the book being loaded: reused only when it was made from this very
// book as it is now, made otherwise. Every conversion writes a temporary file of its own beside
// the cache file and gives it the real name only when it completed, so a crash, a cancel, a full
// disk or a second reader converting the same book never leaves a cut book that would be trusted
// the next time.
//
// Which book a cache was made from is kept in a small text record beside it, "<cache>.src": which
// conversion made it, the book's real path, size and modification time, and the identity (device,
// inode and size) of the very file the conversion wrote, taken from its own descriptor. A book's
// cache is named by its file name unless that name's cache was made from another book (the
// reading view tells the two apart by this record), so a book of the same name can still find
// another's cache there, and a book can be replaced by a copy that keeps an older date: so the
// cache is used only when all of these still match, whatever the dates say. The cache is checked
// through the descriptor it is then read by: it stays open for the layout passes of the load, so
// they read the file that was checked even when another conversion takes its name.
#include "BookCache.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "BookChars.h"
#include "BookHtml.h"
#include "BookHtmlCharset.h"
#include "BookLineFacts.h"
#include "BookOpf.h"
#include "BookPdf.h"
#include "ComDebug.h"
#include "ComFile.h"
#include "ComMacText.h"
#include "MainLoad.h"

namespace {

// 1 when the last CreateTextFileIfNeeded made text_filename.
char bc_made_text_file = 0;
// 1 when the last CreateTextFileIfNeeded refused the book: too many of its letters are of scripts the
// book font has no glyphs for.
char bc_refused_for_font = 0;
// Why the last CreateTextFileIfNeeded could not open a PDF (see CreateTextFileRefusedPdf).
char bc_refused_pdf = 0;
// 1 when the last CreateTextFileIfNeeded could not write the text for want of room on the disk.
char bc_refused_disk_full = 0;
// 1 when the last CreateTextFileIfNeeded refused a text book whose byte-order mark names UTF-16 or
// UTF-32 but whose bytes are not text in that encoding.
char bc_refused_undecodable = 0;

// A book is refused when at least this share of its letters cannot be shown. Measured on 2,442
// real documents (translated manuals and message catalogues in thirteen languages, and the
// English documentation of the system): those of Latin scripts, Vietnamese too, have at most 3 %
// such letters; a fully translated Chinese or Japanese page has 45 % to 90 % (one such character
// stands for a syllable or a word, where English spends five letters), Greek, Russian, Arabic and
// Hebrew ones 70 % and more; manuals translated by half, whose English half reads, 14 % to 31 %.
// This share told apart best the documents most of whose lines are of a script the font lacks.
const double kUnshownShareRefused = 0.4;
char bc_unrecorded_text_file = 0;  // made, but its record could not be written

// The text file of the book being loaded, held open from the check that it is this book's until
// the load ends, and the name it was opened for: the layout passes read this very file, whatever
// takes its name meanwhile (another reader's conversion of a book of the same file name).
void* bc_text_file = nullptr;
std::string bc_text_file_name;

// Holds file open as the text file named path, for the passes of this load.
void HoldTextFile(void* file, const char* path) {
  BookTextFileRelease();
  bc_text_file = file;
  bc_text_file_name = path;
}

// Text books are read and converted in blocks of this size (a progress step each).
const size_t kTextBlock = 1 << 18;

// Characters of text books and PDFs that no rule covers (a blank stands for each), counted by
// character as the book is converted and logged once each at its end, with their count: a book
// may hold thousands of them. At most this many characters are named a book.
const size_t kLogLimit = 50;
std::vector<std::pair<unsigned int, unsigned long long>> bc_unsupported;  // in order of first sight
unsigned long long bc_unsupported_others = 0;                            // of characters not named

void CountUnsupported(unsigned int cp) {
  for (auto& seen : bc_unsupported)
    if (seen.first == cp) {
      seen.second++;
      return;
    }
  if (bc_unsupported.size() < kLogLimit)
    bc_unsupported.emplace_back(cp, 1);
  else
    bc_unsupported_others++;
}

void LogUnsupported() {
  for (const auto& seen : bc_unsupported)
    DebugError("CreateTextFileIfNeeded", "Unsupported number <%u> (%llu times)", seen.first, seen.second);
  if (bc_unsupported_others)
    DebugError("CreateTextFileIfNeeded", "Unsupported numbers of other characters (%llu times)",
               bc_unsupported_others);
  bc_unsupported.clear();
  bc_unsupported_others = 0;
}

bool CacheEndsWithNoCase(const char* s, const char* tail) {
  size_t n = strlen(s), t = strlen(tail);
  return n >= t && !strcasecmp(s + n - t, tail);
}

const char kRecordMark[] = "Lectrel converted text";

// Which conversion made a cache, written after the mark: 2 since UTF-8 book text (text books,
// HTML, the parts of OPF packages) is decoded as the HTML converter decodes references, in
// place of Windows Latin-1 whose punctuation the book font has no glyphs for; 3 since every book
// is read by one decoding (UTF-8 sequence by sequence, any other byte Windows-1252) and written by
// one table of characters (named references, combining marks, invisible characters, ligatures);
// 4 since HTML is read as a browser tokenizes it (preformatted lines, tables, definition lists,
// every heading level, no script or style text, "<" and ">" that open no tag kept, the encoding
// the page declares), PDF text is extracted as UTF-8 and written by that same table (before, the
// PDF library's Latin-1 map dropped the letters of Central European languages), a letter Unicode
// composes of a Latin letter and marks (Vietnamese) is written as that letter with the marks
// Latin-1 has, and a mark never goes onto a stand-in; 5 since arrows and relations have plain
// stand-ins (-> <= !=) in every kind of book, HTML starts a table cell's later blocks on lines of
// their own, reads empty comments, legacy references without ";", list numbering and the Encoding
// standard's labels only, and a PDF's control codes (glyphs its fonts map to codes 1, 2, 8...) are
// written as blanks, as every character the font cannot show, where they reached the cache as
// themselves; 6 since the ligatures OE and IJ (their Windows-1252 bytes too) are written as their
// two letters (the French for heart, "coeur", once read "cour") in every kind of book, and a text book with a byte-order
// mark of UTF-16 or UTF-32 is decoded as such (its cache held its bytes read one by one). A mark
// without a number is conversion 1. Every kind of book needs a cache of this conversion.
const int kConversion = 6;

// The conversion a record's mark line names; 0 when it is no mark.
int RecordConversion(const char* line) {
  const size_t n = strlen(kRecordMark);
  if (strncmp(line, kRecordMark, n) != 0) return 0;
  if (line[n] == 0) return 1;
  int conversion;
  char end;
  return line[n] == ' ' && sscanf(line + n, "%d%c", &conversion, &end) == 1 && conversion > 0 ? conversion : 0;
}

// The log shares the data folder with the caches: no book's cache takes its name.
const char kLogFileName[] = "LogFile.txt";
// The longest ending of a file kept beside a cache (".lines"): a cache's name leaves room for it.
const size_t kBesideRoom = 6;

// The record's name: the cache's names leave room for it (BookCacheNames).
std::string RecordName(const char* cache) { return std::string(cache) + ".src"; }

// The hash that tells names apart (FNV-1a).
uint32_t NameHash(const char* s) {
  uint32_t hash = 2166136261u;
  for (const char* p = s; *p; p++) hash = (hash ^ (unsigned char)*p) * 16777619u;
  return hash;
}

// The path of the file at path with its links and relative steps resolved; path itself where that
// cannot be told (a file that is gone).
std::string RealPath(const char* path) {
  char* real = realpath(path, nullptr);
  std::string resolved = real ? real : path;
  free(real);
  return resolved;
}

// The book's path as the record's second line holds it: a backslash, a line feed and a carriage
// return escaped, so that every path stays on its line and an ordinary path reads as itself.
std::string RecordPathLine(const char* book) {
  std::string line;
  for (const char* p = book; *p; p++) {
    if (*p == '\\')
      line += "\\\\";
    else if (*p == '\n')
      line += "\\n";
    else if (*p == '\r')
      line += "\\r";
    else
      line += *p;
  }
  return line;
}

// What the record says of a book and its cache: the book's size and modification time to the
// nanosecond, and which file the cache was.
struct CacheSource {
  long long book_size, book_sec, book_nsec;
  unsigned long long cache_dev, cache_ino;
  long long cache_size;
};

// The record beside a cache as read: the conversion that made the cache, the book's path (its
// escapes undone), and what it says of the book and the cache (with `whole` when all of it reads).
struct CacheRecord {
  int conversion;
  std::string book;
  CacheSource was;
  bool whole;
};

// The record beside the cache named cache into *record; false when there is none, or it is no
// record (a missing, foreign, cut or hostile record only means the book is converted again).
bool ReadCacheRecord(const char* cache, CacheRecord* record) {
  void* f = ComFileOpenForReadingIfExists(RecordName(cache).c_str());
  if (!f) return false;
  std::vector<char> buf(COM_FILE_LINE_MAX);
  char* line = buf.data();
  bool ok = ComFileReadLine(f, line, COM_FILE_LINE_MAX) && (record->conversion = RecordConversion(line)) > 0 &&
            ComFileReadLine(f, line, COM_FILE_LINE_MAX);
  if (ok) {
    record->book.clear();
    for (const char* p = line; *p; p++) {
      if (*p == '\\' && (p[1] == '\\' || p[1] == 'n' || p[1] == 'r')) {
        p++;
        record->book += *p == 'n' ? '\n' : *p == 'r' ? '\r' : '\\';
      } else {
        record->book += *p;
      }
    }
    CacheSource& was = record->was;
    char end;
    record->whole = ComFileReadLine(f, line, COM_FILE_LINE_MAX) &&
                    sscanf(line, "%lld %lld %lld %llu %llu %lld%c", &was.book_size, &was.book_sec, &was.book_nsec,
                           &was.cache_dev, &was.cache_ino, &was.cache_size, &end) == 6;
  }
  ComFileClose(f);
  return ok;
}

// True when the record's book is the book whose real path is real: the record of an earlier
// release may name it by a link or a relative path.
bool RecordNamesRealPath(const CacheRecord& record, const std::string& real) {
  return record.book == real || RealPath(record.book.c_str()) == real;
}

// Which file a cache is, into src's cache fields, from get(&device, &inode, &size).
template <class Get>
bool IdentityInto(CacheSource* src, Get get) {
  uint64_t dev, ino;
  int64_t size;
  if (!get(&dev, &ino, &size)) return false;
  src->cache_dev = (unsigned long long)dev;
  src->cache_ino = (unsigned long long)ino;
  src->cache_size = (long long)size;
  return true;
}

// Which file the open file cache is, into src's cache fields.
bool CacheIdentity(void* cache, CacheSource* src) {
  return IdentityInto(src, [cache](uint64_t* dev, uint64_t* ino, int64_t* size) {
    return ComFileGetIdentity(cache, dev, ino, size);
  });
}

// The book as it is now; with cache (an open file), also which file that is.
bool StatSource(const char* book, void* cache, CacheSource* src) {
  struct stat b;
  if (stat(book, &b) != 0) return false;
  *src = CacheSource{(long long)b.st_size, (long long)b.st_mtim.tv_sec, (long long)b.st_mtim.tv_nsec, 0, 0, 0};
  return !cache || CacheIdentity(cache, src);
}

bool SameBook(const CacheSource& a, const CacheSource& b) {
  return a.book_size == b.book_size && a.book_sec == b.book_sec && a.book_nsec == b.book_nsec;
}

bool SameCache(const CacheSource& a, const CacheSource& b) {
  return a.cache_dev == b.cache_dev && a.cache_ino == b.cache_ino && a.cache_size == b.cache_size;
}

// True when the record beside the cache named cache_name says it was made from book as the book
// is now, and the open file cache is the very file it was then (not cut, not replaced by another
// reader's conversion). A missing, foreign, cut or hostile record only means the book is
// converted again.
bool CacheIsOfThisBook(const char* book, const char* cache_name, void* cache) {
  CacheSource now;
  CacheRecord record;
  return StatSource(book, cache, &now) && ReadCacheRecord(cache_name, &record) && record.whole &&
         record.conversion >= kConversion && RecordNamesRealPath(record, RealPath(book)) &&
         SameBook(record.was, now) && SameCache(record.was, now);
}

// True when a write failed for want of room on the disk (or in the user's quota there).
bool DiskFull(int write_error) { return write_error == ENOSPC || write_error == EDQUOT; }

// 1 when the book is taken for a PDF: none of the other kinds by its name.
bool BookIsPdf(const char* book) {
  return !CacheEndsWithNoCase(book, ".txt") && !CacheEndsWithNoCase(book, ".htm") &&
         !CacheEndsWithNoCase(book, ".html") && !CacheEndsWithNoCase(book, ".opf");
}

// True when a folder stands where the line facts of the text file cache_name go: no facts can take
// that name, so the PDF's text is made and read without them (by its characters alone) while the
// folder is there, rather than converted and refused at every open.
bool FolderAtFactsPlace(const char* cache_name) {
  char facts_name[sizeof(text_filename) + 32];
  struct stat st;
  return BookLineFactsName(cache_name, facts_name, sizeof(facts_name)) && lstat(facts_name, &st) == 0 &&
         S_ISDIR(st.st_mode);
}

// The line facts of a PDF's text beside its cache (BookLineFacts.h): a PDF cache is used only with
// facts made with that very text, or none where a folder takes their place; 1 when so.
bool CacheHasLineFacts(const char* cache_name, void* cache) {
  uint64_t lines;
  void* facts = BookLineFactsOpen(cache_name, ComFileGetSize64(cache), &lines);
  BookLineFactsClose(facts);
  return facts != nullptr || FolderAtFactsPlace(cache_name);
}

// The cache of the book, open, when there is one made from this very book as it is now; null
// otherwise. A cache file with nothing in it (what a conversion that died at its start leaves)
// is deleted.
void* OpenCacheOfThisBook(const char* book, const char* cache_name) {
  void* cache = ComFileOpenForReadingIfExists(cache_name);
  if (!cache) return nullptr;
  if (ComFileGetSize64(cache) <= 0) {
    ComFileClose(cache);
    ComFileDelete(cache_name);
    return nullptr;
  }
  if (CacheIsOfThisBook(book, cache_name, cache) && (!BookIsPdf(book) || CacheHasLineFacts(cache_name, cache)))
    return cache;
  ComFileClose(cache);
  return nullptr;
}

// The file a conversion wrote, from the descriptor its temporary is held by (before the rename).
bool TemporarySource(const char* temp, CacheSource* made) {
  return IdentityInto(made, [temp](uint64_t* dev, uint64_t* ino, int64_t* size) {
    return ComFileGetTemporaryIdentity(temp, dev, ino, size);
  });
}

// Writes the record of the cache just made from book: before is the book as the conversion found
// it, made the file it wrote. A book that changed while it was converted gets no record, so it is
// converted again at the next load; so does a cache whose name another reader's conversion of a
// book of the same name took since the rename. The record names the written file itself, never
// what stands at the name, so it cannot vouch for a file that takes the name later. 1 when the
// record was written.
char WriteCacheRecord(const char* book, const char* cache, const CacheSource& before, const CacheSource& made) {
  CacheSource now;
  void* named = ComFileOpenForReadingIfExists(cache);
  const bool same = named && StatSource(book, named, &now) && SameBook(before, now) && SameCache(made, now);
  ComFileClose(named);
  if (!same) return 0;
  void* f = ComFileOpenForWriting(RecordName(cache).c_str());
  if (!f) return 0;
  const std::string path_line = RecordPathLine(RealPath(book).c_str());
  char ok = ComFilePrintf(f, "%s %d\n", kRecordMark, kConversion) &&
            ComFileWrite(f, path_line.data(), (uint32_t)path_line.size()) &&
            ComFilePrintf(f, "\n%lld %lld %lld %llu %llu %lld\n", before.book_size, before.book_sec,
                          before.book_nsec, made.cache_dev, made.cache_ino, made.cache_size);
  if (!ComFileClose(f)) ok = 0;
  return ok;
}

// The progress box of a conversion, at its start.
void ShowConvertingBox() {
  int shown = snprintf(display_str, sizeof(display_str), "Converting File - %s", book_name);
  if (shown < 0) display_str[0] = 0;  // a very long name is only cut in the progress box
  MainDisplayProgressMessage(nullptr, 0.0f);
}

// The bytes at the end of block[0, n) that begin a UTF-8 sequence the next block completes.
size_t Utf8CutTail(const unsigned char* block, size_t n) {
  for (size_t back = 1; back <= 3 && back <= n; back++) {
    const unsigned char c = block[n - back];
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: the lead is further back
    const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return need > back ? back : 0;
  }
  return 0;
}

// Reads a UTF-8 text file in blocks that never cut a sequence in two (a sequence cut at the end
// of the file stays cut): visit(bytes, n, taken) for each block, taken being the bytes it took
// from the file, until visit answers false. false when the file could not be read.
template <class Visit>
bool ReadUtf8Blocks(void* file, Visit visit) {
  const int64_t size = ComFileGetSize64(file);
  if (size < 0) return false;
  uint64_t left = static_cast<uint64_t>(size);
  std::vector<unsigned char> block(kTextBlock + 4);
  size_t carry = 0;
  while (left > 0) {
    const size_t want = left < kTextBlock ? static_cast<size_t>(left) : kTextBlock;
    if (!ComFileRead(file, block.data() + carry, static_cast<uint32_t>(want))) return false;
    left -= want;
    const size_t n = carry + want;
    const size_t end = left ? n - Utf8CutTail(block.data(), n) : n;
    if (!visit(block.data(), end, want)) return true;
    carry = n - end;
    memmove(block.data(), block.data() + end, carry);
  }
  return true;
}

// A text book that is to be converted: one with a byte-order mark of UTF-16 or UTF-32, one with a
// UTF-8 sequence of more than one byte (UTF-8's byte-order mark is one), or with a byte that is not written as itself (Windows-1252
// punctuation, the soft hyphen). Any other text book is its own converted text already. *unread
// is set when a read of the book failed: then the answer says nothing.
bool TextBookNeedsConversion(void* in, bool* unread) {
  *unread = false;
  if (!in) return false;
  if (!ComFileRewind(in)) return *unread = true, false;
  bool needs = false, first = true;
  const bool read = ReadUtf8Blocks(in, [&](const unsigned char* bytes, size_t n, size_t) {
    // A book marked as UTF-16 or UTF-32 is decoded, whatever its bytes read as one by one.
    if (first && BookCharsetOfMark(bytes, n)) return !(needs = true);
    first = false;
    for (size_t i = 0; i < n;) {
      if (bytes[i] < 0x80) {
        i++;
        continue;
      }
      unsigned int cp;
      if (ComMacTextUtf8Decode(bytes + i, n - i, &cp) == 0) {
        const BookCharsText text = BookCharsToText(BookCharsOfByte(bytes[i]), 0);
        if (text.count == 1 && text.bytes[0] == bytes[i] && !text.unsupported) {
          i++;
          continue;
        }
      }
      return !(needs = true);
    }
    return true;
  });
  *unread = !read;
  return read && needs;
}

// Whether ASCII character c of a book's text goes into the converted text file as itself. A
// PDF's text holds no control code but the line ends and page ends the extraction writes: any
// other is a glyph its font maps to a control code (codes 1, 2, 8 for dingbats or ligatures), a
// character the book font has no glyph for, given a blank by the table as any such character.
bool WrittenAsItself(unsigned int c, bool pdf) { return c < 0x80 && (!pdf || c >= 0x20 || c == '\n' || c == '\f'); }

// Characters chars[0, n) of a text book (of a PDF's text with pdf) as the bytes of the converted
// text file, appended to out[0, o): each as every kind of book writes it (a blank, counted for the
// log, for one no rule covers), a combining mark onto the byte before it; ASCII (line ends and form
// feeds too) unchanged, but a PDF's control codes. Answers the new length.
size_t TextBookCharsToText(BookCharsWriter* writer, const unsigned int* chars, int n, unsigned char* out, size_t o,
                           bool pdf = false) {
  for (int k = 0; k < n; k++) {
    if (WrittenAsItself(chars[k], pdf)) {
      out[o++] = static_cast<unsigned char>(chars[k]);
      BookCharsWritePlain(writer);
      continue;
    }
    const BookCharsText text = BookCharsWrite(writer, chars[k], o ? out[o - 1] : 0);
    if (text.unsupported) CountUnsupported(chars[k]);
    if (text.replaces_before) {
      if (o) out[o - 1] = text.bytes[0];
      continue;
    }
    for (int i = 0; i < text.count; i++) out[o++] = text.bytes[i];
  }
  return o;
}

// Text book bytes in[0, n) as the bytes of the converted text file, appended to out[0, o) (which
// holds the last byte of the block before, for a mark that goes on it), through decoder. out has
// room for o + 3 x n + 3 bytes (a Windows-1252 ellipsis is three bytes, and so may be the bytes a
// decoder held). Answers the new length.
size_t TextBookToText(BookCharsDecoder* decoder, BookCharsWriter* writer, const unsigned char* in, size_t n,
                      unsigned char* out, size_t o, bool pdf = false) {
  unsigned int chars[4];
  for (size_t i = 0; i < n; i++) {
    if (decoder->have == 0 && WrittenAsItself(in[i], pdf)) {  // the most of any book: ASCII, as it stands
      out[o++] = in[i];
      BookCharsWritePlain(writer);
      continue;
    }
    o = TextBookCharsToText(writer, chars, BookCharsPut(decoder, in[i], chars), out, o, pdf);
  }
  return o;
}

// The text of a PDF (UTF-8, in page order, as the PDF converter hands it over) as the bytes of
// the converted text file: every character through the same writer as a text book's, so a PDF
// shows a letter or its stand-in exactly as a text book of the same text does. The last byte is
// held back for a mark that the next piece may put on it; a null text ends the text.
BookCharsDecoder bc_pdf_decoder;
BookCharsWriter bc_pdf_writer;
unsigned char bc_pdf_held = 0;
bool bc_pdf_holding = false;

// A PDF's text starts afresh, at its end and (as the converter asks for the end of an earlier text
// before its first page) at its start: nothing gathered or held from a conversion cut short.
void PdfTextStart() {
  bc_pdf_decoder = BookCharsDecoder{};
  bc_pdf_writer = BookCharsWriter{};
  bc_pdf_holding = false;
}

size_t PdfTextToText(const char* text, size_t len, char* out) {
  unsigned char* o = reinterpret_cast<unsigned char*>(out);
  size_t n = 0;
  if (bc_pdf_holding) o[n++] = bc_pdf_held;
  if (!text) {
    unsigned int chars[4];
    n = TextBookCharsToText(&bc_pdf_writer, chars, BookCharsFinish(&bc_pdf_decoder, chars), o, n, true);
    PdfTextStart();
    return n;
  }
  n = TextBookToText(&bc_pdf_decoder, &bc_pdf_writer, reinterpret_cast<const unsigned char*>(text), len, o, n, true);
  bc_pdf_holding = n > 0;
  if (bc_pdf_holding) bc_pdf_held = o[--n];
  return n;
}

// The Unicode encoding the byte-order mark of the text book `in` names (BookCharsetOfMark) into
// *encoding, null for none; the book is then at its start again. false when it could not be read.
bool TextBookMark(void* in, const char** encoding) {
  *encoding = nullptr;
  unsigned char start[4];
  const int64_t size = ComFileGetSize64(in);
  const uint32_t n = static_cast<uint32_t>(size < 0 ? 0 : size < 4 ? size : 4);
  if (size < 0 || (n > 0 && !ComFileRead(in, start, n)) || !ComFileRewind(in)) return false;
  *encoding = BookCharsetOfMark(start, n);
  return true;
}

// Reads the text book `in`, marked as the Unicode encoding `encoding`, through ICU into UTF-8,
// handed to visit(bytes, n, taken) in blocks of at most kTextBlock bytes (taken: the bytes of the
// book they were decoded from) until visit answers false. A unit that is no character (an
// unpaired surrogate) is read as U+FFFD, a blank as every character no rule covers, as a stray
// byte of a UTF-8 book costs only its own character; *undecodable is set (logged) when the book is
// not text in that encoding at all: it ends inside a character (a UTF-16 book of an odd length),
// more than one in a hundred of its units are no character (what bytes that only begin with the
// mark give), or ICU failed. false when the book could not be read.
template <class Visit>
bool ReadMarkedBlocks(void* in, const char* encoding, Visit visit, bool* undecodable) {
  *undecodable = false;
  struct Reader {
    Visit* visit;
    uint64_t done = 0;     // the bytes of the book the blocks so far were decoded from
    bool stopped = false;  // visit answered false
  } reader{&visit};
  auto put = [](void* context, const char* bytes, size_t n, uint64_t done) -> char {
    Reader* r = static_cast<Reader*>(context);
    const unsigned char* text = reinterpret_cast<const unsigned char*>(bytes);
    for (size_t at = 0; at < n; at += kTextBlock) {
      const size_t piece = n - at < kTextBlock ? n - at : kTextBlock;
      if (!(*r->visit)(text + at, piece, static_cast<size_t>(done - r->done))) return !(r->stopped = true);
      r->done = done;
    }
    return 1;
  };
  BookCharsetFaults faults;
  const char decoded = BookCharsetDecode(in, encoding, put, &reader, &faults);
  if (reader.stopped) return true;
  if (!decoded && !faults.icu_error) return false;
  const int64_t size = ComFileGetSize64(in);
  const uint64_t units = size > 0 ? static_cast<uint64_t>(size) / (strncmp(encoding, "UTF-32", 6) ? 2 : 4) : 0;
  if (faults.icu_error)
    DebugError("CreateTextFileIfNeeded", "Could not decode file <%s> from %s", pdf_filename, encoding);
  else if (faults.cut_end)
    DebugError("CreateTextFileIfNeeded", "Could not decode file <%s> from %s: it ends inside a character",
               pdf_filename, encoding);
  else if (faults.bad * 100 > units)
    DebugError("CreateTextFileIfNeeded", "Could not decode file <%s> from %s: %llu of its %llu units are no character",
               pdf_filename, encoding, faults.bad, static_cast<unsigned long long>(units));
  else
    return true;
  *undecodable = true;
  return true;
}

// Converts the text book pdf_filename into text_filename, each character as every kind of book
// writes it (the byte-order mark giving nothing), line ends and form feeds kept; with progress,
// and cancelled (answering 1 at once) when quit_loading_book is set. A book marked as UTF-16 or
// UTF-32 is decoded through ICU first, and refused (bc_refused_undecodable) when it is not text in
// that encoding. 1 on success.
char CreateTextFileFromTextBook() {
  ShowConvertingBox();
  void* in = ComFileOpenForReading(pdf_filename);
  void* out = in ? ComFileCreateForWriting(text_filename) : nullptr;
  bool ok = out != nullptr, undecodable = false;
  if (ok) {
    const double size = static_cast<double>(ComFileGetSize64(in));
    std::vector<unsigned char> text(3 * (kTextBlock + 4) + 4);
    BookCharsDecoder decoder;
    BookCharsWriter writer;
    size_t kept = 0;  // the last byte of the block before, held back for a mark that goes on it
    double done = 0;
    auto convert = [&](const unsigned char* bytes, size_t n, size_t taken) {
      const size_t len = TextBookToText(&decoder, &writer, bytes, n, text.data(), kept);
      kept = len ? 1 : 0;
      if (len > 1 && !ComFileWrite(out, text.data(), static_cast<uint32_t>(len - 1))) return ok = false;
      if (kept) text[0] = text[len - 1];
      done += static_cast<double>(taken);
      MainDisplayProgressMessage(nullptr, size > 0 ? static_cast<float>(done / size) : 1.0f);
      return !quit_loading_book;
    };
    const char* marked = nullptr;
    bool read = TextBookMark(in, &marked);
    if (read) read = marked ? ReadMarkedBlocks(in, marked, convert, &undecodable) : ReadUtf8Blocks(in, convert);
    unsigned int chars[4];
    const size_t len = TextBookCharsToText(&writer, chars, BookCharsFinish(&decoder, chars), text.data(), kept);
    if (ok && len && !ComFileWrite(out, text.data(), static_cast<uint32_t>(len))) ok = false;
    if (!ComFileClose(out) || !read) ok = false;
  }
  ComFileClose(in);
  MainTurnOffBoxMessage();
  if (quit_loading_book) return 1;
  if (undecodable) {
    bc_refused_undecodable = 1;
    return 0;
  }
  if (ok) return 1;
  DebugError("CreateTextFileIfNeeded", "Could not convert file <%s> to text file <%s>", pdf_filename, text_filename);
  return 0;
}

// Whether the converted text of the book, at path, holds so few letters the font can show beside
// those it cannot (counted by the character table while the book was converted) that the book is
// no use to read. Only a book with letters the font cannot show is read again for its letters.
bool MostLettersCannotBeShown(const char* path) {
  const unsigned long long unshown = BookCharsUnshownLetters();
  if (unshown == 0) return false;
  void* file = ComFileOpenForReading(path);
  if (!file) return false;
  unsigned long long shown = 0;
  ReadUtf8Blocks(file, [&](const unsigned char* bytes, size_t n, size_t) {
    for (size_t i = 0; i < n; i++) shown += BookCharsIsLetterByte(bytes[i]);
    return true;
  });
  ComFileClose(file);
  if (quit_loading_book) return false;  // a cancelled read counted only a part
  const double share = static_cast<double>(unshown) / static_cast<double>(unshown + shown);
  if (share < kUnshownShareRefused) return false;
  DebugError("CreateTextFileIfNeeded", "The letters of <%s> cannot be shown in the book font (%llu of %llu)",
             pdf_filename, unshown, unshown + shown);
  return true;
}

// Where the PDF converter writes the line facts of the conversion under way (a temporary beside
// the facts' name); empty for no facts.
std::string bc_facts_temp;

// Runs the converter of the book's type into text_filename.
char ConvertBook(const char* cache_name) {
  BookCharsCountReset();
  bc_unsupported.clear();
  bc_unsupported_others = 0;
  if (CacheEndsWithNoCase(pdf_filename, ".txt")) {
    const char ok = CreateTextFileFromTextBook();
    LogUnsupported();
    return ok;
  }
  if (CacheEndsWithNoCase(pdf_filename, ".htm") || CacheEndsWithNoCase(pdf_filename, ".html"))
    return CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr);
  if (CacheEndsWithNoCase(pdf_filename, ".opf")) return CreateTextFileFromOpfFile(pdf_filename);
  // Anything else is taken for a PDF.
  ShowConvertingBox();
  pdftotext_setDisplayProgressProc(DisplayProgressProc);
  pdftotext_setTextMapProc(PdfTextToText);
  pdftotext_setLineFactsName(bc_facts_temp.empty() ? nullptr : bc_facts_temp.c_str());
  char arg0[] = "Lectrel";
  char arg1[] = "-layout";
  char* argv[] = {arg0, arg1, pdf_filename, text_filename, nullptr};
  int result = pdftotext_main(4, argv);
  pdftotext_setDisplayProgressProc(nullptr);
  pdftotext_setTextMapProc(nullptr);
  pdftotext_setLineFactsName(nullptr);
  LogUnsupported();
  MainTurnOffBoxMessage();
  // A conversion that the cancel stopped in the middle of a page failed on a read not made.
  if (result == 0 || quit_loading_book) return 1;
  if (result == 1) bc_refused_pdf = static_cast<char>(pdftotext_openFailure());
  DebugError("CreateTextFileIfNeeded", "Could not convert file <%s> to text file <%s>", pdf_filename, cache_name);
  return 0;
}

}  // namespace

char DisplayProgressProc(int first_page, int last_page, int page_done) {
  if (quit_loading_book) return 0;
  // A one-page book shows the whole once its page is done (not while the converter only asks
  // whether to go on).
  if (last_page - first_page <= 0 && page_done >= first_page) MainDisplayProgressMessage(nullptr, 1.0f);
  int pages = last_page - first_page + 1;
  float fraction = pages > 0 ? static_cast<float>(page_done) / static_cast<float>(pages) : 1.0f;
  MainDisplayProgressMessage(nullptr, fraction);
  return 1;
}

char CreateTextFileMadeByLastLoad() { return bc_made_text_file; }

char BookCacheNames(const char* dir, const char* book, const char* name, char told_apart, char* entry,
                    size_t entry_size, char* cache, size_t cache_size) {
  if (!entry_size || !cache_size) return 0;
  int n;
  if (told_apart) {
    const int room = (int)entry_size - 1 - 9;  // for "~" and eight digits
    n = room > 0 ? snprintf(entry, entry_size, "%.*s~%08x", room, name, (unsigned)NameHash(RealPath(book).c_str())) : -1;
  } else {
    n = snprintf(entry, entry_size, "%s", name);
  }
  if (n < 0 || (size_t)n >= entry_size) return 0;
  std::string stem = std::string(dir) + "/" + entry;
  const size_t len = stem.size();
  const size_t keep = ComFileNameRoomFor(stem.c_str(), strlen(".txt") + kBesideRoom);
  if (keep < len) {
    char tail[16];
    snprintf(tail, sizeof(tail), "~%08x", (unsigned)NameHash(entry));
    stem.resize(ComFileNameRoomFor(stem.c_str(), strlen(tail) + strlen(".txt") + kBesideRoom));
    stem += tail;
  } else if (!strcasecmp((std::string(entry) + ".txt").c_str(), kLogFileName)) {
    stem += " (book)";
  }
  n = snprintf(cache, cache_size, "%s.txt", stem.c_str());
  return n >= 0 && (size_t)n < cache_size;
}

int BookCacheRecordNamesBook(const char* cache, const char* book) {
  CacheRecord record;
  if (!ReadCacheRecord(cache, &record)) return -1;
  if (RecordNamesRealPath(record, RealPath(book))) return 1;
  if (ComFileExists(record.book.c_str())) return 0;
  // The book recorded is gone: this is it, moved, when it is still the book the record describes.
  CacheSource now;
  return record.whole && StatSource(book, nullptr, &now) && SameBook(record.was, now) ? 2 : 0;
}

int BookCacheFileKind(const char* file) {
  const size_t len = strlen(file);
  if (len < 5 || !strcmp(file, kLogFileName)) return 0;
  if (CacheEndsWithNoCase(file, ".txt") || CacheEndsWithNoCase(file, ".txt.part")) return 1;
  auto ends = [file, len](const char* tail) {
    const size_t t = strlen(tail);
    return len >= t && !strcmp(file + len - t, tail);
  };
  if (ends(".txt.src") || ends(".txt.lines")) return 2;
  // The line facts of a book of a long name as earlier releases named them: "<cut>~<hash>.lines".
  const size_t hashed = strlen("~12345678.lines");
  if (len > hashed && ends(".lines") && file[len - hashed] == '~' &&
      strspn(file + len - hashed + 1, "0123456789abcdef") == 8)
    return 2;
  return 0;
}

char CreateTextFileRefusedForFont() { return bc_refused_for_font; }
char CreateTextFileRefusedPdf() { return bc_refused_pdf; }
char CreateTextFileRefusedDiskFull() { return bc_refused_disk_full; }
char CreateTextFileRefusedUndecodable() { return bc_refused_undecodable; }
char CreateTextFileLeftUnrecorded() { return bc_unrecorded_text_file; }

void BookTextFileRelease() {
  ComFileClose(bc_text_file);
  bc_text_file = nullptr;
  bc_text_file_name.clear();
}

void* BookTextFileOpenForPass() {
  if (bc_text_file && bc_text_file_name == text_filename) return ComFileOpenDuplicate(bc_text_file);
  return ComFileOpenForReading(text_filename);
}

char CreateTextFileIfNeeded() {
  bc_made_text_file = 0;
  bc_refused_for_font = 0;
  bc_refused_pdf = 0;
  bc_refused_disk_full = 0;
  bc_refused_undecodable = 0;
  bc_unrecorded_text_file = 0;
  BookTextFileRelease();
  if (strnlen(pdf_filename, sizeof(pdf_filename)) >= 5 && CacheEndsWithNoCase(pdf_filename, ".txt")) {
    // A text book that reads as its own bytes is its own text file: nothing is converted, deleted
    // or cached. The passes read the file found here, as it was told from one to convert.
    void* book = ComFileOpenForReading(pdf_filename);
    bool unread = false;
    if (book && (!strcmp(text_filename, pdf_filename) || !TextBookNeedsConversion(book, &unread))) {
      // A book that could not be read is not taken for single-byte text on a guess.
      if (unread) {
        if (!quit_loading_book) DebugError("CreateTextFileIfNeeded", "Could not read file <%s>", pdf_filename);
        return ComFileCloseAndFail(book);
      }
      memcpy(text_filename, pdf_filename, sizeof(text_filename));
      text_filename[sizeof(text_filename) - 1] = 0;
      HoldTextFile(book, text_filename);
      return 1;
    }
    ComFileClose(book);
    if (!book) return 0;
  }
  if (!text_filename[0]) {
    DebugError("CreateTextFileIfNeeded", "No text file name for <%s>", pdf_filename);
    return 0;
  }
  char facts_name[sizeof(text_filename) + 32];
  if (!BookLineFactsName(text_filename, facts_name, sizeof(facts_name))) facts_name[0] = 0;
  const bool facts_blocked = facts_name[0] && FolderAtFactsPlace(text_filename);
  if (load_control_force_reconvert && ComFileExists(text_filename)) {
    ComFileDelete(text_filename);
    if (facts_name[0] && ComFileExists(facts_name)) ComFileDelete(facts_name);
  }
  // A cache made from another book of the same name, or from this book before it changed (newer
  // or older), is converted again.
  if (void* cache = OpenCacheOfThisBook(pdf_filename, text_filename)) {
    HoldTextFile(cache, text_filename);
    return 1;
  }
  CacheSource before;
  if (!StatSource(pdf_filename, nullptr, &before)) before = CacheSource{-1, -1, -1, 0, 0, 0};

  char cache_name[sizeof(text_filename)];
  memcpy(cache_name, text_filename, sizeof(cache_name));
  char temp_name[sizeof(text_filename)];
  if (!ComFileCreateTemporary(cache_name, temp_name, sizeof(temp_name))) {
    DebugError("CreateTextFileIfNeeded", "Could not convert file <%s> to text file <%s>", pdf_filename, cache_name);
    return 0;
  }
  // A PDF's line facts are written beside the text, to a temporary of their own that takes the
  // facts' name with the text.
  char facts_temp[sizeof(facts_name)];
  facts_temp[0] = 0;
  if (BookIsPdf(pdf_filename) && facts_blocked)
    DebugError("CreateTextFileIfNeeded", "A folder stands at <%s>: the text of <%s> is read without its line facts",
               facts_name, pdf_filename);
  else if (BookIsPdf(pdf_filename) &&
           (!facts_name[0] || !ComFileCreateTemporary(facts_name, facts_temp, sizeof(facts_temp)))) {
    ComFileReleaseTemporary(temp_name, nullptr);
    DebugError("CreateTextFileIfNeeded", "Could not convert file <%s> to text file <%s>", pdf_filename, cache_name);
    return 0;
  }
  bc_facts_temp = facts_temp;
  ComFileTakeWriteError();
  // The converters write to text_filename: point it at the temporary while they run.
  memcpy(text_filename, temp_name, sizeof(text_filename));
  char ok = ConvertBook(cache_name);
  memcpy(text_filename, cache_name, sizeof(text_filename));
  bc_facts_temp.clear();
  const int write_error = ComFileTakeWriteError();
  auto drop_facts = [&facts_temp]() {
    if (facts_temp[0]) ComFileReleaseTemporary(facts_temp, nullptr);
    facts_temp[0] = 0;
  };

  if (!ok || quit_loading_book) {
    // A failed or cancelled conversion leaves nothing behind; the caller sees the cancel.
    drop_facts();
    ComFileReleaseTemporary(temp_name, nullptr);
    if (!ok && write_error)
      DebugError("CreateTextFileIfNeeded", "Could not write text file <%s> [%s]", cache_name, strerror(write_error));
    bc_refused_disk_full = !ok && DiskFull(write_error);
    return quit_loading_book ? 1 : ok;
  }
  // A book the font cannot draw keeps no cache: its next open converts it again and is refused
  // with the same reason, never shown as the blanks a cache would hold.
  if (MostLettersCannotBeShown(temp_name)) {
    drop_facts();
    ComFileReleaseTemporary(temp_name, nullptr);
    bc_refused_for_font = 1;
    return 0;
  }
  // The old record goes first: a crash between the rename and the new record leaves a cache with
  // no record (converted again), never a record that vouches for another book's text.
  const std::string record = RecordName(cache_name);
  ComFileDelete(record.c_str());
  // So do the line facts of the text it replaces (those of a PDF's text take their place first).
  if (facts_name[0] && ComFileExists(facts_name)) ComFileDelete(facts_name);
  CacheSource made = before;
  const bool identified = TemporarySource(temp_name, &made);
  // The passes read the file written here, opened before it takes the cache's name.
  void* written = ComFileOpenForReading(temp_name);
  CacheSource opened;
  if (!identified || !written || !CacheIdentity(written, &opened) || !SameCache(made, opened)) {
    ComFileClose(written);
    drop_facts();
    ComFileReleaseTemporary(temp_name, nullptr);
    DebugError("CreateTextFileIfNeeded", "Could not open text file <%s>", temp_name);
    return 0;
  }
  if (facts_temp[0]) {
    const bool moved = ComFileReleaseTemporary(facts_temp, facts_name);
    facts_temp[0] = 0;
    if (!moved) {
      ComFileClose(written);
      ComFileReleaseTemporary(temp_name, nullptr);
      bc_refused_disk_full = DiskFull(ComFileTakeWriteError());
      return 0;
    }
  }
  if (!ComFileReleaseTemporary(temp_name, cache_name)) {
    ComFileClose(written);
    if (facts_name[0] && ComFileExists(facts_name)) ComFileDelete(facts_name);
    bc_refused_disk_full = DiskFull(ComFileTakeWriteError());
    return 0;
  }
  bc_made_text_file = 1;
  HoldTextFile(written, cache_name);
  bc_unrecorded_text_file = !WriteCacheRecord(pdf_filename, cache_name, before, made);
  if (bc_unrecorded_text_file)
    DebugError("CreateTextFileIfNeeded", "The text file <%s> will be made again at the next load", cache_name);
  return 1;
}
