# Drawing with the real mouse: the straight-line tool by its shortcut and a red
# rubber band on the screen, the line window through Alt+E and Return, undo
# with F2, the text window with its history file, the rectangle window's close
# button keeping its place, saving from the menu, and the project file and
# the page after a restart.
start_x 1280x1024
first_run
main="Vorquill 2.0 Beta 1"
project="$VQ_DIR/Projects/plan.vql"
printf '%s\n' Vorquill2.01 Plan "$project" Anna 1 1 01.02.2025 01.02.2025 >"$project"
set_pref Projekt Rescent_sist "$project"

start_app
win=$(wait_window "$main - Plan.*") || fail "project not reloaded"
activate "$win"
read -r ox oy < <(wait_page "$win")
[ -n "$ox" ] || fail "no grid dot found on the screen"

# The pointer's position on the canvas widget is the page coordinate: the
# page picture starts at the widget's top-left pixel.
page_px() { pixel $((ox + $1)) $((oy + $2)); }
expect_px() { eventually expect_px_now "$@"; }  # expect_px X Y COLOUR WHAT, once drawn
expect_px_now() {
  local got
  got=$(page_px "$1" "$2")
  [ "$got" = "$3" ] || fail "$4: page pixel ($1,$2) is $got, expected $3"
}

# Straight line: first point, then the pointer moves and a red rubber band
# follows it, snapped to the grid and made horizontal.
xdotool key alt+l
first_point 100 100
at 297 103
at 298 104
shot rubber_band
for x in 100 101 150 200 299 300; do expect_px $x 100 255,0,0 "rubber band"; done
expect_px 200 104 255,255,255 "beside the rubber band"
edit_click "the straight line was not drawn"
at 200 200
for x in 100 200 300; do expect_px $x 100 0,0,0 "finished straight line"; done
expect_px 301 100 255,255,255 "past the line's end"
pass "straight line drawn with a red rubber band"

# The line window: Alt+E opens it over a disabled main window, Return selects
# the line tool with the window's choices (step 10, solid, axis-parallel).
xdotool key alt+e
lw=$(wait_window "$(entry 97)") || fail "line window did not open"
wait_focus "$lw"
close_window "$lw"  # its own close box does nothing
# Pauses in which a close request that worked would show.
sleep 0.5
visible "$(entry 97)" || fail "the close box closed the line window"
close_window "$win"  # the main window is disabled: its close box asks nothing to end
sleep 0.5
[ -s "$VQ_TMP/app$VQ_APP.rc" ] && fail "closing the disabled main window ended the program"
visible "$(entry 97)" || fail "closing the disabled main window hid the line window"
wait_focus "$lw"
xdotool key Return
wait_for "Return did not hide the line window" hidden "$(entry 97)"
first_point 400 200
at 405 348
edit_click "the line of the line window's tool was not drawn"
expect_px 400 305 0,0,0 "line of the line tool"
expect_px 400 200 0,0,0 "line start"
# A right click brings the window back; Escape leaves it without a tool.
xdotool click 3
lw=$(wait_window "$(entry 97)") || fail "right click did not reopen the line window"
wait_focus "$lw"
xdotool key Escape
wait_for "Escape did not hide the line window" hidden "$(entry 97)"
pass "line window: Return, right click and Escape"

wait_focus "$win"
xdotool key F2
at 210 210
expect_px 400 305 255,255,255 "undone line"
expect_px 200 100 0,0,0 "the line before it"
pass "F2 took the last line back"

# The text window: the typed text goes into the history file, Return selects
# the text tool and a click places the text (grid step 5 of the preferences).
wait_focus "$win"
xdotool key alt+t
tw=$(wait_window Text) || fail "text window did not open"
wait_focus "$tw"
xdotool type --delay 40 "Klemme X1"
xdotool mousemove --window "$tw" 280 22 click 1  # remember text
remembered() { [ "$(cat "$VQ_DIR/Data/ac.dat" 2>/dev/null)" = "Klemme X1" ]; }
until_true "$VQ_WAIT" remembered || fail "ac.dat holds: $(cat "$VQ_DIR/Data/ac.dat")"
xdotool key Return
wait_for "Return did not hide the text window" hidden Text
at 602 402
at 601 401
text_there() { [ "$(dark_pixels 600 400 90 20)" -gt 10 ]; }
wait_for "no text preview under the pointer" text_there
shot text_preview
edit_click "the text was not placed"
at 700 500
# The preview looked like the placed text: the canvas must have followed the
# pointer away before the text left behind counts.
settle $ox $oy 883 577
wait_for "no text placed" text_there
pass "text window: history file, Return, text placed"

# The rectangle window's close button keeps the place the user moved it to.
wait_focus "$win"
xdotool key alt+r
rw=$(wait_window "$(entry 108)") || fail "rectangle window did not open"
xdotool windowmove --sync "$rw" 300 250
read -r bx by < <(client_origin "$rw")
xdotool mousemove --window "$rw" 120 277 click 1  # close
wait_for "close button did not close the rectangle window" hidden "$(entry 108)"
[ "$(pref "Fenster Rechteck" Anfang_x)" != 100 ] || fail "rectangle window position not stored"
wait_focus "$win"
xdotool key alt+r
rw=$(wait_window "$(entry 108)") || fail "rectangle window did not open again"
read -r cx cy < <(client_origin "$rw")
[ "$cx $cy" = "$bx $by" ] || fail "rectangle window reopened at $cx $cy, left at $bx $by"
wait_focus "$rw"
xdotool key Escape
wait_for "Escape did not close the rectangle window" hidden "$(entry 108)"
pass "rectangle window reopened where it was closed"

# A double click with the point tool places one point.
wait_focus "$win"
xdotool key alt+v
at 704 103
at 703 104
edit_click "the double click placed no point" --repeat 2 --delay 80 1
at 650 150
expect_px 700 100 0,0,0 "point"
pass "double click placed a point"

# Save from the File menu (New, Open, Save).
before=$(sig "$project")
xdotool mousemove --window "$win" 29 12 click 1
wait_for "the File menu did not open" menu_open
xdotool key Down Down Down Return
wait_for "Save did not write the project" written_since "$project" "$before"
close_window "$win"
rc=$(wait_exit "$VQ_APP") || fail "program did not end (a question left open?)"

# Three elements, sorted by catalogue name: the line, one point, the text;
# each block without its element number, fields joined by commas.
blocks=$(tail -n +9 "$project" | awk '{ i = (NR - 1) % 13; if (i >= 2) printf "%s,", $0; if (i == 12) printf "|" }')
case "$blocks" in
  "Linie,Linie,1,100,100,300,100,10,gerade,Linie,,|Punkt,Punkt,1,699,99,"*",,,,,|Text,Text,1,600,400,"*",5,Klemme X1,Arial,10,|") ;;
  *) fail "element blocks: $blocks" ;;
esac
[ "$(tail -n +9 "$project" | wc -l)" = 39 ] || fail "project file has $(wc -l <"$project") lines"
pass "project file holds the line, the point and the text"

start_app
win=$(wait_window "$main - Plan.*") || fail "project not reloaded after the restart"
xdotool mousemove 5 5
read -r ox oy < <(wait_page "$win")
expect_px 200 100 0,0,0 "reloaded line"
expect_px 400 305 255,255,255 "undone line after reload"
expect_px 700 100 0,0,0 "reloaded point"
[ "$(dark_pixels 600 400 90 20)" -gt 10 ] || fail "no text after reload"
pass "page comes back after a restart"
close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "program did not end"
