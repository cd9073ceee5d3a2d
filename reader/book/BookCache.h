// The converted text file: every book is read through one plain single-byte text file, kept as a
// cache in the preferences folder. Single-byte text books are their own text file; UTF-8 text books,
// and UTF-16 and UTF-32 ones with a byte-order mark, are converted to Windows Latin-1, PDF books go through the PDF library's text extraction, HTML
// and OPF books through the program's own converters.
#ifndef BOOKCACHE_H
#define BOOKCACHE_H

#include <cstddef>

// 1 when text_filename names a usable text file, held open for the layout passes (also after a
// cancelled conversion, holding nothing: the caller tests quit_loading_book), 0 on failure.
char CreateTextFileIfNeeded();

// 1 when the last CreateTextFileIfNeeded converted the book into text_filename; 0 when it found
// the file there (or the book is its own text file).
char CreateTextFileMadeByLastLoad();
// 1 when the last CreateTextFileIfNeeded converted the book into text_filename but could not write
// its record (the next load converts it again); 0 when the conversion was recorded, or the file was
// found there (or the book is its own text file). A cancelled load deletes only such a file: a
// text kept with its record is a finished conversion, and no record is left without its text.
char CreateTextFileLeftUnrecorded();

// 1 when the last CreateTextFileIfNeeded refused the book because so many of its letters (two
// in five) are of scripts the book font cannot show that it cannot be read (logged; no cache is
// kept, so every open is refused alike).
char CreateTextFileRefusedForFont();

// Why the last CreateTextFileIfNeeded could not open a PDF (logged): 1 it is locked by a password,
// 2 it is damaged (cut short, no cross-reference table, no catalog, not a PDF at all), 3 there was
// not enough memory to convert it; 0 otherwise.
char CreateTextFileRefusedPdf();

// 1 when the last CreateTextFileIfNeeded could not convert the book because the disk of its text
// file is full (logged; nothing of the conversion is kept).
char CreateTextFileRefusedDiskFull();

// 1 when the last CreateTextFileIfNeeded refused a text book whose byte-order mark names UTF-16 or
// UTF-32 but whose bytes cannot be decoded as that (logged; no cache is kept).
char CreateTextFileRefusedUndecodable();

// The names of the book at path book (name: its file name without folder and last extension) in
// the data folder dir: its entry among the remembered books into entry, and its converted text
// file into cache (entry_size and cache_size bytes). told_apart 0 names it by its file name, as
// every release has named books; 1 tells that name apart by a hash of the book's real path (links
// and relative paths resolved): "content~1a2b3c4d". The cache's file name leaves room in its folder
// for the files kept beside it ("<cache>.src", "<cache>.lines"): a longer one is cut and told apart
// by a hash of the entry ("<cut>~<hash>.txt"), and a book named like the log file gets a name of
// its own. 0 when a name does not fit.
char BookCacheNames(const char* dir, const char* book, const char* name, char told_apart, char* entry,
                    size_t entry_size, char* cache, size_t cache_size);

// Which book the record beside the cache file named cache says the cache was made from (whatever
// conversion made it), the paths compared as real paths: 1 the book at path book; 2 this book
// moved (the book recorded is gone, and this one has its size and modification time); 0 another
// book (still there, or gone and not this one); -1 there is no record to read.
int BookCacheRecordNamesBook(const char* cache, const char* book);

// What the data folder's file of the name file is: 1 a converted text (or what an interrupted
// conversion of an earlier release left of one), 2 a file kept beside one (the record of its
// book, a PDF's line facts, also as earlier releases named them), 0 anything else (the log too).
int BookCacheFileKind(const char* file);

// The text file that CreateTextFileIfNeeded found or made stays open until this call (made at the
// end of every load, whatever its outcome), so the layout passes all read that one file.
void BookTextFileRelease();
// A handle of its own (closed by the caller), at the start, on the text file held for the name now
// in text_filename: the file the cache step checked, whatever has taken its name since. Where
// none is held for that name (a text file laid out on its own), the file of that name. Null on
// failure (logged).
void* BookTextFileOpenForPass();

// Page progress of a PDF conversion: 1 goes on, 0 stops after the page just done.
char DisplayProgressProc(int first_page, int last_page, int page_done);

#endif
