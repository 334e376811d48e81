#!/usr/bin/env bash
# Runs every generated page through Qt's QTextDocument and through Vellum (and the pages without
# nested tables through FLTK's help view where vellum_fltk_bench was built), one process per page and engine,
# and prints one table with the ratios (Vellum / the peer).
#
#   bench/peers/run.sh [BUILD_DIR] [PAGE...]      (BUILD_DIR defaults to ./build; Release build)
#
# The headline figures are the first run of each process: the first load a user meets, with
# nothing measured or cached yet (no paint in it), in wall time and in the thread's processor time
# (steadier where others load the machine). Every engine paints the 800 x 600 window that starts
# at the same words, a mark put in the page past its middle. The warm columns are the medians of
# the later runs of the same process. Memory is the peak resident size after the first load and
# layout, less what the process held just before it (the application, its window and the page's
# text), and the whole process's peak.
# The raw JSON lines are kept in BUILD_DIR/peers.jsonl.
set -euo pipefail

build=${1:-build}
shift || true
bench="$build/bench/vellum_peer_bench"
gen="$build/bench/vellum_pagegen"
fltk="$build/bench/vellum_fltk_bench"
for tool in "$bench" "$gen"; do
  [[ -x "$tool" ]] || { echo "run.sh: $tool is missing; build the targets vellum_peer_bench and vellum_pagegen" >&2; exit 2; }
done
if (($#)); then pages=("$@"); else mapfile -t pages < <("$gen" --list); fi

# FLTK draws through X: a virtual display where there is none.
fltk_run=()
if [[ -x "$fltk" ]]; then
  if [[ -n "${DISPLAY:-}" ]]; then
    fltk_run=("$fltk")
  elif command -v xvfb-run >/dev/null; then
    fltk_run=(xvfb-run -a "$fltk")
  else
    echo "run.sh: no display and no xvfb-run: the FLTK column is left out" >&2
  fi
fi

out="$build/peers.jsonl"
: >"$out"
for page in "${pages[@]}"; do
  for engine in qtextdocument vellum; do
    QT_QPA_PLATFORM=offscreen "$bench" --engine "$engine" --page "$page" 2>/dev/null >>"$out" || {
      echo "run.sh: $engine failed on $page" >&2
      exit 1
    }
  done
  # FLTK's help view restarts its layout on nested tables (tens of seconds): pages without them only.
  if ((${#fltk_run[@]})) && [[ $page == flat-* || $page == unique-* || $page == prose-* || $page == para-* || $page == table-* ]]; then
    "${fltk_run[@]}" --page "$page" 2>/dev/null >>"$out" || { echo "run.sh: fltk failed on $page" >&2; exit 1; }
  fi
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

def ratio(q, v):
    return v / q if q > 0 else float("nan")

def cell(q, v):
    return f"{q:9.2f} {v:9.2f} {ratio(q, v):6.3f}"

def above(r):
    return (r["firstPeakKb"] - r["baseKb"]) / 1024

head = ("page", "first load+layout 800 (ms)", "same, thread CPU (ms)", "warm load+layout 800 (ms)", "warm layout 600 (ms)",
        "warm paint 800x600 at the mark (ms)", "first free (ms)", "peak above base (MB)", "whole peak (MB)")
print(f"{head[0]:<12} | " + " | ".join(f"{h:^26}" for h in head[1:]))
print(f"{'':<12} | " + " | ".join(f"{'QTextDoc':>9} {'Vellum':>9} {'ratio':>6}" for _ in head[1:]))
print("-" * (15 + 29 * (len(head) - 1)))
for page in order:
    q, v = rows[page]["qtextdocument"], rows[page]["vellum"]
    parts = [cell(q[k], v[k]) for k in ("loadMs", "loadCpuMs", "warmLoadMs", "warmRelayoutMs", "warmPaintMs", "freeMs")]
    parts.append(cell(above(q), above(v)))
    parts.append(cell(q["firstPeakKb"] / 1024, v["firstPeakKb"] / 1024))
    print(f"{page:<12} | " + " | ".join(parts))
print()
print("first = the first run of a fresh process; warm = medians of runs 2 to", rows[order[0]]["qtextdocument"]["runs"],
      "of the same process;\none process per page and engine; base font Arial 14 px; ratio = Vellum / QTextDocument")

fl = [p for p in order if "fltk" in rows[p]]
if fl:
    print()
    head = ("page", "first load+layout 800 (ms)", "same, thread CPU (ms)", "warm load+layout 800 (ms)", "warm paint 800x600 at the mark (ms)",
            "peak above base (MB)", "whole peak (MB)")
    print(f"{head[0]:<12} | " + " | ".join(f"{h:^26}" for h in head[1:]))
    print(f"{'':<12} | " + " | ".join(f"{'FLTK':>9} {'Vellum':>9} {'ratio':>6}" for _ in head[1:]))
    print("-" * (15 + 29 * (len(head) - 1)))
    for page in fl:
        f, v = rows[page]["fltk"], rows[page]["vellum"]
        parts = [cell(f[k], v[k]) for k in ("loadMs", "loadCpuMs", "warmLoadMs", "warmPaintMs")]
        parts.append(cell(above(f), above(v)))
        parts.append(cell(f["firstPeakKb"] / 1024, v["firstPeakKb"] / 1024))
        print(f"{page:<12} | " + " | ".join(parts))
    print()
    print("FLTK's help view (Helvetica 14 px, drawn on a virtual X display); ratio = Vellum / FLTK")
PY
