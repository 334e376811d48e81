#!/usr/bin/env bash
# The install as an application developer meets it. From the build directory (build/, or
# $VELLUM_BUILD_DIR): installs into a temporary prefix and checks
#   - the installed tool runs from there (its own run path) and tells its version;
#   - exactly the public headers are there (the component, its page view and scroller, the
#     package, the lines list and the export macro), each compiling on its own as C++17 and C++20;
#   - examples/app, which holds a line valid in C++17 only (a u8 literal as const char*), builds
#     against the package alone with -std=c++17 (find_package with the project's version; a later
#     major version is refused), and with pkg-config at -std=c++17 (the package adds no -std);
#   - libQuire5.so exports what the public headers declare and hides the rest;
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

# --- headers: the public ones, and nothing else ---------------------------------------------
inc="$prefix/include/vellum"
public="platform/Classes.h platform/Export.h view/HTMLScrollView.h view/Package.h view/PaneScroller.h view/Vellum.h"
( cd "$inc" && find . -type f | sed 's|^\./||' | sort ) > "$tmp/installed"
printf '%s\n' $public | sort > "$tmp/public"
cmp -s "$tmp/installed" "$tmp/public" ||
  fail "installed headers differ from the public ones: $(diff "$tmp/public" "$tmp/installed" | grep '^[<>]' | tr '\n' ' ')"
# Each compiles on its own, with Qt alone, as C++17 and as C++20 (a header that needs another first,
# or a later language level, fails).
qtflags=$(pkg-config --cflags Qt6Widgets)
for h in $public; do
  for std in c++17 c++20; do
    echo "#include \"$h\"" |
      quiet "$tmp/header.log" c++ -std=$std -fPIC -fsyntax-only -x c++ -I"$inc" $qtflags - ||
      fail "$h does not compile on its own as $std"
  done
done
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
grep -q -- '-std=c++17' "$tmp/cmake-cxx17/build.ninja" && ! grep -q -- '-std=c++20' "$tmp/cmake-cxx17/build.ninja" ||
  fail "examples/app was not compiled with -std=c++17 alone through the CMake package"
pcdir=$(dirname "$(find "$prefix" -name vellum.pc -print -quit)")
PKG_CONFIG_PATH="$pcdir" pkg-config --cflags vellum | grep -q -- '-std=' && fail "vellum.pc sets a language level"
# Hidden visibility: the library exports its classes, not the engine inside it.
lib=$(find "$prefix" -name 'libQuire5.so.*' -type f -print -quit)
nm -D --defined-only -C "$lib" > "$tmp/exports"
grep -q 'Quire::TVellum::TVellum' "$tmp/exports" || fail "libQuire5.so does not export TVellum"
grep -q 'Quire::THTMLGroup' "$tmp/exports" && fail "libQuire5.so exports the engine's classes"
echo "ok: libQuire5.so exports $(wc -l < "$tmp/exports") symbols"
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
