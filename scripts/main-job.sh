#!/usr/bin/env bash
# The main job: renders the front page of the bundled tour into tour.png, the README's picture.
# Run by `scripts/bootstrap.sh run`, which builds what is missing first.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build/tools/vellum/vellum render examples/tour/00-tour.html -o tour.png
echo "To see the live page in a window: build/tools/vellum/vellum view examples/tour/00-tour.html"
echo "The tour's front page is rendered in $(pwd)/tour.png"
