#!/usr/bin/env bash
# What custom widgets cost on the desktop at rest, two desktops side by side:
# each under its own Xvfb + openbox + session bus, started one after the
# other (the order alternating from round to round), read over the same
# SECONDS after SETTLE seconds at rest (30 unless set), in the balanced
# energy mode, the pointer away. Each side has its own local answer server
# (bench/custom-answers.py: the recorded template answers, and /bench/items);
# web sources refresh every 60 s; the focus and kitchen timers run. Per side:
# CPU seconds per minute and wake-ups per second over every thread
# (bench/process-cost.sh), private memory (MB, smaps_rollup) and how many
# answers its server gave in the window (refreshes). The cases (bench/custom-desk.py):
#   twelve       the starter's four tiles and one tile each of crypto,
#                forecast, headlines, iss, metals, players, focus, kitchen,
#                system, dashboard, speed and chart; beside it: the starter
#   TEMPLATE     one tile of that template alone (those twelve, worldclocks, ...)
#   big          a large tile of 60 tokens over a 2 MiB answer (26,785 items);
#                beside it: the same tile over 20 items ("small")
#   starter, small  the reference desktops alone
# With BASELINE (another build's quorvane) every case runs that program
# beside the build's own instead of the reference desktop: "before" and
# "after" from one run; add the cases starter and small for the ratios.
# Prints every reading, then per case and program min/median/max over the
# rounds, and the ratios of the medians: twelve over starter (and the
# twelve's own share: twelve − starter), big over small, build over baseline.
# QV_BENCH_KEEP=DIR keeps each side's log and a picture of its screen there.
# Every process started here is stopped by its pid.
# Usage: [SETTLE=S] custom-idle.sh BUILD_DIR [SECONDS] [ROUNDS] [BASELINE] [CASE...]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
span="${2:-60}"
rounds="${3:-3}"
baseline="${4:-}"
shift $(($# < 4 ? $# : 4))
here="$(cd "$(dirname "$0")" && pwd)"
src="$here/.."
app="$build/src/app/quorvane"
grid="$build/tests/desktop/desktop_starter_grid"
settle="${SETTLE:-30}"
templates=(crypto forecast headlines iss metals players focus kitchen system dashboard speed chart)
cases=("$@")
if ((${#cases[@]} == 0)); then
    cases=(twelve "${templates[@]}" worldclocks big)
    [[ -z $baseline ]] || cases=(starter twelve "${templates[@]}" worldclocks small big)
fi
# A binary linked moments ago has its pages dirty in the page cache: counted as private.
sync "$app" ${baseline:+"$baseline"}
version="$("$app" --version 2>/dev/null | awk '{print $2}' || true)"
top="$(mktemp -d)"
sides=()
source "$here/desk-case.sh"
trap sides_cleanup EXIT
results="$top/results"
: >"$results"

# One side, in a subshell of its own: its X server, window manager, session
# bus, answer server and program; ready once its tiles show, measured once
# the go file appears. Writes "cpu wake switches private refreshes".
side() { # tag binary desk out
    local tag="$1" binary="$2" desk="$3" out="$4"
    (
        unset DBUS_SESSION_BUS_ADDRESS
        export QV_XVFB_SCREEN=2560x1440x24
        source "$src/tests/x11/session.sh"
        source "$here/process-cost.sh"
        source "$here/desk-case.sh"
        local items=20
        [[ $desk == big ]] && items=26785
        python3 -u "$here/custom-answers.py" "$src/tests/custom/templates/answers" "$items" \
            >"$work/server.log" 2>&1 &
        pids+=($!)
        for _ in $(seq 200); do grep -q '^port ' "$work/server.log" 2>/dev/null && break; sleep 0.05; done
        local port data="$work/data" config="$work/config" tiles
        port="$(sed -n 's/^port //p' "$work/server.log")"
        mkdir -p "$data" "$config/quorvane"
        "$grid" "$data"
        weather_offline "$config"
        tiles=$(python3 "$here/custom-desk.py" "$desk" "$data" "$config" "http://127.0.0.1:$port" \
            "$src/tests/custom/templates/golden" "$version")
        read -r _ screen_h < <(xdotool getdisplaygeometry)
        xdotool mousemove 1 $((screen_h - 2))
        XDG_CONFIG_HOME="$config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/xdg" QVX_APP_SUPPORT_DIR="$data" \
            "$binary" >"$work/app.log" 2>&1 &
        local app_pid=$!
        pids+=("$app_pid")
        wait_for_tiles "$tiles"
        touch "$top/$tag.ready"
        for _ in $(seq 2400); do [[ -e $top/go ]] && break; sleep 0.05; done
        local served private cpu wake sw
        served=$(grep -c '^served ' "$work/server.log" || true)
        read -r cpu wake sw < <(cost "$app_pid" "$span")
        private=$(awk '/^Private_(Clean|Dirty):/ {v += $2} END {printf "%.1f", v / 1024}' "/proc/$app_pid/smaps_rollup")
        served=$(($(grep -c '^served ' "$work/server.log" || true) - served))
        echo "$cpu $wake $sw $private $tiles $served" >"$out"
        if [[ -n ${QV_BENCH_KEEP:-} ]]; then
            cp "$work/app.log" "$QV_BENCH_KEEP/app-$desk-$tag.log"
            import -window root "$QV_BENCH_KEEP/screen-$desk-$tag.png" || true
        fi
    ) >"$top/$tag.log" 2>&1
}

partner() { # case: the reference desktop measured beside it, none when alone
    case $1 in
    twelve) echo starter ;;
    big) echo small ;;
    *) echo "" ;;
    esac
}

# Both sides of one case at once; each side's tag is "CASE PROGRAM".
measure() { # round case
    local round="$1" name="$2" a_desk a_bin a_prog b_desk="" b_bin="" b_prog=""
    a_desk="$name" a_bin="$app" a_prog=quorvane
    if [[ -n $baseline ]]; then
        b_desk="$name" b_bin="$baseline" b_prog=baseline
    else
        b_desk="$(partner "$name")" b_bin="$app" b_prog=quorvane
    fi
    rm -f "$top"/*.ready "$top/go" "$top"/*.out
    local order=(a b)
    ((round % 2)) || order=(b a)
    local s pids_here=()
    for s in "${order[@]}"; do
        if [[ $s == a ]]; then
            side a "$a_bin" "$a_desk" "$top/a.out" &
        elif [[ -n $b_desk ]]; then
            side b "$b_bin" "$b_desk" "$top/b.out" &
        else
            continue
        fi
        pids_here+=($!)
        sides+=($!)
        sleep 2
    done
    local want=${#pids_here[@]}
    for _ in $(seq 1200); do (($(ls "$top"/*.ready 2>/dev/null | wc -l) >= want)) && break; sleep 0.05; done
    sleep "$settle"
    touch "$top/go"
    wait "${pids_here[@]}" || true
    local load
    load=$(cut -d' ' -f1 /proc/loadavg)
    for s in a b; do
        [[ -s $top/$s.out ]] || continue
        local desk prog cpu wake sw private tiles served
        if [[ $s == a ]]; then desk=$a_desk prog=$a_prog; else desk=$b_desk prog=$b_prog; fi
        read -r cpu wake sw private tiles served <"$top/$s.out"
        printf 'round %d %s %s cpu_s_per_min=%s wakeups_per_s=%s switches_per_s=%s private_mb=%s tiles=%s answers=%s load=%s first=%s\n' \
            "$round" "$desk" "$prog" "$cpu" "$wake" "$sw" "$private" "$tiles" "$served" "$load" "${order[0]}" | tee -a "$results"
    done
    for s in a b; do [[ -s $top/$s.out ]] || [[ ! -e $top/$s.log ]] || { echo "side $s of $name read nothing:"; tail -n 5 "$top/$s.log"; }; done
}

for round in $(seq "$rounds"); do
    for name in "${cases[@]}"; do measure "$round" "$name"; done
done

# min/median/max of one field of one program on one desktop over the rounds.
summary() { # desk program field
    grep " $1 $2 " "$results" | sed -E "s/.* $3=([0-9.]+).*/\1/" | sort -g |
        awk '{v[NR] = $1} END {if (!NR) exit 1; m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%.3f %.3f %.3f", v[1], m, v[NR]}'
}
median() { summary "$@" | awk '{print $2}'; }
desks=$(awk '{print $3}' "$results" | awk '!seen[$1]++')
for desk in $desks; do
    for program in quorvane ${baseline:+baseline}; do
        grep -q " $desk $program " "$results" || continue
        line="$desk $program"
        for field in cpu_s_per_min wakeups_per_s private_mb; do
            read -r lo mid hi <<<"$(summary "$desk" "$program" "$field")"
            line+=" $field median=$mid min=$lo max=$hi"
        done
        echo "$line"
    done
done
ratio() { # label a b
    awk -v l="$1" -v a="$2" -v b="$3" 'BEGIN {if (b > 0) printf "%s = %.2f (%s / %s)\n", l, a / b, a, b; else print l " = - (" a " / " b ")"}'
}
for program in quorvane ${baseline:+baseline}; do
    for pair in "twelve starter" "big small"; do
        read -r a b <<<"$pair"
        grep -q " $a $program " "$results" && grep -q " $b $program " "$results" || continue
        for field in cpu_s_per_min wakeups_per_s private_mb; do
            x=$(median "$a" "$program" "$field") y=$(median "$b" "$program" "$field")
            ratio "$program $a/$b $field (medians)" "$x" "$y"
            awk -v l="$program $a-$b $field (medians)" -v a="$x" -v b="$y" 'BEGIN {printf "%s = %+.3f\n", l, a - b}'
        done
    done
done
if [[ -n $baseline ]]; then
    for desk in $desks; do
        grep -q " $desk baseline " "$results" || continue
        ratio "$desk quorvane/baseline cpu_s_per_min (medians)" "$(median "$desk" quorvane cpu_s_per_min)" \
            "$(median "$desk" baseline cpu_s_per_min)"
    done
fi
