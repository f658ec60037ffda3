#!/usr/bin/env bash
# The arrangement never grows past what the next start reads, under a real X
# server: three Stopwatch lap books near their limit and a sticky note, then
# nine AddToStickyNote calls of 9,999 control characters on the session bus.
# The call that would pass 16 MiB answers with an error and leaves grid.json as
# it was; after a kill -9 the next start shows every widget again and sets no
# file aside. The data files are private (0600). Every process started here is
# stopped by its pid.
# Usage: stored-caps-live.sh QUORVANE
set -uo pipefail
app="$1"

if [[ -z "${QV_CAPS_INNER:-}" ]]; then
    QV_CAPS_INNER=1 exec timeout -k 5 150 dbus-run-session -- bash "$0" "$@"
fi

here="$(cd "$(dirname "$0")" && pwd)"
QV_XVFB_SCREEN=1280x800x24
source "$here/session.sh"
source "$here/../support/checks.sh"

export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME/quorvane" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
printf '{"quorvane.openWindowAtLaunch": false}' >"$XDG_CONFIG_HOME/quorvane/defaults.json"
# The default data folder: the actions service's bus name depends on it.
unset QVX_APP_SUPPORT_DIR
desk="$XDG_DATA_HOME/quorvane"
mkdir -p "$desk"
python3 - "$desk/grid.json" <<'PY'
import json, sys, uuid
name = '"' * 120
book = json.dumps({"run": 1, "laps": [{"id": {"run": 1, "number": n}, "split": 1.0, "elapsed": 1.0, "name": name}
                                      for n in range(1, 9501)]}, separators=(",", ":"))
instances = [{"id": str(uuid.uuid4()).upper(), "kind": "stopwatch", "size": "small", "order": i, "page": 0,
              "col": 2 * i, "row": 0, "settings": {"swLapBook": book}} for i in range(3)]
instances.append({"id": str(uuid.uuid4()).upper(), "kind": "stickynote", "size": "small", "order": 3, "page": 0,
                  "col": 0, "row": 2})
json.dump({"instances": instances, "pageCount": 1}, open(sys.argv[1], "w"), separators=(",", ":"))
PY

windows() { app_windows | sort; }
launch() { # log name
    "$app" >"$work/$1.log" 2>&1 &
    app_pid=$!
    pids+=($app_pid)
    for _ in $(seq 300); do [[ "$(windows | wc -l)" -ge 4 ]] && break; sleep 0.2; done
}
owned() { [[ -n "$(bus_pid io.quorvane.Quorvane)" ]] && echo yes || echo no; }
add() {
    timeout 20 gdbus call --session --dest io.quorvane.Quorvane --object-path /io/quorvane/Quorvane \
        --method io.quorvane.Quorvane.Actions.AddToStickyNote "$(python3 -c 'print("\x01" * 9999)')" 2>&1 | head -n1
}
size() { stat -c %s "$desk/grid.json"; }
cap=$((16 * 1024 * 1024))

launch app
check "the four widgets' windows are mapped" 4 "$(windows | wc -l)"
check "the actions service is on the bus" yes "$(eventually yes owned)"
added=0 refused=0 over=0 kept=yes
for _ in $(seq 9); do
    before="$(sha1sum <"$desk/grid.json")"
    answer="$(add)"
    if [[ "$answer" == "()" ]]; then
        added=$((added + 1))
    elif [[ "$answer" == *InvalidArgs*"grow past"* ]]; then
        refused=$((refused + 1))
        [[ "$(sha1sum <"$desk/grid.json")" == "$before" ]] || kept=no
    fi
    [[ "$(size)" -le $cap ]] || over=$((over + 1))
done
check "some notes are added" yes "$([[ $added -gt 0 ]] && echo yes || echo no)"
check "the ones past the cap are refused with an error" yes "$([[ $refused -gt 0 && $((added + refused)) -eq 9 ]] && echo yes || echo no)"
check "a refused call leaves grid.json as it was" yes "$kept"
check "grid.json never passes 16 MiB" 0 "$over"
check "grid.json is the owner's alone" 600 "$(stat -c %a "$desk/grid.json")"
check "the profiles are the owner's alone" 600 "$(stat -c %a "$desk/layout-profiles.json" 2>/dev/null || echo none)"

kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null
launch app2
check "after a kill -9 the next start shows the four again" 4 "$(windows | wc -l)"
check "no file is set aside" 0 "$(find "$desk" -name '*.corrupt' | wc -l)"
notes() {
    python3 - "$desk/grid.json" <<'PY'
import json, sys
for i in json.load(open(sys.argv[1]))["instances"]:
    if i["kind"] == "stickynote":
        print((i.get("settings") or {}).get("note0", "").count("\x01") // 9999)
PY
}
check "the note holds what was added" "$added" "$(notes)"

if [[ $failures -ne 0 ]]; then cat "$work/app.log" "$work/app2.log" | tail -40; fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
