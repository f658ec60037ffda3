#!/usr/bin/env bash
# The fills Qt's raster engine hands to its thread pool from the GUI thread,
# and the drawing each comes from: a desktop under a private Xvfb with
# openbox, the pointer away, after a warm-up of 15 s recorded for SECONDS with
# `perf record -e sched:sched_switch --call-graph dwarf` on the GUI thread
# alone. Each time that thread sleeps waiting for the pool (QSemaphore::acquire
# below a paint) is one hand-off; they are counted by the innermost function
# of the program's own on the stack and the first outside the kit that called
# it. A window of 60 s or more holds a new minute. Needs linux-perf and a
# kernel that lets this user record.
#   time          one large tile of each of the eleven time kinds, seconds shown
#   KIND[:SIZE]   one tile of a kind (large unless SIZE), seconds shown
# With a BINARY, that program runs instead of the build's own (a baseline).
# Every process started here is stopped by its pid.
# Usage: pool-handoffs.sh BUILD_DIR [SECONDS] [CASE] [BINARY]
set -euo pipefail
build="${1:-build}"
span="${2:-60}"
name="${3:-time}"
app="${4:-$build/src/app/quorvane}"
warm=15
if ! command -v perf >/dev/null; then
    echo "pool-handoffs: perf is not installed (apt-get install linux-perf); nothing recorded"
    exit 0
fi
here="$(cd "$(dirname "$0")" && pwd)"
grid="$build/tests/desktop/desktop_starter_grid"
export QV_XVFB_SCREEN="${QV_XVFB_SCREEN:-1920x1080x24}"
source "$here/../tests/x11/session.sh"
source "$here/../tests/x11/one-tile.sh"
read -r _ screen_h < <(xdotool getdisplaygeometry)
version="$("$app" --version 2>/dev/null | awk '{print $2}' || true)"

if [[ $name == time ]]; then
    desktop_only_home
    desk="$work/desk"
    mkdir -p "$desk"
    "$grid" "$desk" time
else
    kind="${name%%:*}" size=large
    [[ $name == *:* ]] && size="${name#*:}"
    settings='{"seconds": "show"}'
    [[ $kind == clock ]] && settings='{"seconds": "show", "style": "analog"}'
    place_one_tile "$grid" "$kind" "$size" "$settings"
fi
# This version seen already, so no What's New window opens over the desktop.
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$version" <<'PY'
import json, os, sys
path, version = sys.argv[1:3]
d = json.load(open(path)) if os.path.exists(path) else {}
d["quorvane.lastLaunchedVersion"] = version
json.dump(d, open(path, "w"))
PY
xdotool mousemove 1 $((screen_h - 2))
app_args=(--with-held-widgets)
start_on_desk
[[ -n "$window" ]] || { echo "pool-handoffs: $name: no window"; exit 1; }
app_pid="${pids[-1]}"
sleep "$warm"
from="$(date -u +%T)"
perf record -q -e sched:sched_switch --call-graph dwarf,32768 -t "$app_pid" -o "$work/perf.data" -- sleep "$span" \
    >/dev/null 2>&1
perf script -i "$work/perf.data" -F tid,event,ip,sym 2>/dev/null | python3 -c '
import re, sys
from collections import Counter
span, name, since = sys.argv[1:4]
switches = handoffs = 0
where = Counter()
def done(stack):
    global switches, handoffs
    if not stack:
        return
    switches += 1
    if not any("QSemaphore::acquire" in f for f in stack):
        return
    handoffs += 1
    frames = [re.sub(r"\(.*", "", f) for f in stack]
    own = [f for f in frames if f.startswith("qv::")][:1]
    # The first caller outside the kit (the paint of a kind).
    own += [f for f in frames if f.startswith("qv::") and not f.startswith("qv::kit::") and f not in own][:1]
    where[" < ".join(own) or "(none of the program)"] += 1
stack = []
for line in sys.stdin:
    if not line.strip():
        done(stack)
        stack = []
    elif line.startswith((" ", "\t")):
        parts = line.split(None, 1)
        if len(parts) == 2:
            stack.append(parts[1].strip())
    else:
        done(stack)
        stack = []
done(stack)
s = float(span)
print(f"{name}: {s:.0f} s from {since} UTC: GUI-thread switches {switches} ({switches / s:.1f}/s), "
      f"hand-offs to the pool {handoffs} ({handoffs / s:.2f}/s)")
for f, n in where.most_common(20):
    print(f"    {n:6d}  {f}")
' "$span" "$name" "$from"
