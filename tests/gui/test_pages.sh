# Pages with the real keys and mouse: a second page from the new-page window,
# a point drawn on it, Left, Right and F5 moving between the pages, the page
# copied into the page clipboard file and pasted into a third page after the
# questions that follow adding it, a page deleted after its question, the
# drafter changed in the properties window, and the saved project file.
start_x 1280x1024
first_run
main="Vorquill 2.0 Beta 1"
project="$VQ_DIR/Projects/seiten.vql"
clip="$VQ_DIR/Data/seite_kopie.dat"
el Vorquill2.01 Seiten "$project" Anna 1 1 01.02.2025 01.02.2025 >"$project"
set_pref Projekt Rescent_sist "$project"
rm -f "$clip"

today=$(date +%d.%m.%Y)  # the opened date the program writes
start_app
title() { echo "$main - Seiten$(entry 52)$1$(entry 53)$2"; }
win=$(wait_window "$(title 1 1)") || fail "project not reloaded"
activate "$win"
xdotool mousemove 5 5
read -r ox oy < <(wait_page "$win")
[ -n "$ox" ] || fail "no grid dot found on the screen"

off_canvas() { xdotool mousemove $((ox + 950)) $((oy + 600)); }
# on_page C P WHAT: the title bar names page C of P.
on_page() {
  wait_window "$(title "$1" "$2")" >/dev/null ||
    fail "$3: the title is \"$(xdotool getwindowname "$win")\", not page $1 of $2"
}
# The point drawn below sits on the grid point (300,250), a 3 x 3 black box.
# point_state / empty_state: what is wrong with the page shown, nothing when
# it is the page with just the point / the empty page.
point_state() {
  local p got
  for p in 299,249 300,250 301,251; do
    got=$(pixel $((ox + ${p%,*})) $((oy + ${p#*,})))
    [ "$got" = 0,0,0 ] || { echo "page pixel ($p) is $got, not the black point"; return; }
  done
  [ "$(dark_pixels 0 0 860 560)" = 9 ] || echo "the page holds more than the point"
}
empty_state() {
  [ "$(dark_pixels 0 0 860 560)" = 0 ] || { echo "the page is not empty"; return; }
  [ "$(pixel $((ox + 300)) $((oy + 250)))" = 0,0,255 ] || echo "no grid dot where the point would be"
}
# page_is STATE: true when the page shown has nothing wrong in STATE's eyes.
page_is() { [ -z "$("$1")" ]; }
# point_shown WHAT / page_empty WHAT: waits for the page to be drawn so.
point_shown() { until_true "$VQ_WAIT" page_is point_state || fail "$1: $(point_state)"; }
page_empty() { until_true "$VQ_WAIT" page_is empty_state || fail "$1: $(empty_state)"; }
# page_menu N: the Nth enabled entry of the Seite menu, by keyboard.
page_menu() {
  wait_focus "$win"
  xdotool key F10 Right Right
  for _ in $(seq 1 "$1"); do xdotool key Down; done
  wait_for "the Seite menu did not open" menu_open
  xdotool key Return
}
# answer TITLE yes|no SHOT: the question named TITLE is up; Yes has the focus.
answer() {
  local q
  q=$(wait_window "$1") || fail "the question \"$1\" did not come"
  wait_focus "$q"
  shot "question_$3"
  if [ "$2" = no ]; then xdotool key Tab; fi
  xdotool key Return
  wait_for "the question \"$1\" stayed after the answer" hidden "$1"
}
# element_blocks: the project file's elements, fields joined by commas, each block ended by |.
element_blocks() {
  tail -n +9 "$project" | awk '{ printf "%s%s", $0, (NR % 13 ? "," : "|") }'
}

# With one page "Gehe zu Seite" is disabled, so the first enabled entry is
# "Neue Seite"; its window opens with "append" chosen and Return is OK.
page_menu 1
nw=$(wait_window "$(entry 137)") || fail "new-page window did not open"
wait_focus "$nw"
shot new_page_window
[ "$(xwininfo -id "$nw" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = 400x310 ] ||
  fail "new-page window is not 400 x 310"
xdotool key Return
on_page 2 2 "after the new-page window"
page_empty "new page 2"
pass "page 2 appended from the new-page window"

wait_focus "$win"
xdotool key alt+v
at 304 253
at 303 254
xdotool click 1
xdotool key Escape
off_canvas
shot point_on_page2
point_shown "page 2 after the click"
pass "point drawn on page 2"

# The arrow keys turn the page wherever the focus is; here the favourites
# list holds it, which would move its own cursor with them.
wait_focus "$win"
xdotool key Left
on_page 1 2 "Left"
page_empty "page 1 after Left"
shot page1_after_left
wait_focus "$win"
xdotool key Right
on_page 2 2 "Right"
point_shown "page 2 after Right"
pass "Left and Right move between the pages"

# The 1 typed over the selected 2 replaces it.
wait_focus "$win"
xdotool key F5
gw=$(wait_window "$(entry 147)") || fail "go-to-page window did not open"
wait_focus "$gw"
xdotool key ctrl+a
xdotool type 1
shot go_to_page
xdotool key Return
on_page 1 2 "F5, 1, Return"
page_empty "page 1 after F5"
pass "F5 went to page 1"

# Page 2 copied (Gehe zu, Neue Seite, Seite kopieren): the file holds the point.
wait_focus "$win"
xdotool key Right
on_page 2 2 "Right to page 2 again"
page_menu 3
clip_holds() { [ "$(tr '\n' ',' <"$clip" 2>/dev/null)" = "2,1,Punkt,Punkt,1,299,249,0,0,,,,," ]; }
until_true "$VQ_WAIT" clip_holds ||
  fail "page clipboard file after copying: $(tr '\n' ',' <"$clip" 2>/dev/null)"
pass "page 2 copied into the page clipboard file"

# A third page appended: the paste question, the save question the edit brings,
# then whether the file stays (No: it goes).
page_menu 2
nw=$(wait_window "$(entry 137)") || fail "new-page window did not open the second time"
wait_focus "$nw"
xdotool key Return
answer "$(entry 160)" yes paste
answer "$(entry 49)" yes save
answer "$(entry 163)" no keep
on_page 3 3 "after pasting"
off_canvas
shot pasted_page3
point_shown "page 3 after the paste"
[ -e "$clip" ] && fail "the page clipboard file is still there after answering No"
[ "$(sed -n 6p "$project")|$(element_blocks)" = \
  "3|2,1,Punkt,Punkt,1,299,249,0,0,,,,|3,1,Punkt,Punkt,1,299,249,0,0,,,,|" ] ||
  fail "project file after the paste: $(sed -n 6p "$project")|$(element_blocks)"
pass "page 3 added with the copied page pasted, saved, the clipboard file gone"

# Page 1 deleted (the fourth entry of the Seite menu) after its question: the
# two pages with the point move down to pages 1 and 2, page 1 is shown.
# One key at a time: a second key pressed while the first one's page is
# still being drawn on a loaded machine can go missing.
wait_focus "$win"
xdotool key Left
on_page 2 3 "Left from page 3"
xdotool key Left
on_page 1 3 "Left twice from page 3"
page_menu 4
answer "$(entry 363)" yes delete
on_page 1 2 "after deleting page 1"
off_canvas
shot deleted_page1
point_shown "the former page 2, now page 1"
pass "page 1 deleted after its question"

# The drafter in the properties window: the name field has the focus, Tab
# passes the read-only path to the drafter field; Return is OK. The File
# menu's entries: New, Open, Save (enabled by the delete), Save as, Close,
# Properties.
wait_focus "$win"
xdotool key F10 Down Down Down Down Down Down
wait_for "the File menu did not open" menu_open
shot file_menu
xdotool key Return
pw=$(wait_window "$(entry 36)Seiten") || fail "properties window did not open"
wait_focus "$pw"
xdotool key Tab Tab ctrl+a
xdotool type Bernd
shot properties
xdotool key Return
wait_for "Return did not close the properties window" hidden "$(entry 36)Seiten"

# Saved from the File menu (New, Open, Save).
wait_focus "$win"
xdotool key F10 Down Down Down Return
saved() { [ "$(sed -n 4p "$project")" = Bernd ]; }
wait_for "the project was not saved with the new drafter" saved
close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "program did not end (a question left open?)"
header=$(head -n 8 "$project" | tr '\n' '|')
case "$header" in
  "Vorquill2.01|Seiten|$project|Bernd|1|2|01.02.2025|$today|" | \
  "Vorquill2.01|Seiten|$project|Bernd|1|2|01.02.2025|$(date +%d.%m.%Y)|") ;;
  *) fail "header of the saved file: $header" ;;
esac
[ "$(element_blocks)" = "1,1,Punkt,Punkt,1,299,249,0,0,,,,|2,1,Punkt,Punkt,1,299,249,0,0,,,,|" ] ||
  fail "element blocks of the saved file: $(element_blocks)"
pass "saved with the new drafter, two pages and the point on each"
