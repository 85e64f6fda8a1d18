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
same HELLO.PRG ROUND.PRG "round trip through DORMIK and KARVEL"

echo
echo "== The same with labels: code told from data, the BASIC line as data, an address line"
run dormik hello hellolab.asm --labels
sed -n '5,16p' HELLOLAB.ASM | sed 's/^/    /; s/\r$//'
run karvel hellolab roundlab.prg
same HELLO.PRG ROUNDLAB.PRG "round trip through DORMIK --labels and KARVEL"

echo
echo "== Compare what the three formats hold"
run dormik hello.t64 hellot64.dis
run dormik hello.p00 hellop00.dis
tail -n +5 HELLO.DIS >plain.body
tail -n +5 HELLOT64.DIS >t64.body
tail -n +5 HELLOP00.DIS >p00.body
same plain.body t64.body "PRG and T64 disassemble alike"
same plain.body p00.body "PRG and P00 disassemble alike"

echo
echo "== List the BASIC program"
run listra liftoff
run listra liftoff liftsrc.asm /LPS:
run listra liftoff.t64 lift_t64.txt
same LIFTOFF.TXT LIFT_T64.TXT "PRG and T64 list alike"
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
show LIFTOFF.TXT "(plain)"
show LIFTSRC.ASM "(/LPS:, for KARVEL)"

echo
echo "== Files written in $work"
for file in HELLO.PRG HELLO.T64 HELLO.P00 HELLO.REP HELLO.DIS HELLOSRC.ASM HELLOHEX.DIS HELLOASC.DIS \
            ROUND.PRG HELLOLAB.ASM ROUNDLAB.PRG LIFTOFF.PRG LIFTOFF.T64 LIFTOFF.TXT LIFTSRC.ASM; do
    printf '    %-14s %6d bytes\n' "$file" "$(wc -c <"$file")"
done

echo
echo "Everything matched."
