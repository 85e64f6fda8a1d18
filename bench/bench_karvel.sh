#!/usr/bin/env bash
# KARVEL against 64tass and ACME on a generated flat source, plus its own growth,
# jump-loop and report ratios and its peak memory. Runs are alternated between the
# tools and the median wall time of each is reported.
set -euo pipefail
cd "$(dirname "$0")/.."
KARVEL="$PWD/build/bin/karvel"
GEN="$PWD/bench/gen_karvel_source.py"
RUNS="${RUNS:-11}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

python3 "$GEN" flat 200000 karvel > flat200k.asm
python3 "$GEN" flat 200000 64tass > flat200k.s
python3 "$GEN" flat 200000 acme > flat200k.a
python3 "$GEN" flat 800000 karvel > flat800k.asm
python3 "$GEN" symbols 50000 karvel > sym50k.asm
python3 "$GEN" symbols 100000 karvel > sym100k.asm
python3 "$GEN" symbols 50000 64tass > sym50k.s
python3 "$GEN" symbols 100000 64tass > sym100k.s
python3 "$GEN" gotoloop 100 > loop100.asm
python3 "$GEN" gotoloop 10000 > loop10k.asm

have() { command -v "$1" > /dev/null 2>&1; }

for source in flat200k flat800k sym50k sym100k loop100 loop10k; do
    "$KARVEL" "$source.asm" > /dev/null || { echo "KARVEL failed on $source.asm" >&2; exit 1; }
done

# The peers must build the very same program file, or the times compare nothing.
"$KARVEL" flat200k.asm flatk.prg > /dev/null
if have 64tass; then
    64tass -q -o flat64.prg flat200k.s
    cmp -s flatk.prg flat64.prg || { echo "KARVEL and 64tass differ on the flat source" >&2; exit 1; }
fi
if have acme; then
    acme -f cbm -o flatacme.prg flat200k.a 2> /dev/null
    cmp -s flatk.prg flatacme.prg || { echo "KARVEL and ACME differ on the flat source" >&2; exit 1; }
fi
echo "flat source: KARVEL's program file equals that of every peer found"

# Each argument is one command line; all are run RUNS times in turn and their
# medians printed in order, one a line. The outputs of the previous run are removed
# before each run, outside the timing: replacing a large file costs the file system
# a flush of its own (ext4 does so on a rename over an existing file).
measure() {
    python3 - "$RUNS" "$@" <<'PY'
import glob, os, shlex, statistics, subprocess, sys, time
runs = int(sys.argv[1])
commands = sys.argv[2:]
times = {c: [] for c in commands}
for _ in range(runs):
    for c in commands:
        for output in glob.glob("*.PRG") + glob.glob("*.REP") + glob.glob("*.prg") + glob.glob("*.rep"):
            os.remove(output)
        # Started directly, without a shell, so that only the tool itself is timed.
        arguments = shlex.split(c)
        start = time.perf_counter()
        subprocess.run(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times[c].append(time.perf_counter() - start)
for c in commands:
    print("%.4f" % statistics.median(times[c]))
PY
}

ratio() { python3 -c "print('%.2f' % ($1 / $2))"; }

karvel_flat="$KARVEL flat200k.asm"
# Every error found, the warnings and the lines for editors: the same source, in the
# same run of measurements (its blocks at the same address give overlap warnings).
karvel_diagnostics="$KARVEL flat200k.asm --max-errors=0 --warnings --error-format=gnu"
peers=("$karvel_flat" "$karvel_diagnostics")
have 64tass && peers+=("64tass -q -o flat64.prg flat200k.s")
have acme && peers+=("acme -f cbm -o flatacme.prg flat200k.a")
mapfile -t medians < <(measure "${peers[@]}")
echo "KARVEL 200,000-line source: ${medians[0]} s"
echo "  with --max-errors=0 --warnings --error-format=gnu: ${medians[1]} s"
index=2
if have 64tass; then
    echo "64tass same program:        ${medians[$index]} s  (KARVEL/64tass = $(ratio "${medians[0]}" "${medians[$index]}")," \
        "with the diagnostic options $(ratio "${medians[1]}" "${medians[$index]}"))"
    index=$((index + 1))
fi
if have acme; then
    echo "ACME same program:          ${medians[$index]} s  (KARVEL/ACME = $(ratio "${medians[0]}" "${medians[$index]}"))"
fi

mapfile -t growth < <(measure "$KARVEL flat800k.asm" "$karvel_flat")
echo "growth 800,000 / 200,000 lines:     $(ratio "${growth[0]}" "${growth[1]}")  (${growth[0]} s / ${growth[1]} s)"
symbol_runs=("$KARVEL sym100k.asm" "$KARVEL sym50k.asm")
have 64tass && symbol_runs+=("64tass -q -o sym64.prg sym100k.s" "64tass -q -o sym64.prg sym50k.s")
mapfile -t symbols < <(measure "${symbol_runs[@]}")
echo "growth 100,000 / 50,000 symbols:    $(ratio "${symbols[0]}" "${symbols[1]}")  (${symbols[0]} s / ${symbols[1]} s)"
if have 64tass; then
    echo "  64tass same sources:              $(ratio "${symbols[2]}" "${symbols[3]}")  (${symbols[2]} s / ${symbols[3]} s)"
fi
mapfile -t loops < <(measure "$KARVEL loop10k.asm" "$KARVEL loop100.asm")
echo ".GOTO loop after 10,000 / 100 lines: $(ratio "${loops[0]}" "${loops[1]}")  (${loops[0]} s / ${loops[1]} s)"
mapfile -t report < <(measure "$KARVEL flat200k.asm /S /L /T" "$karvel_flat")
echo "report /S /L /T / no report:        $(ratio "${report[0]}" "${report[1]}")  (${report[0]} s / ${report[1]} s)"

if [ -x /usr/bin/time ]; then
    peak=$(/usr/bin/time -v "$KARVEL" flat200k.asm 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}')
else
    peak=$(python3 -c "
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)" "$KARVEL" flat200k.asm)
fi
echo "peak memory, 200,000-line source:   $((peak / 1024)) MiB"
