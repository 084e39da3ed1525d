#!/usr/bin/env bash
# vorquill-export without any X display: a project of three pages as one PDF
# of three A4 landscape pages with title, author and creator, each page the
# sheet the BMP export writes; exports of one project at once; --version and
# the refusal of a damaged project.
set -euo pipefail
built=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a "$built/." "$work/prog/" 2>/dev/null || { mkdir -p "$work/prog"; cp -a "$built/." "$work/prog/"; }
cli="$work/prog/vorquill-export"
project="$work/prog/Projects/werk.vql"
printf '%s\n' Vorquill2.01 Werk "$project" "M. Ohm" 1 3 01.02.2025 01.02.2025 \
  1 1 Linie Linie 1 100 100 400 100 10 gerade Linie "" \
  2 1 lampe lampe 1 200 200 0 0 "" "" "" original \
  3 1 Text Text 1 50 50 0 0 5 "Seite drei" "DejaVu Sans" 12 >"$project"

fail() { echo "FAIL: $*"; exit 1; }
env -u DISPLAY "$cli" --version | grep -q "Vorquill" || fail "--version"
env -u DISPLAY "$cli" --format pdf --out "$work/out" "$project" || fail "pdf export failed"
pdf="$work/out/werk_1.pdf"
[ -f "$pdf" ] || fail "no $pdf"
info=$(pdfinfo "$pdf")
grep -q '^Pages: *3$' <<<"$info" || fail "page count: $info"
grep -q '^Title: *Werk$' <<<"$info" || fail "title: $info"
grep -q '^Author: *M. Ohm$' <<<"$info" || fail "author: $info"
grep -q '^Creator: *vorquill-export' <<<"$info" || fail "creator: $info"
grep -Eq '^Page size: *841.8[0-9]* x 595.2[0-9]* pts' <<<"$info" || fail "not A4 landscape: $info"
ls -A "$work/out" | grep -qv '^werk_1.pdf$' && fail "left behind: $(ls -A "$work/out")"
# The embedded picture is the sheet at its own pixel size, kept whole.
pdfimages -list "$pdf" | awk 'NR > 2 { if ($4 != 910 || $5 != 641) bad = 1; n++ } END { exit !(n == 3 && !bad) }' ||
  fail "the pages do not carry the 910 x 641 sheets: $(pdfimages -list "$pdf")"
pdfimages -f 3 -l 3 -png "$pdf" "$work/page"
env -u DISPLAY "$cli" --format bmp --pages 3 --out "$work/out" "$project" || fail "bmp export failed"
convert "$work/page-000.png" -depth 8 rgb:"$work/a.rgb"
convert "$work/out/werk_1/3.bmp" -depth 8 rgb:"$work/b.rgb"
cmp -s "$work/a.rgb" "$work/b.rgb" || fail "page 3 of the PDF differs from the BMP sheet of page 3"

# Four exports of one project at once, as PDF and as pictures, on one and on
# two processes each: every one succeeds with a result of its own, complete,
# and no work of theirs is left.
for format in pdf bmp; do
  pids=()
  for i in 1 2 3 4; do
    env -u DISPLAY "$cli" --format $format -j $((1 + i % 2)) --out "$work/many_$format" "$project" 2>"$work/err_$i" &
    pids+=($!)
  done
  for i in 1 2 3 4; do
    wait "${pids[$((i - 1))]}" || fail "$format export $i of four at once failed: $(cat "$work/err_$i")"
  done
  if [ $format = pdf ]; then
    [ "$(ls -A "$work/many_pdf" | sort | tr '\n' ' ')" = "werk_1.pdf werk_2.pdf werk_3.pdf werk_4.pdf " ] ||
      fail "four PDF exports at once left: $(ls -A "$work/many_pdf")"
    for i in 1 2 3 4; do
      grep -q '^Pages: *3$' <<<"$(pdfinfo "$work/many_pdf/werk_$i.pdf")" || fail "werk_$i.pdf does not hold 3 pages"
      pdfimages -list "$work/many_pdf/werk_$i.pdf" | awk 'NR > 2 { n++ } END { exit n != 3 }' ||
        fail "werk_$i.pdf does not carry 3 sheets"
    done
  else
    [ "$(ls -A "$work/many_bmp" | sort | tr '\n' ' ')" = "werk_1 werk_2 werk_3 werk_4 " ] ||
      fail "four picture exports at once left: $(ls -A "$work/many_bmp")"
    for i in 1 2 3 4; do
      cmp -s "$work/many_bmp/werk_$i/3.bmp" "$work/out/werk_1/3.bmp" || fail "werk_$i/3.bmp is not the sheet of page 3"
      [ "$(ls -A "$work/many_bmp/werk_$i" | tr '\n' ' ')" = "1.bmp 2.bmp 3.bmp " ] ||
        fail "werk_$i holds: $(ls -A "$work/many_bmp/werk_$i")"
    done
  fi
done

echo "Kein Projekt" >"$work/bad.vql"
if env -u DISPLAY "$cli" --out "$work/out" "$work/bad.vql" 2>"$work/err"; then fail "a damaged project was exported"; fi
grep -q "$work/bad.vql" "$work/err" || fail "the damaged project is not named: $(cat "$work/err")"
echo "PASS"
