// How well the paragraph passes find the paragraphs of real books: over converted text files (as
// "pdftotext -layout -enc Latin1" writes them from PDF manuals), it counts
//  - sentences cut between paragraphs: a paragraph ending in a lowercase letter, a comma or a
//    hyphen, directly followed by one that begins with a lowercase letter;
//  - words cut by a line end's hyphen: "manip- ulation" inside a paragraph, or a paragraph ending
//    in a letter and "-" directly followed by one that begins with a lowercase letter;
//  - the letters of all paragraphs (joining lines may drop a hyphen, never a letter).
// An HTML file (".html", ".htm") is converted first by the reader's converter, with the paragraph
// spacing of BENCH_HTML_SPACING (0 Less, 1 More, 2 Auto, the default).
// Usage: bench_ParagraphCuts FILE...            the figures of this build, per book and in total
//        bench_ParagraphCuts ab OTHER FILE...   OTHER (a copy of this tool built before a change)
//                                               against this build, with the ratios
//        bench_ParagraphCuts show FILE          the paragraphs of one book, one a line
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchPaired.h"
#include "../tests/reader/book/support_Paragraphs.h"
#include "BookHtml.h"
#include "Config.h"
#include "MainLoad.h"

namespace {

struct Figures {
  long paragraphs = 0, sentences_cut = 0, hyphen_cut = 0, letters = 0;
  void Add(const Figures& o) {
    paragraphs += o.paragraphs;
    sentences_cut += o.sentences_cut;
    hyphen_cut += o.hyphen_cut;
    letters += o.letters;
  }
};

bool Letter(unsigned char c) { return isalpha(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7); }
bool Lower(unsigned char c) { return islower(c) || (c >= 0xDF && c != 0xF7); }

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
  printf("%s %s paragraphs %ld sentences_cut %ld hyphen_cut %ld letters %ld\n", who, book, f.paragraphs,
         f.sentences_cut, f.hyphen_cut, f.letters);
}

bool EndsWith(const std::string& s, const char* end) {
  size_t n = strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// The paragraph list of one book, converted first when it is an HTML file.
bool Load(const char* path) {
  if (!buffer) {
    buffer = static_cast<char*>(malloc(10000));
    buffer2 = static_cast<char*>(malloc(10000));
    if (!buffer || !buffer2) return false;
  }
  config.page_divisions = 0;
  std::string p = path;
  if (EndsWith(p, ".html") || EndsWith(p, ".htm")) {
    const char* spacing = getenv("BENCH_HTML_SPACING");
    config.html_paragraph_spacing = (char)(spacing ? atoi(spacing) : 2);
    snprintf(pdf_filename, sizeof(pdf_filename), "%s", path);
    snprintf(text_filename, sizeof(text_filename), "/tmp/bench_ParagraphCuts.%d.txt", (int)getpid());
    bool ok = CreateTextFileFromHtmlFile(0, nullptr, nullptr, nullptr) == 1;
    if (ok) ok = book_support::AssembleParagraphs();
    unlink(text_filename);
    return ok;
  }
  snprintf(text_filename, sizeof(text_filename), "%s", path);
  return book_support::AssembleParagraphs();
}

int Run(int n, char** files) {
  Figures total;
  for (int i = 0; i < n; i++) {
    if (!Load(files[i])) {
      printf("failed %s\n", files[i]);
      return 1;
    }
    Figures f = Measure();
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
         sscanf(out->c_str() + at, "total all paragraphs %ld sentences_cut %ld hyphen_cut %ld letters %ld",
                &f->paragraphs, &f->sentences_cut, &f->hyphen_cut, &f->letters) == 4;
}

double Ratio(long a, long b) { return b ? (double)a / (double)b : 0; }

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
    printf("RATIO sentences_cut %.3f (%ld after, %ld before) goal <= 0.4\n",
           Ratio(cand.sentences_cut, ref.sentences_cut), cand.sentences_cut, ref.sentences_cut);
    printf("RATIO hyphen_cut %.3f (%ld after, %ld before) goal <= 0.2\n", Ratio(cand.hyphen_cut, ref.hyphen_cut),
           cand.hyphen_cut, ref.hyphen_cut);
    printf("letters %ld after, %ld before: %s\n", cand.letters, ref.letters,
           cand.letters == ref.letters ? "none lost" : "DIFFERENT");
    return 0;
  }
  if (argc == 3 && !strcmp(argv[1], "show")) {
    if (!Load(argv[2])) return 1;
    for (int i = 0; i < num_lines; i++) printf("%s\n", line_list[i].text);
    return 0;
  }
  if (argc < 2) {
    printf("usage: bench_ParagraphCuts FILE... | ab OTHER FILE...\n");
    return 2;
  }
  return Run(argc - 1, argv + 1);
}
