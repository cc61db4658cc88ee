#!/usr/bin/env bash
# The running program's main window shows the program's icon: the window manager is handed
# the icon's 16 and 32 pixel pictures for its title bar and task-bar button.
# Usage (on a display with a window manager): windowicon.sh PATH-TO-TAVREL
set -euo pipefail

config=$(mktemp -d)
cleanup() {
    [ -n "${program:-}" ] && kill "$program" 2>/dev/null || true
    rm -rf "$config"
}
trap cleanup EXIT

XDG_CONFIG_HOME="$config" "$1" &
program=$!

# xdotool gives up with an X error when a window it looks at goes away meanwhile, as the splash
# does after five seconds: ask again until the main window is there.
main=""
for _ in $(seq 100); do
    main=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1) || true
    [ -n "$main" ] && break
    sleep 0.2
done
[ -n "$main" ] || { echo "the main window did not appear" >&2; exit 1; }
icon=$(xprop -id "$main" _NET_WM_ICON)
for size in 16 32; do
    if ! grep -q "Icon ($size x $size)" <<<"$icon"; then
        echo "the main window's icon has no $size by $size picture:" >&2
        echo "$icon" | grep 'Icon (' >&2 || echo "no icon at all" >&2
        exit 1
    fi
done
