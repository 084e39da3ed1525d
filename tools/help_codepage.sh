#!/bin/sh
# The help viewer reads a German help file in its Windows code page: the
# staged pages and the contents tree are turned from UTF-8 into it.
set -e
cd "$1"
for f in *.html *.hhc; do
  sed 's/charset=utf-8/charset=windows-1252/' "$f" | iconv -f UTF-8 -t WINDOWS-1252 >"$f.cp"
  mv "$f.cp" "$f"
done
