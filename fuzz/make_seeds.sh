#!/usr/bin/env bash
# Writes the seed inputs of the fuzz corpora (seed-* in corpus/<target>/)
# from the sample BBS as mkbbs writes it, and from inputs of the tests.
#
#   fuzz/make_seeds.sh build/release/sample-bbs
#
# (`cmake --workflow --preset sample` writes that folder.) The framing of
# each target's input is described at the top of its <target>_target.cc.
set -euo pipefail

sample=${1:?usage: make_seeds.sh SAMPLE_BBS_DIR}
corpus=$(cd "$(dirname "$0")" && pwd)/corpus
mkdir -p "$corpus"/{settings,template,records,whole_run}

separator() { printf '\n--8<--\n'; }
# Each argument as a line with CR LF; backslash escapes (\xHH, \t, \\) count.
lines() { printf '%b\r\n' "$@"; }
# $1 copies of the character $2.
repeat() { head -c "$1" /dev/zero | tr '\0' "$2"; }
# The number $1 as $2 little-endian bytes.
le() {
  local i
  for ((i = 0; i < $2; i++)); do printf "\\x$(printf %02X $(($1 >> (8 * i) & 255)))"; done
}
# Record n (from 1) of the record file $1 of $2-byte records.
record() { dd if="$1" bs="$2" skip=$(($3 - 1)) count=1 status=none; }

# --- settings: the input is PARVEL.CFG ---
s=$corpus/settings
cp "$sample/PARVEL.CFG" "$s/seed-sample"
lines 'allfiles c:\\lists\\all.lst' 'NewFiles new.lst' 'LISTTEXT All files  ' 'NEWTEXT Fresh' \
  'SECURITY 100' 'DAYSBACK 30' 'SHOWUPLOADER no' 'IGNORE John' 'ignore JOHN' \
  'AFLAGS X-X' 'BFLAGS xo-X' 'CFLAGS -------X' 'DFLAGS=X' >"$s/seed-every-keyword"
lines 'SECURITY $64' 'SECURITY +$ff' 'SECURITY -1' 'SECURITY 9999999999' \
  'DAYSBACK 2147483647' 'DAYSBACK 2147483648' 'DAYSBACK -2147483648' 'DAYSBACK -$10' \
  'DAYSBACK +-7' 'DAYSBACK $' 'DAYSBACK 1E' 'DAYSBACK 000000000000000000030' >"$s/seed-numbers"
lines 'SECURITY=100' 'SECURITY,100' 'SECURITY~100 and more' 'SECURITY\xE1100' 'SECURITY\x80 100' \
  'AFLAGS\tX' ';SECURITY 5' ' ;SECURITY 5' ' ' 'SECURITY 5\rDAYSBACK 3\nLISTTEXT x' \
  '\x1ASECURITY 7' >"$s/seed-delimiters"
lines "IGNORE $(repeat 300 N)" "NEWTEXT $(repeat 70 c)" "ALLFILES $(repeat 90 p)" \
  'IGNORE   ' 'IGNORE' 'LISTTEXT   ' 'ALLFILES X.LST ; old' >"$s/seed-long-values"

# --- template: numbers, CONFIG.RA from the BBS name on, FGROUPS.RA,
# FILES.RA, the area in hand, today, LISTTEXT, NEWTEXT, the line ---
t=$corpus/template
template_seed() {  # name, line
  local totals number
  {
    # entry 2, group 1, area number 2, 5 new areas, eight totals of 12 files
    # and 3456789 bytes (the target halves the byte value), then the area
    # numbers 1 to 10 of the entries
    le 2 1; le 1 1; le 2 2; le 5 2
    for totals in 1 2 3 4 5 6 7 8; do le 12 4; le $((2 * 3456789)) 8; done
    for number in 1 2 3 4 5 6 7 8 9 10; do le "$number" 2; done
    separator; tail -c +1259 "$sample/CONFIG.RA" | head -c 200
    separator; cat "$sample/FGROUPS.RA"
    separator; cat "$sample/FILES.RA"
    separator; record "$sample/FILES.RA" 168 2
    separator; printf '22-12-26'
    separator; printf 'All files of the Lighthouse'
    separator; printf 'New files of the last thirty days'
    separator; printf '%s' "$2"
  } >"$t/seed-$1"
}
n=0
for file in HEADER AHEADER AFOOTER FOOTER; do
  while IFS= read -r line; do
    case $line in *@*) n=$((n + 1)); template_seed "sample-$n" "${line%$'\r'}";; esac
  done <"$sample/$file.TXT"
done
template_seed widths '@#3 @a12|@F5 files @K6k @F007 @X007 @512 end@'
template_seed stray '@@B @ a @X @'
template_seed huge-widths '@#2147483647 @#2147483648 @#99999999999999999999999999999999'
template_seed long-names '@A200@A200 @A254xyz'
template_seed every-code '@b|@s|@d|@l|@$|@g|@n|@k|@F@#'

# --- records: numbers, the area record, FDB<n>.HDR, FDB<n>.TXT, ignored
# names, a record for the CONFIG.RA and FGROUPS.RA decoders ---
r=$corpus/records
# The cutoff 2026-11-22 00:00 as a packed stamp.
cutoff=$((((2026 - 1980) * 512 + 11 * 32 + 22) << 16))
records_seed() {  # name, options, area, header file, description file, other record
  {
    le "$2" 1; le "$cutoff" 4; le "$3" 2; le 0 4
    separator; record "$sample/FILES.RA" 168 "$3"
    separator; cat "$4"
    separator; cat "$5"
    separator; printf 'Sysop\nmorgan keel'
    separator; cat "$6"
  } >"$r/seed-$1"
}
hdr=$sample/FILES/HDR
txt=$sample/FILES/TXT
for n in 1 2 3 4 5 6 7 9 10; do
  other=$sample/CONFIG.RA
  if [ $((n % 2)) = 0 ]; then other=$sample/FGROUPS.RA; fi
  records_seed "sample-area-$n" 0 "$n" "$hdr/FDB$n.HDR" "$txt/FDB$n.TXT" "$other"
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A header file that ends inside its last record; uploaders hidden.
{ cat "$hdr/FDB2.HDR"; head -c 50 "$hdr/FDB2.HDR"; } >"$scratch/damaged.hdr"
records_seed damaged-header 1 2 "$scratch/damaged.hdr" "$txt/FDB2.TXT" "$sample/FGROUPS.RA"
# Descriptions of the tests (dropped control bytes, long lines, no final 0)
# and one whose second line crosses the 1024-byte block; the header file
# filled up to whole records.
printf 'first\r\nsecond\0\0a\tb\x01\x0D\x1B\x1Ac\x1C\xB3\xFF\0\n\nx\0one\ntwo' >"$scratch/bytes.txt"
{ repeat 1000 a; printf '\n'; repeat 300 b; printf '\n'; } >"$scratch/long.txt"
records_seed description-bytes 2 1 "$hdr/FDB1.HDR" "$scratch/bytes.txt" "$sample/CONFIG.RA"
records_seed description-long 2 1 "$hdr/FDB1.HDR" "$scratch/long.txt" "$sample/CONFIG.RA"

# --- whole_run: numbers, RA, CONFIG.RA, FGROUPS.RA, FILES.RA, PARVEL.CFG,
# the four templates, then FDB<n>.HDR and FDB<n>.TXT for n = 1, 2, ... ---
w=$corpus/whole_run
# name, CONFIG.RA, pieces left out, record files filled up, date format,
# date separator, year, month, day
whole_run_seed() {
  local n
  {
    le "$3" 8; le "$4" 1; le "$5" 2; printf '%s' "$6"
    le $(($7 - 1970)) 1; le $(($8 - 1)) 1; le $(($9 - 1)) 1
    separator; printf 'C:\\RA'
    separator; cat "$2"
    separator; cat "$sample/FGROUPS.RA"
    separator; cat "$sample/FILES.RA"
    separator; cat "$sample/PARVEL.CFG"
    for file in HEADER AHEADER AFOOTER FOOTER; do separator; cat "$sample/$file.TXT"; done
    for n in 1 2 3 4 5 6 7 8 9 10; do
      separator; if [ -f "$hdr/FDB$n.HDR" ]; then cat "$hdr/FDB$n.HDR"; fi
      separator; if [ -f "$txt/FDB$n.TXT" ]; then cat "$txt/FDB$n.TXT"; fi
    done
  } >"$w/seed-$1"
}
# Area 8 has neither file: its pieces 24 and 25 are left out.
no_area_8=$(((1 << 23) | (1 << 24)))
# The sample's own lists: listed on 2026-12-22, month-day-year with "/".
whole_run_seed sample "$sample/CONFIG.RA" "$no_area_8" 0 0 / 2026 12 22
# CONFIG.RA without its trailing zeros, filled up by the target;
# day-month-year with "-" on 1996-03-31, a day that steps back over February.
head -c 3200 "$sample/CONFIG.RA" >"$scratch/config-short.ra"
whole_run_seed short-config "$scratch/config-short.ra" "$no_area_8" 1 1 - 1996 3 31
# The same CONFIG.RA not filled up: a damaged record file, error 100.
whole_run_seed damaged-config "$scratch/config-short.ra" "$no_area_8" 0 2 . 2026 12 22
# FGROUPS.RA (piece 3) left out: "Cannot find FGROUPS.RA".
whole_run_seed no-groups "$sample/CONFIG.RA" $((no_area_8 | 1 << 2)) 0 1 - 2026 12 22
