// PDF fixtures drawn with cairo, for the book tests (and the pipeline benchmark).
#ifndef SUPPORT_PDFFIXTURES_H
#define SUPPORT_PDFFIXTURES_H

#include <string>
#include <vector>

// One piece of text on a page, in points from the top left; text in Latin-1 (or UTF-8).
struct PdfFixtureText {
  double x;
  double y;
  double size;
  std::string latin1;
  bool centred = false;  // x is the centre of the text
  bool mono = false;     // a fixed-pitch face, so blanks keep their width
  bool utf8 = false;     // the text is UTF-8 already
};

typedef std::vector<PdfFixtureText> PdfFixturePage;

// A4 pages (595 x 842 points). true when the file was written.
bool PdfFixtureWrite(const std::string& path, const std::vector<PdfFixturePage>& pages);

// The sample book: a running header "THE QUIET HARBOUR" with 8 blanks before "A NOVEL" on every
// page after the first, a centred page number at the foot of every page, long body lines with
// accented Latin-1 letters, page 3 blank, page 4 opening with the chapter title "CHAPTER TWO".
// num_pages of at least 1; pages past 6 repeat the body of page 2.
bool PdfFixtureWriteSampleBook(const std::string& path, int num_pages);

// A line of a printed page for PdfFixtureWriteSetPages: its text, set in DejaVu Serif at size from
// the page's left edge, its words spread to the full width when justified; gap: points more than
// the line spacing above it.
struct PdfFixtureSetLine {
  std::string latin1;
  bool justified = false;
  double gap = 0;
  double size = 10;
};

// Sets lines as a printer does, the first at (x, y), one every `spacing` points (and each line's
// gap more), a justified line's words spread to `width`.
void PdfFixtureSetLines(PdfFixturePage* page, const std::vector<PdfFixtureSetLine>& lines, double x, double y,
                        double width, double spacing);

// Pages set as a printer sets them: lines 300 points wide from x = 90, 12 points apart from
// y = 100, under a running head at y = 50 (heads[i] at the left and the page's number, from 1, at
// the right; no head where heads is shorter). true when the file was written.
bool PdfFixtureWriteSetPages(const std::string& path, const std::vector<std::vector<PdfFixtureSetLine>>& pages,
                             const std::vector<std::string>& heads);

// Lines of running prose set as a column from (x, y) down, one every `leading` points, in a size
// of `size` points: line i reads "<tag><i, two digits> and then a few more words of it", so the
// order of the lines in a text can be checked by their tags.
void PdfFixtureAddColumn(PdfFixturePage* page, double x, double y, double leading, int lines, const std::string& tag,
                         double size = 9);

// The bytes of a PDF written by hand: objects[i] is the body of object i + 1 (object 1 the
// catalog), with its cross-reference table and a trailer that holds trailer_extra too (an
// encryption dictionary, a file identifier). For what cairo cannot draw: a font of one's own
// mapping, an encryption dictionary.
inline std::string PdfFixtureHandWritten(const std::vector<std::string>& objects, const std::string& trailer_extra = "") {
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); i++) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t at : offsets) {
    std::string n = std::to_string(at);
    pdf += std::string(10 - n.size(), '0') + n + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R " + trailer_extra +
         " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// A one-page PDF (objects 1 to 3: catalog, pages, page) whose page shows content with font /F1,
// given as object 4 onward (the font, its maps); the page's content stream is the last object.
inline std::string PdfFixtureHandWrittenPage(const std::string& content, std::vector<std::string> font_objects,
                                             const std::string& trailer_extra = "") {
  const std::string content_ref = std::to_string(4 + font_objects.size()) + " 0 R";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents " +
          content_ref + " >>"};
  objects.insert(objects.end(), font_objects.begin(), font_objects.end());
  objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  return PdfFixtureHandWritten(objects, trailer_extra);
}

// Writes the bytes of a file into out; false when it cannot be read.
bool PdfFixtureReadFile(const std::string& path, std::string* out);

// Runs poppler-utils' pdftotext with the given arguments (no shell, 60 s limit); true on exit 0.
bool PdfFixtureRunPdftotext(const std::vector<std::string>& args);

// A fresh temporary folder (mkdtemp); removed with everything in it by PdfFixtureRemoveTree.
std::string PdfFixtureTempDir();
void PdfFixtureRemoveTree(const std::string& dir);

#endif
