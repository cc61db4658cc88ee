#!/usr/bin/env bash
# Runs one Qt Test program of the Windows build under Wine and prints its log. Under Wine the
# test library's own output to the console is lost, so the log goes through a file.
# Usage: run-test.sh PROGRAM.EXE [ARGS...]
set -uo pipefail

log=$(mktemp --suffix=.txt)
trap 'rm -f "$log"' EXIT
wine "$1" "${@:2}" -o "$(winepath -w "$log"),txt"
status=$?
cat "$log"
exit "$status"
