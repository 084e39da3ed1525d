#!/usr/bin/env bash
# The symbol generator refuses a label that touches a stroke or another label
# in any variant, naming the file and line, and accepts one a single blank
# pixel away. Each case replaces the resistor's description in a copy of the
# data folder and runs the generator on it, building that symbol alone.
set -euo pipefail
gen=$1
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
cp -r "$src/data/symbols" "$src/data/catalogue" "$work/data/"
sym="$work/data/symbols/widerstand.sym"
failed=0

# expect WANT DESCRIPTION: WANT is "ok" or the message gen_data must give.
expect() {
  local want=$1 out rc=0
  printf '%s\n' "$2" >"$sym"
  out=$("$gen" --symbol "$work/data" "$work/program" widerstand 2>&1) || rc=$?
  if [ "$want" = ok ]; then
    [ "$rc" = 0 ] || { echo "refused, should pass: $2 -> $out"; failed=1; }
  else
    [ "$rc" != 0 ] && [[ "$out" == *"widerstand.sym:$want"* ]] || { echo "want widerstand.sym:$want, got rc $rc: $out"; failed=1; }
  fi
}

# A minus sign on the lead itself, one right next to the lead's end, and one
# with a blank column between (a lead of half the width keeps the turned
# variant clear, where the label stands below the lead's end).
expect "2: in variant 1 the text touches a stroke" "size 4 2
text 10 7 1 -
line 0 10 40 10
pin 0 10
pin 40 10"
expect "4: in variant 1 the text touches a stroke" "size 4 2
variants 2
line 0 10 20 10
text 21 7 1 -
pin 0 10"
expect ok "size 4 2
variants 2
line 0 10 20 10
text 22 7 1 -
pin 0 10"
# Clear as drawn, but turned once the label stands on the lead.
expect "6: in variant 2 the text touches a stroke" "size 4 4
variants 2
line 0 20 12 20
circle 20 20 8
line 28 20 40 20
text 15 3 1 RD
pin 0 20
pin 40 20"
# Two labels side by side with no blank column between them; three columns
# apart they are clear, also when turned, where they stand one above the
# other.
expect "5: in variant 1 the text touches another text" "size 4 3
variants 2
line 0 20 40 20
text 5 2 1 A
text 10 2 1 M
pin 0 20
pin 40 20"
expect "5: in variant 2 the text touches another text" "size 4 3
variants 2
line 0 20 40 20
text 5 2 1 A
text 12 2 1 M
pin 0 20
pin 40 20"
expect ok "size 4 3
variants 2
line 0 20 40 20
text 5 2 1 A
text 13 2 1 M
pin 0 20
pin 40 20"
exit $failed
