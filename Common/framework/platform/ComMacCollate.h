// The order of names the user's file manager shows: ICU's collator for the locale the environment
// names for collation.
#ifndef COM_MAC_COLLATE_H
#define COM_MAC_COLLATE_H

// Compares two file names as the user's locale sorts words: case and marks count only after the
// letters themselves (apple, Émile, Zeta, zoo), each language's own letters in its own place (ö
// with o in German, after z in Swedish). The locale is that of LC_ALL, else LC_COLLATE, else LANG;
// none, "C" or "POSIX" takes the language-neutral order. A name's bytes are read as UTF-8, a byte
// that begins no sequence as Windows Latin-1. Names that collate alike are ordered by their bytes,
// so only a name equals itself. Answers <0, 0 or >0.
int ComMacCollateCompare(const char* a, const char* b);

#endif
