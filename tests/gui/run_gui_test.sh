#!/usr/bin/env bash
# Runs one GUI test script with the helpers of lib.sh; $2 is the built program folder.
set -euo pipefail
# In a sanitizer build the programs end by exit and leave the toolkit's
# allocations to the system: leaks are the unit tests' to find.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export VQ_BUILT_FOLDER="$2"
export VQ_GUI_DIR="$(cd "$(dirname "$0")" && pwd)"
source "$VQ_GUI_DIR/lib.sh"
source "$1"
