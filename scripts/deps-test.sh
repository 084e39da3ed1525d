#!/usr/bin/env bash
# Installs what the test suite needs on top of the build dependencies.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/deps-build.sh"
pkgs=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool openbox x11-utils
      imagemagick x11-apps fonts-dejavu-core wmctrl procps)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "as root, run: apt-get install ${missing[*]}" >&2; exit 1; }
    SUDO=sudo
  fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
