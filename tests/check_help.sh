#!/usr/bin/env bash
# The built help file holds the table of contents and a page for every help
# topic the program opens (the topics of the command table's help rows).
# With "with-screenshots" (the build had the tools to take them) every
# picture a page marks is in the file as a real PNG of a window and the page
# shows it; in any case no page points to a picture the file lacks.
set -euo pipefail
chm=$1
shots=${2:-without-screenshots}
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
extract_chmLib "$chm" "$out" >/dev/null
topics=$(grep -o 'helpTopic = "[A-Za-z]*"' "$src/src/app/commands.cpp" | sed 's/.*"\(.*\)"/\1/' | sort -u)
[ "$(echo "$topics" | wc -l)" -ge 11 ] || { echo "found only these topics: $topics"; exit 1; }
missing=0
for t in index $topics; do
  f="$out/$t.html"
  if [ ! -s "$f" ]; then echo "no page for topic $t"; missing=1; continue; fi
  grep -q "<h1>" "$f" || { echo "page $t has no heading"; missing=1; }
done
grep -q 'Local" value="Allgemein.html"' "$out/vorquill.hhc" || { echo "the contents tree lacks the main page"; missing=1; }
# marked PAGE: the pictures the page's source marks with a "Bild" comment.
marked() { grep -o '<!-- Bild [A-Za-z0-9_]*\.png' "$src/data/help/$1.html" | sed 's/.* //' || true; }
pictures=0
for page in "$src"/data/help/*.html; do
  t=$(basename "$page" .html)
  for p in $(marked "$t"); do
    pictures=$((pictures + 1))
    if [ "$shots" = with-screenshots ]; then
      f="$out/$p"
      if [ ! -s "$f" ]; then echo "the screenshot $p of page $t is not in the file"; missing=1; continue; fi
      read -r w h < <(identify -format '%w %h\n' "png:$f" 2>/dev/null || echo 0 0)
      [ "$w" -ge 200 ] && [ "$h" -ge 150 ] || { echo "$p is no window picture (${w}x${h})"; missing=1; }
      # A picture of an unmapped or black window has a single colour.
      colours=$(identify -format '%k' "png:$f" 2>/dev/null || echo 0)
      [ "$colours" -ge 16 ] || { echo "$p has only $colours colours"; missing=1; }
      grep -q "<img src=\"$p\"" "$out/$t.html" || { echo "page $t does not show $p"; missing=1; }
    fi
  done
done
[ "$pictures" -ge 5 ] || { echo "the pages mark only $pictures screenshots"; missing=1; }
for f in "$out"/*.html; do
  for p in $(grep -o '<img src="[^"]*"' "$f" | sed 's/.*"\(.*\)"/\1/'); do
    [ -s "$out/$p" ] || { echo "$(basename "$f") shows $p, which is not in the file"; missing=1; }
  done
done
exit $missing
