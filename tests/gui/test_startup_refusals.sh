# A missing folder and a too small screen are refused with their messages,
# and the program ends with status 0 once the message is confirmed.
entry() { sed -n "$((3 * $1 - 1))p" "$VQ_DIR/Data/lang.txt"; }

start_x 1280x1024
fresh_folder
rmdir "$VQ_DIR/Rescent"
start_app
win=$(wait_window "$(entry 247)" 20) || fail "no missing-folder message"
xdotool key --window "$win" Return
rc=$(wait_exit "$VQ_APP" 20) || fail "program did not end after the message"
[ "$rc" = 0 ] || fail "exit status $rc"
[ -f "$VQ_DIR/Data/Preferences" ] && fail "preferences written despite the refusal"
pass "missing folder refused"
kill "${VQ_PIDS[@]}" 2>/dev/null; wait 2>/dev/null || true; VQ_PIDS=()

start_x 1000x700
fresh_folder
start_app
win=$(wait_window "$(entry 242)" 20) || fail "no small-screen message"
xdotool key --window "$win" Return
rc=$(wait_exit "$VQ_APP" 20) || fail "program did not end after the message"
[ "$rc" = 0 ] || fail "exit status $rc"
pass "small screen refused"
