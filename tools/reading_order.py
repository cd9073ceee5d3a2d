#!/usr/bin/env python3
"""How far the reader's paragraphs of PDFs keep the author's order of words.

For each PDF, the paragraphs the reader makes of it (`bench_ParagraphCuts show`, which converts the
PDF with its line facts) are read as one run of words, and so is the library's own reading order
(`pdftotext -enc Latin1` without `-layout`, which reads columns one after the other). A pair of
neighbouring words of the reader's run that is a pair of neighbours nowhere in the library's run is
out of order; the figure is such pairs per 1,000 pairs. Words are runs of letters and digits, in
lower case; a word cut by a line-end hyphen is joined in both runs, and the letters of ligatures
are dropped from both. Also printed: the letters of
each run.

Usage: tools/reading_order.py BENCH_PARAGRAPHCUTS PDF[=TRUTH]...
where a PDF's TRUTH, a text file of its words in the author's order (the source it was set from),
stands in for the library's order, on a paper the library itself reads across the columns.
"""
import re
import subprocess
import sys

WORD = re.compile(rb"[A-Za-z0-9\xc0-\xd6\xd8-\xf6\xf8-\xff]+")


def words(text):
    # A word cut by a line-end hyphen is joined, whether the reader joined it, kept its hyphen or
    # left it cut; so are words joined by a hyphen, alike in both runs.
    text = re.sub(rb"([A-Za-z])-\s*([a-z])", rb"\1\2", text)
    # A ligature (fi, fl, ff, ffi, ffl) is a character Latin-1 lacks, so the converted text may
    # drop it: its letters are dropped from both runs.
    text = re.sub(rb"ffi|ffl|ff|fi|fl", b"", text)
    return [w.lower() for w in WORD.findall(text)]


def letters(text):
    return sum(1 for c in text if (65 <= c <= 90) or (97 <= c <= 122) or c >= 0xC0)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    bench, pdfs = sys.argv[1], sys.argv[2:]
    total_pairs = total_out = 0
    for arg in pdfs:
        pdf, _, truth_file = arg.partition("=")
        ours = subprocess.run([bench, "show", pdf], capture_output=True, check=True).stdout
        if truth_file:
            with open(truth_file, "rb") as f:
                truth = f.read()
        else:
            truth = subprocess.run(["pdftotext", "-enc", "Latin1", pdf, "-"], capture_output=True, check=True).stdout
        mine, theirs = words(ours), words(truth)
        known = set(zip(theirs, theirs[1:]))
        pairs = list(zip(mine, mine[1:]))
        out = sum(1 for p in pairs if p not in known)
        total_pairs += len(pairs)
        total_out += out
        print("book %s pairs %d out_of_order %d per_1000 %.1f letters %d library_letters %d" %
              (pdf.rsplit("/", 1)[-1], len(pairs), out, 1000.0 * out / max(1, len(pairs)), letters(ours),
               letters(truth)))
    print("total pairs %d out_of_order %d per_1000 %.1f" % (total_pairs, total_out,
                                                            1000.0 * total_out / max(1, total_pairs)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
