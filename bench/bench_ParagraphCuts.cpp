// How well the paragraph passes find the paragraphs of real books: over converted text files (as
// "pdftotext -layout -enc Latin1" writes them from PDF manuals), it counts
//  - sentences cut between paragraphs: a paragraph ending in a lowercase letter, a comma or a
//    hyphen, directly followed by one that begins with a lowercase letter;
//  - words cut by a line end's hyphen: "manip- ulation" inside a paragraph, or a paragraph ending
//    in a letter and "-" directly followed by one that begins with a lowercase letter;
//  - the letters of all paragraphs (joining lines may drop a hyphen, never a letter);
//  - the lines that the author set apart but that are joined to a neighbour: entries
//    (a line opening with a list mark, "[123]", a bug number, "==123==" or an option and a gap, or
//    ending in a page
//    number after a dot leader), table rows (a gap of four blanks or more between words), code
//    lines (indented, ending in ";" "{" or "}", without a run of four plain words) and separators (symbols only). Each kind is told by
//    its own simple test here, not by the passes' rules, so that both builds are measured alike;
//  - the line ends between two lines of text joined, all of them and the short ones: where the line
//    and the next line's first word fit in three quarters of the book's width (the width that 95 in
//    100 of its lines do not pass), a line end no printer made (verse, addresses, code).
// An HTML file (".html", ".htm") is converted first by the reader's converter, with the paragraph
// spacing of BENCH_HTML_SPACING (0 Less, 1 More, 2 Auto, the default). A PDF file (".pdf") is
// converted first by the reader's PDF converter with the facts of its lines beside the text, which
// the passes then decide by; BENCH_PDF_FACTS=0 converts it without them, so the passes read the same
// text by its characters alone.
// Usage: bench_ParagraphCuts FILE...            the figures of this build, per book and in total
//        bench_ParagraphCuts ab OTHER FILE...   OTHER (a copy of this tool built before a change)
//                                               against this build, with the ratios
//        bench_ParagraphCuts show FILE          the paragraphs of one book, one a line
//        bench_ParagraphCuts dropped FILE...    the lines the page-break analysis drops, one a
//                                               line: book, line index and text
//        bench_ParagraphCuts oracle WRAPPED TRUTH...
//                                               the man-page oracle: WRAPPED is a page rendered as
//                                               text at 80 columns, TRUTH the same page at 2000
//                                               (each filled paragraph one line); counts the
//                                               wrapped lines left cut and the author's line ends
//                                               joined (tools/man_oracle.sh renders the pages).
//                                               WRAPPED may be a PDF of the same book (a man page
//                                               by groff, a Markdown book by pandoc): its text is
//                                               compared by letters and digits alone, and the
//                                               author's line ends joined are its paragraph ends
//                                               joined to the next paragraph
// With BENCH_SHOW_JOINED set, every line counted as joined is printed too; with BENCH_SHOW_BREAKS
// set, the two lines of every sentence cut at a page break.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchPaired.h"
#include "../tests/reader/book/support_Paragraphs.h"
#include "BookHtml.h"
#include "BookLineFacts.h"
#include "BookPdf.h"
#include "Config.h"
#include "MainLoad.h"

namespace {

enum Kind { kEntry, kRow, kCode, kSeparator, kKinds };
const char* const kKindNames[kKinds] = {"entries_joined", "rows_joined", "code_joined", "separators_joined"};

struct Figures {
  long paragraphs = 0, sentences_cut = 0, hyphen_cut = 0, letters = 0;
  long joined[kKinds] = {};
  // Sentences that run over a page break (the last line before it fills most of the width and
  // ends in a lowercase letter or a comma, the first after it opens in lowercase), and of them
  // those whose two lines stand in different paragraphs.
  long break_sentences = 0, break_cut = 0;
  // Line ends between two lines of text, and those that no printer made: the line and the next
  // line's first word fit in three quarters of the book's width (its lines' 95th percentile).
  long ends = 0, ends_joined = 0, short_ends = 0, short_joined = 0;
  void Add(const Figures& o) {
    ends += o.ends;
    ends_joined += o.ends_joined;
    short_ends += o.short_ends;
    short_joined += o.short_joined;
    paragraphs += o.paragraphs;
    break_sentences += o.break_sentences;
    break_cut += o.break_cut;
    sentences_cut += o.sentences_cut;
    hyphen_cut += o.hyphen_cut;
    letters += o.letters;
    for (int k = 0; k < kKinds; k++) joined[k] += o.joined[k];
  }
};

bool Letter(unsigned char c) { return isalpha(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7); }
bool Lower(unsigned char c) { return islower(c) || (c >= 0xDF && c != 0xF7); }

// The kind of line the author set apart, by the bench's own tests; -1 for any other line.
int KindOf(const std::string& line) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return -1;
  size_t end = line.find_last_not_of(" \t") + 1;
  const std::string t = line.substr(start, end - start);
  bool symbols = true;
  for (unsigned char c : t) symbols = symbols && (c == ' ' || !(Letter(c) || isdigit(c)));
  if (symbols) return kSeparator;
  const unsigned char c0 = (unsigned char)t[0];
  size_t d = 0;
  while (d < t.size() && isdigit((unsigned char)t[d])) d++;
  size_t word = t.find(' ');
  const bool option = c0 == '-' && t.size() > 1 && isalpha((unsigned char)t[1]) && word != std::string::npos &&
                      t.compare(word, 2, "  ") == 0;
  const bool mark = option || ((c0 == '-' || c0 == '*' || c0 == 0x95 || c0 == 0xB7) && t.size() > 1 && t[1] == ' ') ||
                    (d > 0 && d <= 3 && d + 1 < t.size() && (t[d] == '.' || t[d] == ')') && t[d + 1] == ' ') ||
                    (c0 == '[' && d == 0 && t.find("] ") != std::string::npos && t.find("] ") <= 8 &&
                     isdigit((unsigned char)t[1])) ||
                    (d >= 5 && d <= 7 && d < t.size() && t[d] == ' ') || t.compare(0, 2, "==") == 0;
  size_t num = t.size();
  while (num > 0 && isdigit((unsigned char)t[num - 1])) num--;
  const bool page = num < t.size() && num >= 5 && t.compare(num - 5, 5, ". . ") == 0;
  if (mark || page || t.find(". . . ") != std::string::npos) return kEntry;
  if (t.find("    ") != std::string::npos) return kRow;
  const char last = t.back();
  if (start == 0 || !(last == ';' || last == '{' || last == '}')) return -1;
  // Prose that ends in one of those holds a run of plain words.
  int run = 0;
  for (size_t i = 0; i < t.size() && run < 4;) {
    size_t j = t.find(' ', i);
    if (j == std::string::npos) j = t.size();
    bool plain = j > i;
    for (size_t k = i; k < j; k++) plain = plain && islower((unsigned char)t[k]);
    run = plain ? run + 1 : 0;
    i = j + 1;
  }
  return run < 4 ? kCode : -1;
}

// Counts the lines of the text file (those the page-break analysis keeps) that are set apart but
// joined: an entry or a row that does not open its paragraph, a code line or a separator that
// shares its paragraph. Each line is found in order in the paragraph list.
void CountJoined(Figures* f) {
  FILE* file = fopen(text_filename, "rb");
  if (!file) return;
  std::vector<char> raw(BOOK_READ_LIMIT + 1);
  int para = 0;
  size_t at = 0;  // where the next line is looked for in paragraph para
  uint32_t index = 0;
  bool crossed = false;    // a page break since the last line found
  bool runs_on = false;    // that line fills most of the width and ends inside a sentence
  int runs_on_para = -1;   // and the paragraph it stands in
  std::string last_line;
  // Per kept line: its width and next-word length (-1 for an empty line) and its paragraph.
  struct Seen {
    int end, first_word, para;
    bool form_feed;
  };
  std::vector<Seen> seen;
  while (fgets(raw.data(), (int)raw.size(), file)) {
    std::string line = raw.data();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty() && line[0] == '\f') crossed = true;
    if (!PageBreaksIncludeThisLineFromFile(index++)) continue;
    size_t ff = line.find_first_not_of('\f');
    const bool form_feed = ff != 0;
    line = ff == std::string::npos ? "" : line.substr(ff);
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) {
      seen.push_back({-1, 0, -1, form_feed});
      continue;
    }
    size_t word_end = line.find_first_of(" \t", start);
    if (word_end == std::string::npos) word_end = line.size();
    seen.push_back({(int)(line.find_last_not_of(" \t") + 1), (int)(word_end - start), -1, form_feed});
    std::string key = line.substr(start, line.find_last_not_of(" \t") + 1 - start);
    if (key.size() > 1 && key.back() == '-') key.pop_back();  // a hyphen the passes may drop
    for (int p = para; p < num_lines && p < para + 8; p++) {
      const std::string text = line_list[p].text;
      size_t found = text.find(key, p == para ? at : 0);
      if (found == std::string::npos) continue;
      para = p;
      at = found + key.size();
      if (crossed && runs_on && Lower((unsigned char)key[0])) {
        f->break_sentences++;
        if (p != runs_on_para) {
          f->break_cut++;
          if (getenv("BENCH_SHOW_BREAKS")) printf("break cut: %s | %s\n", last_line.c_str(), line.c_str());
        }
      }
      const unsigned char end = (unsigned char)line[line.find_last_not_of(" \t")];
      runs_on = (Lower(end) || end == ',') && (line.find_last_not_of(" \t") + 1) * 3 >= (size_t)body_line_width * 2;
      runs_on_para = p;
      crossed = false;
      last_line = line;
      seen.back().para = p;
      int kind = KindOf(line);
      size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
      // An entry or a row opens its paragraph (the wrapped lines of its text may follow it); a
      // code line and a separator are the whole paragraph.
      const bool opens = found == a;
      const bool alone = opens && b + 1 - a <= key.size() + 1;
      if (kind >= 0 && !(kind == kEntry || kind == kRow ? opens : alone)) {
        f->joined[kind]++;
        if (getenv("BENCH_SHOW_JOINED")) printf("joined %s: %s\n", kKindNames[kind], line.c_str());
      }
      break;
    }
  }
  fclose(file);
  std::vector<int> widths;
  for (const Seen& s : seen)
    if (s.end > 0) widths.push_back(s.end);
  if (widths.empty()) return;
  std::sort(widths.begin(), widths.end());
  const int width = widths[widths.size() * 95 / 100 < widths.size() ? widths.size() * 95 / 100 : widths.size() - 1];
  for (size_t i = 1; i < seen.size(); i++) {
    const Seen &a = seen[i - 1], &b = seen[i];
    if (a.end <= 0 || b.end <= 0 || b.form_feed) continue;
    const bool joined = a.para >= 0 && a.para == b.para;
    f->ends++;
    f->ends_joined += joined;
    if ((a.end + 1 + b.first_word) * 4 <= width * 3) {
      f->short_ends++;
      f->short_joined += joined;
    }
  }
}

Figures Measure() {
  Figures f;
  const unsigned char* prev = nullptr;  // the last non-empty paragraph when nothing stands between
  size_t prev_len = 0;
  for (int i = 0; i < num_lines; i++) {
    const unsigned char* t = reinterpret_cast<const unsigned char*>(line_list[i].text);
    size_t n = line_list[i].length;
    while (n > 0 && t[n - 1] == ' ') n--;
    size_t start = 0;
    while (start < n && (t[start] == ' ' || t[start] == '\t')) start++;
    if (start == n) {
      prev = nullptr;
      continue;
    }
    f.paragraphs++;
    for (size_t k = 0; k < n; k++) {
      if (Letter(t[k])) f.letters++;
      if (k >= 1 && k + 2 < n && t[k] == '-' && t[k + 1] == ' ' && Letter(t[k - 1]) && Lower(t[k + 2])) f.hyphen_cut++;
    }
    if (prev && Lower(t[start])) {
      unsigned char end = prev[prev_len - 1];
      if (Lower(end) || end == ',' || end == '-') f.sentences_cut++;
      if (end == '-' && prev_len >= 2 && Letter(prev[prev_len - 2])) f.hyphen_cut++;
    }
    prev = t;
    prev_len = n;
  }
  return f;
}

void Print(const char* who, const char* book, const Figures& f) {
  printf("%s %s paragraphs %ld sentences_cut %ld hyphen_cut %ld letters %ld", who, book, f.paragraphs,
         f.sentences_cut, f.hyphen_cut, f.letters);
  for (int k = 0; k < kKinds; k++) printf(" %s %ld", kKindNames[k], f.joined[k]);
  printf(" ends %ld ends_joined %ld short_ends %ld short_joined %ld break_sentences %ld break_cut %ld\n", f.ends,
         f.ends_joined, f.short_ends, f.short_joined, f.break_sentences, f.break_cut);
}

bool EndsWith(const std::string& s, const char* end) {
  size_t n = strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// The joined lines of the book Load read last.
Figures book_joined;

// When set, Load puts the lines of a converted PDF's text that the page-break analysis keeps here,
// one string a line ("" for an empty one), for the oracle.
std::vector<std::string>* pdf_kept_lines;

void KeepPdfLines() {
  FILE* file = fopen(text_filename, "rb");
  if (!file) return;
  std::vector<char> raw(BOOK_READ_LIMIT + 1);
  for (uint32_t index = 0; fgets(raw.data(), (int)raw.size(), file); index++) {
    std::string line = raw.data();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (PageBreaksIncludeThisLineFromFile(index)) pdf_kept_lines->push_back(line);
  }
  fclose(file);
}

// When set, Load leaves a converted book's text file in place for the caller, who removes it.
bool keep_converted_text;

// The paragraph list of one book, converted first when it is an HTML file.
bool Load(const char* path) {
  if (!buffer) {
    buffer = static_cast<char*>(malloc(10000));
    buffer2 = static_cast<char*>(malloc(10000));
    if (!buffer || !buffer2) return false;
  }
  config.page_divisions = 0;
  book_joined = Figures();
  snprintf(pdf_filename, sizeof(pdf_filename), "%s", path);
  std::string p = path;
  if (EndsWith(p, ".html") || EndsWith(p, ".htm")) {
    const char* spacing = getenv("BENCH_HTML_SPACING");
    config.html_paragraph_spacing = (char)(spacing ? atoi(spacing) : 2);
    snprintf(text_filename, sizeof(text_filename), "/tmp/bench_ParagraphCuts.%d.txt", (int)getpid());
    bool ok = CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr) == 1;
    if (ok) ok = book_support::AssembleParagraphs();
    if (ok) CountJoined(&book_joined);
    if (!keep_converted_text) unlink(text_filename);
    return ok;
  }
  if (EndsWith(p, ".pdf")) {
    snprintf(text_filename, sizeof(text_filename), "/tmp/bench_ParagraphCuts.%d.txt", (int)getpid());
    char facts[sizeof(text_filename) + 32];
    if (!BookLineFactsName(text_filename, facts, sizeof(facts))) return false;
    const char* use_facts = getenv("BENCH_PDF_FACTS");
    pdftotext_setLineFactsName(use_facts && !strcmp(use_facts, "0") ? nullptr : facts);
    char arg0[] = "bench", arg1[] = "-layout", arg2[] = "-enc", arg3[] = "Latin1";
    char* argv[] = {arg0, arg1, arg2, arg3, pdf_filename, text_filename, nullptr};
    bool ok = pdftotext_main(6, argv) == 0;
    pdftotext_setLineFactsName(nullptr);
    if (ok) ok = book_support::AssembleParagraphs();
    if (ok) CountJoined(&book_joined);
    if (ok && pdf_kept_lines) KeepPdfLines();
    if (!keep_converted_text) unlink(text_filename);
    unlink(facts);
    return ok;
  }
  snprintf(text_filename, sizeof(text_filename), "%s", path);
  if (!book_support::AssembleParagraphs()) return false;
  CountJoined(&book_joined);
  return true;
}

int Run(int n, char** files) {
  Figures total;
  for (int i = 0; i < n; i++) {
    if (!Load(files[i])) {
      printf("failed %s\n", files[i]);
      return 1;
    }
    Figures f = Measure();
    for (int k = 0; k < kKinds; k++) f.joined[k] = book_joined.joined[k];
    f.break_sentences = book_joined.break_sentences;
    f.break_cut = book_joined.break_cut;
    f.ends = book_joined.ends;
    f.ends_joined = book_joined.ends_joined;
    f.short_ends = book_joined.short_ends;
    f.short_joined = book_joined.short_joined;
    const char* name = strrchr(files[i], '/');
    Print("book", name ? name + 1 : files[i], f);
    total.Add(f);
    book_support::FreeParagraphs();
  }
  Print("total", "all", total);
  return 0;
}

// The "total" line of a run of PROGRAM over the files; *out gets all it printed.
bool RunOther(const std::string& program, int n, char** files, Figures* f, std::string* out) {
  std::vector<std::string> args = {program};
  for (int i = 0; i < n; i++) args.push_back(files[i]);
  if (!bench::CommandOutput(args, out)) return false;
  size_t at = out->find("total all ");
  return at != std::string::npos &&
         sscanf(out->c_str() + at,
                "total all paragraphs %ld sentences_cut %ld hyphen_cut %ld letters %ld entries_joined %ld "
                "rows_joined %ld code_joined %ld separators_joined %ld",
                &f->paragraphs, &f->sentences_cut, &f->hyphen_cut, &f->letters, &f->joined[kEntry], &f->joined[kRow],
                &f->joined[kCode], &f->joined[kSeparator]) == 8 &&
         (out->find(" ends ", at) == std::string::npos ||
          sscanf(out->c_str() + out->find(" ends ", at), " ends %ld ends_joined %ld short_ends %ld short_joined %ld",
                 &f->ends, &f->ends_joined, &f->short_ends, &f->short_joined) == 4);
}

// Prints every line of the books that the page-break analysis drops, so that two builds can be
// compared line by line.
int Dropped(int n, char** files) {
  keep_converted_text = true;
  for (int i = 0; i < n; i++) {
    if (!Load(files[i])) {
      printf("failed %s\n", files[i]);
      return 1;
    }
    const char* name = strrchr(files[i], '/');
    name = name ? name + 1 : files[i];
    FILE* file = fopen(text_filename, "rb");
    if (!file) return 1;
    std::vector<char> raw(BOOK_READ_LIMIT + 1);
    for (uint32_t index = 0; fgets(raw.data(), (int)raw.size(), file); index++) {
      std::string line = raw.data();
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      if (!PageBreaksIncludeThisLineFromFile(index)) printf("%s %u %s\n", name, index, line.c_str());
    }
    fclose(file);
    if (strcmp(text_filename, files[i])) unlink(text_filename);
    book_support::FreeParagraphs();
  }
  return 0;
}

double Ratio(long a, long b) { return b ? (double)a / (double)b : 0; }

// The bytes of a text without its blanks and line ends, with the places in them where a line
// (starts, for every non-empty line) or an entry (of the paragraph list) begins.
struct Stream {
  std::string chars;
  std::vector<size_t> starts;
  std::vector<bool> after_text;  // per start: the line before it holds text (no empty line between)
};

void AddToStream(Stream* s, const char* text, size_t n, bool after_text) {
  size_t at = s->chars.size();
  for (size_t i = 0; i < n; i++)
    if (!isspace((unsigned char)text[i])) s->chars += text[i];
  if (s->chars.size() > at) {
    s->starts.push_back(at);
    s->after_text.push_back(after_text);
  }
}

bool ReadStream(const char* path, Stream* s) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  std::string line;
  bool text_before = false;
  int c;
  do {
    c = fgetc(f);
    if (c == '\n' || c == EOF) {
      const size_t before = s->chars.size();
      AddToStream(s, line.data(), line.size(), text_before);
      text_before = s->chars.size() > before;
      line.clear();
    } else {
      line += (char)c;
    }
  } while (c != EOF);
  fclose(f);
  return true;
}

// Where each place of a maps to in b, as the two hold the same bytes but for the hyphens that
// a (the wrapped text) holds at its line ends and b lacks. Empty when they part.
std::vector<size_t> Align(const std::string& a, const std::string& b) {
  std::vector<size_t> at(a.size() + 1);
  size_t j = 0;
  for (size_t i = 0; i < a.size(); i++) {
    at[i] = j;
    if (j < b.size() && a[i] == b[j]) j++;
    else if (a[i] != '-') return {};
  }
  at[a.size()] = j;
  return at;
}

struct OracleFigures {
  long wrapped = 0, left_cut = 0, author = 0, joined = 0;
};

// Counts every line end of the wrapped text between two lines of text whose first letters both
// the truth and the reader's paragraphs hold: the author's (the truth's line ends there), joined
// or not, and the printer's (inside one line of the truth), left cut or not.
void CountLineEnds(const Stream& wrapped, const Stream& truth, const Stream& read, const std::vector<size_t>& to_truth,
                   const std::vector<size_t>& to_read, OracleFigures* f) {
  std::vector<bool> truth_start(truth.chars.size() + 1), read_start(read.chars.size() + 1);
  for (size_t s : truth.starts) truth_start[s] = true;
  for (size_t s : read.starts) read_start[s] = true;
  for (size_t k = 1; k < wrapped.starts.size(); k++) {
    const size_t w = wrapped.starts[k];
    if (!wrapped.after_text[k] || w >= wrapped.chars.size() || to_truth[w] == std::string::npos ||
        to_read[w] == std::string::npos)
      continue;
    const bool author = truth_start[to_truth[w]];
    const bool joined = !read_start[to_read[w]];
    if (author) {
      f->author++;
      if (joined) f->joined++;
    } else {
      f->wrapped++;
      if (!joined) f->left_cut++;
    }
    if (getenv("BENCH_SHOW_JOINED") && author == joined)
      printf("%s: %.40s\n", author ? "author's end joined" : "wrapped line left cut", wrapped.chars.c_str() + w);
  }
}

// The man-page oracle for one page: every line end of the wrapped text between two lines of text
// is the printer's (inside one line of the truth) or the author's (the truth's line ends there).
bool Oracle(const char* wrapped_path, const char* truth_path, OracleFigures* f) {
  Stream wrapped, truth, read;
  if (!ReadStream(wrapped_path, &wrapped) || !ReadStream(truth_path, &truth)) return false;
  if (!Load(wrapped_path)) return false;
  for (int i = 0; i < num_lines; i++) AddToStream(&read, line_list[i].text, line_list[i].length, false);
  book_support::FreeParagraphs();
  const std::vector<size_t> to_truth = Align(wrapped.chars, truth.chars);
  const std::vector<size_t> to_read = Align(wrapped.chars, read.chars);
  if (to_truth.empty() || to_read.empty()) return false;
  CountLineEnds(wrapped, truth, read, to_truth, to_read, f);
  return true;
}

// The letters and digits of a stream, lowercased, with its line starts: a PDF's text and the
// truth differ in quotes, dashes, hyphens and the running heads a page repeats, not in them.
Stream Alphanumerics(const Stream& s) {
  Stream out;
  size_t next = 0;
  for (size_t i = 0; i <= s.chars.size(); i++) {
    while (next < s.starts.size() && s.starts[next] == i) {
      out.starts.push_back(out.chars.size());
      out.after_text.push_back(s.after_text[next]);
      next++;
    }
    if (i < s.chars.size() && isalnum((unsigned char)s.chars[i])) out.chars += (char)tolower((unsigned char)s.chars[i]);
  }
  return out;
}

// Where each place of a maps to in b, where b holds a's text but for what either has more (a PDF's
// running heads and page numbers, the truth's header): on a mismatch the next 12 bytes of a are
// looked for a little further in b, and else a's byte is skipped. npos where a place is a's own.
std::vector<size_t> AlignLoose(const std::string& a, const std::string& b) {
  const size_t kRun = 12, kAhead = 4000;
  std::vector<size_t> at(a.size() + 1, std::string::npos);
  size_t j = 0;
  for (size_t i = 0; i < a.size();) {
    if (j < b.size() && a[i] == b[j]) {
      at[i++] = j++;
      continue;
    }
    const size_t found = b.find(a.substr(i, kRun), j);
    if (i + kRun <= a.size() && found != std::string::npos && found - j <= kAhead)
      j = found;
    else
      i++;
  }
  return at;
}

// The oracle for a PDF: its lines as the converter wrote them and the page-break analysis kept
// them are the wrapped text, TRUTH the same book with one paragraph a line (a man page at 2000
// columns, a Markdown book as plain text without wrapping).
bool PdfOracle(const char* pdf_path, const char* truth_path, OracleFigures* f) {
  std::vector<std::string> kept;
  pdf_kept_lines = &kept;
  const bool loaded = Load(pdf_path);
  pdf_kept_lines = nullptr;
  if (!loaded) return false;
  Stream raw_wrapped, raw_truth, raw_read;
  bool text_before = false;
  for (const std::string& line : kept) {
    const size_t before = raw_wrapped.chars.size();
    AddToStream(&raw_wrapped, line.data(), line.size(), text_before);
    text_before = raw_wrapped.chars.size() > before;
  }
  for (int i = 0; i < num_lines; i++) AddToStream(&raw_read, line_list[i].text, line_list[i].length, false);
  book_support::FreeParagraphs();
  if (!ReadStream(truth_path, &raw_truth)) return false;
  const Stream wrapped = Alphanumerics(raw_wrapped), truth = Alphanumerics(raw_truth), read = Alphanumerics(raw_read);
  const std::vector<size_t> to_truth = AlignLoose(wrapped.chars, truth.chars);
  const std::vector<size_t> to_read = AlignLoose(wrapped.chars, read.chars);
  CountLineEnds(wrapped, truth, read, to_truth, to_read, f);
  return true;
}

void PrintOracle(const char* what, const char* name, const OracleFigures& f) {
  printf("%s %s wrapped_lines %ld left_cut %ld (%.1f %%) author_ends %ld joined %ld (%.1f %%)\n", what, name, f.wrapped,
         f.left_cut, 100.0 * Ratio(f.left_cut, f.wrapped), f.author, f.joined, 100.0 * Ratio(f.joined, f.author));
}

int RunOracle(int n, char** files) {
  OracleFigures total;
  for (int i = 0; i + 1 < n; i += 2) {
    OracleFigures f;
    const bool pdf = EndsWith(files[i], ".pdf");
    if (!(pdf ? PdfOracle(files[i], files[i + 1], &f) : Oracle(files[i], files[i + 1], &f))) {
      printf("failed %s %s\n", files[i], files[i + 1]);
      continue;
    }
    const char* name = strrchr(files[i], '/');
    PrintOracle("page", name ? name + 1 : files[i], f);
    total.wrapped += f.wrapped;
    total.left_cut += f.left_cut;
    total.author += f.author;
    total.joined += f.joined;
  }
  PrintOracle("total", "all", total);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && !strcmp(argv[1], "ab")) {
    Figures ref, cand;
    std::string ref_out, cand_out;
    if (!RunOther(argv[2], argc - 3, argv + 3, &ref, &ref_out) ||
        !RunOther(bench::Self(), argc - 3, argv + 3, &cand, &cand_out)) {
      printf("ab: a run failed\n%s%s", ref_out.c_str(), cand_out.c_str());
      return 1;
    }
    printf("before:\n%safter:\n%s", ref_out.c_str(), cand_out.c_str());
    printf("RATIO sentences_cut %.3f (%ld after, %ld before) goal <= 0.3\n",
           Ratio(cand.sentences_cut, ref.sentences_cut), cand.sentences_cut, ref.sentences_cut);
    printf("RATIO hyphen_cut %.3f (%ld after, %ld before) goal <= 0.15\n", Ratio(cand.hyphen_cut, ref.hyphen_cut),
           cand.hyphen_cut, ref.hyphen_cut);
    printf("letters %ld after, %ld before: %s\n", cand.letters, ref.letters,
           cand.letters == ref.letters ? "none lost" : "DIFFERENT");
    for (int k = 0; k < kKinds; k++)
      printf("JOINED %s %ld after, %ld before, goal after <= before\n", kKindNames[k], cand.joined[k], ref.joined[k]);
    printf("JOINED line_ends %ld of %ld after, %ld of %ld before\n", cand.ends_joined, cand.ends, ref.ends_joined,
           ref.ends);
    printf("JOINED short_line_ends %ld of %ld after, %ld of %ld before\n", cand.short_joined, cand.short_ends,
           ref.short_joined, ref.short_ends);
    return 0;
  }
  if (argc >= 4 && !strcmp(argv[1], "oracle")) return RunOracle(argc - 2, argv + 2);
  if (argc == 3 && !strcmp(argv[1], "show")) {
    if (!Load(argv[2])) return 1;
    for (int i = 0; i < num_lines; i++) printf("%s\n", line_list[i].text);
    return 0;
  }
  if (argc >= 3 && !strcmp(argv[1], "dropped")) return Dropped(argc - 2, argv + 2);
  if (argc < 2) {
    printf("usage: bench_ParagraphCuts FILE... | ab OTHER FILE... | show FILE | dropped FILE... | oracle WRAPPED TRUTH...\n");
    return 2;
  }
  return Run(argc - 1, argv + 1);
}
