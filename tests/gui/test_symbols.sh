# Symbols with the keyboard and the real mouse: Alt+O opens the symbol window
# with the catalogue tree focused, arrow keys and Return arm a symbol, a left
# click stamps its mask onto the page snapped down to the grid, a right click
# steps to the next variant (the preview follows), Pointer mode picks a copy
# up and drops it elsewhere, the element pop-up menu deletes one, and the
# saved project file holds the copy that is left.
start_x 1280x1024
first_run
main="Vorquill 2.0 Beta 1"
project="$VQ_DIR/Projects/symbole.vql"
el Vorquill2.01 Symbole "$project" Anna 1 1 01.02.2025 01.02.2025 >"$project"
set_pref Projekt Rescent_sist "$project"

start_app
win=$(wait_window "$main - Symbole.*") || fail "project not reloaded"
activate "$win"
xdotool mousemove 5 5
read -r ox oy < <(wait_page "$win")
[ -n "$ox" ] || fail "no grid dot found on the screen"

off_canvas() { xdotool mousemove $((ox + 950)) $((oy + 300)); }
symbol="$VQ_DIR/Objects/original/kondensator_gepolt"

# mask_off X Y MASK COLOUR: pixels of the mask's box at page (X,Y) that are
# COLOUR where the mask holds something other than 1, or the other way round.
mask_off() {
  local w h
  read -r w h < <(od -An -t d4 -N 8 "$3")
  import -window root -crop "${w}x${h}+$((ox + $1))+$((oy + $2))" -depth 8 txt:- 2>/dev/null |
    awk -v w="$w" -v c="$4" -v vals="$(od -An -t d4 -v -j 8 "$3" | tr -s ' \n' ' ')" '
      BEGIN { split(vals, v, " ") }
      /^[0-9]+,[0-9]+:/ { split($1, p, /[,:]/); i = p[2] * w + p[1] + 1
        if ((index($0, c) > 0) != (v[i] == 1)) bad++; if (v[i] == 1) ones++ }
      END { print ones ? bad + 0 : "all (the mask has no set pixel)" }'
}
expect_mask() { eventually expect_mask_now "$@"; }  # expect_mask X Y VARIANT COLOUR WHAT
expect_mask_now() {
  local off
  off=$(mask_off "$1" "$2" "$symbol/$3.lst" "$4")
  [ "$off" = 0 ] || fail "$5: page ($1,$2) differs from mask $3 in $off pixels"
}
# picture_off X Y FILE: pixels of the screen at page (X,Y) that differ from a picture.
picture_off() {
  local w h
  read -r w h < <(identify -format '%w %h' "$3")
  import -window root -crop "${w}x${h}+$((ox + $1))+$((oy + $2))" +repage "$VQ_TMP/crop.png" 2>/dev/null
  compare -metric AE "$VQ_TMP/crop.png" "$3" null: 2>&1 || true
}
# expect_picture X Y FILE WHAT: waits until the screen at page (X,Y) shows the picture.
expect_picture() { eventually expect_picture_now "$@"; }
expect_picture_now() { [ "$(picture_off "$1" "$2" "$3")" = 0 ] || fail "$4"; }
# expect_blank X Y W H WHAT: waits until that page box shows nothing but page and grid.
expect_blank() { eventually expect_blank_now "$@"; }
expect_blank_now() { [ "$(dark_pixels "$1" "$2" "$3" "$4")" = 0 ] || fail "$5"; }

# The symbol window over the main window, the tree focused with its folders
# closed: Down twice to the second folder, Shift+Right opens it, Down twice to
# its second symbol, Return is OK.
xdotool key alt+o
sw=$(wait_window "$(entry 131)") || fail "symbol window did not open"
wait_focus "$sw"
[ "$(xwininfo -id "$sw" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = 300x500 ] ||
  fail "symbol window is not 300 x 500"
xdotool key Down Down shift+Right Down Down
shot symbol_window
xdotool key Return
wait_for "Return did not hide the symbol window" hidden "$(entry 131)"
pass "symbol chosen in the window with the keyboard"

# Variant 1 under the pointer, snapped down to the grid, then stamped.
at 204 156
at 203 157
shot preview_v1
expect_picture 200 150 "$symbol/1000.bmp" "preview differs from 1000.bmp"
xdotool click 1
off_canvas
expect_mask 200 150 1 '#000000' "first copy"
pass "variant 1 previewed and placed at the grid point below the pointer"

# A right click steps to variant 2: the next pass shows its picture alone.
at 405 158
xdotool click 3
at 404 157
expect_picture 400 150 "$symbol/2000.bmp" "preview differs from 2000.bmp after the right click"
shot preview_v2
[ "$(dark_pixels 421 150 20 21)" = 0 ] || fail "variant 1's preview left behind beside variant 2"
xdotool click 1
off_canvas
shot placed
expect_mask 400 150 2 '#000000' "second copy"
expect_mask 200 150 1 '#000000' "first copy after the second"
pass "right click stepped to variant 2, the tool stayed armed"

# Pointer mode: the first copy lights green where its mask is set, a click
# picks it up, another click drops it elsewhere; the page is drawn again.
wait_focus "$win"
xdotool key alt+m
at 201 160
shot hover_first
expect_mask 200 150 1 '#00FF00' "hovered first copy"
expect_mask 400 150 2 '#000000' "second copy while the first is hovered"
xdotool click 1
at 305 306
at 303 307
expect_picture 300 300 "$symbol/1000.bmp" "moving preview differs from 1000.bmp"
shot moving
edit_click "the copy was not dropped"
off_canvas
expect_mask 300 300 1 '#000000' "moved copy"
shot moved
[ "$(dark_pixels 200 150 41 21)" = 0 ] || fail "the moved copy is still at its old place"
expect_mask 400 150 2 '#000000' "second copy after the move"
pass "picked up and dropped at the grid point below the pointer"

# The element pop-up menu on the moved copy: the second entry deletes it.
at 301 310
expect_mask 300 300 1 '#00FF00' "hovered moved copy"
xdotool click 3
wait_for "the element menu did not open" menu_open
shot popup
xdotool key Down Down Return
off_canvas
expect_blank 300 300 41 21 "the deleted copy is still on the page"
shot deleted
expect_mask 400 150 2 '#000000' "the copy left after the delete"
pass "deleted through the element pop-up menu"

# Save from the File menu (New, Open, Save); the file holds the one copy left.
before=$(sig "$project")
xdotool mousemove --window "$win" 29 12 click 1
wait_for "the File menu did not open" menu_open
xdotool key Down Down Down Return
wait_for "Save did not write the project" written_since "$project" "$before"
close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "program did not end (a question left open?)"
blocks=$(tail -n +9 "$project" | tr '\n' '|')
[ "$blocks" = "1|1|Kondensator, gepolt|kondensator_gepolt|2|400|150|0|0||||original|" ] ||
  fail "element blocks: $blocks"
pass "the project file holds the copy that is left"
