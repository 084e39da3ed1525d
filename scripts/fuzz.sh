#!/usr/bin/env bash
# Fuzzes every reader of outside input with libFuzzer (clang, AddressSanitizer
# and UndefinedBehaviorSanitizer).
#
#   scripts/fuzz.sh [--build DIR] [--seeds PROGRAM_FOLDER] [SECONDS] [TARGET...]
#
# SECONDS per target (default 5, as the test script runs it; give 600 or more
# for a real search). Each target first runs its kept regression inputs, then
# searches from the seed corpus: the committed seeds in tests/fuzz/seeds and
# real files of a built program folder (language file, masks, pictures,
# catalogue database). A crash, leak, timeout or memory blow-up fails the run
# and its input is left in <build>/findings/TARGET/: fix the reader and
# keep the input in tests/fuzz/regress/TARGET/ (as .hex for binary inputs).
#
# Without --build the targets are built in build-fuzz (clang, the sanitizers
# and the fuzzer's coverage) with its own program folder; --build takes a
# build folder configured with -DVQ_FUZZ=ON already (the test script's
# sanitizer build) and --seeds the program folder whose files seed the search.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz" own_build=1 prog=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd) own_build=0; shift 2 ;;
    --seeds) prog=$(cd "$2" && pwd); shift 2 ;;
    *) break ;;
  esac
done
seconds=${1:-5}
shift || true

if [ "$own_build" = 1 ]; then
  command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is not installed" >&2; exit 1; }
  # VQ_WERROR=ON makes a warning an error here too.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_FUZZ=ON -DVQ_TESTS=OFF \
    -DVQ_BENCH=OFF -DVQ_WERROR="${VQ_WERROR:-OFF}" >/dev/null
fi
if [ -z "$prog" ]; then
  cmake --build "$build" -j"$(nproc)" --target fuzz_targets program_folder >/dev/null
  prog="$build/Vorquill"
else
  cmake --build "$build" -j"$(nproc)" --target fuzz_targets >/dev/null
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/tests/fuzz/fuzz_*.cpp; do t=$(basename "$f" .cpp); targets+=("${t#fuzz_}"); done
fi

# seeds TARGET DIR: fills DIR with the target's starting inputs.
seeds() {
  local t=$1 dir=$2
  [ -d "$root/tests/fuzz/seeds/$t" ] && cp "$root/tests/fuzz/seeds/$t/"* "$dir/"
  case "$t" in
    snapshot) cp "$root/tests/fuzz/seeds/project/"* "$dir/" ;;
    language) cp "$prog/Data/lang.txt" "$dir/" ;;
    mask) for s in widerstand lampe erde; do cp "$prog/Objects/original/$s/1.lst" "$dir/$s.lst"; done ;;
    symbol_description) for s in widerstand lampe erde; do cp "$prog/Objects/original/$s/$s.txt" "$dir/"; done ;;
    symbol_drawing) for s in motor diode amperemeter drehschalter; do cp "$root/data/symbols/$s.sym" "$dir/"; done ;;
    picture) cp "$prog/Objects/original/diode/1000.bmp" "$prog/Data/Bilder/karte.bmp" "$dir/" 2>/dev/null || true ;;
    image) cp "$prog/Data/Bilder/ordner.png" "$prog/Data/Bilder/vorquill.png" "$dir/"
      "$build/tests/fuzz/fuzz_image_seeds" "$dir" ;;
    catalogue) cp "$prog/Objects/main.obj" "$dir/" ;;
  esac
  return 0
}

failed=0
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1
# The font and type systems keep one-time caches for the life of the process.
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
for t in "${targets[@]}"; do
  bin="$build/tests/fuzz/fuzz_$t"
  [ -x "$bin" ] || { echo "fuzz.sh: no target '$t'" >&2; exit 2; }
  work=$(mktemp -d)
  findings="$build/findings/$t"
  rm -rf "$findings"
  mkdir -p "$work/corpus" "$work/regress" "$findings"
  seeds "$t" "$work/corpus"
  for r in "$root/tests/fuzz/regress/$t/"*; do
    [ -e "$r" ] || continue
    case "$r" in
      *.hex) xxd -r -p "$r" >"$work/regress/$(basename "$r" .hex)" 2>/dev/null ||
               perl -ne 'chomp; print pack("H*", $_)' "$r" >"$work/regress/$(basename "$r" .hex)" ;;
      *) cp "$r" "$work/regress/" ;;
    esac
  done
  opts=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -artifact_prefix="$findings/" -print_final_stats=0)
  if [ -n "$(ls -A "$work/regress")" ] && ! "$bin" "${opts[@]}" "$work/regress/"* >"$work/log" 2>&1; then
    echo "FAIL: fuzz_$t on a kept regression input"; tail -30 "$work/log"; failed=1
  elif ! "$bin" "${opts[@]}" -max_total_time="$seconds" "$work/corpus" >"$work/log" 2>&1; then
    echo "FAIL: fuzz_$t found a fault (input in $findings)"; tail -40 "$work/log"; failed=1
  else
    echo "ok: fuzz_$t ($(grep -Eo '#[0-9]+' "$work/log" | tail -n1 | tr -d '#') runs in ${seconds}s)"
    rmdir "$findings" 2>/dev/null || true
  fi
  rm -rf "$work"
done
exit $failed
