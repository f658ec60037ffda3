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
