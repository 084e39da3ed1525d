# The symbol editor and the main program together: a small symbol drawn with
# clicks (a box, two leads with their pins, a label) is saved into the
# library and the catalogue; the main program, started afterwards, offers it
# in its symbol window, places it and exports the page, and the exported
# pixels are the saved mask of variant 1.
start_x 1280x1024
first_run
main="Vorquill 2.0 Beta 1"
editor_title=$(entry 443)
symbol="$VQ_DIR/Objects/original/gui_lampe"

project="$VQ_DIR/Projects/eigen.vql"
el Vorquill2.01 Eigen "$project" Anna 1 1 01.02.2025 01.02.2025 >"$project"
set_pref Projekt Rescent_sist "$project"
start_app
win=$(wait_window "$main - Eigen.*") || fail "project not reloaded"
activate "$win"
wait_focus "$win"

# The drawing menu's last item starts the editor: File, three menus on, Up
# wraps to the last item.
xdotool mousemove --window "$win" 29 12 click 1
wait_for "the File menu did not open" menu_open
xdotool key Right Right Right Up Return
ed=$(wait_window "$editor_title - .*") || fail "the drawing menu did not start the symbol editor"
pass "the drawing menu started the symbol editor"
activate "$ed"
wait_focus "$ed"

# view_found: "x y z" once the view shows: the screen place of box pixel
# (0,0), the top-left grid point, found by its colour, and the enlargement,
# the width of its square.
view_found() {
  local cx cy
  read -r cx cy < <(client_origin "$ed")
  import -window root -crop "1000x700+$cx+$cy" -depth 8 txt:- 2>/dev/null |
    awk -F'[,: ()]+' -v cx="$cx" -v cy="$cy" '
      /#8C96C8/ { if (!found) { fx = $1; fy = $2; found = 1; run = 1 } else if ($2 == fy && $1 == fx + run) run++ }
      END { if (found) print cx + fx, cy + fy, run }'
}
read -r vx vy z < <(until_true "$VQ_WAIT" view_found) || true
[ -n "${z:-}" ] && [ "$z" -ge 2 ] || fail "the enlarged view did not show"
shot editor_empty

# Box pixels on the screen: the middle of the pixel's square.
sx() { echo $((vx + $1 * z + z / 2)); }
sy() { echo $((vy + $1 * z + z / 2)); }
box_click() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" click "${3:-1}"; }
box_pixel_is() { pixel_is "$(sx "$1")" "$(sy "$2")" "$3"; }
expect_box() {  # expect_box X Y COLOUR WHAT
  wait_for "$4: box pixel ($1,$2) is $(pixel "$(sx "$1")" "$(sy "$2")"), not $3" box_pixel_is "$1" "$2" "$3"
}

# The new drawing is 6 x 4 cells (61 x 41 pixels).
xdotool key alt+r
box_click 15 5
box_click 45 35
expect_box 30 5 0,0,0 "the rectangle"
xdotool key alt+l
box_click 0 20
box_click 15 20
box_click 15 20 3
box_click 45 20
box_click 60 20
box_click 60 20 3
# Without pins the leads break the rule of the border: they show red, the box stays black.
expect_box 5 20 255,0,0 "the left lead before its pin"
expect_box 55 20 255,0,0 "the right lead before its pin"
expect_box 30 35 0,0,0 "the rectangle beside the leads"
xdotool key alt+n
box_click 0 20
box_click 60 20
expect_box 5 20 0,0,0 "the left lead with its pin"
expect_box 55 20 0,0,0 "the right lead with its pin"
xdotool key alt+t
box_click 25 17
dlg=$(wait_window "$(entry 511)") || fail "the text tool asked for no text"
wait_focus "$dlg"
xdotool type R1
xdotool key Return
wait_for "the text dialog stayed" hidden "$(entry 511)"
shot editor_drawn
pass "a box, two leads, two pins and a label drawn with clicks"

# A stroke too many, chosen and deleted with the keys; undo and redo step over it.
wait_focus "$ed"
xdotool key alt+l
box_click 20 38
box_click 40 38
box_click 40 38 3
expect_box 30 38 0,0,0 "the extra stroke"
xdotool key alt+m
box_click 30 38
expect_box 32 38 0,170,0 "the chosen stroke"
xdotool key Delete
expect_box 32 38 255,255,255 "the deleted stroke"
xdotool key ctrl+z
expect_box 32 38 0,0,0 "the stroke undone"
xdotool key ctrl+y
expect_box 32 38 255,255,255 "the deletion redone"
pass "Delete, Ctrl+Z and Ctrl+Y"

# Save as: the folder name, the first catalogue folder, the name in the catalogue.
wait_focus "$ed"
xdotool key ctrl+s
dlg=$(wait_window "$(entry 497)") || fail "saving asked for no name (a rule broken?)"
wait_focus "$dlg"
xdotool type gui_lampe
xdotool key Return
dlg=$(wait_window "$(entry 507)") || fail "no catalogue folder was asked for"
wait_focus "$dlg"
shot catalogue_chooser
xdotool key Return
wait_for "the catalogue chooser stayed" hidden "$(entry 507)"
dlg=$(wait_window "$(entry 497)") || fail "no catalogue name was asked for"
wait_focus "$dlg"
xdotool type "GUI Lampe"
xdotool key Return
wait_window "$editor_title - original/gui_lampe" >/dev/null || fail "the title does not name the saved symbol"
for f in gui_lampe.txt gui_lampe.sym 1000.bmp 1001.bmp 1.lst 4000.bmp 4.lst; do
  [ -s "$symbol/$f" ] || fail "the saved symbol lacks $f"
done
[ "$(head -n1 "$symbol/gui_lampe.txt")" = 4 ] || fail "the symbol does not name its 4 variants"
grep -q '^text 25 17 1 R1$' "$symbol/gui_lampe.sym" || fail "the description lacks the label"
pass "saved as a complete file set"

xdotool key ctrl+q
wait_for "the symbol editor did not end" hidden "$editor_title - original/gui_lampe"

# The main program reads the catalogue at its start: started again, its
# symbol window holds the new symbol as the last one of the first folder
# (after the seven there).
close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "the main program did not end"
start_app
win=$(wait_window "$main - Eigen.*") || fail "project not reloaded"
activate "$win"
xdotool mousemove 5 5
read -r ox oy < <(wait_page "$win")
[ -n "$ox" ] || fail "no grid dot found on the screen"
xdotool key alt+o
sw=$(wait_window "$(entry 131)") || fail "symbol window did not open"
wait_focus "$sw"
xdotool key Down shift+Right Down Down Down Down Down Down Down Down
shot symbol_window
xdotool key Return
wait_for "Return did not hide the symbol window" hidden "$(entry 131)"
at 204 156
at 203 157
xdotool click 1
xdotool mousemove $((ox + 950)) $((oy + 300))
# The placed symbol on the canvas is its mask, at the grid point below the pointer.
mask_off_screen() {
  local w h
  read -r w h < <(od -An -t d4 -N 8 "$symbol/1.lst")
  import -window root -crop "${w}x${h}+$((ox + 200))+$((oy + 150))" -depth 8 txt:- 2>/dev/null |
    awk -v w="$w" -v vals="$(od -An -t d4 -v -j 8 "$symbol/1.lst" | tr -s ' \n' ' ')" '
      BEGIN { split(vals, v, " ") }
      /^[0-9]+,[0-9]+:/ { split($1, p, /[,:]/); i = p[2] * w + p[1] + 1
        if ((index($0, "#000000") > 0) != (v[i] == 1)) bad++; if (v[i] == 1) ones++ }
      END { print ones ? bad + 0 : "all" }'
}
placed_as_mask() { [ "$(mask_off_screen)" = 0 ]; }
wait_for "the placed symbol differs from its mask in $(mask_off_screen) pixels" placed_as_mask
shot placed
pass "the main program offered the new symbol and placed it"

# Export through the File menu (New, Open, Save as, Save, Close, Properties,
# Export: the placed symbol enabled Save); the sheet's page region starts at (15,32).
xdotool mousemove --window "$win" 29 12 click 1
wait_for "the File menu did not open" menu_open
xdotool key Down Down Down Down Down Down Down Return
first=$(wait_window "$(entry 61)") || fail "the export did not announce itself"
wait_focus "$first"
xdotool key Return
done_win=$(wait_window "$(entry 75)") || fail "no completion message"
wait_focus "$done_win"
xdotool key Return
sheet="$VQ_DIR/Finished_Projects/eigen_1/1.bmp"
[ -s "$sheet" ] || fail "no exported sheet: $(ls -a "$VQ_DIR/Finished_Projects" | tr '\n' ' ')"
read -r w h < <(od -An -t d4 -N 8 "$symbol/1.lst")
off=$(convert "$sheet" -crop "${w}x${h}+215+182" +repage -depth 8 txt:- |
  awk -v w="$w" -v vals="$(od -An -t d4 -v -j 8 "$symbol/1.lst" | tr -s ' \n' ' ')" '
    BEGIN { split(vals, v, " ") }
    /^[0-9]+,[0-9]+:/ { split($1, p, /[,:]/); i = p[2] * w + p[1] + 1
      ink = index($0, "#000000") > 0; white = index($0, "#FFFFFF") > 0
      if (v[i] == 1 ? !ink : !white) bad++; if (v[i] == 1) ones++ }
    END { print ones ? bad + 0 : "all" }')
[ "$off" = 0 ] || fail "the exported symbol differs from the saved mask in $off pixels"
pass "the exported page holds the saved mask, pixel for pixel"
