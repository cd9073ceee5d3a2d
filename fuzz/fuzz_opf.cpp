// The OPF reader on any bytes: the package's spine and manifest name parts in the same folder,
// which are converted into one text file.
#include <cstdio>

#include "BookOpf.h"
#include "Config.h"
#include "FuzzSupport.h"
#include "MainLoad.h"
#include "support_MainFakes.h"

namespace {
// A full package for the seeds. The manifest lists its items in another order than the spine and
// puts href before id in one of them. One item is split over two lines. The spine names a JPEG
// item and carries linear="yes", so the reader meets parts that are not text.
const char* const kPackage =
    "<?xml version=\"1.0\"?>\n"
    "<package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"id\">\n"
    "  <metadata><dc:title>Book</dc:title></metadata>\n"
    "  <manifest>\n"
    "    <item href=\"one.html\" id=\"chapter_one\" media-type=\"application/xhtml+xml\"/>\n"
    "    <item id=\"cover\" href=\"cover.jpg\" media-type=\"image/jpeg\"/>\n"
    "    <item id=\"two\" href=\"two.htm\" media-type=\"text/html\"/>\n"
    "    <item id=\"notes\"\n          href=\"notes.txt\" media-type=\"text/plain\"/>\n"
    "  </manifest>\n"
    "  <spine toc=\"ncx\">\n"
    "    <itemref idref=\"chapter_one\"/>\n    <itemref idref=\"cover\"/>\n"
    "    <itemref idref=\"two\" linear=\"yes\"/>\n    <itemref idref=\"notes\"/>\n"
    "  </spine>\n"
    "</package>\n";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  MainFakesAllocBuffers();
  const std::string& d = FuzzDir();
  // Parts named by the seeds' manifests, written once into the folder where each input's package
  // is placed, so that hrefs reach real files.
  FuzzWriteFile(d + "/one.html", "<html><body><p>Chapter one.</p></body></html>\n", 47);
  FuzzWriteFile(d + "/two.htm", "<body><p>Chapter two.</p></body>\n", 33);
  FuzzWriteFile(d + "/notes.txt", "plain notes\n", 12);
  // A file for forms.opf's href 'Chapter%201.html#start': the same name with %20 as a space and
  // without the fragment.
  FuzzWriteFile(d + "/Chapter 1.html", "<p>Chapter 1.</p>\n", 18);
  FuzzSeedRun([](const std::string& seeds) {
    FuzzSeed(seeds, "package.opf", kPackage);
    // No package element and no XML declaration, single-quoted values, and a spine that reverses
    // the manifest and names item b twice.
    FuzzSeed(seeds, "compact.opf",
             "<manifest><item id='a' href='two.htm'/><item id='b' href='one.html'/></manifest>"
             "<spine><itemref idref='b'/><itemref idref='a'/><itemref idref='b'/></spine>");
    // XML's other ways: a namespace prefix, comments, references in values, URL hrefs.
    FuzzSeed(seeds, "forms.opf",
             "<opf:package><opf:manifest><!-- <opf:item id='a' href='x.html'/> -->"
             "<opf:item id='a&amp;b' href='Chapter%201.html#start'/><opf:item id='c' href='tw&#x6F;.htm'/>"
             "</opf:manifest><opf:spine><opf:itemref idref='c'/><!-- <opf:itemref idref='x'/> -->"
             "<opf:itemref idref='a&#38;b'/></opf:spine></opf:package>");
  });
  return 0;
}

// The fakes are reset first, so nothing one input leaves behind reaches the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MainFakesReset();
  // The package sits in the same folder as the parts, so relative hrefs in the input can reach
  // them.
  snprintf(pdf_filename, sizeof(pdf_filename), "%s/book.opf", FuzzDir().c_str());
  snprintf(text_filename, sizeof(text_filename), "%s/book.txt", FuzzDir().c_str());
  snprintf(book_name, sizeof(book_name), "book");
  if (!FuzzWriteFile(pdf_filename, data, size)) return 0;
  // The result is not checked: the input only has to convert and return.
  CreateTextFileFromOpfFile(pdf_filename);
  return 0;
}
