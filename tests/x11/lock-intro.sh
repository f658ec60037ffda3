#!/usr/bin/env bash
# The lock-screen intro as a user meets it: the first visit of the Lock Screen
# section stores "quorvane.hasSeenLockScreenIntro" at once and shows the
# intro a moment later on its first page ("Not now", "Next"); Return pages on
# and on the last page closes it; later visits, in the same run and the next,
# show none. A private X server with openbox and a private session bus; every
# process started here is stopped by its pid.
# Usage: lock-intro.sh QUORVANE
set -euo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
settings_home
unset QVX_CONFIG_SECTION QVX_CONFIG_ONLY
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
desk="$work/desk"
mkdir -p "$desk"
log="$desk/app.log"

start() {
    : >"$log"
    QVX_APP_SUPPORT_DIR="$desk" "$app" >>"$log" 2>&1 &
    last_pid=$!
    pids+=("$last_pid")
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
place() { grep -o "sidebar row $1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $5, $6}'; }
wait_place() { for _ in $(seq 150); do [[ -n "$(place "$1")" ]] && return; sleep 0.1; done; }
click_row() { local x y; read -r x y <<<"$(place "$1")"; xdotool mousemove "$x" "$y" click 1; }
seen() { python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1])).get("quorvane.hasSeenLockScreenIntro")))' "$prefs" 2>/dev/null; }
intro_pages() { grep -o "lock intro shows page .*" "$log" | sed 's/^lock intro shows //'; }
last_page() { intro_pages | tail -n1; }
intro_window() { xdotool search --onlyvisible --name '^Lock Screen$' 2>/dev/null | head -n1; }
count() { intro_pages | grep -c "^page $1:" || true; }

start
wait_place section:lock
click_row section:lock
check "the flag is stored at once" true "$(eventually true seen)"
check "the intro opens on its first page with Not now and Next" \
    "page 0: Your widgets, arranged for the lock screen [Not now, Next]" \
    "$(eventually "page 0: Your widgets, arranged for the lock screen [Not now, Next]" last_page)"
for _ in $(seq 600); do [[ -n "$(intro_window)" ]] && break; sleep 0.1; done
check "the intro is a window over the settings window" yes "$([[ -n "$(intro_window)" ]] && echo yes || echo no)"
sleep 0.3
for page in 1 2 3 4; do
    xdotool key Return
    for _ in $(seq 30); do [[ "$(count "$page")" -ge 1 ]] && break; sleep 0.1; done
done
check "Return pages on to the last page" "page 4: See it full screen [Not now, Back, Take a look]" "$(last_page)"
xdotool key Return
for _ in $(seq 50); do [[ -z "$(intro_window)" ]] && break; sleep 0.1; done
check "Return on the last page closes it" none "$([[ -z "$(intro_window)" ]] && echo none || echo shown)"

# A second visit in the same run: no intro.
click_row section:stacks
sleep 0.5
click_row section:lock
sleep 1
check "a second visit shows none" 1 "$(count 0)"
stop "$last_pid"

# And none in the next run.
start
wait_place section:lock
click_row section:lock
sleep 1.2
check "the next run shows none" 0 "$(count 0)"
stop "$last_pid"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
