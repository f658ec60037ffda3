#!/usr/bin/env bash
# A huge custom tile live under a real X server, placed from grid.json, its
# widget in custom-widgets.json. Clicks by xdotool: the counter's plus three
# times gives 3 in "quorvane.custom.counters" (and 3 again after a restart),
# the minus at 0 does nothing; the second checklist item stores mask 2 and a
# second click 0; a choice segment stores its option in
# "quorvane.custom.choices"; the tea timer of 0.1 minutes starts and ends at
# 0:00 with its reset button; a set button makes "{var:mood}" read calm; a
# copy button puts its rendered target on the clipboard; an open button hands
# its address to the desktop's opener (a stand-in xdg-open recording its
# arguments); an app button starts the entry's program with no argument.
# Where each control lies comes from the tile's own lines (parts and centres
# only). Every process started here is stopped by its pid.
# Usage: custom-controls-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }
# A preference as JSON; data values (counters, timers) decoded from their Base64.
read_pref='import base64,json,sys
v=json.load(open(sys.argv[1])).get(sys.argv[2])
if isinstance(v, dict) and "$data" in v: v=json.loads(base64.b64decode(v["$data"]))
'
stored() { # preference key
    python3 -c "$read_pref"'
print(json.dumps(v, sort_keys=True))' "$XDG_CONFIG_HOME/quorvane/defaults.json" "$1" 2>/dev/null || echo none
}
wait_stored() { # key python-expression-on-v
    local v
    for _ in $(seq 100); do
        v="$(python3 -c "$read_pref"'
print(eval(sys.argv[3]))' "$XDG_CONFIG_HOME/quorvane/defaults.json" "$1" "$2" 2>/dev/null || echo none)"
        [[ "$v" != "none" && "$v" != "None" && "$v" != "False" ]] && { echo "$v"; return 0; }
        sleep 0.05
    done
    echo "$v"
}
# The window point of a control part, from the last line naming it.
where() { grep -F "Custom control $1 at" "$desk/app.log" | tail -n1 | sed -n 's/.* at \([0-9-]*\),\([0-9-]*\) of its window.*/\1 \2/p'; }
press() { # part
    local px py x y
    for _ in $(seq 60); do [[ -n "$(where "$1")" ]] && break; sleep 0.05; done
    read -r px py <<<"$(where "$1")"
    read -r x y < <(geometry)
    xdotool mousemove "$((x + px))" "$((y + py))" click 1
    sleep 0.25
    xdotool mousemove 0 0
}

mkdir -p "$work/fake" "$work/apps/applications"
cat >"$work/fake/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$work/opened"
SH
chmod +x "$work/fake/xdg-open"
cat >"$work/fake/tea-brewer" <<SH
#!/bin/sh
printf '%s\n' "\$#" >"$work/brewed"
SH
chmod +x "$work/fake/tea-brewer"
printf '[Desktop Entry]\nType=Application\nName=Tea Brewer\nExec=%s\n' "$work/fake/tea-brewer" >"$work/apps/applications/org.example.Tea.desktop"

id="C0FFEE00-0000-4000-8000-000000000001"
place_one_tile "$starter" "custom.$id" huge '{}'
cat >"$desk/custom-widgets.json" <<JSON
{"schema": 6, "widgets": [{"schema": 6, "id": "$id", "name": "Controls", "accent": "#FF8A3D", "sizes": ["huge"], "link": "https://example.org/controls",
  "rows": [{"elements": [{"type": "counter", "name": "cups", "max": 4, "text": "Cups"},
                         {"type": "checklist", "name": "chores", "items": ["Dishes", "Plants", "Post"]}]},
           {"elements": [{"type": "choice", "name": "city", "items": ["Paris", "Oslo", "Rome"]}]},
           {"elements": [{"type": "timer", "name": "tea", "minutes": 0.1, "text": "Tea"}, {"type": "text", "text": "mood {var:mood}"}]},
           {"elements": [{"type": "button", "text": "Calm", "action": {"type": "set", "target": "mood=calm"}},
                         {"type": "button", "text": "Copy", "action": {"type": "copy", "target": "feeling {var:mood}"}}]},
           {"elements": [{"type": "button", "text": "Site", "action": {"type": "open", "target": "https://example.org/tea?cups=3"}},
                         {"type": "button", "text": "Brew", "action": {"type": "app", "target": "tea brewer"}}]}]}]}
JSON
launch() {
    QT_LOGGING_RULES="quorvane.custom.controls.info=true" QVX_SILENT=0 QVX_NO_KEYCHAIN=0 \
        XDG_DATA_DIRS="$work/apps" PATH="$work/fake:$PATH" start_on_desk
}
launch
check "the custom tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
xdotool mousemove 0 0
sleep 0.5
[[ -n "$keep" ]] && mkdir -p "$keep" && import -window "$window" "$keep/custom-controls-start.png" || true

press minus
check "the minus at 0 stores nothing" null "$(stored quorvane.custom.counters)"
for _ in 1 2 3; do press plus; done
check "plus three times stores cups 3" 3 "$(wait_stored quorvane.custom.counters 'v and v.get("cups",{}).get("value")==3 and 3')"
press item1
check "the second item stores mask 2" 2 "$(wait_stored quorvane.custom.counters 'v.get("chores",{}).get("value")==2 and 2')"
press item1
check "a second click stores mask 0" 0 "$(wait_stored quorvane.custom.counters 'v.get("chores",{}).get("value")==0 and "0"')"
press option.2
check "a segment stores its option" '"Rome"' "$(wait_stored quorvane.custom.choices 'v and json.dumps(v.get("city"))')"
press main
check "play starts the timer" yes "$(wait_stored quorvane.custom.timers 'v and "tea" in v and "yes"')"
sleep 0.5
[[ -n "$keep" ]] && import -window "$window" "$keep/custom-controls-running.png" || true
sleep 6.5
for _ in $(seq 60); do [[ -n "$(where reset)" ]] && break; sleep 0.05; done
check "at the end the reset button shows" yes "$([[ -n "$(where reset)" ]] && echo yes || echo no)"
[[ -n "$keep" ]] && import -window "$window" "$keep/custom-controls-ended.png" || true
press reset
check "reset removes the timer" no "$(wait_stored quorvane.custom.timers 'v is not None and ("yes" if "tea" in v else "no")')"

# The four buttons of the last layout, in layout order: Calm, Copy, Site, Brew.
mapfile -t buttons < <(grep -F "Custom control button at" "$desk/app.log" | tail -n4 | sed -n 's/.* at \([0-9-]*\),\([0-9-]*\) of its window.*/\1 \2/p')
read -r x y < <(geometry)
read -r px py <<<"${buttons[0]}"
xdotool mousemove "$((x + px))" "$((y + py))" click 1
check "set makes the variable calm" '"calm"' "$(wait_stored quorvane.custom.variables 'v and json.dumps(v.get("mood"))')"
sleep 0.3
read -r px py <<<"${buttons[1]}"
xdotool mousemove "$((x + px))" "$((y + py))" click 1
sleep 0.4
check "copy puts the rendered target on the clipboard" "feeling calm" "$(timeout 3 xclip -o -selection clipboard 2>/dev/null || echo none)"
read -r px py <<<"${buttons[2]}"
xdotool mousemove "$((x + px))" "$((y + py))" click 1
for _ in $(seq 60); do [[ -s "$work/opened" ]] && break; sleep 0.05; done
check "the opener got one argument" 1 "$(head -n1 "$work/opened" 2>/dev/null || echo none)"
check "the argument is the address" "https://example.org/tea?cups=3" "$(sed -n 2p "$work/opened" 2>/dev/null || echo none)"
read -r px py <<<"${buttons[3]}"
xdotool mousemove "$((x + px))" "$((y + py))" click 1
# The first click asks whether this widget may start the application.
dialog="$(timeout 10 xdotool search --sync --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1)"
check "the first click of the app button asks" yes "$([[ -n "$dialog" ]] && echo yes || echo no)"
check "nothing starts before the answer" none "$(cat "$work/brewed" 2>/dev/null || echo none)"
[[ -n "$dialog" ]] && xdotool windowactivate --sync "$dialog" key --clearmodifiers Return
for _ in $(seq 60); do [[ -s "$work/brewed" ]] && break; sleep 0.05; done
check "the app's program started with no argument" 0 "$(cat "$work/brewed" 2>/dev/null || echo none)"
rm -f "$work/brewed"
xdotool mousemove "$((x + px))" "$((y + py))" click 1
for _ in $(seq 60); do [[ -s "$work/brewed" ]] && break; sleep 0.05; done
check "a second click starts it without asking" 0 "$(cat "$work/brewed" 2>/dev/null || echo none)"
xdotool mousemove 0 0
sleep 0.3
[[ -n "$keep" ]] && import -window "$window" "$keep/custom-controls-after.png" || true

# The help of the tile's link: a small window of the program's own under the pointer.
tips() { xwininfo -root -tree | grep -c '"quorvane": ("quorvane" "quorvane")' || true; }
before="$(tips)"
read -r x y < <(geometry)
xdotool mousemove "$((x + 46))" "$((y + 46))"
sleep 0.2
xdotool mousemove "$((x + 48))" "$((y + 47))"
shown=no
for _ in $(seq 40); do (($(tips) > before)) && shown=yes && break; sleep 0.05; done
check "resting on the linked tile shows its help" yes "$shown"
xdotool mousemove 0 0

app_pid="${pids[-1]}"
kill "$app_pid"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
launch
check "after a restart the tile is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
check "the counter is kept across a restart" 3 "$(wait_stored quorvane.custom.counters 'v.get("cups",{}).get("value")')"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
