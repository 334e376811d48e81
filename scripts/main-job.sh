#!/usr/bin/env bash
# The main job: what the README's first command shows.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build/tools/vellum/vellum parse examples/tour/01-text-and-fonts.html
