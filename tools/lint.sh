#!/usr/bin/env bash
# Static checks over the whole tree: clang-tidy with the checks of .clang-tidy over
# every tracked .cpp file (programs, tests and fuzz targets), then cppcheck over the
# same. Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-lint}
# At most four jobs: the machine is shared.
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))

# clang-tidy needs only the compile commands, so the tree is configured, not built.
# With clang (which Debian's clang-tidy brings along as clang++-NN) the fuzz
# targets are configured too; without it they are left out, and the run says so.
options=(-DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON)
clang=$(command -v clang++ || ls /usr/bin/clang++-[0-9]* 2>/dev/null | sort -V | tail -1 || true)
if [ -n "$clang" ]; then
    options+=(-DCMAKE_CXX_COMPILER="$clang" -DKIT_FUZZ=ON)
fi
cmake -S . -B "$build" "${options[@]}" >/dev/null

# The Windows host layer and its in-process tests compile only in the Windows build
# (make windows, with -Wall -Wextra -Werror); clang-tidy here has no Windows headers.
windows_only=(':!common/host_files_windows.cpp' ':!tests/*/*_windows_test.cpp')
if [ -n "$clang" ]; then
    mapfile -t sources < <(git ls-files '*.cpp' "${windows_only[@]}")
else
    echo "fuzz targets not checked: no clang++ to configure them with"
    mapfile -t sources < <(git ls-files '*.cpp' ':!tests/fuzz/*' "${windows_only[@]}")
fi
status=0
# A file without a compile command would be skipped without a word.
for source in "${sources[@]}"; do
    if ! grep -qF "\"$PWD/$source\"" "$build/compile_commands.json"; then
        echo "not checked (no compile command): $source"
        status=1
    fi
done

echo "clang-tidy: ${#sources[@]} files"
if command -v run-clang-tidy >/dev/null 2>&1; then
    run-clang-tidy -quiet -p "$build" -j "$jobs" "${sources[@]/#/$PWD/}" >"$build/clang-tidy.log" 2>&1 || status=1
else
    clang-tidy --quiet -p "$build" "${sources[@]}" >"$build/clang-tidy.log" 2>&1 || status=1
fi
sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E 'warning:|error:' | sort -u || true

# Suppressed, all of the portability class: readdirCalled and getpwnamCalled ask
# for readdir_r and getpwnam_r, which glibc deprecates and which a single-threaded
# program does not need. internalAstError is cppcheck failing to parse one
# GoogleTest assertion, not a finding in the code.
echo "cppcheck"
cppcheck --quiet --std=c++20 --language=c++ --library=posix --library=googletest \
    --enable=warning,performance,portability --inline-suppr --error-exitcode=1 \
    --suppress=missingIncludeSystem --suppress=readdirCalled --suppress=getpwnamCalled \
    --suppress=internalAstError:tests/basiclister/detokenizer_test.cpp \
    -I . -I tests common assembler disassembler basiclister tests || status=1
exit $status
