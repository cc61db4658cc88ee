#!/usr/bin/env bash
# Measures Tavrel Quiz beside a bare Qt Widgets program built from the same tree and prints a
# table of figures (medians of several runs), then the long soak: a thousand passes through the
# chain in one process. Figures only; nothing here fails on a slow machine.
#   bench/compare.sh [RUNS]     (default 5 runs; about 30 s a run, plus two minutes of soak)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
build=build-bench

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tavrel bare_qt tst_soak >/dev/null

tests/desktop/with-desktop.sh python3 bench/e2e/compare.py --runs "$runs" \
    "$build/src/tavrel" "$build/bench/e2e/bare_qt" 2> >(grep -v XDG_RUNTIME_DIR >&2)

echo
echo "Soak: 1,000 passes through the chain in one process (resident memory):"
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$config" TAVREL_SOAK_PASSES=1000 \
    "$build/tests/soak/tst_soak" 2>&1 | sed -n 's/^QINFO.*() /  /p; s/^FAIL!.*(\(.*\))$/  NOT MET: \1/p' || true
