#!/usr/bin/env bash
# Measures Tavrel Quiz beside a bare Qt Widgets program built from the same tree and prints
# tables of figures (medians of several runs): start-up, the start-up pause, the step from a
# right answer to the next window and its phases, memory, the idle main window's processor
# time; what a marquee step costs; then the long soak, a thousand passes through the chain in one process. With --windows
# it also measures the 32-bit Windows program under Wine beside a bare Qt program linked the
# same static way. Figures only; nothing here fails on a slow machine.
#   bench/compare.sh [RUNS] [--windows]   (default 5 runs; about a minute a run, plus two
#                                          minutes of soak; under Wine about a minute a run)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
windows=false
for argument in "$@"; do
    case "$argument" in
        --windows) windows=true ;;
        *[!0-9]* | "") echo "usage: bench/compare.sh [RUNS] [--windows]" >&2; exit 2 ;;
        *) runs=$argument ;;
    esac
done
# Each program as shipped, and again with the step trace that times it phase by phase.
build=build-bench
traced=build-bench-trace

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tavrel bare_qt tst_soak bench_marquee >/dev/null
cmake -S . -B "$traced" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_STEP_TRACE=ON >/dev/null
cmake --build "$traced" --target tavrel bare_qt >/dev/null

quiet_stderr() {
    grep -v XDG_RUNTIME_DIR >&2
}

tests/desktop/with-desktop.sh python3 bench/e2e/compare.py --runs "$runs" \
    "$build/src/tavrel" "$build/bench/e2e/bare_qt" \
    "$traced/src/tavrel" "$traced/bench/e2e/bare_qt" 2> >(quiet_stderr)

echo "The marquee of the shown main window:"
tests/desktop/with-desktop.sh "$build/bench/bench_marquee" 2> >(quiet_stderr) | sed 's/^/  /'
echo
echo "Soak: 1,000 passes through the chain in one process (resident memory):"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work" TAVREL_SOAK_PASSES=1000 \
    "$build/tests/soak/tst_soak" 2>&1 | sed -n 's/^QINFO.*() /  /p; s/^FAIL!.*(\(.*\))$/  NOT MET: \1/p' || true

$windows || exit 0
echo
echo "The Windows program (build-windows, static Qt 5.15) under Wine:"
scripts/windows.sh --bench-build >/dev/null
# A Wine prefix of the benchmark's own, made once; every run starts in a fresh copy of it.
prefix="$PWD/$build/wine"
if [ ! -f "$prefix/system.reg" ]; then
    WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all wineboot -i >/dev/null 2>&1
    WINEPREFIX="$prefix" wineserver -w
fi
tests/desktop/with-desktop.sh python3 bench/e2e/compare.py --runs "$runs" --wine "$prefix" \
    build-windows/src/tavrel.exe build-windows/bench/e2e/bare_qt.exe \
    build-windows-trace/src/tavrel.exe build-windows-trace/bench/e2e/bare_qt.exe \
    2> >(quiet_stderr)
