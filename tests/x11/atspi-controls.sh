#!/usr/bin/env bash
# The program's controls as a screen reader meets them: on a private session
# bus with the accessibility bus (at-spi-bus-launcher) and its registry
# (at-spi2-registryd), the program with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# shows a large Unit Converter and a large Ambient Sound tile, and the
# settings window on a kind's page. A pyatspi script finds the converter's
# amount as a slider with its value, range and step and moves it by one
# step; the sound chips and the page's size segments say which one is
# selected; a large Timer's drawn controls carry their names and its minute
# chips say which is chosen; a World Clock whose stored shift is -2^63 names
# its chip as moved by 24 hours back. Every process started here is stopped
# by its pid; a missing component fails the test.
# Usage: atspi-controls.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/atspi-bus.sh"

session_bus
atspi_bus

place_one_tile "$starter" unitconverter large '{}'
python3 - "$desk/grid.json" <<'PY'
import copy, json, sys, uuid
grid = json.load(open(sys.argv[1]))
second = copy.deepcopy(grid["instances"][0])
second.update(id=str(uuid.uuid4()).upper(), kind="ambientsound", size="large", settings={}, order=1, col=2, row=0)
grid["instances"].append(second)
timer = copy.deepcopy(grid["instances"][0])
timer.update(id=str(uuid.uuid4()).upper(), kind="timer", size="large", settings={}, order=2, col=4, row=0)
grid["instances"].append(timer)
clock = copy.deepcopy(grid["instances"][0])
clock.update(id=str(uuid.uuid4()).upper(), kind="worldclock", size="large",
             settings={"_shift": "-9223372036854775808"}, order=3, col=0, row=2)
grid["instances"].append(clock)
json.dump(grid, open(sys.argv[1], "w"))
PY
# The settings window opens at launch, on the Countdown's page with its size segments.
printf '{"quorvane.hasSeenGuide.v225": true}' >"$XDG_CONFIG_HOME/quorvane/defaults.json"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QVX_CONFIG_SECTION=countdown
app_args=(--with-held-widgets)
start_on_desk
check "the program's first window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
# The settings window comes up beside the tiles.
for _ in $(seq 200); do [[ "$(app_windows | wc -l)" -ge 3 ]] && break; sleep 0.1; done

probe="$(timeout 60 /usr/bin/python3 "$(dirname "$0")/atspi-probe.py" quorvane 2>"$work/probe.err" || true)"
echo "$probe"
line() { grep "^$1" <<<"$probe" | head -n1; }
check "the probe finds the program" "application found" "$(line application)"
check "the amount is a slider with its value, range and step" \
    "amount slider m: value 1 range 0 to 999999.0 step 1" "$(sed 's/slider [^:]*:/slider m:/' <<<"$(line 'amount slider')")"
check "the slider takes increase and decrease" "amount actions decrease increase" "$(line 'amount actions' | sed 's/ set[^ ]*//g')"
check "one increase moves the amount by one step" "amount after one increase 2, moved by 1 of step 1" \
    "$(line 'amount after')"
stored() { python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['instances'][0]['settings'].get('value'))" "$desk/grid.json" 2>/dev/null; }
for _ in $(seq 60); do [[ "$(stored)" == 2.0 ]] && break; sleep 0.1; done
check "the tile keeps the stepped amount" 2.0 "$(stored)"
check "the sound chips say the stored one is selected" "chips Rain* Ocean Wind" "$(line chips)"
check "the Timer's drawn controls carry their names" "timer controls Decrease Increase Reset Start" "$(line 'timer controls')"
check "one of the Timer's minute chips is chosen" 1 "$(line 'timer minutes' | tr ' ' '\n' | grep -c '\*$' || true)"
check "the World Clock's chip names the hours, the stored shift held to a day" "shift chip Clocks moved by -24 hours" "$(line 'shift chip')"
check "the size segments say which is selected" "segments Small_(1×1) Tall_(1×2) Wide_(2×1) Large_(2×2)*" "$(line 'segments Small')"
groups="$(grep -c '^segments' <<<"$probe" || true)"
check "the page shows several segmented choices" yes "$([[ $groups -ge 3 ]] && echo yes || echo no)"
check "every segmented choice has exactly one selected" "$groups" \
    "$(grep '^segments' <<<"$probe" | awk '{n = 0; for (i = 2; i <= NF; i++) if ($i ~ /\*$/) n++; if (n == 1) c++} END {print c + 0}')"
[[ $failures -eq 0 ]] || { cat "$work/probe.err"; tail -n 20 "$desk/app.log"; }

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
