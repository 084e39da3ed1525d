#!/usr/bin/env bash
# help_screenshots.sh PROGRAM_FOLDER OUTPUT_FOLDER
# Pictures for the help pages, taken from the freshly built program on a
# private X server: the main window with a small circuit, the symbol window,
# the text window, the new-page window and the settings dialog. The program
# runs on a copy of its folder so that the build's own folder keeps no
# preferences or projects. Writes PNG files and screenshots.txt (one file
# name a line) into OUTPUT_FOLDER; everything it starts is stopped by pid.
set -euo pipefail
built=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
rm -f "$out"/*.png "$out/screenshots.txt"

tmp=$(mktemp -d /tmp/vqshots.XXXXXX)
pids=()
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  local p
  for p in "${pids[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
die() { echo "help_screenshots: $*" >&2; exit 1; }

# The server picks a free display number itself and tells it, so that two
# builds at once cannot end up drawing on one server; -noreset keeps it from
# starting over, and refusing clients meanwhile, when its first client leaves.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || die "the X server did not start"
export DISPLAY=":$(head -n1 "$tmp/display")"
xdpyinfo >/dev/null 2>&1 || die "the X server does not answer"
# The window manager draws no decorations into the pictures (only the
# client areas are taken) but places and focuses the dialogs as on a desktop.
openbox --sm-disable >"$tmp/wm.log" 2>&1 &
pids+=($!)
sleep 0.3

prog="$tmp/Vorquill"
cp -a "$built/." "$prog/"
rm -f "$prog/Data/Preferences"
main="Vorquill 2.0 Beta 1"
# entry N: text N of the program's language file (window titles).
entry() { sed -n "$((3 * $1 - 1))p" "$prog/Data/lang.txt"; }

start_app() { (cd / && exec "$prog/vorquill" >>"$tmp/app.log" 2>&1) & app=$!; }
wait_window() {
  local id
  for _ in $(seq 1 $((${2:-10} * 10))); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
stop_app() {
  local p=$app
  app=""
  kill "$p" 2>/dev/null || true
  wait "$p" 2>/dev/null || true
}
# take WINDOW NAME: the window's inner area as NAME.png, listed for the pages.
take() {
  import -window "$1" "$out/$2.png" 2>/dev/null || die "no picture of $2"
  echo "$2.png" >>"$out/screenshots.txt"
}

# The first start writes the preferences, which then name the sample
# project to load at the next start.
start_app
w=$(wait_window "$main" 30) || die "the main window did not appear"
xdotool windowactivate --sync "$w" 2>/dev/null || true
xdotool key alt+F4
for _ in $(seq 1 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
stop_app
[ -s "$prog/Data/Preferences" ] || die "the first start wrote no preferences"

# A small lighting circuit: L1 through a fuse and a push button to a lamp
# and back to N, a caption and a frame. Elements: page, number, type, name,
# variant, position and the type's own fields, one line each.
project="$prog/Projects/beispiel.vql"
el() { printf '%s\n' "$@"; }
{
  el Vorquill2.01 Beispiel "$project" Anna 1 1 01.02.2025 01.02.2025
  el 1 1 Rechteck Rechteck 1 40 40 480 180 10 gerade Linie ""
  el 1 2 Text Text 1 60 60 0 0 1 "Beleuchtung Flur" "DejaVu Sans" 14
  el 1 3 leiter_l1 leiter_l1 1 60 130 0 0 "" "" "" ""
  el 1 4 Linie Linie 1 100 140 160 140 10 gerade Linie ""
  el 1 5 sicherung sicherung 1 160 130 0 0 "" "" "" ""
  el 1 6 Linie Linie 1 200 140 260 140 10 gerade Linie ""
  el 1 7 taster_schliesser taster_schliesser 1 260 120 0 0 "" "" "" ""
  el 1 8 Linie Linie 1 300 140 360 140 10 gerade Linie ""
  el 1 9 lampe lampe 1 360 130 0 0 "" "" "" ""
  el 1 10 Linie Linie 1 400 140 460 140 10 gerade Linie ""
  el 1 11 leiter_n leiter_n 1 460 130 0 0 "" "" "" ""
  el 1 12 Text Text 1 160 170 0 0 1 "F1" "DejaVu Sans" 10
  el 1 13 Text Text 1 260 170 0 0 1 "S1" "DejaVu Sans" 10
  el 1 14 Text Text 1 360 170 0 0 1 "E1" "DejaVu Sans" 10
} >"$project"
awk -v p="$project" '
  /^\[/ { ing = (tolower($0) == "[projekt]") }
  ing && tolower($0) ~ /^rescent_sist = / { print "Rescent_sist = " p; next }
  { print }' "$prog/Data/Preferences" >"$tmp/prefs" && mv "$tmp/prefs" "$prog/Data/Preferences"

start_app
win=$(wait_window "$main - Beispiel.*" 30) || die "the sample project did not open"
xdotool windowactivate --sync "$win" 2>/dev/null || true
# The pointer away from the page, so that no element is highlighted.
xdotool mousemove 1270 1010
sleep 0.6
take "$win" hauptfenster

# dialog KEYS... -- TITLE NAME [KEYS...]: opens a window with keys in the
# main window, shows something in it with the further keys, takes it and
# closes it again with Escape.
dialog() {
  local keys=() d
  while [ "$1" != -- ]; do keys+=("$1"); shift; done
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  xdotool key --delay 80 "${keys[@]}"
  d=$(wait_window "$2" 10) || die "the window \"$2\" did not open"
  sleep 0.4
  if [ $# -gt 3 ]; then xdotool key --delay 80 "${@:4}"; sleep 0.4; fi
  take "$d" "$3"
  xdotool key Escape
  sleep 0.3
}
# In the trees the first Down only puts the cursor on the first row.
# The fifth catalogue folder ("Schalter und Taster") opened, its second symbol chosen.
dialog alt+o -- "$(entry 131)" symbolfenster Down Down Down Down Down shift+Right Down Down
dialog alt+t -- Text textfenster K l e m m e space X 1
# The page menu is the third; with one page its first enabled entry is "Neue Seite".
dialog F10 Right Right Down Return -- "$(entry 137)" neueseite
# The settings are the second entry of the last menu ("?").
# Its fourth category is the main window's page.
dialog F10 Left Down Down Return -- "$(entry 169)" einstellungen Down Down Down Down
stop_app
