#!/bin/sh
# Runs node's test runner over one test file of this folder, with the packages that
# install_modules.cmake put into MODULES_DIR, against the karvel named by $KARVEL.
# Exit code 77 (a skip for CTest) with the reason when something it needs is missing.
#   run_node_tests.sh MODULES_DIR TEST_FILE
modules=$1
test_file=$2
if ! command -v node >/dev/null 2>&1; then
    echo "skipped: no node on this machine (Debian: apt-get install nodejs npm)"
    exit 77
fi
if [ ! -f "$modules/node_modules/vscode-languageserver-protocol/package.json" ]; then
    if [ -f "$modules/modules-missing.txt" ]; then
        echo "skipped: the node packages of package-lock.json could not be installed:"
        cat "$modules/modules-missing.txt"
    else
        echo "skipped: the node packages are not installed in $modules (no npm at build time?)"
    fi
    exit 77
fi
KIT_NODE_MODULES=$modules exec node --test "$test_file"
