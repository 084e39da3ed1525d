# F1 opens the help viewer on the page of the window it was pressed in: the
# main window's general page, and the symbol window's own page.
command -v kchmviewer >/dev/null || fail "the help viewer kchmviewer is not installed"
start_x 1280x1024
first_run
project="$VQ_DIR/Projects/hilfe.vql"
el Vorquill2.01 Hilfe "$project" Anna 1 1 01.02.2025 01.02.2025 >"$project"
set_pref Projekt Rescent_sist "$project"
start_app
win=$(wait_window "Vorquill 2.0 Beta 1 - Hilfe.*" 30) || fail "main window did not appear"
xdotool windowactivate --sync "$win" 2>/dev/null || true
sleep 0.5
stop_viewers() { pkill -f "kchmviewer.*$VQ_TMP" 2>/dev/null || true; sleep 0.5; }
trap 'stop_viewers; vq_cleanup' EXIT

# viewer_on PAGE: the viewer's window is up, started on PAGE of our help file.
viewer_on() {
  local id
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name "Vorquill - Hilfe" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      pgrep -f "kchmviewer -showPage $1 $VQ_DIR/Help/vorquill2_0.chm" >/dev/null || return 1
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

xdotool key F1
viewer_on Allgemein.html >/dev/null || fail "F1 in the main window shows no help on the main window"
shot help_main
stop_viewers
pass "F1 in the main window opens the help at its page"

xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key alt+o
wait_window "$(entry 131)" 10 >/dev/null || fail "symbol window did not open"
xdotool key F1
viewer_on AlleObjekte.html >/dev/null || fail "F1 in the symbol window shows no help on it"
shot help_symbols
stop_viewers
pass "F1 in the symbol window opens the help at the symbol window's page"
xdotool key Escape
sleep 0.3
close_window "$win"
wait_exit "$VQ_APP" 20 >/dev/null || fail "program did not end"
