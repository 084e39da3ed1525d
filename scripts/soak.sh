#!/usr/bin/env bash
# The long crash-safety soak, for anyone who changes the save, crash recovery
# or the export's work folders: the crash-safety GUI test on a project of
# 100,000 elements, with the program killed at random moments around a save
# (20 kills a round) and after unsaved edits (5), where the test gate kills at
# fixed places on a small project.
#
#   scripts/soak.sh [ROUNDS] [--asan]
#
# ROUNDS (default 1) runs the whole soak that often; --asan runs it on the
# sanitizer build. VQ_CRASH_TRIALS and VQ_RECOVERY_TRIALS set the number of
# kills per round. A failing round keeps its screenshots and logs (the path
# is printed) and ends the soak with a non-zero status.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=1 build="$root/build" flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_SANITIZE=OFF)
for arg in "$@"; do
  case "$arg" in
    --asan) build="$root/build-asan" flags=(-DCMAKE_BUILD_TYPE=Debug -DVQ_SANITIZE=ON) ;;
    *[!0-9]* | "") echo "usage: soak.sh [ROUNDS] [--asan]" >&2; exit 2 ;;
    *) rounds=$arg ;;
  esac
done
"$root/scripts/deps-test.sh"
cmake -S "$root" -B "$build" "${flags[@]}" -DVQ_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for round in $(seq 1 "$rounds"); do
  echo "== soak round $round of $rounds"
  VQ_CRASH_SOAK=1 bash "$root/tests/gui/run_gui_test.sh" "$root/tests/gui/test_crash_safety.sh" "$build/Vorquill"
done
