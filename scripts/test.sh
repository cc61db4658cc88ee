#!/usr/bin/env bash
# Installs what is missing, builds Tavrel Quiz with its tests and runs every test headless.
#   scripts/test.sh              the everyday build (warnings are errors), then the Windows
#                                program under Wine (scripts/windows.sh)
#   scripts/test.sh --sanitize   the same with AddressSanitizer and UndefinedBehaviorSanitizer
#   scripts/test.sh --qt5        the same against Qt 5.15
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_WARNINGS_AS_ERRORS=ON)
windows=false
case "${1:-}" in
    "") windows=true ;;
    --sanitize)
        build=build-sanitize
        options+=(-DTAVREL_SANITIZE=ON)
        export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
        export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
        export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        ;;
    --qt5)
        build=build-qt5
        options+=(-DTAVREL_QT5=ON)
        ;;
    *) echo "usage: scripts/test.sh [--sanitize|--qt5]" >&2; exit 2 ;;
esac

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(nproc)"
if $windows; then
    scripts/windows.sh
fi
