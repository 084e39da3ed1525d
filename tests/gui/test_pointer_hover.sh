# Pointer mode on the real canvas: Alt+M, then the element under the mouse is
# shown in green (a dotted line solid, a rectangle, a symbol where its mask is
# set); the highlight stays over empty page and when the mouse leaves the
# canvas, and moves on to the next element; the page itself stays black.
start_x 1280x1024
first_run
{
  el Vorquill2.01 Zeiger "$VQ_DIR/Projects/zeiger.vql" Anna 1 1 01.02.2025 01.02.2025
  el 1 1 Linie Linie 1 100 80 300 80 10 gerade PunktPunkt ""
  el 1 2 Rechteck Rechteck 1 400 300 200 200 10 gerade Linie ""
  el 1 3 erde erde 1 700 400 0 0 "" "" "" ""
} >"$VQ_DIR/Projects/zeiger.vql"
set_pref Projekt Rescent_sist "$VQ_DIR/Projects/zeiger.vql"

start_app
win=$(wait_window "Vorquill 2.0 Beta 1 - Zeiger.*") || fail "project not reloaded"
activate "$win"
xdotool mousemove 5 5
read -r px py < <(wait_page "$win")
[ -n "$px" ] || fail "no grid dot found on the screen"
# at X Y: the pointer to a page point, and the canvas drawn for it (or left as it was).
at() { xdotool mousemove $((px + $1)) $((py + $2)); settle $px $py 883 577; }
check() {  # check X Y COLOUR WHAT: page pixel (X,Y) on the screen, waited for
  until_true "$VQ_WAIT" pixel_is $((px + $1)) $((py + $2)) "$3" ||
    fail "$4: page pixel ($1,$2) is $(pixel $((px + $1)) $((py + $2))), expected $3"
}
green=0,255,0

xdotool key alt+m
at 150 80
shot hover_line
for x in 100 101 200 299 300; do check $x 80 $green "dotted line hovered"; done
check 150 81 255,255,255 "beside the hovered line"
check 200 200 0,0,0 "rectangle not hovered"
pass "a dotted line is highlighted solid green"

at 500 500           # empty page
check 101 80 $green "highlight over an empty cell"
at 950 300           # beside the canvas, over the panel
check 101 80 $green "highlight with the mouse off the canvas"
pass "the highlight stays over empty page and off the canvas"

at 200 250
for p in "200 200" "400 200" "200 300" "400 300" "200 250"; do check $p $green "rectangle hovered"; done
check 100 80 0,0,0 "line after the highlight moved on"
check 101 80 255,255,255 "the dotted line's gap after the highlight moved on"
pass "the highlight moves on to the rectangle"

# Symbol: green exactly where its mask holds 1; the page shows elsewhere.
mask="$VQ_DIR/Objects/original/erde/1.lst"
read -r mw mh < <(od -An -t d4 -N 8 "$mask")
read -r sx sy < <(od -An -t d4 -v -j 8 "$mask" | tr -s ' \n' ' ' |
  awk -v w="$mw" '{ for (i = 1; i <= NF; i++) if ($i == 1) { print (i - 1) % w, int((i - 1) / w); exit } }')
[ -n "$sx" ] || fail "the symbol's mask has no set pixel"
at $((700 + sx)) $((400 + sy))
shot hover_symbol
ox=$((px + 700)); oy=$((py + 400))
bad=$(import -window root -crop "${mw}x${mh}+$ox+$oy" -depth 8 txt:- 2>/dev/null |
  awk -v w="$mw" -v vals="$(od -An -t d4 -v -j 8 "$mask" | tr -s ' \n' ' ')" '
    BEGIN { n = split(vals, v, " ") }
    /^[0-9]+,[0-9]+:/ { split($1, c, /[,:]/); i = c[2] * w + c[1] + 1
      green = /#00FF00/; want = (v[i] == 1); if (green != want) bad++; if (want) ones++ }
    END { if (ones == 0) print "all (no set pixel found)"; else print bad + 0 }')
[ "$bad" = 0 ] || fail "symbol highlight differs from its mask in $bad pixels"
check 200 200 0,0,0 "rectangle after the highlight moved on"
pass "a symbol is highlighted where its mask is set"

close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "program did not end"
