#!/usr/bin/env bash
# Times the editor's start against its floor under a private X server, both
# measured by the idle_probe module, started in turn so that a busy machine
# slows both alike:
#   start: from the program's start to the first idle moment of its mapped
#          main window, for the editor without the fixed pause of its splash
#          (the splash stays up 2 s after the main window has been built);
#   shown: from the showing of that window (the editor's as its splash gives
#          way) to the same idle moment.
# Prints each one's median and the ratios of the medians.
#
# Usage: time_startup.sh [build folder] [rounds]   (defaults: build, 9)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-9}
probe=$build/bench/libvq_idle_probe.so
floor=$build/bench/vq_startup_floor
for f in "$probe" "$floor" "$build/Vorquill/vorquill"; do
  [ -e "$f" ] || { echo "time_startup: no $f (build with -DVQ_BENCH=ON)" >&2; exit 2; }
done

tmp=$(mktemp -d /tmp/vqstart.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# A bounded wait for a condition, polled.
until_true() {
  local limit=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$limit" ] || return 1
    sleep 0.1
  done
}

for n in $(seq 90 140); do
  [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || break
done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$n"
until_true 30 xdpyinfo >/dev/null 2>&1 || { echo "time_startup: the X server did not start" >&2; exit 1; }
openbox --sm-disable >"$tmp/wm.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
until_true 30 wm_running || { echo "time_startup: the window manager did not start" >&2; exit 1; }

# A program folder of its own: data copied (the editor writes into it), the
# executable hard-linked (it finds its folders from its own path).
prog=$tmp/prog
mkdir -p "$prog"
for f in "$build/Vorquill"/*; do
  if [ -d "$f" ]; then cp -a "$f" "$prog/"; else ln "$f" "$prog/" 2>/dev/null || cp -a "$f" "$prog/"; fi
done
rm -f "$prog/Data/Preferences"

# The editor's splash pause (uiFinishSplash in src/app/startup.cpp), in ms.
splash_pause=2000

# run NAME PROGRAM: one timed start, its line appended to $tmp/NAME.
run() {
  (cd / && GTK_MODULES=$probe VQ_IDLE_PROBE_REPORT=$tmp/$1 VQ_IDLE_PROBE_START_NS=$(date +%s%N) \
    timeout 120 "$2" >>"$tmp/app.log" 2>&1) ||
    { echo "time_startup: $2 did not end by itself (see its output below)" >&2; cat "$tmp/app.log" >&2; exit 1; }
}

# The first start writes the preferences and warms the file cache; not counted.
run warm "$prog/vorquill"
run warm "$floor"
for _ in $(seq "$rounds"); do
  run floor "$floor"
  run editor "$prog/vorquill"
done

# median FILE COLUMN [SUBTRACT]
median() {
  awk -v c="$2" -v d="${3:-0}" '{ print $c - d }' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
fs=$(median "$tmp/floor" 1) es=$(median "$tmp/editor" 1 "$splash_pause")
fw=$(median "$tmp/floor" 2) ew=$(median "$tmp/editor" 2)
echo "floor  (start ms, shown ms): $(tr '\n' ';' <"$tmp/floor")"
echo "editor (start ms, shown ms): $(tr '\n' ';' <"$tmp/editor")"
awk -v fs="$fs" -v es="$es" -v fw="$fw" -v ew="$ew" 'BEGIN {
  printf "start: floor %.1f ms, editor %.1f ms (splash pause left out), ratio %.2f\n", fs, es, es / fs
  printf "shown: floor %.1f ms, editor %.1f ms, ratio %.2f\n", fw, ew, ew / fw
}'
