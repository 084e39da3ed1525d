#!/usr/bin/env bash
# Runs one GUI test script with the helpers of lib.sh; $2 is the built program folder.
set -euo pipefail
export VQ_BUILT_FOLDER="$2"
export VQ_GUI_DIR="$(cd "$(dirname "$0")" && pwd)"
source "$VQ_GUI_DIR/lib.sh"
source "$1"
