#!/usr/bin/env bash
# The package check passes on the bootstrap's list and, on the same files, fails naming the one
# package that a list without it no longer brings (the Designer package's CMake files need it).
set -euo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$src/scripts/check-packages.sh" --save-paths "$tmp/paths"

dropped=libqt6opengl6-dev
bash "$src/scripts/bootstrap.sh" packages > "$tmp/list"
grep -qx "$dropped" "$tmp/list" || { echo "the bootstrap list lost $dropped" >&2; exit 1; }
grep -vx "$dropped" "$tmp/list" > "$tmp/short"
if "$src/scripts/check-packages.sh" --packages "$tmp/short" --paths "$tmp/paths" 2> "$tmp/err"; then
  echo "the check passed on a list without $dropped" >&2
  exit 1
fi
cat "$tmp/err"
grep -q "^Add to the package list in scripts/bootstrap.sh: $dropped *\$" "$tmp/err" || {
  echo "the failure does not name exactly $dropped" >&2
  exit 1
}
echo "ok: the check names $dropped"
