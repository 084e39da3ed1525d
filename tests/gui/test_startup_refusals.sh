# A missing folder and a too small screen are refused with their messages,
# and the program ends with status 0 once the message is confirmed.
start_x 1280x1024
fresh_folder
rmdir "$VQ_DIR/Rescent"
start_app
win=$(wait_window "$(entry 247)") || fail "no missing-folder message"
# Centred on the screen, deaf to the close box, answered by Return on its focused button.
read -r dx dy < <(client_origin "$win")
dw=$(xwininfo -id "$win" | awk '/Width:/ {print $2}'); dh=$(xwininfo -id "$win" | awk '/Height:/ {print $2}')
cx=$((dx + dw / 2)); cy=$((dy + dh / 2))
[ "$cx" -ge 600 ] && [ "$cx" -le 680 ] && [ "$cy" -ge 470 ] && [ "$cy" -le 550 ] || fail "message not centred ($cx,$cy)"
[ "$dw" -le 1020 ] || fail "message wider than the smallest screen ($dw)"
close_window "$win"
# A pause in which a close box that worked would take the message away.
sleep 0.5
visible "$(entry 247)" || fail "close box ended the message"
xdotool key --window "$win" Return
rc=$(wait_exit "$VQ_APP") || fail "program did not end after the message"
[ "$rc" = 0 ] || fail "exit status $rc"
[ -f "$VQ_DIR/Data/Preferences" ] && fail "preferences written despite the refusal"
pass "missing folder refused"
kill "${VQ_PIDS[@]}" 2>/dev/null; wait 2>/dev/null || true; VQ_PIDS=()

start_x 1000x700
fresh_folder
start_app
win=$(wait_window "$(entry 242)") || fail "no small-screen message"
xdotool key --window "$win" Return
rc=$(wait_exit "$VQ_APP") || fail "program did not end after the message"
[ "$rc" = 0 ] || fail "exit status $rc"
pass "small screen refused"
kill "${VQ_PIDS[@]}" 2>/dev/null; wait 2>/dev/null || true; VQ_PIDS=()

# A toolbar picture is a fixed image: without it the program ends with the image report.
start_x 1280x1024
fresh_folder
rm "$VQ_DIR/Data/Bilder/linie_schief.png"
start_app
win=$(wait_window "$(entry 82)") || fail "no image report for a missing toolbar picture"
# The report comes after the splash opened; the splash must not cover it.
splash_visible && fail "the splash covers the image report"
xdotool key --window "$win" Return
rc=$(wait_exit "$VQ_APP") || fail "program did not end after the image report"
[ "$rc" = 0 ] || fail "exit status $rc"
pass "missing toolbar picture refused"
