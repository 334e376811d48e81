#!/usr/bin/env bash
# Re-renders the pictures of the docs with the vellum tool and the screen's real fonts:
#   docs/images/NN-*.png      every page of examples/tour/, whole (--page) at a width of 640
#   docs/images/guide-*.png   every example of docs/markup.md that starts with a line
#                             <!-- guide-NAME [width=W] --> (default width 360)
#   docs/images/NN-*.pdf      the longest page of the tour printed on A4, cut between lines
# Usage: scripts/render-docs.sh [path/to/vellum]   (default: $VELLUM, else build/tools/vellum/vellum)
# Arial is Liberation Sans here (Debian: fonts-liberation2), so pictures match across machines.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

vellum=${1:-${VELLUM:-build/tools/vellum/vellum}}
if [ ! -x "$vellum" ]; then
  echo "render-docs: no vellum tool at '$vellum'; build it first (scripts/bootstrap.sh build)" >&2
  exit 1
fi
if command -v fc-match >/dev/null && ! fc-match Arial | grep -qi liberation; then
  echo "render-docs: warning: Arial is not Liberation Sans here ($(fc-match Arial)); install fonts-liberation2" >&2
fi

out=docs/images
mkdir -p "$out"
count=0

for page in examples/tour/*.html; do
  name=$(basename "$page" .html)
  "$vellum" render "$page" -o "$out/$name.png" --width 640 --height 480 --page
  count=$((count + 1))
done

# The tour's longest page printed into a PDF.
longest=$(ls -S examples/tour/*.html | head -n 1)
"$vellum" render "$longest" -o "$out/$(basename "$longest" .html).pdf" --paper A4
count=$((count + 1))

# The guide's examples: each fenced html block whose first line names its picture.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
awk -v dir="$tmp" '
  /^```html[ \t]*$/ { inblock = 1; first = 1; next }
  /^```[ \t]*$/ && inblock { if (file != "") close(file); inblock = 0; file = ""; next }
  inblock {
    if (first) {
      first = 0
      if (match($0, /<!-- guide-[a-z0-9-]+( width=[0-9]+)? -->/)) {
        marker = substr($0, RSTART + 5, RLENGTH - 9)
        split(marker, parts, " ")
        width = 360
        if (parts[2] ~ /^width=/) width = substr(parts[2], 7)
        file = dir "/" parts[1] ".html"
        print width > (dir "/" parts[1] ".width")
        close(dir "/" parts[1] ".width")
      } else {
        file = ""
      }
    }
    if (file != "") print > file
  }
' docs/markup.md

for example in "$tmp"/guide-*.html; do
  [ -e "$example" ] || continue
  name=$(basename "$example" .html)
  width=$(cat "$tmp/$name.width")
  # A low client height with --page gives a picture just as tall as the example.
  "$vellum" render "$example" -o "$out/$name.png" --width "$width" --height 8 --page
  count=$((count + 1))
done

echo "render-docs: wrote $count pictures to $out/"
