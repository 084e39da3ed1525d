#!/usr/bin/env bash
# Installs what building and running the program needs (Debian 12 packages).
set -euo pipefail
pkgs=(build-essential cmake pkg-config libgtk2.0-dev libglib2.0-dev libgdk-pixbuf-2.0-dev
      libsqlite3-dev libpng-dev libjpeg62-turbo-dev libpango1.0-dev libcairo2-dev libfontconfig-dev
      fonts-liberation)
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
