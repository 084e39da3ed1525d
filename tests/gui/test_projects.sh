# Projects through the real dialogs: create two projects with the new-project
# dialog and the file chooser, switch in the open-projects list, edit one and
# close it from the menu through the save question, find the last one reloaded
# after a restart and open the other one from the recent submenu.
start_x 1280x1024
fresh_folder
start_app
main="Vorquill 2.0 Beta 1"
win=$(wait_window "$main") || fail "main window did not appear"
page_words="$(entry 58)1$(entry 59)1"

new_project() {  # new_project NAME DRAFTER
  activate "$win"
  xdotool key ctrl+n
  local d
  d=$(wait_window "$(entry 13)") || fail "new-project dialog did not open"
  wait_focus "$d"
  xdotool type --delay 30 "$1"
  xdotool key Return
  wait_window "$(entry 21)" >/dev/null || fail "drafter step did not come"
  xdotool type --delay 30 "$2"
  xdotool key Return
  d=$(wait_window "$(entry 22)") || fail "file chooser did not open"
  wait_focus "$d"
  xdotool key Return
  wait_window "$main - $1$page_words" >/dev/null || fail "project $1 not shown"
}

new_project Haus Anna
[ "$(head -n 4 "$VQ_DIR/Projects/Haus.vql" | tr '\n' '|')" = "Vorquill2.01|Haus|$VQ_DIR/Projects/Haus.vql|Anna|" ] \
  || fail "project file header: $(head -n 4 "$VQ_DIR/Projects/Haus.vql" | tr '\n' '|')"
new_project Hof Bert
pass "two projects created through the dialog"

# The first row of the open-projects list switches back to the first project.
xdotool mousemove --window "$win" 915 118 click 1
wait_window "$main - Haus$(entry 52)1$(entry 53)1" >/dev/null || fail "switching by the list did not work"
pass "switched in the open-projects list"

# An edit on the first project: a point placed with the point tool (Alt+V).
read -r px py < <(wait_page "$win")
[ -n "$px" ] || fail "no page on the canvas"
xdotool key alt+v
# The pointer is one pixel short of the next grid point on both axes, so a
# pointer read even one pixel off the page coordinate would snap elsewhere.
xdotool mousemove $((px + 109)) $((py + 99)) click 1
xdotool mousemove $((px + 304)) $((py + 297))  # the red preview follows the pointer away
# The dot sits centred on the grid point above and left of the pointer.
until_true "$VQ_WAIT" pixel_is $((px + 100)) $((py + 90)) 0,0,0 || fail "the point was not drawn"

# Close it from the File menu (New, Open, Save, Save as, Close; Save is enabled
# by the edit). The save question comes; Yes has the focus.
xdotool mousemove --window "$win" 29 12 click 1
wait_for "the File menu did not open" menu_open
xdotool key Down Down Down Down Down Return
ask=$(wait_window "$(entry 49)") || fail "closing a changed project did not ask"
wait_focus "$ask"
xdotool key Return
wait_window "$main - Hof$(entry 52)1$(entry 53)1" >/dev/null || fail "closing did not show the other project"
point=$(sed -n '9,21p' "$VQ_DIR/Projects/Haus.vql" | tr '\n' '|')
[ "$point" = "1|1|Punkt|Punkt|1|99|89|0|0|||||" ] || fail "the point was not saved: $(sed -n '9,21p' "$VQ_DIR/Projects/Haus.vql" | tr '\n' '|')"
pass "closed from the menu with the save question; the edit was saved"

close_window "$win"
rc=$(wait_exit "$VQ_APP") || fail "program did not end"
[ "$(pref Projekt Rescent_sist)" = "$VQ_DIR/Projects/Hof.vql" ] || fail "Rescent_sist is $(pref Projekt Rescent_sist)"
[ "$(pref Projekt Rescent1)" = "$VQ_DIR/Projects/Hof.vql" ] || fail "Rescent1 is $(pref Projekt Rescent1)"
[ "$(pref Projekt Rescent2)" = "$VQ_DIR/Projects/Haus.vql" ] || fail "Rescent2 is $(pref Projekt Rescent2)"
[ "$(pref Zeichner Zeichner1)|$(pref Zeichner Zeichner2)" = "Anna|Bert" ] || fail "drafters not kept"

start_app
win=$(wait_window "$main - Hof$page_words") || fail "last project not reloaded"
pass "last project reloaded after a restart"
# The recent submenu lists both projects, the last opened first; its second
# entry opens the first project.
activate "$win"
xdotool mousemove --window "$win" 29 12 click 1
wait_for "the File menu did not open" menu_open
# New, Open, Save as, Close, Properties, Export, Notes, Export as PDF, Print
# (Save is disabled), then the recent submenu.
xdotool key Down Down Down Down Down Down Down Down Down Down Right
wait_for "the recent submenu did not open" submenu_open
xdotool key Down Return
wait_window "$main - Haus$page_words" >/dev/null || fail "the second recent entry did not open Haus"
pass "recent submenu entry opened its project"
close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "program did not end"
[ "$(pref Projekt Rescent1)|$(pref Projekt Rescent2)" = "$VQ_DIR/Projects/Haus.vql|$VQ_DIR/Projects/Hof.vql" ] \
  || fail "recent list after choosing an entry: $(pref Projekt Rescent1)|$(pref Projekt Rescent2)"
[ "$(pref Projekt Rescent_sist)" = "$VQ_DIR/Projects/Haus.vql" ] || fail "Rescent_sist is $(pref Projekt Rescent_sist)"
