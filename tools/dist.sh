#!/usr/bin/env bash
# Packs each platform's programs for their users:
#   dist/c64kit-linux-x86_64.tar.gz   bin/ karvel dormik listra, man/man1/ pages,
#                                     examples/, README.md (for users), LICENSE
#   dist/c64kit-windows-x86_64.zip    karvel.exe dormik.exe listra.exe, manual/ pages
#                                     as text, examples/, README.txt, LICENSE.txt
# cmake -E tar writes both formats, so packing needs nothing beyond the build tools
# and groff for the Windows manual.
#
#   tools/dist.sh linux-build-folder windows-build-folder output-folder
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=$1
windows_build=$2
out=$3
top=$PWD
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

linux=c64kit-linux-x86_64
mkdir -p "$stage/$linux/bin" "$stage/$linux/man/man1"
for program in karvel dormik listra; do
    install -m 755 "$linux_build/bin/$program" "$stage/$linux/bin/$program"
    strip "$stage/$linux/bin/$program" 2>/dev/null || true
    install -m 644 "man/$program.1" "$stage/$linux/man/man1/$program.1"
done
install -m 644 doc/README.users.md "$stage/$linux/README.md"
install -m 644 LICENSE "$stage/$linux/LICENSE"
# What the users' README runs in its first steps: the sources, the binary file they
# include and the makefile; the developers' tour and its README stay behind.
examples=(examples/hello.asm examples/screen.asm examples/colours.prg examples/liftoff.asm examples/Makefile)
mkdir -p "$stage/$linux/examples"
install -m 644 "${examples[@]}" "$stage/$linux/examples/"
(cd "$stage" && cmake -E tar czf "$out/$linux.tar.gz" "$linux")

windows=c64kit-windows-x86_64
mkdir -p "$stage/$windows"
for program in karvel dormik listra; do
    install -m 755 "$windows_build/bin/$program.exe" "$stage/$windows/$program.exe"
    x86_64-w64-mingw32-strip "$stage/$windows/$program.exe" 2>/dev/null || true
done
# Text files that Notepad shows: CR LF line ends. The manual pages as plain UTF-8
# text (no bold or underline by overstriking).
crlf() { sed 's/$/\r/'; }
crlf <"$top/doc/README.users.md" >"$stage/$windows/README.txt"
crlf <"$top/LICENSE" >"$stage/$windows/LICENSE.txt"
mkdir -p "$stage/$windows/manual" "$stage/$windows/examples"
for program in karvel dormik listra; do
    groff -man -Tutf8 -P-cbou "man/$program.1" | crlf >"$stage/$windows/manual/$program.txt"
done
install -m 644 "${examples[@]}" "$stage/$windows/examples/"
(cd "$stage" && cmake -E tar cf "$out/$windows.zip" --format=zip "$windows")

echo "$out/$linux.tar.gz"
tar tzf "$out/$linux.tar.gz" | sed 's/^/  /'
echo "$out/$windows.zip"
(cd "$stage" && rm -rf list && mkdir list && cd list && cmake -E tar xf "$out/$windows.zip" && find . -type f | sort | sed 's/^\.\//  /')
