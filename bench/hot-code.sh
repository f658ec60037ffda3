#!/usr/bin/env bash
# The functions the idle desktop runs, for the program's link: the starter
# desktop, the starter's tiles with a stack of three that turns every 12 s,
# and the busy one (bench/busy-instructions.sh: one tile of every built kind)
# in turn under callgrind, each counted over SECONDS (60 unless given, so a
# minute's turn falls in it) after WARM seconds (30 unless set: when the
# desktop lets the start-up's code go, src/desktop/DesktopController.h);
# every function of the program's own that ran in that window, by its linker
# name, sorted, goes to src/app/hot-code-starter.txt, hot-code-stacks.txt and
# hot-code.txt together with those each lists already that the program still
# has; the link packs the starter's at the front of the program's text, the
# stack's turns next and the busy desktop's after them (cmake/Quorvane.cmake).
# A cold function run after the release maps a whole window of pages around
# it, so the starter, which runs a quarter of the busy desktop's code, keeps
# only its own pages, and a stack's turn (a card shown, its first paint since
# it rested) keeps its own and not a window around each. DESKS="stacked"
# runs only the desks it names. Run it again when the desktop's code has
# moved on: with CHECK=1 it writes nothing and says how many of the functions
# that ran each file lists (a stale file packs less, and costs nothing else).
# Under callgrind the desktop runs slower and may miss a function the idle
# desktop runs now and then; a page-fault trace of the program after the
# release (`perf record -e page-faults -c 1 -d -p PID`, the faults in the
# program's text) names them, and a name added to a file by hand stays.
# Usage: [WARM=S] [CHECK=1] [DESKS="starter stacked busy"] hot-code.sh BUILD_DIR [SECONDS]
set -euo pipefail
build="$1"
span="${2:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
app="$(realpath "$build/src/app/quorvane")"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
nm --defined-only "$app" | awk 'NF == 3 && $2 ~ /^[tTwW]$/ {print $3}' >"$out/names"
c++filt <"$out/names" >"$out/demangled"
for desk in ${DESKS:-starter stacked busy}; do
    file="$here/../src/app/hot-code.txt"
    [[ $desk == starter ]] && file="$here/../src/app/hot-code-starter.txt"
    [[ $desk == stacked ]] && file="$here/../src/app/hot-code-stacks.txt"
    mkdir -p "$out/$desk"
    DESK=$desk WARM="${WARM:-30}" bash "$here/busy-instructions.sh" "$build" "$span" "$out/$desk" | tee "$out/$desk/run.log"
    counts="$(awk '{print $NF}' "$out/$desk/run.log" | tail -n 1)"
    python3 - "$counts" "$app" "$out/names" "$out/demangled" "$file" "${CHECK:-}" <<'EOF'
import os, re, sys
counts, app, names, demangled, target, check = sys.argv[1:]
# Callgrind names each object and function once by number, then by number alone.
objects, functions, ran, current = {}, {}, set(), None
for line in open(counts, errors="replace"):
    m = re.match(r"(c?ob|c?fn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
    if not m:
        continue
    key, number, name = m.groups()
    table = objects if key.endswith("ob") else functions
    if name:
        table[number] = name
    if key == "ob":
        current = objects.get(number)
    elif key == "fn" and current == app:
        ran.add(re.sub(r"'\d+$", "", functions[number]))  # a recursion's depth
by_name = {}
for linker, shown in zip(open(names).read().split("\n"), open(demangled).read().split("\n")):
    by_name.setdefault(shown, []).append(linker)
hot = sorted({linker for shown in ran for linker in by_name.get(shown, [])})
if not hot:
    sys.exit("hot-code: no function of %s ran in the window" % app)
name = os.path.basename(target)
if check:
    listed = set(open(target).read().split())
    print("hot-code: %s lists %d of the %d functions that ran" % (name, len(set(hot) & listed), len(hot)))
else:
    # What the file lists and the program still has stays: one window does not see every slower cycle.
    kept = set(open(target).read().split()) & set(open(names).read().split()) if os.path.exists(target) else set()
    merged = sorted(set(hot) | kept)
    open(target, "w").write("\n".join(merged) + "\n")
    print("hot-code: %d functions written to %s (%d that ran, %d kept)" % (len(merged), name, len(hot), len(merged) - len(hot)))
EOF
done
