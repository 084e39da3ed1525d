#!/usr/bin/env bash
# The built help file holds the table of contents and a page for every help
# topic the programs open (the topics of the command table's help rows and
# the symbol editor's).
# With "with-screenshots" (the build had the tools to take them) every
# picture a page marks is in the file as a real PNG of a window and the page
# shows it; in any case no page points to a picture the file lacks.
#
# Usage: check_help.sh <help file> <with-screenshots|without-screenshots> <chm_lookup>
set -euo pipefail
chm=$1
shots=${2:-without-screenshots}
lookup=$3
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The names come from the file's directory as chmls lists it, the bytes
# through chmlib's lookup by name, which is what the viewer does: chmlib's
# own enumeration skips the first directory chunk of a file with as many
# entries as the symbol overview brings.
chmls -n -p list "$chm" | grep '^/[^/#$:][^/]*$' | "$lookup" "$chm" "$out" || true
topics=$(grep -ohE '[hH]elpTopic = "[A-Za-z]*"' "$src/src/app/commands.cpp" "$src/src/symedit/symbol_editor.h" |
  sed 's/.*"\(.*\)"/\1/' | sort -u)
[ "$(echo "$topics" | wc -l)" -ge 12 ] || { echo "found only these topics: $topics"; exit 1; }
missing=0
for t in index $topics; do
  f="$out/$t.html"
  if [ ! -s "$f" ]; then echo "no page for topic $t"; missing=1; continue; fi
  grep -q "<h1>" "$f" || { echo "page $t has no heading"; missing=1; }
done
grep -q 'Local" value="Allgemein.html"' "$out/vorquill.hhc" || { echo "the contents tree lacks the main page"; missing=1; }
# marked PAGE: the pictures the page's source marks with a "Bild" comment.
marked() { grep -o '<!-- Bild [A-Za-z0-9_]*\.png' "$src/data/help/$1.html" | sed 's/.* //' || true; }
pictures=0
for page in "$src"/data/help/*.html; do
  t=$(basename "$page" .html)
  for p in $(marked "$t"); do
    pictures=$((pictures + 1))
    if [ "$shots" = with-screenshots ]; then
      f="$out/$p"
      if [ ! -s "$f" ]; then echo "the screenshot $p of page $t is not in the file"; missing=1; continue; fi
      read -r w h < <(identify -format '%w %h\n' "png:$f" 2>/dev/null || echo 0 0)
      [ "$w" -ge 200 ] && [ "$h" -ge 150 ] || { echo "$p is no window picture (${w}x${h})"; missing=1; }
      # A picture of an unmapped or black window has a single colour.
      colours=$(identify -format '%k' "png:$f" 2>/dev/null || echo 0)
      [ "$colours" -ge 16 ] || { echo "$p has only $colours colours"; missing=1; }
      grep -q "<img src=\"$p\"" "$out/$t.html" || { echo "page $t does not show $p"; missing=1; }
    fi
  done
done
[ "$pictures" -ge 5 ] || { echo "the pages mark only $pictures screenshots"; missing=1; }
# The symbol overview: reached from the contents and the index, one picture
# per catalogue symbol, each variant 1 of the installed symbol at twice its
# size, with the symbol's name beside it.
overview="$out/Symbole.html"
if [ ! -s "$overview" ]; then
  echo "the help file has no symbol overview"; missing=1
else
  grep -q 'Local" value="Symbole.html"' "$out/vorquill.hhc" || { echo "the contents tree lacks the symbol overview"; missing=1; }
  grep -q 'href="Symbole.html"' "$out/index.html" || { echo "the index does not link the symbol overview"; missing=1; }
  lib="$(dirname "$(dirname "$chm")")/Objects/original"
  # One pass over every catalogue symbol: its row, its name in the help's
  # code page (names as character references), and its picture's size
  # against the installed mask's (PNG header and mask header read directly).
  perl -MEncode -e '
    my ($catalogue, $overview, $out, $lib) = @ARGV;
    sub slurp { local $/; open(my $f, "<:raw", $_[0]) or return undef; my $b = <$f>; close $f; $b }
    my @symbols;
    for (split /\n/, slurp($catalogue)) { push @symbols, [$1, decode("UTF-8", $2)] if /^ {4,}([A-Za-z0-9_-]*) = (.*)$/ }
    my $bad = 0;
    sub fault { print "$_[0]\n"; $bad = 1 }
    fault("found only " . scalar(@symbols) . " catalogue symbols") if @symbols < 100;
    my $page = slurp($overview);
    my @rows = split /\n/, $page;
    my $shown = () = $page =~ /<img src="symbol_[^"]*"/g;
    fault("the overview shows $shown pictures for " . scalar(@symbols) . " symbols") if $shown != @symbols;
    for my $s (@symbols) {
      my ($folder, $name) = @$s;
      my ($row) = grep { index($_, "<img src=\"symbol_$folder.png\"") >= 0 } @rows;
      if (!defined $row) { fault("the overview lacks $folder"); next }
      my $text = decode("cp1252", $row);
      $text =~ s/&#(\d+);/chr($1)/ge;
      $text =~ s/&amp;/&/g;
      fault("the overview\x27s row of $folder does not name it " . encode("UTF-8", $name))
        if index($text, "<td>$name</td>") < 0;
      my $mask = slurp("$lib/$folder/1.lst");
      my ($w, $h) = defined $mask && length($mask) >= 8 ? unpack("l<l<", $mask) : (0, 0);
      my $png = slurp("$out/symbol_$folder.png");
      my ($pw, $ph) = defined $png && length($png) >= 24 && substr($png, 0, 8) eq "\x89PNG\r\n\x1a\n"
        ? unpack("NN", substr($png, 16, 8)) : (0, 0);
      fault("symbol_$folder.png is ${pw}x$ph, the symbol ${w}x$h") unless $pw == 2 * $w && $ph == 2 * $h;
    }
    exit $bad;
  ' "$src/data/catalogue/catalogue.txt" "$overview" "$out" "$lib" || missing=1
fi
for f in "$out"/*.html; do
  for p in $(grep -o '<img src="[^"]*"' "$f" | sed 's/.*"\(.*\)"/\1/'); do
    [ -s "$out/$p" ] || { echo "$(basename "$f") shows $p, which is not in the file"; missing=1; }
  done
done
exit $missing
