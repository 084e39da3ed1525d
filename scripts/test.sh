#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the unit and GUI
# tests of a normal build, then the same again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a few seconds of fuzzing for every reader.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps-test.sh"
jobs=$(nproc)

echo "== build"
# Tests and benchmarks are asked for explicitly: scripts/run.sh leaves them off in the same build folder.
# Every build here treats a warning as an error, so a new one fails the run that brings it.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_TESTS=ON -DVQ_BENCH=ON -DVQ_WERROR=ON >/dev/null
cmake --build "$root/build" -j"$jobs"
echo "== tests"
ctest --test-dir "$root/build" --no-tests=error --output-on-failure -j"$jobs"

echo "== benchmarks, quick"
# Every benchmark once with small counts, so that one that no longer builds,
# runs or finds what it measures fails here; its times are not judged.
"$root/build/bench/vq_bench" --quick

echo "== build with sanitizers"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVQ_SANITIZE=ON -DVQ_TESTS=ON -DVQ_BENCH=OFF -DVQ_WERROR=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
echo "== tests with sanitizers"
# The toolkit's own one-time allocations are not ours to fix; our code runs leak-checked in the unit tests.
LSAN_OPTIONS=suppressions=$root/tests/lsan.supp ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --no-tests=error --output-on-failure -L unit -j"$jobs"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --no-tests=error --output-on-failure -L gui

echo "== fuzzing"
# A few seconds per reader; scripts/fuzz.sh 600 searches for longer.
VQ_WERROR=ON "$root/scripts/fuzz.sh" 5
