# The settings dialog with the real mouse and keys: opened from the "?" menu,
# the main window page chosen in the category tree, the red grid slider
# dragged by its handle, a catalogue symbol dragged into the favourites below
# their last row, OK; then the new first favourite of the main window placed
# on the page and saved, the grid dots of the page in the new colour and the
# preferences file holding it.
start_x 1280x1024
first_run
main="Vorquill 2.0 Beta 1"
project="$VQ_DIR/Projects/einstellung.vql"
el Vorquill2.01 Einstellung "$project" Anna 1 1 01.02.2025 01.02.2025 >"$project"
set_pref Projekt Rescent_sist "$project"

start_app
win=$(wait_window "$main - Einstellung.*") || fail "project not reloaded"
activate "$win"
xdotool mousemove 5 5
read -r ox oy < <(wait_page "$win")
[ -n "$ox" ] || fail "no grid dot found on the screen"
[ "$(pref "Fenster Main" Grid_Rot)" = 0 ] || fail "first-run red is not 0"

# The settings are the second item of the last menu.
xdotool key F10 Left Down Down Return
dlg=$(wait_window "$(entry 169)") || fail "settings dialog did not open"
wait_focus "$dlg"
read -r dx dy < <(client_origin "$dlg")
shot settings_open
dialog_area() { echo "$dx $dy $(xwininfo -id "$dlg" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')"; }
# click_in X Y: a click at a point of the dialog's inner area; waits until the
# dialog shows what the click changed (a widget the next click aims at may
# only be there then). The pointer's own highlight settles first.
click_in() {
  local area before
  area=$(dialog_area)
  xdotool mousemove $((dx + $1)) $((dy + $2))
  wait_for "the dialog did not settle under the pointer" area_still $area
  before=$(area_sum $area)
  xdotool click 1
  wait_for "a click at ($1,$2) changed nothing in the dialog" area_changed $area "$before"
}
# drag_in X1 Y1 X2 Y2: the left button held from one point of the dialog to
# another, the pointer moving in steps as a hand moves it. The pauses are the
# hand's pace, not waits for the program; before the button goes up the
# dialog must have drawn what the drag shows (a drop target answers the drag
# through the X server, after the pointer events already queued).
drag_in() {
  local k area
  area=$(dialog_area)
  xdotool mousemove $((dx + $1)) $((dy + $2))
  wait_for "the dialog did not settle under the pointer" area_still $area
  xdotool mousedown 1; sleep 0.3
  for k in $(seq 1 20); do
    xdotool mousemove $((dx + $1 + ($3 - $1) * k / 20)) $((dy + $2 + ($4 - $2) * k / 20)); sleep 0.1
  done
  # A last small move over the target, as a hand never stops dead.
  xdotool mousemove_relative 2 2; sleep 0.3
  xdotool mousemove_relative -- -2 -2
  wait_for "the dialog did not settle during the drag" area_still $area
  xdotool mouseup 1
  wait_for "the dialog did not settle after the drop" area_still $area
}

# A click on the grid option already selected on the lines page counts as a
# change: Escape then asks before discarding; No keeps the dialog open.
click_in 70 146
# The option already selected looks the same after the click: nothing to wait
# for, and the Escape behind it is taken in order.
xdotool mousemove $((dx + 230)) $((dy + 212)) click 1
xdotool key Escape
question=$(entry 405 | sed 's/[?.*]/\\&/g')
ask=$(wait_window "$question") || fail "Escape after an option click did not ask"
wait_focus "$ask"
xdotool key Tab Return
wait_for "the question is still open after No" hidden "$question"
visible "$(entry 169)" || fail "No closed the settings dialog"
pass "an option click counts as a change and Escape asks before discarding"

# OK for that change alone leaves the grid colour as the first run stored it
# (blue 255, above the sliders' usual top of 220) and the pictures untouched.
blank_sum=$(md5sum <"$VQ_DIR/Data/Bilder/projekt.bmp")
symbol_sum=$(md5sum <"$VQ_DIR/Objects/original/widerstand/1000.bmp")
# Return goes to the window with the focus: the dialog's, once the question has given it back.
wait_focus "$dlg"
xdotool key Return
wait_for "Return did not close the settings dialog" hidden "$(entry 169)"
[ "$(pref "Fenster Main" Grid_Blau)" = 255 ] || fail "an OK without a colour change wrote blue $(pref "Fenster Main" Grid_Blau)"
[ "$(md5sum <"$VQ_DIR/Data/Bilder/projekt.bmp")" = "$blank_sum" ] || fail "an OK without a colour change repainted the page"
[ "$(md5sum <"$VQ_DIR/Objects/original/widerstand/1000.bmp")" = "$symbol_sum" ] ||
  fail "an OK without a colour change repainted the symbols"
pass "an OK without a colour change keeps the stored colour and every picture"

wait_focus "$win"
xdotool key F10 Left Down Down Return
dlg=$(wait_window "$(entry 169)") || fail "settings dialog did not open again"
wait_focus "$dlg"
read -r dx dy < <(client_origin "$dlg")

# "Hauptfenster", the fourth row of the category tree.
click_in 70 96
# The red slider's handle, at 0, dragged to the right.
drag_in 402 93 470 93
shot slider_moved
# "Widerstand, einstellbar" from the catalogue onto the empty space below the
# last favourite.
drag_in 480 318 250 420
shot symbol_dropped
pass "slider dragged and symbol dropped into the favourites"

# OK repaints the grid dots of every picture of the symbol library before the
# dialog goes, which takes its time on a loaded machine and under the sanitizers.
wait_focus "$dlg"
xdotool key Return
wait_s=300 wait_for "the dialog is still open five minutes after Return" hidden "$(entry 169)"
xdotool mousemove 5 5
r=$(pref "Fenster Main" Grid_Rot) g=$(pref "Fenster Main" Grid_Gruen) b=$(pref "Fenster Main" Grid_Blau)
wait_for "the page's grid dots were not repainted in $r,$g,$b" pixel_is $((ox + 10)) $((oy + 10)) "$r,$g,$b"
shot applied
[ "$r" -gt 0 ] && [ "$r" -le 220 ] || fail "red written as '$r'"
[ "$g" = 0 ] || fail "green written as '$g'"
# The blue slider reaches the first run's 255, which stays as it was.
[ "$b" = 255 ] || fail "blue written as '$b'"
for p in 10,10 440,300 870,570; do
  got=$(pixel $((ox + ${p%,*})) $((oy + ${p#*,})))
  [ "$got" = "$r,$g,$b" ] || fail "grid dot ($p) of the page is $got, expected $r,$g,$b"
done
got=$(pixel $((ox + 15)) $((oy + 15)))
[ "$got" = 255,255,255 ] || fail "page pixel (15,15) between the dots is $got"
[ "$(sqlite3 "$VQ_DIR/Objects/main.obj" 'select Datei from Treeoft order by Platzierung limit 1')" = widerstand_einstellbar ] ||
  fail "the dropped symbol is not the first favourite in the database"
pass "OK wrote the grid colour $r,$g,$b into the preferences and painted the page's grid dots with it"

# The first row of the main window's favourites list arms the new favourite;
# a click places it and Save writes it into the project file.
# The program takes the pointer events in order: the row arms the favourite
# before the click on the page places it.
xdotool mousemove $((ox + 925)) $((oy + 237)) click 1
xdotool mousemove $((ox + 201)) $((oy + 203))
xdotool mousemove $((ox + 200)) $((oy + 200)) click 1
xdotool mousemove --window "$win" 29 12 click 1
wait_for "the File menu did not open" menu_open
xdotool key Down Down Down Return
placed() { grep -qx widerstand_einstellbar "$project"; }
until_true "$VQ_WAIT" placed || fail "the placed favourite is not in the saved project: $(tail -n +9 "$project" | tr '\n' ,)"
shot placed
pass "the main window's first favourite is the dropped symbol"
