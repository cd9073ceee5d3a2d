// HTML books (and the HTML and text parts of OPF packages) become the converted text file through
// a small character-by-character converter that reads the markup as a browser tokenizes it: tags
// with attributes, blanks and line ends before their ">", comments skipped whole, raw text
// (<script>, <style>, <svg>, <template>, <title>) and the head not shown, a "<" or ">" that is no
// markup kept as text, character references decoded. One line is written per paragraph, line
// break, heading, list item, definition term and definition, table row (its cells apart) and line
// of preformatted text (which keeps its blanks); elements marked hidden or display:none are left
// out; a page without a body is read from its start. An encoding the page declares (byte-order
// mark, XML declaration, meta charset) is honoured. The paragraph spacing (config's
// html_paragraph_spacing: 0 Less, 1 More, 2 Auto) decides the empty lines between paragraphs;
// Auto decides from a dry run over the start of the file.
#ifndef BOOKHTML_H
#define BOOKHTML_H

// Converts the file named by pdf_filename into text_filename. `append` 0 creates the text file,
// otherwise it is appended to after six line feeds (the later parts of an OPF package).
// `display_name` null shows book_name in the progress box. `title` and `author` are used only
// when `append` is 0. 1 on success and when quit_loading_book is set, 0 on failure (logged).
char CreateTextFileFromHtmlFile(char append, char* display_name, char* title, char* author);

// One run over the source file (`in`, a ComFile handle); `out` null writes nothing. A dry run
// gathers the paragraph statistics of Auto and stops after the 2001st source line. 1, or 0 when a
// read of the source failed (then the run stopped there); a book whose counts (source lines, open
// tags) pass what an int holds ends the run early, logged, and CreateTextFileFromHtmlFile then fails.
char DoConvertHtmlToText(void* in, void* out, char dry_run);

// One source byte through the converter (a source line's end is passed as '\n'). Always 1.
char DoConvertHtmlToTextParseChar(char c, void* out, char dry_run);

// 1 when the characters just processed end with `pattern` (a lower-case letter of the pattern
// also matches its upper case). An empty pattern matches; one of 20 characters or more never does.
char HtmlCheckLastCharsContainString(const char* pattern);

// Ends the pending line; 1 when a line was written. The next line gets the indent of the lists it
// stands in when its first character arrives.
char HtmlConvertFinishCurrentLineIfNeeded(void* out);

// 1 when the letters and digits of `prefix` begin the letters and digits of `text`, compared
// without regard to case; every other character is skipped on both sides.
char HtmlConvertStrIStr(const char* text, const char* prefix);

// Test seam: the next runs start these counts of the book at the values given instead of 0, so
// that a test reaches their limits without a book of gigabytes. All 0 turns it off.
struct HtmlCountStart {
  int lines, paragraphs, pres;
};
void HtmlInjectCountStart(const HtmlCountStart& start);

#endif
