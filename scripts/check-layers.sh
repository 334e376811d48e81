#!/bin/bash
# The import picture of the tree: which folder includes which, and a failure for every include
# that runs up the layers (docs/architecture.md). Each layer may use only the layers below it and
# itself; headless/ and qt/ are peers and never use each other, and Qt's own headers count as qt/.
# The tests, benchmarks and fuzz targets may use what the layer they exercise may use, and that
# layer: tests/core only the core and headless/, never qt/, view/ or Qt.
#   scripts/check-layers.sh [BUILD_DIR]
# Given a configured build folder, the links of its targets (layer-links.txt, written by the
# configure) are held to the same layers: a target's layer is the highest of its sources'.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-}
links=/dev/null
if [ -n "$build" ]; then
  links="$build/layer-links.txt"
  [ -f "$links" ] || { echo "no $links: configure $build first" >&2; exit 1; }
fi

grep -rHE '^#include ("[^"]+/|<Q)' platform parser layout text builder headless qt view design tools tests bench fuzz \
  --include='*.h' --include='*.cpp' 2>/dev/null | sed -E 's/:(#include ("[^"]+"|<[^>]+>)).*/:\1/' |
awk -v links="$links" '
BEGIN {
  split("platform 0 parser 1 layout 2 text 3 builder 4 headless 5 qt 5 view 6 design 7 tools 7", r, " ")
  for (i = 1; i in r; i += 2) rank[r[i]] = r[i + 1]
  bad = 0
}
# The layer a file of the tree belongs to, or works as; empty for one outside the layers.
function layer_of(path,    top) {
  if (path ~ /^tests\/(qt|support\/qt)\//) return "view"
  if (path ~ /^tests\/(core|support)\//) return "headless"
  if (path ~ /^tests\/design\//) return "design"
  if (path ~ /^tests\/tool\//) return "tools"
  if (path ~ /^(bench\/qt_|bench\/peers\/peer_bench\.cpp|fuzz\/qtprops_)/) return "tools"
  if (path ~ /^(bench|fuzz)\//) return "headless"
  top = path; sub(/\/.*/, "", top)
  return (top in rank) ? top : ""
}
# The name a file is shown by in the picture.
function folder_of(path,    f) {
  if (path ~ /^tests\//) { f = path; sub(/^tests\//, "", f); sub(/\/.*/, "", f); return "tests/" f }
  f = path; sub(/\/.*/, "", f); return f
}
function may_use(from, to) { return from == to || rank[to] < rank[from] }

# --- includes: a quoted one names its layer by its first folder (form/ is the tool'"'"'s), an angle
# one of Q... is Qt'"'"'s -------------------------------------------------------------------------------
{
  i = index($0, ":"); file = substr($0, 1, i - 1); line = substr($0, i + 1)
  from = layer_of(file)
  if (from == "") next
  if (line ~ /^#include </) to = "qt"
  else {
    to = line; sub(/^#include "/, "", to); sub(/\/.*/, "", to)
    if (to == "form") to = "tools"
    if (!(to in rank)) next  # a folder of its own (tests'"'"' core/, bench'"'"'s pages/)
  }
  fold = folder_of(file)
  if (to != fold) edges[fold " -> " to] = 1
  if (!may_use(from, to)) { print "upward include: " file ": " line > "/dev/stderr"; bad = 1 }
}

# A target'"'"'s layer: the highest of its sources'"'"' (the objects of a target count as that target'"'"'s).
function target_layer(t,    n, s, i, l, best) {
  if (t in tlayer) return tlayer[t]
  tlayer[t] = ""  # against a cycle
  best = ""
  n = split(tsources[t], s, " ")
  for (i = 1; i <= n; i++) {
    l = (s[i] ~ /^@/) ? target_layer(substr(s[i], 2)) : layer_of(s[i])
    if (l != "" && (best == "" || rank[l] > rank[best])) best = l
  }
  return tlayer[t] = best
}
END {
  for (e in edges) print e | "sort"
  close("sort")
  # --- links ---------------------------------------------------------------------------------
  FS = "\t"
  while ((getline row < links) > 0) {
    split(row, f, "\t")
    tsources[f[1]] = f[2]; tdeps[f[1]] = f[3]
  }
  for (t in tsources) {
    from = target_layer(t)
    if (from == "") continue
    n = split(tdeps[t], d, " ")
    for (i = 1; i <= n; i++) {
      to = (d[i] == "Qt") ? "qt" : target_layer(d[i])
      if (to != "" && !may_use(from, to)) {
        print "upward link: " t " (" from ") links " d[i] " (" to ")" > "/dev/stderr"
        bad = 1
      }
    }
  }
  exit bad
}'
