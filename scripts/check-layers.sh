#!/bin/bash
# The import picture of the source tree: which folder includes which, and a failure for every
# include that runs up the layers (docs/architecture.md). Each layer may include only the layers
# below it and itself; headless/ and qt/ are peers and never include each other.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
declare -A rank=([platform]=0 [parser]=1 [layout]=2 [builder]=3 [headless]=4 [qt]=4 [view]=5 [design]=6 [tools]=6)
declare -A edges=()
bad=0
for from in "${!rank[@]}"; do
  [ -d "$root/$from" ] || continue
  while IFS=: read -r file line; do
    to=$(sed -E 's/^#include "([^/"]+)\/.*/\1/' <<<"$line")
    [ -n "${rank[$to]+x}" ] || continue  # a folder of the layer's own (tools/vellum/form/...)
    [ "$to" = "$from" ] && continue
    edges["$from -> $to"]=1
    if (( rank[$to] >= rank[$from] )); then
      echo "upward include: ${file#$root/}: $line" >&2
      bad=1
    fi
  done < <(grep -rHE '^#include "[^"]+/' "$root/$from" --include='*.h' --include='*.cpp' | sed -E 's/:(#include "[^"]+").*/:\1/')
done
printf '%s\n' "${!edges[@]}" | sort
exit $bad
