# Export through the File menu: the message before, the busy work, the
# completion message naming the folder, one BMP sheet per page; each sheet's
# page region equals that page on the canvas wherever the two blank pages
# agree (the screen's has grid dots, the export's none), and the screen is
# unchanged by the export.
start_x 1280x1024
first_run
main="Vorquill 2.0 Beta 1"
project="$VQ_DIR/Projects/Plan.vql"
page_elements() {  # page_elements PAGE: one of everything, moved a little on page 2
  local p=$1 d=$(($1 * 7))
  el "$p" 1 Linie Linie 1 $((60 + d)) 50 $((400 + d)) 50 10 gerade Linie ""
  el "$p" 2 Linie Linie 1 $((60 + d)) 80 $((400 + d)) 80 10 gerade PunktStrich ""
  el "$p" 3 Linie Linie 1 $((50 + d)) 120 $((300 + d)) 260 10 schraeg StrichStrich ""
  el "$p" 4 Rechteck Rechteck 1 $((450 + d)) 320 $((250 + d)) 200 10 gerade PunktPunkt ""
  el "$p" 5 Punkt Punkt 1 $((600 + d)) 60 0 0 10 "" "" ""
  el "$p" 6 Text Text 1 $((480 + d)) 100 0 0 1 "Seite $p: Steuerung" "DejaVu Sans" 16
  el "$p" 7 Text Text 2 $((700 + d)) 250 0 0 1 "Netz 230 V" "DejaVu Sans" 14
  el "$p" 8 erde erde 1 $((120 + d)) 400 0 0 "" "" "" ""
  el "$p" 9 lampe lampe 2 $((300 + d)) 420 0 0 "" "" "" original
}
{
  el Vorquill2.01 Plan "$project" Anna 1 2 01.02.2025 01.02.2025
  page_elements 1
  page_elements 2
} >"$project"
set_pref Projekt Rescent_sist "$project"

# page_shot NAME: the page region of the canvas as a picture.
page_shot() {
  import -window root -crop "881x575+$ox+$oy" +repage "$VQ_TMP/$1.png" 2>/dev/null
}
show_project() {
  start_app
  win=$(wait_window "$main - Plan.*") || fail "project not reloaded"
  activate "$win"
  xdotool mousemove 5 5
  read -r ox oy < <(wait_page "$win")
  [ -n "$ox" ] || fail "no grid dot found on the screen"
}

# Pixels where the blank pages differ, and the two pixels of the page's first
# and last column in its bottom five rows that the title block's side lines
# cover on the sheet, are left out (white in both pictures).
images="$VQ_DIR/Data/Bilder"
compare -compose src -highlight-color white -lowlight-color black \
  "$images/projekt.bmp" "$images/projekt_ausgabe.bmp" "$VQ_TMP/skip.png" 2>/dev/null || true
convert "$VQ_TMP/skip.png" -fill white -draw "line 0,570 0,574" -draw "line 880,570 880,574" "$VQ_TMP/skip.png"
skipped=$(convert "$VQ_TMP/skip.png" -format "%[fx:mean*w*h]" info:)
# sheet_differs SHEET SCREEN: pixels of the sheet's page region unlike the screen's.
sheet_differs() {
  convert "$1" -crop 881x575+15+32 +repage "$VQ_TMP/skip.png" -compose lighten -composite "$VQ_TMP/a.png"
  convert "$2" "$VQ_TMP/skip.png" -compose lighten -composite "$VQ_TMP/b.png"
  compare -metric AE "$VQ_TMP/a.png" "$VQ_TMP/b.png" null: 2>&1 || true
}
# ink PICTURE: pixels of a page picture that are neither white nor grid blue.
ink() {
  convert "$1" -depth 8 txt:- | tail -n +2 | grep -vc '#FFFFFF\|#0000FF' || true
}

show_project
page_shot screen1
[ "$(ink "$VQ_TMP/screen1.png")" -gt 1000 ] || fail "page 1 shows too little on the canvas"

# File menu: New, Open, (Save is disabled), Save as, Close, Properties, Export.
xdotool mousemove --window "$win" 29 12 click 1
wait_for "the File menu did not open" menu_open
xdotool key Down Down Down Down Down Down Return
first=$(wait_window "$(entry 61)") || fail "the export did not announce itself"
wait_focus "$first"
shot first_message
xdotool key Return
done_win=$(wait_window "$(entry 75)") || fail "no completion message"
wait_focus "$done_win"
shot completion_message
xdotool key Return
wait_for "Return did not close the completion message" hidden "$(entry 75)"
pass "exported from the File menu with its two messages"

folder="$VQ_DIR/Finished_Projects/Plan_1"
[ "$(ls "$folder" | tr '\n' ' ')" = "1.bmp 2.bmp " ] || fail "the export folder holds: $(ls -a "$folder" | tr '\n' ' ')"
for n in 1 2; do
  [ "$(identify -format '%w x %h' "$folder/$n.bmp")" = "910 x 641" ] || fail "sheet $n is not 910 x 641"
done
# The canvas comes back from under the message.
settle "$ox" "$oy" 881 575
page_shot after_export
[ "$(compare -metric AE "$VQ_TMP/screen1.png" "$VQ_TMP/after_export.png" null: 2>&1 || true)" = 0 ] ||
  fail "the export changed the canvas"
off=$(sheet_differs "$folder/1.bmp" "$VQ_TMP/screen1.png")
[ "$off" = 0 ] || fail "sheet 1 differs from page 1 on the canvas in $off pixels (of $((881 * 575 - ${skipped%.*})) compared)"
pass "sheet 1 holds page 1 as the canvas shows it; the canvas is unchanged"

# Page 2 on the canvas: the project shown again from a file that names page 2.
close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "program did not end"
sed -i '5s/.*/2/' "$project"
show_project
page_shot screen2
[ "$(ink "$VQ_TMP/screen2.png")" -gt 1000 ] || fail "page 2 shows too little on the canvas"
[ "$(compare -metric AE "$VQ_TMP/screen1.png" "$VQ_TMP/screen2.png" null: 2>&1 || true)" != 0 ] ||
  fail "page 2 looks like page 1"
off=$(sheet_differs "$folder/2.bmp" "$VQ_TMP/screen2.png")
[ "$off" = 0 ] || fail "sheet 2 differs from page 2 on the canvas in $off pixels"
pass "sheet 2 holds page 2 as the canvas shows it"
close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "program did not end"
