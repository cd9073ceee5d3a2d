// PDF fixtures drawn with cairo, the pdftotext oracle run without a shell, and temporary folders.
#include "support_PdfFixtures.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Each byte of 0x80 or above becomes two UTF-8 bytes. For example, 0xE9 gives 0xC0|(0xE9>>6) =
// 0xC3 and then 0x80|(0xE9&0x3F) = 0xA9.
std::string Latin1ToUtf8(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Latin-1 body lines, cycled through by the sample book. The empty entry draws nothing, but its
// line step is still taken, which leaves a blank gap.
const char* const kBody[] = {
    "The harbour lay quiet under a pale sky, and the boats rocked gently against the old stone quay",
    "while the fishermen mended their nets and spoke in low voices about the weather to come.",
    "Ren\xe9 walked along the front past the caf\xe9 where Zo\xeb sat with her cr\xe8me br\xfbl\xe9" "e and a",
    "book she never seemed to finish; the wind carried the smell of salt and tar across the square.",
    "",
    "Nobody in the town remembered a winter so mild, and the old men said it meant a hard spring,",
    "na\xefve as that sounded to the children who had never seen the sea freeze over at the jetty.",
    "At the end of the quay the lighthouse keeper \xc5sa counted the ships that came in each evening.",
};

}  // namespace

bool PdfFixtureWrite(const std::string& path, const std::vector<PdfFixturePage>& pages) {
  // Page size in points (A4). Each PdfFixturePage becomes one PDF page, drawn item by item in
  // order.
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 595, 842);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  for (const PdfFixturePage& page : pages) {
    for (const PdfFixtureText& t : page) {
      cairo_select_font_face(cr, t.mono ? "DejaVu Sans Mono" : "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL,
                             CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, t.size);
      // Text already in UTF-8 is passed through unchanged; anything else is converted from
      // Latin-1.
      std::string utf8 = t.utf8 ? t.latin1 : Latin1ToUtf8(t.latin1);
      double x = t.x;
      // Centring moves x left by half the advance, so x names the middle of the text.
      if (t.centred) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr, utf8.c_str(), &ext);
        x -= ext.x_advance / 2;
      }
      cairo_move_to(cr, x, t.y);
      cairo_show_text(cr, utf8.c_str());
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // The surface must be finished before the status is read, because errors from writing the file
  // show up only then.
  cairo_surface_finish(surface);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

bool PdfFixtureWriteSampleBook(const std::string& path, int num_pages) {
  std::vector<PdfFixturePage> pages;
  for (int p = 1; p <= num_pages; p++) {
    PdfFixturePage page;
    // Page 3 stays empty. Every later page gets the running header at y 40, and page 1 gets the
    // title block instead.
    if (p == 3) {
      pages.push_back(page);  // a blank page
      continue;
    }
    double y = 60;
    if (p > 1) page.push_back({60, 40, 9, "THE QUIET HARBOUR        A NOVEL", false, true});
    if (p == 1) {
      page.push_back({297.5, 90, 20, "The Quiet Harbour", true});
      page.push_back({297.5, 120, 12, "CHAPTER ONE", true});
      y = 160;
    } else if (p == 4) {
      page.push_back({297.5, 90, 16, "CHAPTER TWO", true});
      y = 130;
    } else {
      y = 80;
    }
    // Rows are 22 apart. The last baseline is 666 on page 1, 768 on page 4 and 718 on the others,
    // all above the page number at 810.
    int lines = p == 1 ? 24 : 30;
    for (int i = 0; i < lines; i++) {
      // Offsetting by p makes each page start at a different body line of the eight.
      const char* text = kBody[(i + p) % (sizeof(kBody) / sizeof(kBody[0]))];
      if (text[0]) page.push_back({60, y, 10, text});
      y += 22;
    }
    char num[16];
    snprintf(num, sizeof(num), "%d", p);
    // 297.5 is half the page width, so the centred page number sits mid-page.
    page.push_back({297.5, 810, 10, num, true});
    pages.push_back(page);
  }
  return PdfFixtureWrite(path, pages);
}

namespace {
// Measures text as cairo sets it in DejaVu Serif.
class SetFace {
 public:
  SetFace()
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)), cr_(cairo_create(surface_)) {
    cairo_select_font_face(cr_, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }
  ~SetFace() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  double Advance(const std::string& text, double size) {
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, Latin1ToUtf8(text).c_str(), &ext);
    return ext.x_advance;
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};
}  // namespace

void PdfFixtureSetLines(PdfFixturePage* page, const std::vector<PdfFixtureSetLine>& lines, double x, double y,
                        double width, double spacing) {
  SetFace face;
  for (const PdfFixtureSetLine& line : lines) {
    y += line.gap;
    std::vector<std::string> words;
    // Splits on single spaces and skips empty pieces, so runs of spaces produce no empty words.
    for (size_t at = 0, end; at < line.latin1.size(); at = end + 1) {
      end = line.latin1.find(' ', at);
      if (end == std::string::npos) end = line.latin1.size();
      if (end > at) words.push_back(line.latin1.substr(at, end - at));
    }
    // A line that is not justified, or has fewer than two words, is drawn as one item.
    if (!line.justified || words.size() < 2) {
      page->push_back({x, y, line.size, line.latin1});
    } else {
      double used = 0;
      for (const std::string& w : words) used += face.Advance(w, line.size);
      // The remaining width is shared equally between the gaps. For example, width 300 with four
      // words of total advance 240 gives 60 / 3 = 20 between each pair of words.
      const double blank = (width - used) / (double)(words.size() - 1);
      double at = x;
      for (const std::string& w : words) {
        page->push_back({at, y, line.size, w});
        at += face.Advance(w, line.size) + blank;
      }
    }
    // gap is added before the line and spacing after it, so a gap pushes down that line and every
    // line after it.
    y += spacing;
  }
}

bool PdfFixtureWriteSetPages(const std::string& path, const std::vector<std::vector<PdfFixtureSetLine>>& pages,
                             const std::vector<std::string>& heads) {
  const double kLeft = 90, kWidth = 300, kSpacing = 12;
  SetFace face;
  std::vector<PdfFixturePage> out;
  for (size_t p = 0; p < pages.size(); p++) {
    PdfFixturePage page;
    // Pages beyond heads.size() get neither head nor number. The number's advance is subtracted so
    // that it ends at x 390, the right edge of the text block.
    if (p < heads.size()) {
      page.push_back({kLeft, 50, 9, heads[p]});
      const std::string number = std::to_string(p + 1);
      page.push_back({kLeft + kWidth - face.Advance(number, 9), 50, 9, number});
    }
    PdfFixtureSetLines(&page, pages[p], kLeft, 100, kWidth, kSpacing);
    out.push_back(page);
  }
  return PdfFixtureWrite(path, out);
}

void PdfFixtureAddColumn(PdfFixturePage* page, double x, double y, double leading, int lines, const std::string& tag,
                         double size) {
  static const char* const kWords[] = {"and then a few more words", "set down in the column", "as prose runs along",
                                       "for the reader to follow", "one line after another"};
  for (int i = 0; i < lines; i++) {
    char text[96];
    snprintf(text, sizeof(text), "%s%02d %s", tag.c_str(), i, kWords[i % 5]);
    page->push_back({x, y + i * leading, size, text});
  }
}

bool PdfFixtureReadFile(const std::string& path, std::string* out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  // out is cleared only after the open succeeds, so a failed open leaves it untouched.
  out->clear();
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), f)) > 0) out->append(buf, n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

bool PdfFixtureRunPdftotext(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string prog = "pdftotext";
  argv.push_back(&prog[0]);
  // execvp needs non-const char pointers, so the arguments are copied into strings this function
  // owns.
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    execvp("pdftotext", argv.data());
    // Reached only when exec fails; _exit skips the parent's atexit handlers and stdio buffers,
    // and the non-zero status makes the parent return false.
    _exit(127);
  }
  int status = 0;
  time_t start = time(nullptr);
  // Polls every 2 ms rather than blocking. After 60 seconds the child is killed and reaped, and
  // the call returns false; an EINTR from waitpid only repeats the loop.
  for (;;) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return false;
    if (time(nullptr) - start > 60) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    usleep(2000);
  }
  // True only for a normal exit with status 0.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string PdfFixtureTempDir() {
  const char* base = getenv("TMPDIR");
  std::string tmpl = std::string(base && base[0] ? base : "/tmp") + "/lectrel-book-XXXXXX";
  // mkdtemp replaces the Xs in place and creates the folder; an empty result tells the caller it
  // failed.
  if (!mkdtemp(&tmpl[0])) return std::string();
  return tmpl;
}

void PdfFixtureRemoveTree(const std::string& dir) {
  if (dir.empty()) return;
  DIR* d = opendir(dir.c_str());
  if (d) {
    while (struct dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string path = dir + "/" + name;
      struct stat st;
      // lstat does not follow links, so a link to a folder is unlinked rather than descended into.
      // Folders are emptied depth-first before the rmdir below.
      if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        PdfFixtureRemoveTree(path);
      else
        unlink(path.c_str());
    }
    closedir(d);
  }
  rmdir(dir.c_str());
}
