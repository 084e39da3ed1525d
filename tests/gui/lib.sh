# Helpers for GUI tests: a private X server with a light window manager, a
# fresh copy of the program folder, and ways to wait for and look at windows.
VQ_TMP=$(mktemp -d /tmp/vqgui.XXXXXX)
VQ_PIDS=()
vq_cleanup() {
  pkill -f "$VQ_TMP/prog" 2>/dev/null || true
  for p in "${VQ_PIDS[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ "${VQ_KEEP:-0}" != 1 ]; then rm -rf "$VQ_TMP"; fi
}
trap vq_cleanup EXIT

fail() { echo "FAIL: $*" >&2; VQ_KEEP=1; [ -n "${DISPLAY:-}" ] && shot "failure" || true; exit 1; }
pass() { echo "PASS: $*"; }

# start_x [WxH]: a new X server on a free display number, with openbox.
start_x() {
  local size=${1:-1280x1024}
  local n
  for n in $(seq 90 140); do
    [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || break
  done
  Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >"$VQ_TMP/xvfb.log" 2>&1 &
  VQ_PIDS+=($!)
  export DISPLAY=":$n"
  for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || fail "X server did not start"
  if [ "${2:-wm}" = wm ]; then
    openbox --sm-disable >"$VQ_TMP/wm.log" 2>&1 &
    VQ_PIDS+=($!)
    sleep 0.5
  fi
}

# fresh_folder: copies the built program folder (without preferences) to $VQ_DIR.
fresh_folder() {
  VQ_DIR="$VQ_TMP/prog$RANDOM"
  mkdir -p "$VQ_DIR"
  cp -a "$VQ_BUILT_FOLDER/." "$VQ_DIR/"
  rm -f "$VQ_DIR/Data/Preferences"
  export VQ_DIR
}

# first_run: a fresh program folder started once and closed again, so that it
# has its first-run preferences (for set_pref) before the real test starts.
first_run() {
  fresh_folder
  start_app
  local w
  w=$(wait_window "Vorquill 2.0 Beta 1" 30) || fail "main window did not appear"
  close_window "$w"
  wait_exit "$VQ_APP" 20 >/dev/null || fail "first run did not end"
}

# el LINE...: the lines of a hand-written project file, one argument a line.
el() { printf '%s\n' "$@"; }

# start_app [folder]: starts the program from an unrelated working directory.
start_app() {
  local dir=${1:-$VQ_DIR}
  VQ_RUN=$((${VQ_RUN:-0} + 1))
  rm -f "$VQ_TMP/app$VQ_RUN.rc"
  # The exit status goes to a file: the waiting helpers run in subshells. The
  # subshell must not end with a failing program (set -e), or a crash or a
  # kill would leave no status behind and look like a program still running.
  (set +e; cd / && "$dir/vorquill" >>"$VQ_TMP/app.log" 2>&1; echo $? >"$VQ_TMP/app$VQ_RUN.rc") &
  VQ_PIDS+=($!)
  VQ_APP=$VQ_RUN
}

# wait_window NAME [seconds]: prints the id of the first visible window named NAME.
wait_window() {
  local name=$1 t=${2:-20} id
  for _ in $(seq 1 $((t * 10))); do
    id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# wait_exit RUN [seconds]: waits for the program started as RUN and prints its exit status.
wait_exit() {
  local f="$VQ_TMP/app$1.rc" t=${2:-20}
  for _ in $(seq 1 $((t * 10))); do
    [ -s "$f" ] && { cat "$f"; return 0; }
    sleep 0.1
  done
  return 1
}

# splash_visible: true while a mapped 300 x 150 window (the splash) is on the screen.
splash_visible() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | awk '/ 300x150\+/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" && return 0
  done
  return 1
}

# shot NAME: screenshot of the whole screen into the temporary folder (kept on failure).
shot() {
  local f="$VQ_TMP/$1.png"
  import -window root "$f" 2>/dev/null || true
  [ "${VQ_KEEP:-0}" = 1 ] && echo "screenshot: $f" >&2 || true
}

# pixel X Y: "r,g,b" of a screen pixel.
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -n1 | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# pref GROUP KEY: the value of a key in the program's preferences file.
pref() {
  awk -v g="[$1]" -v k="$2" '
    /^\[/ { ing = (tolower($0) == tolower(g)) ; next }
    ing { split($0, a, " = "); if (tolower(a[1]) == tolower(k)) { sub(/^[^=]*= /, ""); print; exit } }' \
    "$VQ_DIR/Data/Preferences"
}

# until_true SECONDS COMMAND...: polls until the command succeeds; false when
# it never does within SECONDS.
until_true() {
  local t=$1
  shift
  for _ in $(seq 1 $((t * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# close_window ID: the window manager's close request, as the close box sends it.
close_window() { wmctrl -i -c "$1"; }

# entry N: language entry N of the program folder's language file.
entry() { sed -n "$((3 * $1 - 1))p" "$VQ_DIR/Data/lang.txt"; }

# set_pref GROUP KEY VALUE: changes a key in the preferences file (program not running).
set_pref() {
  awk -v g="[$1]" -v k="$2" -v v="$3" '
    /^\[/ { ing = (tolower($0) == tolower(g)) }
    ing && index($0, " = ") { split($0, a, " = "); if (tolower(a[1]) == tolower(k)) { print a[1] " = " v; next } }
    { print }' "$VQ_DIR/Data/Preferences" >"$VQ_TMP/prefs.new" && mv "$VQ_TMP/prefs.new" "$VQ_DIR/Data/Preferences"
}

# client_origin WIN: "x y" of the window's inner area on the screen.
client_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'
}

# page_origin WIN: "x y" of page pixel (0,0) on the screen, found from the first
# pure blue grid dot, which lies at page (10,10).
page_origin() {
  local ox oy
  read -r ox oy < <(client_origin "$1")
  import -window root -crop "1020x670+$ox+$oy" -depth 8 txt:- 2>/dev/null |
    awk -F'[,: ()]+' -v ox="$ox" -v oy="$oy" '
      /#0000FF/ { print ox + $1 - 10, oy + $2 - 10; exit }'
}
