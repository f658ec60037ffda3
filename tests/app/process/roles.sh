#!/usr/bin/env bash
# The process roles as a user meets them: agent and settings process with
# their mailbox, the agent's restart, links handed to the running instance
# (also through xdg-open), the link notice under a real X server, and the
# actions service on the session bus. Each scenario runs on its own session
# bus; every process is stopped by its pid and every wait has a limit.
# Usage: roles.sh SCENARIO QUORVANE REGISTER_SCRIPT
#        SCENARIO: mailbox | restart | links | notice | timers
set -uo pipefail
scenario="$1"
app="$2"
register="$3"

if [[ -z "${QV_ROLES_INNER:-}" ]]; then
    QV_ROLES_INNER=1 exec timeout -k 5 110 dbus-run-session -- bash "$0" "$@"
fi

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../support/checks.sh"
if [[ "$scenario" == links || "$scenario" == notice ]]; then
    # xdg-open hands links to a desktop entry only where there is a display.
    source "$here/../../x11/session.sh"
else
    work="$(mktemp -d)"
    pids=()
    export QT_QPA_PLATFORM=offscreen
fi
cleanup() {
    # The processes started here, and any agent the settings process started.
    local owner
    for name in io.quorvane.Quorvane io.quorvane.Quorvane.Settings; do
        owner="$(bus_pid "$name")"
        [[ -n "$owner" ]] && pids+=("$owner")
    done
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    sleep 0.3
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime"
unset QVX_APP_SUPPORT_DIR
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/quorvane" && chmod 700 "$XDG_RUNTIME_DIR"
data="$XDG_DATA_HOME/quorvane"
inbox="$data/agent-link/to-agent"

action() { # destination, method, arguments...
    local dest="$1" method="$2"
    shift 2
    timeout 15 gdbus call --session --dest "$dest" --object-path /io/quorvane/Quorvane \
        --method "io.quorvane.Quorvane.Actions.$method" "$@" 2>&1 | head -n1
}
start() { # log name, arguments...
    local log="$1"
    shift
    "$app" "$@" >"$work/$log.log" 2>&1 &
    pids+=($!)
    last_pid=$!
}
owned() { [[ -n "$(bus_pid "$1")" ]] && echo yes || echo no; }
listing() { ls -A "$1" | paste -sd' '; }
count() { grep -c "$1" "$2" 2>/dev/null || true; }
allow_values() { echo "{\"quorvane.allowURLValues\": $1}" > "$XDG_CONFIG_HOME/quorvane/defaults.json"; }
uuid() { tr a-z A-Z < /proc/sys/kernel/random/uuid; }
# How many timers grid.json shows running MINUTES minutes, ending 50 to 70 s per minute from now.
running_timers() {
    python3 - "$data/grid.json" "$1" <<'PY'
import json, sys, time
minutes = int(sys.argv[2])
n = 0
for i in json.load(open(sys.argv[1])).get("instances", []):
    s = i.get("settings") or {}
    if i.get("kind") == "timer" and s.get("minutes") == str(minutes) and "endsAt" in s:
        left = float(s["endsAt"]) - time.time()
        n += minutes * 60 - 10 < left <= minutes * 60
print(n)
PY
}

case "$scenario" in
mailbox)
    start agent --agent
    agent=$last_pid
    check "the agent owns its name" yes "$(eventually yes owned io.quorvane.Quorvane)"
    start settings --settings
    check "the settings process owns its name" yes "$(eventually yes owned io.quorvane.Quorvane.Settings)"
    check "the settings process forwards the action" "()" \
        "$(action io.quorvane.Quorvane.Settings SetWidgetsVisibility hide)"
    check "the agent handles it" 1 "$(eventually 1 count 'handled setVisible' "$work/agent.log")"
    check "the inbox is private" 700 "$(stat -c %a "$inbox")"
    check "and empty again" "" "$(ls -A "$inbox")"

    echo '{"quitAll":{}}' > "$inbox/0000000001.000000-$(uuid).json"
    echo '{"quitAll":{}}' > "$inbox/x-1.json"
    echo '{"quit":{},"bringToFront":{}}' > "$inbox/$(date +%s).000000-$(uuid).json"
    echo '{"quitAll":{}}' > "$inbox/$(($(date +%s) + 86400)).000000-$(uuid).json"
    echo '{"quitAll":{}}' > "$inbox/$(printf '\001')$(date +%s).000000-$(uuid).json"
    mkdir "$inbox/box.json"
    echo 'a note' > "$inbox/notes.txt"
    timeout 5 gdbus emit --session --object-path /io/quorvane/notices --signal io.quorvane.Quorvane.sync.to_agent
    check "stale, future, unstamped, misnamed and two-member commands are deleted; a folder and notes.txt stay" \
        "box.json notes.txt" "$(eventually "box.json notes.txt" listing "$inbox")"
    check "the rejection is logged" 1 "$(count 'Invalid number of keys found, expected one.' "$work/agent.log")"
    check "the folder is logged" 1 "$(count 'is named like a command file' "$work/agent.log")"
    check "no command ran" 1 "$(count 'handled' "$work/agent.log")"
    sleep 0.3
    kill -0 "$agent" 2>/dev/null && alive=yes || alive=no
    check "the agent is alive" yes "$alive"
    check "a second agent just ends" 0 "$(timeout 10 "$app" --agent >/dev/null 2>&1; echo $?)"
    ;;

restart)
    # The agent would otherwise open the settings process itself at launch.
    printf '{"quorvane.openWindowAtLaunch": false}' >"$XDG_CONFIG_HOME/quorvane/defaults.json"
    start agent --agent
    check "the agent owns its name" yes "$(eventually yes owned io.quorvane.Quorvane)"
    start settings --settings
    check "the settings process owns its name" yes "$(eventually yes owned io.quorvane.Quorvane.Settings)"
    sleep 1
    for round in 1 2 3 4 5 6; do
        old="$(bus_pid io.quorvane.Quorvane)"
        [[ -n "$old" ]] || break
        kill -KILL "$old"
        started=$(date +%s%N)
        new=""
        for _ in $(seq 40); do
            new="$(bus_pid io.quorvane.Quorvane)"
            [[ -n "$new" && "$new" != "$old" ]] && break
            new=""
            sleep 0.1
        done
        if ((round <= 5)); then
            [[ -n "$new" ]] && took=$((($(date +%s%N) - started) / 1000000)) || took=none
            echo "     restart $round took ${took} ms"
            check "a killed agent comes back ($round)" yes "$([[ -n "$new" ]] && echo yes || echo no)"
        else
            check "the sixth end within a minute is left alone" "" "$new"
        fi
    done
    check "and that is logged" 1 "$(count 'The agent keeps ending' "$work/settings.log")"
    ;;

links)
    allow_values true
    bash "$register" "$app"
    start single
    check "the single process owns the name" yes "$(eventually yes owned io.quorvane.Quorvane)"
    check "a later launch hands its link over" "quorvane: handed to the running instance" \
        "$(timeout 10 "$app" 'quorvane://set?name=foo&value=a+b%2B' 2>&1)"
    check "the value arrived" "('a b+',)" "$(eventually "('a b+',)" action io.quorvane.Quorvane GetWidgetValue foo)"
    timeout 20 xdg-open 'quorvane://set?name=bar&value=x%20y' >/dev/null 2>&1
    check "xdg-open takes the same way" "('x y',)" "$(eventually "('x y',)" action io.quorvane.Quorvane GetWidgetValue bar)"
    timeout 10 "$app" 'quorvane://set?name=Bad&value=secret-value' 'notes.txt' 2>/dev/null
    check "a bad link is logged by length only" 1 "$(eventually 1 count 'ignored link (bad name of 3 characters)' "$work/single.log")"
    check "no value reaches the log" 0 "$(count 'secret-value' "$work/single.log")"
    check "a refused name sets nothing" "('',)" "$(action io.quorvane.Quorvane GetWidgetValue Bad)"
    ;;

notice)
    allow_values false
    start single
    check "the single process owns the name" yes "$(eventually yes owned io.quorvane.Quorvane)"
    timeout 10 "$app" 'quorvane://set?name=foo&value=1' 2>/dev/null
    title="A link wants to change a widget value"
    windows() { xdotool search --onlyvisible --name "$title" 2>/dev/null | wc -l; }
    check "the first refused link shows the notice" 1 "$(eventually 1 windows)"
    timeout 10 "$app" 'quorvane://set?name=foo&value=2' 2>/dev/null
    check "the second is only logged" 2 "$(eventually 2 count 'set refused' "$work/single.log")"
    check "still one notice" 1 "$(windows)"
    check "nothing was set" "('',)" "$(action io.quorvane.Quorvane GetWidgetValue foo)"
    ;;

timers)
    mkdir -p "$data"
    printf '{"instances":[{"id":"%s","kind":"timer","size":"small","order":0,"page":0,"col":0,"row":0},{"id":"%s","kind":"timer","size":"small","order":1,"page":0,"col":1,"row":0},{"id":"%s","kind":"stopwatch","size":"small","order":2,"page":0,"col":2,"row":0}],"pageCount":1}' \
        "$(uuid)" "$(uuid)" "$(uuid)" > "$data/grid.json"
    start single
    check "the single process owns the name" yes "$(eventually yes owned io.quorvane.Quorvane)"
    check "StartTimer 25 answers" "()" "$(action io.quorvane.Quorvane StartTimer 25)"
    check "one command for both timers" 1 \
        "$(eventually 1 count 'widget command timer start 25 minutes for 2 widgets' "$work/single.log")"
    check "both placed timers store their 25-minute run" 2 "$(eventually 2 running_timers 25)"
    check "StartTimer 0 is refused" "Error: GDBus.Error:org.freedesktop.DBus.Error.InvalidArgs: Minutes run from 1 to 999." \
        "$(action io.quorvane.Quorvane StartTimer 0)"
    check "an unknown energy mode is refused" \
        "Error: GDBus.Error:org.freedesktop.DBus.Error.InvalidArgs: Use one of: saver, balanced, high." \
        "$(action io.quorvane.Quorvane SetEnergyMode turbo)"
    check "Pomodoro without a widget" \
        "Error: GDBus.Error:io.quorvane.Quorvane.Error.NoWidget: Put a Pomodoro widget on your desktop first." \
        "$(action io.quorvane.Quorvane ControlTimer start pomodoro)"
    kill "$last_pid"
    wait "$last_pid" 2>/dev/null
    printf '{"instances":[],"pageCount":1}' > "$data/grid.json"
    # The active layout profile would otherwise bring the widgets back.
    rm -f "$data/layout-profiles.json"
    start single-empty
    check "the single process owns the name again" yes "$(eventually yes owned io.quorvane.Quorvane)"
    check "no timer" "Error: GDBus.Error:io.quorvane.Quorvane.Error.NoWidget: Put a Timer widget on your desktop first." \
        "$(action io.quorvane.Quorvane StartTimer 25)"
    ;;

*)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac

if ((failures > 0)); then
    for log in "$work"/*.log; do echo "== $log"; cat "$log"; done
    exit 1
fi
exit 0
