#!/usr/bin/env bash
# Packs each platform's programs with their documentation:
#   dist/c64kit-linux-x86_64.tar.gz   bin/ karvel dormik listra, man/man1/ pages, README.md
#   dist/c64kit-windows-x86_64.zip    karvel.exe dormik.exe listra.exe, README.txt (CR LF)
# cmake -E tar writes both formats, so packing needs nothing beyond the build tools.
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
install -m 644 README.md "$stage/$linux/README.md"
(cd "$stage" && cmake -E tar czf "$out/$linux.tar.gz" "$linux")

windows=c64kit-windows-x86_64
mkdir -p "$stage/$windows"
for program in karvel dormik listra; do
    install -m 755 "$windows_build/bin/$program.exe" "$stage/$windows/$program.exe"
    x86_64-w64-mingw32-strip "$stage/$windows/$program.exe" 2>/dev/null || true
done
# The README as a text file that Notepad shows: CR LF line ends.
sed 's/$/\r/' "$top/README.md" >"$stage/$windows/README.txt"
(cd "$stage" && cmake -E tar cf "$out/$windows.zip" --format=zip "$windows")

echo "$out/$linux.tar.gz"
tar tzf "$out/$linux.tar.gz" | sed 's/^/  /'
echo "$out/$windows.zip"
(cd "$stage" && rm -rf list && mkdir list && cd list && cmake -E tar xf "$out/$windows.zip" && find . -type f | sort | sed 's/^\.\//  /')
