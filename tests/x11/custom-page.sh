#!/usr/bin/env bash
# The Custom Widgets page in a real window: the sidebar row, "Can't find
# yours?", the search's "Build a custom widget" and the Settings & Design
# banner each show the page; a custom widget found in the search opens its
# editor; New widget stores "My widget" before its editor opens and Cancel
# keeps it; Import… stores a file with a new id and opens it, twice two ids;
# a newer file gives its alert; Export… writes the file without headers; Add
# puts the kind in grid.json and a tile on the desktop; Delete takes the tiles
# and the widget into the bin; Restore brings it back. A private X server with
# openbox and a private session bus; every process started here is stopped by
# its pid.
# Usage: custom-page.sh QUORVANE
set -euo pipefail
app="$1"

export QV_XVFB_SCREEN=1600x2600x24
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
settings_home
desk="$work/desk"
mkdir -p "$desk" "$work/files"
export HOME="$work/home"
mkdir -p "$HOME"
widgets="$desk/custom-widgets.json"
grid="$desk/grid.json"
python3 - "$widgets" <<'PY'
import json, sys
w = {"id": "0D1C7A62-52B6-4E0B-9E0D-9F3C2E1A7B11", "name": "Zyx load", "symbol": "cpu", "sizes": ["small", "large"],
     "rows": [{"elements": [{"type": "text", "text": "Processor"}, {"type": "value", "text": "{cpu}"}]}],
     "source": {"url": "https://example.org/load.json", "headers": {"X-Key": "s3cret"}}}
json.dump({"schema": 6, "widgets": [w]}, open(sys.argv[1], "w"))
PY
# A widget file to import, and one of a newer format.
python3 - "$work/files" <<'PY'
import json, sys
w = {"id": "7E57F11E-0000-4000-8000-000000000001", "name": "From a file", "symbol": "star", "sizes": ["wide"],
     "rows": [{"elements": [{"type": "text", "text": "Hello"}]}]}
json.dump(w, open(sys.argv[1] + "/shared.qvnidget", "w"))
w["schema"] = 9
json.dump(w, open(sys.argv[1] + "/newer.json", "w"))
PY

run=0
launch() {
    run=$((run + 1))
    log="$desk/app$run.log"
    QVX_APP_SUPPORT_DIR="$desk" QVX_CONFIG_SECTION=general "$app" "$@" >"$log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    for _ in $(seq 300); do grep -q "titled Settings & Design" "$log" && break; sleep 0.1; done
}
stop() { kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; }
count() { grep -c "$1" "$log" || true; }
wait_count() { for _ in $(seq 150); do [[ "$(count "$1")" -gt "${2:-0}" ]] && return; sleep 0.1; done; }
place() { grep -o "$1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $(NF-1), $NF}'; }
press() { # PATTERN [SEEN]: clicks where the log named PATTERN last, once named more than SEEN times
    wait_count "$1 at" "${2:-0}"
    read -r x y <<<"$(place "$1")"
    xdotool mousemove "$x" "$y" click 1
}
stored() { python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["widgets"]))' "$widgets"; }
names() { python3 -c 'import json,sys; print("|".join(w["name"] for w in json.load(open(sys.argv[1]))["widgets"]))' "$widgets"; }
ids() { python3 -c 'import json,sys; print(" ".join(w["id"] for w in json.load(open(sys.argv[1]))["widgets"]))' "$widgets"; }
kinds() { [[ -f "$grid" ]] && python3 -c 'import json,sys; print(" ".join(i["kind"]+":"+i.get("size","") for i in json.load(open(sys.argv[1]))["instances"]))' "$grid" || true; }
dialog() { # waits for a window of the program named $1 to be active
    for _ in $(seq 100); do
        w="$(xdotool getactivewindow 2>/dev/null || true)"
        [[ -n "$w" && "$(xdotool getwindowname "$w" 2>/dev/null)" == $1 ]] && return
        sleep 0.1
    done
}
shot() { import -window root "${QV_REVIEW_DIR:-$work}/custom-$1.png" 2>/dev/null || true; }
pages() { count "settings pane shows the custom widgets page"; }

launch
# 1. The four entries.
press "sidebar row section:custom"
wait_count "custom page shows 1 cards"
check "the sidebar row shows the page" 1 "$(pages)"
check "with no placeholder" 0 "$(count 'placeholderPane')"
check "one card with its summary" 1 "$(count 'custom card 0 Zyx load: 2 elements · 2 sizes; add enabled')"
shot page
press "sidebar row section:general"
press "design control bannerTitle"
wait_count "settings pane shows the custom widgets page" 1
check "the banner's Try it shows the page" 2 "$(pages)"
press "sidebar row section:general"
# "Can't find yours?" ends the list: in a window tall enough for all of it,
# named again once the list is built anew.
sleep 0.5
xdotool windowsize "$(xdotool search --onlyvisible --name '^Quorvane$' | head -n1)" 1400 2500
sleep 1
xdotool key ctrl+f
sleep 0.3
xdotool type --delay 30 a
xdotool key BackSpace Escape
wait_count "sidebar row notFoundCard at"
press "sidebar row notFoundCard"
wait_count "settings pane shows the custom widgets page" 2
check "Can't find yours? shows the page" 3 "$(pages)"
press "sidebar row section:general"
sleep 0.5
xdotool key ctrl+f
sleep 0.3
xdotool type --delay 30 qqzznothing
wait_count "sidebar row buildWidget at"
press "sidebar row buildWidget"
wait_count "settings pane shows the custom widgets page" 3
check "the search's Build a custom widget shows the page" 4 "$(pages)"
# A custom widget found in the search opens in the editor.
xdotool key ctrl+f
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 30 "Zyx load"
wait_count 'sidebar lists 1 hits for "Zyx load"'
xdotool key Return
wait_count "The custom widget editor opens at"
check "a custom widget found in the search opens its editor, as large as the screen allows" 1 "$(count 'The custom widget editor opens at 1200 x 820')"
sleep 0.5
xdotool key Escape
sleep 0.5

# 2. New widget: stored before the editor, kept by Cancel.
press "custom control customNew"
wait_count "The custom widget editor opens" 1
check "My widget is stored before the editor opens" "Zyx load|My widget" "$(names)"
shot editor
xdotool key Escape
sleep 0.8
check "Cancel keeps it" 2 "$(stored)"

# 3. Import… twice: two new ids; the newer file gives its alert.
for round in 1 2; do
    seen="$(count 'The custom widget editor opens')"
    press "custom control customImport" "$((round == 1 ? 0 : 0))"
    dialog "Import"
    sleep 0.5
    xdotool type --delay 10 "$work/files/shared.qvnidget"
    xdotool key Return
    wait_count "The custom widget editor opens" "$seen"
    sleep 0.5
    xdotool key Escape
    sleep 0.8
done
check "two imports store two widgets" 4 "$(stored)"
check "each with a new id" 0 "$(ids | grep -c 7E57F11E || true)"
check "and two different ids" 4 "$(ids | tr ' ' '\n' | sort -u | wc -l)"
press "custom control customImport"
dialog "Import"
sleep 0.5
xdotool type --delay 10 "$work/files/newer.json"
xdotool key Return
wait_count "custom alert Couldn’t import that file"
check "a newer file's alert" 1 "$(count 'custom alert Couldn’t import that file / This widget was made with a newer version (schema 9).')"
shot import-alert
xdotool key Escape
sleep 0.5
check "and nothing stored" 4 "$(stored)"

# 4. Export… from the first card's menu: the file without headers.
press "custom control cardMenu_0"
wait_count "custom menu 1 Export…"
press "custom menu 1 Export…"
dialog "Export"
check "the export panel is titled Export" Export "$(xdotool getwindowname "$(xdotool getactivewindow)")"
check "and carries the headers note inside it" 1 "$(count 'custom file panel: Export | Request headers are not saved into the file. Whoever opens it enters their own.')"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 10 "$work/files/out.qvnidget"
xdotool key Return
for _ in $(seq 50); do [[ -s "$work/files/out.qvnidget" ]] && break; sleep 0.1; done
check "the exported file is written" 1 "$([[ -s "$work/files/out.qvnidget" ]] && echo 1 || echo 0)"
check "without the header's name or value" 0 "$(grep -c 'X-Key\|s3cret' "$work/files/out.qvnidget" || true)"
check "with sorted keys" 1 "$(python3 -c 'import json,sys; t=open(sys.argv[1]).read(); print(int(t.strip()==json.dumps(json.loads(t),indent=2,sort_keys=True,ensure_ascii=False).strip() or list(json.loads(t))==sorted(json.loads(t))))' "$work/files/out.qvnidget")"

# 5. Add: the kind at its largest size in grid.json, and a tile on the desktop.
before="$(app_windows "$app_pid" | wc -l)"
press "custom control cardAdd_0"
for _ in $(seq 50); do kinds | grep -q "custom.0D1C7A62" && break; sleep 0.1; done
check "grid.json gains the custom kind at its largest size" "custom.0D1C7A62-52B6-4E0B-9E0D-9F3C2E1A7B11:large" "$(kinds)"
sleep 1.5
after="$(app_windows "$app_pid" | wc -l)"
check "a tile appears on the desktop" 1 "$([[ $after -gt $before ]] && echo 1 || echo 0)"
wait_count "custom card 0 Zyx load: 2 elements · 1 on desktop"
check "the card counts the copy" 1 "$([[ "$(count 'custom card 0 Zyx load: 2 elements · 1 on desktop')" -ge 1 ]] && echo 1 || echo 0)"
shot added

# 6. Delete from the menu: the alert, every tile, then the bin; Restore.
sleep 1
menus="$(count 'custom menu [0-9] Delete')"
for _ in 1 2 3; do
    press "custom control cardMenu_0"
    wait_count "custom menu [0-9] Delete" "$menus"
    [[ "$(count 'custom menu [0-9] Delete')" -gt "$menus" ]] && break
done
check "the menu offers Remove from desktop while placed" 1 "$([[ "$(count 'custom menu 2 Remove from desktop')" -ge 1 ]] && echo 1 || echo 0)"
press "custom menu [0-9] Delete"
wait_count "custom alert Delete “.*Zyx load.*”?"
check "the delete alert names the widget whole and its copy in words" 1 "$(count 'custom alert Delete “.*Zyx load.*”? / It is on your desktop once. That copy goes too.')"
press "custom control deleteConfirm"
for _ in $(seq 50); do [[ "$(stored)" == 3 ]] && break; sleep 0.1; done
check "Delete takes the widget" 3 "$(stored)"
check "and its tile" "" "$(kinds)"
wait_count "custom page shows 3 cards, 1 deleted"
press "custom control customDeletedHeader"
press "custom control customRestore_0"
for _ in $(seq 50); do [[ "$(stored)" == 4 ]] && break; sleep 0.1; done
check "Restore brings it back" 4 "$(stored)"
check "under its own id" 1 "$(ids | grep -c 0D1C7A62 || true)"
shot restored
[[ -z "${QV_REVIEW_DIR:-}" ]] || cp "$log" "$QV_REVIEW_DIR/custom-page.log"
stop

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
