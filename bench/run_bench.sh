#!/usr/bin/env bash
# The benchmark: Parvel against the floor of copying its input once, as
# ratios of interleaved runs, so that a slower or faster machine does not
# change what it says. docs/performance.md tells what each line measures.
#
# usage: bench/run_bench.sh [--quick] [--runs N]     (after cmake --workflow --preset test)
#   --quick   stops at 100,000 files and leaves out the cold-cache runs and
#             the 50,000-entry directory (a full run takes a few minutes)
#   --runs N  interleaved pairs of runs for each ratio (default 15)
#
# Tools: bash, awk, /usr/bin/time, valgrind, script (util-linux), GNU dd and
# GNU tar; fincore (util-linux) where it is installed. Nothing is installed
# or changed outside a temporary directory, except the page cache: the
# cold-cache runs drop it where the run may (as root), else evict the input
# files from it.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
runs=15
while [ $# -gt 0 ]; do
  case $1 in
    --quick) quick=1 ;;
    --runs) runs=$2; shift ;;
    *) echo "usage: bench/run_bench.sh [--quick] [--runs N]" >&2; exit 64 ;;
  esac
  shift
done

build=build/release
[ -x "$build/parvel" ] && [ -x "$build/mkbbs" ] || cmake --build --preset release >/dev/null
parvel=$(realpath "$build/parvel")
mkbbs=$(realpath "$build/mkbbs")
export PARVEL_TODAY=2026-12-22 LC_ALL=C
unset NO_COLOR

work=$(mktemp -d "${TMPDIR:-/tmp}/parvel-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# --- measuring --------------------------------------------------------------

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# timed DIR COMMAND...: runs the command in DIR, its output thrown away,
# under /usr/bin/time; prints "WALL_SECONDS PEAK_KIB". Dirty pages of the
# run before are written out first, outside the time.
timed() {
  local dir=$1; shift
  sync
  local start=$EPOCHREALTIME
  (cd "$dir" && /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>"$work/stderr") ||
    { echo "failed: $*" >&2; cat "$work/stderr" >&2; exit 1; }
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" -v k="$(tail -1 "$work/rss")" 'BEGIN {printf "%.6f %d\n", e - s, k}'
}

# pairs LABEL BEFORE_EACH DIR_A CMD_A -- DIR_B CMD_B: runs A and B in turn,
# $runs times each, BEFORE_EACH (a command, or "true") untimed before every
# run; prints the medians and sets ratio (median of A/B, pair by pair),
# time_a, time_b, rss_a (median peak KiB of A).
pairs() {
  local label=$1 before=$2 dir_a=$3; shift 3
  local a=() b=()
  while [ "$1" != -- ]; do a+=("$1"); shift; done
  shift
  local dir_b=$1; shift
  b=("$@")
  : >"$work/pairs"
  for _ in $(seq "$runs"); do
    $before
    read -r ta ka < <(timed "$dir_a" "${a[@]}")
    $before
    read -r tb kb < <(timed "$dir_b" "${b[@]}")
    echo "$ta $tb $ka" >>"$work/pairs"
  done
  ratio=$(awk '{print $1 / $2}' "$work/pairs" | median)
  time_a=$(awk '{print $1}' "$work/pairs" | median)
  time_b=$(awk '{print $2}' "$work/pairs" | median)
  rss_a=$(awk '{print $3}' "$work/pairs" | median)
  printf '  %-44s %8.4f s / %8.4f s = %6.3f   (median of %d pairs)\n' \
    "$label" "$time_a" "$time_b" "$ratio" "$runs"
}

# The floor: every input file of the base cat-ed into one file on the same
# disk, in the order the lister reads them. Not synced.
cat >"$work/floor.sh" <<'EOF'
#!/bin/sh
cat CONFIG.RA FGROUPS.RA FILES.RA >floor.out
find FILES -type f -print0 | sort -z | xargs -0 cat >>floor.out
EOF
chmod +x "$work/floor.sh"
floor=$work/floor.sh

# make_base AREAS FILES: a pseudo-random base of the writer's scale mode.
make_base() {
  local dir=$work/base-$1x$2
  [ -d "$dir" ] || "$mkbbs" --scale "$1" "$2" "$dir" >/dev/null
  echo "$dir"
}

listed_files() {  # the number of files the all-files list of a base holds
  (cd "$1" && "$parvel" --check) | awk '/all-files list would hold/ {print $(NF - 2)}'
}

declare -A table

# The disk is shared with whatever else the machine does: the commit's
# fsync waits for the file system's journal, and with it for other
# programs' writes. Where the system tells, the pressure on its I/O is shown
# before and after the runs.
io_pressure() {
  [ -r /proc/pressure/io ] &&
    awk '/^some/ {print "  (I/O pressure, % of the time some task waited on I/O: " $2 " " $3 ")"}' \
      /proc/pressure/io || true
}
io_pressure

# --- 1. Parvel against the floor, warm --------------------------------------

echo "Parvel against the cat floor, warm cache, durable commit included:"
sizes="10 100  20 500  100 1000  1000 1000"
[ "$quick" = 1 ] && sizes="10 100  20 500  100 1000"
set -- $sizes
while [ $# -gt 0 ]; do
  areas=$1 files=$2; shift 2
  base=$(make_base "$areas" "$files")
  n=$((areas * files))
  pairs "$n files ($areas areas of $files)" true "$base" "$parvel" -- "$base" "$floor"
  table[ratio_$n]=$ratio
  table[rss_$n]=$rss_a
  table[largest]=$n
done
largest=${table[largest]}
case $largest in 1000000) largest_base=$work/base-1000x1000 ;; *) largest_base=$work/base-100x1000 ;; esac

# --- 2. Instructions per listed file ----------------------------------------

echo "Instructions of a whole run (callgrind):"
base=$(make_base 20 500)
empty=$(make_base 1 0)
if command -v valgrind >/dev/null; then
  instructions() {
    (cd "$1" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$parvel" >/dev/null 2>"$work/cg")
    awk '/Collected/ {print $NF}' "$work/cg"
  }
  total=$(instructions "$base")
  start_up=$(instructions "$empty")
  listed=$(listed_files "$base")
  per_file=$((total / listed))
  printf '  %-44s %d instructions, %d files listed: %d a file\n' "10,000 files (20 areas of 500)" \
    "$total" "$listed" "$per_file"
  printf '  %-44s %d instructions (%d a file listed above)\n' "a base without files (start and end)" \
    "$start_up" "$((start_up / listed))"
  table[per_file]=$per_file
  table[start_up]=$((start_up / listed))
else
  echo "  valgrind is not installed: not measured"
  table[per_file]="not measured"
fi

# --- 3. On a terminal -------------------------------------------------------

echo "On a terminal (under script) against the same run without one, $largest files:"
if command -v script >/dev/null; then
  export TERM=xterm
  pairs "terminal / no terminal" true "$largest_base" script -qec "$parvel" /dev/null -- \
    "$largest_base" script -qec "$parvel >/dev/null" /dev/null
  table[terminal]=$ratio
else
  echo "  script is not installed: not measured"
  table[terminal]="not measured"
fi

# --- 4. Cold cache ----------------------------------------------------------

table[cold]="not measured"
if [ "$quick" = 0 ]; then
  echo "Cold cache, $largest files, Parvel against the floor, both cold:"
  drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }
  evict_inputs() {
    sync
    find "$largest_base" -type f \( -name 'FDB*' -o -name '*.RA' \) \
      -exec dd of=/dev/null iflag=nocache count=0 status=none if={} \;
  }
  cold=""
  if (drop_caches) 2>/dev/null; then
    cold=drop_caches
    how="page cache dropped before each run"
  elif (evict_inputs) 2>/dev/null; then
    cold=evict_inputs
    how="input files evicted before each run"
    if command -v fincore >/dev/null; then
      left=$(fincore -b -n -o RES "$largest_base"/FILES/HDR/* 2>/dev/null | awk '{s += $1} END {print s + 0}')
      [ "$left" -gt 0 ] && how="$how; $left bytes stayed resident"
    fi
  fi
  if [ -n "$cold" ]; then
    echo "  ($how)"
    pairs "Parvel / cat, cold" "$cold" "$largest_base" "$parvel" -- "$largest_base" "$floor"
    table[cold]=$ratio
  else
    echo "  the page cache cannot be dropped here, nor files evicted: not measured"
  fi
fi

# --- 5. A header directory of 50,000 entries in lower case ------------------

table[lookup]="not measured"
if [ "$quick" = 0 ]; then
  echo "50,000 areas, copied in lower case, against the same base as written:"
  upper=$(make_base 50000 1)
  lower=$work/lower-50000
  mkdir -p "$lower"
  tar -C "$upper" -cf - . | tar -C "$lower" -xf - --transform 's/.*/\L&/'
  pairs "lower case / as written" true "$lower" "$parvel" -- "$upper" "$parvel"
  lookup=$(awk -v a="$time_a" -v b="$time_b" 'BEGIN {print a - b}')
  : >"$work/reads"
  for _ in $(seq "$runs"); do timed "$lower" ls -f files/hdr >>"$work/reads"; done
  one_read=$(awk '{print $1}' "$work/reads" | median)
  printf '  %-44s %8.4f s\n' "one reading of the header directory (ls -f)" "$one_read"
  table[lookup]=$(awk -v l="$lookup" -v r="$one_read" -v a="$time_a" -v b="$time_b" 'BEGIN {
    if (l <= 0) printf "none: %.2f s, %.2f s as written (a reading: %.3f s)", a, b, r
    else printf "%.1f readings (%.3f s; a reading: %.3f s)", l / r, l, r }')
fi

io_pressure

# --- The table --------------------------------------------------------------

cell() { [ -n "${table[$1]:-}" ] && printf '%s' "${table[$1]}" || printf 'not measured'; }
ratio_cell() {
  case ${table[$1]:-} in
    "" | "not measured") printf 'not measured' ;;
    *) awk -v r="${table[$1]}" 'BEGIN {printf "%.2f", r}' ;;
  esac
}
rss() { [ -n "${table[rss_$1]:-}" ] && awk -v k="${table[rss_$1]}" 'BEGIN {printf "%.1f MiB", k / 1024}' || printf 'not measured'; }
grouped() { echo "$1" | sed -e ':a' -e 's/\B[0-9]\{3\}\>/,&/' -e 'ta'; }
largest_text=$(grouped "$largest")
rss_spread=$(awk -v a="${table[rss_1000]}" -v b="${table[rss_$largest]}" 'BEGIN {printf "%+.0f %%", (b - a) * 100 / a}')
echo
echo "| Measure | Target | Result |"
echo "|---|---|---|"
echo "| 1,000 files: Parvel / cat | | $(ratio_cell ratio_1000) |"
echo "| 10,000 files: Parvel / cat | | $(ratio_cell ratio_10000) |"
echo "| 100,000 files: Parvel / cat | | $(ratio_cell ratio_100000) |"
echo "| 1,000,000 files, warm: Parvel / cat, durable commit included | ≤ 1.0 | $(ratio_cell ratio_1000000) |"
echo "| Instructions per listed file, whole run, 10,000 files | ≤ 1,200 | $(cell per_file) (start and end: $(cell start_up)) |"
echo "| Peak RSS, 1,000 and $largest_text files | ≤ 8 MiB, within 10 % | $(rss 1000), $(rss "$largest") ($rss_spread) |"
echo "| On a terminal / without, $largest_text files | ≤ 1.05 | $(ratio_cell terminal) |"
echo "| Cold cache: Parvel / cat, $largest_text files | report | $(ratio_cell cold) |"
echo "| 50,000 lower-case names: their lookup | a few directory readings | $(cell lookup) |"
