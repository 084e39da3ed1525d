#!/usr/bin/env bash
# Installs what building and running the program needs (Debian 12 packages;
# libdeflate compresses the exported PNG pictures):
# fp-utils compiles the help file, kchmviewer shows it; the help file's
# screenshots are taken from the built program on a private X server (xvfb,
# xdotool, openbox, x11-utils' xdpyinfo, imagemagick's import).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/install-missing.sh"
install_missing build-essential cmake pkg-config libgtk2.0-dev libglib2.0-dev libgdk-pixbuf-2.0-dev \
  libsqlite3-dev libpng-dev libdeflate-dev libjpeg62-turbo-dev libpango1.0-dev libcairo2-dev libfontconfig-dev \
  fonts-liberation fp-utils kchmviewer xvfb xdotool openbox imagemagick x11-utils
