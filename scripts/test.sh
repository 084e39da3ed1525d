#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the unit and GUI
# tests of a normal build, then the same again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a few seconds of fuzzing for every reader.
# The sanitizer build is made with clang and also carries the fuzzer's
# coverage, so the fuzz targets come from it: the core is compiled twice, not
# three times. Prints the time of each stage at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
# Tests wait more than they compute (their X servers, the programs they
# start, the file system): twice as many at once as there are cores.
test_jobs=$((jobs * 2))

stages=()
stage_start=$SECONDS
stage_name=
stage() {
  [ -n "$stage_name" ] && stages+=("$(printf '%-28s %4d s' "$stage_name" $((SECONDS - stage_start)))")
  stage_name=$1 stage_start=$SECONDS
  [ -n "$1" ] && echo "== $1"
  return 0
}
report() {
  stage ""
  echo "== stage times (total $SECONDS s)"
  printf '%s\n' "${stages[@]}"
}
trap report EXIT

stage "dependencies"
"$root/scripts/deps-test.sh"

stage "build"
# Tests and benchmarks are asked for explicitly: scripts/run.sh leaves them off in the same build folder.
# Every build here treats a warning as an error, so a new one fails the run that brings it.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_TESTS=ON -DVQ_BENCH=ON -DVQ_WERROR=ON >/dev/null
cmake --build "$root/build" -j"$jobs"

stage "tests"
ctest --test-dir "$root/build" --no-tests=error --output-on-failure -j"$test_jobs"

stage "benchmarks, quick"
# Every benchmark once with small counts, so that one that no longer builds,
# runs or finds what it measures fails here; its times are not judged.
"$root/build/bench/vq_bench" --quick

stage "build with sanitizers"
# Only what its tests run: no benchmarks, and the help file without the
# screenshots the normal build has already taken of the same windows.
# Optimised a little (-O1), as the sanitizers' makers advise: the tests and
# the fuzzing run several times faster than without, for a little more
# compiling.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DVQ_SANITIZE=ON -DVQ_FUZZ=ON \
  -DVQ_TESTS=ON -DVQ_BENCH=OFF -DVQ_HELP_SCREENSHOTS=OFF -DVQ_WERROR=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"

stage "tests with sanitizers"
# Every test stops at the first fault; the toolkit's own one-time allocations
# are not ours to fix, and the GUI tests leave leaks to the unit tests
# (tests/gui/run_gui_test.sh). The checks of sources, archives and data ran
# in the normal build; no sanitizer changes what they see.
LSAN_OPTIONS=suppressions=$root/tests/lsan.supp ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --no-tests=error --output-on-failure -j"$test_jobs" -LE static

stage "fuzzing"
# A few seconds per reader, on the fuzz targets of the sanitizer build and
# the seeds of the normal build's program folder; scripts/fuzz.sh 600
# searches for longer.
"$root/scripts/fuzz.sh" --build "$root/build-asan" --seeds "$root/build/Vorquill" 5
