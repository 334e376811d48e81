#!/usr/bin/env bash
# Writes the expected `vellum dump` of every tour page beside it (examples/tour/expected/), with
# the fixed metrics, so that every layout change shows up in review as a change of these files.
# They are kept one value per line (the tool writes one line), laid out by the build's json-lines.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tool=${VELLUM_TOOL:-build/tools/vellum/vellum}
lines=${VELLUM_JSON_LINES:-build/tests/support/json-lines}
mkdir -p examples/tour/expected
for page in examples/tour/*.html; do
  name=$(basename "$page" .html)
  "$tool" dump "$page" | "$lines" > "examples/tour/expected/$name.json"
done
echo "expected dumps written to examples/tour/expected/"
