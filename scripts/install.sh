#!/usr/bin/env bash
# Installs Vorquill for the current user, or removes it again.
#
#   scripts/install.sh [--from PROGRAM_FOLDER]   install (builds first when no folder is given)
#   scripts/install.sh --uninstall [--purge]     remove launcher, menu entry and program files
#
# The program writes its preferences, projects and undo files into its own
# folder, so the folder goes where the user may write: the user's data folder.
# Installing again over an existing installation replaces the program and its
# pictures and texts but keeps what the user made: preferences, projects,
# finished pictures, the text history, an edited symbol catalogue and the
# language the user chose; the pictures are painted in the user's grid colour.
# --uninstall keeps the projects, finished pictures, preferences, text history
# and an edited catalogue, and says what it kept; --purge removes all of it but
# the projects and finished pictures.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
target="$data_home/vorquill"
bin_dir="$HOME/.local/bin"
launcher="$bin_dir/vorquill"
desktop="$data_home/applications/vorquill.desktop"

from=""
mode=install
purge=0
while [ $# -gt 0 ]; do
  case "$1" in
    --from) from=${2:?--from needs a program folder}; shift 2 ;;
    --uninstall) mode=uninstall; shift ;;
    --purge) purge=1; shift ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "install.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
  esac
done

# The catalogue as shipped leaves its fingerprint here, so that uninstalling
# can tell whether the user edited it.
shipped_catalogue="$target/.shipped-catalogue"
fingerprint() { sha256sum <"$1" | cut -d' ' -f1; }

if [ "$mode" = uninstall ]; then
  rm -f "$launcher" "$desktop"
  if [ -d "$target" ]; then
    # The user's own drawings stay where they are, and unless --purge so do
    # the preferences, the text history and a catalogue the user edited.
    keep=()
    if [ "$purge" = 0 ]; then
      [ -e "$target/Data/Preferences" ] && keep+=("Data/Preferences")
      [ -e "$target/Data/ac.dat" ] && keep+=("Data/ac.dat")
      if [ -e "$target/Objects/main.obj" ]; then
        # Without a fingerprint nothing tells an edit apart: the catalogue stays.
        if [ ! -f "$shipped_catalogue" ] || [ "$(fingerprint "$target/Objects/main.obj")" != "$(cat "$shipped_catalogue")" ]; then
          keep+=("Objects/main.obj")
          [ -f "$shipped_catalogue" ] && keep+=("$(basename "$shipped_catalogue")")
        fi
      fi
    fi
    aside=$(mktemp -d "$target/.keep.XXXXXX")
    for f in "${keep[@]}"; do
      mkdir -p "$aside/$(dirname "$f")"
      mv "$target/$f" "$aside/$f"
    done
    find "$target" -mindepth 1 -maxdepth 1 ! -name Projects ! -name Finished_Projects ! -name "$(basename "$aside")" \
      -exec rm -rf {} +
    for f in "${keep[@]}"; do
      mkdir -p "$target/$(dirname "$f")"
      mv "$aside/$f" "$target/$f"
    done
    rm -rf "$aside"
    if [ -z "$(ls -A "$target")" ]; then
      rmdir "$target"
    else
      [ -n "$(ls -A "$target/Projects" 2>/dev/null)" ] && echo "Kept your projects: $target/Projects"
      [ -n "$(ls -A "$target/Finished_Projects" 2>/dev/null)" ] && echo "Kept your finished pictures: $target/Finished_Projects"
      for f in "${keep[@]}"; do
        case "$f" in
          Data/Preferences) echo "Kept your preferences: $target/$f" ;;
          Data/ac.dat) echo "Kept your text history: $target/$f" ;;
          Objects/main.obj) echo "Kept your symbol catalogue: $target/$f" ;;
        esac
      done
      [ "$purge" = 1 ] || echo "(scripts/install.sh --uninstall --purge removes all of it but the projects and pictures)"
    fi
  fi
  command -v update-desktop-database >/dev/null && update-desktop-database "$data_home/applications" 2>/dev/null || true
  echo "Vorquill removed."
  exit 0
fi

if [ -z "$from" ]; then
  "$root/scripts/deps-build.sh"
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_TESTS=OFF -DVQ_BENCH=OFF -DVQ_WERROR=OFF >/dev/null
  cmake --build "$root/build" -j"$(nproc)"
  from="$root/build/Vorquill"
fi
[ -x "$from/vorquill" ] || { echo "install.sh: no program folder at $from" >&2; exit 1; }
from=$(cd "$from" && pwd)

mkdir -p "$target" "$bin_dir" "$(dirname "$desktop")"
# The first line of a language file's text: entry 1, which tells the languages apart.
first_entry() { sed -n 2p "$1" 2>/dev/null; }
if [ ! -e "$target/vorquill" ] && [ ! -e "$target/Data/Preferences" ] && [ ! -e "$target/Objects/main.obj" ]; then
  cp -a "$from/." "$target/"
  fingerprint "$target/Objects/main.obj" >"$shipped_catalogue"
else
  # An update (or an installation over what an uninstall kept): the program,
  # its pictures, language files, help and symbol files; the user's catalogue
  # database, language and everything the user wrote stay.
  lang="$target/Data/lang.txt"
  chosen=de
  if [ -f "$lang" ]; then
    if { [ -f "$target/Data/lang_en.txt" ] && cmp -s "$lang" "$target/Data/lang_en.txt"; } ||
       [ "$(first_entry "$lang")" = "$(first_entry "$from/Data/lang_en.txt")" ]; then
      chosen=en
    elif [ "$(first_entry "$lang")" != "$(first_entry "$from/Data/lang.txt")" ]; then
      chosen=own
    fi
  fi
  cp -a "$from/vorquill" "$target/"
  for f in "$from"/vorquill-* "$from/Objekteditor"; do [ -e "$f" ] && cp -a "$f" "$target/"; done
  mkdir -p "$target/Data" "$target/Help" "$target/Objects"
  cp -a "$from/Data/Bilder" "$target/Data/"
  for f in "$from"/Data/lang_*.txt; do [ -e "$f" ] && cp -a "$f" "$target/Data/"; done
  case "$chosen" in
    de) cp -a "$from/Data/lang.txt" "$lang" ;;
    en) cp -a "$from/Data/lang_en.txt" "$lang" ;;
    own) echo "Kept your own language file $lang (it may lack texts this version added)" ;;
  esac
  cp -a "$from/Help/." "$target/Help/"
  (cd "$from/Objects" && find . -mindepth 1 -maxdepth 1 ! -name main.obj -exec cp -a {} "$target/Objects/" \;)
  if [ ! -e "$target/Objects/main.obj" ]; then
    cp -a "$from/Objects/main.obj" "$target/Objects/"
    fingerprint "$target/Objects/main.obj" >"$shipped_catalogue"
  fi
  for d in Projects Finished_Projects Rescent; do mkdir -p "$target/$d"; done
  # The shipped pictures have the shipped grid colour: the user's goes back in.
  "$target/vorquill-grid" || echo "install.sh: the pictures keep the shipped grid colour" >&2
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
