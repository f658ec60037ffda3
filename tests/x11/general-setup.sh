#!/usr/bin/env bash
# The Settings & Design section in a real window: "Set up Desktop" places the
# starter widgets that fit into grid.json, each a new desktop window, and Undo
# takes them away again. A private X server with openbox and a private session
# bus; every process started here is stopped by its pid.
# Usage: general-setup.sh QUORVANE
set -euo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
settings_home
desk="$work/desk"
mkdir -p "$desk"
QVX_APP_SUPPORT_DIR="$desk" QVX_CONFIG_SECTION=general QVX_SETTINGS_PAGE=desktop "$app" >"$desk/app.log" 2>&1 &
pids+=($!)

# The log names where a control of the window stands once it is shown.
place() { grep -o "general control $1 at [0-9]* [0-9]*" "$desk/app.log" | tail -n1 | awk '{print $5, $6}'; }
wait_place() { for _ in $(seq 150); do [[ -n "$(place "$1")" ]] && return; sleep 0.1; done; }
instances() { python3 -c "import json,sys; print(len(json.load(open(sys.argv[1]))['instances']))" "$desk/grid.json" 2>/dev/null || echo 0; }
windows() { xdotool search --onlyvisible --class quorvane 2>/dev/null | wc -l; }

wait_place setUpDesktop
check "the Desktop page shows Set up Desktop" yes "$([[ -n "$(place setUpDesktop)" ]] && echo yes || echo no)"
before="$(windows)"
read -r x y <<<"$(place setUpDesktop)"
xdotool mousemove "$x" "$y" click 1
for _ in $(seq 100); do [[ "$(instances)" == 5 ]] && break; sleep 0.1; done
check "grid.json holds the five starter widgets" 5 "$(instances)"
check "the log counts five" 1 "$(grep -c 'set up desktop placed 5 widgets' "$desk/app.log" || true)"
for _ in $(seq 100); do [[ "$(windows)" -ge $((before + 5)) ]] && break; sleep 0.1; done
check "each is a new desktop window" $((before + 5)) "$(windows)"

wait_place starterUndo
check "the Undo row is shown" yes "$([[ -n "$(place starterUndo)" ]] && echo yes || echo no)"
read -r x y <<<"$(place starterUndo)"
xdotool mousemove "$x" "$y" click 1
for _ in $(seq 100); do [[ "$(instances)" == 0 ]] && break; sleep 0.1; done
check "Undo empties grid.json" 0 "$(instances)"
for _ in $(seq 100); do [[ "$(windows)" -le "$before" ]] && break; sleep 0.1; done
check "and the desktop windows leave" "$before" "$(windows)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
