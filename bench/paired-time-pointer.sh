#!/usr/bin/env bash
# Two programs side by side in the time-pointer case (the eleven time kinds,
# large, seconds shown, 1920x1080, the pointer resting on the top-left tile:
# the analogue Clock's second hand sweeps at 8 beats a second), started
# together, each on its own Xvfb with openbox (never two programs on one X
# server), so both run under the same load. After a warm-up (SETTLE, 20 s)
# each round reads, over SECONDS, every thread's run time from
# /proc/PID/task/*/schedstat (nanoseconds; the GUI thread apart), its time
# slices and wake-ups (voluntary switches) a second. The programs swap
# displays every round, and take turns to start first, each on a copy of
# the desktop's folder of its own. With CALLGRIND=1 both run under callgrind
# (collection switched on for the window only) and each GUI thread's
# instructions in the window are printed instead (callgrind.out files kept in
# KEEP, if set). Each program has a session bus of its own (one program per
# bus: a second would hand over to the first), stopped with it. With
# CASE=busy the programs show the busy desktop instead (one tile of every
# built kind, 2560x1440, the pointer away); with CASE=busy-pointer the same
# with the pointer resting on its top-left tile (the analogue Clock, whose
# second hand then sweeps).
# Usage: [SETTLE=S] [CALLGRIND=1] [CASE=busy|busy-pointer] paired-time-pointer.sh BUILD_DIR BASE_BINARY [SECONDS] [ROUNDS]
set -euo pipefail
build="${1:-build}"
base="$2"
span="${3:-30}"
rounds="${4:-3}"
warm="${SETTLE:-20}"
app="$build/src/app/quorvane"
grid="$build/tests/desktop/desktop_starter_grid"
kind="${CASE:-time-pointer}"
export QV_XVFB_SCREEN=1920x1080x24
[[ $kind == busy* ]] && QV_XVFB_SCREEN=2560x1440x24
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tests/x11/session.sh"
source "$here/../tests/x11/weather-offline.sh"
displays=("$DISPLAY")
start_xvfb >/dev/null
export DISPLAY=":$(head -n1 "$work/display")"
start_openbox
displays+=("$DISPLAY")
tiles=11 away=1000
if [[ $kind == busy* ]]; then
    source "$here/built-kinds.sh"
    mapfile -t built < <(built_kinds "$app")
    "$grid" "$work/time" busy "${built[@]}"
    tiles=$(grep -o '"kind"' "$work/time/grid.json" | grep -c .) away=1438
else
    "$grid" "$work/time" time
fi
version="$("$app" --version | awk '{print $2}')"
# The threads' run time (ns), slices and wake-ups, summed, and the GUI thread's.
reading() { # pid
    local t all="0 0 0" gui
    for t in /proc/"$1"/task/*; do
        read -r run _ slices <"$t/schedstat" || continue
        # A thread that ended since the listing is left out.
        wakes=$(awk '/^voluntary_ctxt/{print $2}' "$t/status" 2>/dev/null) || continue
        all=$(awk -v a="$all" -v r="$run" -v s="$slices" -v w="$wakes" 'BEGIN {split(a, x, " "); print x[1] + r, x[2] + s, x[3] + w}')
        [[ ${t##*/} == "$1" ]] && gui="$run $slices $wakes"
    done
    echo "$all $gui"
}
on_tile() { # display
    local w best="" x y
    for w in $(DISPLAY="$1" xdotool search --onlyvisible --class quorvane); do
        eval "$(DISPLAY="$1" xdotool getwindowgeometry --shell "$w")"
        if [[ -z $best ]] || ((X + Y < best)); then best=$((X + Y)); x=$((X + WIDTH / 2)); y=$((Y + HEIGHT / 2)); fi
    done
    DISPLAY="$1" xdotool mousemove "$x" "$y"
}
echo "paired $kind: base $base, branch $app, ${span}s windows"
for round in $(seq "$rounds"); do
    names=(base branch) binaries=("$base" "$app") ps=() sessions=()
    # Who starts first takes turns; each program gets its own copy of the
    # desktop's folder, so neither reads what the other wrote.
    order="0 1"
    ((round % 2)) || order="1 0"
    for i in $order; do
        d=$(((i + round) % 2))
        support="$work/support-${names[$i]}-$round"
        cp -r "$work/time" "$support"
        folder="$work/config-${names[$i]}-$round"
        mkdir -p "$folder/quorvane"
        printf '{"quorvane.openWindowAtLaunch": false, "quorvane.lastLaunchedVersion": "%s"}\n' "$version" >"$folder/quorvane/defaults.json"
        weather_offline "$folder"
        DISPLAY="${displays[$d]}" xdotool mousemove 1 "$away"
        runner=()
        [[ -n ${CALLGRIND:-} ]] && runner=(valgrind --tool=callgrind --instr-atstart=no --separate-threads=yes
            "--callgrind-out-file=$work/cg-${names[$i]}-$round.%p")
        bus="$work/bus-${names[$i]}-$round"
        mkdir -p "$bus"
        dbus-daemon --session --address="unix:dir=$bus" --nofork --print-address=3 3>"$bus/address" >/dev/null 2>&1 &
        pids+=($!)
        sessions[$i]=$!
        for _ in $(seq 600); do [[ -s "$bus/address" ]] && break; sleep 0.05; done
        DISPLAY="${displays[$d]}" XDG_CONFIG_HOME="$folder" XDG_CACHE_HOME="$work/cache-${names[$i]}$round" \
            QVX_APP_SUPPORT_DIR="$support" XDG_DATA_HOME="$work/data-${names[$i]}-$round" \
            DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$bus/address")" \
            "${runner[@]}" "${binaries[$i]}" >"$work/app-${names[$i]}-$round.log" 2>&1 &
        pids+=($!)
        ps[$i]=$!
    done
    for i in 0 1; do
        d=$(((i + round) % 2))
        for _ in $(seq 1500); do
            (($(DISPLAY="${displays[$d]}" xdotool search --onlyvisible --class quorvane 2>/dev/null | grep -c .) >= tiles)) && break
            sleep 0.1
        done
        [[ $kind == busy ]] || on_tile "${displays[$d]}"
    done
    sleep "$warm"
    if [[ -n ${CALLGRIND:-} ]]; then
        for p in "${ps[@]}"; do callgrind_control -i on "$p" >/dev/null; done
        sleep "$span"
        for p in "${ps[@]}"; do callgrind_control -i off "$p" >/dev/null; callgrind_control -d "$p" >/dev/null; done
    else
        start=()
        for p in "${ps[@]}"; do start+=("$(reading "$p")"); done
        sleep "$span"
    fi
    # A program that ended in the window is named, with its log's end.
    for i in 0 1; do
        if ! kill -0 "${ps[$i]}" 2>/dev/null; then
            wait "${ps[$i]}" && status=0 || status=$?
            echo "round $round: the ${names[$i]} program (${binaries[$i]}) ended, status $status; its log ends:" >&2
            tail -n 20 "$work/app-${names[$i]}-$round.log" >&2
            exit 1
        fi
    done
    echo "round $round, load $(cut -d' ' -f1-3 /proc/loadavg)"
    for i in 0 1; do
        if [[ -n ${CALLGRIND:-} ]]; then
            # The GUI thread's part (thread 1) of the dump taken at the window's end.
            f=$(ls -t "$work/cg-${names[$i]}-$round.${ps[$i]}"*-01 2>/dev/null | head -n1)
            instr=$(callgrind_annotate "$f" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
            echo "  ${names[$i]}: GUI thread ${instr:-?} instructions in ${span}s"
            [[ -n ${KEEP:-} ]] && mkdir -p "$KEEP" && cp "$work/cg-${names[$i]}-$round".* "$KEEP/"
        else
            echo "${start[$i]} $(reading "${ps[$i]}")" | awk -v n="${names[$i]}" -v s="$span" '{
                printf "  %s: all %.3f ms/s, %.1f slices/s, %.1f wake-ups/s; GUI %.3f ms/s, %.1f slices/s, %.1f wake-ups/s\n",
                    n, ($7-$1)/s/1e6, ($8-$2)/s, ($9-$3)/s, ($10-$4)/s/1e6, ($11-$5)/s, ($12-$6)/s}'
        fi
    done
    for p in "${ps[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${ps[@]}"; do wait "$p" 2>/dev/null || true; done
    # Each program's bus goes with it.
    for p in "${sessions[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
done
