#!/usr/bin/env bash
# Checks that scripts/bootstrap.sh names every Debian package the build reads from, so that a
# bare machine gets them. It configures the project with CMake's trace of every file it runs,
# adds the programs and libraries the build uses (the toolchain, the absolute paths of the
# build rules, the other programs the test command runs), maps each file to the package that
# owns it (dpkg -S), and fails naming every package that neither the list nor the Depends or
# Pre-Depends of a listed package (recursively, as installed: the bootstrap installs without
# recommends) provide. Needs no network.
#
#   scripts/check-packages.sh                     the list as scripts/bootstrap.sh has it
#   scripts/check-packages.sh --packages FILE     a list from FILE ("-": standard input), one a line
#   scripts/check-packages.sh --save-paths FILE   also keeps the paths it found
#   scripts/check-packages.sh --paths FILE        checks those paths instead of configuring again
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
packages_file=
paths_in=
paths_out=
while [ $# -gt 0 ]; do
  case "$1" in
    --packages) packages_file=$2; shift 2 ;;
    --paths) paths_in=$2; shift 2 ;;
    --save-paths) paths_out=$2; shift 2 ;;
    *) echo "usage: $0 [--packages FILE|-] [--paths FILE] [--save-paths FILE]" >&2; exit 2 ;;
  esac
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if [ -n "$packages_file" ]; then
  if [ "$packages_file" = - ]; then cat > "$tmp/listed"; else cp "$packages_file" "$tmp/listed"; fi
else
  bash "$here/scripts/bootstrap.sh" packages > "$tmp/listed"
fi
sed -i 's/[[:space:]]//g;/^$/d' "$tmp/listed"

# --- the files the build reads ------------------------------------------------------------
if [ -n "$paths_in" ]; then
  cp "$paths_in" "$tmp/paths"
else
  build="$tmp/build"
  # The main build as the test command configures it; every optional part on.
  if ! cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUM_WERROR=ON \
      --trace-format=json-v1 --trace-redirect="$tmp/trace.json" > "$tmp/configure.log" 2>&1; then
    echo "check-packages: configuring failed (the files read so far are still checked):" >&2
    tail -n 20 "$tmp/configure.log" >&2
    configure_failed=1
  fi
  {
    grep -o '"file":"[^"]*"' "$tmp/trace.json" | sed 's/^"file":"//;s/"$//'
    # What the build runs and links: the toolchain, and the absolute paths of the build rules
    # (libraries, moc and the other tools). Optional finds that nothing uses stay out.
    if [ -f "$build/CMakeCache.txt" ]; then
      sed -n 's/^CMAKE_[A-Z_]*:FILEPATH=\(\/.*\)$/\1/p' "$build/CMakeCache.txt"
    fi
    for f in "$build/build.ninja" "$build/CMakeFiles/rules.ninja"; do
      [ -f "$f" ] && grep -oE '(^|[ =:"])/(usr|lib|bin|opt|etc)/[^ :;$"]+' "$f" | sed 's/^[ =:"]//'
    done
    # The rest of the test command: the sanitizer build's clang and its runtime, and the
    # programs the install check runs.
    for tool in clang++ pkg-config qtpaths6; do command -v "$tool" || true; done
    if command -v clang++ > /dev/null; then clang++ -print-file-name=libclang_rt.asan-x86_64.a; fi
  } | sort -u > "$tmp/all-paths"
  # Only what the machine provides: not the sources, not what the configure step wrote.
  : > "$tmp/paths"
  while IFS= read -r p; do
    case "$p" in "$here"/* | "$tmp"/* | "$here") continue ;; esac
    [ -f "$p" ] && printf '%s\n' "$p" >> "$tmp/paths"
  done < "$tmp/all-paths"
fi
[ -n "$paths_out" ] && cp "$tmp/paths" "$paths_out"

# --- the package that owns each file ----------------------------------------------------------
# Debian 12 merges /bin and /lib into /usr, but dpkg keeps each file under the path its package
# shipped: each file is looked up under every spelling (as named, resolved, with and without
# /usr), in one dpkg call.
paste "$tmp/paths" <(xargs -r -d '\n' readlink -f < "$tmp/paths") | awk -F'\t' '
  function spell(p, s) { print p "\t" s
    if (s ~ /^\/usr\/(lib|bin|sbin)\//) print p "\t" substr(s, 5); else if (s ~ /^\/(lib|bin|sbin)\//) print p "\t/usr" s }
  { spell($1, $1); spell($1, $2) }' | sort -u > "$tmp/spellings"
cut -f2 "$tmp/spellings" | sort -u | { xargs -r -d '\n' dpkg -S 2> /dev/null || true; } | awk '
  /^diversion by/ { next }
  { n = index($0, ": /"); pk = substr($0, 1, n - 1); split(pk, list, ", "); sub(/:.*/, "", list[1])
    print substr($0, n + 2) "\t" list[1] }' | sort -u > "$tmp/spelling-owner"
# "package<TAB>file" for every owned file; the rest are unowned.
awk -F'\t' 'NR == FNR { owner[$1] = $2; next } ($2 in owner) && !done[$1]++ { print owner[$2] "\t" $1 }' \
  "$tmp/spelling-owner" "$tmp/spellings" > "$tmp/owned"
cut -f2 "$tmp/owned" | sort -u | comm -13 - <(sort -u "$tmp/paths") > "$tmp/unowned"

# --- what the list brings: the listed packages and their installed dependencies -------------
dpkg-query -W -f='${db:Status-Abbrev}|${Package}|${Provides}|${Pre-Depends}, ${Depends}\n' > "$tmp/db"
awk -F'|' -v listed="$tmp/listed" '
  function bare(s) { gsub(/\([^)]*\)/, "", s); gsub(/[[:space:]]/, "", s); sub(/:.*/, "", s); return s }
  $1 ~ /^ii/ {
    installed[$2] = 1; deps[$2] = $4
    n = split($3, pv, ","); for (i = 1; i <= n; i++) { v = bare(pv[i]); if (v != "") providers[v] = providers[v] " " $2 }
  }
  END {
    while ((getline p < listed) > 0) {
      if (!(p in installed)) { print "notinstalled\t" p; continue }
      queue[++tail] = p; seen[p] = 1
    }
    for (head = 1; head <= tail; head++) {
      n = split(deps[queue[head]], clauses, ",")
      for (c = 1; c <= n; c++) {
        if (clauses[c] ~ /^[[:space:]]*$/) continue
        # An alternative as apt takes it: the first one this machine has, real or provided.
        m = split(clauses[c], alts, "|"); pick = ""
        for (a = 1; a <= m && pick == ""; a++) {
          d = bare(alts[a])
          if (d in installed) pick = d
          else if (d in providers) pick = providers[d]
        }
        k = split(pick, picks, " ")
        for (j = 1; j <= k; j++) if (!(picks[j] in seen)) { seen[picks[j]] = 1; queue[++tail] = picks[j] }
      }
    }
    for (p in seen) print "brought\t" p
  }' "$tmp/db" > "$tmp/closure"

status=0
if grep -q '^notinstalled' "$tmp/closure"; then
  echo "check-packages: listed but not installed (run scripts/bootstrap.sh build as root first):" \
    "$(grep '^notinstalled' "$tmp/closure" | cut -f2 | tr '\n' ' ')" >&2
  status=1
fi
grep '^brought' "$tmp/closure" | cut -f2 | sort -u > "$tmp/brought"
cut -f1 "$tmp/owned" | sort -u | comm -23 - "$tmp/brought" > "$tmp/missing"
if [ -s "$tmp/missing" ]; then
  echo "check-packages: the build reads files of packages that scripts/bootstrap.sh does not install:" >&2
  while IFS= read -r pkg; do
    files=$(awk -F'\t' -v p="$pkg" '$1 == p { print $2 }' "$tmp/owned" | sort -u)
    echo "  $pkg  ($(echo "$files" | wc -l) files, e.g. $(echo "$files" | head -n 1))" >&2
  done < "$tmp/missing"
  echo "Add to the package list in scripts/bootstrap.sh: $(tr '\n' ' ' < "$tmp/missing")" >&2
  status=1
fi
if [ -s "$tmp/unowned" ]; then
  echo "check-packages: the build reads files that no Debian package provides:" >&2
  sed 's/^/  /' "$tmp/unowned" >&2
  status=1
fi
if [ "${configure_failed:-0}" = 1 ]; then status=1; fi
if [ $status -eq 0 ]; then
  echo "check-packages: $(wc -l < "$tmp/paths") files from $(cut -f1 "$tmp/owned" | sort -u | wc -l) packages," \
    "all brought by the $(wc -l < "$tmp/listed") listed packages"
fi
exit $status
