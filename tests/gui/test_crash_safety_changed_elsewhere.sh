# A section of the crash-safety test in a file of its own, so that it runs
# beside the other sections rather than after them.
#
# A restored project still notices a file changed after the crash: an unsaved
# line in a small project, the program killed, another program appends a
# rectangle to the project file, the next start restores the line (Yes), and
# Save asks whether to overwrite the file changed elsewhere. Cancel leaves the
# other program's rectangle in the file; Yes at the next Save writes the
# restored state, and a clean exit leaves no session record behind.
start_x 1280x1024
first_run
main="Vorquill 2.0 Beta 1"
project="$VQ_DIR/Projects/klein.vql"
session="$VQ_DIR/Rescent/Sitzung"
# text NAME: the German text of a language entry, found by its name in the
# language source the installed file was made from.
text() { awk -F'\t' -v n="$1" '$2 == n { print $3; exit }' "$VQ_GUI_DIR/../../data/lang/de.txt"; }
question=$(text RecoveryTitle)
elsewhere=$(text ChangedElsewhereTitle)
[ -n "$question" ] && [ -n "$elsewhere" ] || fail "language entries not found by name"

el Vorquill2.01 Klein "$project" Anna 1 1 01.02.2025 01.02.2025 \
  1 1 Linie Linie 1 100 400 300 400 10 gerade Linie "" >"$project"
set_pref Projekt Rescent_sist "$project"
set_pref Projekt "Letztes Projekt laden" 1

# launch: starts the program and finds its own process id (the child of the
# subshell start_app runs it in), the one the kill is aimed at.
launch() {
  start_app
  local sub=${VQ_PIDS[-1]}
  VQ_PID=
  until_true "$VQ_WAIT" pgrep -P "$sub" >/dev/null || fail "the program's process did not appear"
  VQ_PID=$(pgrep -P "$sub" | head -n1)
}

# shown: the main window with the project, and the page on the screen.
shown() {
  win=$(wait_window "$main - Klein.*") || fail "the project was not shown"
  activate "$win"
  xdotool mousemove 5 5
  read -r ox oy < <(wait_page "$win")
  [ -n "$ox" ] || fail "no page on the screen"
}

red_at() { pixel_is $((ox + $1)) $((oy + $2)) 255,0,0; }

# save_from_menu: File menu (New, Open, Save), Save.
save_from_menu() {
  activate "$win"
  xdotool mousemove --window "$win" 29 12 click 1
  wait_for "the File menu did not open" menu_open
  xdotool key Down Down Down Return
}

launch
shown
# One unsaved line with the straight-line tool; the session record names it.
before=$(sig "$session")
xdotool key alt+l
first_point 100 100
at 297 103
wait_for "no rubber band from the first point" red_at 110 100
xdotool click 1
wait_for "the edit did not reach the session record" written_since "$session" "$before"

kill -KILL "$VQ_PID" 2>/dev/null || fail "the program had ended before the kill"
rc=$(wait_exit "$VQ_APP") || fail "the killed program did not end"
[ "$rc" = 137 ] || fail "the program ended with $rc before it was killed"

# Another program appends a rectangle to the file while the editor is down.
el 1 2 Rechteck Rechteck 1 500 300 600 350 10 gerade Linie "" >>"$project"
changed=$(md5sum <"$project")

launch
q=$(wait_window "$question") || fail "no question \"$question\" after the kill"
wait_focus "$q"
xdotool key Return  # Yes: restored
wait_for "the question stayed after Yes" hidden "$question"
shown
[ "$(md5sum <"$project")" = "$changed" ] || fail "restoring changed the project file"
pass "the unsaved line was offered and restored after the kill"

save_from_menu
c=$(wait_window "$elsewhere") || fail "Save overwrote a file changed elsewhere without asking"
shot changed_elsewhere
wait_focus "$c"
xdotool key Tab Tab Return  # Cancel: not saved
wait_for "the question stayed after Cancel" hidden "$elsewhere"
[ "$(md5sum <"$project")" = "$changed" ] || fail "Cancel wrote the project file"
pass "Save of the restored project asked before overwriting the file changed elsewhere; Cancel kept it"

before=$(sig "$project")
save_from_menu
c=$(wait_window "$elsewhere") || fail "the second Save did not ask again"
wait_focus "$c"
xdotool key Return  # Yes: overwritten with the restored state
wait_for "Yes did not write the project" written_since "$project" "$before"
grep -qx Rechteck "$project" && fail "the restored state holds the other program's rectangle"
n=$(($(wc -l <"$project") - 8))
[ "$n" = 26 ] || fail "the restored state holds $((n / 13)) elements, not the first line and the one drawn before the kill"
close_window "$win"
rc=$(wait_exit "$VQ_APP") || fail "the program did not end on the close box"
[ "$rc" = 0 ] || fail "the program ended with $rc"
[ ! -e "$session" ] || fail "a clean exit left the session record behind"
pass "Yes wrote the restored state, and the exit was clean"
