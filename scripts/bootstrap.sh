#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine: installs what is missing (apt-get, as root),
# builds what is needed and then
#   run    renders the bundled tour page into tour.png (the main job)
#   test   builds everything and runs every test: the main build with warnings as errors, the
#          core alone without Qt, a sanitizer build of the core with the fuzz corpus replayed,
#          and an application built against the installed package
#   build  only builds (build/)
#   packages  prints the package list, one a line (scripts/check-packages.sh checks it)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
jobs=$(nproc 2>/dev/null || echo 2)

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libqt6opengl6-dev libgl-dev fonts-liberation2 pkg-config
  # The tests that read printed PDFs back (pdftotext, pdfinfo).
  poppler-utils
  # For the side-by-side benchmark only (bench/peers): FLTK's help view, run on a virtual display.
  libfltk1.3-dev xvfb xauth
  # Unicode text services on UTF-8 pages: line breaks, clusters, word bounds, bidi, case folding.
  libicu-dev
  # The header of the font list Qt reads (scripts no installed face lays out are measured without
  # Qt's search; the library itself is Qt's).
  libfontconfig-dev
  # Rebuilds shared between a developer's checkouts (used by CMake when a build asks for it).
  ccache
  # The format check of the test command.
  clang-format
  # Pages in any language (the tour's scripts page and the text tests): Latin, Greek, Cyrillic,
  # Arabic and Hebrew; Chinese and Japanese; Devanagari; Thai; colour emoji.
  fonts-dejavu-core fonts-wqy-microhei fonts-lohit-deva fonts-tlwg-loma-ttf fonts-noto-color-emoji
  fonts-khmeros)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run as root first:  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure() {  # dir, extra cmake args...
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@"
  fi
}

build_main() {  # [targets...]: everything when none are named
  configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUM_WERROR=ON -DVELLUM_CTEST_PER_SUITE=ON
  if [ $# -gt 0 ]; then
    cmake --build build -j "$jobs" --target "$@"
  else
    cmake --build build -j "$jobs"
  fi
}

stage() { echo; echo "==> $*"; }

run_tests() {
  export QT_QPA_PLATFORM=offscreen
  stage "every package the build reads is in the bootstrap"
  scripts/check-packages.sh
  stage "every C++ file in the project's format"
  scripts/check-format.sh
  stage "main build (warnings are errors)"
  build_main
  stage "tests"
  ctest --test-dir build --output-on-failure -j "$jobs"

  stage "the core alone, without Qt"
  configure build-core -DCMAKE_BUILD_TYPE=Release -DVELLUM_WERROR=ON -DVELLUM_WITH_QT=OFF \
    -DVELLUM_TESTS=OFF -DVELLUM_BENCH=OFF -DVELLUM_FUZZ=OFF
  cmake --build build-core -j "$jobs"

  stage "sanitizers (address, leak, undefined) on the core, the view, their tests and the fuzz corpus"
  # -O1: a quarter of the test time of -O0 under the sanitizers, with the same reports. Qt itself
  # is not instrumented; only fontconfig's own caches are exempt from the leak check.
  configure build-asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DCMAKE_CXX_COMPILER=clang++ \
    -DVELLUM_BENCH=OFF -DVELLUM_DESIGNER=OFF -DVELLUM_SANITIZE=address,undefined -DVELLUM_CTEST_PER_SUITE=ON
  cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$here/scripts/lsan.supp":print_suppressions=0 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

  if [ -x scripts/check-install.sh ]; then
    stage "an application built against the installed package"
    scripts/check-install.sh
  fi
}

cmd=${1:-}
case "$cmd" in
  run)
    install_missing
    # The tool and everything `cmake --install build` installs.
    build_main vellum Quire5 dQuire5
    scripts/main-job.sh
    ;;
  test)
    install_missing
    run_tests
    ;;
  build)
    install_missing
    build_main
    ;;
  packages)
    printf '%s\n' "${packages[@]}"
    ;;
  *)
    echo "usage: scripts/bootstrap.sh run|test|build|packages" >&2
    exit 2
    ;;
esac
