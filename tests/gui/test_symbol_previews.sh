# Symbol previews with the real mouse: resting on a favourite of the main
# window, and on a symbol row of the symbol window's catalogue tree, brings up
# a tooltip window that shows the symbol's picture (variant 1); a folder row's
# tooltip has no picture. Escape while the tree's type-ahead search is open
# closes only the search; the next Escape closes the window. A project with
# a very long name is cut in the open-projects list, whose right border stays
# inside the main window.
start_x 1280x1024
first_run
main="Vorquill 2.0 Beta 1"
project="$VQ_DIR/Projects/vorschau.vql"
long="Umspannwerk Nord mit Erweiterung der Schaltanlage und Eigenbedarf"
el Vorquill2.01 "$long" "$project" Anna 1 1 01.02.2025 01.02.2025 >"$project"
set_pref Projekt Rescent_sist "$project"

start_app
win=$(wait_window "$main - Umspannwerk.*") || fail "project not reloaded"
activate "$win"
xdotool mousemove 5 5
read -r ox oy < <(wait_page "$win")
[ -n "$ox" ] || fail "no grid dot found on the screen"
symbols="$VQ_DIR/Objects/original"

# The program's windows that lie directly on the screen (tooltips, pop-ups,
# the type-ahead search box), visible ones only; tooltip_window picks the
# tooltip among them, other_popup anything else.
popups() { xdotool search --onlyvisible --maxdepth 1 --class vorquill 2>/dev/null || true; }
is_tooltip() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP; }
tooltip_window() {
  local id
  for id in $(popups); do is_tooltip "$id" && { echo "$id"; return 0; }; done
  return 1
}
other_popup() {
  local id
  for id in $(popups); do is_tooltip "$id" || { echo "$id"; return 0; }; done
  return 1
}
no_tooltip() { ! tooltip_window >/dev/null; }
# shows_picture WIN FILE: the window's picture on the screen contains FILE's pixels.
shows_picture() {
  local x y w h
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  import -window root -crop "${w}x${h}+$x+$y" +repage "$VQ_TMP/tip.png" 2>/dev/null || return 1
  local pw ph
  read -r pw ph < <(identify -format '%w %h' "$2")
  [ "$pw" -le "$w" ] && [ "$ph" -le "$h" ] || return 1
  local ae
  ae=$(compare -metric AE -subimage-search "$VQ_TMP/tip.png" "$2" null: 2>&1 | awk '{print $1}')
  [ "$ae" = 0 ]
}
# tooltip_at X Y AWAY_X AWAY_Y: the mouse first rests at a place without a
# tooltip until none is shown (the toolkit reuses one tooltip window), then
# at screen (X,Y); prints the tooltip window that appears there. The tree's
# rows are tried one by one, some without a tooltip: the wait for one is
# shorter than the general bound, yet many times the toolkit's half second.
tooltip_at() {
  local try
  # A busy machine can let the toolkit see the pointer arrive before the
  # widget under it is ready for it; the pointer then comes again.
  for try in 1 2 3 4; do
    xdotool mousemove "$3" "$4"
    until_true "$VQ_WAIT" no_tooltip || return 1
    xdotool mousemove "$1" "$2"
    xdotool mousemove_relative 1 0  # one more motion wakes the toolkit's timer
    until_true 15 tooltip_window && return 0
  done
  return 1
}
gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }

# The favourites list starts at (885, 225) of the widget area; its first
# favourite is the resistor.
tip=$(tooltip_at $((ox + 930)) $((oy + 238)) $((ox + 400)) $((oy + 300))) || fail "no tooltip over the first favourite"
shot favourite_tooltip
shows_picture "$tip" "$symbols/widerstand/1000.bmp" || fail "the favourite's tooltip does not show the resistor's picture"
pass "a favourite's tooltip shows its picture"
xdotool mousemove $((ox + 400)) $((oy + 300))
until_true "$VQ_WAIT" gone "$tip" || fail "the tooltip stayed after the mouse left the list"

# The open-projects list: the long name is cut and no sideways scroll bar
# takes the bottom of the list (page y 40 to 160); the list's white inside
# reaches close to its right border at x 1017, inside the 1020 wide window.
for p in "950 150" "1010 150" "1010 100"; do
  read -r x y <<<"$p"
  [ "$(pixel $((ox + x)) $((oy + y)))" = 255,255,255 ] || fail "open-projects list at ($x,$y) is not its white inside"
done
shot long_name
tip=$(tooltip_at $((ox + 930)) $((oy + 52)) $((ox + 400)) $((oy + 300))) || fail "no tooltip over the long project name"
read -r tw < <(xwininfo -id "$tip" | awk '/Width:/ {print $2}')
[ "$tw" -gt 200 ] || fail "the project's tooltip is only $tw pixels wide: not the whole name"
shot long_name_tooltip
pass "a long project name is cut in the list and shown whole in its tooltip"
xdotool mousemove $((ox + 400)) $((oy + 300))
until_true "$VQ_WAIT" gone "$tip" || fail "the tooltip stayed after the mouse left the project list"

# The symbol window: the first folder opened with the keyboard.
xdotool key alt+o
sw=$(wait_window "$(entry 131)") || fail "symbol window did not open"
wait_focus "$sw"
xdotool key Down shift+Right
read -r sx sy < <(client_origin "$sw")
# Down the tree from its top until a row's tooltip shows the first symbol of
# the folder; the folder row above it shows a tooltip without a picture.
found=""
folder_seen=0
for dy in $(seq 18 6 90); do
  tip=$(tooltip_at $((sx + 80)) $((sy + dy)) $((sx + 4)) $((sy + 200))) || continue
  if shows_picture "$tip" "$symbols/widerstand/1000.bmp"; then found=$dy; break; fi
  folder_seen=1
done
[ -n "$found" ] || fail "no row of the symbol tree showed the resistor's picture"
[ "$folder_seen" = 1 ] || fail "the folder row above the symbol had no tooltip of its own"
shot symbol_tree_tooltip
pass "the catalogue tree's tooltip shows a symbol's picture"
xdotool mousemove $((sx + 4)) $((sy + 200))

# Type-ahead search: Escape closes the search box, not the window.
activate "$sw"
other_popup >/dev/null && fail "a pop-up window is open before the search"
xdotool key K
search=""
search_open() { search=$(other_popup); }
until_true "$VQ_WAIT" search_open || fail "typing in the tree opened no search box"
shot search_open
xdotool key Escape
until_true "$VQ_WAIT" gone "$search" || fail "Escape did not close the search box"
visible "$(entry 131)" || fail "Escape in the search box closed the symbol window"
xdotool key Escape
wait_for "the second Escape did not close the symbol window" hidden "$(entry 131)"
pass "Escape closes the type-ahead search first, then the window"

# The settings dialog's favourites and catalogue tree on the main window
# page ("Hauptfenster", the fourth category row): the resistor is the first
# favourite and the first symbol of the opened first folder.
activate "$win"
xdotool key F10 Left Down Down Return
dlg=$(wait_window "$(entry 169)") || fail "settings dialog did not open"
wait_focus "$dlg"
read -r dx dy < <(client_origin "$dlg")
xdotool mousemove $((dx + 70)) $((dy + 96)) click 1
favourites_page() { [ "$(pixel $((dx + 300)) $((dy + 300)))" = 255,255,255 ]; }
until_true "$VQ_WAIT" favourites_page || fail "the main window page of the settings did not show"
for p in "220 92 favourites" "480 294 catalogue"; do
  read -r x y what <<<"$p"
  tip=$(tooltip_at $((dx + x)) $((dy + y)) $((dx + 5)) $((dy + 545))) || fail "no tooltip over the settings $what"
  shows_picture "$tip" "$symbols/widerstand/1000.bmp" || fail "the settings $what tooltip shows no picture"
done
shot settings_tooltip
xdotool mousemove $((dx + 5)) $((dy + 545))
xdotool key Escape
wait_for "Escape did not close the unchanged settings" hidden "$(entry 169)"
pass "the settings dialog's favourites and catalogue show the pictures"

close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "program did not end"
