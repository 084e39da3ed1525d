# The per-user installation: scripts/install.sh puts the program folder into
# the user's data folder with a launcher and a menu entry; the installed
# program starts from the launcher with its icon and the window class the
# menu entry names; installing again keeps what the user made; --uninstall
# removes the program but not the user's projects.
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

(cd / && "$launcher" >>"$VQ_TMP/app.log" 2>&1; echo $? >"$VQ_TMP/installed.rc") &
VQ_PIDS+=($!)
win=$(wait_window "Vorquill 2.0 Beta 1" 30) || fail "the installed program did not open its window"
class=$(xprop -id "$win" WM_CLASS 2>/dev/null | sed -E 's/.*= "[^"]*", "([^"]*)"/\1/')
wmclass=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ "$class" = "$wmclass" ] || fail "window class '$class' differs from the menu entry's '$wmclass'"
xprop -id "$win" _NET_WM_ICON 2>/dev/null | grep -q "Icon (64 x 64)" || fail "the main window has no icon"
shot installed
close_window "$win"
for _ in $(seq 1 200); do [ -s "$VQ_TMP/installed.rc" ] && break; sleep 0.1; done
[ -s "$VQ_TMP/installed.rc" ] || fail "the installed program did not end"
[ -f "$target/Data/Preferences" ] || fail "the installed program wrote no preferences into its folder"
pass "the installed program starts from the launcher with its icon and window class"

# An update keeps the user's files.
echo "Zeichnung" >"$target/Projects/meins.vql"
printf 'x' >>"$target/Data/Preferences"
prefs=$(md5sum <"$target/Data/Preferences")
bash "$root/scripts/install.sh" --from "$VQ_BUILT_FOLDER" >>"$VQ_TMP/install.log" 2>&1 || fail "second install failed"
[ "$(md5sum <"$target/Data/Preferences")" = "$prefs" ] || fail "an update replaced the preferences"
[ -f "$target/Projects/meins.vql" ] || fail "an update removed a project"
pass "installing again keeps preferences and projects"

bash "$root/scripts/install.sh" --uninstall >>"$VQ_TMP/install.log" 2>&1 || fail "uninstall failed"
[ ! -e "$launcher" ] && [ ! -e "$desktop" ] && [ ! -e "$target/vorquill" ] || fail "uninstall left the program behind"
[ -f "$target/Projects/meins.vql" ] || fail "uninstall removed the user's project"
pass "uninstall removes the program and keeps the projects"
