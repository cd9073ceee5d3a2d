// The PDF library's text-extraction tool as a function. The library's document class cannot gain
// a member here, so the page loop lives in pdftotext_main: each worker puts one page at a time
// through its own text device, and the calling thread writes the pages in order and reports the
// progress.
#include "BookPdf.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <poppler/Error.h>
#include <poppler/ErrorCodes.h>
#include <poppler/GfxState.h>
#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
#include <poppler/Stream.h>
#include <poppler/TextOutputDev.h>
#include <poppler/goo/GooString.h>
#include <poppler/goo/gfile.h>

#include "BookLineFacts.h"
#include "ComDebug.h"
#include "ComFile.h"

_PdfProgressProc pdftotext_displayProgressProc = nullptr;

void pdftotext_setDisplayProgressProc(_PdfProgressProc proc) { pdftotext_displayProgressProc = proc; }

namespace {

// Settings of the next calls.
_PdfTextMapProc pdftotext_textMapProc = nullptr;
std::string pt_line_facts_name;  // empty: no line facts
int pt_workers = 0;                // 0: as many as cores
int64_t pt_in_memory_limit = -1;  // negative: a quarter of the machine's memory
const int kMaxWorkers = 16;
PdfOpenFailure pt_open_failure = kPdfOpenOther;  // of the last call

// The tool's option globals; reset before every parse so that repeated calls start clean.
int pt_first_page;
int pt_last_page;
bool pt_phys_layout;
bool pt_raw_order;
bool pt_html_meta;
char pt_text_enc_name[128];
char pt_text_eol[16];
bool pt_no_page_breaks;
char pt_owner_password[33];
char pt_user_password[33];
bool pt_quiet;
char pt_cfg_file_name[256];
bool pt_print_version;
bool pt_print_help;

const char kNotGiven[] = "\001";

void PdfResetOptions() {
  pt_first_page = 1;
  pt_last_page = 0;
  pt_phys_layout = false;
  pt_raw_order = false;
  pt_html_meta = false;
  pt_text_enc_name[0] = 0;
  pt_text_eol[0] = 0;
  pt_no_page_breaks = false;
  memcpy(pt_owner_password, kNotGiven, sizeof(kNotGiven));
  memcpy(pt_user_password, kNotGiven, sizeof(kNotGiven));
  pt_quiet = false;
  pt_cfg_file_name[0] = 0;
  pt_print_version = false;
  pt_print_help = false;
}

enum PdfArgKind { kArgFlag, kArgInt, kArgString };

struct PdfArgDesc {
  const char* name;
  PdfArgKind kind;
  void* val;
  size_t size;  // strings: buffer size, NUL included
  const char* usage;
};

const PdfArgDesc kArgs[] = {
    {"-f", kArgInt, &pt_first_page, 0, "first page to convert"},
    {"-l", kArgInt, &pt_last_page, 0, "last page to convert"},
    {"-layout", kArgFlag, &pt_phys_layout, 0, "maintain original physical layout"},
    {"-raw", kArgFlag, &pt_raw_order, 0, "keep strings in content stream order"},
    {"-htmlmeta", kArgFlag, &pt_html_meta, 0, "generate a simple HTML file, including the meta information"},
    {"-enc", kArgString, pt_text_enc_name, sizeof(pt_text_enc_name), "output text encoding name"},
    {"-eol", kArgString, pt_text_eol, sizeof(pt_text_eol), "output end-of-line convention (unix, dos, or mac)"},
    {"-nopgbrk", kArgFlag, &pt_no_page_breaks, 0, "don't insert page breaks between pages"},
    {"-opw", kArgString, pt_owner_password, sizeof(pt_owner_password), "owner password (for encrypted files)"},
    {"-upw", kArgString, pt_user_password, sizeof(pt_user_password), "user password (for encrypted files)"},
    {"-q", kArgFlag, &pt_quiet, 0, "don't print any messages or errors"},
    {"-cfg", kArgString, pt_cfg_file_name, sizeof(pt_cfg_file_name), "configuration file to use in place of .xpdfrc"},
    {"-v", kArgFlag, &pt_print_version, 0, "print copyright and version info"},
    {"-h", kArgFlag, &pt_print_help, 0, "print usage information"},
    {"-help", kArgFlag, &pt_print_help, 0, "print usage information"},
    {"--help", kArgFlag, &pt_print_help, 0, "print usage information"},
    {"-?", kArgFlag, &pt_print_help, 0, "print usage information"},
};

bool PdfIsInt(const char* s) {
  if (*s == '-' || *s == '+') s++;
  if (!*s) return false;
  for (; *s; s++)
    if (*s < '0' || *s > '9') return false;
  return true;
}

// Removes n entries at index i from the argument vector.
void PdfRemoveArgs(int* argc, char** argv, int i, int n) {
  for (int j = i; j + n < *argc; j++) argv[j] = argv[j + n];
  *argc -= n;
  argv[*argc] = nullptr;
}

// The tool's argument parser: options are taken out of the vector wherever they stand (up to a
// "--"), anything else stays as a positional argument. false when an option lacks its value or
// an integer option gets something else.
bool PdfParseArgs(int* argc, char** argv) {
  bool ok = true;
  int i = 1;
  while (i < *argc) {
    if (!argv[i]) break;
    if (!strcmp(argv[i], "--")) {
      PdfRemoveArgs(argc, argv, i, 1);
      break;
    }
    const PdfArgDesc* arg = nullptr;
    for (const PdfArgDesc& a : kArgs)
      if (!strcmp(argv[i], a.name)) {
        arg = &a;
        break;
      }
    if (!arg) {
      i++;
      continue;
    }
    if (arg->kind == kArgFlag) {
      *static_cast<bool*>(arg->val) = true;
      PdfRemoveArgs(argc, argv, i, 1);
      continue;
    }
    if (i + 1 >= *argc || !argv[i + 1]) {
      ok = false;
      PdfRemoveArgs(argc, argv, i, 1);
      continue;
    }
    const char* value = argv[i + 1];
    if (arg->kind == kArgInt) {
      if (PdfIsInt(value)) {
        long v = strtol(value, nullptr, 10);
        if (v > 2147483647L) v = 2147483647L;
        if (v < -2147483647L) v = -2147483647L;
        *static_cast<int*>(arg->val) = static_cast<int>(v);
      } else {
        ok = false;
      }
    } else {
      // Over-long values are cut to the option's buffer, as the tool does.
      char* dst = static_cast<char*>(arg->val);
      size_t n = strnlen(value, arg->size - 1);
      memcpy(dst, value, n);
      dst[n] = 0;
    }
    PdfRemoveArgs(argc, argv, i, 2);
  }
  return ok;
}

void PdfPrintUsage() {
  fprintf(stderr, "Usage: pdftotext [options] <PDF-file> [<text-file>]\n");
  for (const PdfArgDesc& a : kArgs) {
    const char* kind = a.kind == kArgInt ? " <int>   " : a.kind == kArgString ? " <string>" : "         ";
    fprintf(stderr, "  %-9s%s: %s\n", a.name, kind, a.usage);
  }
}

// The output name when none is given: the PDF name with ".pdf" or ".PDF" replaced.
std::string PdfDefaultOutputName(const char* pdf) {
  std::string name(pdf);
  size_t n = name.size();
  if (n >= 4 && (!name.compare(n - 4, 4, ".pdf") || !name.compare(n - 4, 4, ".PDF"))) name.resize(n - 4);
  name += pt_html_meta ? ".html" : ".txt";
  return name;
}

// ---- The text file ----

// The text file as written: through the file layer, every write checked, so a text that could not
// be written whole (a full disk, a file-size limit, an I/O error) is a failed conversion and never
// passes for the book.
struct PdfTextFile {
  void* file;
  bool failed;
  uint64_t bytes;  // written so far
  char last;       // the last byte written
};

void PdfWriteBytes(PdfTextFile* out, const char* text, size_t len) {
  const size_t kMaxWrite = size_t(1) << 30;
  while (!out->failed && len > 0) {
    const size_t n = len < kMaxWrite ? len : kMaxWrite;
    if (!ComFileWrite(out->file, text, static_cast<uint32_t>(n))) out->failed = true;
    out->bytes += n;
    out->last = text[n - 1];
    text += n;
    len -= n;
  }
}

void PdfWriteStr(PdfTextFile* out, const char* text) { PdfWriteBytes(out, text, strlen(text)); }

// The text goes through the map procedure in pieces of about this many bytes.
const size_t kMapPiece = 1 << 16;

// A page's text as it goes into the file: as extracted, or through the map procedure in pieces
// that never cut a UTF-8 character (a piece never begins with a continuation byte).
void PdfWritePage(PdfTextFile* out, const std::string& text, _PdfTextMapProc map, std::vector<char>* mapped) {
  if (!map) {
    PdfWriteBytes(out, text.data(), text.size());
    return;
  }
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t at = 0; at < text.size() && !out->failed;) {
    size_t n = text.size() - at < kMapPiece ? text.size() - at : kMapPiece;
    size_t cut = n;
    while (at + cut < text.size() && cut > 0 && (bytes[at + cut] & 0xC0) == 0x80) cut--;
    if (cut > 0) n = cut;  // else a run of stray continuation bytes: any cut will do
    mapped->resize(3 * n + 4);
    PdfWriteBytes(out, mapped->data(), map(text.data() + at, n, mapped->data()));
    at += n;
  }
}

// The end of the text: what the map procedure held back.
void PdfEndMappedText(PdfTextFile* out, _PdfTextMapProc map) {
  char tail[16];
  if (map) PdfWriteBytes(out, tail, map(nullptr, 0, tail));
}

// ---- The line facts ----

// A line of the text device (one of its text lines: the dump writes each whole, one or more on a
// line of the text), with what its words say.
struct PdfLinePiece {
  double left, right, top, base;
  double size;        // its first word's font size
  double first_word;  // its first word's width, up to the first blank the dump writes
  std::string chars;  // the bytes of its words without blanks, as the dump writes them
  int words = 0;        // as the text device parts them
  int fixed_words = 0;  // words four fifths of whose characters are in a fixed-pitch font (a
                        // comma of the body's font after a name set as code leaves it one)
};

// What the page shows of a font's advances: a font is fixed-pitch where the file says so, or where
// every character it set on the page (several, of several kinds) advances as far.
struct PdfFontAdvances {
  double least = 1e9, most = 0;
  int chars = 0;
  bool kinds = false;  // characters of more than one kind
  bool letters = false;
  Unicode first = 0;
};

bool PdfFixedPitch(const TextFontInfo* font, const PdfFontAdvances& a) {
  if (font && font->isFixedWidth()) return true;
  return a.chars >= 6 && a.kinds && a.letters && a.most <= a.least * 1.03;
}

// The facts of every line of the page's text (as the dump wrote it, UTF-8 or Latin-1, in the
// encoding the words are read in), one record per line end, into out. The dump writes each of the
// device's text lines whole, those on one baseline side by side in one line of the text, in order
// of their tops: so the text lines, in that order, are matched to the lines of the text by their
// characters, blanks aside. A text line is taken for a line of the text when its characters are
// the next characters of that line, among the next few text lines not yet taken; a line that
// cannot be matched whole says nothing (its record is not known), and the text lines after it are
// still taken by later lines.
void PdfPageFacts(TextOutputDev* dev, const std::string& text, bool odd_page, std::vector<BookLineFacts>* out) {
  out->clear();
  std::unordered_map<const TextFontInfo*, PdfFontAdvances> fonts;
  for (const TextFlow* flow = dev->getFlows(); flow; flow = flow->getNext())
    for (const TextBlock* block = flow->getBlocks(); block; block = block->getNext())
      for (const TextLine* line = block->getLines(); line; line = line->getNext())
        for (const TextWord* w = line->getWords(); w; w = w->getNext()) {
          if (w->getRotation() != 0 || w->getFontSize() <= 0) continue;
          for (int i = 0; i < w->getLength(); i++) {
            PdfFontAdvances& a = fonts[w->getFontInfo(i)];
            const double advance = (w->getEdge(i + 1) - w->getEdge(i)) / w->getFontSize();
            const Unicode c = *w->getChar(i);
            if (c == ' ' || advance <= 0) continue;
            a.least = std::min(a.least, advance);
            a.most = std::max(a.most, advance);
            if (a.chars++ == 0) a.first = c;
            if (c != a.first) a.kinds = true;
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) a.letters = true;
          }
        }
  std::vector<PdfLinePiece> pieces;
  for (const TextFlow* flow = dev->getFlows(); flow; flow = flow->getNext())
    for (const TextBlock* block = flow->getBlocks(); block; block = block->getNext())
      for (const TextLine* line = block->getLines(); line; line = line->getNext()) {
        PdfLinePiece p;
        bool first = true, in_first_word = true, upright = true;
        for (const TextWord* w = line->getWords(); w; w = w->getNext()) {
          if (w->getRotation() != 0) upright = false;
          double x0, y0, x1, y1;
          w->getBBox(&x0, &y0, &x1, &y1);
          if (first) {
            p.left = x0, p.right = x1, p.top = y0, p.base = w->getBaseline(), p.size = w->getFontSize();
            first = false;
          }
          p.left = std::min(p.left, x0);
          p.right = std::max(p.right, x1);
          p.top = std::min(p.top, y0);
          if (in_first_word) p.first_word = x1 - p.left;
          in_first_word = in_first_word && !w->getSpaceAfter();
          std::unique_ptr<GooString> s(w->getText());
          for (int i = 0; s && i < s->getLength(); i++)
            if (s->getChar(i) != ' ') p.chars += s->getChar(i);
          int fixed = 0;
          for (int i = 0; i < w->getLength(); i++) {
            const TextFontInfo* font = w->getFontInfo(i);
            if (PdfFixedPitch(font, fonts[font])) fixed++;
          }
          p.words++;
          if (fixed * 5 >= w->getLength() * 4) p.fixed_words++;
        }
        if (!first && upright && !p.chars.empty()) pieces.push_back(std::move(p));
      }
  std::stable_sort(pieces.begin(), pieces.end(), [](const PdfLinePiece& a, const PdfLinePiece& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  // How many of the text lines not yet taken are tried for the next characters of a line: enough
  // for the lines one baseline gathers (a row of a table) and those the dump orders otherwise.
  const size_t kLookAhead = 24;
  std::vector<char> taken(pieces.size(), 0);
  size_t next = 0;  // the first text line not yet taken
  std::string chars;
  std::vector<size_t> found;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // the page's last bytes (its form feed) end no line
    chars.clear();
    for (size_t i = at; i < end; i++)
      if (text[i] != ' ' && text[i] != '\f' && text[i] != '\r') chars += text[i];
    at = end + 1;
    BookLineFacts f = {};
    found.clear();
    for (size_t pos = 0; pos < chars.size();) {
      size_t match = pieces.size();
      for (size_t i = next, tried = 0; i < pieces.size() && tried < kLookAhead; i++) {
        if (taken[i]) continue;
        tried++;
        const std::string& c = pieces[i].chars;
        if (!chars.compare(pos, c.size(), c)) {
          match = i;
          break;
        }
      }
      if (match == pieces.size()) {
        found.clear();
        break;
      }
      found.push_back(match);
      pos += pieces[match].chars.size();
    }
    if (!found.empty()) {
      double left = 1e9, right = -1e9, top = 1e9;
      int fixed_words = 0, words = 0;
      size_t leftmost = found[0];
      for (size_t i : found) {
        taken[i] = 1;
        const PdfLinePiece& p = pieces[i];
        if (p.left < left) left = p.left, leftmost = i;
        right = std::max(right, p.right);
        top = std::min(top, p.top);
        fixed_words += p.fixed_words;
        words += p.words;
      }
      while (next < pieces.size() && taken[next]) next++;
      const PdfLinePiece& first = pieces[leftmost];
      f.left = BookLineFactsQuarterPoints(left);
      f.right = BookLineFactsQuarterPoints(right);
      f.top = BookLineFactsQuarterPoints(top);
      f.baseline = BookLineFactsQuarterPoints(first.base);
      f.first_word = BookLineFactsQuarterPoints(first.first_word);
      const double half_points = first.size * 2 + 0.5;
      f.font_size = half_points >= 255 ? 255 : half_points < 0 ? 0 : static_cast<uint8_t>(half_points);
      f.flags = BOOK_FACTS_KNOWN;
      // Every word: a prose line quoting much code in a fixed-pitch font still holds words of
      // its own sentence set in the body's font, which a line of a code block does not.
      if (fixed_words == words) f.flags |= BOOK_FACTS_FIXED_PITCH;
    }
    if (odd_page) f.flags |= BOOK_FACTS_ODD_PAGE;
    out->push_back(f);
  }
}

// The line facts as written: beside the text, every write checked.
struct PdfFactsFile {
  void* file = nullptr;
  bool failed = false;
  uint64_t lines = 0;
};

void PdfWriteFacts(PdfFactsFile* out, const std::vector<BookLineFacts>& facts) {
  if (!out->file || out->failed || facts.empty()) return;
  if (!ComFileWrite(out->file, facts.data(), static_cast<uint32_t>(facts.size() * sizeof(BookLineFacts))))
    out->failed = true;
  out->lines += facts.size();
}

// The end of the line facts, once the whole text is written: a record for a last line that no line
// end closes (the lone form feed after the last page), then the trailer. true when all of it was
// written.
bool PdfEndFacts(PdfFactsFile* out, const PdfTextFile& text) {
  if (!out->file) return true;
  if (text.bytes > 0 && text.last != '\n') PdfWriteFacts(out, std::vector<BookLineFacts>(1, BookLineFacts{}));
  const BookLineFactsTrailer t = BookLineFactsMakeTrailer(out->lines, text.bytes);
  if (!out->failed && !ComFileWrite(out->file, &t, sizeof(t))) out->failed = true;
  const bool closed = ComFileClose(out->file);
  out->file = nullptr;
  return closed && !out->failed;
}

// ---- The book as the library reads it ----

// The book read from its file through the file layer, every read checked: the library takes a
// read that brings nothing for the end of the data and goes on with what it has (a cut page list,
// pages without their text), so a read error is kept here and fails the conversion. Only for a
// book too big to hold in memory: the file layer is the calling thread's.
struct PdfSource {
  FILE* file = nullptr;
  Goffset size = 0;
  Goffset at = 0;  // the file's position: a read where the last one ended needs no seek
  bool failed = false;
  ~PdfSource() { ComFileClose(file); }
};

class PdfCheckedStream : public BaseSeekInputStream {
 public:
  PdfCheckedStream(std::shared_ptr<PdfSource> source, Goffset start, bool limited, Goffset length, Object&& dict)
      : BaseSeekInputStream(start, limited, length, std::move(dict)), source_(std::move(source)) {}
  BaseStream* copy() override { return new PdfCheckedStream(source_, start, limited, length, dict.copy()); }
  Stream* makeSubStream(Goffset start_at, bool limit, Goffset len, Object&& sub_dict) override {
    return new PdfCheckedStream(source_, start_at, limit, len, std::move(sub_dict));
  }

 private:
  Goffset currentPos() const override { return pos_; }
  void setCurrentPos(Goffset offset) override { pos_ = offset; }
  // Only bytes that the book has are asked for, so every read must bring all of them.
  Goffset read(char* buf, Goffset size) override {
    PdfSource& src = *source_;
    if (src.failed || pos_ < 0 || size <= 0 || pos_ >= src.size) return 0;
    const Goffset n = size < src.size - pos_ ? size : src.size - pos_;
    if ((src.at != pos_ && fseeko(src.file, pos_, SEEK_SET) != 0) ||
        !ComFileRead(src.file, buf, static_cast<uint32_t>(n))) {
      src.failed = true;
      return 0;
    }
    pos_ += n;
    src.at = pos_;
    return n;
  }

  std::shared_ptr<PdfSource> source_;
  Goffset pos_ = 0;
};

// The whole book in memory, read in blocks through the file layer (every read checked, and the
// file layer's stop check asked before each, so a cancel is seen while a slow share answers: a
// block is a few of a network share's requests). Null when a read failed, or when the memory could
// not be had (*no_memory set).
std::unique_ptr<char[]> PdfFetch(FILE* file, int64_t size, bool* no_memory) {
  const int64_t kBlock = 256 << 10;
  *no_memory = false;
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[size > 0 ? size : 1]);
  if (!bytes) return *no_memory = true, nullptr;
  for (int64_t at = 0; at < size;) {
    const int64_t n = size - at < kBlock ? size - at : kBlock;
    if (!ComFileRead(file, bytes.get() + at, static_cast<uint32_t>(n))) return nullptr;
    at += n;
  }
  return bytes;
}

// The bytes this process may still map: its address-space limit less what it maps now; -1 where it
// has no limit (or the limit cannot be told).
int64_t PdfAddressRoom() {
  struct rlimit lim;
  if (getrlimit(RLIMIT_AS, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return -1;
  unsigned long long mapped_pages = 0;
  if (FILE* f = fopen("/proc/self/statm", "r")) {
    if (fscanf(f, "%llu", &mapped_pages) != 1) mapped_pages = 0;
    fclose(f);
  }
  const long page_size = sysconf(_SC_PAGESIZE);
  const int64_t limit = lim.rlim_cur > INT64_MAX ? INT64_MAX : static_cast<int64_t>(lim.rlim_cur);
  const int64_t mapped = static_cast<int64_t>(mapped_pages) * (page_size > 0 ? page_size : 4096);
  return limit > mapped ? limit - mapped : 0;
}

// Books of at most this many bytes are read into memory: a quarter of the machine's memory, and
// of what the process may still map under a limit.
int64_t PdfInMemoryLimit() {
  if (pt_in_memory_limit >= 0) return pt_in_memory_limit;
  const long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
  int64_t limit = pages > 0 && page_size > 0 ? static_cast<int64_t>(pages) * page_size / 4 : int64_t(1) << 30;
  const int64_t room = PdfAddressRoom();
  if (room >= 0 && room / 4 < limit) limit = room / 4;
  return limit;
}

// What one more worker maps: its stack, the arena the allocator reserves for a thread of its own
// (64 MB of addresses on 64-bit systems, 1 MB on 32-bit ones), and its document's working memory,
// which grows with the pages it walks.
int64_t PdfWorkerMapping(int num_pages) {
  size_t stack = 8 << 20;
  pthread_attr_t attr;
  if (pthread_getattr_default_np(&attr) == 0) {
    if (pthread_attr_getstacksize(&attr, &stack) != 0) stack = 8 << 20;
    pthread_attr_destroy(&attr);
  }
  const int64_t kArena = sizeof(long) >= 8 ? int64_t(64) << 20 : int64_t(1) << 20;
  const int64_t kDocument = int64_t(24) << 20, kPage = 16 << 10;
  return static_cast<int64_t>(stack) + kArena + kDocument + kPage * num_pages;
}

// Of `workers`, as many as the process may map beside what this thread keeps for itself (the
// pages waiting to be written, the text map's pieces, the library's own); 0 (this thread alone,
// which needs no stack or arena of its own) when not one fits. Without a limit, all.
int PdfWorkersThatFit(int workers, int num_pages) {
  const int64_t room = PdfAddressRoom();
  if (room < 0) return workers;
  const int64_t kCallerReserve = int64_t(96) << 20;
  const int64_t fit = room > kCallerReserve ? (room - kCallerReserve) / PdfWorkerMapping(num_pages) : 0;
  return fit < workers ? static_cast<int>(fit) : workers;
}

// ---- Extraction ----

// What every worker's text device is made with.
struct PdfTextOptions {
  bool phys_layout, raw_order, page_breaks;
  EndOfLineKind eol;
  bool facts;  // the facts of each page's lines are wanted
};

void PdfCollectText(void* stream, const char* text, int len) {
  if (len > 0) static_cast<std::string*>(stream)->append(text, static_cast<size_t>(len));
}

// A document and a text device of its own, which write each page's text into `text` (and, when
// asked, the facts of its lines into `facts`).
struct PdfExtractor {
  std::unique_ptr<PDFDoc> doc;
  std::string text;
  std::unique_ptr<TextOutputDev> dev;
  bool want_facts = false;
  std::vector<BookLineFacts> facts;

  bool Start(const PdfTextOptions& o) {
    want_facts = o.facts;
    dev = std::make_unique<TextOutputDev>(PdfCollectText, &text, o.phys_layout, 0.0, o.raw_order);
    if (!dev->isOk()) return false;
    dev->setTextEOL(o.eol);
    dev->setTextPageBreaks(o.page_breaks);
    return true;
  }
  // The text of a page into `text`; abort (with data) may cut it short.
  void Page(int page, bool (*abort)(void*), void* data) {
    text.clear();
    doc->displayPage(dev.get(), page, 72, 72, 0, false, true, false, abort, data);
    if (want_facts) PdfPageFacts(dev.get(), text, page % 2 == 1, &facts);
  }
};

// The book's bytes in memory, and what every worker opens them with.
struct PdfBytes {
  const char* bytes;
  int64_t size;
  std::optional<GooString> owner_pw, user_pw;

  std::unique_ptr<PDFDoc> Open() const {
    auto doc = std::make_unique<PDFDoc>(new MemStream(bytes, 0, size, Object(objNull)), owner_pw, user_pw);
    if (!doc->isOk()) doc.reset();
    return doc;
  }
};

// Pages extracted by the workers and joined by the calling thread. Workers take pages in order,
// each the next one not taken, but never more than `ahead` pages past the last page written, so
// the text held waiting for a slower page stays bounded.
struct PdfJob {
  const PdfBytes* book;
  PdfTextOptions options;
  int first, pages, ahead;

  std::mutex m;
  std::condition_variable changed;  // to the joining thread: a page done, a worker failed
  std::condition_variable room;     // to the workers: pages written, or the stop
  int taken = 0, done = 0, written = 0;
  std::vector<std::string> text;  // by page index, from taken until written
  std::vector<std::vector<BookLineFacts>> facts;  // the same, when they are wanted
  std::vector<char> ready;
  bool failed = false;
  bool no_memory = false;  // a worker's allocation failed: fewer workers may do
  std::atomic<bool> stop{false};

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m);
      stop = true;
    }
    room.notify_all();
  }
};

bool PdfStopAsked(void* job) { return static_cast<PdfJob*>(job)->stop.load(std::memory_order_relaxed); }

// A worker: its own document on the book's bytes (the first worker is handed the one opened to
// check the book), pages taken one at a time until none is left or the stop.
void PdfWork(PdfJob* job, std::unique_ptr<PDFDoc> doc) {
  bool no_memory = false;
  try {
    PdfExtractor ex;
    ex.doc = doc ? std::move(doc) : job->book->Open();
    if (ex.doc && ex.Start(job->options)) {
      for (;;) {
        int index;
        {
          std::unique_lock<std::mutex> lock(job->m);
          job->room.wait(lock, [job] {
            return job->stop || job->taken >= job->pages || job->taken < job->written + job->ahead;
          });
          if (job->stop || job->taken >= job->pages) return;
          index = job->taken++;
        }
        ex.Page(job->first + index, PdfStopAsked, job);
        if (job->stop) return;  // the page may have been cut short
        {
          std::lock_guard<std::mutex> lock(job->m);
          job->text[index].swap(ex.text);
          job->facts[index].swap(ex.facts);
          job->ready[index] = 1;
          job->done++;
        }
        job->changed.notify_one();
      }
    }
  } catch (const std::bad_alloc&) {
    no_memory = true;
  } catch (...) {
  }
  {
    std::lock_guard<std::mutex> lock(job->m);
    job->failed = true;
    job->no_memory = job->no_memory || no_memory;
    job->stop = true;
  }
  job->room.notify_all();
  job->changed.notify_one();
}

// The workers of a job, stopped and joined on every way out.
struct PdfWorkers {
  PdfJob* job;
  std::vector<std::thread> threads;
  ~PdfWorkers() {
    job->Stop();
    for (std::thread& t : threads) t.join();
  }
};

// How a conversion's page loop ended.
// kPdfNoMemory: an allocation failed, or a thread could not be had; the pages written so far stay.
enum PdfEnd { kPdfDone, kPdfStopped, kPdfReadFailed, kPdfWriteFailed, kPdfNoMemory };

// The progress procedure asked at most this often while no page is done, so a cancel is seen
// during a long page.
const auto kProgressPoll = std::chrono::milliseconds(50);

// Extracts pages start .. last of the book in memory on `workers` threads (first_doc, when given,
// is the document opened to check the book) and writes them in page order on this thread; the
// progress counts from first. *written is the number of pages written, also when it failed.
PdfEnd PdfExtractInParallel(const PdfBytes& book, std::unique_ptr<PDFDoc> first_doc, const PdfTextOptions& options,
                            int first, int start, int last, int workers, PdfTextFile* out, PdfFactsFile* facts,
                            _PdfTextMapProc map, _PdfProgressProc proc, int* written) {
  const int pages = last - start + 1;
  *written = 0;
  PdfJob job;
  job.book = &book;
  job.options = options;
  job.first = start;
  job.pages = pages;
  job.ahead = 4 * workers;
  job.text.resize(static_cast<size_t>(pages));
  job.facts.resize(static_cast<size_t>(pages));
  job.ready.assign(static_cast<size_t>(pages), 0);
  {
    // Colour profiles the library makes once for the whole process on first use: made here, before
    // any worker could race another to make them.
    PDFRectangle box(0, 0, 1, 1);
    GfxState warm(72, 72, &box, 0, false);
  }
  PdfWorkers running{&job, {}};
  for (int i = 0; i < workers; i++) {
    try {
      running.threads.emplace_back(PdfWork, &job, i == 0 ? std::move(first_doc) : nullptr);
    } catch (...) {
      if (running.threads.empty()) return kPdfNoMemory;
      break;  // fewer workers than asked
    }
  }

  int reported = 0;  // pages told to the progress procedure
  auto asked = std::chrono::steady_clock::now();
  std::vector<std::string> batch;
  std::vector<std::vector<BookLineFacts>> batch_facts;
  std::vector<char> mapped;
  for (;;) {
    int done;
    batch.clear();
    batch_facts.clear();
    {
      std::unique_lock<std::mutex> lock(job.m);
      job.changed.wait_for(lock, kProgressPoll, [&] { return job.failed || job.done > reported; });
      if (job.failed) return job.no_memory ? kPdfNoMemory : kPdfReadFailed;
      done = job.done;
      for (int i = job.written; i < pages && job.ready[i]; i++) {
        batch.emplace_back();
        batch.back().swap(job.text[i]);
        batch_facts.emplace_back();
        batch_facts.back().swap(job.facts[i]);
        job.ready[i] = 0;
      }
    }
    for (size_t i = 0; i < batch.size(); i++) {
      PdfWritePage(out, batch[i], map, &mapped);
      PdfWriteFacts(facts, batch_facts[i]);
      std::string().swap(batch[i]);
    }
    if (out->failed) return kPdfWriteFailed;
    if (!batch.empty()) {
      {
        std::lock_guard<std::mutex> lock(job.m);
        job.written += static_cast<int>(batch.size());
        *written = job.written;
      }
      job.room.notify_all();
    }
    if (proc) {
      const auto now = std::chrono::steady_clock::now();
      if (reported < done) {
        while (reported < done)
          if (!static_cast<unsigned char>(proc(first, last, start + reported++))) return kPdfStopped;
        asked = now;
      } else if (now - asked >= kProgressPoll) {
        if (!static_cast<unsigned char>(proc(first, last, start - 1 + reported))) return kPdfStopped;
        asked = now;
      }
    } else {
      reported = done;
    }
    std::lock_guard<std::mutex> lock(job.m);
    if (job.written == pages) return kPdfDone;
  }
}

// Pages start .. last of the book on this thread alone, page after page (read from its file, or
// from memory where workers could not be had); the progress counts from first.
PdfEnd PdfExtractInline(std::unique_ptr<PDFDoc> doc, const PdfSource& source, const PdfTextOptions& options,
                        int first, int start, int last, PdfTextFile* out, PdfFactsFile* facts, _PdfTextMapProc map,
                        _PdfProgressProc proc) {
  PdfExtractor ex;
  ex.doc = std::move(doc);
  if (!ex.Start(options)) return kPdfWriteFailed;
  std::vector<char> mapped;
  for (int page = start; page <= last; page++) {
    ex.Page(page, nullptr, nullptr);
    if (source.failed) return kPdfReadFailed;
    PdfWritePage(out, ex.text, map, &mapped);
    PdfWriteFacts(facts, ex.facts);
    if (out->failed) return kPdfWriteFailed;
    if (proc && !static_cast<unsigned char>(proc(first, last, page))) return kPdfStopped;
  }
  return kPdfDone;
}

// Everything after the library's set-up; the caller owns the parameters object.
int PdfConvert(const char* pdf_name, const char* out_name) {
  const _PdfTextMapProc map = pdftotext_textMapProc;
  // The converted text file is single-byte: Latin-1 unless the caller names another encoding, or
  // UTF-8 for the caller's own map to single bytes.
  globalParams->setTextEncoding(map ? "UTF-8" : pt_text_enc_name[0] ? pt_text_enc_name : "Latin1");
  PdfTextOptions options = {pt_phys_layout, pt_raw_order, !pt_no_page_breaks, TextOutputDev::defaultEndOfLine(),
                            !pt_line_facts_name.empty()};
  if (pt_text_eol[0]) {
    if (!strcmp(pt_text_eol, "unix"))
      options.eol = eolUnix;
    else if (!strcmp(pt_text_eol, "dos"))
      options.eol = eolDOS;
    else if (!strcmp(pt_text_eol, "mac"))
      options.eol = eolMac;
    else
      fprintf(stderr, "Bad '-eol' value on command line\n");
  }
  if (pt_quiet) globalParams->setErrQuiet(true);
  if (!globalParams->getTextEncoding()) {
    error(errCommandLine, -1, "Couldn't get text encoding");
    return 99;
  }

  PdfBytes book = {nullptr, 0, {}, {}};
  if (pt_owner_password[0] != '\001') book.owner_pw = GooString(pt_owner_password);
  if (pt_user_password[0] != '\001') book.user_pw = GooString(pt_user_password);
  // Opened as a local file: a book path is never taken for a URL to fetch. The library reads what
  // the file layer read, so a FIFO or a device named as the book is refused as a missing book is,
  // where the library's own open would wait on it.
  auto source = std::make_shared<PdfSource>();
  source->file = static_cast<FILE*>(ComFileOpenForReadingIfExists(pdf_name));
  source->size = source->file ? static_cast<Goffset>(ComFileGetSize64(source->file)) : -1;
  if (source->size < 0) return 1;
  // The book is fetched once, whole, and every worker's document reads those bytes: a share is
  // asked for each byte once, where the library's own reads come back to the same bytes dozens of
  // times. A book too big for that is read as the library asks, on this thread alone.
  std::unique_ptr<char[]> bytes;
  if (source->size <= PdfInMemoryLimit()) {
    bool no_memory = false;
    bytes = PdfFetch(source->file, source->size, &no_memory);
    if (!bytes && !no_memory) return 1;
  }
  std::unique_ptr<PDFDoc> doc;
  if (bytes) {
    ComFileClose(source->file);
    source->file = nullptr;
    book.bytes = bytes.get();
    book.size = source->size;
    doc = std::make_unique<PDFDoc>(new MemStream(book.bytes, 0, book.size, Object(objNull)), book.owner_pw,
                                   book.user_pw);
  } else {
    doc = std::make_unique<PDFDoc>(new PdfCheckedStream(source, 0, false, source->size, Object(objNull)), book.owner_pw,
                                   book.user_pw);
  }
  if (source->failed) return 1;
  if (!doc->isOk()) {
    // The library tells a document locked by a password it was not given from a damaged one (cut
    // short, without a cross-reference table it could rebuild, no catalog): the user is told which.
    const int code = doc->getErrorCode();
    pt_open_failure = code == errEncrypted                              ? kPdfOpenPassword
                      : code == errDamaged || code == errBadCatalog ? kPdfOpenDamaged
                                                                    : kPdfOpenOther;
    return 1;
  }

  std::string text_name = out_name ? std::string(out_name) : PdfDefaultOutputName(pdf_name);

  int num_pages = doc->getNumPages();
  int first = pt_first_page < 1 ? 1 : pt_first_page;
  int last = (pt_last_page < 1 || pt_last_page > num_pages) ? num_pages : pt_last_page;

  // The document keeps every page it walks to (3 to 6 KB each, measured on manuals and generated
  // books): a book whose pages cannot fit in what the process may still map is refused now, where
  // the library would abort the reader on the first allocation of its own that fails.
  const int64_t room = PdfAddressRoom(), kPageMemoryLeast = 3 << 10;
  if (room >= 0 && first <= last && room / kPageMemoryLeast < last - first + 1) {
    DebugError("pdftotext_main", "Not enough memory to convert <%s>", pdf_name);
    pt_open_failure = kPdfOpenNoMemory;
    return 1;
  }

  PdfTextFile out = {ComFileCreateForWriting(text_name.c_str()), false, 0, 0};
  if (!out.file) return 2;
  PdfFactsFile facts;
  if (options.facts) {
    facts.file = ComFileOpenForWriting(pt_line_facts_name.c_str());
    if (!facts.file) {
      ComFileDiscard(out.file);
      return 2;
    }
  }
  if (pt_html_meta) PdfWriteStr(&out, "<html>\n<head>\n</head>\n<body>\n<pre>\n");
  if (map) {
    char dropped[16];
    map(nullptr, 0, dropped);  // a map procedure starts afresh
  }

  const _PdfProgressProc proc = pdftotext_displayProgressProc;
  PdfEnd end = kPdfDone;
  if (first <= last && !out.failed) {
    try {
      if (bytes) {
        // Workers as many as the process may map (each has a stack and an arena of the allocator
        // of its own); where one could not be had or an allocation failed, the pages written stay
        // and the rest go to half as many, down to this thread alone (as a book read from its file,
        // a cancel then seen between pages only).
        int workers = PdfWorkersThatFit(pdftotext_workersFor(last - first + 1), last - first + 1);
        int start = first;
        while (workers > 0) {
          int written = 0;
          end = PdfExtractInParallel(book, std::move(doc), options, first, start, last, workers, &out, &facts, map,
                                     proc, &written);
          start += written;
          if (end != kPdfNoMemory) break;
          workers /= 2;
        }
        if (workers == 0) {
          if (!doc) doc = book.Open();
          end = doc ? PdfExtractInline(std::move(doc), *source, options, first, start, last, &out, &facts, map, proc)
                    : kPdfNoMemory;
        }
      } else {
        end = PdfExtractInline(std::move(doc), *source, options, first, first, last, &out, &facts, map, proc);
      }
    } catch (const std::bad_alloc&) {
      end = kPdfNoMemory;
    }
    if (end == kPdfNoMemory) {
      DebugError("pdftotext_main", "Not enough memory to convert <%s>", pdf_name);
      pt_open_failure = kPdfOpenNoMemory;
    }
  }
  if (end == kPdfDone) PdfEndMappedText(&out, map);
  if (end == kPdfDone && pt_html_meta) PdfWriteStr(&out, "</pre>\n</body>\n</html>\n");
  if (end == kPdfDone && !out.failed && !PdfEndFacts(&facts, out)) end = kPdfWriteFailed;
  if (end != kPdfDone || out.failed) {
    // A text cut short by a failed read, a failed write or a stop is not the book: what was
    // written never takes the output's name (the file layer has logged a read or write).
    ComFileDiscard(facts.file);
    ComFileDiscard(out.file);
    return end == kPdfStopped ? 0 : end == kPdfReadFailed || end == kPdfNoMemory ? 1 : 2;
  }
  // The file takes its name only when every byte of it was written.
  return ComFileClose(out.file) ? 0 : 2;
}

}  // namespace

void pdftotext_setTextMapProc(_PdfTextMapProc proc) { pdftotext_textMapProc = proc; }

void pdftotext_setLineFactsName(const char* path) { pt_line_facts_name = path ? path : ""; }

void pdftotext_setWorkers(int workers) { pt_workers = workers > 0 ? workers : 0; }

int pdftotext_workersFor(int num_pages) {
  // The cores this process may run on (a process pinned to one core gains nothing from more
  // workers, and each opens the book anew).
  int cores = 0;
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = CPU_COUNT(&set);
  if (cores < 1) cores = static_cast<int>(std::thread::hardware_concurrency());
  int n = pt_workers > 0 ? pt_workers : cores;
  if (n > kMaxWorkers) n = kMaxWorkers;
  // Every document keeps each page it has walked to (a few kilobytes each, measured 3 to 6 on
  // manuals and generated books), and every worker's walks to the end: books of many thousands of
  // pages get fewer workers, so those pages held over all documents stay within a budget.
  const int64_t kPageMemoryBudget = int64_t(512) << 20, kPageMemory = 8 << 10;
  if (num_pages > 0 && pt_workers == 0) {
    const int64_t fit = kPageMemoryBudget / (kPageMemory * num_pages);
    if (fit < n) n = static_cast<int>(fit);
  }
  if (n > num_pages) n = num_pages;
  return n > 1 ? n : 1;
}

void pdftotext_setInMemoryLimit(int64_t bytes) { pt_in_memory_limit = bytes; }

PdfOpenFailure pdftotext_openFailure() { return pt_open_failure; }

int pdftotext_main(int argc, char** argv) {
  PdfResetOptions();
  pt_open_failure = kPdfOpenOther;
  if (argc < 1 || !argv) return 99;

  // Parse a copy of the vector so the caller's stays as it was.
  std::unique_ptr<char*[]> args(new char*[argc + 1]);
  for (int i = 0; i < argc; i++) args[i] = argv[i];
  args[argc] = nullptr;
  int n = argc;
  bool ok = PdfParseArgs(&n, args.get());
  if (!ok || n < 2 || n > 3 || pt_print_version || pt_print_help) {
    fprintf(stderr, "pdftotext version %s\n", "3.02");
    if (!pt_print_version) PdfPrintUsage();
    return 99;
  }

  // The library keeps its parameters in one global; keep whatever was there and put it back.
  std::unique_ptr<GlobalParams> saved = std::move(globalParams);
  int result = 1;
  try {
    globalParams = std::make_unique<GlobalParams>(pt_cfg_file_name[0] ? pt_cfg_file_name : nullptr);
    result = PdfConvert(args[1], n == 3 ? args[2] : nullptr);
  } catch (const std::bad_alloc&) {
    DebugError("pdftotext_main", "Not enough memory to convert <%s>", args[1]);
    pt_open_failure = kPdfOpenNoMemory;
    result = 1;
  } catch (...) {
    result = 1;
  }
  globalParams = std::move(saved);
  return result;
}
