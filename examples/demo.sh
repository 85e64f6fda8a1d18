#!/usr/bin/env bash
# The tour of the kit on its bundled examples: assemble both, take the machine-code
# program apart in every form DORMIK writes, assemble its sources (plain and with
# labels) back and compare the bytes, and list the BASIC program with LISTRA. Every
# command is shown as it runs.
#
#   examples/demo.sh [work folder]        (default: build/demo)
#   KIT_BIN=folder examples/demo.sh       programs from another folder than build/bin
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
bin=${KIT_BIN:-$top/build/bin}
work=${1:-$top/build/demo}

rm -rf "$work"
mkdir -p "$work"
cp "$top"/examples/*.asm "$top"/examples/colours.prg "$work"/
cd "$work"

# Shows a command, runs it with its screen output indented, and stops the tour
# when it fails.
run() {
    local name=$1
    shift
    echo
    echo "\$ $name $*"
    local status=0
    "$bin/$name" "$@" >screen.log 2>&1 || status=$?
    sed 's/^/    /' screen.log
    if [ "$status" -ne 0 ]; then
        echo "demo: $name stopped with exit code $status" >&2
        exit 1
    fi
}

# Compares two files and says so; a difference ends the tour.
same() {
    if cmp -s "$1" "$2"; then
        echo "    $3: $1 and $2 hold the same bytes"
    else
        echo "demo: $1 and $2 differ ($3)" >&2
        exit 1
    fi
}

echo "Working in $work"

echo
echo "== Assemble the machine-code program, with a full report, in all three formats"
run karvel hello /S /L /T
run karvel hello /6
run karvel hello /0

echo
echo "== Assemble the BASIC program written as data"
run karvel liftoff
run karvel liftoff /6

echo
echo "== Take the machine-code program apart"
run dormik hello /I
run dormik hello.t64 /I
run dormik hello.p00 /I
run dormik hello
run dormik hello hellosrc.asm /R
run dormik hello hellohex.dis /X
run dormik hello helloasc.dis /A

echo
echo "== Assemble the disassembled source back (it starts at \$0801, the default)"
run karvel hellosrc round.prg
same hello.prg round.prg "round trip through DORMIK and KARVEL"

echo
echo "== The same with labels: code told from data, the BASIC line as data, an address line"
run dormik hello hellolab.asm --labels
sed -n '5,16p' hellolab.asm | sed 's/^/    /; s/\r$//'
run karvel hellolab roundlab.prg
same hello.prg roundlab.prg "round trip through DORMIK --labels and KARVEL"

echo
echo "== Compare what the three formats hold"
run dormik hello.t64 hellot64.dis
run dormik hello.p00 hellop00.dis
tail -n +5 hello.dis >plain.body
tail -n +5 hellot64.dis >t64.body
tail -n +5 hellop00.dis >p00.body
same plain.body t64.body "PRG and T64 disassemble alike"
same plain.body p00.body "PRG and P00 disassemble alike"

echo
echo "== List the BASIC program"
run listra liftoff
run listra liftoff liftsrc.asm /LPS:
run listra liftoff.t64 lift_t64.txt
same liftoff.txt lift_t64.txt "PRG and T64 list alike"
# The texts are code page 437; shown through iconv where the terminal wants UTF-8.
show() {
    echo
    echo "    $1 $2:"
    if command -v iconv >/dev/null 2>&1; then
        iconv -f CP437 -t UTF-8 "$1" | sed 's/^/        /; s/\r$//'
    else
        sed 's/^/        /; s/\r$//' "$1"
    fi
}
show liftoff.txt "(plain)"
# /LPS: is the form for assembly source that was typed on the C64 as BASIC lines;
# liftoff is a BASIC program, so this text shows the form, not a source for KARVEL.
show liftsrc.asm "(/LPS:, the lines without numbers and with few blanks)"

echo
echo "== Files written in $work"
for file in hello.prg hello.t64 hello.p00 hello.rep hello.dis hellosrc.asm hellohex.dis helloasc.dis \
            round.prg hellolab.asm roundlab.prg liftoff.prg liftoff.t64 liftoff.txt liftsrc.asm; do
    printf '    %-14s %6d bytes\n' "$file" "$(wc -c <"$file")"
done

echo
echo "Everything matched."
