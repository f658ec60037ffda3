#!/usr/bin/env bash
# What's New as a user meets it: --whats-new opens the settings window with
# the sheet on its first page, Return pages on and Done closes it and records
# it as seen, so a plain relaunch shows none; Escape acts as Skip; the
# highlight's button closes the sheet and opens its section; --update-preview
# shows it and stores nothing; --new-user shows the guide instead; and from
# empty folders the guide comes first, What's New 0.35 s after it; the
# window's close button closes it like Skip, once. A private
# X server with openbox and a private session bus; every process started here
# is stopped by its pid.
# Usage: whatsnew.sh QUORVANE
set -uo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
settings_home
unset QVX_CONFIG_SECTION QVX_CONFIG_ONLY QVX_APP_SUPPORT_DIR
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
seen_home="$(cat "$prefs")"
log="$work/app.log"

start() { # arguments...
    : >"$log"
    "$app" "$@" >>"$log" 2>&1 &
    last_pid=$!
    pids+=("$last_pid")
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
count() { grep -c -- "$1" "$log" 2>/dev/null || true; }
sheet() { xdotool search --onlyvisible --name "^What's New\$" 2>/dev/null | head -n1; }
has_sheet() { [[ -n "$(sheet)" ]] && echo yes || echo no; }
guide() { xdotool search --onlyvisible --name '^Quorvane Guide$' 2>/dev/null | head -n1; }
has_guide() { [[ -n "$(guide)" ]] && echo yes || echo no; }
has_window() { [[ -n "$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1)" ]] && echo yes || echo no; }
press() { # window, keys...
    local w="$1"
    shift
    xdotool windowactivate --sync "$w" >/dev/null 2>&1
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
        sleep 0.3
    done
}
pref() { python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1])).get(sys.argv[2])))' "$prefs" "$1" 2>/dev/null; }
shown() { grep -o "settings pane [^ ]* titled .*" "$log" | tail -n1 | sed 's/^settings pane [^ ]* titled //'; }

# --whats-new: page 0, Return to the last page, Return is Done.
start --whats-new
check "the settings window opens" yes "$(eventually yes has_window)"
check "What's New shows" yes "$(eventually yes has_sheet)"
check "on page 0" 1 "$(eventually 1 count "What's New shows page 0: The lock screen needs far less power")"
press "$(sheet)" Return Return
check "twice Return reaches page 2" 1 "$(eventually 1 count "What's New shows page 2: The settings window in any size")"
press "$(sheet)" Return Return Return Return Return Return
check "Return reaches the last page" 1 "$(eventually 1 count "What's New shows page 8: Sunrise & Sunset")"
press "$(sheet)" Return
check "Done closes it" no "$(eventually no has_sheet)"
check "the settings window stays" yes "$(has_window)"
check "it is recorded as seen" '"2.26.0"' "$(eventually '"2.26.0"' pref quorvane.whatsNewSeen)"
stop "$last_pid"

start
check "a relaunch opens the window" yes "$(eventually yes has_window)"
sleep 1.5
check "a relaunch shows no What's New" no "$(has_sheet)"
stop "$last_pid"

# Escape acts as Skip: closed and recorded.
printf '%s' "$seen_home" >"$prefs"
start --whats-new
check "What's New shows again" yes "$(eventually yes has_sheet)"
press "$(sheet)" Return Escape
check "Escape closes it" no "$(eventually no has_sheet)"
check "Escape records it as seen" '"2.26.0"' "$(eventually '"2.26.0"' pref quorvane.whatsNewSeen)"
stop "$last_pid"

# The window's own close button closes it the same way.
printf '%s' "$seen_home" >"$prefs"
start --whats-new
check "What's New shows once more" yes "$(eventually yes has_sheet)"
wmctrl -c "What's New"
check "the close button closes it" no "$(eventually no has_sheet)"
check "the close button records it as seen" '"2.26.0"' "$(eventually '"2.26.0"' pref quorvane.whatsNewSeen)"
check "the closing step ran once" 1 "$(count "What's New 2.26.0 closed and recorded as seen")"
stop "$last_pid"

# The highlight's button: the sheet closes and the Lock Screen section opens.
printf '%s' "$seen_home" >"$prefs"
start --whats-new --open-pane general
check "What's New over Settings & Design" yes "$(eventually yes has_sheet)"
check "on page 0 again" 1 "$(eventually 1 count "What's New shows page 0")"
w="$(sheet)"
xdotool windowactivate --sync "$w" >/dev/null 2>&1
# "Open Lock Screen" stands after the nine dots and Skip, in the footer, 36 points above the bottom.
height="$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^HEIGHT=//p')"
xdotool mousemove --window "$w" 250 $((height - 36)) click 1
check "Open Lock Screen closes the sheet" no "$(eventually no has_sheet)"
check "the lock screen section shows" "Lock Screen" "$(eventually "Lock Screen" shown)"
check "it is recorded as seen" '"2.26.0"' "$(eventually '"2.26.0"' pref quorvane.whatsNewSeen)"
stop "$last_pid"

# --update-preview: shown, closed, nothing stored.
printf '%s' "$seen_home" >"$prefs"
start --update-preview
check "--update-preview shows it" yes "$(eventually yes has_sheet)"
press "$(sheet)" Escape
check "it closes" no "$(eventually no has_sheet)"
# Read once the program has closed it and ended: what it stores is written by then.
check "it closes as a preview" 1 "$(eventually 1 count "What's New closed in update-preview mode; nothing stored.")"
stop "$last_pid"
check "--update-preview stores nothing" null "$(pref quorvane.whatsNewSeen)"

# Pending What's New opens the window even with "Open window at launch" off.
printf '{"quorvane.openWindowAtLaunch": false, "quorvane.hasSeenGuide.v225": true}' >"$prefs"
weather_offline "$XDG_CONFIG_HOME"
start --whats-new
check "with the window off at launch, What's New still opens it" yes "$(eventually yes has_sheet)"
stop "$last_pid"
start
sleep 1.5
check "and without the switch the window stays closed" no "$(has_window)"
stop "$last_pid"
printf '%s' "$seen_home" >"$prefs"

# --new-user wins: the guide, not What's New.
start --new-user --whats-new
check "--new-user --whats-new shows the guide" yes "$(eventually yes has_guide)"
sleep 1
check "and no What's New" no "$(has_sheet)"
stop "$last_pid"

# Empty folders: the guide first, What's New once it is finished.
rm -rf "$prefs" "$XDG_DATA_HOME/quorvane"
printf '{"quorvane.weather.locationConsent": "denied"}' >"$prefs"
weather_offline "$XDG_CONFIG_HOME"
start --whats-new
check "a first launch shows the guide" yes "$(eventually yes has_guide)"
check "not What's New yet" no "$(has_sheet)"
press "$(guide)" Return Return Return Return Return Return
check "finishing the guide closes it" no "$(eventually no has_guide)"
check "What's New follows the guide" yes "$(eventually yes has_sheet)"
stop "$last_pid"
[[ $failures == 0 ]]
