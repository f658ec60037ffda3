# Sourced after session.sh by the live tests of one widget: private XDG
# folders, no settings window at launch, and a desktop folder `desk` whose
# grid.json holds one tile.
# Usage: place_one_tile STARTER_GRID_TOOL KIND SIZE SETTINGS_JSON
place_one_tile() {
    desktop_only_home
    desk="$work/desk"
    mkdir -p "$desk"
    "$1" "$desk"
    python3 - "$desk/grid.json" "$2" "$3" "$4" <<'PY'
import json, sys
path, kind, size, settings = sys.argv[1:5]
grid = json.load(open(path))
tile = grid["instances"][0]
tile.update(kind=kind, size=size, settings=json.loads(settings))
grid["instances"] = [tile]
json.dump(grid, open(path, "w"))
PY
}

# Starts `$app` on `desk` (its log in desk/app.log), with the arguments in the
# array `app_args` if one is set, and sets `window` to its first mapped
# window, or to nothing after 20 s.
start_on_desk() {
    QVX_APP_SUPPORT_DIR="$desk" "$app" ${app_args[@]+"${app_args[@]}"} >"$desk/app.log" 2>&1 &
    pids+=($!)
    window="$(wait_app_windows "${pids[-1]}" | head -n1)"
}

# A window of the program's own that maps late (the settings window, opened
# when no tray host answers in time) would cover the tile: every window of
# pid $1 but the tile's ("quorvane") is put away; call it before a shot or a click.
hide_other_windows() {
    local id
    for id in $(app_windows "$1"); do
        [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == quorvane ]] || xdotool windowminimize --sync "$id" 2>/dev/null || true
    done
}

# Sets one preference of the private config folder: KEY to the JSON VALUE.
# Usage: set_preference KEY VALUE_JSON
set_preference() {
    python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$1" "$2" <<'PY'
import json, os, sys
path, key, value = sys.argv[1:4]
prefs = json.load(open(path)) if os.path.exists(path) else {}
prefs[key] = json.loads(value)
os.makedirs(os.path.dirname(path), exist_ok=True)
json.dump(prefs, open(path, "w"), indent=2)
PY
}

# The screen point of the upper-left corner of `window`: "X Y".
window_origin() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }
# The window points of the last COUNT custom controls of PART (the lines the
# program logs under quorvane.custom.controls), one "X Y" a line, waiting up
# to 3 s for them to be laid out.
# Usage: control_points PART COUNT
control_points() {
    for _ in $(seq 60); do (($(grep -cF "Custom control $1 at" "$desk/app.log" || true) >= $2)) && break; sleep 0.05; done
    grep -F "Custom control $1 at" "$desk/app.log" | tail -n"$2" | sed -n 's/.* at \([0-9-]*\),\([0-9-]*\) of its window.*/\1 \2/p'
}
