#!/usr/bin/env bash
# The outputs for today's callers: lists a pseudo-random file base of AREAS x FILES (default
# 1,000 x 1,000) and compares the time with reading the input once with cat.
# Peak memory is compared with a base of 1,000 files. Then the same with the
# lists in UTF-8, the web page and the JSON document.
#
# usage: bench/outputs_bench.sh [AREAS FILES]   (after cmake --workflow --preset test)
set -euo pipefail
cd "$(dirname "$0")/.."
areas=${1:-1000}
files=${2:-1000}
build=build/release
if [ ! -x "$build/parvel" ] || [ ! -x "$build/mkbbs" ]; then cmake --build --preset release; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {  # measure LABEL DIR COMMAND...: best wall time of 3 runs, peak RSS
  local label=$1 dir=$2; shift 2
  local best="" rss=""
  for _ in 1 2 3; do
    # shellcheck disable=SC2016  # the inner shell expands them
    /usr/bin/time -f '%e %M' -o "$work/time" bash -c 'cd "$0" && "$@" >/dev/null' "$dir" "$@"
    read -r wall kb <"$work/time"
    if [ -z "$best" ] || awk "BEGIN{exit !($wall < $best)}"; then best=$wall; fi
    rss=$kb
  done
  printf '%-34s %8s s %10s KiB\n' "$label" "$best" "$rss"
}

small="$work/small" large="$work/large"
"$build/mkbbs" --scale 10 100 "$small" >/dev/null
echo "writing a base of $areas areas x $files files..."
"$build/mkbbs" --scale "$areas" "$files" "$large" >/dev/null
du -sh "$large" | sed 's/^/input: /'

parvel=$(realpath "$build/parvel")
export PARVEL_TODAY=2026-12-22 LC_ALL=C
# Read every input file once, in the same order the lister does.
measure "cat of the input files" "$large" sh -c 'cat CONFIG.RA FGROUPS.RA FILES.RA; find . -name "FDB*" -print0 | xargs -0 cat'
measure "parvel, $((areas * files)) files" "$large" "$parvel"
measure "parvel, 1000 files" "$small" "$parvel"
stat -c 'output: %s %n' "$large"/ALLFILES.LST "$large"/NEWFILES.LST

# The same with every output for today's callers: UTF-8 lists, the web page
# and the JSON document.
for dir in "$large" "$small"; do
  printf 'CHARSET UTF-8\r\nHTMLFILES FILES.HTML\r\nJSONFILES FILES.JSON\r\n' >"$dir/PARVEL.CFG"
done
measure "all outputs, $((areas * files)) files" "$large" "$parvel"
measure "all outputs, 1000 files" "$small" "$parvel"
stat -c 'output: %s %n' "$large"/ALLFILES.LST "$large"/NEWFILES.LST "$large"/FILES.HTML \
  "$large"/FILES.JSON
