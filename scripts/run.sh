#!/usr/bin/env bash
# Installs what is missing, builds the program folder and starts Vorquill.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps-build.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_TESTS=OFF -DVQ_BENCH=OFF -DVQ_WERROR=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)"
exec "$root/build/Vorquill/vorquill"
