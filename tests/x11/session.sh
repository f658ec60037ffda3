# Sourced by the scripts that need a private X server with openbox: starts
# both in the background, exports DISPLAY, and stops every process listed in
# `pids` by its pid on exit, then removes the folder `work`. QV_XVFB_SCREEN
# sets the screen's size (1440x900x24); QV_XVFB_NORESET=1 keeps RandR
# monitors after the last client leaves; QV_XVFB_NO_COMPOSITE=1 starts it
# without the Composite extension (no translucent windows, and no copy of a
# window's pixels kept by the server: a window moved away exposes the ones
# below to their programs); QV_XVFB_WRAP="CMD ARGS" starts the server under CMD
# (a profiler: the server is then its child). desktop_only_home gives the program
# private XDG folders and keeps the settings window closed at launch (and the
# first-run guide seen, so a window opened later shows no guide).
# weather_offline CONFIG_HOME (weather-offline.sh) points every weather host
# at a closed port on this machine: a test desktop's weather tile stays here.
# session_bus starts a private session bus and exports its address;
# settings_page PAGE (after settings_home) makes the Settings & Design
# section open on that page, as if the user had chosen it before.
# settings_home gives private XDG folders with only the first-run guide seen
# (and the weather offline), so the settings window opens at launch and no
# sheet covers it.
work="$(mktemp -d)"
pids=()
x11_cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    # A process this shell did not start (a restarted program) is not its
    # child, so wait returns at once: poll until it has gone before removing
    # the folder it may still be writing to.
    for pid in "${pids[@]}"; do
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || continue 2; sleep 0.05; done
        kill -9 "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap x11_cleanup EXIT

# A server or window manager that fails to come up is started again (three
# tries) and its log shown; a session without them fails at once rather than
# spending the test's time waiting on a display that is not there.
start_xvfb() {
    : >"$work/display"
    ${QV_XVFB_WRAP:-} Xvfb -displayfd 3 -screen 0 "${QV_XVFB_SCREEN:-1440x900x24}" ${QV_XVFB_NORESET:+-noreset} \
        ${QV_XVFB_NO_COMPOSITE:+-extension Composite} -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    pids+=("$xvfb_pid")
    for _ in $(seq 600); do
        [[ -s "$work/display" ]] && return 0
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    [[ -s "$work/display" ]] && return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    return 1
}
start_openbox() {
    local pid
    openbox --sm-disable 2>"$work/openbox.log" &
    pid=$!
    pids+=("$pid")
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 1
}
x_ready=""
for try in 1 2 3; do
    if start_xvfb; then
        export DISPLAY=":$(head -n1 "$work/display")"
        if start_openbox; then x_ready=1; break; fi
        echo "openbox did not start on $DISPLAY (try $try):" >&2
        cat "$work/openbox.log" >&2
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        continue
    fi
    echo "Xvfb did not start (try $try):" >&2
    cat "$work/xvfb.log" >&2
done
if [[ -z "$x_ready" ]]; then
    echo "no X server with a window manager could be started" >&2
    exit 1
fi
unset QT_QPA_PLATFORM

# The mapped windows of the program, one a line; with a pid $1 only those of
# that process, by the pid Qt puts on each window (never a window of a
# program stopped a moment ago that the server has not yet destroyed). A
# search that meets a window going away (a closed menu, openbox's frame of a
# stopped program) dies on an X error (BadWindow) with half a list: it is
# asked again.
app_windows() {
    local out
    for _ in $(seq 20); do
        out="$(xdotool search --all --onlyvisible ${1:+--pid "$1"} --class quorvane 2>"$work/search.err" || true)"
        grep -q "X Error" "$work/search.err" || break
    done
    printf '%s\n' "$out" | sed '/^$/d'
}
# Waits up to 60 s (a loaded machine starts slowly) for the program with pid $1 to map at least ${2:-1}
# windows and prints them, one a line (or what it has after 60 s).
wait_app_windows() {
    local found="" deadline=$((SECONDS + 60))
    while :; do
        found="$(app_windows "$1")"
        [[ -n "$found" && $(wc -l <<<"$found") -ge ${2:-1} ]] && break
        ((SECONDS < deadline)) || break
        sleep 0.05
    done
    printf '%s\n' "$found" | sed '/^$/d'
}
# wait_active WINDOW: returns once openbox made WINDOW the active one (15 s
# at most); the keys sent next go to it.
wait_active() {
    for _ in $(seq 300); do
        [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]] && return
        sleep 0.05
    done
}
# open_menu PID COMMAND...: runs COMMAND, which opens a menu or a popup list
# of the program with pid PID, and returns once the program has mapped its
# window and drawn its items (5 s at most each), so that keys sent next reach
# it: a menu takes the keyboard when the program sees it mapped, before it
# draws its items over what the screen showed there. context_menu PID X Y
# [BUTTON] opens one with a right click (or BUTTON) at X,Y.
open_menu() {
    local pid="$1" before menu="" crop
    shift
    before="$(app_windows "$pid" | sort)"
    # What the screen showed there before: a menu shown again may show it
    # until it draws its items.
    import -window root "$work/menu-under.png"
    "$@"
    for _ in $(seq 100); do
        menu="$(comm -13 <(echo "$before") <(app_windows "$pid" | sort) | head -n1)"
        [[ -n "$menu" ]] && break
        sleep 0.05
    done
    [[ -n "$menu" ]] || return 0
    crop="$(window_crop "$menu")"
    convert "$work/menu-under.png" -crop "$crop" +repage "$work/menu-under-part.png"
    for _ in $(seq 50); do
        shot menu "$crop"
        [[ "$(differ menu-under menu)" =~ ^[1-9] ]] && return 0
        sleep 0.05
    done
}
context_menu() { open_menu "$1" xdotool mousemove "$2" "$3" click "${4:-3}"; }
source "$(dirname "${BASH_SOURCE[0]}")/weather-offline.sh"
source "$(dirname "${BASH_SOURCE[0]}")/shots.sh"

desktop_only_home() {
    export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
    mkdir -p "$XDG_CONFIG_HOME/quorvane"
    printf '{"quorvane.openWindowAtLaunch": false, "quorvane.hasSeenGuide.v225": true}' >"$XDG_CONFIG_HOME/quorvane/defaults.json"
    weather_offline "$XDG_CONFIG_HOME"
}

# session_bus starts a private session bus, stopped by its pid with the rest,
# and exports its address.
session_bus() {
    dbus-daemon --session --address="unix:dir=$work" --nofork --print-address=3 3>"$work/bus.address" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 600); do [[ -s "$work/bus.address" ]] && break; sleep 0.05; done
    export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus.address")"
}

settings_home() {
    export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
    mkdir -p "$XDG_CONFIG_HOME/quorvane"
    # The location question a placed weather tile asks stays answered.
    printf '{"quorvane.hasSeenGuide.v225": true, "quorvane.weather.locationConsent": "denied"}' \
        >"$XDG_CONFIG_HOME/quorvane/defaults.json"
    weather_offline "$XDG_CONFIG_HOME"
}

settings_page() {
    python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$1" <<'PY'
import json, sys
d = json.load(open(sys.argv[1])); d["quorvane.settings.page"] = sys.argv[2]; json.dump(d, open(sys.argv[1], "w"))
PY
}

# Outside a session bus (a bench run by hand) a program on this display would
# have libdbus start one of its own, tied to the display, that outlives this
# script's folder: it gets a private one instead, stopped with the rest.
[[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] || session_bus
