# Sourced by the bench scripts that show one desktop case under a private X
# server; its functions other than desk_screen are called after
# tests/x11/session.sh.
#   starter | starter-high | busy | busy-pointer | time | time-pointer | sparklines
# (busy: one tile of every built kind, bench/built-kinds.sh; time: the eleven
# time kinds, large, seconds shown; sparklines: the starter and twelve wide
# custom tiles, each the processor load as a number and a sparkline)

# The screen case NAME is measured on (the time cases at 1920 x 1080), unless
# QV_XVFB_SCREEN is set: export before tests/x11/session.sh starts the server.
desk_screen() { # name
    local screen=2560x1440x24
    [[ $1 == time* ]] && screen=1920x1080x24
    export QV_XVFB_SCREEN="${QV_XVFB_SCREEN:-$screen}"
}

# Lays out case NAME for APP: the grid (made by the starter-grid tool GRID)
# in DATA, the program's preferences and the offline weather hosts in FOLDER.
# Sets `tiles` to the number of panels it shows. Fails on an unknown case.
desk_case() { # name app grid data folder
    local name="$1" app="$2" grid="$3" data="$4" folder="$5" members="" built
    mkdir -p "$data" "$folder/quorvane"
    tiles=4
    case $name in
    starter) "$grid" "$data" ;;
    starter-high) "$grid" "$data"; members=', "quorvane.energyMode": "high"' ;;
    busy | busy-pointer) source "$(dirname "${BASH_SOURCE[0]}")/built-kinds.sh"; mapfile -t built < <(built_kinds "$app")
        "$grid" "$data" busy "${built[@]}"; tiles=$(grep -o '"kind"' "$data/grid.json" | grep -c .) ;;
    time | time-pointer) "$grid" "$data" time; tiles=11 ;;
    sparklines) "$grid" "$data"; tiles=16
        python3 - "$data" <<'PY'
import json, os, sys, uuid
data = sys.argv[1]
grid = json.load(open(os.path.join(data, "grid.json")))
widgets = []
for i in range(12):
    wid = str(uuid.uuid4()).upper()
    widgets.append({"schema": 6, "id": wid, "name": "Load %d" % (i + 1), "sizes": ["wide"],
                    "rows": [{"elements": [{"type": "text", "text": "CPU {cpu} %"}]},
                             {"elements": [{"type": "sparkline", "text": "{cpu}"}]}]})
    grid["instances"].append({"id": str(uuid.uuid4()).upper(), "kind": "custom." + wid, "size": "wide",
                              "order": 4 + i, "page": 0, "col": (i % 6) * 2, "row": 2 + i // 6})
json.dump(grid, open(os.path.join(data, "grid.json"), "w"))
json.dump({"schema": 6, "widgets": widgets}, open(os.path.join(data, "custom-widgets.json"), "w"))
PY
        ;;
    *) echo "no desktop case $name" >&2; return 2 ;;
    esac
    printf '{"quorvane.openWindowAtLaunch": false, "quorvane.lastLaunchedVersion": "%s"%s}\n' \
        "$("$app" --version 2>/dev/null | awk '{print $2}')" "$members" >"$folder/quorvane/defaults.json"
    weather_offline "$folder"
}

# Waits (up to 20 s) until COUNT of the program's panels show.
wait_for_tiles() { # count
    for _ in $(seq 1000); do
        [[ "$(xdotool search --onlyvisible --class quorvane 2>/dev/null | grep -c .)" -eq $1 ]] && break
        sleep 0.02
    done
}

# Rests the pointer on the centre of the shown tile nearest the screen's
# top-left corner (of the program PID, where given).
pointer_on_tile() { # [pid]
    local w best="" x=0 y=0
    for w in $(app_windows "${1:-}"); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        if [[ -z $best ]] || ((X + Y < best)); then best=$((X + Y)) x=$((X + WIDTH / 2)) y=$((Y + HEIGHT / 2)); fi
    done
    xdotool mousemove "$x" "$y"
}
