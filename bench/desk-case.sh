# Sourced by the bench scripts that show one desktop case under a private X
# server; its functions other than desk_screen are called after
# tests/x11/session.sh.
#   starter | starter-high | busy | busy-pointer | time | time-pointer |
#   custom-DESK
# (busy: one tile of every built kind, bench/built-kinds.sh; time: the eleven
# time kinds, large, seconds shown; custom-DESK: a desktop of
# bench/custom-desk.py, custom-twelve, custom-dashboard, custom-big ...,
# its web sources on a local answer server started here; with
# QV_CUSTOM_CHANGING=1 its /bench/items answers change each time)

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
    custom-*) desk_custom "${name#custom-}" "$app" "$grid" "$data" "$folder"; return ;;
    *) echo "no desktop case $name" >&2; return 2 ;;
    esac
    printf '{"quorvane.openWindowAtLaunch": false, "quorvane.lastLaunchedVersion": "%s"%s}\n' \
        "$("$app" --version 2>/dev/null | awk '{print $2}')" "$members" >"$folder/quorvane/defaults.json"
    weather_offline "$folder"
}

# A custom widget desktop (bench/custom-desk.py) with its answer server
# (bench/custom-answers.py), which is stopped by its pid with the rest.
desk_custom() { # desk app grid data folder
    local here src items=20 port
    here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
    src="$here/.."
    [[ $1 == big ]] && items=26785
    python3 -u "$here/custom-answers.py" "$src/tests/custom/templates/answers" "$items" "${QV_CUSTOM_CHANGING:-0}" \
        >"$work/answers.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do grep -q '^port ' "$work/answers.log" 2>/dev/null && break; sleep 0.05; done
    port="$(sed -n 's/^port //p' "$work/answers.log")"
    "$3" "$4"
    weather_offline "$5"
    tiles=$(python3 "$here/custom-desk.py" "$1" "$4" "$5" "http://127.0.0.1:$port" "$src/tests/custom/templates/golden" \
        "$("$2" --version 2>/dev/null | awk '{print $2}')")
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

# The exit trap of a bench that runs each side in a subshell of its own (their
# pids in `sides`) over the folder `top`: every side stopped by its pid and
# waited for, then the folder removed.
sides_cleanup() {
    local p
    for p in "${sides[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${sides[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$top"
}
