#!/usr/bin/env bash
# Runs check_layers.sh over a made-up source tree: it must name exactly the
# planted violations, with the right reason each, and pass the tree once they
# are gone. The real tree cannot show this, since it is only ever meant to pass.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check_layers.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
src=$tmp/src

put() {  # put <path below src> <lines...>
  mkdir -p "$(dirname "$src/$1")"
  local f=$src/$1; shift
  printf '%s\n' "$@" > "$f"
}

# Allowed: own folder by path and by bare name, lower layers, a relative path
# into a lower layer, system headers, and GTK and the app inside gtk.
put base/util.h '#pragma once' '#include <string>'
put model/model.h '#pragma once' '#include "base/util.h"'
put render/raster.h '#pragma once' '#include "model/model.h"' '#include <gdk-pixbuf/gdk-pixbuf.h>'
put canvas/canvas.h '#pragma once' '#include "render/raster.h"'
put canvas/canvas.cpp '#include "canvas/canvas.h"' '#include "canvas.h"' '  #  include "../render/raster.h"' \
  '#include "model/model.h"' '#include <vector>' '// #include "app/commands.h" is left out on purpose'
put app/commands.h '#pragma once' '#include "canvas/canvas.h"'
put gtk/window.cpp '#include <gtk/gtk.h>' '#include <gdk/gdkkeysyms.h>' '#include "app/commands.h"'

# Planted violations: file:line and a word of the reason expected for each.
bad=(
  "src/project/upward.cpp:2|higher layer"
  "src/settings/prefs.cpp:3|side by side"
  "src/render/text.cpp:2|outside gtk"
)
put project/upward.cpp '#include "model/model.h"' '#include "canvas/canvas.h"'
put settings/prefs.cpp '// Preferences.' '#include "base/util.h"' '#include "library/catalogue.h"'
put render/text.cpp '#include "render/raster.h"' '#include <gtk/gtk.h>'

fail=0
rc=0
out=$(bash "$check" "$src") || rc=$?
if [ "$rc" -ne 1 ]; then
  echo "expected exit 1 on the tree with violations, got $rc"; fail=1
fi
reported=$(printf '%s\n' "$out" | grep -E '^src/' | cut -d: -f1,2 | sort)
expected=$(for b in "${bad[@]}"; do echo "${b%%|*}"; done | sort)
if [ "$reported" != "$expected" ]; then
  printf 'expected violations:\n%s\nreported:\n%s\n' "$expected" "$out"; fail=1
fi
for b in "${bad[@]}"; do
  line=$(grep -F -- "${b%%|*}: " <<<"$out" || true)
  if [ -n "$line" ] && [[ "$line" != *"${b#*|}"* ]]; then
    echo "reason for ${b%%|*} does not say '${b#*|}': $line"; fail=1
  fi
done

rm "$src/project/upward.cpp" "$src/settings/prefs.cpp" "$src/render/text.cpp"
rc=0
out=$(bash "$check" "$src") || rc=$?
if [ "$rc" -ne 0 ] || [ -n "$out" ]; then
  printf 'expected the good tree to pass silently, got exit %s:\n%s\n' "$rc" "$out"; fail=1
fi

# Further kinds of violation, each planted alone in the good tree:
# file|its lines, separated by ";"|the line reported|a word of the reason.
single=(
  "canvas/keys.cpp|#include <gdk/gdkkeysyms.h>|1|outside gtk"
  "library/cat.cpp|#include \"model/model.h\";#include \"settings/prefs.h\"|2|side by side"
  "canvas/up.cpp|#include \"../app/commands.h\"|1|higher layer"
  "base/shell.cpp|#include \"gtk/window.h\"|1|higher layer"
  "model/m.cpp|#include \"base/util.h\";#include \"tools/gen.h\"|2|no layer folder"
  "app/out.cpp|#include \"../../vendor/x.h\"|1|outside the source root"
  "widgets/w.cpp|#include \"base/util.h\"|1|no layer folder"
)
for case in "${single[@]}"; do
  IFS='|' read -r file lines at reason <<<"$case"
  IFS=';' read -r -a content <<<"$lines"
  put "$file" "${content[@]}"
  rc=0
  out=$(bash "$check" "$src") || rc=$?
  if [ "$rc" -ne 1 ] || [ "$(grep -c '^src/' <<<"$out")" -ne 1 ] || ! grep -q "^src/$file:$at: .*$reason" <<<"$out"; then
    printf 'planted %s: expected exit 1 and only "src/%s:%s: ...%s...", got exit %s:\n%s\n' \
      "$file" "$file" "$at" "$reason" "$rc" "$out"
    fail=1
  fi
  rm "$src/$file"
done

rc=0
bash "$check" "$tmp/missing" 2>/dev/null || rc=$?
if [ "$rc" -ne 2 ]; then
  echo "expected exit 2 for a missing source root, got $rc"; fail=1
fi

[ "$fail" -eq 0 ] && echo "check_layers: all planted violations found, good tree passes"
exit "$fail"
