# Two open projects of the same name are two rows of the open-projects list:
# a click on either row shows its own project (told apart here by their page
# counts in the title), and the highlight goes with the project shown.
start_x 1280x1024
first_run
{
  el Vorquill2.01 Gleich "$VQ_DIR/Projects/eins.vql" Anna 1 1 01.02.2025 01.02.2025
  el 1 1 Linie Linie 1 100 80 300 80 10 gerade Linie ""
} >"$VQ_DIR/Projects/eins.vql"
{
  el Vorquill2.01 Gleich "$VQ_DIR/Projects/zwei.vql" Bert 1 2 01.02.2025 01.02.2025
  el 1 1 Linie Linie 1 100 80 300 80 10 gerade Linie ""
} >"$VQ_DIR/Projects/zwei.vql"
set_pref Projekt Rescent_sist "$VQ_DIR/Projects/eins.vql"
set_pref Projekt Rescent1 "$VQ_DIR/Projects/zwei.vql"
main="Vorquill 2.0 Beta 1"
first="$main - Gleich$(entry 52)1$(entry 53)1"
second="$main - Gleich$(entry 52)1$(entry 53)2"

start_app
win=$(wait_window "$first") || fail "the first project was not reloaded"
activate "$win"
# The first recent entry opens the second project of the same name.
xdotool mousemove --window "$win" 29 12 click 1
wait_for "the File menu did not open" menu_open
# New, Open, Save as, Close, Properties, Export, Notes, Export as PDF, Print
# (Save is disabled), then the recent submenu.
xdotool key Down Down Down Down Down Down Down Down Down Down Right
wait_for "the recent submenu did not open" submenu_open
xdotool key Return
wait_window "$second" >/dev/null || fail "the second project did not open"
pass "two projects named alike are open"

# Rows are one row height apart; the list's font gives them 25 pixels.
rowh=25
shot two_rows
for step in "1 $first" "2 $second" "1 $first" "2 $second"; do
  n=${step%% *}; want=${step#* }
  xdotool mousemove --window "$win" 915 $((118 + (n - 1) * rowh)) click 1
  wait_window "$want" >/dev/null || fail "row $n did not show its own project"
done
shot second_row
pass "each row of the same name shows its own project"
