#!/usr/bin/env bash
# The lock-screen preview under a real X server and window manager: one
# frameless full-screen window above the others, closed by Escape or by a
# right click, after which the program ends with 0. With QVX_TEST_PICTURES set,
# screenshots go there. Every process started here is stopped by its pid.
# Usage: lock-preview.sh LOCK_PREVIEW_TOOL
set -euo pipefail
tool="$1"

source "$(dirname "$0")/session.sh"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"

source "$(dirname "$0")/../support/checks.sh"
window() { xdotool search --onlyvisible --name 'Quorvane lock-screen preview' 2>/dev/null | head -n1 || true; }
keep_picture() { # name
    if [[ -n "${QVX_TEST_PICTURES:-}" ]]; then
        mkdir -p "$QVX_TEST_PICTURES"
        import -window root "$QVX_TEST_PICTURES/$1.png" 2>/dev/null || true
    fi
}

run_once() { # label, xdotool arguments...
    local label="$1"
    shift
    "$tool" >"$work/tool.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    local id=""
    for _ in $(seq 1200); do id="$(window)"; [[ -n "$id" ]] && break; sleep 0.05; done
    check "$label: the preview is mapped" "yes" "$([[ -n "$id" ]] && echo yes || echo no)"
    if [[ -z "$id" ]]; then
        kill "$pid" 2>/dev/null || true
        return
    fi
    # openbox sets the state and the size a moment after the map.
    local state geometry
    for _ in $(seq 100); do
        geometry="$(xwininfo -id "$id" 2>/dev/null | awk '/-geometry/ {print $2}')"
        state="$(xprop -id "$id" _NET_WM_STATE 2>/dev/null || true)"
        [[ "$geometry" == 1440x900+0+0 && "$state" == *_NET_WM_STATE_ABOVE* && "$state" == *_NET_WM_STATE_FULLSCREEN* ]] && break
        sleep 0.05
    done
    check "$label: it covers the screen" "1440x900+0+0" "$geometry"
    check "$label: above the others" "yes" "$(grep -q _NET_WM_STATE_ABOVE <<<"$state" && echo yes || echo no)"
    check "$label: full screen" "yes" "$(grep -q _NET_WM_STATE_FULLSCREEN <<<"$state" && echo yes || echo no)"
    keep_picture "lock-preview-$label-open"
    xdotool "$@"
    local status=0
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        status=124
    fi
    wait "$pid" 2>/dev/null || status=$?
    check "$label: the program ends with 0" "0" "$status"
    check "$label: it reports the closing" "closed" "$(grep -o closed "$work/tool.log" || true)"
    keep_picture "lock-preview-$label-closed"
}

run_once escape key Escape
run_once right-click mousemove 700 450 click 3

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
