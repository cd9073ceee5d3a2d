// Page-break analysis. A book converted from PDF carries, at every page break, the page's
// running footer, its page number and the next page's running header as ordinary lines. The scan
// classifies the lines around every break and finds, per class of break, the positions where
// every break agrees on an empty, short or spaced line. Those positions only say where running
// heads and feet may stand: a short line of the book's own text (a man page's first line after
// its header, a title page's date, a footnote) agrees with them just as well. So a third pass
// reads the lines those positions take in, and only the blank ones, the page numbers and the
// lines whose text (digits and page numbers aside) stands at a page break on at least two other
// pages are dropped; the others stay where they are.
#include "BookPageBreaks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "BookCache.h"
#include "ComDebug.h"
#include "ComFile.h"
#include "Config.h"
#include "MainLoad.h"

uint32_t* page_breaks;
int num_page_breaks;
signed char remove_page_break_line[5];
signed char lines_to_remove_before_page_break[5];
signed char lines_to_remove_after_page_break[5];

static_assert(BOOK_READ_LIMIT <= COM_FILE_LINE_MAX,
              "the readers' lines are within the file reader's limit");

namespace {

const int kHistory = 6;            // lines before a form-feed line that are examined
const int kLookAhead = 3;          // lines after it
const int kClasses = 5;

// An entry of page_breaks that no form-feed line filled (one swallowed by the look-ahead of the
// break before it). It lies above every line index, so the table stays sorted and the keep test
// never takes it for a neighbour.
const uint32_t kNoBreak = UINT32_MAX;

enum LineType : signed char {
  kTypeText = 1,
  kTypeEmpty = 2,
  kTypeShort = 3,
  kTypeMissing = 4,
};

// Consensus over the breaks of one class: 0 nothing seen yet, a line type while every break
// agreed, -1 once two breaks disagreed.
signed char pb_ff_consensus[kClasses];
signed char pb_pre_consensus[kHistory][kClasses];
signed char pb_post_consensus[kLookAhead][kClasses];

// The types of the six lines most recently read by the main scan, newest at pb_history_head.
// Only their types take part in the consensus, so the lines themselves are not kept.
signed char pb_history[kHistory];
int pb_history_head;

int BreakClass(int i, int n) {
  if (i == 0) return 1;
  if (i == 1) return 2;
  if (i == n - 1) return 3;
  if (i == n - 2) return 4;
  return 0;
}

void Agree(signed char* value, signed char type) {
  if (*value == 0)
    *value = type;
  else if (*value != type)
    *value = -1;
}

// After the scan: text at every break (1) must stay; empty, short, spaced or missing (2, 3, 4)
// may go.
signed char Settle(signed char value) {
  if (value == kTypeText) return -1;
  if (value == kTypeShort || value == kTypeMissing) return kTypeEmpty;
  return value;
}

void HistoryClear() {
  for (int p = 0; p < kHistory; p++) pb_history[p] = kTypeEmpty;
  pb_history_head = 0;
}

signed char HistoryAt(int p) { return pb_history[(pb_history_head + p) % kHistory]; }

void HistoryPush(signed char type) {
  pb_history_head = (pb_history_head + kHistory - 1) % kHistory;
  pb_history[pb_history_head] = type;
}

// The test seam of PageBreaksInjectLineCountStart: where pass 1's count of lines starts.
uint64_t pb_line_count_start;

// The class of the break stored at position i of page_breaks.
int ClassAt(int i) { return BreakClass(i, num_page_breaks); }

// The counts of the first, second, last and second-to-last breaks before they are lowered to
// class 0's. A single break agrees with itself on any short line, so beyond class 0's counts only
// a line that is a running head or foot by its text goes (page 1's footer that is the later
// pages' header).
signed char pb_own_ff[kClasses];
signed char pb_own_before[kClasses];
signed char pb_own_after[kClasses];

// The exceptions to the counts, sorted line indexes: lines the counts take in that stay, and
// lines beyond them (in a break's own counts) that go.
std::vector<uint32_t> pb_kept;
std::vector<uint32_t> pb_extra;

// The first entry of page_breaks whose line index is not below n (the table is sorted; unfilled
// entries last). The passes ask for the lines in order, so the answer for the line before nearly
// always still holds; it is checked against the table before it is taken, else looked for afresh.
int FindBreak(uint32_t n) {
  static int last = 0;
  int lo = last;
  if (lo < 0 || lo > num_page_breaks || (lo > 0 && page_breaks[lo - 1] >= n) ||
      (lo < num_page_breaks && page_breaks[lo] < n)) {
    lo = 0;
    int hi = num_page_breaks;
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (page_breaks[mid] < n)
        lo = mid + 1;
      else
        hi = mid;
    }
  }
  last = lo;
  return lo;
}

// The run of line indexes, from pb_far_from to pb_far_to, that lie beyond the reach of every
// count (kHistory lines before a break, kLookAhead after it): most of a book's lines, which the
// passes then keep without a look at the table. Empty when pb_far_from > pb_far_to.
uint32_t pb_far_from = 1, pb_far_to = 0;

// Whether line n lies beyond the reach of every count.
bool FarFromBreaks(uint32_t n) {
  if (n >= pb_far_from && n <= pb_far_to) return true;
  const int lo = FindBreak(n);
  const uint64_t from = lo > 0 ? (uint64_t)page_breaks[lo - 1] + kLookAhead + 1 : 0;
  const uint64_t next = lo < num_page_breaks ? page_breaks[lo] : kNoBreak;
  const uint64_t to = next == kNoBreak ? (uint64_t)UINT32_MAX : next < (uint64_t)kHistory + 1 ? 0 : next - kHistory - 1;
  if (from > to || n < from || n > to) return false;
  pb_far_from = (uint32_t)from;
  pb_far_to = (uint32_t)to;
  return true;
}

// Whether counts per class (form-feed line, lines before, lines after) take in line n. *page gets
// the page the line stands on: break i ends page i and starts page i + 1.
bool CountsTakeIn(uint32_t n, const signed char* ff, const signed char* before, const signed char* after,
                  uint32_t* page) {
  int lo = FindBreak(n);
  int prev = lo - 1;
  int next = lo;
  if (next < num_page_breaks && page_breaks[next] == n) {
    *page = (uint32_t)next + 1;
    if (ff[ClassAt(next)]) return true;
    next++;
  }
  if (next < num_page_breaks && page_breaks[next] != kNoBreak) {
    int k = before[ClassAt(next)];
    *page = (uint32_t)next;
    if (k > 0 && (uint64_t)n + (uint64_t)k >= page_breaks[next]) return true;
  }
  if (prev >= 0) {
    int k = after[ClassAt(prev)];
    *page = (uint32_t)prev + 1;
    if (k > 0 && (uint64_t)n <= (uint64_t)page_breaks[prev] + (uint64_t)k) return true;
  }
  return false;
}

bool Blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\r' || c == '\v' || c == 0xA0; }
bool Digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool Letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// A page number of a book's front matter in small roman numerals, up to lxxxix.
bool Roman(const unsigned char* p, size_t n) {
  size_t i = 0;
  if (i < n && p[i] == 'x' && i + 1 < n && p[i + 1] == 'l') {
    i += 2;
  } else {
    if (i < n && p[i] == 'l') i++;
    for (int k = 0; k < 3 && i < n && p[i] == 'x'; k++) i++;
  }
  if (i + 1 < n && p[i] == 'i' && (p[i + 1] == 'x' || p[i + 1] == 'v')) {
    i += 2;
  } else {
    if (i < n && p[i] == 'v') i++;
    for (int k = 0; k < 3 && i < n && p[i] == 'i'; k++) i++;
  }
  return n > 0 && i == n;
}

enum LineKind { kKindBlank, kKindPageNumber, kKindText };

// A number of up to five digits that a line opens or closes with, as a page's number; -1 for none.
struct EdgeNumbers {
  int32_t first = -1, last = -1;
};

// What a line at a page break holds: nothing, a page number alone ("12", "- 12 -", "xiv"), or
// text, whose key (the text without its digits and page numbers, blanks run together) *key gets
// as a hash, so that "Chapter 1   3" and "Chapter 1   14" are the same running head. *numbers gets
// the numbers its first and last words are.
LineKind KindOfLine(const char* line, uint64_t* key, EdgeNumbers* numbers) {
  uint64_t hash = 1469598103934665603ULL;
  bool number = false;
  size_t kept = 0;
  bool letters = false;
  std::string token;
  *numbers = EdgeNumbers();
  int words = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line);
  while (*p) {
    while (*p && Blank(*p)) p++;
    if (!*p) break;
    const unsigned char* start = p;
    while (*p && !Blank(*p)) p++;
    int32_t value = p - start <= 5 ? 0 : -1;
    for (const unsigned char* q = start; q < p && value >= 0; q++) value = Digit(*q) ? value * 10 + (*q - '0') : -1;
    if (words++ == 0) numbers->first = value;
    numbers->last = value;
    token.clear();
    bool digits = false;
    for (const unsigned char* q = start; q < p; q++) {
      if (Digit(*q))
        digits = true;
      else
        token += (char)*q;
    }
    if (digits) number = true;
    if (token.empty()) continue;
    if (!digits) {
      // A roman page number may stand between marks, as in "-iv-".
      size_t a = 0, b = token.size();
      while (a < b && !Letter((unsigned char)token[a])) a++;
      while (b > a && !Letter((unsigned char)token[b - 1])) b--;
      if (Roman(reinterpret_cast<const unsigned char*>(token.data()) + a, b - a)) {
        number = true;
        token.erase(a, b - a);
        if (token.empty()) continue;
      }
    }
    if (kept) hash = (hash ^ ' ') * 1099511628211ULL;
    for (unsigned char c : token) {
      hash = (hash ^ c) * 1099511628211ULL;
      letters = letters || Letter(c);
    }
    kept += token.size();
  }
  *key = hash;
  if (!number && kept == 0) return kKindBlank;
  if (number && !letters && kept <= 4) return kKindPageNumber;
  return kKindText;
}

// A line the counts take in, or a break's own counts beyond them, that holds text.
struct Candidate {
  uint64_t key;
  uint32_t line;
  uint32_t page;
  bool beyond;  // beyond the counts: it goes only as a running head or foot
  EdgeNumbers numbers;
};

// How many pages on either side of a page tell whether a number at its head or foot is its own: the
// numbers at their heads and feet go up one a page with it.
const uint32_t kNumberedNeighbours = 3;
// How many of those pages must agree.
const long kNumberedAgree = 2;

// Every number that opens or closes a line at a page's head or foot, by the offset of the page's
// number from its place in the file (a book's pages numbered in sequence keep one offset, page
// after page) and by page.
typedef std::vector<std::pair<int64_t, uint32_t>> PageNumbers;

void NotePageNumbers(PageNumbers* numbers, const EdgeNumbers& n, uint32_t page) {
  if (n.first >= 0) numbers->push_back({(int64_t)n.first - page, page});
  if (n.last >= 0 && n.last != n.first) numbers->push_back({(int64_t)n.last - page, page});
}

// Whether the number n at a head or foot of page is that page's own: pages near it carry numbers
// in the same sequence.
bool IsOwnPageNumber(const PageNumbers& numbers, int32_t n, uint32_t page) {
  if (n < 0) return false;
  const int64_t offset = (int64_t)n - page;
  const uint32_t from = page > kNumberedNeighbours ? page - kNumberedNeighbours : 0;
  auto first = std::lower_bound(numbers.begin(), numbers.end(), std::make_pair(offset, from));
  auto last = std::upper_bound(first, numbers.end(), std::make_pair(offset, page + kNumberedNeighbours));
  long others = 0;
  for (auto it = first; it != last; ++it) others += it->second != page;
  return others >= kNumberedAgree;
}

// Pass 3: reads the lines the counts take in and fills pb_kept and pb_extra. 0 on a failed read.
char SortOutCandidates(void* file) {
  std::vector<Candidate> candidates;
  std::vector<std::pair<uint64_t, uint32_t>> places;  // key and page of every text candidate
  PageNumbers numbers;
  uint32_t index = 0;
  while (ComFileReadLine(file, buffer, BOOK_READ_LIMIT)) {
    uint32_t n = index++;
    if (FarFromBreaks(n)) continue;
    uint32_t page = 0;
    bool within = CountsTakeIn(n, remove_page_break_line, lines_to_remove_before_page_break,
                               lines_to_remove_after_page_break, &page);
    bool beyond = !within && CountsTakeIn(n, pb_own_ff, pb_own_before, pb_own_after, &page);
    if (!within && !beyond) continue;
    uint64_t key = 0;
    EdgeNumbers edge;
    LineKind kind = KindOfLine(buffer, &key, &edge);
    if (kind == kKindBlank) continue;  // blank lines within the counts go, beyond them stay
    NotePageNumbers(&numbers, edge, page);
    if (kind == kKindPageNumber) {
      if (beyond) pb_extra.push_back(n);
      continue;
    }
    candidates.push_back({key, n, page, beyond, edge});
    places.push_back({key, page});
  }
  if (ComFileReadFailed(file)) return 0;
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  for (const Candidate& c : candidates) {
    // The pages at whose breaks this text stands: a running head or foot stands on at least two
    // pages besides this one.
    auto first = std::lower_bound(places.begin(), places.end(), std::make_pair(c.key, (uint32_t)0));
    auto last = std::upper_bound(first, places.end(), std::make_pair(c.key, UINT32_MAX));
    // A head that heads only a page or two ("Chapter 1: Introduction 2") goes by the page's own
    // number at its end or start.
    bool running = last - first >= 3 || IsOwnPageNumber(numbers, c.numbers.first, c.page) ||
                   IsOwnPageNumber(numbers, c.numbers.last, c.page);
    if (running && c.beyond) pb_extra.push_back(c.line);
    if (!running && !c.beyond) pb_kept.push_back(c.line);
  }
  return 1;
}

}  // namespace

void PageBreaksRelease() {
  num_page_breaks = 0;
  pb_far_from = 1;
  pb_far_to = 0;
  free(page_breaks);
  page_breaks = nullptr;
  for (int c = 0; c < kClasses; c++) {
    remove_page_break_line[c] = 0;
    lines_to_remove_before_page_break[c] = 0;
    lines_to_remove_after_page_break[c] = 0;
    pb_own_ff[c] = 0;
    pb_own_before[c] = 0;
    pb_own_after[c] = 0;
  }
  std::vector<uint32_t>().swap(pb_kept);
  std::vector<uint32_t>().swap(pb_extra);
}

void PageBreaksInjectLineCountStart(uint64_t n) { pb_line_count_start = n; }

char GetLineFormatType(char* line) {
  if (!line || !line[0]) return kTypeEmpty;
  if (strlen(line) >= 20 && !strstr(line, "        ")) return kTypeText;
  return kTypeShort;
}

void* BookOpenTextFileForPass(const char* caller) {
  // The layout reads the whole file six times; with the stream's own few kilobytes every pass
  // would cost thousands of reads.
  static char pass_buffer[256 * 1024];
  void* file = BookTextFileOpenForPass();
  if (!file) {
    DebugError(caller, "Could not open text file <%s>", text_filename);
    return nullptr;
  }
  ComFileSetReadBuffer(file, pass_buffer, sizeof(pass_buffer));
  return file;
}

char BookTextFilePassFailed(void* file, const char* caller) {
  if (!ComFileReadFailed(file)) return 0;
  // A read the cancel stopped is no fault of the file.
  if (!quit_loading_book) DebugError(caller, "Could not read text file <%s>", text_filename);
  return 1;
}

char AnalysePageBreaks() {
  PageBreaksRelease();
  if (config.page_divisions) return 1;
  if (!buffer) return 0;

  void* file = BookOpenTextFileForPass("AnalysePageBreaks");
  if (!file) return 0;

  // One scan notes the types of the lines around every form-feed line; a break's class depends on
  // how many there are in all, so the consensus is taken once the scan has counted them. The line
  // indexes must fit the table's entries and lie below kNoBreak.
  struct BreakLines {
    uint32_t line;
    signed char ff, before[kHistory], after[kLookAhead];
  };
  std::vector<BreakLines> examined;
  uint64_t count = 0;
  uint64_t lines = pb_line_count_start;
  // Lines of an earlier book must not vote at this book's first break.
  HistoryClear();
  uint32_t index = 0;
  bool at_end = false;
  bool too_large = false;
  try {
    while (!at_end && ComFileReadLine(file, buffer, BOOK_READ_LIMIT)) {
      if (++lines > (uint64_t)kNoBreak) too_large = true;
      if (too_large) {
        // Only the form feeds are still counted: a book without any is not analysed at all.
        if (buffer[0] == '\f') count++;
        continue;
      }
      uint32_t this_index = index++;
      signed char type = GetLineFormatType(buffer);
      if (buffer[0] != '\f') {
        HistoryPush(type);
        continue;
      }
      count++;
      BreakLines b;
      b.line = this_index;
      b.ff = type;
      for (int p = 0; p < kHistory; p++) b.before[p] = HistoryAt(p);
      HistoryPush(type);
      // The look-ahead lines count for the line index but are not taken for breaks of their own
      // (a form feed among them is counted, and its entry stays unfilled). They do enter the
      // history: its positions must be the file lines just before the next break, the lines that
      // the keep test drops, also when a page is shorter than the look-ahead and the history
      // together.
      for (int p = 0; p < kLookAhead; p++) {
        signed char ahead = kTypeMissing;
        if (!at_end) {
          if (ComFileReadLine(file, buffer, BOOK_READ_LIMIT)) {
            index++;
            if (++lines > (uint64_t)kNoBreak) too_large = true;
            if (buffer[0] == '\f') count++;
            ahead = GetLineFormatType(buffer);
            HistoryPush(ahead);
          } else {
            at_end = true;
          }
        }
        b.after[p] = ahead;
      }
      if (!too_large) examined.push_back(b);
    }
  } catch (const std::bad_alloc&) {
    DebugError("AnalysePageBreaks", "No memory");
    return ComFileCloseAndFail(file);
  }
  if (BookTextFilePassFailed(file, "AnalysePageBreaks")) return ComFileCloseAndFail(file);
  if (count == 0) {
    ComFileClose(file);
    return 1;
  }
  if (too_large) {
    DebugError("AnalysePageBreaks", "Book too large: more than %u lines in <%s>", (unsigned)kNoBreak, text_filename);
    return ComFileCloseAndFail(file);
  }
  if (count > (uint64_t)INT32_MAX / sizeof(uint32_t)) {
    DebugError("AnalysePageBreaks", "No memory");
    return ComFileCloseAndFail(file);
  }
  page_breaks = static_cast<uint32_t*>(malloc((size_t)count * sizeof(uint32_t)));
  if (!page_breaks) {
    DebugError("AnalysePageBreaks", "No memory");
    return ComFileCloseAndFail(file);
  }
  num_page_breaks = (int)count;
  for (int i = 0; i < num_page_breaks; i++) page_breaks[i] = kNoBreak;
  memset(pb_ff_consensus, 0, sizeof(pb_ff_consensus));
  memset(pb_pre_consensus, 0, sizeof(pb_pre_consensus));
  memset(pb_post_consensus, 0, sizeof(pb_post_consensus));
  for (size_t i = 0; i < examined.size(); i++) {
    const BreakLines& b = examined[i];
    const int c = BreakClass((int)i, num_page_breaks);
    page_breaks[i] = b.line;
    Agree(&pb_ff_consensus[c], b.ff);
    for (int p = 0; p < kHistory; p++) Agree(&pb_pre_consensus[p][c], b.before[p]);
    for (int p = 0; p < kLookAhead; p++) Agree(&pb_post_consensus[p][c], b.after[p]);
  }
  std::vector<BreakLines>().swap(examined);

  for (int c = 0; c < kClasses; c++) {
    pb_ff_consensus[c] = Settle(pb_ff_consensus[c]);
    for (int p = 0; p < kHistory; p++) pb_pre_consensus[p][c] = Settle(pb_pre_consensus[p][c]);
    for (int p = 0; p < kLookAhead; p++) pb_post_consensus[p][c] = Settle(pb_post_consensus[p][c]);
  }
  for (int c = 0; c < kClasses; c++) {
    remove_page_break_line[c] = pb_ff_consensus[c] == kTypeEmpty ? 1 : 0;
    int before = 0;
    while (before < kHistory && pb_pre_consensus[before][c] == kTypeEmpty) before++;
    lines_to_remove_before_page_break[c] = (signed char)before;
    int after = 0;
    while (after < kLookAhead && pb_post_consensus[after][c] == kTypeEmpty) after++;
    lines_to_remove_after_page_break[c] = (signed char)after;
  }
  // The first, second, last and second to last breaks may not drop more than the others, but
  // for a running head or foot. With fewer than five breaks there is no class 0 to learn from,
  // and nothing goes.
  for (int c = 1; c < kClasses; c++) {
    const bool others = num_page_breaks >= kClasses;
    pb_own_ff[c] = others ? remove_page_break_line[c] : 0;
    pb_own_before[c] = others ? lines_to_remove_before_page_break[c] : 0;
    pb_own_after[c] = others ? lines_to_remove_after_page_break[c] : 0;
    if (!remove_page_break_line[0]) remove_page_break_line[c] = 0;
    if (lines_to_remove_before_page_break[c] > lines_to_remove_before_page_break[0])
      lines_to_remove_before_page_break[c] = lines_to_remove_before_page_break[0];
    if (lines_to_remove_after_page_break[c] > lines_to_remove_after_page_break[0])
      lines_to_remove_after_page_break[c] = lines_to_remove_after_page_break[0];
  }

  // Pass 3: which of the lines the counts take in are running heads and feet.
  if (!ComFileRewind(file)) {
    ComFileClose(file);
    PageBreaksRelease();
    return 0;
  }
  char sorted = 0;
  try {
    sorted = SortOutCandidates(file);
  } catch (const std::bad_alloc&) {
    ComFileClose(file);
    PageBreaksRelease();
    DebugError("AnalysePageBreaks", "No memory");
    return 0;
  }
  if (!sorted) {
    BookTextFilePassFailed(file, "AnalysePageBreaks");
    ComFileClose(file);
    PageBreaksRelease();
    return 0;
  }
  ComFileClose(file);
  std::sort(pb_kept.begin(), pb_kept.end());
  std::sort(pb_extra.begin(), pb_extra.end());
  return 1;
}

char PageBreaksIncludeThisLineFromFile(unsigned line_index) {
  if (!page_breaks || num_page_breaks <= 0) return 1;
  if (FarFromBreaks(line_index)) return 1;
  uint32_t page = 0;
  if (CountsTakeIn(line_index, remove_page_break_line, lines_to_remove_before_page_break,
                   lines_to_remove_after_page_break, &page))
    return std::binary_search(pb_kept.begin(), pb_kept.end(), (uint32_t)line_index) ? 1 : 0;
  return std::binary_search(pb_extra.begin(), pb_extra.end(), (uint32_t)line_index) ? 0 : 1;
}
