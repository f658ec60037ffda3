#!/usr/bin/env bash
# Two timers on the desktop under a real X server, started together by the
# actions service's StartTimer 1: both store the one-minute run. The run's
# stored end is then brought forward while the program is stopped, so the
# timers' own clock reaches it seconds after the next launch instead of a
# minute of waiting: both finish, and root pictures show the done flash inside
# their windows, gone again once it has ended. Every process started here is
# stopped by its pid. The second launch finds a theme set for its display in
# "quorvane.perDisplayThemes": both tiles take its warm accent where the first
# launch drew them in the usual blue.
# Usage: timer-live.sh QUORVANE
set -uo pipefail
app="$1"

if [[ -z "${QV_TIMER_INNER:-}" ]]; then
    QV_TIMER_INNER=1 exec timeout -k 5 100 dbus-run-session -- bash "$0" "$@"
fi

here="$(cd "$(dirname "$0")" && pwd)"
QV_XVFB_SCREEN=1024x600x24
source "$here/session.sh"
source "$here/../support/checks.sh"
source "$here/shots.sh"

export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME/quorvane" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
printf '{"quorvane.openWindowAtLaunch": false}' >"$XDG_CONFIG_HOME/quorvane/defaults.json"
# The default data folder: the actions service's bus name depends on it.
unset QVX_APP_SUPPORT_DIR
desk="$XDG_DATA_HOME/quorvane"
mkdir -p "$desk"
uuid() { tr a-z A-Z </proc/sys/kernel/random/uuid; }
# The alarm rings once: a ringing alarm keeps the done flash on (ten seconds by default).
once='"settings":{"alarm":"once"}'
printf '{"instances":[{"id":"%s","kind":"timer","size":"small","order":0,"page":0,"col":0,"row":0,%s},{"id":"%s","kind":"timer","size":"small","order":1,"page":0,"col":2,"row":0,%s}],"pageCount":1}' \
    "$(uuid)" "$once" "$(uuid)" "$once" >"$desk/grid.json"

# The timers' stored run state, one line each: minutes, seconds to the end (or "-"), paused.
timers() {
    python3 - "$desk/grid.json" <<'PY'
import json, sys, time
for i in json.load(open(sys.argv[1])).get("instances", []):
    if i.get("kind") != "timer":
        continue
    s = i.get("settings") or {}
    left = "%.0f" % (float(s["endsAt"]) - time.time()) if "endsAt" in s else "-"
    print(s.get("minutes", "-"), left, s.get("paused", "-"))
PY
}
finished() { timers | grep -c '^1 - 0\.0$'; }

# Only this launch's windows: a stopped program's may not be destroyed yet.
windows() { app_windows "$app_pid" | sort; }
launch() { # log name
    "$app" >"$work/$1.log" 2>&1 &
    app_pid=$!
    pids+=($app_pid)
    wait_app_windows "$app_pid" 2 >/dev/null
}
# The accent a window shows now: "warm" where its clearly red pixels outnumber
# its clearly blue ones, "cool" the other way round, "none" without either.
accent_of() { # window
    local crop
    crop="$(window_crop "$1")"
    import -window root "$work/accent.png"
    convert "$work/accent.png" -crop "$crop" +repage \( +clone -fx 'r-b>0.3' -format '%[fx:mean*w*h] ' -write info: +delete \) \
        -fx 'b-r>0.3' -format '%[fx:mean*w*h]' info: | awk '{print ($1 > $2) ? "warm" : ($2 > $1) ? "cool" : "none"}'
}
accents() { for window in $(windows); do accent_of "$window"; done | sort | uniq -c | awk '{printf "%s %s ", $1, $2}'; }
started_at=$SECONDS
launch app
start_took=$((SECONDS - started_at))
check "both timers' windows are mapped" 2 "$(windows | wc -l)"
check "both tiles show the usual blue accent" "2 cool " "$(eventually "2 cool " accents)"
owned() { [[ -n "$(bus_pid io.quorvane.Quorvane)" ]] && echo yes || echo no; }
check "the actions service is on the bus" yes "$(eventually yes owned)"

answer="$(timeout 15 gdbus call --session --dest io.quorvane.Quorvane --object-path /io/quorvane/Quorvane \
    --method io.quorvane.Quorvane.Actions.StartTimer 1 2>&1 | head -n1)"
check "StartTimer 1 answers" "()" "$answer"
started() { timers | awk '$1 == 1 && $2 != "-" && $2 >= 50 && $2 <= 60' | wc -l; }
check "both store one minute, ending at most 60 s ahead" 2 "$(eventually 2 started)"

# Stopped, the program leaves the run as stored; its end is brought forward to
# a few seconds after the next launch (room for a slow start: an end passed
# before the tile shows finishes without a flash).
kill "$app_pid"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
check "the program quits on SIGTERM" gone "$(kill -0 "$app_pid" 2>/dev/null && echo running || echo gone)"
# Twice what the first start took (a loaded machine starts slowly), 8 s to 30 s.
lead=$((start_took * 2 + 4 > 8 ? start_took * 2 + 4 : 8))
lead=$((lead > 30 ? 30 : lead))
python3 - "$desk/grid.json" "$lead" <<'PY'
import json, sys, time
path, lead = sys.argv[1], float(sys.argv[2])
doc = json.load(open(path))
for i in doc.get("instances", []):
    s = i.get("settings") or {}
    if i.get("kind") == "timer" and "endsAt" in s:
        s["endsAt"] = "%.1f" % (time.time() + lead)
# Saved now (seconds since 2001), as the program marks its own saves: newer
# than the arrangement it captured at quit, so the next launch takes it.
doc["savedAt"] = time.time() - 978307200
json.dump(doc, open(path, "w"))
PY
check "both runs now end within $lead s" 2 "$(timers | awk -v lead=$lead '$1 == 1 && $2 != "-" && $2 <= lead' | wc -l)"
# Pixels that differ between two root pictures inside one window.
in_window() { # window, first, second
    local crop
    crop="$(window_crop "$1")"
    convert "$work/$2.png" -crop "$crop" +repage "$work/a.png"
    convert "$work/$3.png" -crop "$crop" +repage "$work/b.png"
    pixels "$work/a.png" "$work/b.png"
}
moving() { [[ "$1" =~ ^[0-9]+$ && "$1" -gt 0 ]] && echo yes || echo no; }
# Under Xvfb the one display is named "screen".
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
prefs["quorvane.perDisplayThemes"] = {"display-screen": "sunset"}
json.dump(prefs, open(sys.argv[1], "w"))
PY
launch app2
check "both timers' windows are mapped again" 2 "$(windows | wc -l)"
check "both tiles take their display's warm accent" "2 warm " "$(eventually "2 warm " accents)"
import -window root "$work/run1.png"
# A loaded machine can hold a tile's second back: a later picture, before the
# end, shows the count moved (each window is checked below).
# A picture taken once they have ended would show the flash instead.
for _ in 1 2 3 4; do
    sleep 1.1
    [[ "$(finished)" == 2 ]] && break
    import -window root "$work/run2.png"
    counted=0
    for window in $(windows); do
        [[ "$(moving "$(in_window "$window" run1 run2)")" == yes ]] && counted=$((counted + 1))
    done
    ((counted == 2)) && break
done

# The end is seen on the first clock tick after it: wait for it, then picture at once.
deadline=$((SECONDS + lead + 15))
while ((SECONDS < deadline)); do [[ "$(finished)" == 2 ]] && break; sleep 0.1; done
# A desktop tile nobody hovers draws once a second, and the flash holds for
# about three: pictures across the whole of it see more than one of its frames,
# even where a loaded machine draws one late.
shots=0
flash_from=$SECONDS
while ((shots < 4 || (shots < 10 && SECONDS - flash_from < 3))); do
    shots=$((shots + 1))
    import -window root "$work/flash$shots.png"
    sleep 0.25
done
check "at the end both hold paused 0.0" 2 "$(finished)"
sleep 3.5
import -window root "$work/quiet1.png"
sleep 0.5
import -window root "$work/quiet2.png"

index=0
for window in $(windows); do
    index=$((index + 1))
    flashing=no
    for n in $(seq 2 "$shots"); do
        [[ "$(moving "$(in_window "$window" "flash$((n - 1))" "flash$n")")" == yes ]] && { flashing=yes; break; }
    done
    check "timer $index counts down" yes "$(moving "$(in_window "$window" run1 run2)")"
    check "timer $index flashes" yes "$flashing"
    check "timer $index looks otherwise after the flash" yes "$(moving "$(in_window "$window" flash1 quiet1)")"
    check "timer $index is still once the flash is over" 0 "$(in_window "$window" quiet1 quiet2)"
done

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
