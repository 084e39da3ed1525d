#!/usr/bin/env bash
# Holds the core's includes to the direction of its layers. Every layer has
# the whole of src on its include path, so a header of a higher layer compiles
# anywhere; only the sources themselves show the direction.
#
# Usage: check_layers.sh [source root]   (default: the repository's src)
# Prints one line per violation, "file:line: reason", and exits 1 when there is
# any; 2 when the source root is missing.
#
# A file may include headers of its own folder and of any lower layer (the
# ranks are in the table at the top of the awk program); settings and library
# stand side by side and may not include each other, and so do project and
# symedit. Only gtk may include the
# toolkit's own headers.
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
root=${root%/}
if [ ! -d "$root" ]; then
  echo "check_layers: no source folder '$root'" >&2
  exit 2
fi

mapfile -d '' files < <(find "$root" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' \
  -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z)
if [ ${#files[@]} -eq 0 ]; then
  echo "check_layers: no sources under '$root'" >&2
  exit 2
fi

awk -v root="$root" '
BEGIN {
  n = split("base:0 model:1 settings:2 library:2 render:3 project:4 symedit:4 canvas:5 app:6 gtk:7 cli:7", pairs, " ")
  for (i = 1; i <= n; i++) { split(pairs[i], kv, ":"); rank[kv[1]] = kv[2] }
  shown = root; sub(/.*\//, "", shown)   # files are named from the root folder down, e.g. src/canvas/canvas.cpp
  violations = 0
}

# Drops "." and resolves ".." in a slash-separated path.
function normalise(path,    parts, m, i, out, k, r) {
  m = split(path, parts, "/")
  k = 0
  for (i = 1; i <= m; i++) {
    if (parts[i] == "" || parts[i] == ".") continue
    if (parts[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
    out[++k] = parts[i]
  }
  r = ""
  for (i = 1; i <= k; i++) r = r (i > 1 ? "/" : "") out[i]
  return r
}

function exists(path,    line, rc) {
  rc = (getline line < path)
  close(path)
  return rc >= 0
}

# The layer folder a path below the root lies in; "" when none.
function layerOf(rel,    slash, top) {
  slash = index(rel, "/")
  if (slash == 0) return ""
  top = substr(rel, 1, slash - 1)
  return (top in rank) ? top : ""
}

function report(reason) {
  printf "%s/%s:%d: %s\n", shown, rel, FNR, reason
  violations++
}

FNR == 1 {
  rel = substr(FILENAME, length(root) + 2)
  dir = rel; if (!sub(/\/[^\/]*$/, "", dir)) dir = ""
  own = layerOf(rel)
  if (own == "") report("lies in no layer folder")
}

/^[ \t]*#[ \t]*include[ \t]*</ {
  if (own != "gtk" && match($0, /<(gtk|gdk)\//)) {
    header = $0; sub(/^[^<]*</, "", header); sub(/>.*/, "", header)
    report("includes <" header "> outside gtk: only the toolkit layer may use GTK")
  }
  next
}

/^[ \t]*#[ \t]*include[ \t]*"/ {
  if (own == "") next
  header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
  # A quoted include is looked up beside the including file first, then from the root.
  target = normalise((dir == "" ? "" : dir "/") header)
  if (!exists(root "/" target)) target = normalise(header)
  if (substr(target, 1, 3) == "../" || target == "..") {
    report("includes \"" header "\" from outside the source root")
    next
  }
  to = layerOf(target)
  if (to == "") {
    report("includes \"" header "\", which lies in no layer folder")
  } else if (to != own) {
    if (rank[to] == rank[own])
      report(own " includes \"" header "\" of " to ": the two stand side by side and may not include each other")
    else if (rank[to] > rank[own])
      report(own " (layer " rank[own] ") includes \"" header "\" of " to " (layer " rank[to] "), a higher layer")
  }
}

END {
  if (violations > 0) {
    printf "%d layer violation%s\n", violations, violations == 1 ? "" : "s"
    exit 1
  }
}
' "${files[@]}"
