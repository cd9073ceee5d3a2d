// The line facts file: records read in blocks, in step with the text file's lines.
#include "BookLineFacts.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "ComFile.h"

namespace {

const char kTrailerMark[8] = {'L', 'e', 'c', 'L', 'i', 'n', 'e', '1'};
// Records read at a time.
const uint32_t kBlock = 2048;

struct FactsReader {
  void* file;
  uint64_t left;  // records not yet read from the file
  uint32_t at, have;
  BookLineFacts block[kBlock];
};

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
  const size_t len = strlen(text_name);
  int n;
  if (ComFileNameRoomFor(text_name, 6) == len) {
    n = snprintf(out, size, "%s.lines", text_name);
  } else {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const char* p = text_name; *p; p++) hash = (hash ^ (unsigned char)*p) * 16777619u;
    char tail[24];
    snprintf(tail, sizeof(tail), "~%08x.lines", (unsigned)hash);
    const size_t keep = ComFileNameRoomFor(text_name, strlen(tail));
    n = snprintf(out, size, "%.*s%s", (int)keep, text_name, tail);
  }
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
            t.lines == (uint64_t)(records / (int64_t)sizeof(BookLineFacts)) && (int64_t)t.text_bytes == text_bytes &&
            ComFileRewind(file);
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
