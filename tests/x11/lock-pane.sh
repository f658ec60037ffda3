#!/usr/bin/env bash
# The Lock Screen section as a user meets it: opened from the sidebar over a
# desktop with a clock, a weather, a battery and a sticky note, it shows the
# three tiles that go on the lock screen by default. "See it full screen"
# opens a frameless full-screen window that Escape closes; "Arrange them for
# me" gives the three their own places (written with '.' under a German
# locale) and "Copy desktop 1:1" takes them away again. A drag writes
# grid.json once, on release, on the grid's pitch; the gallery adds a
# lock-only sticky note that "Take off the lock screen" removes; on the
# Privacy page the clock's switch hides it and "Safe defaults" clears every
# choice. A private X server with openbox and a private session bus; every
# process started here is stopped by its pid.
# Usage: lock-pane.sh QUORVANE
set -euo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
settings_home
unset QVX_CONFIG_SECTION QVX_CONFIG_ONLY
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
# The lock-screen intro has been offered before: no sheet covers the pane.
python3 - "$prefs" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
p["quorvane.hasSeenLockScreenIntro"] = True
json.dump(p, open(sys.argv[1], "w"))
PY
desk="$work/desk"
mkdir -p "$desk"
grid="$desk/grid.json"
python3 - "$grid" <<'PY'
import json, sys, uuid
def tile(kind, size, x, y):
    return {"id": str(uuid.uuid4()).upper(), "kind": kind, "size": size, "order": 0, "page": 0,
            "col": -1, "row": -1, "posX": x, "posY": y}
json.dump({"instances": [tile("clock", "large", 60, 860), tile("weather", "wide", 60, 600),
                         tile("battery", "small", 60, 420), tile("stickynote", "wide", 60, 300)],
           "pageCount": 1}, open(sys.argv[1], "w"))
PY
log="$desk/app.log"

QT_LOGGING_RULES="quorvane.lockpane.geometry.debug=true" LC_ALL=de_DE.UTF-8 QVX_APP_SUPPORT_DIR="$desk" "$app" >"$log" 2>&1 &
pids+=($!)

click_at() { xdotool mousemove "$1" "$2" click 1; }
row() { grep -o "sidebar row $1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $5, $6}'; }
# The pane logs where its controls stand after each change.
geometry() { grep -o "lock pane geometry .*" "$log" | tail -n1 | cut -d' ' -f4-; }
at() { geometry | tr ' ' '\n' | grep "^$1@" | tail -n1 | cut -d@ -f2 | tr ',' ' '; }
has() { [[ -n "$(at "$1")" ]] && echo yes || echo no; }
tiles() { geometry | tr ' ' '\n' | grep -o '^tile:[a-z]*' | sort | tr '\n' ' '; }
wait_at() { for _ in $(seq 100); do [[ -n "$(at "$1")" ]] && return; sleep 0.1; done; }
keys_of() { # kind: the lock-screen keys of its instances, one line each
    python3 -c '
import json, sys
for i in json.load(open(sys.argv[1]))["instances"]:
    if i["kind"] == sys.argv[2]:
        s = i.get("settings", {})
        print(" ".join("%s=%s" % (k, s[k]) for k in sorted(s) if k.startswith("lock")))' "$grid" "$1"
}
formatted() { # kind: whether lockX/lockY read %.4f and the design is 1440.0 x 900.0
    keys_of "$1" | python3 -c '
import re, sys
d = dict(p.split("=", 1) for p in sys.stdin.read().split())
ok = all(re.fullmatch(r"\d\.\d{4}", d.get(k, "")) for k in ("lockX", "lockY"))
print("yes" if ok and d.get("lockDW") == "1440.0" and d.get("lockDH") == "900.0" else d)'
}
stamp() { md5sum "$grid" | cut -d' ' -f1; }
panels() { app_windows | wc -l; }
preview() { xdotool search --onlyvisible --name 'Quorvane lock-screen preview' 2>/dev/null | head -n1 || true; }

for _ in $(seq 150); do [[ -n "$(row section:lock)" ]] && break; sleep 0.1; done
read -r x y <<<"$(row section:lock)"
check "the sidebar shows the Lock Screen row" yes "$([[ -n "$x" ]] && echo yes || echo no)"
click_at "$x" "$y"
wait_at fullscreen
check "the row opens the Lock Screen" 1 "$(grep -c 'settings pane lockPane titled Sperrbildschirm' "$log" || true)"
check "three tiles show, the note is hidden" "tile:battery tile:clock tile:weather " "$(eventually "tile:battery tile:clock tile:weather " tiles)"
check "Arrange them for me is offered" yes "$(has arrange)"
check "Copy desktop 1:1 is not" no "$(has copyDesktop)"

# The full-screen preview, closed by Escape.
read -r x y <<<"$(at fullscreen)"
click_at "$x" "$y"
for _ in $(seq 50); do [[ -n "$(preview)" ]] && break; sleep 0.1; done
win="$(preview)"
check "See it full screen opens a window" yes "$([[ -n "$win" ]] && echo yes || echo no)"
if [[ -n "$win" ]]; then
    # openbox sets the state and the size a moment after the map.
    for _ in $(seq 100); do
        [[ "$(xwininfo -id "$win" 2>/dev/null | awk '/-geometry/ {print $2}')" == 1440x900+0+0 &&
            "$(xprop -id "$win" _NET_WM_STATE 2>/dev/null)" == *_NET_WM_STATE_FULLSCREEN* ]] && break
        sleep 0.05
    done
    check "it covers the screen" "1440x900+0+0" "$(xwininfo -id "$win" | awk '/-geometry/ {print $2}')"
    check "it is full screen" yes "$(xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN && echo yes || echo no)"
    check "it has no frame" yes "$(xwininfo -id "$win" -frame | grep -q 'Relative upper-left X:  0' && echo yes || echo no)"
    xdotool key Escape
    for _ in $(seq 50); do [[ -z "$(preview)" ]] && break; sleep 0.1; done
    check "Escape closes it" "" "$(preview)"
fi
check "the pane stays" yes "$(has fullscreen)"

# Arrange them for me, then Copy desktop 1:1.
read -r x y <<<"$(at arrange)"
click_at "$x" "$y"
for kind in clock weather battery; do
    check "$kind gets its own place" yes "$(eventually yes formatted "$kind")"
done
check "the note keeps no place" "" "$(keys_of stickynote)"
wait_at copyDesktop
check "Copy desktop 1:1 is offered" yes "$(has copyDesktop)"
read -r x y <<<"$(at copyDesktop)"
click_at "$x" "$y"
check "Copy desktop 1:1 takes the places away" "" "$(eventually "" bash -c "$(declare -f keys_of); grid='$grid'; keys_of clock; keys_of weather; keys_of battery")"

# A drag writes once, on release, on the pitch. It starts where the pane
# logged the battery after Copy desktop 1:1 moved it (the first line that no
# longer offers that tool), not where it stood before.
check "Copy desktop 1:1 is no longer offered" no "$(eventually no has copyDesktop)"
wait_at tile:battery
read -r x y <<<"$(at tile:battery)"
before="$(stamp)"
xdotool mousemove "$x" "$y" mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove $((x + step * 25)) $((y - step * 6))
    sleep 0.15
done
check "nothing is written while dragging" "$before" "$(stamp)"
xdotool mouseup 1
check "the release writes grid.json" changed "$(for _ in $(seq 50); do [[ "$(stamp)" != "$before" ]] && break; sleep 0.1; done; [[ "$(stamp)" != "$before" ]] && echo changed)"
after="$(stamp)"
sleep 1
check "and writes it once" "$after" "$(stamp)"
check "the top-left lands on the 108-point pitch" yes "$(keys_of battery | python3 -c '
import sys
d = dict(p.split("=", 1) for p in sys.stdin.read().split())
left = float(d["lockX"]) * 1440 - 48
top = float(d["lockY"]) * 900 - 48
near = lambda v: abs(v - round(v / 108) * 108) < 0.5
print("yes" if near(left) and near(top) else (left, top))')"

# The gallery adds a lock-only sticky note.
windows="$(panels)"
read -r px py <<<"$(at fullscreen)"
into_view() { # name: scrolls the page until it stands on the screen
    local x y
    for _ in $(seq 40); do
        read -r x y <<<"$(at "$1")"
        [[ -n "$y" && "$y" -lt 820 && "$y" -gt 220 ]] && return
        xdotool mousemove "$px" 400 click "$([[ -n "$y" && "$y" -le 220 ]] && echo 4 || echo 5)"
        sleep 0.2
    done
}
into_view gallery:stickynote
read -r x y <<<"$(at gallery:stickynote)"
click_at "$x" "$y"
wait_at chip:wide
into_view chip:wide
read -r x y <<<"$(at chip:wide)"
click_at "$x" "$y"
sleep 0.3
read -r x y <<<"$(at add)"
click_at "$x" "$y"
count_notes() { python3 -c 'import json, sys; print(sum(i["kind"] == "stickynote" for i in json.load(open(sys.argv[1]))["instances"]))' "$grid"; }
check "Add makes a second note" 2 "$(eventually 2 count_notes)"
new_note() { keys_of stickynote | grep lockOnly=1 | tr ' ' '\n' | grep -v '^lock[XY]=' | tr '\n' ' ' | sed 's/ $//'; }
check "a lock-only note shown at wide with a place" "lockDH=900.0 lockDW=1440.0 lockOnly=1 lockScreen=show lockSize=wide" "$(eventually "lockDH=900.0 lockDW=1440.0 lockOnly=1 lockScreen=show lockSize=wide" new_note)"
check "it is selected, with its privacy note" yes "$(eventually yes has selected:stickynote:note)"
sleep 0.5
check "no new desktop window" "$windows" "$(panels)"
wait_at takeoff
into_view takeoff
read -r x y <<<"$(at takeoff)"
click_at "$x" "$y"
check "Take off the lock screen removes it" 1 "$(eventually 1 count_notes)"

# Privacy: the clock's switch, then Safe defaults.
for _ in $(seq 20); do [[ -n "$(at tab:privacy)" ]] && break; xdotool mousemove "$px" "$py" click 4; sleep 0.2; done
read -r x y <<<"$(at tab:privacy)"
click_at "$x" "$y"
wait_at switch:clock
check "the Privacy tab counts three" yes "$(eventually yes has privacyCount:3)"
read -r x y <<<"$(at switch:clock)"
click_at "$x" "$y"
check "the switch hides the clock" "lockScreen=hide" "$(eventually "lockScreen=hide" keys_of clock)"
check "the count drops by one" yes "$(eventually yes has privacyCount:2)"
wait_at button:reset
read -r x y <<<"$(at button:reset)"
click_at "$x" "$y"
check "Safe defaults clears every choice" 0 "$(eventually 0 bash -c "grep -c '\"lockScreen\"' '$grid' || true")"

[[ $failures -eq 0 ]] || { geometry; cp "$log" "${QV_KEEP_LOG:-/dev/null}"; }
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
