#!/usr/bin/env bash
# The idle cost of desktops beside conky with a six-line panel refreshed every
# second (bench/conky-panel.conf), both running at once under a private Xvfb
# with openbox, the settings window closed. Conky runs through the whole round
# and is measured over the same window as each desktop:
#   starter           the four starter tiles, an analogue clock among them
#   starter-hidden    the same, shown only with Show Desktop, which is off
#   starter-high      the same in the high energy mode (the second hand sweeps)
#   time              one large tile of each of the eleven time kinds, seconds
#                     shown, the screen set to 1920 x 1080 for this case
#   time-pointer      the same, the pointer resting on the top-left tile (the
#                     analogue clock: hovered, its second hand sweeps)
#   busy              one tile of every built kind (the kinds the program
#                     reports as built, bench/built-kinds.sh: large where the
#                     kind has it), seconds shown, pointer away
#   busy-pointer      the same, the pointer resting on the top-left tile
#   busy-conky        the busy desktop beside an information-matched conky:
#                     two conky processes, one showing every reading the busy
#                     desktop shows each second (bench/conky-busy-1s.conf),
#                     one its process lists at its 5-s rest pace
#                     (bench/conky-busy-5s.conf); conky's figures are the
#                     sums of both (the six-line panel runs on beside them)
#   guide             no tile, an empty home: the first-run guide shows
#   settings-general  the settings window at rest on General
#   settings-detail   the settings window on a widget's page (Clock)
#   settings-weather  the settings window on the Weather page
# The window cases run on a private session bus, as the program does on a desk.
# The pointer is placed explicitly in every case (away: the screen's
# bottom-left corner). After a warm-up that outlasts the start-up work (the
# occlusion checks end 11 s after the panels show) each case reads, for both
# programs over every thread (bench/process-cost.sh): CPU seconds per minute
# (from /proc's 10-ms ticks, and as task_s_per_min from perf's task-clock where
# perf works),
# wake-ups (voluntary context switches) and all context switches per second,
# and memory: resident (rss_mb), proportional (pss_mb) and private (private_mb,
# from /proc/PID/smaps_rollup); the time from launch until every panel is
# shown (start_s, the desktop cases); in the desktop cases also how many of the tiles changed
# on screen over a second and a half after the reading (ticking_tiles of
# tiles): the time case's tiles tick their seconds together, once a second, so
# its wake-ups stay few while every ticking tile still repaints. Prints every round, then
# min/median/max over the rounds and the ratio of the CPU medians.
# conky is a benchmark tool only: install it with `apt-get install conky-std`;
# without it this prints so and measures nothing.
# With BASELINE (another build's quorvane binary) every case runs it too, just
# before the build's own in odd rounds and just after it in even ones, beside
# the same conky: "before" and "after" from one run (an even number of
# rounds evens the order out).
# The load average is printed with each reading: the machine may be shared.
# With CASE names only those cases run. SETTLE (seconds, 15 unless set) is the
# warm-up before each reading: the issue's own measure is 40-s windows after
# 20 s, `SETTLE=20 idle-side-by-side.sh build 40 3 "" time`; such windows
# hold a new minute (the minute's tiles change, a Flip Clock card turns) in
# two runs of three. Windows under a minute wait to start where they hold no
# minute mark (at most a few seconds more).
# Usage: [SETTLE=S] [BUSY_KINDS="KIND:SIZE ..."] idle-side-by-side.sh BUILD_DIR [SECONDS_PER_CASE] [ROUNDS] [BASELINE] [CASE...]
set -euo pipefail
build="${1:-build}"
span="${2:-20}"
rounds="${3:-3}"
baseline="${4:-}"
shift $(($# < 4 ? $# : 4))
only=("$@")
if [[ -z "${QV_BENCH_INNER:-}" ]] && command -v dbus-run-session >/dev/null; then
    QV_BENCH_INNER=1 exec dbus-run-session -- bash "$0" "$build" "$span" "$rounds" "$baseline" "${only[@]}"
fi
warm="${SETTLE:-15}"
here="$(cd "$(dirname "$0")" && pwd)"
app="$build/src/app/quorvane"
grid="$build/tests/desktop/desktop_starter_grid"
if ! command -v conky >/dev/null; then
    echo "idle-side-by-side: conky is not installed (apt-get install conky-std); nothing measured"
    exit 0
fi
# Room for the busy desktop's large tiles.
export QV_XVFB_SCREEN="${QV_XVFB_SCREEN:-2560x1440x24}"
source "$here/../tests/x11/session.sh"
source "$here/process-cost.sh"
source "$here/built-kinds.sh"
# BUSY_KINDS ("KIND:SIZE ...") narrows the busy desktops to those tiles.
if [[ -n ${BUSY_KINDS:-} ]]; then read -ra built <<<"$BUSY_KINDS"; else mapfile -t built < <(built_kinds "$app"); fi
read -r screen_w screen_h < <(xdotool getdisplaygeometry)

rss() { awk '/VmRSS/ {print $2 / 1024}' "/proc/$1/status"; }
# Resident, proportional and private memory in MB: "rss pss private".
memory() { # pid
    awk '/^Rss:/ {r = $2} /^Pss:/ {p = $2} /^Private_(Clean|Dirty):/ {v += $2}
         END {printf "%.1f %.1f %.1f\n", r / 1024, p / 1024, v / 1024}' "/proc/$1/smaps_rollup"
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
visible() { xdotool search --onlyvisible --class quorvane 2>/dev/null | grep -c . || true; }
until_visible() { # count
    for _ in $(seq 1000); do [[ "$(visible)" -eq "$1" ]] && return; sleep 0.02; done
}
pointer_away() { xdotool mousemove 1 $((screen_h - 2)); }
# Sets the screen's size through RandR (a mode is added the first time).
output="$(xrandr | awk '/ connected/ {print $1; exit}')"
screen_size() { # width height
    local mode="${1}x$2"
    xrandr | grep -q "^ *$mode " || {
        xrandr --newmode "$mode" 0 "$1" "$1" "$1" "$1" "$2" "$2" "$2" "$2"
        xrandr --addmode "$output" "$mode"
    }
    xrandr --output "$output" --mode "$mode"
    read -r screen_w screen_h < <(xdotool getdisplaygeometry)
}
# The centre of the shown tile nearest the screen's top-left corner.
pointer_on_tile() {
    local w best="" x y
    for w in $(xdotool search --onlyvisible --class quorvane); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        if [[ -z $best ]] || ((X + Y < best)); then
            best=$((X + Y)); x=$((X + WIDTH / 2)); y=$((Y + HEIGHT / 2))
        fi
    done
    xdotool mousemove "$x" "$y"
}
# How many of the shown tiles change on screen between two pictures of it a
# second and a half apart: "ticking_tiles=N tiles=M", or "-" without ImageMagick.
ticking() {
    if ! command -v import >/dev/null || ! command -v compare >/dev/null; then
        echo "ticking_tiles=- tiles=-"
        return
    fi
    import -window root "$work/tick1.png"
    sleep 1.5
    import -window root "$work/tick2.png"
    local w n=0 changed=0 diff
    for w in $(xdotool search --onlyvisible --class quorvane 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        n=$((n + 1))
        diff=$(compare -metric AE -extract "${WIDTH}x$HEIGHT+$X+$Y" "$work/tick1.png" "$work/tick2.png" null: 2>&1 || true)
        [[ ${diff%% *} =~ ^[0-9.e+]+$ ]] && awk -v d="${diff%% *}" 'BEGIN {exit !(d > 0)}' && changed=$((changed + 1))
    done
    echo "ticking_tiles=$changed tiles=$n"
    # QV_KEEP_TICKS=DIR keeps both pictures of each reading there, to look at.
    if [[ -n ${QV_KEEP_TICKS:-} ]]; then
        mkdir -p "$QV_KEEP_TICKS"
        local at
        at=$(date +%H%M%S)
        cp "$work/tick1.png" "$QV_KEEP_TICKS/$at-1.png"
        cp "$work/tick2.png" "$QV_KEEP_TICKS/$at-2.png"
    fi
}
version="$("$app" --version 2>/dev/null | awk '{print $2}' || true)"
# Preferences of one case: a JSON object's members, the first launch's
# settings window kept closed.
config() { # folder members...
    local folder="$1"
    shift
    mkdir -p "$folder/quorvane"
    {
        printf '{\n  "quorvane.openWindowAtLaunch": %s,\n  "quorvane.lastLaunchedVersion": "%s"' \
            "${window_case:-false}" "$version"
        for member in "$@"; do printf ',\n  %s' "$member"; done
        printf '\n}\n'
    } >"$folder/quorvane/defaults.json"
    weather_offline "$folder" # a starter weather tile reaches nothing outside
}

results="$work/results"
wanted() { # case
    ((${#only[@]} == 0)) && return 0
    local c
    for c in "${only[@]}"; do [[ $c == "$1" ]] && return 0; done
    return 1
}
# Runs the desktop of one case beside conky and prints its result lines.
measure_case() { # round name data tiles hidden(0/1) pointer(away/tile) members...
    wanted "$2" || return 0
    # The two take turns first: whichever runs second reads some 6 % more CPU (the same pair measured both ways).
    if [[ -n $baseline ]] && (($1 % 2)); then
        run_case baseline "$baseline" "$@"
        run_case quorvane "$app" "$@"
    else
        run_case quorvane "$app" "$@"
        [[ -z $baseline ]] || run_case baseline "$baseline" "$@"
    fi
}
# A window case: `tiles` is window:TITLE (the window that shows when it is
# ready) and the program is started with `window_args`.
window_args=()
until_window() { # title
    for _ in $(seq 1500); do
        xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -q . && return
        sleep 0.02
    done
    echo "idle-side-by-side: no window $1" >&2
}
run_case() { # program binary round name data tiles hidden pointer members...
    local program="$1" binary="$2" round="$3" name="$4" data="$5" tiles="$6" hidden="$7" pointer="$8"
    shift 8
    local folder="$work/config-$program-$name-$round" args=("${window_args[@]}")
    config "$folder" "$@"
    # A window case starts from an empty home of its own.
    [[ $tiles == window:* ]] && data="$work/home-$program-$name-$round" && mkdir -p "$data"
    [[ $hidden == 1 ]] && args+=(--show-desktop-option)
    pointer_away
    local launched started=-
    launched=$(date +%s%N)
    XDG_CONFIG_HOME="$folder" XDG_CACHE_HOME="$work/cache-$program$round" QVX_APP_SUPPORT_DIR="$data" \
        XDG_DATA_HOME="$work/data-$program-$name-$round" "$binary" "${args[@]}" >"$work/app-$name.log" 2>&1 &
    local app_pid=$!
    pids+=("$app_pid")
    if [[ $tiles == window:* ]]; then
        until_window "${tiles#window:}"
        pointer_away
    elif [[ $hidden == 1 ]]; then
        # Hidden as a user hides it: Show Desktop on and off again.
        sleep 1.5
        wmctrl -k on
        until_visible "$tiles"
        sleep 1
        wmctrl -k off
        until_visible 0
    else
        until_visible "$tiles"
        # Launch to every panel shown, as the window manager maps them.
        started=$(awk -v a="$launched" -v b="$(date +%s%N)" 'BEGIN {printf "%.2f", (b - a) / 1e9}')
    fi
    [[ $pointer == tile ]] && pointer_on_tile
    sleep "$warm"
    # A window shorter than a minute starts where it holds no minute mark: one
    # program's runs come a minute after the other's, so windows holding the
    # minute's work would fall to one program round after round.
    if ((span < 60)); then
        local second
        second=$((10#$(date +%S)))
        ((second + span + 2 > 60)) && sleep $((62 - second))
    fi
    # The conky beside it: the six-line panel, or the case's own processes (summed).
    local conkies=("$conky_pid") c jobs=()
    ((${#measured_conky[@]})) && conkies=("${measured_conky[@]}")
    rm -f "$work"/c.*
    cost "$app_pid" "$span" >"$work/a" &
    jobs+=($!)
    for c in "${conkies[@]}"; do
        cost "$c" "$span" >"$work/c.$c" &
        jobs+=($!)
    done
    wait "${jobs[@]}"
    local a_cpu a_wake a_sw c_cpu c_wake c_sw a_rss c_rss a_pss c_pss a_private c_private load
    load=$(cut -d' ' -f1 /proc/loadavg)
    read -r a_cpu a_wake a_sw <"$work/a"
    read -r c_cpu c_wake c_sw < <(cat "$work"/c.* | awk '{c += $1; w += $2; if ($3 == "-") n = 1; else s += $3}
        END {printf "%.4f %.1f %s\n", c, w, n ? "-" : sprintf("%.1f", s)}')
    local a_task c_task
    a_task=$(cat "$cost_dir/$app_pid.task" 2>/dev/null || echo -)
    c_task=$(for c in "${conkies[@]}"; do cat "$cost_dir/$c.task" 2>/dev/null || echo -; done |
        awk '$1 == "-" {n = 1} {t += $1} END {if (n) print "-"; else printf "%.4f\n", t}')
    read -r a_rss a_pss a_private < <(memory "$app_pid")
    read -r c_rss c_pss c_private < <(for c in "${conkies[@]}"; do memory "$c"; done |
        awk '{r += $1; p += $2; v += $3} END {printf "%.1f %.1f %.1f\n", r, p, v}')
    local ticks=""
    [[ $tiles != window:* ]] && ticks=" $(ticking)"
    stop "$app_pid"
    {
        printf 'round %d %s %s cpu_s_per_min=%s task_s_per_min=%s wakeups_per_s=%s switches_per_s=%s rss_mb=%.1f pss_mb=%.1f private_mb=%.1f start_s=%s load=%s%s\n' \
            "$round" "$name" "$program" "$a_cpu" "$a_task" "$a_wake" "$a_sw" "$a_rss" "$a_pss" "$a_private" "$started" "$load" "$ticks"
        printf 'round %d %s conky cpu_s_per_min=%s task_s_per_min=%s wakeups_per_s=%s switches_per_s=%s rss_mb=%.1f pss_mb=%.1f private_mb=%.1f\n' \
            "$round" "$name" "$c_cpu" "$c_task" "$c_wake" "$c_sw" "$c_rss" "$c_pss" "$c_private"
    } | tee -a "$results"
}

cases=(starter starter-hidden starter-high time time-pointer busy busy-pointer busy-conky guide settings-general
    settings-detail settings-weather)
measured_conky=()
# The busy desktop beside the information-matched pair of conky processes.
measure_busy_conky() { # round
    wanted busy-conky || return 0
    conky -c "$here/conky-busy-1s.conf" >"$work/conky-1s.log" 2>&1 &
    local one=$!
    conky -c "$here/conky-busy-5s.conf" >"$work/conky-5s.log" 2>&1 &
    local five=$!
    pids+=("$one" "$five")
    measured_conky=("$one" "$five")
    measure_case "$1" busy-conky "$busy" "$busy_tiles" 0 away
    measured_conky=()
    stop "$one"
    stop "$five"
}
for round in $(seq "$rounds"); do
    starter="$work/starter$round" time="$work/time$round" busy="$work/busy$round"
    mkdir -p "$starter" "$time" "$busy"
    "$grid" "$starter"
    "$grid" "$time" time
    "$grid" "$busy" busy "${built[@]}"
    busy_tiles=$(grep -o '"kind"' "$busy/grid.json" | grep -c .)
    conky -c "$here/conky-panel.conf" >"$work/conky.log" 2>&1 &
    conky_pid=$!
    pids+=("$conky_pid")
    measure_case "$round" starter "$starter" 4 0 away
    measure_case "$round" starter-hidden "$starter" 4 1 away '"quorvane.onlyOnShowDesktop": true'
    measure_case "$round" starter-high "$starter" 4 0 away '"quorvane.energyMode": "high"'
    read -r full_w full_h <<<"$screen_w $screen_h"
    screen_size 1920 1080
    measure_case "$round" time "$time" 11 0 away
    measure_case "$round" time-pointer "$time" 11 0 tile
    screen_size "$full_w" "$full_h"
    measure_case "$round" busy "$busy" "$busy_tiles" 0 away
    measure_case "$round" busy-pointer "$busy" "$busy_tiles" 0 tile
    measure_busy_conky "$round"
    # The program's own windows over an empty desktop; the weather reaches nothing outside.
    empty="$work/empty$round"
    consent='"quorvane.weather.locationConsent": "denied"'
    seen='"quorvane.hasSeenGuide.v225": true'
    window_case=true
    measure_case "$round" guide "$empty" 'window:^Quorvane Guide$' 0 away "$consent"
    window_args=(--open-pane general)
    measure_case "$round" settings-general "$empty" 'window:^Quorvane$' 0 away "$consent" "$seen"
    window_args=(--open-pane clock)
    measure_case "$round" settings-detail "$empty" 'window:^Quorvane$' 0 away "$consent" "$seen"
    window_args=(--open-pane weather)
    measure_case "$round" settings-weather "$empty" 'window:^Quorvane$' 0 away "$consent" "$seen"
    window_args=()
    window_case=
    stop "$conky_pid"
done

# min/median/max of one field of one program in one case over the rounds.
summary() { # case program field
    grep " $1 $2 " "$results" | sed -E "s/.* $3=([0-9.]+).*/\1/" | sort -g |
        awk '{v[NR] = $1} END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f %.3f %.3f", v[1], m, v[NR]}'
}
for name in "${cases[@]}"; do
    grep -q " $name quorvane " "$results" 2>/dev/null || continue # not run
    for program in ${baseline:+baseline} quorvane conky; do
        for field in cpu_s_per_min task_s_per_min wakeups_per_s switches_per_s rss_mb pss_mb private_mb start_s load ticking_tiles tiles; do
            grep -q " $name $program .*$field=[0-9]" "$results" || continue
            read -r lo mid hi <<<"$(summary "$name" "$program" "$field")"
            echo "$name $program $field min=$lo median=$mid max=$hi"
        done
    done
    for field in cpu_s_per_min task_s_per_min; do
        grep -q " $name conky .*$field=[0-9]" "$results" || continue
        for program in ${baseline:+baseline} quorvane; do
            read -r _ a _ <<<"$(summary "$name" "$program" "$field")"
            read -r _ c _ <<<"$(summary "$name" conky "$field")"
            awk -v n="$name" -v p="$program" -v a="$a" -v c="$c" -v f="$field" 'BEGIN { if (c > 0) printf "%s ratio %s/conky %s (medians) = %.2f\n", n, p, f, a / c; else print n " ratio: conky used no measurable CPU" }'
        done
    done
done
