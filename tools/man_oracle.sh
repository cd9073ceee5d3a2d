#!/bin/bash
# The man-page oracle of the paragraph passes: renders man pages as text books at 80 columns and,
# as the truth, at 2000 (where every filled paragraph is one line), in the single-byte text the
# reader keeps, then counts with bench_ParagraphCuts the wrapped lines left cut and the author's
# line ends joined. With MAN_ORACLE_PDF=1 the pages are set as PDFs by groff instead.
# Usage: tools/man_oracle.sh BENCH [PAGE...]   (BENCH: a build's bench_ParagraphCuts)
set -euo pipefail
bench=$1
shift
pages=("$@")
[ ${#pages[@]} -gt 0 ] || pages=(bash tar ls grep find ssh_config sed git curl make dpkg apt-get less crontab)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
args=()
for p in "${pages[@]}"; do
  for w in 80 2000; do
    # groff's hyphen (U+2010) and minus become the reader's "-"; the rest as Latin-1.
    MANWIDTH=$w MAN_KEEP_FORMATTING= man -P cat "$p" 2>/dev/null | sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g' |
      iconv -f UTF-8 -t LATIN1//TRANSLIT >"$dir/$p.$w.txt" || true
  done
  [ -s "$dir/$p.80.txt" ] || continue
  if [ "${MAN_ORACLE_PDF:-0}" = 1 ]; then
    source=$(man -w "$p" 2>/dev/null) || continue
    zcat -f "$source" | groff -man -Tpdf 2>/dev/null >"$dir/$p.pdf" || continue
    args+=("$dir/$p.pdf" "$dir/$p.2000.txt")
  else
    args+=("$dir/$p.80.txt" "$dir/$p.2000.txt")
  fi
done
"$bench" oracle "${args[@]}"
