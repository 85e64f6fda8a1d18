#!/usr/bin/env bash
# Static checks over the whole tree: clang-tidy with the checks of .clang-tidy,
# then cppcheck. Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null   # generated sources and compile_commands.json

mapfile -t sources < <(git ls-files '*.cpp')
status=0
echo "clang-tidy: ${#sources[@]} files"
if command -v run-clang-tidy >/dev/null 2>&1; then
    run-clang-tidy -quiet -p "$build" -j "$(nproc)" "${sources[@]/#/$PWD/}" >"$build/clang-tidy.log" 2>&1 || status=1
else
    clang-tidy --quiet -p "$build" "${sources[@]}" >"$build/clang-tidy.log" 2>&1 || status=1
fi
sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E 'warning:|error:' | sort -u || true

echo "cppcheck"
cppcheck --quiet --std=c++20 --language=c++ --enable=warning,performance,portability \
    --inline-suppr --error-exitcode=1 --suppress=missingIncludeSystem \
    -I . common assembler disassembler basiclister || status=1
exit $status
