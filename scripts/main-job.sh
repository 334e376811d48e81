#!/usr/bin/env bash
# The main job: renders the front page of the bundled tour into tour.png, the README's picture.
# Run by `scripts/bootstrap.sh run`, which builds what is missing first.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build/tools/vellum/vellum render examples/tour/00-tour.html -o tour.png
echo "Rendered examples/tour/00-tour.html into $(pwd)/tour.png (open it in any image viewer;"
echo "vellum view examples/tour/00-tour.html shows the live page in a window)."
