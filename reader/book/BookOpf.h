// OPF e-book packages: the spine lists the book's parts in reading order by id, the manifest maps
// each id to a file. The package is read with plain searches (no XML parser) as XML is written:
// comments skipped, elements with any namespace prefix ("opf:spine"), attribute values with their
// entity and character references decoded. A manifest href is a URL: its "#fragment" is dropped
// and its percent escapes decoded, and it names a file relative to the package's folder. Each HTML
// or text part is converted in spine order by the HTML converter, the first part creating the
// converted text file and each later one appended after six line feeds; a part of another kind is
// skipped, and so is a part the spine names by an id the manifest lacks; one that cannot be read
// fails the book, each logged by name.
#ifndef BOOKOPF_H
#define BOOKOPF_H

// Converts the package at `path` into text_filename. 1 when at least one part was converted (also
// when quit_loading_book is set during a part), 0 on failure (logged). pdf_filename names the
// package again afterwards, whatever the outcome.
char CreateTextFileFromOpfFile(char* path);

#endif
