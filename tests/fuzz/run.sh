#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds, keeping each target's
# corpus in build-fuzz/corpus/<target> between runs and starting it from the
# committed seeds. Findings (crash-*, timeout-*, oom-*) land in
# build-fuzz/findings/<target>; the run fails when a target finds one.
set -euo pipefail
build=$(cd "${1:-build-fuzz}" && pwd)
seconds=${2:-60}
here="$(cd "$(dirname "$0")" && pwd)"
seeds="$here/seeds"
status=0
for target in "$build"/bin/fuzz_*; do
    name=$(basename "$target")
    corpus="$build/corpus/$name"
    findings="$build/findings/$name"
    mkdir -p "$corpus" "$findings"
    [ -d "$seeds/$name" ] && cp -n "$seeds/$name"/* "$corpus"/ 2>/dev/null || true
    dictionary=()
    [ -f "$here/$name.dict" ] && dictionary=(-dict="$here/$name.dict")
    echo "== $name for ${seconds}s"
    # The targets that run a program change the working directory during a run, so
    # findings get an absolute prefix. A hang is an input that runs over 2 s.
    (cd "$findings" && "$target" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "${dictionary[@]}" "$corpus") 2>&1 |
        grep -E '^(#[0-9]+ *DONE|stat::number_of_executed_units|stat::peak_rss|==[0-9]+==ERROR|SUMMARY|Done)|cov:|artifact' |
        tail -5 || status=1
done
exit $status
