#!/usr/bin/env bash
# How much of the real code DORMIK --labels finds, against da65, on programs that
# were not written here: Debian's cc65 samples, compiled for the C64 with debug
# information, and ACME's examples with their reports. The programs are built in a
# temporary folder; code_truth.py reads the truth and both tools' outputs.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
dormik="$root/build/bin/dormik"
karvel="$root/build/bin/karvel"
samples=/usr/share/cc65/samples
examples=/usr/share/doc/acme/examples

for tool in cl65 da65 acme python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "bench_code_truth: $tool not installed, skipped"
        exit 0
    fi
done
if [ ! -d "$samples" ] || [ ! -d "$examples" ]; then
    echo "bench_code_truth: the cc65 samples or the ACME examples are missing, skipped"
    exit 0
fi
for program in "$dormik" "$karvel"; do
    [ -x "$program" ] || { echo "bench_code_truth: $program missing (run make first)"; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
: > "$work/manifest.txt"

# A sample that does not build here is left out with a message (diodemo needs a
# disk driver the C64 library lacks, so it is not in the list).
build_c() {
    local name="$1"
    shift
    if (cd "$work" && cl65 -t c64 -O -g -Wl --dbgfile,"$name.dbg" -Ln "$name.lbl" -m "$name.map" -o "$name.prg" "$@") \
        >/dev/null 2>&1; then
        echo "$name cc65" >> "$work/manifest.txt"
    else
        echo "bench_code_truth: $name did not build, left out" >&2
    fi
}
for name in ascii enumdevdir fire gunzip65 hello mandelbrot mousedemo nachtm plasma sieve tgidemo; do
    build_c "$name" "$samples/$name.c"
done
build_c tutorial "$samples/tutorial/hello.c" "$samples/tutorial/text.s"
# The overlay samples: the main program only, its overlays load from files of their own.
build_c overlaydemo -C c64-overlay.cfg "$samples/overlaydemo.c"
build_c multidemo -C c64-overlay.cfg "$samples/multidemo.c"

# The ACME examples that need no library beyond the examples folder.
cp -r "$examples" "$work/acme"
build_acme() {
    local name="$1"
    shift
    if (cd "$work/acme" && acme -f cbm -o "../$name.prg" --report "../$name.rep" "$@") >/dev/null 2>&1; then
        echo "$name acme" >> "$work/manifest.txt"
    else
        echo "bench_code_truth: $name did not assemble, left out" >&2
    fi
}
build_acme doubledabble c64doubledabble.a
build_acme ddrv64 -DSYSTEM=64 ddrv.a
build_acme ddrv128 -DSYSTEM=128 ddrv.a

python3 "$root/bench/code_truth.py" "$work" "$dormik" "$karvel"
