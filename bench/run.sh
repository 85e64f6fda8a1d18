#!/usr/bin/env bash
# Benchmarks of the kit against the peer tools on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
for script in bench/bench_*.sh; do
    [ -e "$script" ] || continue
    bash "$script"
done
