#!/usr/bin/env bash
# Runs every generated page through Qt's QTextDocument and through Vellum, one process per page
# and engine, and prints one table of the medians with the ratios (Vellum / QTextDocument).
#
#   bench/peers/run.sh [BUILD_DIR] [PAGE...]      (BUILD_DIR defaults to ./build; Release build)
#
# The raw JSON lines are kept in BUILD_DIR/peers.jsonl.
set -euo pipefail

build=${1:-build}
shift || true
bench="$build/bench/vellum_peer_bench"
gen="$build/bench/vellum_pagegen"
for tool in "$bench" "$gen"; do
  [[ -x "$tool" ]] || { echo "run.sh: $tool is missing; build the targets vellum_peer_bench and vellum_pagegen" >&2; exit 2; }
done
if (($#)); then pages=("$@"); else mapfile -t pages < <("$gen" --list); fi

out="$build/peers.jsonl"
: >"$out"
for page in "${pages[@]}"; do
  for engine in qtextdocument vellum; do
    QT_QPA_PLATFORM=offscreen "$bench" --engine "$engine" --page "$page" 2>/dev/null >>"$out" || {
      echo "run.sh: $engine failed on $page" >&2
      exit 1
    }
  done
done

python3 - "$out" <<'PY'
import json, sys

rows = {}
order = []
for line in open(sys.argv[1]):
    r = json.loads(line)
    if r["page"] not in rows:
        rows[r["page"]] = {}
        order.append(r["page"])
    rows[r["page"]][r["engine"]] = r

def cell(q, v):
    return f"{q:9.2f} {v:9.2f} {v / q if q > 0 else float('nan'):6.3f}"

head = ("page", "load+layout 800 (ms)", "layout 600 (ms)", "paint 800x600 mid (ms)", "free (ms)", "peak memory (MB)")
print(f"{head[0]:<12} | " + " | ".join(f"{h:^26}" for h in head[1:]))
print(f"{'':<12} | " + " | ".join(f"{'QTextDoc':>9} {'Vellum':>9} {'ratio':>6}" for _ in head[1:]))
print("-" * (15 + 29 * (len(head) - 1)))
for page in order:
    q, v = rows[page]["qtextdocument"], rows[page]["vellum"]
    parts = [cell(q[k], v[k]) for k in ("loadMs", "relayoutMs", "paintMs", "freeMs")]
    parts.append(cell(q["peakKb"] / 1024, v["peakKb"] / 1024))
    print(f"{page:<12} | " + " | ".join(parts))
print()
print("medians of", rows[order[0]]["qtextdocument"]["runs"], "runs; one process per page and engine;",
      "base font Arial 14 px; ratio = Vellum / QTextDocument")
PY
