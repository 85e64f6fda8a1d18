#!/usr/bin/env bash
# DORMIK on a full 64 KiB image against da65 (cc65) disassembling the same bytes:
# the listing, the /R source, the --labels source, the /X and /A dumps, each the
# median of alternating runs.
set -euo pipefail
cd "$(dirname "$0")/.."
dormik="$PWD/build/bin/dormik"
runs="${BENCH_RUNS:-9}"

if ! command -v da65 >/dev/null; then
    echo "bench_dormik: da65 not installed, skipped"
    exit 0
fi
[ -x "$dormik" ] || { echo "bench_dormik: $dormik missing (run make first)"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# 65536 bytes of a fixed pseudo-random stream, so both tools see every opcode.
LC_ALL=C awk 'BEGIN { x = 12345; for (i = 0; i < 65536; i++) { x = (x * 1103515245 + 12345) % 2147483648;
     printf "%c", int(x / 65536) % 256 } }' > image.bin
if [ "$(stat -c %s image.bin)" -ne 65536 ]; then head -c 65536 /dev/urandom > image.bin; fi
{ printf '\000\000'; cat image.bin; } > image.prg
# A second image of instructions only: every byte, operands too, is one of these
# opcodes (JSR, JMP, branches, loads and stores, none that ends a path), so the
# walk of --labels reaches nearly all of it, along every jump and overlap. It starts
# with JMP $8000, since a branch near $0000 could only go below it.
LC_ALL=C awk 'BEGIN { split("32 76 173 141 189 157 44 169 162 208 240 16 144 165 133 232 200 202 234 24", t, " ");
     n = length(t); x = 777; printf "%c%c%c", 76, 0, 128;
     for (i = 3; i < 65536; i++) { x = (x * 1103515245 + 12345) % 2147483648; printf "%c", t[int(x / 65536) % n + 1] } }' > code.bin
if [ "$(stat -c %s code.bin)" -ne 65536 ]; then cp image.bin code.bin; fi
{ printf '\000\000'; cat code.bin; } > code.prg

now() { date +%s%N; }
# Prints the elapsed nanoseconds of one run of the command.
timed() {
    local t0 t1
    t0=$(now)
    "$@" >/dev/null 2>&1
    t1=$(now)
    echo $((t1 - t0))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

run_da65() { da65 --cpu 6502 --start-addr 0 -o da65.s "$1"; }

echo "dormik against da65 on a 64 KiB image, median of $runs alternating runs (ratio limit 2.00)"
printf '%-12s %12s %12s %8s\n' "mode" "dormik ms" "da65 ms" "ratio"
for mode in listing source labels labels-code hex ascii; do
    image=image
    case "$mode" in
        listing) options=() ;;
        source) options=(/R) ;;
        labels) options=(--labels) ;;
        labels-code) options=(--labels); image=code ;;
        hex) options=(/X) ;;
        ascii) options=(/A) ;;
    esac
    : > dormik.times
    : > da65.times
    for _ in $(seq "$runs"); do
        timed "$dormik" "$image.prg" out.dis "${options[@]}" >> dormik.times
        timed run_da65 "$image.bin" >> da65.times
    done
    ours=$(median < dormik.times)
    theirs=$(median < da65.times)
    awk -v m="$mode" -v a="$ours" -v b="$theirs" \
        'BEGIN { printf "%-12s %12.2f %12.2f %8.2f\n", m, a / 1e6, b / 1e6, a / b }'
done
