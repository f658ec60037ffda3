#!/usr/bin/env bash
# The glass looks introduction in a real window: a user who finished the
# guide before the first launch is decided and seen with no sheet;
# "--glass-intro" shows the sheet over Settings & Design anyway, Return
# tries Clear & Liquid (the Look page, seen, no glass setting changed);
# "Start with Frosted" leaves the page alone; "--glass-intro=1" forces
# nothing. A private X server with openbox and a private session bus; every
# process started here is stopped by its pid.
# Usage: design-glassintro.sh QUORVANE
set -euo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

source "$(dirname "$0")/design-session.sh"
glass() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print(json.dumps({k: v for k, v in d.items() if k.startswith('quorvane.glass') and not k.startswith('quorvane.glassIntro')}, sort_keys=True))" "$defaults"; }
shows() { grep -c "the glass looks introduction shows" "$log" || true; }
wait_intro() { for _ in $(seq 50); do [[ "$(shows)" -ge 1 ]] && return; sleep 0.1; done; }
place() { grep -o "glass intro control $1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $6, $7}'; }
wait_place() { for _ in $(seq 100); do [[ -n "$(place "$1")" ]] && return; sleep 0.1; done; }

# The guide was finished before the first launch.
launch
sleep 2
check "a user who knew the guide gets no sheet" 0 "$(shows)"
stop
check "decided" true "$(pref quorvane.glassIntro.decided)"
check "seen" true "$(pref quorvane.glassIntro.seen)"
check "updater" true "$(pref quorvane.glassIntro.updater)"

# Forced: the sheet comes; Return tries Clear & Liquid.
set_pref quorvane.settings.page '"more"'
before="$(glass)"
launch --glass-intro
wait_intro
check "--glass-intro shows the sheet" 1 "$(shows)"
wait_place glassIntroTry
# Return once the sheet has the keyboard, then the page it opens.
for _ in $(seq 100); do grep -q "glass intro has the keyboard" "$log" && break; sleep 0.1; done
xdotool key Return
# The settings pane line may predate the key; wait for the press itself.
for _ in $(seq 100); do grep -q "glass intro: try Clear and Liquid" "$log" && break; sleep 0.1; done
check "Return presses Try Clear & Liquid" 1 "$(grep -c 'glass intro: try Clear and Liquid' "$log" || true)"
check "after a button it does not show again in that run" 1 "$(shows)"
stop
check "Return opens the Look page" '"look"' "$(pref quorvane.settings.page)"
check "and marks the introduction seen" true "$(pref quorvane.glassIntro.seen)"
check "no glass setting changed" "$before" "$(glass)"

# Start with Frosted leaves the page key as it was.
set_pref quorvane.settings.page '"more"'
launch --glass-intro
wait_intro
wait_place glassIntroStart
read -r x y <<<"$(place glassIntroStart)"
xdotool mousemove "$x" "$y" click 1
for _ in $(seq 30); do grep -q "glass intro: start with Frosted" "$log" && break; sleep 0.1; done
check "the click starts with Frosted" 1 "$(grep -c 'glass intro: start with Frosted' "$log" || true)"
stop
check "Start with Frosted leaves the page" '"more"' "$(pref quorvane.settings.page)"
check "no glass setting changed" "$before" "$(glass)"

# Only the exact argument forces it.
launch --glass-intro=1
sleep 2
check "--glass-intro=1 forces nothing" 0 "$(shows)"
stop

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
