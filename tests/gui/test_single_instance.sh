# One program folder, one program: a second start in the same folder says
# that the program runs already and ends with status 0, changing nothing;
# the first goes on. After the first has ended, the folder starts again.
start_x 1280x1024
first_run
start_app
first=$VQ_APP
win=$(wait_window "Vorquill 2.0 Beta 1") || fail "first program did not start"
prefs=$(md5sum <"$VQ_DIR/Data/Preferences")

start_app
second=$VQ_APP
msg=$(wait_window "$(entry 412)") || fail "the second start did not say the program runs already"
shot second_start
xdotool key --window "$msg" Return
rc=$(wait_exit "$second") || fail "the second program did not end"
[ "$rc" = 0 ] || fail "second program's exit status $rc"
[ "$(md5sum <"$VQ_DIR/Data/Preferences")" = "$prefs" ] || fail "the second start changed the preferences"
visible "Vorquill 2.0 Beta 1" || fail "the first program's window is gone"
pass "a second start in the same folder ends and changes nothing"

close_window "$win"
wait_exit "$first" >/dev/null || fail "first program did not end"
start_app
win=$(wait_window "Vorquill 2.0 Beta 1") || fail "the folder did not start again after the first program ended"
close_window "$win"
wait_exit "$VQ_APP" >/dev/null || fail "program did not end"
pass "the folder starts again once the first program has ended"
