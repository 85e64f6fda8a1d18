#!/usr/bin/env bash
# The tour of the kit on its bundled examples.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
for program in karvel dormik listra; do
    echo "\$ $bin/$program"
    "$bin/$program" || true
done
