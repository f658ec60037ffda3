#!/usr/bin/env bash
# What's New as a keyboard and a screen reader meet it, on a private session
# bus with the accessibility bus and openbox: no hidden holder of tiles is a
# window on the bus; the dots are one button a page named by its number and
# move there; the window keeps one height on every page; Show me is a button
# named by what it does that stops and plays the film; Tab walks Skip, the
# highlight's button, Back and Continue with a ring, Space presses the
# focused one and Return stays Continue; and "quorvane --whats-new" launched
# twenty times at the running program opens What's New there once. Every
# process started here is stopped by its pid; a missing component fails.
# Usage: whatsnew-atspi.sh QUORVANE
set -uo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/atspi-bus.sh"

session_bus
atspi_bus
settings_home
unset QVX_CONFIG_SECTION QVX_CONFIG_ONLY QVX_APP_SUPPORT_DIR
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
log="$work/app.log"
probe() { timeout 60 /usr/bin/python3 "$(dirname "$0")/whatsnew-probe.py" "$@" 2>>"$work/probe.err"; }
count() { grep -c -- "$1" "$log" 2>/dev/null || true; }
sheets() { xdotool search --onlyvisible --name "^What's New\$" 2>/dev/null; }
sheet() { sheets | head -n1; }
has_sheet() { [[ -n "$(sheet)" ]] && echo yes || echo no; }
height() { xdotool getwindowgeometry --shell "$(sheet)" 2>/dev/null | sed -n 's/^HEIGHT=//p'; }
page_shown() { count "What's New shows page $1:"; }
# The accent-blue pixels of the sheet's footer: a focus ring adds some.
footer_accent() {
    local x y w h
    read -r w h x y < <(window_crop "$(sheet)" | tr 'x+' '  ')
    shot footer "${w}x60+${x}+$((y + h - 60))"
    python3 - "$work/footer-part.png" <<'PY'
import subprocess, sys
w, h = map(int, subprocess.check_output(["identify", "-format", "%w %h", sys.argv[1]]).split())
body = subprocess.check_output(["convert", sys.argv[1], "-depth", "8", "rgb:-"])
n = 0
for i in range(0, w * h * 3, 3):
    r, g, b = body[i], body[i + 1], body[i + 2]
    if r < 60 and 100 < g < 170 and b > 200:
        n += 1
print(n)
PY
}

"$app" --whats-new >>"$log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
check "What's New shows" yes "$(eventually yes has_sheet)"
check "on page 0" 1 "$(eventually 1 page_shown 0)"
sleep 1

windows="$(probe windows)"
echo "$windows"
check "the program's windows on the bus are named" 0 "$(grep -c '^window (unnamed)' <<<"$windows")"
check "no tile of a hidden holder is read out" 0 "$(grep -c '^named ' <<<"$windows")"
check "What's New is a window on the bus" 1 "$(grep -c "^window What's New " <<<"$windows")"

check "the footer's buttons, a dot a page" "1 2 3 4 5 6 7 8 9 Skip Open_Lock_Screen Continue" "$(probe buttons)"
first_height="$(height)"
heights="$first_height"
for dot in 2 3 4 5 6 7 8 9; do
    probe press "$dot" >/dev/null
    [[ "$(eventually 1 page_shown $((dot - 1)))" == 1 ]] || echo "FAIL dot $dot shows page $((dot - 1))"
    sleep 0.6
    heights+=" $(height)"
done
check "dot 9 reaches the last page" 1 "$(page_shown 8)"
check "one height on every page" "$(printf "$first_height %.0s" $(seq 9) | sed 's/ $//')" "$heights"
check "the last page has Back and Done" "1 2 3 4 5 6 7 8 9 Open_Sunrise_&_Sunset Back Done" "$(probe buttons | sed 's/Open_[A-Za-z_&]*/Open_Sunrise_\&_Sunset/')"

# Show me on its page: a button named by what it does.
probe press 4 >/dev/null
check "dot 4 shows the Show me page" 2 "$(eventually 2 page_shown 3)"
stop_shown() { probe buttons | tr ' ' '\n' | grep -cx Stop; }
check "while the film plays the button reads Stop" 1 "$(eventually 1 stop_shown)"
probe press Stop >/dev/null
show_shown() { probe buttons | tr ' ' '\n' | grep -cx Show_me; }
check "Stop stops the film: it reads Show me" 1 "$(eventually 1 show_shown)"
sleep 1.5
check "and no film comes back by itself" 1 "$(show_shown)"
probe press "Show me" >/dev/null
check "Show me plays at once" 1 "$(eventually 1 stop_shown)"

# The keyboard: Tab walks the footer with a ring, Space presses, Return continues.
probe press 2 >/dev/null
check "dot 2 shows page 1" 2 "$(eventually 2 page_shown 1)"
w="$(sheet)"
xdotool windowactivate --sync "$w" >/dev/null 2>&1
wait_active "$w"
sleep 0.5
plain="$(footer_accent)"
walked=""
for _ in 1 2 3 4; do
    xdotool key --clearmodifiers Tab
    sleep 0.4
    walked+="$(probe focused | tr ' ' '_') "
    [[ "$walked" == "Skip " ]] && ringed="$(footer_accent)"
    true
done
check "Tab walks Skip, the highlight, Back and Continue" "Skip Open_Clock Back Continue " "$walked"
check "the focused Skip shows a ring" yes "$([[ ${ringed:-0} -gt $((plain + 20)) ]] && echo yes || echo "no ($plain then ${ringed:-none})")"
xdotool key --clearmodifiers shift+Tab
sleep 0.4
check "Shift+Tab goes back to Back" Back "$(probe focused)"
xdotool key --clearmodifiers space
check "Space presses the focused Back" 2 "$(eventually 2 page_shown 0)"
xdotool key --clearmodifiers Return
check "Return stays Continue" 3 "$(eventually 3 page_shown 1)"

# Closed, then asked for twenty times in a second by later launches: one What's New.
xdotool key --clearmodifiers Escape
check "Escape closes What's New" no "$(eventually no has_sheet)"
before="$(page_shown 0)"
handed=()
for i in $(seq 20); do
    "$app" --whats-new >"$work/handed-$i.log" 2>&1 &
    handed+=($!)
    pids+=($!)
    sleep 0.05
done
for pid in "${handed[@]}"; do wait "$pid" 2>/dev/null || true; done
check "every later launch is handed over" 20 "$(cat "$work"/handed-*.log | grep -c 'handed to the running instance')"
check "What's New shows again in the running program" yes "$(eventually yes has_sheet)"
sleep 2
check "as one window" 1 "$(sheets | wc -l)"
check "shown once" $((before + 1)) "$(page_shown 0)"

[[ $failures -eq 0 ]] || { cat "$work/probe.err"; tail -n 30 "$log"; }
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
