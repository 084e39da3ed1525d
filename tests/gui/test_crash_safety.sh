# Crash safety. First the program is killed (SIGKILL) in the middle of a
# save: the project file must then be the old bytes or the complete new file,
# never a torn one, and the temporary file of an unfinished save must not pass
# for the project. Then edits that were never saved must come back after a
# kill: the next start asks, Yes restores them into the project (saved only on
# Save), No throws them away. Then exports killed half-way, two program
# folders on one project file, and a recovery state cut short.
#
# The gate kills at fixed places: the program's atomic writer stops itself
# where VQ_TEST_STOP_WRITE says (a byte of the temporary file, all bytes
# forced but not renamed, or just renamed), and the test kills it there. With
# VQ_CRASH_SOAK=1 (scripts/soak.sh) the same sections run on a project of
# 100,000 elements with kills at random moments around a save instead:
# VQ_CRASH_TRIALS of them (20 unless set) and VQ_RECOVERY_TRIALS kills after
# unsaved edits (5 unless set), each after a random pause.
start_x 1280x1024
first_run
main="Vorquill 2.0 Beta 1"
project="$VQ_DIR/Projects/gross.vql"
soak=${VQ_CRASH_SOAK:-0}
# The gate's project is large enough that its save hands the writer many
# pieces, so a stop at a byte in the middle leaves a torn temporary file.
if [ "$soak" = 1 ]; then elements=100000; else elements=2000; fi
crash_trials=${VQ_CRASH_TRIALS:-20}
recovery_trials=${VQ_RECOVERY_TRIALS:-5}
session="$VQ_DIR/Rescent/Sitzung"
question="Ungespeicherte Änderungen"
# Generous limits for the sanitizer build: every wait below polls for a state.
limit=120
VQ_WAIT=$limit

# Lines and rectangles in file order (sorted by catalogue name, as the program
# keeps them), numbered per page. Page 1, the one shown, holds every hundredth
# element below y 300, which leaves its top free for the grid dot the page is
# found by and for the lines the test draws; pages 2 to 4 hold the rest.
awk -v path="$project" -v n="$elements" 'BEGIN {
  print "Vorquill2.01"; print "Gross"; print path; print "Anna"; print 1; print 4; print "01.02.2025"; print "01.02.2025"
  for (i = 0; i < n; i++) {
    if (i % 100 == 0) { page = 1; j = i / 100; x = 20 + (j * 37) % 800; y = 300 + (j * 17) % 250 }
    else { page = 2 + i % 3; x = 20 + (i * 7) % 800; y = 20 + (i * 13) % 530 }
    num = ++count[page]
    if (i < n / 2) printf "%d\n%d\nLinie\nLinie\n1\n%d\n%d\n%d\n%d\n10\ngerade\nLinie\n\n", page, num, x, y, x + 10 + i % 50, y
    else printf "%d\n%d\nRechteck\nRechteck\n1\n%d\n%d\n%d\n%d\n10\ngerade\nLinie\n\n", page, num, x, y, x + 5 + i % 40, y + 5 + i % 20
  }
}' >"$project"
[ "$(wc -l <"$project")" = $((8 + 13 * elements)) ] || fail "generated project has $(wc -l <"$project") lines"
set_pref Projekt Rescent_sist "$project"
set_pref Projekt "Letztes Projekt laden" 1

now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((t / 1000)); }
# now_us: microseconds into the variable us, without a process, for tight polls.
now_us() { us=${EPOCHREALTIME/[.,]/}; }
ms_to_s() { awk -v ms="$1" 'BEGIN { printf "%.3f", (ms > 0 ? ms / 1000 : 0) }'; }
element_count() { echo $((($(wc -l <"$1") - 8) / 13)); }
# blocks FILE: one element a line, fields joined by commas, without the
# element number (the page an element is added to is numbered afresh).
blocks() { tail -n +9 "$1" | awk '{ i = (NR - 1) % 13; if (i != 1) printf "%s,", $0; if (i == 12) printf "\n" }'; }

# launch [STOP]: starts the program and finds its own process id (the child
# of the subshell start_app runs it in), the one the kills are aimed at. STOP,
# when given, is where its atomic writer stops itself ("<file>@<point>").
launch() {
  if [ -n "${1:-}" ]; then export VQ_TEST_STOP_WRITE=$1; fi
  start_app
  unset VQ_TEST_STOP_WRITE
  local sub=${VQ_PIDS[-1]}
  VQ_PID=
  for _ in $(seq 1 $((limit * 20))); do
    VQ_PID=$(pgrep -P "$sub" | head -n1 || true)
    [ -n "$VQ_PID" ] && return 0
    sleep 0.05
  done
  fail "the program's process did not appear"
}

# stopped PID: true while the process stands stopped (at its stop point).
stopped() { [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" = T ]; }

kill_app() {
  kill -KILL "$VQ_PID" 2>/dev/null || fail "the program had ended before the kill"
  local rc
  rc=$(wait_exit "$VQ_APP" "$limit") || fail "the killed program did not end"
  [ "$rc" = 137 ] || fail "the program ended with $rc before it was killed (a crash of its own?)"
}

end_app() {
  close_window "$win"
  local rc
  rc=$(wait_exit "$VQ_APP" "$limit") || fail "program did not end on the close box (a question left open?)"
  [ "$rc" = 0 ] || fail "program ended with status $rc"
}

# shown [discard]: waits until the main window shows the project and finds the
# page on the screen. With "discard", a recovery question on the way (a kill
# before the save had finished leaves unsaved edits behind) is answered No.
shown() {
  local q
  win=
  for _ in $(seq 1 $((limit * 10))); do
    win=$(window_id "$main - Gross.*" || true)
    [ -n "$win" ] && break
    q=$(window_id "$question" || true)
    if [ -n "$q" ]; then
      [ "${1:-}" = discard ] || fail "an unexpected question \"$question\""
      xdotool windowactivate --sync "$q" 2>/dev/null || true
      xdotool key Tab Return
      wait_for "the question stayed after No" hidden "$question"
    fi
    sleep 0.1
  done
  [ -n "$win" ] || fail "the project was not shown"
  # What a killed save left behind is swept away by the start.
  if compgen -G "$VQ_DIR/Projects/.*.vqtmp" >/dev/null; then fail "a killed save's temporary file survived the start"; fi
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  xdotool mousemove 5 5
  ox=
  for _ in $(seq 1 $((limit * 2))); do
    read -r ox oy < <(page_found "$win")
    [ -n "$ox" ] && return 0
    sleep 0.5
  done
  fail "no page on the screen"
}

red_at() { [ "$(pixel $((ox + $1)) $((oy + $2)))" = 255,0,0 ]; }

# draw_line Y N: a line from (100,Y) to (300,Y) with the straight-line tool as
# edit N since the project was opened; returns when its undo snapshot is written.
draw_line() {
  local y=$1 snap="$VQ_DIR/Rescent/$2.vql" before
  before=$(sig "$snap")  # a killed run leaves its snapshots behind
  xdotool key alt+l
  first_point 100 "$y"
  at 297 $((y + 3))
  # The rubber band from the first point proves where that point was taken.
  wait_for "no rubber band from (100,$y)" red_at 110 "$y"
  wait_for "no rubber band to (300,$y)" red_at 290 "$y"
  xdotool click 1
  wait_for "edit $2 wrote no undo snapshot" written_since "$snap" "$before"
}

# save_from_menu [KILL]: File menu (New, Open, Save); Save writes at once,
# it asks nothing; key_us is the clock just before the key. KILL kills the
# program: a number of milliseconds after the key (xdotool itself sleeps and
# runs the kill, so no process start of the test falls in between), or
# "writing" for the moment another file appears in the project folder (the
# save's temporary file), polled without starting a process.
save_from_menu() {
  xdotool mousemove --window "$win" 29 12 click 1
  wait_for "the File menu did not open" menu_open
  xdotool key Down Down Down
  now_us
  key_us=$us
  case "${1:-}" in
    "") xdotool key --delay 0 Return; return 0 ;;
    writing)
      xdotool key --delay 0 Return &
      local xdo=$! f
      seen=
      while [ -z "$seen" ]; do
        for f in "$VQ_DIR"/Projects/* "$VQ_DIR"/Projects/.[!.]*; do
          [ "$f" != "$project" ] && [ "$f" -nt "$VQ_TMP/mark" ] && seen=$f
        done
        [ "$project" -nt "$VQ_TMP/mark" ] && seen=-  # the save was over before it was seen
        now_us
        [ $((us - key_us)) -gt $((limit * 1000000)) ] && fail "the save neither began nor ended"
      done
      kill -KILL "$VQ_PID"
      wait "$xdo" || true
      ;;
    stopped)
      xdotool key --delay 0 Return
      wait_for "the save did not reach its stop point ${stop_at:-}" stopped "$VQ_PID"
      kill -KILL "$VQ_PID"
      ;;
    *) xdotool key --delay 0 Return sleep "$(ms_to_s "$1")" exec kill -KILL "$VQ_PID" ;;
  esac
  local rc
  rc=$(wait_exit "$VQ_APP" "$limit") || fail "the killed program did not end"
  [ "$rc" = 137 ] || fail "the program ended with $rc, not by the kill (a crash of its own?)"
}

# check_project OLD_COPY: after a kill, the project is the old file byte for
# byte or the complete new one: the old elements plus the drawn line, with
# the same record. Sets outcome to "old" or "new".
check_project() {
  local old=$1 lines n added
  [ -f "$project" ] || fail "the project file is gone"
  [ "$(head -n1 "$project")" = Vorquill2.01 ] || fail "project header is \"$(head -n1 "$project")\""
  lines=$(wc -l <"$project")
  [ $(((lines - 8) % 13)) = 0 ] || fail "project has $lines lines, no whole number of elements"
  n=$(element_count "$project")
  if cmp -s "$old" "$project"; then
    outcome=old
    return 0
  fi
  [ "$n" = $(($(element_count "$old") + 1)) ] || fail "project changed but holds $n elements, $(element_count "$old") before"
  [ "$(sed -n 2,7p "$project")" = "$(sed -n 2,7p "$old")" ] || fail "project record changed: $(sed -n 2,7p "$project" | tr '\n' '|')"
  [[ "$(sed -n 8p "$project")" =~ ^[0-9]{2}\.[0-9]{2}\.[0-9]{4}$ ]] || fail "opened date is \"$(sed -n 8p "$project")\""
  # Exactly one block added and none lost or altered: diff shows one line ">".
  added=$(diff <(blocks "$old") <(blocks "$project") | grep -v '^[0-9]' || true)
  [ "$added" = "> 1,Linie,Linie,1,100,100,300,100,10,gerade,Linie,," ] || fail "the new project differs by: $(echo "$added" | head -n 5)"
  outcome=new
}

# no_stand_in: no other file in the project folder passes for a project (a
# temporary file of an unfinished save has a name of its own), and the next
# start still reloads the project itself.
no_stand_in() {
  local f
  for f in "$VQ_DIR"/Projects/*.vql "$VQ_DIR"/Projects/*.VQL; do
    [ -e "$f" ] || continue
    [ "$f" = "$project" ] || fail "a second project file appeared: $f"
  done
  [ "$(pref Projekt Rescent_sist)" = "$project" ] || fail "the last project is now $(pref Projekt Rescent_sist)"
}

# ---- Saving, killed at a random moment ----

# One save that runs to its end, timed from the key to the file replaced: the
# kills below fall into that time and a half again, so some come before the
# new file is in place and some after, in either build.
cp "$project" "$VQ_TMP/old.vql"
launch
shown
draw_line 100 1
# The poll runs without a process start (builtin tests on the clock and on
# the file times) so that it sees the short-lived temporary file.
touch "$VQ_TMP/mark"
save_from_menu
begun_ms= save_ms=
while [ -z "$save_ms" ]; do
  now_us
  [ -z "$begun_ms" ] && compgen -G "$VQ_DIR/Projects/.gross.vql.*.vqtmp" >/dev/null && begun_ms=$(((us - key_us) / 1000))
  [ "$project" -nt "$VQ_TMP/mark" ] && save_ms=$(((us - key_us) / 1000))
  [ $((us - key_us)) -gt $((limit * 1000000)) ] && fail "the save did not replace the project file"
done
shot saved
end_app
check_project "$VQ_TMP/old.vql"
[ "$outcome" = new ] || fail "the finished save left the old file"
ls -A "$VQ_DIR/Projects" | grep -v '^gross\.vql$' && fail "a finished save left a file behind"
window=$((save_ms * 3 / 2))
pass "a finished save wrote $(element_count "$project") elements: the file was replaced $save_ms ms after the key (a temporary file seen after ${begun_ms:-?} ms); kills fall 0 to $window ms after the key"

# stopped_save POINT WANT: the save stops at POINT of the new project file
# and is killed there; the project file must then be the WANT ("old" or
# "new") one, and a torn temporary file must not pass for it.
stopped_save() {
  local point=$1 want=$2 tmp
  stop_at="gross.vql@$point"
  cp "$project" "$VQ_TMP/old.vql"
  launch "$stop_at"
  shown discard
  draw_line 100 1
  touch "$VQ_TMP/mark"
  save_from_menu stopped
  tmp=$(compgen -G "$VQ_DIR/Projects/.gross.vql.*.vqtmp" | head -n1 || true)
  if [ "$want" = old ]; then
    [ -n "$tmp" ] || fail "a save stopped at $point left no temporary file (it did not stop inside the save)"
    case "$point" in
      complete) [ "$(element_count "$tmp")" = $(($(element_count "$VQ_TMP/old.vql") + 1)) ] ||
                  fail "the save stopped before its rename holds $(element_count "$tmp") elements" ;;
      *) [ "$(stat -c %s "$tmp")" = "$point" ] || fail "the save stopped at byte $point holds $(stat -c %s "$tmp") bytes" ;;
    esac
  fi
  check_project "$VQ_TMP/old.vql"
  no_stand_in
  [ "$outcome" = "$want" ] || fail "a save killed at $point left the $outcome file, not the $want one"
  echo "save killed at $point: $outcome file"
}

olds=0 news=0 times=""
if [ "$soak" = 1 ]; then
  for trial in $(seq 1 "$crash_trials"); do
    t_start=$(now_ms)
    cp "$project" "$VQ_TMP/old.vql"
    launch
    shown discard
    t_shown=$(now_ms)
    draw_line 100 1
    if [ "$trial" = 1 ]; then shot edited_before_save; fi
    touch "$VQ_TMP/mark"
    # Every third kill waits for the save's own file to appear; the others fall
    # at random from the key to half again the time a whole save takes.
    if [ $((trial % 3)) = 0 ]; then when=writing; else when=$((RANDOM % (window + 1))); fi
    save_from_menu "$when"
    check_project "$VQ_TMP/old.vql"
    no_stand_in
    if [ "$outcome" = old ]; then olds=$((olds + 1)); else news=$((news + 1)); fi
    t_end=$(now_ms)
    times="$times $((t_end - t_start))"
    [ "$when" = writing ] && when="when ${seen##*/} appeared:" || when="$when ms after the key:"
    echo "trial $trial: killed $when $outcome file (start $((t_shown - t_start)) ms, trial $((t_end - t_start)) ms)"
  done
  pass "$crash_trials kills around a save: $olds left the old file, $news the complete new one; trial times (ms):$times"
else
  # Before the first byte, in the middle, with every byte forced to disk but
  # not renamed: the old file; just after the rename: the new one.
  stopped_save 0 old
  stopped_save $(($(stat -c %s "$project") / 2)) old
  stopped_save complete old
  stopped_save renamed new
  pass "saves killed at the first byte, in the middle, before and after the rename: old, old, old and the complete new file"
fi

# ---- Unsaved edits after a kill ----

# recovery_trial K ANSWER: K lines drawn, each awaited until the session record
# holds it, a kill, then the question at the next start answered Yes or No.
recovery_trial() {
  local k=$1 answer=$2 e before old_md5 n rc y delay added want t0
  t0=$(now_ms)
  cp "$project" "$VQ_TMP/old.vql"
  old_md5=$(md5sum <"$project")
  launch
  shown
  for e in $(seq 1 "$k"); do
    before=$(sig "$session")
    draw_line $((50 + 50 * e)) "$e"
    # The record follows the snapshot at once: no need to wait the full limit.
    wait_s=30 wait_for "edit $e did not reach the session record $session" written_since "$session" "$before"
  done
  # In the soak the kill comes at a random moment after the last edit: a
  # pause by design. The gate kills at once, when the record has just been
  # written, the moment nearest to losing the edit.
  delay=0
  if [ "$soak" = 1 ]; then
    delay=$((RANDOM % 301))
    sleep "$(ms_to_s "$delay")"
  fi
  kill_app
  [ "$(md5sum <"$project")" = "$old_md5" ] || fail "unsaved edits changed the project file"

  launch
  q=$(wait_window "$question" "$limit") || fail "no question \"$question\" after a kill with $k unsaved edits"
  shot "question_$answer"
  xdotool windowactivate --sync "$q" 2>/dev/null || true
  if [ "$answer" = no ]; then xdotool key Tab; fi
  xdotool key Return
  wait_for "the question stayed after the answer" hidden "$question"
  shown
  hidden "$question" || fail "the question came twice"
  [ "$(md5sum <"$project")" = "$old_md5" ] || fail "answering the question changed the project file"
  if [ "$answer" = yes ]; then
    before=$(sig "$project")
    save_from_menu
    wait_for "Save after the recovery did not write the project (not restored as modified?)" written_since "$project" "$before"
    shot recovered_saved
  fi
  end_app
  [ ! -e "$session" ] || fail "a clean exit left the session record behind"
  [ "$(head -n1 "$project")" = Vorquill2.01 ] || fail "project header is \"$(head -n1 "$project")\""
  if [ "$answer" = no ]; then
    [ "$(md5sum <"$project")" = "$old_md5" ] || fail "the project changed after No"
  else
    n=$(element_count "$project")
    [ "$n" = $(($(element_count "$VQ_TMP/old.vql") + k)) ] || fail "recovered project holds $n elements, expected $(element_count "$VQ_TMP/old.vql") + $k"
    want=$(for e in $(seq 1 "$k"); do y=$((50 + 50 * e)); echo "> 1,Linie,Linie,1,100,$y,300,$y,10,gerade,Linie,,"; done | sort)
    added=$(diff <(blocks "$VQ_TMP/old.vql") <(blocks "$project") | grep -v '^[0-9]' | sort || true)
    [ "$added" = "$want" ] || fail "the recovered project differs from the old one by: $(echo "$added" | head -n 5)"
  fi
  echo "recovery: $k edits, killed $delay ms after the last, answered $answer ($(($(now_ms) - t0)) ms)"
}

# The last kill above may have left unsaved edits behind: one start throws
# them away and ends cleanly, which takes the session record with it.
launch
shown discard
end_app
[ ! -e "$session" ] || fail "a clean exit left the session record behind"

if [ "$soak" = 1 ]; then
  for trial in $(seq 1 "$recovery_trials"); do
    recovery_trial $((1 + RANDOM % 3)) yes
  done
else
  # One edit and several: the record then names the newest of several states.
  recovery_trials=2
  recovery_trial 1 yes
  recovery_trial 3 yes
fi
pass "$recovery_trials kills after unsaved edits: Yes at the next start brought every finished edit back"

recovery_trial 1 no
launch
shown
hidden "$question" || fail "the start after No asked again"
end_app
pass "No at the next start kept the project file as it was, and the start after that asked nothing"

# ---- Exports killed half-way ----

# A PDF export of the command-line tool, killed while it makes its sheets,
# then the editor, killed while it writes its pictures: neither leaves a
# result that passes for finished, neither blocks the next export, and the
# next export sweeps what they left. Export results and work folders go to
# the finished-projects folder; a work folder is ".gross.<pid>.<n>.<kind>~".
exports_killed_halfway() {
  local finished="$VQ_DIR/Finished_Projects" cli="$VQ_DIR/vorquill-export" pid rc t0 seen_sheets left works
  [ -z "$(ls -A "$finished")" ] || fail "the finished-projects folder is not empty at the start: $(ls -A "$finished")"
  work_seen() { compgen -G "$finished/.gross*.$1~" >/dev/null; }
  # The editor's export has begun once it has a folder to write into, whatever its name.
  export_begun() { work_seen export || compgen -G "$finished/gross_[0-9]*/" >/dev/null; }

  # The tool on two processes; the kill falls as soon as its work folder is
  # there (polled without starting a process), long before the sheets of
  # 100,000 elements are made and bound.
  if [ "$soak" = 1 ]; then
    env -u DISPLAY "$cli" --format pdf -j 2 "$project" 2>>"$VQ_TMP/cli.log" &
    pid=$!
    now_us
    t0=$us
    until work_seen sheets; do
      kill -0 "$pid" 2>/dev/null || fail "the PDF export ended before its work folder was seen"
      now_us
      [ $((us - t0)) -gt $((limit * 1000000)) ] && fail "the PDF export made no work folder"
    done
  else
    # The gate stops it as it begins to write the PDF, its work folder made.
    env -u DISPLAY VQ_TEST_STOP_WRITE=bound.pdf@0 "$cli" --format pdf -j 2 "$project" 2>>"$VQ_TMP/cli.log" &
    pid=$!
    wait_for "the PDF export did not stop as it began to write" stopped "$pid"
  fi
  kill -KILL "$pid"
  rc=0
  wait "$pid" || rc=$?
  seen_sheets=$( (compgen -G "$finished/.gross*.sheets~/*.rgb" || true) | wc -l)
  [ "$rc" = 137 ] || fail "the PDF export ended with $rc, not by the kill"
  # Its helper processes go with it, so nothing writes into the folder it left.
  wait_s=30 wait_for "a helper of the killed export still runs" eval '! pgrep -f "^$cli " >/dev/null'
  works=("$finished"/.gross*.sheets~)
  [ -d "${works[0]}" ] || fail "the killed export left no work folder (nothing to sweep: the kill came too late)"
  compgen -G "$finished/gross_*" >/dev/null && fail "the killed PDF export left a result: $(ls -A "$finished")"

  env -u DISPLAY "$cli" --format pdf "$project" 2>"$VQ_TMP/cli.err" ||
    fail "the PDF export after a killed one failed: $(cat "$VQ_TMP/cli.err")"
  grep -q '^Pages: *4$' <<<"$(pdfinfo "$finished/gross_1.pdf")" || fail "gross_1.pdf does not hold the 4 pages"
  left=$(ls -A "$finished" | tr '\n' ' ')
  [ "$left" = "gross_1.pdf " ] || fail "after the PDF export after a killed one the folder holds: $left"
  pass "a PDF export killed with $seen_sheets sheets made left its work folder; the next one wrote gross_1.pdf and swept it"

  # The editor: Export from the File menu (New, Open, the disabled Save, Save
  # as, Close, Properties, Export), its message answered, killed once its
  # pictures are being made. PNG at its highest compression takes the longest
  # per page, which leaves the polls time to see the export under way.
  set_pref Projekt Ausgabeformat png
  [ "$(pref Projekt Ausgabeformat)" = png ] || fail "the export format is \"$(pref Projekt Ausgabeformat)\", not png"
  # export_from_menu WHICH: the editor started with its export begun from the
  # File menu and the announcement answered.
  export_from_menu() {
    launch "${2:-}"
    shown discard
    xdotool mousemove --window "$win" 29 12 click 1
    wait_for "the File menu did not open" menu_open
    xdotool key Down Down Down Down Down Down Return
    wait_window "$(entry 61)" "$limit" >/dev/null || fail "the $1 export did not announce itself"
    xdotool key Return
  }
  if [ "$soak" = 1 ]; then
    export_from_menu first
    wait_for "the editor's export did not begin" export_begun
  else
    # The gate stops it as it begins to write the second page.
    export_from_menu first 2.png@0
    wait_for "the editor's export did not stop at its second page" stopped "$VQ_PID"
    [ "$(ls "$finished"/.gross*.export~/ | tr '\n' ' ')" = "1.png " ] ||
      fail "the export stopped at its second page holds: $(ls -A "$finished"/.gross*.export~/)"
  fi
  kill_app
  compgen -G "$finished/gross_[0-9]*" | grep -qv 'gross_1\.pdf$' &&
    fail "the killed export left a folder that passes for finished: $(ls -A "$finished" | tr '\n' ' ')"
  work_seen export || fail "the killed export left no work folder (nothing to sweep: the kill came too late)"

  export_from_menu second
  wait_window "$(entry 75)" "$limit" >/dev/null || fail "the export after a killed one did not complete"
  shot export_after_kill
  xdotool key Return
  wait_for "the completion message stayed" hidden "$(entry 75)"
  end_app
  left=$(ls -A "$finished" | tr '\n' ' ')
  [ "$left" = "gross_1 gross_1.pdf " ] || fail "after the export after a killed one the folder holds: $left"
  [ "$(ls "$finished/gross_1" | tr '\n' ' ')" = "1.png 2.png 3.png 4.png " ] ||
    fail "gross_1 holds: $(ls -A "$finished/gross_1")"
  pass "the editor killed during its export left no gross_1; the next export wrote all 4 pages there and swept the work"
}
exports_killed_halfway

# ---- Two program folders, one project file ----

# Two installed copies of the program (two program folders) open the same
# project file. The first saves an edit of its own; the second, after an edit
# of its own, saves too and must ask before it writes over the file the first
# one wrote (title entry 430, Yes/No/Cancel). Cancel leaves the first one's
# edit in the file, byte for byte.

# shared_window PID: the main window of that program showing the shared
# project; empty while there is none.
shared_window() {
  xdotool search --all --onlyvisible --pid "$1" --name "^$main - Geteilt.*" 2>/dev/null | tail -n1 || true
}
# on_page PID: that program's main window (win) in front and its page found
# on the screen (ox, oy). The window is looked for again on every poll: the
# start may show the title on a window it then replaces.
on_page() {
  ox=
  for _ in $(seq 1 $((limit * 2))); do
    win=$(shared_window "$1")
    if [ -n "$win" ]; then
      xdotool windowactivate --sync "$win" 2>/dev/null || true
      xdotool mousemove 5 5
      read -r ox oy < <(page_found "$win" 2>/dev/null) || ox=
      [ -n "$ox" ] && return 0
    fi
    sleep 0.5
  done
  fail "the program $1 did not show the shared project"
}

two_folders_one_project() {
  local own_dir=$VQ_DIR shared="$VQ_TMP/geteilt" file dir_a dir_b pid_a pid_b app_a app_b q written side
  mkdir -p "$shared"
  file="$shared/geteilt.vql"
  el Vorquill2.01 Geteilt "$file" Anna 1 1 01.02.2025 01.02.2025 >"$file"
  for side in a b; do
    first_run
    set_pref Projekt Rescent_sist "$file"
    set_pref Projekt "Letztes Projekt laden" 1
    set_pref Projekt "Speichern fragen" 0
    if [ "$side" = a ]; then dir_a=$VQ_DIR; else dir_b=$VQ_DIR; fi
  done

  # Both open the file as it is now.
  VQ_DIR=$dir_a
  launch
  pid_a=$VQ_PID app_a=$VQ_APP
  on_page "$pid_a"
  VQ_DIR=$dir_b
  launch
  pid_b=$VQ_PID app_b=$VQ_APP
  on_page "$pid_b"

  # The first saves a line at y 100 and ends.
  VQ_DIR=$dir_a VQ_PID=$pid_a VQ_APP=$app_a
  on_page "$pid_a"
  draw_line 100 1
  written=$(sig "$file")
  save_from_menu
  wait_for "the first folder's Save did not write the shared project" written_since "$file" "$written"
  end_app
  [ "$(blocks "$file")" = "1,Linie,Linie,1,100,100,300,100,10,gerade,Linie,," ] ||
    fail "the first save wrote: $(blocks "$file" | head -n 5)"
  cp "$file" "$VQ_TMP/geteilt_erster.vql"

  # The second draws a line at y 200 and saves: it asks, and Cancel writes nothing.
  VQ_DIR=$dir_b VQ_PID=$pid_b VQ_APP=$app_b
  on_page "$pid_b"
  draw_line 200 1
  save_from_menu
  q=$(wait_window "$(entry 430)" "$limit") || fail "the second save did not ask before writing over the first one's file"
  shot two_folders_question
  xdotool windowactivate --sync "$q" 2>/dev/null || true
  xdotool key Tab Tab Return
  wait_for "the question stayed after Cancel" hidden "$(entry 430)"
  visible "$main - Geteilt.*" || fail "the second program is gone after Cancel"
  cmp -s "$file" "$VQ_TMP/geteilt_erster.vql" ||
    fail "Cancel changed the shared project: $(blocks "$file" | head -n 5)"
  compgen -G "$shared/.*.vqtmp" >/dev/null && fail "Cancel left a temporary file beside the shared project"
  # Its own edit is still unsaved; the kill leaves the shared file alone.
  kill_app
  cmp -s "$file" "$VQ_TMP/geteilt_erster.vql" || fail "the shared project changed after the second program ended"
  VQ_DIR=$own_dir
  pass "two program folders on one project: the second Save asked before writing over the first one's edit, and Cancel kept it"
}
two_folders_one_project

# ---- A state cut short is not offered ----

# A power cut can leave the state the session record names shorter than it
# was written. The next start must not offer it: it tells the user instead,
# asks nothing about it, keeps the state aside as it found it, and leaves the
# project file alone; a clean exit and the start after it keep the state
# aside and say nothing more.
lost_title="Änderungen nicht wiederherstellbar"
truncated_state_section() {
  local old_md5 state before m q aside="$VQ_DIR/Rescent/Beschaedigt1.vql"
  old_md5=$(md5sum <"$project")
  launch
  shown
  before=$(sig "$session")
  draw_line 100 1
  wait_s=30 wait_for "the edit did not reach the session record $session" written_since "$session" "$before"
  kill_app
  # One project open: its entry's fourth line (the record's sixth) names the state.
  state=$(sed -n 6p "$session")
  [ -n "$state" ] && [ -f "$VQ_DIR/Rescent/$state" ] || fail "the session record names no state file: \"$state\""
  truncate -s $(($(stat -c %s "$VQ_DIR/Rescent/$state") / 2)) "$VQ_DIR/Rescent/$state"
  cp "$VQ_DIR/Rescent/$state" "$VQ_TMP/torn.vql"

  launch
  m=
  for _ in $(seq 1 $((limit * 10))); do
    visible "$question" && { shot torn_offered; fail "a state cut short was offered for restoring"; }
    m=$(window_id "$lost_title" || true)
    [ -n "$m" ] && break
    sleep 0.1
  done
  [ -n "$m" ] || fail "no message \"$lost_title\" for a state cut short"
  shot torn_told
  xdotool windowactivate --sync "$m" 2>/dev/null || true
  xdotool key Return
  wait_for "the message stayed after OK" hidden "$lost_title"
  shown
  hidden "$question" || fail "a question came after the message"
  [ "$(md5sum <"$project")" = "$old_md5" ] || fail "the project file changed after a state cut short"
  cmp -s "$VQ_TMP/torn.vql" "$aside" || fail "the state cut short was not kept aside as $aside"
  end_app
  [ "$(md5sum <"$project")" = "$old_md5" ] || fail "the project file changed at the exit"
  [ -f "$aside" ] || fail "the exit removed the state kept aside"

  launch
  shown
  hidden "$lost_title" && hidden "$question" || fail "the start after that said something again"
  end_app
  [ -f "$aside" ] || fail "the next start removed the state kept aside"
  pass "a state cut to half its length was told, not offered, and kept aside; the project file stayed as it was"
}
truncated_state_section
