#!/usr/bin/env bash
# Runs check_layer_symbols.sh over tiny archives built here: it must name
# exactly the planted calls, each with the right reason, and pass the good
# archives. The real build cannot show this, since it is only ever meant to pass.
#
# Usage: check_layer_symbols_selftest.sh <C++ compiler>
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check_layer_symbols.sh"
cxx=${1:?usage: check_layer_symbols_selftest.sh <C++ compiler>}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# archive <name> <source lines...>: one object of those lines in lib<name>.a
archive() {
  local name=$1; shift
  printf '%b\n' "$@" > "$tmp/$name.cpp"  # %b: a case's source may hold \n
  "$cxx" -c -O1 -fPIC -o "$tmp/$name.o" "$tmp/$name.cpp"
  rm -f "$tmp/lib$name.a"
  ar rcs "$tmp/lib$name.a" "$tmp/$name.o"
}

# A good core: each layer calls its own, lower layers, the seam and the C and
# C++ libraries; the app calls the model past the layers between.
"$cxx" -c -O1 -fPIC -o "$tmp/seam.o" -x c++ - <<<'int uiMessage(int kind) { return kind; }'
"$cxx" -O1 -o "$tmp/program" -x c++ - <<<'#include <string>
int main(int argc, char**) { return int(std::to_string(argc).size()) - 1; }'
archive base '#include <cstring>' '#include <string>' 'int uiMessage(int);' \
  'int baseLength(const char* s) { return int(std::strlen(s)) + uiMessage(0); }' \
  'std::string baseName(int n) { return std::to_string(n); }'
archive model 'int baseLength(const char*);' 'int modelCount(const char* s) { return baseLength(s) * 2; }'
archive settings 'int modelCount(const char*);' 'int settingsValue() { return modelCount("a"); }'
archive library 'int modelCount(const char*);' 'int libraryRows() { return modelCount("b"); }'
archive app '#include <string>' 'int modelCount(const char*); std::string baseName(int); int uiMessage(int);' \
  'int appRun() { return modelCount("c") + int(baseName(3).size()) + uiMessage(1); }'
good=(base="$tmp/libbase.a" model="$tmp/libmodel.a" settings="$tmp/libsettings.a" library="$tmp/liblibrary.a" \
  app="$tmp/libapp.a")

fail=0
rc=0
out=$(bash "$check" "$tmp/seam.o" "$tmp/program" "${good[@]}") || rc=$?
if [ "$rc" -ne 0 ] || [ -n "$out" ]; then
  printf 'expected the good archives to pass silently, got exit %s:\n%s\n' "$rc" "$out"; fail=1
fi

# Planted calls, each alone in one layer's archive: layer|its source|the line
# expected ("layer...: symbol: ...reason").
single=(
  "model|int appRun(); int modelCount(const char*) { return appRun(); }|^model (layer 1): appRun(): defined in app (layer 6), a higher layer$"
  "base|#include <string>\n int modelCount(const char*); int baseLength(const char* s) { return modelCount(s); } std::string baseName(int n) { return std::to_string(n); }|^base (layer 0): modelCount(char const\*): defined in model (layer 1), a higher layer$"
  "settings|int libraryRows(); int settingsValue() { return libraryRows(); }|^settings: libraryRows(): defined in library, which stands side by side with it$"
  "library|int gtkWindowShow(int); int libraryRows() { return gtkWindowShow(1); }|^library: gtkWindowShow(int): defined in no layer below it"
)
for case in "${single[@]}"; do
  IFS='|' read -r layer source expected <<<"$case"
  cp "$tmp/lib$layer.a" "$tmp/keep.a"
  archive "$layer" "$source"
  rc=0
  out=$(bash "$check" "$tmp/seam.o" "$tmp/program" "${good[@]}") || rc=$?
  if [ "$rc" -ne 1 ] || [ "$(grep -c '^[a-z]' <<<"$out")" -ne 1 ] || ! grep -q -- "$expected" <<<"$out"; then
    printf 'planted in %s: expected exit 1 and one line matching "%s", got exit %s:\n%s\n' \
      "$layer" "$expected" "$rc" "$out"
    fail=1
  fi
  mv "$tmp/keep.a" "$tmp/lib$layer.a"
done

# Inputs it cannot use: a missing archive, a name that is no layer.
for args in "base=$tmp/missing.a" "widgets=$tmp/libbase.a" "$tmp/libbase.a"; do
  rc=0
  bash "$check" "$tmp/seam.o" "$tmp/program" "$args" >/dev/null 2>&1 || rc=$?
  if [ "$rc" -ne 2 ]; then
    echo "expected exit 2 for the argument '$args', got $rc"; fail=1
  fi
done

[ "$fail" -eq 0 ] && echo "check_layer_symbols: all planted calls found, good archives pass"
exit "$fail"
