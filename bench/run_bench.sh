#!/usr/bin/env bash
# The benchmark: Parvel against the floor of its own I/O (bench/floor.cc)
# and against copying its input with cat, as ratios of interleaved runs, so
# that a slower or faster machine does not change what it says.
# docs/performance.md tells what each line measures.
#
# usage: bench/run_bench.sh [--quick] [--runs N] [--views]
#                                                   (after cmake --workflow --preset test)
#   --quick   bases a tenth the size, 5 rounds, no cold-cache runs and no
#             50,000-entry directory (a full run takes five minutes on a
#             machine of 15 cores, and 5 GB of disk)
#   --runs N  interleaved rounds of runs for each ratio (default 11; the
#             added outputs take half as many)
#   --views   also three caller views in one run (-s three times) against
#             the floor reading the base once and writing every view's bytes
#
# Tools: bash, awk, g++, /usr/bin/time, valgrind, script (util-linux), GNU
# tar; fincore (util-linux) where it is installed. Nothing is installed or
# changed outside a temporary directory, except the page cache: the
# cold-cache runs drop it where the run may (as root), else evict the input
# files from it.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
views=0
runs=""
while [ $# -gt 0 ]; do
  case $1 in
    --quick) quick=1 ;;
    --runs) runs=$2; shift ;;
    --views) views=1 ;;
    *) echo "usage: bench/run_bench.sh [--quick] [--runs N] [--views]" >&2; exit 64 ;;
  esac
  shift
done
[ -n "$runs" ] || { [ "$quick" = 1 ] && runs=5 || runs=11; }
output_runs=$(((runs + 1) / 2))

build=build/release
if [ ! -x "$build/parvel" ] || [ ! -x "$build/mkbbs" ]; then cmake --build --preset release >/dev/null; fi
parvel=$(realpath "$build/parvel")
mkbbs=$(realpath "$build/mkbbs")
export PARVEL_TODAY=2026-12-22 LC_ALL=C
unset NO_COLOR

work=$(mktemp -d "${TMPDIR:-/tmp}/parvel-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The bases and their outputs take about 5 GB (0.6 GB with --quick).
need_kib=$((quick ? 700000 : 5500000))
free_kib=$(df -Pk "$work" | awk 'NR == 2 {print $4}')
if [ "$free_kib" -lt "$need_kib" ]; then
  echo "bench: $((free_kib / 1024)) MiB free below $work, $((need_kib / 1024)) MiB needed" >&2
  exit 1
fi

# The floor program, built as the lister is: optimised, its C++ runtime
# linked in.
floor=$work/floor
${CXX:-g++} -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -static-libstdc++ -static-libgcc \
  bench/floor.cc -o "$floor"

# The floor of cat: every input file of the base cat-ed into one file on the
# same disk. Not synced.
cat >"$work/cat.sh" <<'EOF'
#!/bin/sh
cat CONFIG.RA FGROUPS.RA FILES.RA >cat.out
find FILES -type f -print0 | sort -z | xargs -0 cat >>cat.out
EOF
chmod +x "$work/cat.sh"
cat_floor=$work/cat.sh

# --- measuring --------------------------------------------------------------

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
grouped() { echo "$1" | sed -e ':a' -e 's/\B[0-9]\{3\}\>/,&/' -e 'ta'; }
quoted() { printf '%q ' "$@"; }

# timed DIR COMMAND: runs the command (a line of shell words) in DIR, its
# output thrown away, under /usr/bin/time; prints "WALL_SECONDS PEAK_KIB".
# Dirty pages of the run before are written out first, outside the time.
timed() {
  local dir=$1 command=$2
  sync
  local start=$EPOCHREALTIME
  (cd "$dir" && eval "/usr/bin/time -f %M -o \"\$work/rss\" $command" >/dev/null 2>"$work/stderr") ||
    { echo "failed: $command" >&2; cat "$work/stderr" >&2; exit 1; }
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" -v k="$(tail -1 "$work/rss")" 'BEGIN {printf "%.6f %d\n", e - s, k}'
}

# rounds COUNT BEFORE_EACH DIR COMMAND...: runs the commands in DIR in turn,
# A B C A B C ..., COUNT rounds, BEFORE_EACH (a command, or "true") untimed
# before every run; with "true" an untimed round goes first, so that each
# command finds the outputs of its run before to replace. Sets took[k] (the
# median of command k), ratio[k] (the median of A / command k, round by
# round) and rss[k] (the median peak KiB).
rounds() {
  local count=$1 before=$2 dir=$3; shift 3
  local commands=("$@") line t m i k
  : >"$work/rounds"
  local first=1
  [ "$before" = true ] && first=0
  for ((i = first; i <= count; i++)); do
    line=""
    for ((k = 0; k < ${#commands[@]}; k++)); do
      $before
      timed "$dir" "${commands[k]}" >"$work/one"
      read -r t m <"$work/one"
      line+="$t $m "
    done
    if ((i > 0)); then echo "$line" >>"$work/rounds"; fi
  done
  took=() ratio=() rss=()
  for ((k = 0; k < ${#commands[@]}; k++)); do
    took[k]=$(awk -v c=$((2 * k + 1)) '{print $c}' "$work/rounds" | median)
    ratio[k]=$(awk -v c=$((2 * k + 1)) '{print $1 / $c}' "$work/rounds" | median)
    rss[k]=$(awk -v c=$((2 * k + 2)) '{print $c}' "$work/rounds" | median)
  done
}

# The shapes of board: AREAS FILES LINES, LINES 0 for the writer's usual
# descriptions (one to five lines of 20 to 68 characters), else that many
# lines of 60 to 248 characters.
if [ "$quick" = 1 ]; then
  big="100 1000 0" many="6500 15 0" wide="10 10000 0" long="100 100 20" mid="2000 50 0"
else
  big="1000 1000 0" many="65000 15 0" wide="10 100000 0" long="1000 100 20" mid="20000 50 0"
fi
shapes=("$big" "$many" "$wide" "$long" "$mid")

# make_base AREAS FILES LINES: a pseudo-random base of the writer's scale
# mode, and beside it the numbers of the areas that the run lists.
make_base() {
  local dir=$work/base-$1x$2x$3
  if [ ! -d "$dir" ]; then
    if [ "$3" = 0 ]; then
      "$mkbbs" --scale "$1" "$2" "$dir" >/dev/null
    else
      "$mkbbs" --scale --long-descriptions "$3" "$1" "$2" "$dir" >/dev/null
    fi
    (cd "$dir" && "$parvel" --check) | awk '$1 == "Area" && / selected: / {print $2}' >"$dir.areas"
  fi
  echo "$dir"
}

shape_name() {  # AREAS FILES LINES
  local name
  name="$(grouped "$1") × $(grouped "$2")"
  [ "$3" = 0 ] || name="$name, $3 long lines"
  echo "$name"
}

header_records() {  # the records of every FDB<n>.HDR of a base
  find "$1/FILES/HDR" -name 'FDB*.HDR' -printf '%s\n' | awk '{s += $1} END {print s / 194}'
}

output_sizes() {  # DIR FILE...: the sizes of the outputs of the run before
  # A directory (the web site) counts as one file of all its bytes: the
  # floor then writes them without the cost of a file for each page.
  (cd "$1" && shift && for output in "$@"; do
    if [ -d "$output" ]; then find "$output" -type f -printf '%s\n' | awk '{t += $1} END {print t}'
    else stat -c %s "$output"; fi
  done | tr '\n' ' ')
}

# The floor of a base, reading what the run reads and writing files of the
# given sizes.
floor_command() {  # DIR "SIZE..."
  echo "$(quoted "$floor" --areas "$1.areas") $2"
}

declare -A table

# The disk is shared with whatever else the machine does: the commit's
# fsync waits for the file system's journal, and with it for other
# programs' writes. Where the system tells, the pressure on its I/O is shown
# before and after the runs.
io_pressure() {
  if [ -r /proc/pressure/io ]; then
    awk '/^some/ {print "  (I/O pressure, % of the time some task waited on I/O: " $2 " " $3 ")"}' \
      /proc/pressure/io
  fi
}
io_pressure

# --- 1. The shapes, lists only, warm ----------------------------------------

echo "Lists only, warm cache, durable commit included; Parvel against the floor and cat:"
for shape in "${shapes[@]}"; do
  read -r areas files lines <<<"$shape"
  base=$(make_base "$areas" "$files" "$lines")
  records=$(header_records "$base")
  (cd "$base" && "$parvel" >/dev/null)
  sizes=$(output_sizes "$base" ALLFILES.LST NEWFILES.LST)
  rounds "$runs" true "$base" "$(quoted "$parvel")" "$(floor_command "$base" "$sizes")" \
    "$(quoted "$cat_floor")"
  name=$(shape_name "$areas" "$files" "$lines")
  table[floor_$shape]=${ratio[1]}
  table[cat_$shape]=${ratio[2]}
  table[record_$shape]=$(awk -v t="${took[0]}" -v n="$records" 'BEGIN {print t / n * 1e6}')
  input=$(du -sm "$base/FILES" | cut -f1)
  output=$(awk -v s="$sizes" 'BEGIN {n = split(s, a, " "); for (i = 1; i <= n; i++) t += a[i]; printf "%d", t / 1048576}')
  printf '  %-34s %7.4f s; floor %7.4f s, cat %7.4f s: %5.2f x floor, %5.2f x cat; %.3f µs a record; %.1f MiB\n' \
    "$name" "${took[0]}" "${took[1]}" "${took[2]}" "${ratio[1]}" "${ratio[2]}" \
    "${table[record_$shape]}" "$(awk -v k="${rss[0]}" 'BEGIN {print k / 1024}')"
  printf '  %-34s (%s header records, a file base of %s MB, %s MB of lists written)\n' "" \
    "$(grouped "$records")" "$input" "$output"
done
per_record() {  # SHAPE: its cost per record against the first shape's
  awk -v a="${table[record_$1]}" -v b="${table[record_$big]}" 'BEGIN {printf "%.2f", a / b}'
}

# --- 2. The added outputs, one by one and all at once -----------------------

read -r areas files lines <<<"$big"
base=$(make_base "$areas" "$files" "$lines")
echo "Added outputs on $(shape_name "$areas" "$files" "$lines"), against the floor writing the same bytes:"
add_output() {  # KEY SETTINGS OUTPUT...
  local key=$1 settings=$2; shift 2
  printf '%b' "$settings" >"$base/PARVEL.CFG"
  (cd "$base" && "$parvel" >/dev/null)
  local sizes
  sizes=$(output_sizes "$base" ALLFILES.LST NEWFILES.LST "$@")
  rounds "$output_runs" true "$base" "$(quoted "$parvel")" "$(floor_command "$base" "$sizes")"
  table[output_$key]=${ratio[1]}
  table[output_rss_$key]=${rss[0]}
  local bytes
  bytes=$(awk -v s="$sizes" 'BEGIN {n = split(s, a, " "); for (i = 1; i <= n; i++) t += a[i]; printf "%d", t / 1048576}')
  printf '  %-34s %7.4f s; floor %7.4f s: %5.2f x floor; %s MB written\n' \
    "$key" "${took[0]}" "${took[1]}" "${ratio[1]}" "$bytes"
  rm -f "$base/PARVEL.CFG" "$base/FILES.HTML" "$base/FILES.JSON" "$base/FILES.JSONL" \
    "$base/ALLFILES.ZIP" "$base/NEWFILES.GZ"
  rm -rf "$base/SITE"
}
add_output "CHARSET UTF-8" 'CHARSET UTF-8\r\n'
add_output "HTMLFILES FILES.HTML" 'HTMLFILES FILES.HTML\r\n' FILES.HTML
add_output "JSONFILES FILES.JSON" 'JSONFILES FILES.JSON\r\n' FILES.JSON
add_output "JSONLINES FILES.JSONL" 'JSONLINES FILES.JSONL\r\n' FILES.JSONL
add_output "HTMLDIR SITE" 'HTMLDIR SITE\r\n' SITE
add_output "HTMLDIR SITE, HTMLSEARCH YES" 'HTMLDIR SITE\r\nHTMLSEARCH YES\r\n' SITE
every_output='CHARSET UTF-8\r\nHTMLFILES FILES.HTML\r\nJSONFILES FILES.JSON\r\n'
add_output "all three" "$every_output" FILES.HTML FILES.JSON
# The lists as archives: a ZIP of the one, gzip of the other, both deflated
# as the lists are written; the floor writes the archives' bytes too.
add_output "both archives" 'ALLFILESZIP ALLFILES.ZIP\r\nNEWFILESZIP NEWFILES.GZ\r\n' \
  ALLFILES.ZIP NEWFILES.GZ
echo "  both archives: peak RSS $(awk -v k="${table[output_rss_both archives]}" 'BEGIN {printf "%.1f", k / 1024}') MiB"

# --- 2b. Three caller views in one run (--views) ----------------------------

table[views]="not measured (--views)"
if [ "$views" = 1 ]; then
  read -r areas files lines <<<"$big"
  base=$(make_base "$areas" "$files" "$lines")
  echo "Three caller views on $(shape_name "$areas" "$files" "$lines") in one run, against the floor" \
    "reading the base once and writing every view's bytes:"
  # The base's own view, a sysop's who sees every area, and a guest's with
  # a flag, other days and no uploaders: overlapping selections.
  printf 'ALLFILES V1.LST\r\nNEWFILES V1NEW.LST\r\n' >"$base/V1.CFG"
  printf 'SECURITY 100\r\nAFLAGS XXXXXXXX\r\nALLFILES V2.LST\r\nNEWFILES V2NEW.LST\r\n' >"$base/V2.CFG"
  printf 'AFLAGS X\r\nDAYSBACK 60\r\nSHOWUPLOADER NO\r\nALLFILES V3.LST\r\nNEWFILES V3NEW.LST\r\n' \
    >"$base/V3.CFG"
  view_arguments="-s V1.CFG -s V2.CFG -s V3.CFG"
  # The areas that any view lists, each once, in FILES.RA order.
  (cd "$base" && "$parvel" --check $view_arguments) |
    awk '$1 == "Area" && / selected: / {print $2}' | sort -n -u >"$base.views-areas"
  (cd "$base" && "$parvel" $view_arguments >/dev/null)
  sizes=$(output_sizes "$base" V1.LST V1NEW.LST V2.LST V2NEW.LST V3.LST V3NEW.LST)
  rounds "$output_runs" true "$base" "$(quoted "$parvel") $view_arguments" \
    "$(quoted "$floor" --areas "$base.views-areas") $sizes"
  table[views]=$(awk -v r="${ratio[1]}" 'BEGIN {printf "%.2f", r}')
  bytes=$(awk -v s="$sizes" 'BEGIN {n = split(s, a, " "); for (i = 1; i <= n; i++) t += a[i]; printf "%d", t / 1048576}')
  printf '  %-34s %7.4f s; floor %7.4f s: %5.2f x floor; %s areas read, %s MB written; %.1f MiB\n' \
    "three views" "${took[0]}" "${took[1]}" "${ratio[1]}" "$(wc -l <"$base.views-areas")" "$bytes" \
    "$(awk -v k="${rss[0]}" 'BEGIN {print k / 1024}')"
  rm -f "$base"/V[123].CFG "$base"/V[123].LST "$base"/V[123]NEW.LST
fi

# --- 3. Peak memory of every shape with every output ------------------------

echo "Peak RSS with every output on (one run each):"
rss_list="" rss_most=0
for shape in "${shapes[@]}"; do
  read -r areas files lines <<<"$shape"
  base=$(make_base "$areas" "$files" "$lines")
  if [ "$shape" = "$big" ]; then
    kib=${table[output_rss_all three]}
  else
    printf '%b' "$every_output" >"$base/PARVEL.CFG"
    timed "$base" "$(quoted "$parvel")" >"$work/one"
    read -r _ kib <"$work/one"
    rm -f "$base/PARVEL.CFG" "$base/FILES.HTML" "$base/FILES.JSON" "$base/FILES.JSONL"
  fi
  mib=$(awk -v k="$kib" 'BEGIN {printf "%.1f", k / 1024}')
  printf '  %-34s %s MiB\n' "$(shape_name "$areas" "$files" "$lines")" "$mib"
  rss_list="$rss_list${rss_list:+, }$mib"
  rss_most=$(awk -v a="$rss_most" -v b="$mib" 'BEGIN {print (b > a) ? b : a}')
done

# --- 4. Instructions per header record --------------------------------------

echo "Instructions of a whole run (callgrind):"
base=$(make_base 20 500 0)
empty=$(make_base 1 0 0)
table[per_record]="not measured"
if command -v valgrind >/dev/null; then
  instructions() {
    (cd "$1" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$parvel" >/dev/null 2>"$work/cg")
    awk '/Collected/ {print $NF}' "$work/cg"
  }
  total=$(instructions "$base")
  start_up=$(instructions "$empty")
  records=$(header_records "$base")
  read_records=$(cd "$base/FILES/HDR" && sed 's/.*/FDB&.HDR/' "$base.areas" | xargs stat -c %s |
    awk '{s += $1} END {print s / 194}')
  printf '  %-34s %d instructions, %d header records: %d a record (%d a record of the areas listed)\n' \
    "20 × 500" "$total" "$records" "$((total / records))" "$((total / read_records))"
  printf '  %-34s %d instructions (%d a record above)\n' "a base without files (start, end)" \
    "$start_up" "$((start_up / records))"
  table[per_record]="$(grouped $((total / records))) (start and end: $((start_up / records)))"
else
  echo "  valgrind is not installed: not measured"
fi

# --- 5. On a terminal -------------------------------------------------------

read -r areas files lines <<<"$big"
base=$(make_base "$areas" "$files" "$lines")
big_name=$(shape_name "$areas" "$files" "$lines")
echo "On a terminal (under script) against the same run without one, $big_name:"
table[terminal]="not measured"
if command -v script >/dev/null; then
  export TERM=xterm
  rounds "$runs" true "$base" "script -qec $(quoted "$parvel") /dev/null" \
    "script -qec $(quoted "$(quoted "$parvel") >/dev/null") /dev/null"
  printf '  %-34s %7.4f s / %7.4f s = %5.3f\n' "terminal / no terminal" "${took[0]}" "${took[1]}" "${ratio[1]}"
  table[terminal]=$(awk -v r="${ratio[1]}" 'BEGIN {printf "%.2f", r}')
else
  echo "  script is not installed: not measured"
fi

# --- 6. Cold cache ----------------------------------------------------------

table[cold]="not measured"
if [ "$quick" = 0 ]; then
  echo "Cold cache, $big_name, Parvel against the floor and cat, each cold:"
  drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }
  evict_inputs() { sync; (cd "$base" && "$floor" --evict); }
  cold=""
  if (drop_caches) 2>/dev/null; then
    cold=drop_caches
    how="page cache dropped before each run"
  elif (evict_inputs) 2>/dev/null; then
    cold=evict_inputs
    how="every input file evicted before each run"
    if command -v fincore >/dev/null; then
      left=$(fincore -b -n -o RES "$base"/FILES/HDR/* 2>/dev/null | awk '{s += $1} END {print s + 0}')
      [ "$left" -gt 0 ] && how="$how; $left bytes stayed resident"
    fi
  fi
  if [ -n "$cold" ]; then
    echo "  ($how)"
    sizes=$(output_sizes "$base" ALLFILES.LST NEWFILES.LST)
    rounds "$runs" "$cold" "$base" "$(quoted "$parvel")" "$(floor_command "$base" "$sizes")" \
      "$(quoted "$cat_floor")"
    printf '  %-34s %7.4f s; floor %7.4f s, cat %7.4f s: %5.2f x floor, %5.2f x cat\n' \
      "Parvel, cold" "${took[0]}" "${took[1]}" "${took[2]}" "${ratio[1]}" "${ratio[2]}"
    table[cold]=$(awk -v c="${ratio[2]}" -v f="${ratio[1]}" 'BEGIN {printf "%.2f (Parvel / floor: %.2f)", c, f}')
  else
    echo "  the page cache cannot be dropped here, nor files evicted: not measured"
  fi
fi

# --- 7. A header directory of 50,000 entries in lower case ------------------

table[lookup]="not measured"
if [ "$quick" = 0 ]; then
  echo "50,000 areas, copied in lower case, against the same base as written:"
  upper=$(make_base 50000 1 0)
  lower=$work/lower-50000
  mkdir -p "$lower"
  tar -C "$upper" -cf - . | tar -C "$lower" -xf - --transform 's/.*/\L&/'
  rounds "$runs" true / "env -C $(quoted "$lower") $(quoted "$parvel")" \
    "env -C $(quoted "$upper") $(quoted "$parvel")"
  printf '  %-34s %7.4f s / %7.4f s = %5.3f\n' "lower case / as written" "${took[0]}" "${took[1]}" "${ratio[1]}"
  lookup=$(awk -v a="${took[0]}" -v b="${took[1]}" 'BEGIN {print a - b}')
  as_lower=${took[0]} as_written=${took[1]}
  : >"$work/reads"
  for _ in $(seq "$runs"); do timed "$lower" "ls -f files/hdr" >>"$work/reads"; done
  one_read=$(awk '{print $1}' "$work/reads" | median)
  printf '  %-34s %7.4f s\n' "one reading of the header directory (ls -f)" "$one_read"
  table[lookup]=$(awk -v l="$lookup" -v r="$one_read" -v a="$as_lower" -v b="$as_written" 'BEGIN {
    if (l <= 0) printf "none: %.2f s, %.2f s as written (a reading: %.3f s)", a, b, r
    else printf "%.1f readings (%.3f s; a reading: %.3f s)", l / r, l, r }')
fi

io_pressure

# --- The table --------------------------------------------------------------

two() { awk -v r="$1" 'BEGIN {printf "%.2f", r}'; }
shape_row() {  # SHAPE TARGET
  local name
  read -r areas files lines <<<"$1"
  name=$(shape_name "$areas" "$files" "$lines")
  echo "| $name: Parvel / floor (/ cat), lists only, warm, durable | $2 | $(two "${table[floor_$1]}") ($(two "${table[cat_$1]}")) |"
}
echo
echo "| Measure | Target | Result |"
echo "|---|---|---|"
shape_row "$big" "≤ 1.3"
shape_row "$many" ""
shape_row "$wide" ""
shape_row "$long" ""
shape_row "$mid" ""
for shape in "$many" "$mid" "$wide"; do
  read -r areas files lines <<<"$shape"
  target=""
  case $shape in "$many" | "$mid") target="≤ 1.5" ;; esac
  echo "| $(shape_name "$areas" "$files" "$lines"): cost per record / that of $big_name | $target | $(per_record "$shape") |"
done
for key in "CHARSET UTF-8" "HTMLFILES FILES.HTML" "JSONFILES FILES.JSON" "JSONLINES FILES.JSONL" \
  "HTMLDIR SITE" "HTMLDIR SITE, HTMLSEARCH YES" "all three" "both archives"; do
  echo "| $big_name, $key: Parvel / floor for the same bytes | ≤ 1.5 | $(two "${table[output_$key]}") |"
done
echo "| $big_name, three caller views (-s ×3): Parvel / floor reading the base once | ≤ 1.5 | ${table[views]} |"
echo "| Instructions per header record, 20 × 500, start included | ≤ 1,000 | ${table[per_record]} |"
echo "| Peak RSS, every shape above, every output on | ≤ 8 MiB | $rss_most MiB at most ($rss_list) |"
echo "| On a terminal / without, $big_name | ≤ 1.05 | ${table[terminal]} |"
echo "| Cold cache, $big_name: Parvel / cat | < 0.6 | ${table[cold]} |"
echo "| 50,000 lower-case names: their lookup | a few directory readings | ${table[lookup]} |"
