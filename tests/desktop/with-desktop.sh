#!/usr/bin/env bash
# Runs a command on a display of its own: a fresh Xvfb server with openbox as window manager,
# both stopped when the command ends. The command's exit status is this script's.
# Usage: with-desktop.sh COMMAND [ARGS...]
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: with-desktop.sh COMMAND [ARGS...]" >&2; exit 2; }

work=$(mktemp -d)
cleanup() {
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# -displayfd picks a free display number and reports it once the server takes connections.
start_display() {
    exec {display_fd}<> <(:)
    Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t 20 -u "$display_fd" display_number || return 1
    export DISPLAY=":$display_number"

    HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    # The window manager is ready once it has announced what it supports, window activation
    # among it; on a loaded machine that can take a few seconds.
    for _ in $(seq 400); do
        kill -0 "$wm_pid" 2>/dev/null || return 1
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
            && xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW'; then
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# Now and then, with many displays coming and going at once, a fresh server refuses the window
# manager; a second server does not.
for attempt in 1 2 3; do
    start_display && break
    echo "display attempt $attempt failed:" >&2
    cat "$work/xvfb.log" "$work/openbox.log" >&2
    [ "$attempt" -lt 3 ] || exit 1
    kill "$wm_pid" "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    unset wm_pid xvfb_pid
done

export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
"$@"
