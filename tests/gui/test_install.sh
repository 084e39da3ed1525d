# The per-user installation: scripts/install.sh puts the program folder into
# the user's data folder with a launcher and a menu entry; the installed
# program starts from the launcher with its icon and the window class the
# menu entry names; installing again keeps what the user made, the language
# the user chose and the grid colour of the pictures; --uninstall removes the
# program but not the user's projects, preferences, text history or edited
# catalogue, and --purge removes those but the projects.
start_x 1280x1024
root=$(cd "$VQ_GUI_DIR/../.." && pwd)
export HOME="$VQ_TMP/home"
unset XDG_DATA_HOME
mkdir -p "$HOME"
target="$HOME/.local/share/vorquill"
launcher="$HOME/.local/bin/vorquill"
desktop="$HOME/.local/share/applications/vorquill.desktop"

bash "$root/scripts/install.sh" --from "$VQ_BUILT_FOLDER" >"$VQ_TMP/install.log" 2>&1 || fail "install failed: $(cat "$VQ_TMP/install.log")"
[ -x "$launcher" ] || fail "no launcher"
[ -x "$target/vorquill" ] && [ -f "$target/Objects/main.obj" ] && [ -f "$target/Data/lang.txt" ] || fail "program folder incomplete"
grep -qx "Exec=$launcher" "$desktop" || fail "menu entry does not start the launcher"
grep -qx "Icon=$target/Data/Bilder/vorquill.png" "$desktop" || fail "menu entry without the icon"
grep -qx "Categories=Graphics;Engineering;" "$desktop" || fail "menu entry categories"
[ -f "$target/Data/Bilder/vorquill.png" ] || fail "icon not installed"
pass "installed: program folder, launcher and menu entry"

start_program "$launcher"
win=$(wait_window "Vorquill 2.0 Beta 1") || fail "the installed program did not open its window"
class=$(xprop -id "$win" WM_CLASS 2>/dev/null | sed -E 's/.*= "[^"]*", "([^"]*)"/\1/')
wmclass=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ "$class" = "$wmclass" ] || fail "window class '$class' differs from the menu entry's '$wmclass'"
# The property is read whole first: grep -q stops reading early, and with
# pipefail the writer's broken pipe would count as no icon.
has_icon() { local p; p=$(xprop -id "$win" _NET_WM_ICON 2>/dev/null || true); grep -q "Icon (64 x 64)" <<<"$p"; }
wait_for "the main window has no icon" has_icon
shot installed
close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "the installed program did not end"
[ -f "$target/Data/Preferences" ] || fail "the installed program wrote no preferences into its folder"
pass "the installed program starts from the launcher with its icon and window class"

# bmp_pixel FILE X Y: "r,g,b" of a pixel of a picture file.
bmp_pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | tail -n1 | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}
# grid_dot FILE: "x y" of the first grid position whose pixel is the shipped blue.
grid_dot() {
  convert "$1" -depth 8 txt:- 2>/dev/null |
    awk -F'[,: ()]+' '$1 % 10 == 0 && $2 % 10 == 0 && /#0000FF/ { print $1, $2; exit }'
}
symbol="Objects/original/widerstand/1000.bmp"
read -r sx sy < <(grid_dot "$VQ_BUILT_FOLDER/$symbol")
[ -n "$sx" ] || fail "no grid dot in the shipped $symbol"

# An update keeps the user's files, language and grid colour. The user chose
# English and a grid colour.
echo "Zeichnung" >"$target/Projects/meins.vql"
cp "$target/Data/lang_en.txt" "$target/Data/lang.txt"
sed -i -e 's/^Grid_Rot = .*/Grid_Rot = 200/' -e 's/^Grid_Gruen = .*/Grid_Gruen = 20/' -e 's/^Grid_Blau = .*/Grid_Blau = 0/' \
  "$target/Data/Preferences"
grep -qx "Grid_Rot = 200" "$target/Data/Preferences" || fail "the colour was not set in the preferences"
printf 'x' >>"$target/Data/Preferences"
prefs=$(md5sum <"$target/Data/Preferences")
bash "$root/scripts/install.sh" --from "$VQ_BUILT_FOLDER" >>"$VQ_TMP/install.log" 2>&1 || fail "second install failed"
[ "$(md5sum <"$target/Data/Preferences")" = "$prefs" ] || fail "an update replaced the preferences"
[ -f "$target/Projects/meins.vql" ] || fail "an update removed a project"
cmp -s "$target/Data/lang.txt" "$VQ_BUILT_FOLDER/Data/lang_en.txt" || fail "an update put the German language file back"
for p in 10,10 870,570; do
  got=$(bmp_pixel "$target/Data/Bilder/projekt.bmp" "${p%,*}" "${p#*,}")
  [ "$got" = 200,20,0 ] || fail "the blank page's grid dot ($p) is $got after the update"
done
got=$(bmp_pixel "$target/$symbol" "$sx" "$sy")
[ "$got" = 200,20,0 ] || fail "the grid dot ($sx,$sy) of $symbol is $got after the update"
pass "installing again keeps preferences, projects, the English language and the grid colour"

# A German user stays German.
cp "$VQ_BUILT_FOLDER/Data/lang.txt" "$target/Data/lang.txt"
bash "$root/scripts/install.sh" --from "$VQ_BUILT_FOLDER" >>"$VQ_TMP/install.log" 2>&1 || fail "third install failed"
cmp -s "$target/Data/lang.txt" "$VQ_BUILT_FOLDER/Data/lang.txt" || fail "an update changed the German language file"
pass "installing again keeps the German language"

# Uninstalling keeps what the user made and says so.
printf 'Motor M1\n' >"$target/Data/ac.dat"
sqlite3 "$target/Objects/main.obj" "update Treealle set Bezeichnung = 'Meine Mappe' where Platzierung = (select min(Platzierung) from Treealle)" ||
  fail "could not edit the catalogue"
catalogue=$(md5sum <"$target/Objects/main.obj")
bash "$root/scripts/install.sh" --uninstall >"$VQ_TMP/uninstall.log" 2>&1 || fail "uninstall failed"
[ ! -e "$launcher" ] && [ ! -e "$desktop" ] && [ ! -e "$target/vorquill" ] && [ ! -e "$target/Data/lang.txt" ] ||
  fail "uninstall left the program behind"
[ -f "$target/Projects/meins.vql" ] || fail "uninstall removed the user's project"
[ "$(md5sum <"$target/Data/Preferences")" = "$prefs" ] || fail "uninstall removed the preferences"
[ "$(cat "$target/Data/ac.dat")" = "Motor M1" ] || fail "uninstall removed the text history"
[ "$(md5sum <"$target/Objects/main.obj")" = "$catalogue" ] || fail "uninstall removed the edited catalogue"
for what in "projects" "preferences" "text history" "symbol catalogue"; do
  grep -q "Kept your $what" "$VQ_TMP/uninstall.log" || fail "uninstall does not say it kept the $what: $(cat "$VQ_TMP/uninstall.log")"
done
pass "uninstall removes the program and keeps projects, preferences, text history and the edited catalogue"

# Installing over what was kept uses it; --purge then removes all but the projects.
bash "$root/scripts/install.sh" --from "$VQ_BUILT_FOLDER" >>"$VQ_TMP/install.log" 2>&1 || fail "install over the kept files failed"
[ "$(md5sum <"$target/Data/Preferences")" = "$prefs" ] || fail "installing over the kept files replaced the preferences"
[ "$(md5sum <"$target/Objects/main.obj")" = "$catalogue" ] || fail "installing over the kept files replaced the catalogue"
[ "$(bmp_pixel "$target/Data/Bilder/projekt.bmp" 10 10)" = 200,20,0 ] || fail "the kept grid colour was not painted"
bash "$root/scripts/install.sh" --uninstall --purge >"$VQ_TMP/uninstall.log" 2>&1 || fail "uninstall --purge failed"
[ "$(cd "$target" && find . -type f | sort | tr '\n' ' ')" = "./Projects/meins.vql " ] ||
  fail "uninstall --purge left: $(cd "$target" && find . -type f | tr '\n' ' ')"
pass "uninstall --purge removes preferences, text history and catalogue but not the projects"

# A catalogue the user never edited goes with the program.
bash "$root/scripts/install.sh" --from "$VQ_BUILT_FOLDER" >>"$VQ_TMP/install.log" 2>&1 || fail "fresh install failed"
bash "$root/scripts/install.sh" --uninstall >"$VQ_TMP/uninstall.log" 2>&1 || fail "uninstall failed"
[ ! -e "$target/Objects/main.obj" ] || fail "uninstall kept a catalogue nobody edited"
pass "an unedited catalogue is removed with the program"
