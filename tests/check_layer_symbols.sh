#!/usr/bin/env bash
# Holds the core's calls to the direction of its layers, as the linker sees
# them. check_layers.sh reads the includes; a function declared by hand in a
# lower layer and defined in a higher one passes that check, and links as long
# as the higher layer is linked too. Here every symbol a layer's archive needs
# must be defined in that archive, in an archive of a lower layer, in the
# toolkit seam or in a shared library the program loads.
#
# Usage: check_layer_symbols.sh <seam object> <executable> <layer>=<archive>...
#   seam object: an implementation of base/ui.h (the headless one); what it
#                defines any layer may call
#   executable:  a program of the core; the shared libraries it loads (ldd)
#                are the system's part
#   layers:      any of the core's layers, each with its static library
# Prints one line per symbol a layer needs from where it may not take it,
# "layer: symbol: reason", and exits 1 when there is any; 2 when an input is
# missing or not understood.
#
# The ranks are those of check_layers.sh: settings and library stand side by
# side and may not call each other, and so do project and symedit.
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: check_layer_symbols.sh <seam object> <executable> <layer>=<archive>..." >&2
  exit 2
fi
seam=$1 program=$2
shift 2

declare -A rank=([base]=0 [model]=1 [settings]=2 [library]=2 [render]=3 [project]=4 [symedit]=4 [canvas]=5 [app]=6)
declare -A archive=()
for arg in "$@"; do
  name=${arg%%=*} file=${arg#*=}
  if [ "$name" = "$arg" ] || [ -z "${rank[$name]+x}" ]; then
    echo "check_layer_symbols: '$arg' is not <layer>=<archive> for a layer of the core" >&2
    exit 2
  fi
  archive[$name]=$file
done
for f in "$seam" "$program" "${archive[@]}"; do
  if [ ! -f "$f" ]; then
    echo "check_layer_symbols: no file '$f'" >&2
    exit 2
  fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Defined: any global or weak definition (upper case but U, and unique "u");
# local symbols cannot satisfy another object. Needed: strong undefined only,
# a weak reference may stay unresolved.
defined() { nm --defined-only "$1" | awk 'NF == 3 && $2 ~ /^([A-TV-Z]|u)$/ { print $3 }' | sort -u; }
needed() { nm --undefined-only "$1" | awk 'NF == 2 && $1 == "U" { print $2 }' | sort -u; }

for name in "${!archive[@]}"; do
  defined "${archive[$name]}" > "$tmp/def.$name"
  needed "${archive[$name]}" > "$tmp/need.$name"
done
defined "$seam" > "$tmp/seam"
# The shared libraries' exports carry their version ("memcpy@@GLIBC_2.14").
libs=$(ldd "$program" | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }')
if [ -z "$libs" ]; then
  echo "check_layer_symbols: '$program' loads no shared library" >&2
  exit 2
fi
# The linker itself provides these two to every object.
# One nm for all of them: its header line per library has no three fields.
{ printf '%s\n' __dso_handle _GLOBAL_OFFSET_TABLE_
  # shellcheck disable=SC2086
  nm -D --defined-only $libs | awk 'NF == 3 { sub(/@.*/, "", $3); print $3 }'
} | sort -u > "$tmp/system"

violations=0
for name in $(printf '%s\n' "${!archive[@]}" | sort); do
  # What this layer may take: itself and every layer of a lower rank (each
  # list is sorted already, so they are merged, not sorted again).
  lists=("$tmp/def.$name" "$tmp/seam" "$tmp/system")
  for other in "${!archive[@]}"; do
    if [ "${rank[$other]}" -lt "${rank[$name]}" ]; then lists+=("$tmp/def.$other"); fi
  done
  sort -m -u "${lists[@]}" > "$tmp/allowed"
  while read -r symbol; do
    [ -n "$symbol" ] || continue
    where=""
    for other in $(printf '%s\n' "${!archive[@]}" | sort); do
      if [ "$other" != "$name" ] && grep -qxF -- "$symbol" "$tmp/def.$other"; then where=$other; break; fi
    done
    shown=$(c++filt -- "$symbol")
    if [ -z "$where" ]; then
      echo "$name: $shown: defined in no layer below it, not in the seam and not in a system library"
    elif [ "${rank[$where]}" -eq "${rank[$name]}" ]; then
      echo "$name: $shown: defined in $where, which stands side by side with it"
    else
      echo "$name (layer ${rank[$name]}): $shown: defined in $where (layer ${rank[$where]}), a higher layer"
    fi
    violations=$((violations + 1))
  done < <(comm -23 "$tmp/need.$name" "$tmp/allowed")
done

if [ "$violations" -gt 0 ]; then
  echo "$violations call$([ "$violations" -eq 1 ] || echo s) against the layers"
  exit 1
fi
