#!/usr/bin/env bash
# The built help file holds the table of contents and a page for every help
# topic the program opens (the topics of the command table's help rows).
set -euo pipefail
chm=$1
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
exit $missing
