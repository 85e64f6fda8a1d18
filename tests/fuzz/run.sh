#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds, keeping each target's
# corpus in build-fuzz/corpus/<target> between runs. Findings land in
# build-fuzz/findings/<target>.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
seeds="$(dirname "$0")/seeds"
status=0
for target in "$build"/bin/fuzz_*; do
    name=$(basename "$target")
    corpus="$build/corpus/$name"
    findings="$build/findings/$name"
    mkdir -p "$corpus" "$findings"
    [ -d "$seeds/$name" ] && cp -n "$seeds/$name"/* "$corpus"/ 2>/dev/null || true
    echo "== $name for ${seconds}s"
    (cd "$findings" && "$OLDPWD/$target" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
        -print_final_stats=1 "$OLDPWD/$corpus") 2>&1 | grep -E '^(#[0-9]+ *DONE|stat::number_of_executed_units|stat::peak_rss|==[0-9]+==ERROR|SUMMARY|Done)|cov:' | tail -4 || status=1
done
exit $status
