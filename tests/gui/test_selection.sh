# Frame selection and the element clipboard with the real mouse and keys: a
# straight line and a point drawn by clicks, the frame tool from the Edit menu
# by keyboard with its blue rubber band, the caught elements in green, Ctrl+X
# taking them off the page, Ctrl+V with the blue picture of the frame under the
# pointer and a click pasting at the grid point below it, the saved elements
# moved by the paste's offset, F2 stepping back through the paste and the cut
# and F3 forward again.
start_x 1280x1024
first_run
main="Vorquill 2.0 Beta 1"
project="$VQ_DIR/Projects/rahmen.vql"
el Vorquill2.01 Rahmen "$project" Anna 1 1 01.02.2025 01.02.2025 >"$project"
set_pref Projekt Rescent_sist "$project"

start_app
win=$(wait_window "$main - Rahmen.*") || fail "project not reloaded"
activate "$win"
xdotool mousemove 5 5
read -r ox oy < <(wait_page "$win")
[ -n "$ox" ] || fail "no grid dot found on the screen"

off_canvas() { xdotool mousemove $((ox + 950)) $((oy + 600)); }
black=0,0,0 white=255,255,255 blue=0,0,255 green=0,255,0 red=255,0,0
# expect_px COLOUR WHAT X,Y...: each page pixel has the colour, once the
# program has drawn what it was asked for.
expect_px() { eventually expect_px_now "$@"; }
expect_px_now() {
  local c=$1 what=$2 p got
  shift 2
  for p in "$@"; do
    got=$(pixel $((ox + ${p%,*})) $((oy + ${p#*,})))
    [ "$got" = "$c" ] || fail "$what: page pixel ($p) is $got, expected $c"
  done
}
# The pixels that tell the two elements apart from the empty page, for an
# offset of the whole drawing: the line (100,100)-(300,100) and its ends, and
# the point's 3 x 3 box around (200,150).
drawing_px() {  # drawing_px COLOUR WHAT DX DY
  local dx=$3 dy=$4
  expect_px "$1" "$2" $((100 + dx)),$((100 + dy)) $((205 + dx)),$((100 + dy)) $((300 + dx)),$((100 + dy)) \
    $((199 + dx)),$((149 + dy)) $((200 + dx)),$((150 + dy)) $((201 + dx)),$((151 + dy))
}
# element_blocks [DX DY]: the project file's elements, the fields but the
# number joined by commas, with x1, y1, x2 and y2 moved by (DX,DY).
element_blocks() {
  tail -n +9 "$project" | awk -v dx="${1:-0}" -v dy="${2:-0}" '{
    i = (NR - 1) % 13
    if (i == 5 || i == 7) $0 += dx
    if (i == 6 || i == 8) $0 += dy
    if (i != 1) printf "%s,", $0
    if (i == 12) printf "|" }'
}
# Undo and redo redraw the page, which takes its time under the sanitizers:
# the checks of the page wait (eventually, lib.sh).
no_dark() {  # no_dark X Y W H WHAT
  [ "$(dark_pixels "$1" "$2" "$3" "$4")" = 0 ] || fail "$5"
}
save_from_menu() {  # File menu: New, Open, Save
  local before
  before=$(sig "$project")
  xdotool mousemove --window "$win" 29 12 click 1
  wait_for "the File menu did not open" menu_open
  xdotool key Down Down Down Return
  wait_for "Save did not write the project" written_since "$project" "$before"
}

# The two elements: a straight line snapped to the grid and a point.
xdotool key alt+l
first_point 100 100
at 298 104
expect_px $red "rubber band of the line" 200,100
edit_click "the line was not drawn"
xdotool key alt+v
at 203 154
edit_click "the point was not placed"
xdotool key Escape
off_canvas
drawing_px $black "drawn elements" 0 0
save_from_menu
drawn=$(element_blocks 410 210)
case "$(element_blocks)" in
  "1,Linie,Linie,1,100,100,300,100,10,gerade,Linie,,|1,Punkt,Punkt,1,199,149,"*",,,,|") ;;
  *) fail "element blocks after drawing: $(element_blocks)" ;;
esac
pass "line and point drawn and saved"

# The frame tool is the first item of the Edit menu that is enabled while
# nothing is selected or copied. Its first corner snaps down to (90,90), the
# second stays where it is clicked.
xdotool key F10 Right Down Return
click_at 97 96
expect_px $blue "the frame's first corner" 95,90
at 310 160
at 312 163
shot frame_rubber_band
expect_px $blue "rubber band" 95,90 205,90 312,125 205,163 90,125 90,160
expect_px $white "inside the rubber band" 97,96 205,125 311,125
xdotool click 1
drawing_px $green "caught elements under the pointer" 0 0
off_canvas
shot frame_selected
drawing_px $green "caught elements" 0 0
pass "the frame caught both elements, shown in green"

xdotool key ctrl+x
off_canvas
eventually no_dark 90 90 223 74 "something is left inside the frame after Ctrl+X"
shot cut
expect_px $blue "grid dots where the elements were" 100,100 200,150 300,100
pass "Ctrl+X took both elements off the page"

# The picture of the frame (222 x 73, white with the elements in blue) with
# its top-left corner at the grid point below the pointer, (500,300).
xdotool key ctrl+v
at 507 305
at 504 306
shot paste_preview
drawing_px $blue "pasted elements in the preview" 410 210
expect_px $white "preview background over grid dots and page" 500,300 520,320 720,370 505,310 608,358
expect_px $blue "grid dots beside the preview" 490,300 730,370 720,380
# The tool stays armed after the click; the preview follows the pointer.
edit_click "the paste was not made"
at 304 405
at 303 406
drawing_px $blue "preview after the paste" 210 310
xdotool key Escape
off_canvas
shot pasted
drawing_px $black "pasted elements" 410 210
expect_px $blue "grid dots around the pasted elements" 500,300 520,320 720,370 310,410 410,460
n=$(dark_pixels 500 300 223 74)
[ "$n" = 210 ] || fail "the pasted box holds $n dark pixels, not the line's 201 and the point's 9"
[ "$(dark_pixels 90 90 223 74)" = 0 ] || fail "the pasted elements came back at their old place"
pass "Ctrl+V pasted both elements at the grid point below the pointer"

# The drawn elements with all four coordinates moved by the paste's offset:
# (90,90), the frame's snapped corner, went to (500,300).
save_from_menu
[ "$(element_blocks)" = "$drawn" ] || fail "element blocks after the paste: $(element_blocks), expected $drawn"
pass "the project file holds exactly the two pasted elements"

xdotool key F2
off_canvas
eventually no_dark 500 300 223 74 "the paste is still on the page after F2"
shot undo_paste
no_dark 90 90 223 74 "the cut elements are back after one F2"
xdotool key F2
off_canvas
eventually drawing_px $black "elements after the second F2" 0 0
shot undo_cut
no_dark 500 300 223 74 "the paste came back with the second F2"
pass "F2 took back the paste, then the cut"

xdotool key F3
eventually no_dark 90 90 223 74 "the cut elements are still there after the first F3"
xdotool key F3
off_canvas
eventually drawing_px $black "elements after two F3" 410 210
eventually no_dark 90 90 223 74 "the cut elements are still there after two F3"
pass "F3 brought back the cut and the paste"

close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "program did not end (a question left open?)"
