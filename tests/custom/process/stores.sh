#!/usr/bin/env bash
# The custom widgets' stores in the running program (a single process,
# offscreen, on a session bus of its own): the variables as the Shortcuts
# actions reach them, and a start and quit that leave the stored data as it
# was. Every process is stopped by its pid and every wait has a limit.
# Usage: stores.sh SCENARIO QUORVANE
#        SCENARIO: variables | keep
set -uo pipefail
scenario="$1"
app="$2"

if [[ -z "${QV_STORES_INNER:-}" ]]; then
    QV_STORES_INNER=1 exec timeout -k 5 110 dbus-run-session -- bash "$0" "$@"
fi

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../support/checks.sh"
work="$(mktemp -d)"
pids=()
export QT_QPA_PLATFORM=offscreen
cleanup() {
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
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
# The window would otherwise open at the first start.
printf '{"quorvane.openWindowAtLaunch": false}' > "$prefs"

action() { # method, arguments...
    local method="$1"
    shift
    timeout 15 gdbus call --session --dest io.quorvane.Quorvane --object-path /io/quorvane/Quorvane \
        --method "io.quorvane.Quorvane.Actions.$method" "$@" 2>&1 | head -n1
}
owned() { [[ -n "$(bus_pid io.quorvane.Quorvane)" ]] && echo yes || echo no; }
start() { # log name
    "$app" >"$work/$1.log" 2>&1 &
    pids+=($!)
    last_pid=$!
    check "the program owns its name ($1)" yes "$(eventually yes owned)"
}
stop() { # ends the last program as the session's end does, and waits for it
    kill -TERM "$last_pid"
    for _ in $(seq 100); do kill -0 "$last_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$last_pid" 2>/dev/null && echo running || echo ended
}
variables_json() {
    python3 - "$prefs" <<'PY'
import json, sys
v = json.load(open(sys.argv[1])).get("quorvane.custom.variables")
ok = isinstance(v, dict) and all(isinstance(x, str) for x in v.values())
print("texts" if ok else "not texts", len(v) if isinstance(v, dict) else -1, v.get("mood") if ok else "")
PY
}
fingerprint() { # every file below the folder with its content's digest, and the folders
    (cd "$1" && find . -mindepth 1 -printf '%y %p\n' | sort && find . -type f -exec sha256sum {} + | sort -k2)
}


case "$scenario" in
variables)
    start first
    check "a value is set with its name and text trimmed" "()" "$(action SetWidgetValue "'  mood '" "' Good\n'")"
    check "and read back" "('Good',)" "$(action GetWidgetValue mood)"
    long="$(printf 'x%.0s' $(seq 600))"
    check "600 characters are accepted" "()" "$(action SetWidgetValue long "'$long'")"
    got="$(action GetWidgetValue long)"
    check "and keep their first 500" 500 "$(($(printf '%s' "$got" | tr -cd x | wc -c)))"
    for bad in Mood "" seventeen_chars_x; do
        out="$(action SetWidgetValue "'$bad'" x)"
        check "the name [$bad] is refused with the action's error" yes \
            "$([[ "$out" == Error:*BadName* ]] && echo yes || echo "$out")"
    done
    check "a value of blanks and line breaks removes the variable" "()" "$(action SetWidgetValue long "' \n \t\n'")"
    check "it is gone" "('',)" "$(action GetWidgetValue long)"
    for i in $(seq 2 64); do action SetWidgetValue "n$i" v >/dev/null; done
    out="$(action SetWidgetValue n65 v)"
    check "the 65th name is refused" yes "$([[ "$out" == Error:*BadName* ]] && echo yes || echo "$out")"
    check "replacing one of the 64 is accepted" "()" "$(action SetWidgetValue n7 w)"
    check "the program ends on TERM" ended "$(stop)"
    check "the preference is a map of 64 texts" "texts 64 Good" "$(variables_json)"
    start second
    check "the values survive the restart" "('Good',)" "$(action GetWidgetValue mood)"
    check "and the replaced one" "('w',)" "$(action GetWidgetValue n7)"
    ;;

keep)
    answers="$data/custom-answers"
    mkdir -p "$answers/a folder/inside"
    for i in $(seq 61); do
        printf '{"n":%d}' "$i" > "$answers/$(printf '%064x' "$i").json"
        touch -d "@$((1700000000 + i))" "$answers/$(printf '%064x' "$i").json"
    done
    echo '[1]' > "$answers/a folder/inside/kept.json"
    printf '{"k|day":[{"start":0,"sum":1}' > "$data/custom-history.json"
    # Counters data that is no JSON, kept as the preferences keep data.
    printf '{"quorvane.openWindowAtLaunch": false, "quorvane.custom.counters": {"$data": "bm90IGpzb24="}}' > "$prefs"
    before_answers="$(fingerprint "$answers")"
    before_history="$(sha256sum < "$data/custom-history.json")"
    start first
    sleep 2
    check "the program ends on TERM" ended "$(stop)"
    check "custom-answers is as it was: 61 files and a folder" "$before_answers" "$(fingerprint "$answers")"
    check "the unreadable history file is as it was" "$before_history" "$(sha256sum < "$data/custom-history.json")"
    check "no history was moved aside or written" "custom-history.json" "$(cd "$data" && ls -d custom-history* | paste -sd' ')"
    counters="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("quorvane.custom.counters"))' "$prefs")"
    check "the unreadable counters value is as it was" "{'\$data': 'bm90IGpzb24='}" "$counters"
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
