#!/usr/bin/env bash
# Installs what the test suite needs on top of the build dependencies.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/deps-build.sh"
. "$here/install-missing.sh"
install_missing googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool openbox x11-utils \
  imagemagick x11-apps fonts-dejavu-core wmctrl procps poppler-utils \
  clang libclang-rt-14-dev xxd pngcheck qpdf libchm-dev
