# The new-project dialog as a user meets it: the name field is clicked where
# it shows and typed into, the name is seen in it on the screen; the drafter
# box of the second step is clicked and typed into the same way; the saved
# project file holds both.
start_x 1280x1024
fresh_folder
start_app
main="Vorquill 2.0 Beta 1"
win=$(wait_window "$main") || fail "main window did not appear"
activate "$win"
xdotool key ctrl+n
dlg=$(wait_window "$(entry 13)") || fail "new-project dialog did not open"
wait_focus "$dlg"
read -r dx dy < <(client_origin "$dlg")
shot new_project_open

# dark_in X Y W H: how many pixels of that part of the dialog are dark (text).
dark_in() {
  import -window root -crop "$3x$4+$((dx + $1))+$((dy + $2))" -depth 8 txt:- 2>/dev/null |
    awk -F'[()]' 'NR > 1 { split($2, c, ","); if (c[1] + c[2] + c[3] < 200) n++ } END { print n + 0 }'
}
# typed_shows X Y W H BEFORE: waits until the part holds clearly more dark
# pixels than BEFORE.
more_dark() { [ "$(dark_in "$1" "$2" "$3" "$4")" -gt $(($5 + 40)) ]; }
typed_shows() {
  until_true "$VQ_WAIT" more_dark "$@" && return 0
  echo "dark pixels: $(dark_in "$1" "$2" "$3" "$4"), before: $5" >&2
  return 1
}

# The field row of the dialog, inside its frame.
field="14 63 300 14"
button="300 268 80 19"
before=$(dark_in $field)
ok_before=$(dark_in $button)
xdotool mousemove $((dx + 100)) $((dy + 70)) click 1
xdotool type --delay 30 "Werkstatt"
typed_shows $field "$before" || fail "the typed project name does not show in the field"
shot name_typed
# Text typed into anything but the name field leaves OK disabled (grey).
typed_shows $button "$ok_before" || fail "OK is not enabled by the typed name"
pass "the project name shows where it is typed and enables OK"

xdotool key Return
wait_window "$(entry 21)" >/dev/null || fail "drafter step did not come"
shot drafter_step
# The drafter box now holds the place, empty.
field_empty() { [ "$(dark_in $field)" -lt 40 ]; }
until_true "$VQ_WAIT" field_empty || fail "the name still shows in the drafter step ($(dark_in $field) dark pixels)"
before=$(dark_in $field)
xdotool mousemove $((dx + 100)) $((dy + 72)) click 1
xdotool type --delay 30 "Berta"
typed_shows $field "$before" || fail "the typed drafter does not show in the drafter box"
pass "the drafter box replaces the name field and shows what is typed"

xdotool key Return
chooser=$(wait_window "$(entry 22)") || fail "file chooser did not open"
wait_focus "$chooser"
xdotool key Return
project="$VQ_DIR/Projects/Werkstatt.vql"
until_true "$VQ_WAIT" test -s "$project" || fail "no project file Werkstatt.vql: $(ls "$VQ_DIR/Projects")"
[ "$(sed -n '2p;4p' "$project" | tr '\n' '|')" = "Werkstatt|Berta|" ] ||
  fail "project file header: $(head -n 4 "$project" | tr '\n' '|')"
wait_window "$main - Werkstatt.*" >/dev/null || fail "the new project is not shown"
pass "the saved project holds the typed name and drafter"
