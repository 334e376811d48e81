#!/usr/bin/env bash
# The install as an application developer meets it. From the build directory (build/, or
# $VELLUM_BUILD_DIR): installs into a temporary prefix and checks
#   - the installed tool runs from there (its own run path) and tells its version;
#   - only the public headers are there, and every header they include is there too;
#   - examples/app builds against the package alone with C++17 and with C++20 (find_package with
#     the project's version; a later major version is refused), and with pkg-config;
#   - examples/forms (the Designer form through uic and QUiLoader) runs with the installed plugin;
#   - an install into Qt's own prefix (under DESTDIR) puts the designer plugin into the folder
#     that qtpaths6 says Qt reads plugins from;
# then builds a static Quire5 (BUILD_SHARED_LIBS=OFF, only the library) and links the example
# against it through CMake and through pkg-config. Each example runs its self-test.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
build=${VELLUM_BUILD_DIR:-build}
jobs=${VELLUM_JOBS:-$(nproc 2>/dev/null || echo 2)}

if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$jobs" --target vellum Quire5 $(grep -q '^build dQuire5:' "$build/build.ninja" 2> /dev/null && echo dQuire5)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }
quiet() {  # log, command...: runs the command, shows its output only when it fails
  local log=$1; shift
  "$@" > "$log" 2>&1 || { cat "$log" >&2; fail "failed: $*"; }
}
export QT_QPA_PLATFORM=offscreen
unset LD_LIBRARY_PATH

prefix="$tmp/prefix"
quiet "$tmp/install.log" cmake --install "$build" --prefix "$prefix"

# --- the tool ----------------------------------------------------------------------------------
version=$(sed -n 's/^project(Vellum VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$("$prefix/bin/vellum" --version)" = "vellum $version" ] || fail "installed vellum --version: want vellum $version"
"$prefix/bin/vellum" dump examples/tour/00-tour.html > "$tmp/dump.json" || fail "the installed tool cannot build a page"
grep -q '"root":' "$tmp/dump.json" || fail "the installed tool's dump has no tree"

# --- headers: the public ones, complete -----------------------------------------------------
inc="$prefix/include/vellum"
for root in view/Vellum.h view/HTMLScrollView.h view/PaneScroller.h view/Package.h; do
  [ -f "$inc/$root" ] || fail "public header $root is not installed"
done
( cd "$inc" && find . -name '*.h' | sed 's|^\./||' | sort ) > "$tmp/installed"
# Follow the quoted includes from the roots: what is reached must be there, and nothing else.
printf '%s\n' view/Vellum.h view/HTMLScrollView.h view/PaneScroller.h view/Package.h > "$tmp/queue"
: > "$tmp/reached"
while [ -s "$tmp/queue" ]; do
  h=$(head -n 1 "$tmp/queue"); sed -i 1d "$tmp/queue"
  grep -qxF "$h" "$tmp/reached" && continue
  echo "$h" >> "$tmp/reached"
  [ -f "$inc/$h" ] || fail "$h is included by a public header but not installed"
  sed -n 's/^#include "\([^"]*\)".*/\1/p' "$inc/$h" >> "$tmp/queue"
done
sort -u "$tmp/reached" | comm -13 - "$tmp/installed" > "$tmp/extra"
[ -s "$tmp/extra" ] && fail "headers installed that no public header needs: $(tr '\n' ' ' < "$tmp/extra")"
# Exactly one include directory, the one the headers are under.
grep -qx '  INTERFACE_INCLUDE_DIRECTORIES "${_IMPORT_PREFIX}/include/vellum"' \
  "$(find "$prefix" -name VellumTargets.cmake -print -quit)" ||
  fail "the exported target does not name exactly one include directory, include/vellum"

# --- the example application --------------------------------------------------------------------
build_app() {  # name, prefix, extra cmake args...
  local name=$1 at=$2; shift 2
  quiet "$tmp/$name.log" cmake -S examples/app -B "$tmp/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$at" -DVELLUM_WANTED_VERSION="${version%.*}" "$@"
  quiet "$tmp/$name.log" cmake --build "$tmp/$name" -j "$jobs"
  quiet "$tmp/$name.run" "$tmp/$name/vellum-example" --selftest
  echo "ok: examples/app $name"
}
pc_app() {  # name, prefix, extra pkg-config args...: the application at C++17, as a Makefile would
  local name=$1 at=$2; shift 2
  local pcdir
  pcdir=$(dirname "$(find "$at" -name vellum.pc -print -quit)")
  # Qt asks for position-independent code of its applications; a prefix outside the loader's
  # path needs a run path.
  quiet "$tmp/$name.log" sh -c "export PKG_CONFIG_PATH='$pcdir'; c++ -std=c++17 -fPIC -O1 \
    examples/app/main.cpp -o '$tmp/$name' \$(pkg-config --cflags --libs $* vellum) \
    -Wl,-rpath,\$(pkg-config --variable=libdir vellum)"
  quiet "$tmp/$name.run" "$tmp/$name" --selftest
  echo "ok: examples/app $name"
}
build_app cmake-cxx17 "$prefix"
build_app cmake-cxx20 "$prefix" -DCMAKE_CXX_STANDARD=20
pc_app pkgconfig-shared "$prefix"
# The Designer form through uic, and through QUiLoader with the installed plugin on the plugin path.
if [ -f "$prefix/lib/qt6/plugins/designer/libdQuire5.so" ]; then
  quiet "$tmp/forms.log" cmake -S examples/forms -B "$tmp/forms" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix"
  quiet "$tmp/forms.log" cmake --build "$tmp/forms" -j "$jobs"
  quiet "$tmp/forms.run" env QT_PLUGIN_PATH="$prefix/lib/qt6/plugins" "$tmp/forms/vellum-form" --selftest
  echo "ok: examples/forms through uic and QUiLoader against the installed package and plugin"
fi
if cmake -S examples/app -B "$tmp/too-new" -DCMAKE_PREFIX_PATH="$prefix" \
    -DVELLUM_WANTED_VERSION="$((${version%%.*} + 1)).0" > "$tmp/too-new.log" 2>&1; then
  fail "find_package(Vellum) accepted a later major version than $version"
fi

# --- the designer plugin in Qt's own prefix -------------------------------------------------
if grep -q '^build dQuire5:' "$build/build.ninja" 2> /dev/null && command -v qtpaths6 > /dev/null; then
  qt_prefix=$(qtpaths6 --query QT_INSTALL_PREFIX)
  plugins=$(qtpaths6 --plugin-dir)
  quiet "$tmp/qt-prefix.log" env DESTDIR="$tmp/root" cmake --install "$build" --prefix "$qt_prefix" --component designer
  plugin="$tmp/root$plugins/designer/libdQuire5.so"
  [ -f "$plugin" ] || fail "an install into Qt's prefix $qt_prefix does not put the plugin into $plugins/designer"
  [ -f "$prefix/lib/qt6/plugins/designer/libdQuire5.so" ] ||
    fail "an install into another prefix does not put the plugin into <prefix>/lib/qt6/plugins/designer"
  echo "ok: designer plugin into $plugins/designer for Qt's prefix, <prefix>/lib/qt6/plugins/designer otherwise"
fi

# --- a static Quire5 -------------------------------------------------------------------------
static="$tmp/static-build"
quiet "$tmp/static.log" cmake -S . -B "$static" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DVELLUM_TESTS=OFF -DVELLUM_BENCH=OFF -DVELLUM_FUZZ=OFF -DVELLUM_DESIGNER=OFF
quiet "$tmp/static.log" cmake --build "$static" -j "$jobs" --target Quire5
quiet "$tmp/static.log" cmake --install "$static" --prefix "$tmp/static" --component library
find "$tmp/static" -name 'libQuire5.a' | grep -q . || fail "BUILD_SHARED_LIBS=OFF installs no static Quire5"
build_app cmake-static "$tmp/static"
pc_app pkgconfig-static "$tmp/static" --static
