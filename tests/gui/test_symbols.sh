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
win=$(wait_window "$main - Symbole.*" 30) || fail "project not reloaded"
xdotool windowactivate --sync "$win" 2>/dev/null || true
sleep 0.5
xdotool mousemove 5 5
sleep 0.3
read -r ox oy < <(page_origin "$win")
[ -n "$ox" ] || fail "no grid dot found on the screen"

at() { xdotool mousemove $((ox + $1)) $((oy + $2)); sleep 0.3; }
click_at() { at "$1" "$2"; xdotool click "${3:-1}"; sleep 0.5; }
off_canvas() { xdotool mousemove $((ox + 950)) $((oy + 300)); sleep 0.4; }
visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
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
expect_mask() {  # expect_mask X Y VARIANT COLOUR WHAT
  local off
  off=$(mask_off "$1" "$2" "$symbol/$3.lst" "$4")
  [ "$off" = 0 ] || fail "$5: page ($1,$2) differs from mask $3 in $off pixels"
}
# dark_pixels X Y W H: pixels of a page box that are neither white nor grid blue.
dark_pixels() {
  import -window root -crop "$3x$4+$((ox + $1))+$((oy + $2))" -depth 8 txt:- 2>/dev/null |
    tail -n +2 | grep -vc '#FFFFFF\|#0000FF' || true
}
# picture_off X Y FILE: pixels of the screen at page (X,Y) that differ from a picture.
picture_off() {
  local w h
  read -r w h < <(identify -format '%w %h' "$3")
  import -window root -crop "${w}x${h}+$((ox + $1))+$((oy + $2))" +repage "$VQ_TMP/crop.png" 2>/dev/null
  compare -metric AE "$VQ_TMP/crop.png" "$3" null: 2>&1 || true
}

# The symbol window over the main window, the tree focused with its folders
# closed: Down twice to the second folder, Shift+Right opens it, Down twice to
# its second symbol, Return is OK.
xdotool key alt+o
sw=$(wait_window "$(entry 131)" 10) || fail "symbol window did not open"
sleep 0.5
[ "$(xwininfo -id "$sw" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = 300x500 ] ||
  fail "symbol window is not 300 x 500"
xdotool key Down Down shift+Right Down Down
sleep 0.4
shot symbol_window
xdotool key Return
sleep 0.5
visible "$(entry 131)" && fail "Return did not hide the symbol window"
pass "symbol chosen in the window with the keyboard"

# Variant 1 under the pointer, snapped down to the grid, then stamped.
at 204 156
at 203 157
shot preview_v1
[ "$(picture_off 200 150 "$symbol/1000.bmp")" = 0 ] || fail "preview differs from 1000.bmp"
xdotool click 1
sleep 0.5
off_canvas
expect_mask 200 150 1 '#000000' "first copy"
pass "variant 1 previewed and placed at the grid point below the pointer"

# A right click steps to variant 2: the next pass shows its picture alone.
at 405 158
xdotool click 3
sleep 0.5
at 404 157
shot preview_v2
[ "$(picture_off 400 150 "$symbol/2000.bmp")" = 0 ] || fail "preview differs from 2000.bmp after the right click"
[ "$(dark_pixels 421 150 20 21)" = 0 ] || fail "variant 1's preview left behind beside variant 2"
xdotool click 1
sleep 0.5
off_canvas
shot placed
expect_mask 400 150 2 '#000000' "second copy"
expect_mask 200 150 1 '#000000' "first copy after the second"
pass "right click stepped to variant 2, the tool stayed armed"

# Pointer mode: the first copy lights green where its mask is set, a click
# picks it up, another click drops it elsewhere; the page is drawn again.
xdotool key alt+m
sleep 0.3
at 201 160
shot hover_first
expect_mask 200 150 1 '#00FF00' "hovered first copy"
expect_mask 400 150 2 '#000000' "second copy while the first is hovered"
xdotool click 1
sleep 0.5
at 305 306
at 303 307
shot moving
[ "$(picture_off 300 300 "$symbol/1000.bmp")" = 0 ] || fail "moving preview differs from 1000.bmp"
xdotool click 1
sleep 0.5
off_canvas
shot moved
expect_mask 300 300 1 '#000000' "moved copy"
[ "$(dark_pixels 200 150 41 21)" = 0 ] || fail "the moved copy is still at its old place"
expect_mask 400 150 2 '#000000' "second copy after the move"
pass "picked up and dropped at the grid point below the pointer"

# The element pop-up menu on the moved copy: the second entry deletes it.
at 301 310
expect_mask 300 300 1 '#00FF00' "hovered moved copy"
xdotool click 3
sleep 0.5
shot popup
xdotool key Down Down Return
sleep 0.7
off_canvas
shot deleted
[ "$(dark_pixels 300 300 41 21)" = 0 ] || fail "the deleted copy is still on the page"
expect_mask 400 150 2 '#000000' "the copy left after the delete"
pass "deleted through the element pop-up menu"

# Save from the File menu (New, Open, Save); the file holds the one copy left.
xdotool mousemove --window "$win" 29 12 click 1
sleep 0.5
xdotool key Down Down Down Return
sleep 1
close_window "$win"
wait_exit "$VQ_APP" 20 >/dev/null || fail "program did not end (a question left open?)"
blocks=$(tail -n +9 "$project" | tr '\n' '|')
[ "$blocks" = "1|1|Kondensator, gepolt|kondensator_gepolt|2|400|150|0|0||||original|" ] ||
  fail "element blocks: $blocks"
pass "the project file holds the copy that is left"
