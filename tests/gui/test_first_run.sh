# First run in a fresh program folder: the preferences file is created, the
# main window appears after the splash, and closing it stores its position.
start_x 1280x1024
fresh_folder
start_app
win=$(wait_window "Vorquill 2.0 Beta 1" 30) || fail "main window did not appear"
[ -f "$VQ_DIR/Data/Preferences" ] || fail "preferences file not created"
head -c 3 "$VQ_DIR/Data/Preferences" | od -An -tx1 | grep -q "ef bb bf" || fail "preferences without byte-order mark"
[ "$(pref Projekt Pfad_Projekt)" = "$VQ_DIR/Projects/" ] || fail "Pfad_Projekt is $(pref Projekt Pfad_Projekt)"
[ "$(pref 'Fenster Text' Schriftart)" = "Arial" ] || fail "first-run font is $(pref 'Fenster Text' Schriftart)"
# The splash is gone once the main window shows.
sleep 0.3
xdotool search --onlyvisible --name '.*' getwindowgeometry %@ 2>/dev/null | grep -q "Geometry: 300x150" \
  && fail "splash still visible"
# The empty canvas shows the background picture, not a page.
shot first_run
# Move the window, close it with the close box (the window manager's close request).
xdotool windowmove "$win" 120 90
sleep 0.5
xdotool windowactivate --sync "$win" 2>/dev/null || true
close_window "$win"
rc=$(wait_exit "$VQ_APP" 20) || fail "program did not end after the close request"
[ "$rc" = 0 ] || fail "exit status $rc"
x=$(pref 'Fenster Main' Anfang_x); y=$(pref 'Fenster Main' Anfang_y)
[ "$x" -ge 100 ] && [ "$x" -le 140 ] && [ "$y" -ge 70 ] && [ "$y" -le 130 ] || fail "stored position $x,$y"
[ "$(pref Projekt Rescent_sist)" = "" ] || fail "Rescent_sist not cleared"
pass "first run, main window, close stores position ($x,$y)"

# Second start opens at the stored position.
start_app
win=$(wait_window "Vorquill 2.0 Beta 1" 30) || fail "main window did not appear on second start"
sleep 0.3
pos=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
set -- $pos
[ "$1" -ge 100 ] && [ "$1" -le 150 ] && [ "$2" -ge 70 ] && [ "$2" -le 150 ] || fail "reopened at $pos"
close_window "$win"
rc=$(wait_exit "$VQ_APP" 20) || fail "program did not end"
pass "second start at the stored position ($pos)"
