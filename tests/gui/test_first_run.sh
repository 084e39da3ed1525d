# First run in a fresh program folder: the preferences file is created, the
# main window appears after the splash, and closing it stores its position.
start_x 1280x1024
fresh_folder
start_app
# The splash comes first; the main window is shown only when it goes.
wait_for "no splash window" splash_visible
xdotool search --onlyvisible --name "^Vorquill 2.0 Beta 1\$" >/dev/null 2>&1 && fail "main window shown beside the splash"
win=$(wait_window "Vorquill 2.0 Beta 1") || fail "main window did not appear"
[ -f "$VQ_DIR/Data/Preferences" ] || fail "preferences file not created"
head -c 3 "$VQ_DIR/Data/Preferences" | od -An -tx1 | grep -q "ef bb bf" || fail "preferences without byte-order mark"
[ "$(pref Projekt Pfad_Projekt)" = "$VQ_DIR/Projects/" ] || fail "Pfad_Projekt is $(pref Projekt Pfad_Projekt)"
[ "$(pref 'Fenster Text' Schriftart)" = "Arial" ] || fail "first-run font is $(pref 'Fenster Text' Schriftart)"
splash_visible && fail "splash still visible beside the main window"
# Fixed size: the inner area is 1020 x 670 and the size hints pin it there.
xwininfo -id "$win" | grep -q "Width: 1020" || fail "main window width $(xwininfo -id "$win" | grep Width)"
xwininfo -id "$win" | grep -q "Height: 670" || fail "main window height $(xwininfo -id "$win" | grep Height)"
xprop -id "$win" WM_NORMAL_HINTS | grep -q "maximum size: 1020 by 670" || fail "main window resizable"
# Without a project the canvas shows the background picture, not a page with its grid.
read -r ox oy < <(client_origin "$win")
blue=$(import -window root -crop "881x500+$ox+$((oy + 120))" miff:- 2>/dev/null |
  convert - -fill black +opaque "#0000FF" -format "%[max]" info:)
[ "$blue" = 0 ] || fail "grid dots on the canvas while no project is open"
# Move the window, close it with the close box (the window manager's close request).
xdotool windowmove --sync "$win" 120 90
activate "$win"
close_window "$win"
rc=$(wait_exit "$VQ_APP") || fail "program did not end after the close request"
[ "$rc" = 0 ] || fail "exit status $rc"
x=$(pref 'Fenster Main' Anfang_x); y=$(pref 'Fenster Main' Anfang_y)
[ "$x" -ge 100 ] && [ "$x" -le 140 ] && [ "$y" -ge 70 ] && [ "$y" -le 130 ] || fail "stored position $x,$y"
[ "$(pref Projekt Rescent_sist)" = "" ] || fail "Rescent_sist not cleared"
pass "first run, main window, close stores position ($x,$y)"

# Second start opens at the stored position.
start_app
win=$(wait_window "Vorquill 2.0 Beta 1") || fail "main window did not appear on second start"
pos=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
set -- $pos
[ "$1" -ge 100 ] && [ "$1" -le 150 ] && [ "$2" -ge 70 ] && [ "$2" -le 150 ] || fail "reopened at $pos"
close_window "$win"
rc=$(wait_exit "$VQ_APP") || fail "program did not end"
pass "second start at the stored position ($pos)"
