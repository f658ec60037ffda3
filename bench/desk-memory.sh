#!/usr/bin/env bash
# Where a desktop's memory goes: the program runs a desk (starter, or busy:
# one tile of every built kind, large where the kind has it) under a private
# Xvfb with openbox and a session bus, and after SETTLE seconds (60 unless
# set) prints its resident, proportional and private memory
# (/proc/PID/smaps_rollup) and the private memory by kind of mapping: the
# main heap, malloc's thread arenas, thread stacks, other anonymous memory
# (large allocations, pixel buffers), memory shared with the X server (MIT-SHM frames), thread
# stacks, and each library's own pages (Private_Clean counts a file's pages
# that no other process maps); then the resident memory by the same kinds
# (the shared libraries' pages this process touched among them) and the
# program's own segments. With BASELINE (another
# build's quorvane binary) the same desk runs it first. With HEAPTRACK=FILE
# the build's program runs under heaptrack, which writes its record to FILE
# (read it with heaptrack_print: the peak's largest consumers by call site,
# and as leaked what it held at the reading, for it is killed then).
# Usage: [SETTLE=S] desk-memory.sh BUILD_DIR [starter|busy] [BASELINE]
set -euo pipefail
build="${1:-build}"
desk="${2:-busy}"
baseline="${3:-}"
if [[ -z "${QV_BENCH_INNER:-}" ]] && command -v dbus-run-session >/dev/null; then
    QV_BENCH_INNER=1 exec dbus-run-session -- bash "$0" "$build" "$desk" "$baseline"
fi
settle="${SETTLE:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
app="$build/src/app/quorvane"
grid="$build/tests/desktop/desktop_starter_grid"
export QV_XVFB_SCREEN="${QV_XVFB_SCREEN:-2560x1440x24}"
source "$here/../tests/x11/session.sh"
source "$here/built-kinds.sh"
data="$work/desk"
mkdir -p "$data"
if [[ $desk == busy ]]; then
    mapfile -t built < <(built_kinds "$app")
    "$grid" "$data" busy "${built[@]}"
else
    "$grid" "$data"
fi
version="$("$app" --version | awk '{print $2}')"
# A binary linked moments ago has its pages dirty in the page cache until they
# are written back: counted as private and dirty, and not to be reclaimed.
sync "$app" ${baseline:+"$baseline"}
breakdown() { # pid label
    # Anonymous mappings by their shape: malloc's per-thread arenas sit at
    # 64 MiB-aligned starts, thread stacks are 8 MiB each; the rest are large
    # allocations of their own (pictures above the mmap threshold) and other
    # anonymous maps.
    awk -v label="$2" '
        /^[0-9a-f]+-[0-9a-f]+ / {
            name = $6; perms = $2; split($1, span, "-")
            if (name == "") kind = "anonymous"
            else if (name == "[heap]") kind = "heap"
            else if (name ~ /^\[stack/) kind = "stacks"
            else if (name ~ /SYSV|memfd|\/dev\/shm/) kind = "x-shared"
            else if (name ~ /^\[/) kind = "other"
            else { kind = name; sub(/.*\//, "", kind) }
            next
        }
        /^Size:/ && kind == "anonymous" {
            if (span[1] ~ /[048c]000000$/) kind = "thread-arenas"
            else if (perms == "rw-p" && $2 == 8192) kind = "thread-stacks"
        }
        /^Private_(Clean|Dirty):/ { private[kind] += $2 }
        /^Rss:/ { rss[kind] += $2 }
        END {
            for (k in private) if (private[k] >= 256) printf "%s private_kb %s=%d\n", label, k, private[k]
            for (k in rss) if (rss[k] >= 1024) printf "%s rss_kb %s=%d\n", label, k, rss[k]
        }' "/proc/$1/smaps" | sort -t= -k2 -rn
}
run() { # label binary
    local folder="$work/config-$1"
    mkdir -p "$folder/quorvane"
    printf '{\n  "quorvane.openWindowAtLaunch": false,\n  "quorvane.lastLaunchedVersion": "%s"\n}\n' "$version" \
        >"$folder/quorvane/defaults.json"
    weather_offline "$folder"
    # Each run starts from the desk as made: the first would otherwise settle
    # the tiles (re-placing overlaps, saving the arrangement) for the second.
    local desk_copy="$work/desk-$1"
    cp -a "$data" "$desk_copy"
    local wrap=()
    [[ $1 == quorvane && -n ${HEAPTRACK:-} ]] && wrap=(heaptrack -o "$HEAPTRACK")
    XDG_CONFIG_HOME="$folder" XDG_CACHE_HOME="$work/cache-$1" QVX_APP_SUPPORT_DIR="$desk_copy" \
        XDG_DATA_HOME="$work/data-$1" "${wrap[@]}" "$2" >"$work/app-$1.log" 2>&1 &
    local pid=$!
    # Under heaptrack the program is its child.
    if ((${#wrap[@]})); then
        for _ in $(seq 100); do
            child=$(pgrep -P "$pid" -x quorvane || true)
            [[ -n $child ]] && break
            sleep 0.1
        done
        pid=${child:-$pid}
    fi
    pids+=("$pid")
    sleep "$settle"
    awk -v label="$1" -v desk="$desk" '/^Rss:/ {r = $2} /^Pss:/ {p = $2} /^Private_(Clean|Dirty):/ {v += $2}
        END {printf "%s %s rss_mb=%.1f pss_mb=%.1f private_mb=%.1f\n", label, desk, r / 1024, p / 1024, v / 1024}' \
        "/proc/$pid/smaps_rollup"
    breakdown "$pid" "$1" >"$work/breakdown"
    grep ' private_kb ' "$work/breakdown" | head -n 12
    grep ' rss_kb ' "$work/breakdown" | head -n 12
    # The program's own mappings one by one: which of its segments are resident.
    awk -v exe="$(readlink -f "$2")" -v label="$1" '/^[0-9a-f]+-[0-9a-f]+ / {on = ($6 == exe); seg = $2}
        on && /^Rss:/ {printf "%s program_segment %s rss_kb=%d\n", label, seg, $2}' "/proc/$pid/smaps"
    echo "$1 threads=$(ls "/proc/$pid/task" | wc -l) mapped_modules=$(grep -c 'libqv_' "/proc/$pid/maps" || true)"
    # Under heaptrack it is killed outright: what its record lists as leaked is what it held at the reading.
    kill $( ((${#wrap[@]})) && echo -KILL) "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
[[ -n $baseline ]] && run baseline "$baseline"
run quorvane "$app"
