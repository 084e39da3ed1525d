# Changing a placed text with the real mouse: Pointer mode, a right click on
# the text, the element menu's last entry opens the text window with the
# text in it, a new text and Return change it in place; the page shows the
# new text where the old one was and the saved file holds it with the old
# place, font and size.
start_x 1280x1024
first_run
main="Vorquill 2.0 Beta 1"
project="$VQ_DIR/Projects/texte.vql"
{
  el Vorquill2.01 Texte "$project" Anna 1 1 01.02.2025 01.02.2025
  el 1 1 Text Text 1 300 200 0 0 5 K1 Arial 12
} >"$project"
set_pref Projekt Rescent_sist "$project"

start_app
win=$(wait_window "$main - Texte.*") || fail "project not reloaded"
activate "$win"
xdotool mousemove 5 5
read -r ox oy < <(wait_page "$win")
[ -n "$ox" ] || fail "no grid dot found on the screen"

# count X Y W H COLOUR: pixels of a page box with that colour ("#RRGGBB").
count() {
  import -window root -crop "$3x$4+$((ox + $1))+$((oy + $2))" -depth 8 txt:- 2>/dev/null |
    tail -n +2 | grep -c "$5" || true
}
# dark X Y W H: pixels of a page box that are neither white nor grid blue.
dark() {
  import -window root -crop "$3x$4+$((ox + $1))+$((oy + $2))" -depth 8 txt:- 2>/dev/null |
    tail -n +2 | grep -vc '#FFFFFF\|#0000FF' || true
}
has_green() { [ "$(count 300 200 40 20 '#00FF00')" -gt 5 ]; }

[ "$(dark 300 200 40 20)" -gt 5 ] || fail "the text K1 is not on the page"
[ "$(dark 335 200 120 20)" = 0 ] || fail "something right of K1 before the change"

xdotool key alt+m
# The mouse on the text: it turns green.
for x in 301 302 303 304 305 306; do
  xdotool mousemove $((ox + x)) $((oy + 208))
  until_true 2 has_green && break
done
wait_for "the text was not highlighted" has_green
shot hovered

# The element menu opens at the pointer, over the page right of the text.
before=$(pixel $((ox + 330)) $((oy + 230)))
xdotool click 3
menu_shows() { [ "$(pixel $((ox + 330)) $((oy + 230)))" != "$before" ]; }
wait_for "the element menu did not open" menu_shows
shot menu
# Up goes to the last entry: the text entry (the copy entry is off for a text).
xdotool key Up Return
tw=$(wait_window Text) || fail "the menu entry did not open the text window"
wait_focus "$tw"
shot text_window
# The field holds the text: select it all and type over it.
xdotool key --window "$tw" ctrl+a
xdotool type --delay 40 "Relais K7 neu"
xdotool key Return
wait_for "Return did not close the text window" hidden Text
# Escape leaves Pointer mode: the canvas shows the page itself, without a highlight.
xdotool mousemove $((ox + 700)) $((oy + 500))
xdotool key Escape
longer() { [ "$(dark 335 200 120 20)" -gt 20 ] && [ "$(count 300 200 160 20 '#00FF00')" = 0 ]; }
wait_for "the page does not show the longer text" longer
shot changed
pass "the element menu changed the text on the page"

# Save from the File menu (New, Open, Save) and look into the file.
read -r wx wy < <(client_origin "$win")
under=$(pixel $((wx + 60)) $((wy + 150)))
xdotool mousemove --window "$win" 29 12 click 1
file_menu_open() { [ "$(pixel $((wx + 60)) $((wy + 150)))" != "$under" ]; }
wait_for "the File menu did not open" file_menu_open
xdotool key Down Down Down Return
saved() { grep -qx "Relais K7 neu" "$project"; }
wait_for "the saved file does not hold the new text" saved
block=$(tail -n +9 "$project" | awk '{ i = (NR - 1) % 13; if (i >= 2) printf "%s,", $0 }')
[ "$block" = "Text,Text,1,300,200,0,0,5,Relais K7 neu,Arial,12," ] || fail "element block: $block"
[ "$(tail -n +9 "$project" | wc -l)" = 13 ] || fail "the file holds more than the one text"
pass "the saved file holds the changed text at its old place with its font and size"

close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "program did not end"
