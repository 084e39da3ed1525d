# Helpers for GUI tests: a private X server with a light window manager, a
# fresh copy of the program folder, and ways to wait for and look at windows.
VQ_TMP=$(mktemp -d /tmp/vqgui.XXXXXX)
# The bound of every wait, in seconds: what takes a blink on an idle machine
# may take many seconds beside other builds, beside the other tests the gate
# runs at the same time, or under the sanitizers. Only a failing wait lasts it.
VQ_WAIT=${VQ_WAIT:-120}
VQ_PIDS=()
vq_cleanup() {
  pkill -f "$VQ_TMP/prog" 2>/dev/null || true
  for p in "${VQ_PIDS[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ "${VQ_KEEP:-0}" != 1 ]; then rm -rf "$VQ_TMP"; fi
}
trap vq_cleanup EXIT

# A check tried again and again (eventually) takes no screenshot when it fails.
fail() { echo "FAIL: $*" >&2; VQ_KEEP=1; [ -n "${DISPLAY:-}" ] && [ -z "${VQ_TRYING:-}" ] && shot "failure" || true; exit 1; }
pass() { echo "PASS: $*"; }

# xdpyinfo_ok: true once the X server answers.
xdpyinfo_ok() { xdpyinfo >/dev/null 2>&1; }

# display_told: true once the X server has written its display number and the line's end.
display_told() { [ -s "$VQ_TMP/display" ] && [ -z "$(tail -c1 "$VQ_TMP/display")" ]; }

# start_x [WxH]: a new X server on a free display number, with openbox.
# The server picks the number itself and tells it: tests that looked for a
# free number on their own could pick the same one when they started at
# once, and then talked to each other's servers. Without -noreset the server
# starts over whenever its last client leaves, and a client that connects in
# that moment (the window manager after the first look) is turned away.
start_x() {
  local size=${1:-1280x1024}
  rm -f "$VQ_TMP/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$VQ_TMP/display" >"$VQ_TMP/xvfb.log" 2>&1 &
  VQ_PIDS+=($!)
  wait_for "X server did not start" display_told
  export DISPLAY=":$(head -n1 "$VQ_TMP/display")"
  wait_for "X server does not answer" xdpyinfo_ok
  if [ "${2:-wm}" = wm ]; then
    openbox --sm-disable >"$VQ_TMP/wm.log" 2>&1 &
    VQ_PIDS+=($!)
    # A window mapped before the window manager runs is never framed or focused.
    wait_for "the window manager did not start" wm_running
  fi
}

# wm_running: true once a window manager has announced itself on the root window.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

# fresh_folder: a program folder of its own in $VQ_DIR, without preferences:
# the data folders are copied, for the program writes into them (the
# catalogue in place), and the executables are hard-linked, never copied
# (tens of megabytes a test) nor symbolically linked (a program finds its
# folders from its resolved path, which would be the build's).
fresh_folder() {
  VQ_DIR="$VQ_TMP/prog$RANDOM"
  mkdir -p "$VQ_DIR"
  local f
  for f in "$VQ_BUILT_FOLDER"/*; do
    if [ -d "$f" ]; then
      cp -a "$f" "$VQ_DIR/"
    else
      ln "$f" "$VQ_DIR/" 2>/dev/null || cp -a "$f" "$VQ_DIR/"
    fi
  done
  rm -f "$VQ_DIR/Data/Preferences"
  export VQ_DIR
}

# first_run: a fresh program folder started once and closed again, so that it
# has its first-run preferences (for set_pref) before the real test starts.
first_run() {
  fresh_folder
  start_app
  local w
  w=$(wait_window "Vorquill 2.0 Beta 1") || fail "main window did not appear"
  close_window "$w"
  wait_exit "$VQ_APP" >/dev/null || fail "first run did not end"
}

# el LINE...: the lines of a hand-written project file, one argument a line.
el() { printf '%s\n' "$@"; }

# start_app [folder]: starts the program from an unrelated working directory.
start_app() { start_program "${1:-$VQ_DIR}/vorquill"; }

# start_program PATH: starts the program (or a launcher of it) at PATH from an
# unrelated working directory; its run number is VQ_APP, for wait_exit.
start_program() {
  VQ_RUN=$((${VQ_RUN:-0} + 1))
  rm -f "$VQ_TMP/app$VQ_RUN.rc"
  # The exit status goes to a file: the waiting helpers run in subshells. The
  # subshell must not end with a failing program (set -e), or a crash or a
  # kill would leave no status behind and look like a program still running.
  (set +e; cd / && "$1" >>"$VQ_TMP/app.log" 2>&1; echo $? >"$VQ_TMP/app$VQ_RUN.rc") &
  VQ_PIDS+=($!)
  VQ_APP=$VQ_RUN
}

# window_id NAME: prints the id of the first visible window named NAME; false when there is none.
window_id() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
  [ -n "$id" ] && echo "$id"
}

# visible NAME / hidden NAME: whether a window named NAME is on the screen.
visible() { window_id "$1" >/dev/null; }
hidden() { ! visible "$1"; }

# wait_window NAME [seconds]: prints the id of the first visible window named NAME.
wait_window() { until_true "${2:-$VQ_WAIT}" window_id "$1"; }

# rc_written RUN: prints the exit status of the program started as RUN once it has ended.
rc_written() { [ -s "$VQ_TMP/app$1.rc" ] && cat "$VQ_TMP/app$1.rc"; }

# wait_exit RUN [seconds]: waits for the program started as RUN and prints its exit status.
wait_exit() { until_true "${2:-$VQ_WAIT}" rc_written "$1"; }

# active WIN: true while WIN has the input focus.
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# wait_focus WIN: waits until WIN has the input focus, so that the keys typed
# next reach it and not the window that had it before.
wait_focus() { wait_for "window $1 did not get the input focus" active "$1"; }

# activate WIN: raises WIN, gives it the focus and waits until it has it.
activate() {
  xdotool windowactivate "$1" 2>/dev/null || true
  wait_focus "$1"
}

# menu_open: true while a menu of the program is open (a borderless window named after the program).
menu_open() { visible vorquill; }

# submenu_open: true while a submenu is open beside its menu.
submenu_open() { [ "$(xdotool search --onlyvisible --name "^vorquill\$" 2>/dev/null | wc -l)" -ge 2 ]; }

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
# it never does within SECONDS. The bound is wall time, however slowly each
# try runs on a loaded machine.
until_true() {
  local end=$((SECONDS + $1))
  shift
  while :; do
    "$@" && return 0
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# wait_for WHAT COMMAND...: polls the command until it succeeds, for $VQ_WAIT
# seconds (or wait_s when set); fails the test with WHAT when it never does.
wait_for() {
  local what=$1
  shift
  until_true "${wait_s:-$VQ_WAIT}" "$@" || fail "$what"
}

# area_sum X Y W H: a checksum of the pixels of a screen area.
area_sum() { import -window root -crop "${3}x${4}+$1+$2" -depth 8 rgb:- 2>/dev/null | md5sum; }

# area_changed X Y W H SUM: true once the area's pixels no longer have the checksum SUM.
area_changed() { [ "$(area_sum "$1" "$2" "$3" "$4")" != "$5" ]; }

# area_still X Y W H: true when the area looks the same twice, a moment apart:
# the program has drawn what the last input asked for.
area_still() {
  local a
  a=$(area_sum "$@")
  sleep 0.3
  [ "$(area_sum "$@")" = "$a" ]
}

# settle [X Y W H]: waits until the screen (or an area of it) holds still: the
# program has drawn what the last input asked for, be it a change or none.
settle() {
  local area=("$@")
  [ $# = 4 ] || area=(0 0 $(xdpyinfo | awk '/dimensions:/ {sub(/x/, " ", $2); print $2}'))
  wait_for "the screen did not settle" area_still "${area[@]}"
}

# eventually CHECK...: waits until a check that fails the test when it does
# not hold holds; when it never does within the bound, its last try fails the
# test with its own message.
quietly() { (VQ_TRYING=1; "$@") >/dev/null 2>&1; }
eventually() { until_true "$VQ_WAIT" quietly "$@" || "$@"; }

# sig FILE: inode and modification time, "-" when missing; a file renamed
# into place brings both anew, so a changed sig means a completed write.
sig() { stat -c '%i %y' "$1" 2>/dev/null || echo -; }
# written_since FILE SIG: true once FILE has been written anew since its sig was SIG.
written_since() { [ "$(sig "$1")" != "$2" ] && [ -e "$1" ]; }

# A click on the canvas takes the pointer where the program finds it when it
# handles the click, not where the click was (the canvas samples the pointer).
# On a busy machine that can be much later: a test must not move the pointer
# on before the program has handled a click whose place matters.
# snapshots_sig: the undo snapshots as they are; every finished edit writes
# one anew (renamed into place), which changes it.
snapshots_sig() { stat -c '%n %i %y' "$VQ_DIR"/Rescent/[0-9]*.vql 2>/dev/null | md5sum; }
snapshots_changed() { [ "$(snapshots_sig)" != "$1" ]; }
# edit_click WHAT [XDOTOOL CLICK ARGS...]: a click that finishes an edit
# (button 1 unless given), returning once the program has handled it.
edit_click() {
  local what=$1 before
  shift
  before=$(snapshots_sig)
  xdotool click "${@:-1}"
  wait_for "$what (no undo snapshot was written)" snapshots_changed "$before"
}
# first_point X Y: the first click of a line at page (X,Y), a grid point,
# from just beside it; returns once the program shows the red rubber band's
# start there.
first_point() {
  click_at $(($1 + 1)) $(($2 - 1))
  wait_for "the first point at ($1,$2) was not taken" first_point_shown "$1" "$2"
}
first_point_shown() { [ "$(pixel $((ox + $1)) $((oy + $2)))" = 255,0,0 ]; }

# pixel_is X Y COLOUR: true when the screen pixel has the colour "r,g,b".
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }

# page_found WIN: prints page_origin once the page is drawn: two looks, one
# after the other, must agree, for a window still being uncovered (a message
# just closed over it) can show a later grid dot first.
page_found() {
  local o
  o=$(page_origin "$1")
  [ -n "$o" ] && [ "$(page_origin "$1")" = "$o" ] && echo "$o"
}

# wait_page WIN: prints "x y" of page pixel (0,0) once the page shows on the
# screen; nothing when it never does.
wait_page() { until_true "$VQ_WAIT" page_found "$1" || true; }

# Page coordinates: ox oy, set by the test (wait_page), are page pixel (0,0)
# on the screen.
# at X Y: the pointer to a page point. The program takes pointer events and
# keys in order, and every look at the page after them waits for what it
# expects: moving the pointer needs no pause.
at() { xdotool mousemove $((ox + $1)) $((oy + $2)); }
# click_at X Y [BUTTON]: a click at a page point.
click_at() { at "$1" "$2"; xdotool click "${3:-1}"; }
# dark_pixels X Y W H: pixels of a page box that are neither white nor grid blue.
dark_pixels() {
  import -window root -crop "$3x$4+$((ox + $1))+$((oy + $2))" -depth 8 txt:- 2>/dev/null |
    tail -n +2 | grep -vc '#FFFFFF\|#0000FF' || true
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
# pure blue grid dot, which lies at page (10,10). The window's area is read as
# one binary picture and searched in one process: a text dump of its 680,000
# pixels costs seconds on a busy machine, and this runs in every poll.
page_origin() {
  local ox oy
  read -r ox oy < <(client_origin "$1")
  import -window root -crop "1020x670+$ox+$oy" -depth 8 ppm:- 2>/dev/null | perl -e '
    my ($ox, $oy) = @ARGV;
    binmode STDIN;
    local $/;
    my $ppm = <STDIN> // exit;
    $ppm =~ s/\AP6\s+(\d+)\s+(\d+)\s+255\s//s or exit;
    my ($w, $h) = ($1, $2);
    my $blue = "\x00\x00\xff";
    sub blue_at { my ($x, $y) = @_; $x < $w && $y < $h && substr($ppm, 3 * ($y * $w + $x), 3) eq $blue }
    my $at = -1;
    while (($at = index($ppm, $blue, $at + 1)) >= 0) { last if $at % 3 == 0 }
    exit if $at < 0;
    my ($x, $y) = (($at / 3) % $w, int($at / 3 / $w));
    # The first blue pixel is the page only with the grid dots to its right
    # and below it: a lone one belongs to a half-drawn window.
    print $ox + $x - 10, " ", $oy + $y - 10, "\n" if blue_at($x + 10, $y) && blue_at($x, $y + 10);
  ' "$ox" "$oy"
}
