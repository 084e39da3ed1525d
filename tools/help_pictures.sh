#!/bin/sh
# help_pictures.sh STAGE: puts the screenshots into the staged help pages.
# A page marks where a picture belongs with a comment
#   <!-- Bild NAME.png: caption -->
# which becomes the picture with its caption when NAME.png was taken into
# the stage, and stays an invisible comment when it was not (a build without
# an X server to take pictures on), so the pages read the same without them.
# The pictures taken are added to the project's file list, the last section.
set -e
cd "$1"
for f in *.html; do
  awk '
    match($0, /<!-- Bild [A-Za-z0-9_]+\.png: [^>]*-->/) {
      m = substr($0, RSTART, RLENGTH)
      name = m; sub(/^<!-- Bild /, "", name); sub(/:.*/, "", name)
      cap = m; sub(/^[^:]*: /, "", cap); sub(/ *-->$/, "", cap)
      if (system("test -s " name) == 0) {
        pic = "<p class=\"bild\"><img src=\"" name "\" alt=\"" cap "\"><br>" cap "</p>"
        $0 = substr($0, 1, RSTART - 1) pic substr($0, RSTART + RLENGTH)
      }
    }
    { print }' "$f" >"$f.new"
  mv "$f.new" "$f"
done
for p in *.png; do
  [ -e "$p" ] && echo "$p" >>vorquill.hhp
done
exit 0
