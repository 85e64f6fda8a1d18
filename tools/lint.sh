#!/usr/bin/env bash
# Static checks over the whole tree: clang-tidy with the checks of .clang-tidy over
# every tracked .cpp file (programs, tests and fuzz targets; the Windows host layer
# with the compile commands of a mingw-w64 build), then cppcheck over the same.
# Exits non-zero on any finding.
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

# The Windows host layer and its in-process tests compile only for Windows; they are
# checked below, with the shared host file whose types differ there.
windows_only=(':!common/host_files_windows.cpp' ':!tests/*/*_windows_test.cpp')
mapfile -t windows_sources < <(git ls-files common/host_files_windows.cpp common/host_files_shared.cpp \
    'tests/*/*_windows_test.cpp')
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

# For Windows: the compile commands of a configured mingw-w64 build folder, and
# clang-tidy set to that target. Left to itself clang would mix the host's
# /usr/include in and miss mingw's C++ headers, so it gets exactly the mingw
# compiler's include folders, with clang's own built-in headers in place of GCC's.
mingw=x86_64-w64-mingw32-g++-posix
if [ -n "$clang" ] && command -v "$mingw" >/dev/null 2>&1; then
    windows_build="$build-windows"
    cmake -S . -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Debug -DKIT_TEST_SET=unit -DCMAKE_CXX_USE_RESPONSE_FILE_FOR_INCLUDES=OFF >/dev/null
    windows_args=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc)
    while read -r folder; do
        folder=$(realpath "$folder")
        case "$folder" in
            */gcc/*/include-fixed) ;;
            */gcc/*/include) windows_args+=("--extra-arg=-isystem$("$clang" -print-resource-dir)/include") ;;
            *) windows_args+=("--extra-arg=-isystem$folder") ;;
        esac
    done < <(echo | "$mingw" -std=c++20 -E -x c++ - -v 2>&1 | sed -n '/<\.\.\.> search starts/,/^End of search/s/^ //p')
    for source in "${windows_sources[@]}"; do
        if ! grep -qF "\"$PWD/$source\"" "$windows_build/compile_commands.json"; then
            echo "not checked (no Windows compile command): $source"
            status=1
        fi
    done
    echo "clang-tidy for Windows: ${#windows_sources[@]} files"
    clang-tidy --quiet -p "$windows_build" "${windows_args[@]}" "${windows_sources[@]}" \
        >>"$build/clang-tidy.log" 2>&1 || status=1
else
    echo "Windows host layer not checked: needs clang++ and $mingw"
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

# The layout of .clang-format. Another major version of clang-format lays some lines
# out differently, so only the one the code was formatted with is asked.
if clang-format --version 2>/dev/null | grep -q 'version 14\.'; then
    echo "clang-format"
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror || status=1
else
    echo "layout not checked: no clang-format 14"
fi
exit $status
