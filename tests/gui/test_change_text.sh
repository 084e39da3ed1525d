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
win=$(wait_window "$main - Texte.*" 30) || fail "project not reloaded"
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool mousemove 5 5
read -r ox oy < <(page_origin "$win")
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
visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
hidden() { ! visible "$1"; }

[ "$(dark 300 200 40 20)" -gt 5 ] || fail "the text K1 is not on the page"
[ "$(dark 335 200 120 20)" = 0 ] || fail "something right of K1 before the change"

xdotool key alt+m
# The mouse on the text: it turns green.
for x in 301 302 303 304 305 306; do
  xdotool mousemove $((ox + x)) $((oy + 208))
  until_true 2 has_green && break
done
has_green || fail "the text was not highlighted"
shot hovered

# The element menu opens at the pointer, over the page right of the text.
before=$(pixel $((ox + 330)) $((oy + 230)))
xdotool click 3
menu_open() { [ "$(pixel $((ox + 330)) $((oy + 230)))" != "$before" ]; }
until_true 10 menu_open || fail "the element menu did not open"
shot menu
# Up goes to the last entry: the text entry (the copy entry is off for a text).
xdotool key Up Return
tw=$(wait_window Text 10) || fail "the menu entry did not open the text window"
shot text_window
# The field holds the text: select it all and type over it.
xdotool key --window "$tw" ctrl+a
xdotool type --delay 40 "Relais K7 neu"
xdotool key Return
until_true 10 hidden Text || fail "Return did not close the text window"
# Escape leaves Pointer mode: the canvas shows the page itself, without a highlight.
xdotool mousemove $((ox + 700)) $((oy + 500))
xdotool key Escape
longer() { [ "$(dark 335 200 120 20)" -gt 20 ] && [ "$(count 300 200 160 20 '#00FF00')" = 0 ]; }
until_true 10 longer || fail "the page does not show the longer text"
shot changed
pass "the element menu changed the text on the page"

# Save from the File menu (New, Open, Save) and look into the file.
read -r wx wy < <(client_origin "$win")
under=$(pixel $((wx + 60)) $((wy + 150)))
xdotool mousemove --window "$win" 29 12 click 1
file_menu_open() { [ "$(pixel $((wx + 60)) $((wy + 150)))" != "$under" ]; }
until_true 10 file_menu_open || fail "the File menu did not open"
xdotool key Down Down Down Return
saved() { grep -qx "Relais K7 neu" "$project"; }
until_true 20 saved || fail "the saved file does not hold the new text"
block=$(tail -n +9 "$project" | awk '{ i = (NR - 1) % 13; if (i >= 2) printf "%s,", $0 }')
[ "$block" = "Text,Text,1,300,200,0,0,5,Relais K7 neu,Arial,12," ] || fail "element block: $block"
[ "$(tail -n +9 "$project" | wc -l)" = 13 ] || fail "the file holds more than the one text"
pass "the saved file holds the changed text at its old place with its font and size"

close_window "$win"
wait_exit "$VQ_APP" 20 >/dev/null || fail "program did not end"
