# F1 opens the help viewer on the page of the window it was pressed in: the
# main window's general page, and the symbol window's own page.
command -v kchmviewer >/dev/null || fail "the help viewer kchmviewer is not installed"
start_x 1280x1024
first_run
project="$VQ_DIR/Projects/hilfe.vql"
el Vorquill2.01 Hilfe "$project" Anna 1 1 01.02.2025 01.02.2025 >"$project"
set_pref Projekt Rescent_sist "$project"
start_app
win=$(wait_window "Vorquill 2.0 Beta 1 - Hilfe.*") || fail "main window did not appear"
activate "$win"
viewer_running() { pgrep -f "kchmviewer.*$VQ_TMP" >/dev/null; }
stop_viewers() {
  pkill -f "kchmviewer.*$VQ_TMP" 2>/dev/null || true
  until_true "$VQ_WAIT" eval '! viewer_running' || true
}
trap 'stop_viewers; vq_cleanup' EXIT

# viewer_on PAGE: the viewer's window is up, started on PAGE of our help file.
viewer_window() { xdotool search --onlyvisible --name "Vorquill - Hilfe" 2>/dev/null | head -n1 | grep .; }
viewer_on() {
  local id
  id=$(until_true "$VQ_WAIT" viewer_window) || return 1
  pgrep -f "kchmviewer -showPage $1 $VQ_DIR/Help/vorquill2_0.chm" >/dev/null || return 1
  echo "$id"
}

xdotool key F1
viewer_on Allgemein.html >/dev/null || fail "F1 in the main window shows no help on the main window"
shot help_main
stop_viewers
pass "F1 in the main window opens the help at its page"

activate "$win"
xdotool key alt+o
symbols=$(wait_window "$(entry 131)") || fail "symbol window did not open"
wait_focus "$symbols"
xdotool key F1
viewer_on AlleObjekte.html >/dev/null || fail "F1 in the symbol window shows no help on it"
shot help_symbols
stop_viewers
pass "F1 in the symbol window opens the help at the symbol window's page"
activate "$symbols"
xdotool key Escape
wait_for "Escape did not close the symbol window" hidden "$(entry 131)"
close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "program did not end"
