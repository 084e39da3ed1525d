# A project reloaded at start-up is drawn on the real canvas: grid dots, a
# point, a solid and a dotted line and a rectangle where the file puts them.
start_x 1280x1024
fresh_folder
start_app
win=$(wait_window "Vorquill 2.0 Beta 1" 30) || fail "main window did not appear"
close_window "$win"
wait_exit "$VQ_APP" 20 >/dev/null || fail "first run did not end"

el() { printf '%s\n' "$@"; }
{
  el Vorquill2.01 Seite "$VQ_DIR/Projects/seite.vql" Anna 1 1 01.02.2025 01.02.2025
  el 1 1 Punkt Punkt 1 0 0 0 0 10 "" "" ""
  el 1 2 Linie Linie 1 100 50 300 50 10 gerade Linie ""
  el 1 3 Linie Linie 1 100 80 300 80 10 gerade PunktPunkt ""
  el 1 4 Rechteck Rechteck 1 400 300 200 200 10 gerade Linie ""
} >"$VQ_DIR/Projects/seite.vql"
set_pref Projekt Rescent_sist "$VQ_DIR/Projects/seite.vql"

start_app
win=$(wait_window "Vorquill 2.0 Beta 1 - Seite.*" 30) || fail "project not reloaded"
sleep 1
xdotool mousemove 5 5
sleep 0.5
read -r px py < <(page_origin "$win")
[ -n "$px" ] || fail "no grid dot found on the screen"
shot page_on_canvas
check() {  # check X Y COLOUR: page pixel (X,Y) on the screen
  local got
  got=$(pixel $((px + $1)) $((py + $2)))
  [ "$got" = "$3" ] || fail "page pixel ($1,$2) is $got, expected $3"
}
check 0 0 0,0,0          # the point's corner
check 2 2 0,0,0
check 20 20 0,0,255      # a grid dot
check 25 25 255,255,255
check 100 50 0,0,0       # solid line, both ends set
check 300 50 0,0,0
check 101 50 0,0,0
check 100 80 0,0,0       # dotted line: every second pixel
check 101 80 255,255,255
check 102 80 0,0,0
check 298 80 0,0,0
check 299 80 255,255,255
check 300 80 0,0,255     # end point left out: the grid dot shows
check 200 200 0,0,0      # rectangle corners, given bottom-right first
check 400 300 0,0,0
check 301 251 255,255,255
pass "page drawn on the canvas at ($px,$py)"
close_window "$win"
wait_exit "$VQ_APP" 20 >/dev/null || fail "program did not end"
