// The named character references of HTML.
#ifndef BOOKHTMLNAMES_H
#define BOOKHTMLNAMES_H

// The Unicode character HTML 4 names `name` (the text between "&" and ";", matched with its case as
// HTML matches it: "Eacute" and "eacute" are two characters), or -1 when HTML 4 has no such name.
// "apos", which HTML 4 lacks and every browser reads, is taken too.
long HtmlNamedCharacter(const char* name);

#endif
