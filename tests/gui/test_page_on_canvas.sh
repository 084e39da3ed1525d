# A project reloaded at start-up is drawn on the real canvas: grid dots, a
# point, a solid and a dotted line, a rectangle, a horizontal and a vertical
# text and a symbol from the starter library where the file puts them.
start_x 1280x1024
first_run
{
  el Vorquill2.01 Seite "$VQ_DIR/Projects/seite.vql" Anna 1 1 01.02.2025 01.02.2025
  el 1 1 Punkt Punkt 1 0 0 0 0 10 "" "" ""
  el 1 2 Linie Linie 1 100 50 300 50 10 gerade Linie ""
  el 1 3 Linie Linie 1 100 80 300 80 10 gerade PunktPunkt ""
  el 1 4 Rechteck Rechteck 1 400 300 200 200 10 gerade Linie ""
  el 1 5 Text Text 1 500 100 0 0 1 Schaltplan "DejaVu Sans" 20
  el 1 6 Text Text 2 600 300 0 0 1 Schaltplan "DejaVu Sans" 20
  el 1 7 erde erde 1 700 400 0 0 "" "" "" ""
} >"$VQ_DIR/Projects/seite.vql"
set_pref Projekt Rescent_sist "$VQ_DIR/Projects/seite.vql"

start_app
win=$(wait_window "Vorquill 2.0 Beta 1 - Seite.*") || fail "project not reloaded"
xdotool mousemove 5 5
read -r px py < <(wait_page "$win")
[ -n "$px" ] || fail "no grid dot found on the screen"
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
# Horizontal text: dark glyph pixels, and grid dots showing between them.
ox=$((px + 500)); oy=$((py + 100))
read -r dark blue < <(import -window root -crop "140x30+$ox+$oy" -depth 8 txt:- 2>/dev/null |
  awk '/#0000FF/ { b++ } /\([0-9]+,[0-9]+,[0-9]+\)/ { split($0, a, /[(,)]/); if (a[3] + a[4] + a[5] < 150) d++ }
       END { print d + 0, b + 0 }')
[ "$dark" -gt 40 ] || fail "horizontal text: only $dark dark pixels"
[ "$blue" -gt 0 ] || fail "horizontal text hides the grid dots between its letters"
# Vertical text: its turned box is white behind the glyphs, so no grid dot shows.
ox=$((px + 600)); oy=$((py + 300))
read -r dark blue < <(import -window root -crop "25x120+$ox+$oy" -depth 8 txt:- 2>/dev/null |
  awk '/#0000FF/ { b++ } /#000000/ { d++ } END { print d + 0, b + 0 }')
[ "$dark" -gt 40 ] || fail "vertical text: only $dark black pixels"
[ "$blue" -eq 0 ] || fail "vertical text box lets $blue grid dot pixels through"
# Symbol: black exactly where its mask holds 1; the page shows elsewhere.
mask="$VQ_DIR/Objects/original/erde/1.lst"
read -r mw mh < <(od -An -t d4 -N 8 "$mask")
ox=$((px + 700)); oy=$((py + 400))
bad=$(import -window root -crop "${mw}x${mh}+$ox+$oy" -depth 8 txt:- 2>/dev/null |
  awk -v w="$mw" -v vals="$(od -An -t d4 -v -j 8 "$mask" | tr -s ' \n' ' ')" '
    BEGIN { n = split(vals, v, " ") }
    /^[0-9]+,[0-9]+:/ { split($1, c, /[,:]/); i = c[2] * w + c[1] + 1
      black = /#000000/; want = (v[i] == 1); if (black != want) bad++; if (want) ones++ }
    END { if (ones == 0) print "all (no set pixel found)"; else print bad + 0 }')
[ "$bad" = 0 ] || fail "symbol differs from its mask in $bad pixels"
pass "page drawn on the canvas at ($px,$py)"
close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "program did not end"
