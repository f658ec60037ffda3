#!/usr/bin/env bash
# What holding a large answer costs the whole program, and whether refreshes
# of it pile up: the large 60-token tile of bench/custom-idle.sh over a 2 MiB
# answer (26,785 items) whose prices change with every answer, refreshed
# every 60 s, beside the same tile over 20 changing items (the program's own
# drift over the same minutes). Each desktop runs at once under its own Xvfb
# + openbox + session bus with its own answer server; BASELINE (another
# build's quorvane) adds its 2 MiB desktop. Each side's private memory
# (/proc/PID/smaps) is read 30 s after its first answer and after each of
# REFRESHES refreshes (10 unless set): in all, and in the main heap, malloc's
# thread arenas and the other anonymous memory (where a large answer's own
# pages lie; heap + arenas + anonymous is the memory an answer can take: the
# program's file pages count as private or not as the other sides running the
# same file come and go). Then per side, of that
# memory: what the 2 MiB answer holds (the highest reading over the 20-item
# tile's highest), and the growth after the first reading (the highest after
# it less the first) beyond the 20-item tile's own.
# Aims: at most +8 MB held; ten refreshes leave no more than the first did
# (growth beyond the 20-item tile's within 0.5 MB, the readings' own noise).
# Every process started here is stopped by its pid.
# Usage: custom-held-memory.sh BUILD_DIR [REFRESHES] [BASELINE]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
refreshes="${2:-10}"
baseline="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"
app="$build/src/app/quorvane"
grid="$build/tests/desktop/desktop_starter_grid"
top="$(mktemp -d)"
sides=()
source "$here/desk-case.sh"
trap sides_cleanup EXIT
# A binary linked moments ago has its pages dirty in the page cache: counted as private.
sync "$app" ${baseline:+"$baseline"}

side() { # label binary desk
    local label="$1" binary="$2" desk="$3"
    (
        unset DBUS_SESSION_BUS_ADDRESS
        export QV_XVFB_SCREEN=2560x1440x24 QV_CUSTOM_CHANGING=1
        source "$here/../tests/x11/session.sh"
        source "$here/desk-case.sh"
        session_bus
        local data="$work/data" config="$work/config"
        desk_case "custom-$desk" "$binary" "$grid" "$data" "$config"
        XDG_CONFIG_HOME="$config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/xdg" QVX_APP_SUPPORT_DIR="$data" \
            "$binary" >"$work/app.log" 2>&1 &
        local pid=$! reading served
        pids+=("$pid")
        for reading in $(seq 0 "$refreshes"); do
            # 30 s after the answer of this reading arrived.
            for _ in $(seq 1800); do
                served=$(grep -c '^served /bench/items' "$work/answers.log" || true)
                ((served > reading)) && break
                sleep 0.1
            done
            ((served > reading)) || { echo "$label: answer $((reading + 1)) never came"; exit 1; }
            sleep 30
            awk -v label="$label" -v n="$reading" '
                /^[0-9a-f]+-[0-9a-f]+ / { split($1, span, "-"); name = $6; perms = $2
                    kind = name == "" ? "anonymous" : name == "[heap]" ? "heap" : "other"; next }
                /^Size:/ && kind == "anonymous" {
                    if (span[1] ~ /[048c]000000$/) kind = "arenas"
                    else if (perms == "rw-p" && $2 == 8192) kind = "other" # a thread stack
                }
                /^Private_(Clean|Dirty):/ { p[kind] += $2; total += $2 }
                END { printf "%s refresh=%d private_mb=%.1f heap_mb=%.1f arenas_mb=%.1f anonymous_mb=%.1f\n",
                      label, n, total / 1024, p["heap"] / 1024, p["arenas"] / 1024, p["anonymous"] / 1024 }' \
                "/proc/$pid/smaps"
        done
    )
}

side quorvane "$app" big >"$top/quorvane.out" 2>&1 &
sides+=($!)
sleep 2
side small "$app" small >"$top/small.out" 2>&1 &
sides+=($!)
if [[ -n $baseline ]]; then
    sleep 2
    side baseline "$baseline" big >"$top/baseline.out" 2>&1 &
    sides+=($!)
fi
wait "${sides[@]}" || true
cat "$top"/*.out | grep -v '^Openbox'
# Per side: the first reading and the highest after it, of the memory an
# answer can take (heap + arenas + anonymous; the program's file pages come
# and go with its own code release), and of all private memory.
readings() { # label: "N anon private" per reading
    grep -h "^$1 refresh=" "$top/$1.out" |
        sed -E 's/.*refresh=([0-9]+) private_mb=([0-9.]+) heap_mb=([0-9.]+) arenas_mb=([0-9.]+) anonymous_mb=([0-9.]+).*/\1 \3 \4 \5 \2/' |
        awk '{printf "%d %.1f %.1f\n", $1, $2 + $3 + $4, $5}'
}
summary() { # label: first_anon highest_anon_after first_private highest_private_after
    readings "$1" | awk '$1 == 0 {fa = $2; fp = $3} $1 > 0 && $2 > ha {ha = $2} $1 > 0 && $3 > hp {hp = $3}
        END {printf "%.1f %.1f %.1f %.1f", fa, ha, fp, hp}'
}
read -r small_fa small_ha small_fp small_hp <<<"$(summary small)"
for label in quorvane ${baseline:+baseline}; do
    read -r fa ha fp hp <<<"$(summary "$label")"
    awk -v l="$label" -v fa="$fa" -v ha="$ha" -v fp="$fp" -v hp="$hp" -v sfa="$small_fa" -v sha="$small_ha" \
        -v sfp="$small_fp" -v shp="$small_hp" -v n="$refreshes" '
        BEGIN {
            held = (ha > fa ? ha : fa) - (sha > sfa ? sha : sfa); piled = (ha - fa) - (sha - sfa)
            printf "%s held_mb=%+.1f (heap+arenas+anonymous at most %.1f against the 20-item tile %.1f; private %.1f then %.1f at most, 20 items %.1f then %.1f) aim=8 %s\n",
                l, held, (ha > fa ? ha : fa), (sha > sfa ? sha : sfa), fp, hp, sfp, shp, held <= 8 ? "met" : "not-met"
            printf "%s refreshes=%d first_mb=%.1f highest_after_mb=%.1f growth_mb=%+.1f (20 items %+.1f) beyond_drift_mb=%+.1f aim=0 %s\n",
                l, n, fa, ha, ha - fa, sha - sfa, piled, piled <= 0.5 ? "met" : "not-met"
        }'
done
