// The line facts file: records read in blocks, in step with the text file's lines.
#include "BookLineFacts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "ComFile.h"

namespace {

const char kTrailerMark[8] = {'L', 'e', 'c', 'L', 'i', 'n', 'e', '1'};
// Records read at a time.
const uint32_t kBlock = 2048;
// Bytes of the text read at a time when its lines are counted.
const size_t kCountBlock = 1 << 18;

// The text whose lines were counted last, and their number: the passes of one load open the facts
// several times, and the text is read for its count once.
struct CountedText {
  uint64_t dev = 0, ino = 0;
  int64_t size = -1, mtime_sec = 0, mtime_nsec = 0;
  uint64_t lines = 0;
} lf_counted;

struct FactsReader {
  void* file;
  uint64_t left;  // records not yet read from the file
  uint32_t at, have;
  BookLineFacts block[kBlock];
};

// The lines of the text file text_name as its facts count them (its line feeds, and a last line
// that none ends) into *lines; false when it could not be read, or is not of text_bytes bytes.
bool CountTextLines(const char* text_name, int64_t text_bytes, uint64_t* lines) {
  void* text = ComFileOpenForReadingIfExists(text_name);
  if (!text) return false;
  CountedText now;
  struct stat st;
  bool ok = fstat(fileno(static_cast<FILE*>(text)), &st) == 0 && st.st_size == text_bytes;
  if (ok) {
    now.dev = (uint64_t)st.st_dev;
    now.ino = (uint64_t)st.st_ino;
    now.size = (int64_t)st.st_size;
    now.mtime_sec = (int64_t)st.st_mtim.tv_sec;
    now.mtime_nsec = (int64_t)st.st_mtim.tv_nsec;
  }
  if (ok && now.dev == lf_counted.dev && now.ino == lf_counted.ino && now.size == lf_counted.size &&
      now.mtime_sec == lf_counted.mtime_sec && now.mtime_nsec == lf_counted.mtime_nsec) {
    ComFileClose(text);
    *lines = lf_counted.lines;
    return true;
  }
  std::vector<char> block(ok ? kCountBlock : 0);
  uint64_t left = ok ? (uint64_t)text_bytes : 0;
  char last = '\n';
  while (ok && left > 0) {
    const size_t n = left < kCountBlock ? (size_t)left : kCountBlock;
    ok = ComFileRead(text, block.data(), (uint32_t)n);
    if (!ok) break;
    now.lines += (uint64_t)std::count(block.begin(), block.begin() + (std::ptrdiff_t)n, '\n');
    last = block[n - 1];
    left -= n;
  }
  ComFileClose(text);
  if (!ok) return false;
  if (last != '\n') now.lines++;
  lf_counted = now;
  *lines = now.lines;
  return true;
}

}  // namespace

uint16_t BookLineFactsQuarterPoints(double points) {
  const double q = points * 4 + 0.5;
  return q <= 0 ? 0 : q >= 65535 ? 65535 : static_cast<uint16_t>(q);
}

BookLineFactsTrailer BookLineFactsMakeTrailer(uint64_t lines, uint64_t text_bytes) {
  BookLineFactsTrailer t;
  memcpy(t.mark, kTrailerMark, sizeof(t.mark));
  t.lines = lines;
  t.text_bytes = text_bytes;
  return t;
}

char BookLineFactsName(const char* text_name, char* out, uint32_t size) {
  const int n = snprintf(out, size, "%s.lines", text_name);
  return n > 0 && (uint32_t)n < size ? 1 : 0;
}

void* BookLineFactsOpen(const char* text_name, int64_t text_bytes, uint64_t* lines) {
  char name[1100];
  if (!BookLineFactsName(text_name, name, sizeof(name))) return nullptr;
  void* file = ComFileOpenForReadingIfExists(name);
  if (!file) return nullptr;
  const int64_t size = ComFileGetSize64(file);
  BookLineFactsTrailer t;
  const int64_t records = size - (int64_t)sizeof(t);
  bool ok = records >= 0 && records % (int64_t)sizeof(BookLineFacts) == 0 &&
            fseeko(static_cast<FILE*>(file), records, SEEK_SET) == 0 && ComFileRead(file, &t, sizeof(t)) &&
            !memcmp(t.mark, kTrailerMark, sizeof(t.mark)) &&
            t.lines == (uint64_t)(records / (int64_t)sizeof(BookLineFacts)) && (int64_t)t.text_bytes == text_bytes;
  // A record for every line of the text, no more and no fewer: a text has at most a line for each
  // of its bytes, so facts of more records are refused before the text is read for its count.
  uint64_t text_lines = 0;
  ok = ok && text_bytes >= 0 && t.lines <= (uint64_t)text_bytes && CountTextLines(text_name, text_bytes, &text_lines) &&
       t.lines == text_lines && ComFileRewind(file);
  FactsReader* r = ok ? new (std::nothrow) FactsReader : nullptr;
  if (!r) {
    ComFileClose(file);
    return nullptr;
  }
  r->file = file;
  r->left = t.lines;
  r->at = r->have = 0;
  *lines = t.lines;
  return r;
}

char BookLineFactsRead(void* file, BookLineFacts* facts) {
  FactsReader* r = static_cast<FactsReader*>(file);
  if (!r) return 0;
  if (r->at == r->have) {
    const uint32_t n = r->left < kBlock ? (uint32_t)r->left : kBlock;
    if (n == 0 || !ComFileRead(r->file, r->block, n * (uint32_t)sizeof(BookLineFacts))) return 0;
    r->left -= n;
    r->at = 0;
    r->have = n;
  }
  *facts = r->block[r->at++];
  return 1;
}

void BookLineFactsClose(void* file) {
  FactsReader* r = static_cast<FactsReader*>(file);
  if (!r) return;
  ComFileClose(r->file);
  delete r;
}
