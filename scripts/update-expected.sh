#!/usr/bin/env bash
# Writes the expected `vellum dump` of every tour page beside it (examples/tour/expected/), with
# the fixed metrics, so that every layout change shows up in review as a change of these files.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tool=${VELLUM_TOOL:-build/tools/vellum/vellum}
mkdir -p examples/tour/expected
for page in examples/tour/*.html; do
  name=$(basename "$page" .html)
  "$tool" dump "$page" > "examples/tour/expected/$name.json"
done
echo "expected dumps written to examples/tour/expected/"
