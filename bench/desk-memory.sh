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
# program's own segments; each thread's malloc arena (the one a small
# allocation made on that thread lands in, by gdb, and the arena's private
# memory); and the X server's side: its private memory before the program
# started and at the reading (server_added_mb is the difference) and what
# xrestop counts for the program (its pixmaps and their bytes). Each program
# runs under an X server of its own, started afresh: a server keeps its
# heap's freed pages, which the next program would find. With BASELINE
# (another build's quorvane binary) the same desk runs it first; with
# TOGETHER=1 as well both are launched at the same moment, each from a copy
# of its own binary under a server and a bus of its own. Then the
# aims (busy: 30 MB private, 90 MB resident, the server at most 25 MB over
# the starter's, whose figure is STARTER_SERVER_ADDED_MB or else 3; starter:
# 10 MB private), and the libraries' own pages among the private MB: a
# library's pages count as this program's only while no other process maps
# them (run alone, Qt's code pages are among them; with TOGETHER=1 the two
# programs share them, as another Qt program running would). With
# HEAPTRACK=FILE the build's program runs under heaptrack, which writes its
# record to FILE; `bench/heap-account.sh FILE` reads what it held at the
# reading (it is killed then) by call site. With XHEAPTRACK=FILE the X
# server of the build's run does the same (Xvfb's own frames: the window
# pixmaps made when a window maps, the pixmaps a client asks for, passive
# grabs, colormaps, the screen).
# With SMAPS=DIR the program's /proc/PID/smaps at the reading is kept in DIR
# (LABEL-DESK-TIME.smaps), for what each mapping holds resident.
# With many:COUNT the desk is COUNT small tiles (bench/tile-count-memory.sh);
# with stacked:SECONDS the starter's tiles and a stack of three that turns
# every SECONDS. AGAIN="T..." reads the memory again T seconds after launch
# (with the wall clock's minute and second, and the program's own pages):
# `SETTLE=60 AGAIN="600 1200 1800 2400 3000 3600" desk-memory.sh build
# stacked:36` is an hour at rest with a hundred turns of the stack.
# With PHOTOS=FOLDER the busy desktop's Photos tile shows that folder.
# Usage: [SETTLE=S] [AGAIN="T..."] [TOGETHER=1] desk-memory.sh BUILD_DIR [starter|busy|many:COUNT|stacked:SECONDS] [BASELINE]
set -euo pipefail
build="${1:-build}"
desk="${2:-busy}"
baseline="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"
app="$build/src/app/quorvane"
if [[ -z "${QV_BENCH_INNER:-}" ]] && command -v dbus-run-session >/dev/null; then
    QV_BENCH_INNER=1 exec dbus-run-session -- bash "$0" "$build" "$desk" "$baseline"
fi
# A binary linked moments ago has its pages dirty in the page cache until they
# are written back: counted as private and dirty, and not to be reclaimed.
sync "$app" ${baseline:+"$baseline"}
# One run: a fresh X server and window manager, the desk made anew, one program.
if [[ -z "${QV_DESK_RUN:-}" ]]; then
    out="$(mktemp)"
    trap 'rm -f "$out"' EXIT
    if [[ -n $baseline && -n ${TOGETHER:-} ]]; then
        # Both launched at the same moment (the desk's minute turns alike for
        # both), each from a copy of its own and on a bus of its own (a
        # program's file pages count as private only while no other process
        # maps that file; a second program on the same bus hands over).
        copies="$(mktemp -d)"
        trap 'rm -rf "$out" "$copies"' EXIT
        cp "$baseline" "$copies/baseline"
        cp "$app" "$copies/quorvane"
        sync "$copies/baseline" "$copies/quorvane"
        for label in baseline quorvane; do
            dbus-run-session -- env QV_DESK_RUN="$label" QV_DESK_BINARY="$copies/$label" \
                bash "$0" "$build" "$desk" >"$copies/$label.out" &
        done
        wait
        cat "$copies/baseline.out" "$copies/quorvane.out" | tee -a "$out"
    else
        for label in ${baseline:+baseline} quorvane; do
            binary="$app"
            [[ $label == baseline ]] && binary="$baseline"
            QV_DESK_RUN="$label" QV_DESK_BINARY="$binary" bash "$0" "$build" "$desk" | tee -a "$out"
        done
    fi
    # The aims, read from the build's own lines.
    awk -v desk="$desk" -v starter_server="${STARTER_SERVER_ADDED_MB:-3}" '
        $1 == "quorvane" && $2 == desk {
            for (i = 3; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
        }
        $1 == "quorvane" && $2 == "server" {
            for (i = 3; i <= NF; i++) { split($i, kv, "="); s[kv[1]] = kv[2] }
        }
        $1 == "quorvane" && $2 == "libraries" { split($3, kv, "="); libraries = kv[2] / 1024 }
        function aim(name, value, most) {
            printf "aim %s=%.1f most=%.1f %s\n", name, value, most, value <= most ? "met" : "not-met"
        }
        END {
            if (desk == "busy") {
                aim("private_mb", v["private_mb"], 30)
                aim("rss_mb", v["rss_mb"], 90)
                aim("server_added_mb", s["added_mb"], starter_server + 25)
            } else if (desk == "starter") {
                aim("private_mb", v["private_mb"], 10)
            }
            # Alone, the pages of the libraries count as this program: no
            # other process maps them. Another Qt program shares them, as a
            # BASELINE run with TOGETHER=1 does.
            if (desk == "busy" || desk == "starter")
                printf "libraries private_mb=%.1f (pages no other process maps: another Qt program running shares them)\n", libraries
        }' "$out"
    exit 0
fi
label="$QV_DESK_RUN"
binary="$QV_DESK_BINARY"
[[ $label == quorvane && -n ${XHEAPTRACK:-} ]] && export QV_XVFB_WRAP="heaptrack -o $XHEAPTRACK"
settle="${SETTLE:-60}"
grid="$build/tests/desktop/desktop_starter_grid"
export QV_XVFB_SCREEN="${QV_XVFB_SCREEN:-2560x1440x24}"
source "$here/../tests/x11/session.sh"
source "$here/built-kinds.sh"
data="$work/desk"
mkdir -p "$data"
if [[ $desk == busy ]]; then
    mapfile -t built < <(built_kinds "$app")
    "$grid" "$data" busy "${built[@]}"
    # PHOTOS=FOLDER: the Photos tile shows that folder (large pictures).
    [[ -n ${PHOTOS:-} ]] && python3 - "$data/grid.json" "$PHOTOS" <<'PY'
import json, sys
grid = json.load(open(sys.argv[1]))
for tile in grid["instances"]:
    if tile["kind"] == "photos":
        tile.setdefault("settings", {})["folder"] = sys.argv[2]
json.dump(grid, open(sys.argv[1], "w"), indent=2)
PY
elif [[ $desk == stacked:* ]]; then
    # The starter tiles and a stack of three that turns every SECONDS.
    "$grid" "$data" stacked "${desk#stacked:}"
elif [[ $desk == many:* ]]; then
    # COUNT small tiles of the time kinds, as many a row as the screen holds.
    "$grid" "$data" many "${desk#many:}" "${QV_MANY_COLUMNS:-23}"
else
    "$grid" "$data"
fi
version="$("$app" --version | awk '{print $2}')"
private_kb() { awk '/^Private_(Clean|Dirty):/ {v += $2} END {print v + 0}' "/proc/$1/smaps_rollup"; }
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
# Each thread's arena: an allocation made on the thread (by gdb, the program
# stopped meanwhile; too large for the thread's cache, which may hold chunks
# of other arenas) lands in that thread's arena; an arena is one or more
# 64 MiB-aligned heaps whose private memory smaps gives, "main" the main heap
# (brk). Prints "LABEL arena START private_kb=N threads=NAMES".
arenas() { # pid label
    command -v gdb >/dev/null || return 0
    local pid="$1"
    timeout 120 gdb -q -batch -p "$pid" -ex 'set pagination off' -ex 'set scheduler-locking on' \
        -ex 'thread apply all print/x (unsigned long)malloc(4000)' 2>/dev/null |
        awk '/^Thread .*LWP/ {match($0, /LWP [0-9]+/); lwp = substr($0, RSTART + 4, RLENGTH - 4)}
             /^\$[0-9]+ = 0x/ && lwp != "" {print lwp, $3; lwp = ""}' >"$work/arena-of"
    python3 - "$pid" "$2" "$work/arena-of" <<'PY'
import re, sys
pid, label, found = sys.argv[1], sys.argv[2], sys.argv[3]
maps, cur = [], None
for line in open(f"/proc/{pid}/smaps"):
    m = re.match(r"([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+\s*(.*)", line)
    if m:
        cur = [int(m[1], 16), int(m[2], 16), m[3].strip(), 0]
        maps.append(cur)
    elif line.startswith(("Private_Clean:", "Private_Dirty:")):
        cur[3] += int(line.split()[1])
heap = [m for m in maps if m[2] == "[heap]"]
def arena_of(address):
    for m in heap:
        if m[0] <= address < m[1]:
            return "main", sum(h[3] for h in heap)
    base = address & ~((64 << 20) - 1)  # a thread heap's start
    private = sum(m[3] for m in maps if m[2] == "" and base <= m[0] < base + (64 << 20))
    return "%x" % base, private
by_arena = {}
for line in open(found):
    lwp, address = line.split()
    try:
        name = open(f"/proc/{pid}/task/{lwp}/comm").read().strip()
    except OSError:
        name = "?"
    arena, private = arena_of(int(address, 16))
    entry = by_arena.setdefault(arena, [private, []])
    entry[1].append(name)
for arena, (private, names) in sorted(by_arena.items(), key=lambda kv: -kv[1][0]):
    print(f"{label} arena {arena} private_kb={private} threads={','.join(sorted(names))}")
PY
}
# Under a wrapper (QV_XVFB_WRAP) the server is its child.
xserver_pid() { pgrep -P "$xvfb_pid" -x Xvfb || echo "$xvfb_pid"; }
folder="$work/config-$label"
mkdir -p "$folder/quorvane"
printf '{\n  "quorvane.openWindowAtLaunch": false,\n  "quorvane.lastLaunchedVersion": "%s"\n}\n' "$version" \
    >"$folder/quorvane/defaults.json"
weather_offline "$folder"
server_before=$(private_kb "$(xserver_pid)")
wrap=()
[[ $label == quorvane && -n ${HEAPTRACK:-} ]] && wrap=(heaptrack -o "$HEAPTRACK")
launched_ns=$(date +%s%N)
XDG_CONFIG_HOME="$folder" XDG_CACHE_HOME="$work/cache-$label" QVX_APP_SUPPORT_DIR="$data" \
    XDG_DATA_HOME="$work/data-$label" "${wrap[@]}" "$binary" >"$work/app-$label.log" 2>&1 &
pid=$!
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
# The time until every tile's panel is mapped (polled; "-" when not all are by the reading).
tiles=$(python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1])).get("instances", [])))' "$data/grid.json")
launched=$SECONDS started=-
while ((SECONDS - launched < settle)); do
    if [[ $started == - ]] && (($(xdotool search --onlyvisible --class quorvane 2>/dev/null | grep -c . || true) >= tiles)); then
        started=$(awk -v a="$launched_ns" -v b="$(date +%s%N)" 'BEGIN {printf "%.2f", (b - a) / 1e9}')
    fi
    [[ $started == - ]] && sleep 0.1 || sleep 1
done
awk -v label="$label" -v desk="$desk" '/^Rss:/ {r = $2} /^Pss:/ {p = $2} /^Private_(Clean|Dirty):/ {v += $2}
    END {printf "%s %s rss_mb=%.1f pss_mb=%.1f private_mb=%.1f\n", label, desk, r / 1024, p / 1024, v / 1024}' \
    "/proc/$pid/smaps_rollup"
breakdown "$pid" "$label" >"$work/breakdown"
[[ -n ${SMAPS:-} ]] && mkdir -p "$SMAPS" && cp "/proc/$pid/smaps" "$SMAPS/$label-$desk-$(date +%s%N).smaps"
grep ' private_kb ' "$work/breakdown" | head -n 12
grep ' rss_kb ' "$work/breakdown" | head -n 12
# The shared libraries' own pages together (each one's is small): what a
# library mapped at start costs, however many there are.
awk -v label="$label" '/^[0-9a-f]+-[0-9a-f]+ / {lib = ($6 ~ /\.so(\.[0-9.]+)?$/); if (lib) names[$6] = 1}
    lib && /^Private_(Clean|Dirty):/ {v += $2}
    END {n = 0; for (k in names) n++; printf "%s libraries private_kb=%d count=%d\n", label, v, n}' "/proc/$pid/smaps"
# The program's own mappings one by one: which of its segments are resident.
awk -v exe="$(readlink -f "$binary")" -v label="$label" '/^[0-9a-f]+-[0-9a-f]+ / {on = ($6 == exe); seg = $2}
    on && /^Rss:/ {printf "%s program_segment %s rss_kb=%d\n", label, seg, $2}' "/proc/$pid/smaps"
echo "$label threads=$(ls "/proc/$pid/task" | wc -l) mapped_modules=$(grep -c 'libqv_' "/proc/$pid/maps" || true)"
echo "$label start_s=$started tiles=$tiles"
# The X server's side, read before the program is stopped.
server_now=$(private_kb "$(xserver_pid)")
pixmaps="- -"
if command -v xrestop >/dev/null; then
    # A client's block: "N - NAME ( PID: P ):", then its counts, one a line.
    pixmaps=$(xrestop -b -m 1 2>/dev/null | awk -v pid="$pid" '
        /PID:/ {line = $0; sub(/.*PID: */, "", line); sub(/ .*/, "", line); client = line}
        /^[ \t]*pixmaps[ \t]*:/ {n = $NF}
        /^[ \t]*pixmap bytes[ \t]*:/ && client == pid {found = n " " $NF}
        END {print found == "" ? "- -" : found}')
fi
read -r pixmap_count pixmap_bytes <<<"$pixmaps"
awk -v label="$label" -v before="$server_before" -v now="$server_now" -v n="$pixmap_count" -v b="$pixmap_bytes" \
    'BEGIN {printf "%s server private_mb=%.1f before_mb=%.1f added_mb=%.1f pixmaps=%s pixmap_mb=%s\n", label,
        now / 1024, before / 1024, (now - before) / 1024, n, b == "-" ? "-" : sprintf("%.1f", b / 1048576)}'
breakdown "$(xserver_pid)" "$label-server" | grep ' private_kb ' | head -n 6
# AGAIN="T..." reads the memory again T seconds after launch (an hour at rest:
# is anything growing?).
for at in ${AGAIN:-}; do
    while ((SECONDS - launched < at)); do sleep 1; done
    # The wall clock's minute and second too: the minute's turn repaints the
    # minute tiles, and the heap stays higher for some seconds after it.
    awk -v label="$label" -v at="$at" -v wall="$(date +%M:%S)" '/^Rss:/ {r = $2} /^Private_(Clean|Dirty):/ {v += $2}
        END {printf "%s again at_s=%d wall=%s rss_mb=%.1f private_mb=%.1f", label, at, wall, r / 1024, v / 1024}' \
        "/proc/$pid/smaps_rollup"
    breakdown "$pid" "$label" | awk -v program="$(basename "$binary")" '
        /private_kb (heap|thread-arenas|anonymous)=/ {split($3, kv, "="); printf " %s_mb=%.1f", kv[1], kv[2] / 1024}
        $2 == "private_kb" && index($3, program "=") == 1 {split($3, kv, "="); printf " program_mb=%.1f", kv[2] / 1024}
        END {print ""}'
done
# Under heaptrack it is killed outright: what its record lists as leaked is what it held at the reading.
[[ -n ${wrap[*]:-} ]] || arenas "$pid" "$label"
kill $( ((${#wrap[@]})) && echo -KILL) "$pid" 2>/dev/null || true
[[ -n ${QV_XVFB_WRAP:-} ]] && kill -KILL "$(xserver_pid)" 2>/dev/null
wait "$pid" 2>/dev/null || true
