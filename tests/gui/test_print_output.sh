# Print-quality output of the real program: File -> "Als PDF exportieren"
# writes Plan_1.pdf beside the picture exports, one A4 landscape page per
# project page with its title block; Ctrl+P opens the toolkit's print dialog,
# whose "Print to File" prints the pages into the file named there without
# any printer, and whose Cancel prints nothing.
start_x 1280x1024
first_run
main="Vorquill 2.0 Beta 1"
project="$VQ_DIR/Projects/Plan.vql"
page_elements() {  # page_elements PAGE: a few elements and a text naming the page
  local p=$1
  el "$p" 1 Linie Linie 1 60 50 400 50 10 gerade Linie ""
  el "$p" 2 Rechteck Rechteck 1 450 320 250 200 10 gerade PunktPunkt ""
  el "$p" 3 Text Text 1 480 100 0 0 1 "Seite $p: Steuerung" "DejaVu Sans" 16
  el "$p" 4 lampe lampe 2 300 420 0 0 "" "" "" original
}
{
  el Vorquill2.01 Plan "$project" Anna 1 2 01.02.2025 01.02.2025
  page_elements 1
  page_elements 2
} >"$project"
set_pref Projekt Rescent_sist "$project"

# pages_of PDF: its page count once pdfinfo reads it as a whole.
pages_of() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }
has_pages() { [ "$(pages_of "$1")" = "$2" ]; }
# page_text PDF N: the text of page N.
page_text() { pdftotext -f "$2" -l "$2" "$1" - 2>/dev/null; }
# title_block_of PDF N OF: page N of the PDF carries the title block "Seite N von OF".
title_block_of() { page_text "$1" "$2" | grep -qF "$(entry 70)$2$(entry 71)$3"; }

start_app
win=$(wait_window "$main - Plan.*") || fail "project not reloaded"
activate "$win"

# File menu: New, Open, (Save is disabled), Save as, Close, Properties,
# Export, Notes, Export as PDF.
xdotool mousemove --window "$win" 29 12 click 1
wait_for "the File menu did not open" menu_open
shot file_menu
xdotool key Down Down Down Down Down Down Down Down Return
first=$(wait_window "$(entry 61)") || fail "the PDF export did not announce itself"
wait_focus "$first"
xdotool key Return
done_win=$(wait_window "$(entry 75)") || fail "no completion message"
wait_focus "$done_win"
shot pdf_done
xdotool key Return
wait_for "Return did not close the completion message" hidden "$(entry 75)"

finished="$VQ_DIR/Finished_Projects"
pdf="$finished/Plan_1.pdf"
[ "$(ls -A "$finished" | tr '\n' ' ')" = "Plan_1.pdf " ] || fail "the finished folder holds: $(ls -A "$finished" | tr '\n' ' ')"
has_pages "$pdf" 2 || fail "Plan_1.pdf has $(pages_of "$pdf") pages, not 2"
pdfinfo "$pdf" | awk '/^Page size:/ && $3 > $5 && /pts \(A4\)/ {found = 1} END {exit !found}' ||
  fail "Plan_1.pdf is not A4 landscape: $(pdfinfo "$pdf" | grep '^Page size')"
for n in 1 2; do
  title_block_of "$pdf" $n 2 || fail "page $n of Plan_1.pdf lacks its title block: $(page_text "$pdf" $n)"
  page_text "$pdf" $n | grep -qF "Seite $n: Steuerung" || fail "page $n of Plan_1.pdf lacks its text"
done
pass "File -> export as PDF wrote Plan_1.pdf with both pages"

# Ctrl+P, then Cancel: nothing is printed, nothing is told.
activate "$win"
xdotool key ctrl+p
dlg=$(wait_window "Print|Drucken") || fail "Ctrl+P opened no print dialog"
wait_focus "$dlg"
xdotool key Escape
wait_for "Escape did not close the print dialog" hidden "Print|Drucken"
wait_focus "$win"
visible "$(entry 441)" && fail "a cancelled print told something"
pass "a cancelled print dialog closes and prints nothing"

# Ctrl+P, "Print to File" into a file of the test's own.
printed="$VQ_TMP/gedruckt.pdf"
xdotool key ctrl+p
dlg=$(wait_window "Print|Drucken") || fail "Ctrl+P opened no print dialog the second time"
wait_focus "$dlg"
read -r dx dy < <(client_origin "$dlg")
read -r dw dh < <(xwininfo -id "$dlg" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
settle "$dx" "$dy" "$dw" "$dh"
shot print_dialog
# The printer list has the focus; its first printer is the file (no other
# printer is set up here). Choosing it shows the file's name field. The
# printers come into the list while the dialog is up: a key pressed before
# the first one is there chooses nothing, and the dialog stays as it was.
before=$(area_sum "$dx" "$dy" "$dw" "$dh")
choose_first_printer() { xdotool key Down; until_true 3 area_changed "$dx" "$dy" "$dw" "$dh" "$before"; }
until_true "$VQ_WAIT" choose_first_printer || fail "no printer could be chosen"
settle
shot print_to_file
xdotool key Tab ctrl+a
xdotool type "$printed"
xdotool key Return
wait_for "the print into a file wrote no whole PDF" has_pages "$printed" 2
wait_for "the print dialog stayed open" hidden "Print|Drucken"
for n in 1 2; do
  title_block_of "$printed" $n 2 || fail "printed page $n lacks its title block: $(page_text "$printed" $n)"
done
wait_focus "$win"
visible "$(entry 441)" && fail "the print told a failure"
pass "Ctrl+P printed both pages into the file chosen in the print dialog"

close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "program did not end"
