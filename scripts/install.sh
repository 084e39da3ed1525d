#!/usr/bin/env bash
# Installs Vorquill for the current user, or removes it again.
#
#   scripts/install.sh [--from PROGRAM_FOLDER]   install (builds first when no folder is given)
#   scripts/install.sh --uninstall               remove launcher, menu entry and program files
#
# The program writes its preferences, projects and undo files into its own
# folder, so the folder goes where the user may write: the user's data folder.
# Installing again over an existing installation replaces the program and its
# pictures and texts but keeps what the user made: preferences, projects,
# finished pictures, the text history and an edited symbol catalogue.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
target="$data_home/vorquill"
bin_dir="$HOME/.local/bin"
launcher="$bin_dir/vorquill"
desktop="$data_home/applications/vorquill.desktop"

from=""
mode=install
while [ $# -gt 0 ]; do
  case "$1" in
    --from) from=${2:?--from needs a program folder}; shift 2 ;;
    --uninstall) mode=uninstall; shift ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "install.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
  esac
done

if [ "$mode" = uninstall ]; then
  rm -f "$launcher" "$desktop"
  if [ -d "$target" ]; then
    # The user's own drawings stay where they are.
    find "$target" -mindepth 1 -maxdepth 1 ! -name Projects ! -name Finished_Projects -exec rm -rf {} +
    if [ -z "$(ls -A "$target")" ]; then
      rmdir "$target"
    else
      echo "Your projects stay in $target"
    fi
  fi
  command -v update-desktop-database >/dev/null && update-desktop-database "$data_home/applications" 2>/dev/null || true
  echo "Vorquill removed."
  exit 0
fi

if [ -z "$from" ]; then
  "$root/scripts/deps-build.sh"
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_TESTS=OFF -DVQ_BENCH=OFF >/dev/null
  cmake --build "$root/build" -j"$(nproc)"
  from="$root/build/Vorquill"
fi
[ -x "$from/vorquill" ] || { echo "install.sh: no program folder at $from" >&2; exit 1; }
from=$(cd "$from" && pwd)

mkdir -p "$target" "$bin_dir" "$(dirname "$desktop")"
if [ ! -e "$target/vorquill" ]; then
  cp -a "$from/." "$target/"
else
  # An update: the program, its pictures, language files, help and symbol
  # files; the user's catalogue database and everything the user wrote stay.
  cp -a "$from/vorquill" "$target/"
  for f in "$from"/vorquill-*; do [ -e "$f" ] && cp -a "$f" "$target/"; done
  mkdir -p "$target/Data" "$target/Help" "$target/Objects"
  cp -a "$from/Data/Bilder" "$target/Data/"
  cp -a "$from"/Data/lang*.txt "$target/Data/"
  cp -a "$from/Help/." "$target/Help/"
  (cd "$from/Objects" && find . -mindepth 1 -maxdepth 1 ! -name main.obj -exec cp -a {} "$target/Objects/" \;)
  [ -e "$target/Objects/main.obj" ] || cp -a "$from/Objects/main.obj" "$target/Objects/"
  for d in Projects Finished_Projects Rescent; do mkdir -p "$target/$d"; done
fi

cat >"$launcher" <<EOF
#!/bin/sh
exec "$target/vorquill" "\$@"
EOF
chmod 755 "$launcher"

cat >"$desktop" <<EOF
[Desktop Entry]
Type=Application
Version=1.0
Name=Vorquill
GenericName=Circuit Diagram Editor
GenericName[de]=Stromlaufplan-Editor
Comment=Draw electrical circuit diagrams
Comment[de]=Stromlaufpläne zeichnen
Exec=$launcher
Icon=$target/Data/Bilder/vorquill.png
Terminal=false
Categories=Graphics;Engineering;
StartupWMClass=Vorquill
StartupNotify=false
EOF
command -v update-desktop-database >/dev/null && update-desktop-database "$data_home/applications" 2>/dev/null || true

echo "Vorquill installed in $target"
case ":$PATH:" in
  *":$bin_dir:"*) echo "Start it with: vorquill" ;;
  *) echo "Start it with: $launcher  (add $bin_dir to PATH to type just 'vorquill')" ;;
esac
