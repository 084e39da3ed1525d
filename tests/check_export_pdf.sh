#!/usr/bin/env bash
# vorquill-export without any X display: a project of three pages as one PDF
# of three A4 landscape vector pages with title, author and creator, embedded
# fonts and text a reader finds, whole to an outside checker; A3 paper; one
# SVG per page; the same bytes on every run; exports of one project at once;
# --version and the refusal of a damaged project.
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
grep -q '^Creator: *Vorquill' <<<"$info" || fail "creator: $info"
grep -Eq '^Page size: *841.8[0-9]* x 595.2[0-9]* pts' <<<"$info" || fail "not A4 landscape: $info"
ls -A "$work/out" | grep -qv '^werk_1.pdf$' && fail "left behind: $(ls -A "$work/out")"
# An outside reader of the whole file: its structure, cross references and streams.
qpdf --check "$pdf" >"$work/qpdf.log" 2>&1 || fail "qpdf --check: $(cat "$work/qpdf.log")"
# Vector pages: no picture anywhere, the fonts embedded, the words findable.
[ "$(pdfimages -list "$pdf" | awk 'NR > 2' | wc -l)" = 0 ] || fail "pictures in the PDF: $(pdfimages -list "$pdf")"
fonts=$(pdffonts "$pdf" | awk 'NR > 2')
[ -n "$fonts" ] || fail "no fonts in the PDF"
awk '{ if ($(NF-4) != "yes") bad = 1 } END { exit bad }' <<<"$fonts" || fail "a font is not embedded: $fonts"
text=$(pdftotext -layout "$pdf" -)
for word in "Projekt: Werk" "M. Ohm" "Seite drei" "Seite 3 von 3"; do
  grep -qF "$word" <<<"$text" || fail "pdftotext does not find '$word' in: $text"
done
# Exported again, the same bytes.
env -u DISPLAY "$cli" --format pdf --out "$work/out" "$project" || fail "second pdf export failed"
cmp "$pdf" "$work/out/werk_2.pdf" || fail "a second export of the same project differs"
env -u DISPLAY "$cli" --format pdf --paper a3 --pages 2 --out "$work/a3" "$project" || fail "a3 export failed"
info=$(pdfinfo "$work/a3/werk_1.pdf")
grep -Eq '^Page size: *1190.5[0-9]* x 841.8[0-9]* pts' <<<"$info" || fail "not A3 landscape: $info"
grep -q '^Pages: *1$' <<<"$info" || fail "--pages 2 gave: $info"
qpdf --check "$work/a3/werk_1.pdf" >"$work/qpdf.log" 2>&1 || fail "qpdf --check (A3): $(cat "$work/qpdf.log")"
if env -u DISPLAY "$cli" --format pdf --paper letter "$project" 2>/dev/null; then fail "an unknown paper was taken"; fi
# One SVG per page, again the same bytes on a second run.
env -u DISPLAY "$cli" --format svg --out "$work/svg" "$project" || fail "svg export failed"
env -u DISPLAY "$cli" --format svg --out "$work/svg" "$project" || fail "second svg export failed"
[ "$(ls -A "$work/svg/werk_1" | tr '\n' ' ')" = "1.svg 2.svg 3.svg " ] || fail "svg folder holds: $(ls -A "$work/svg/werk_1")"
for n in 1 2 3; do
  head -c 300 "$work/svg/werk_1/$n.svg" | grep -q '<svg' || fail "$n.svg is no SVG drawing"
done
diff -r "$work/svg/werk_1" "$work/svg/werk_2" >/dev/null || fail "a second SVG export differs"

env -u DISPLAY "$cli" --format bmp --pages 3 --out "$work/bmp" "$project" || fail "bmp export failed"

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
      cmp -s "$work/many_pdf/werk_$i.pdf" "$pdf" || fail "werk_$i.pdf differs from the export made alone"
    done
  else
    [ "$(ls -A "$work/many_bmp" | sort | tr '\n' ' ')" = "werk_1 werk_2 werk_3 werk_4 " ] ||
      fail "four picture exports at once left: $(ls -A "$work/many_bmp")"
    for i in 1 2 3 4; do
      cmp -s "$work/many_bmp/werk_$i/3.bmp" "$work/bmp/werk_1/3.bmp" || fail "werk_$i/3.bmp is not the sheet of page 3"
      [ "$(ls -A "$work/many_bmp/werk_$i" | tr '\n' ' ')" = "1.bmp 2.bmp 3.bmp " ] ||
        fail "werk_$i holds: $(ls -A "$work/many_bmp/werk_$i")"
    done
  fi
done

echo "Kein Projekt" >"$work/bad.vql"
if env -u DISPLAY "$cli" --out "$work/out" "$work/bad.vql" 2>"$work/err"; then fail "a damaged project was exported"; fi
grep -q "$work/bad.vql" "$work/err" || fail "the damaged project is not named: $(cat "$work/err")"
echo "PASS"
