#!/usr/bin/env bash
# The first-run guide under Xvfb and openbox: on its last step, "More options"
# opens its panel inside the guide, and a click on Back while it is open both
# closes it and goes back a step. Every process started here is stopped by
# its pid.
# Usage: guide-options.sh QUORVANE
set -uo pipefail
app="$1"

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/session.sh"
source "$here/../support/checks.sh"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
unset QVX_APP_SUPPORT_DIR QVX_CONFIG_ONLY QVX_CONFIG_SECTION
weather_offline "$XDG_CONFIG_HOME"
log="$work/app.log"
"$app" >>"$log" 2>&1 &
pids+=($!)
named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
guide() { named '^Quorvane Guide$'; }
has() { [[ -n "$("$@")" ]] && echo yes || echo no; }
logged() { grep -c -- "$1" "$log" 2>/dev/null || true; }
button() { grep "guide button $1 at" "$log" | tail -n1 | sed -n 's/.* at \([0-9]*\),\([0-9]*\) of its window/\1 \2/p'; }

check "the guide shows" yes "$(eventually yes has guide)"
sheet="$(guide)"
xdotool windowactivate --sync "$sheet" >/dev/null 2>&1
for step in 1 2 3 4 5; do
    xdotool key Return
    check "Return pages on to step $step" 1 "$(eventually 1 logged "guide shows step $step")"
done
check "the last step names its buttons" yes "$(eventually yes bash -c "grep -q 'guide button More options at' '$log' && echo yes")"
read -r gx gy gw gh < <(xwininfo -id "$sheet" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
read -r mx my < <(button "More options")
read -r bx by < <(button "Back")
before="$(app_windows | wc -l)"
xdotool mousemove $((gx + mx)) $((gy + my)) click 1
check "More options opens its panel" 1 "$(eventually 1 logged 'guide options open')"
sleep 0.4
import -window root "$work/options.png"
[[ -n "${keep:-}" ]] && cp "$work/options.png" "$keep/guide-options.png" || true
read -r px py pw ph < <(grep 'guide options open' "$log" | tail -n1 | sed -n 's/.*open at \([0-9]*\),\([0-9]*\), \([0-9]*\)x\([0-9]*\),.*/\1 \2 \3 \4/p')
check "the panel lies inside the guide" yes \
    "$([[ $px -ge 0 && $py -ge 0 && $((px + pw)) -le $gw && $((py + ph)) -le $gh ]] && echo yes || echo no)"
check "the panel is no window of its own" "$before" "$(app_windows | wc -l)"
# The next click acts: Back goes back a step at once.
back_before="$(logged 'guide shows step 4')"
xdotool mousemove $((gx + bx)) $((gy + by)) click 1
check "the first click on Back goes back" "$((back_before + 1))" "$(eventually "$((back_before + 1))" logged 'guide shows step 4')"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
