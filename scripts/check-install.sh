#!/usr/bin/env bash
# Installs the project from the build directory (build/, or $VELLUM_BUILD_DIR) into a temporary
# prefix, builds examples/app against the installed package alone and runs its self-test.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
build=${VELLUM_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)

if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$jobs"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log"

cmake -S examples/app -B "$tmp/app" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH="$prefix" \
  > "$tmp/configure.log" || { cat "$tmp/configure.log"; exit 1; }
cmake --build "$tmp/app" -j "$jobs"

# The program must find the library where the package put it, not in the build tree.
libdir=$(dirname "$(find "$prefix" -name 'libQuire5.so*' -print -quit)")
QT_QPA_PLATFORM=offscreen LD_LIBRARY_PATH="$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  "$tmp/app/vellum-example" --selftest
