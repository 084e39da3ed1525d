#!/usr/bin/env bash
# The language generator keeps the entries' names out of the language file it
# writes, and refuses a source whose names the program could not use: a name
# given twice, a name that is no upper camel case identifier, a line without
# a name, or an entry named differently in the German and the English source.
# Each case edits one line of a copy of the real sources.
#
# Usage: check_gen_lang.sh <gen_lang binary>
set -euo pipefail
gen=$1
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The language file as the program reads it: "#### n", the text, an empty
# line, for every entry in number order.
expected_language_file() {
  awk -F'\t' '/^[0-9]/ { n = $1 + 0; text[n] = substr($0, length($1 $2) + 3); if (n > last) last = n }
              END { for (n = 1; n <= last; n++) printf "#### %d\n%s\n\n", n, text[n] }' "$1"
}

# Names and texts as given: both files, the header naming entry 1 and the last.
cp "$src/data/lang/de.txt" "$work/de.txt"
cp "$src/data/lang/en.txt" "$work/en.txt"
if "$gen" "$work/de.txt" "$work/lang.txt" 2>"$work/err"; then
  cmp -s "$work/lang.txt" <(expected_language_file "$work/de.txt") ||
    { echo "the language file differs from its source's texts"; failed=1; }
else
  echo "refused the shipped German source: $(cat "$work/err")"; failed=1
fi
if "$gen" --ids "$work/de.txt" "$work/en.txt" "$work/text_ids.h" 2>"$work/err"; then
  first=$(awk -F'\t' '/^[0-9]/ { print $2; exit }' "$work/de.txt")
  last=$(awk -F'\t' '/^[0-9]/ { name = $2; n = $1 + 0 } END { print name " = " n "," }' "$work/de.txt")
  grep -q "enum class Text : int {" "$work/text_ids.h" && grep -qx "    $first = 1," "$work/text_ids.h" &&
    grep -qx "    $last" "$work/text_ids.h" || { echo "header lacks the enum, $first = 1 or $last"; failed=1; }
else
  echo "refused the shipped sources' names: $(cat "$work/err")"; failed=1
fi

# refused WHAT FILE SED-SCRIPT MODE: edits FILE (de or en) in a fresh copy;
# MODE "file" runs the language file step on it, "ids" the header step on
# both. The step must fail, say WHAT, and write nothing.
refused() {
  local what=$1 file=$2 edit=$3 mode=$4 out rc=0
  cp "$src/data/lang/de.txt" "$work/de.txt"
  cp "$src/data/lang/en.txt" "$work/en.txt"
  sed -i "$edit" "$work/$file.txt"
  rm -f "$work/out"
  if [ "$mode" = file ]; then
    out=$("$gen" "$work/$file.txt" "$work/out" 2>&1) || rc=$?
  else
    out=$("$gen" --ids "$work/de.txt" "$work/en.txt" "$work/out" 2>&1) || rc=$?
  fi
  if [ "$rc" = 0 ] || [[ "$out" != *"$what"* ]] || [ -e "$work/out" ]; then
    echo "$file, $edit ($mode): want a refusal saying '$what', got rc $rc: $out"; failed=1
  fi
}

name_of() { awk -F'\t' -v n="$1" '/^[0-9]/ && $1 + 0 == n { print $2 }' "$src/data/lang/de.txt"; }
two=$(name_of 2)
seven=$(name_of 7)

refused "is already the name of entry 1" de "s/^001\t[^\t]*\t/001\t$two\t/" file
refused "is already the name of entry 1" en "s/^001\t[^\t]*\t/001\t$two\t/" file
refused "does not start with a capital letter" de "s/^003\t\([^\t]*\)\t/003\tlower\1\t/" file
refused "does not start with a capital letter" de "s/^003\t[^\t]*\t/003\t9Lives\t/" file
refused "holds a character other than a letter or a digit" en "s/^004\t\([^\t]*\)\t/004\t\1_Old\t/" file
refused "has no small letter" en "s/^005\t[^\t]*\t/005\tTRUE\t/" file
refused "the name is empty" de "s/^005\t[^\t]*\t/005\t\t/" file
refused "found fewer than two TABs" de "s/^006\t[^\t]*\t/006\t/" file
refused "is named \"${seven}Renamed\" here but \"$seven\"" de "s/^007\t$seven\t/007\t${seven}Renamed\t/" ids
refused "is named \"$seven\" here but \"${seven}Renamed\"" en "s/^007\t$seven\t/007\t${seven}Renamed\t/" ids
# A bad name in either source stops the header too.
refused "is already the name of entry 1" en "s/^001\t[^\t]*\t/001\t$two\t/" ids

exit $failed
