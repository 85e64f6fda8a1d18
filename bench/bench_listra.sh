#!/usr/bin/env bash
# LISTRA on a BASIC program that fills $0801-$9FFF, against its own start-up with an
# (almost) empty listing: an 8-byte program of one line. Runs alternate between the
# two so that both see the same machine load; the medians are compared.
set -euo pipefail
cd "$(dirname "$0")/.."
LISTRA="$PWD/build/bin/listra"
RUNS="${LISTRA_BENCH_RUNS:-301}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

python3 bench/gen_listra_program.py "$WORK/full.prg"
printf '\x01\x08\x07\x08\x0a\x00\x80\x00\x00\x00' >"$WORK/tiny.prg"

cd "$WORK"
"$LISTRA" full.prg full.txt >/dev/null
"$LISTRA" tiny.prg tiny.txt >/dev/null
grep -q "Converting FULL.PRG from \$0801 to \$9FFF" <("$LISTRA" full.prg full.txt)

full=() tiny=()
for ((i = 0; i < RUNS; i++)); do
    t0=$EPOCHREALTIME; "$LISTRA" full.prg full.txt >/dev/null
    t1=$EPOCHREALTIME; "$LISTRA" tiny.prg tiny.txt >/dev/null
    t2=$EPOCHREALTIME
    full+=("$(( (${t1/./} - ${t0/./}) ))")
    tiny+=("$(( (${t2/./} - ${t1/./}) ))")
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
full_us=$(median "${full[@]}")
tiny_us=$(median "${tiny[@]}")
lines=$(wc -l <full.txt)
bytes=$(wc -c <full.txt)
awk -v f="$full_us" -v t="$tiny_us" -v l="$lines" -v b="$bytes" -v r="$RUNS" 'BEGIN {
    printf "listra: $0801-$9FFF program (%d lines, %d bytes of text) %.0f us, empty listing %.0f us, median of %d alternating runs\n", l, b, f, t, r
    printf "listra: ratio %.2f (target below 2.00)\n", f / t
}'
