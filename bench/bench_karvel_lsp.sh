#!/usr/bin/env bash
# karvel --lsp: diagnostics after a change, hover and definition, on a project of
# 20,000 lines in 10 files (bench/karvel_lsp.py).
set -euo pipefail
cd "$(dirname "$0")/.."
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
echo "== karvel --lsp, 20,000 lines in 10 files"
python3 bench/karvel_lsp.py "$PWD/build/bin/karvel" "$WORK"
