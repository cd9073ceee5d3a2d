// The PDF library's text-extraction tool run in-process: the text of each page in physical
// layout, Latin-1, one form feed after each page, with a progress procedure as pages are done.
//
// The book is read once, into memory, and its pages are extracted on every core: one document of
// the library per worker thread (its documents are not shared between threads), all opened on
// those bytes, the pages joined in page order on the calling thread, so the text is the same byte
// for byte whatever the number of workers. A book too big to hold in memory is read from its file
// page by page on the calling thread alone. Under an address-space limit the workers are as many
// as the process may map (each thread's stack and allocator arena count); where a worker cannot be
// had or runs out of memory, the pages not yet written go to half as many, down to the calling
// thread alone: the whole text, or a clean failure, never an abort. A book whose pages cannot fit
// in what the process may still map (the library aborts on an allocation of its own that fails)
// is refused before its first page.
#ifndef BOOKPDF_H
#define BOOKPDF_H

#include <cstddef>
#include <cstdint>

typedef char (*_PdfProgressProc)(int first_page, int last_page, int page_done);

// Handed to the next pdftotext_main call; null means none. It is called on the calling thread only,
// with the number of pages done so far counted from first_page (first_page - 1 + pages done, so
// last_page at the end), after pages are done and every 50 ms or so meanwhile; an answer of 0
// stops the conversion within the page each worker is on.
extern _PdfProgressProc pdftotext_displayProgressProc;

void pdftotext_setDisplayProgressProc(_PdfProgressProc proc);

// What becomes of the extracted text before it is written, handed to the next pdftotext_main
// calls; null writes the text in the encoding of "-enc" (Latin-1 by default). With a procedure the
// text is extracted as UTF-8, whatever "-enc" says, and given to it on the calling thread in page
// order, in pieces that never cut a character: it writes the bytes to put in the file into out
// (room for 3 x len + 4 bytes) and answers their number. A null text ends the text (it writes what
// it held back, into room for 16 bytes, and starts afresh); it is also called so before the first
// page, its bytes dropped.
typedef size_t (*_PdfTextMapProc)(const char* text, size_t len, char* out);
void pdftotext_setTextMapProc(_PdfTextMapProc proc);

// The file the next calls write the line facts of the text into (see BookLineFacts.h): one record
// per line of the text file, then the trailer naming the text; null (the default) writes none. A
// conversion that fails or is stopped leaves the file cut or empty; the caller discards it with
// the text.
void pdftotext_setLineFactsName(const char* path);

// The number of worker threads of the next calls: 0 (the default) as many as the cores this
// process may run on, at most 16, and fewer for books of over 8000 pages (each worker's document
// keeps the pages it has gone through); never more than the pages to extract.
void pdftotext_setWorkers(int workers);
// The number of workers pdftotext_main would use for a book of num_pages pages.
int pdftotext_workersFor(int num_pages);

// Books of at most this many bytes are read into memory; bigger ones are read from their file on
// the calling thread alone. A negative value (the default) is a quarter of the machine's memory
// (and of what the process may still map, under an address-space limit).
void pdftotext_setInMemoryLimit(int64_t bytes);

// Why the last pdftotext_main call could not open or convert its document (its answer 1).
enum PdfOpenFailure { kPdfOpenOther = 0, kPdfOpenPassword, kPdfOpenDamaged, kPdfOpenNoMemory };
PdfOpenFailure pdftotext_openFailure();

// The command line of the tool: [options] <PDF-file> [<text-file>]. 0 done, also when the progress
// procedure stopped it (then no file takes the output's name: a stopped text is never taken for
// the book); 1 the document cannot be opened, a read of it failed or memory ran out (logged), 2
// the output cannot be created or could not be written whole (then no file takes the output's
// name), 99 bad arguments or no text encoding.
int pdftotext_main(int argc, char** argv);

#endif
