#!/usr/bin/env bash
# The Settings & Design section in a real window: "Set up Desktop" places the
# starter widgets that fit into grid.json, each a new desktop window; a
# ready-made desktop over them asks first (Cancel changes nothing, Add keeps
# them), and Undo takes the starter widgets away again. A private X server with openbox and a private session
# bus; every process started here is stopped by its pid.
# Usage: general-setup.sh QUORVANE
set -euo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
settings_home
settings_page desktop
desk="$work/desk"
mkdir -p "$desk"
QVX_APP_SUPPORT_DIR="$desk" QVX_CONFIG_SECTION=general "$app" >"$desk/app.log" 2>&1 &
pids+=($!)

# The log names where a control of the window stands once it is shown.
place() { grep -o "general control $1 at [0-9]* [0-9]*" "$desk/app.log" | tail -n1 | awk '{print $5, $6}'; }
wait_place() { for _ in $(seq 150); do [[ -n "$(place "$1")" ]] && return; sleep 0.1; done; }
instances() { python3 -c "import json,sys; print(len(json.load(open(sys.argv[1]))['instances']))" "$desk/grid.json" 2>/dev/null || echo 0; }
windows() { app_windows | wc -l; }
ids() { python3 -c "import json,sys; print(' '.join(sorted(i['id'] for i in json.load(open(sys.argv[1]))['instances'])))" "$desk/grid.json"; }
logged() { grep -c "general control $1 at" "$desk/app.log" || true; }
# Presses a control once the log has named its place more than `seen` times.
press() {
    local seen="${2:-0}"
    for _ in $(seq 150); do [[ "$(logged "$1")" -gt "$seen" ]] && break; sleep 0.1; done
    read -r x y <<<"$(place "$1")"
    xdotool mousemove "$x" "$y" click 1
}

wait_place setUpDesktop
check "the Desktop page shows Set up Desktop" yes "$([[ -n "$(place setUpDesktop)" ]] && echo yes || echo no)"
before="$(windows)"
tiles="$(logged presetTile_work)"
read -r x y <<<"$(place setUpDesktop)"
xdotool mousemove "$x" "$y" click 1
for _ in $(seq 100); do [[ "$(instances)" == 5 ]] && break; sleep 0.1; done
check "grid.json holds the five starter widgets" 5 "$(instances)"
check "the log counts five" 1 "$(grep -c 'set up desktop placed 5 widgets' "$desk/app.log" || true)"
for _ in $(seq 100); do [[ "$(windows)" -ge $((before + 5)) ]] && break; sleep 0.1; done
check "each is a new desktop window" $((before + 5)) "$(windows)"

# Workspace over the five: the question names what each answer places (a
# one-a-desktop kind already there is left out by Add); Cancel leaves
# grid.json as it was, byte for byte.
starters="$(ids)"
cp "$desk/grid.json" "$work/grid.before"
# Named again once the Undo row above moved it.
press presetTile_work "$tiles"
press presetCancel
check "Workspace asks before placing" 1 \
    "$(grep -c 'general question Adding places 6 widgets. Replacing removes the 5 already on your desktop and places 7.' "$desk/app.log" || true)"
sleep 1
check "Cancel leaves grid.json byte-identical" same "$(cmp -s "$work/grid.before" "$desk/grid.json" && echo same || echo changed)"
# Add places the seven beside the five.
adds="$(logged presetAdd)"
press presetTile_work
press presetAdd "$adds"
# As many of the seven as this build has kinds for.
for _ in $(seq 100); do [[ "$(instances)" -gt 5 ]] && break; sleep 0.1; done
sleep 0.5
added=$(($(instances) - 5))
check "Add places the preset's widgets beside the five" yes "$([[ $added -ge 1 && $added -le 7 ]] && echo yes || echo "no: $added")"
check "the five starter widgets are kept" yes \
    "$(python3 -c 'import sys; print("yes" if set(sys.argv[1].split()) <= set(sys.argv[2].split()) else "no")' "$starters" "$(ids)")"

wait_place starterUndo
check "the Undo row is shown" yes "$([[ -n "$(place starterUndo)" ]] && echo yes || echo no)"
read -r x y <<<"$(place starterUndo)"
xdotool mousemove "$x" "$y" click 1
for _ in $(seq 100); do [[ "$(instances)" == "$added" ]] && break; sleep 0.1; done
check "Undo takes the five starter widgets out of grid.json" "$added" "$(instances)"
check "and only them" no \
    "$(python3 -c 'import sys; print("yes" if set(sys.argv[1].split()) & set(sys.argv[2].split()) else "no")' "$starters" "$(ids)")"
for _ in $(seq 100); do [[ "$(windows)" -le $((before + added)) ]] && break; sleep 0.1; done
check "and their desktop windows leave" $((before + added)) "$(windows)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
