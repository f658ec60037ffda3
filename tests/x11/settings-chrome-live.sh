#!/usr/bin/env bash
# The settings window following the desktop's look while open, as a user and
# a screen reader meet it: on a private session bus with a settings portal
# stand-in, the accessibility bus and its registry, the window opens light on
# the Lock Screen section; the portal's "color-scheme" turning to 1 makes it
# dark within a second (its sidebar's ground #17191E) without building the
# section again, and "contrast" 1 gives it increased contrast. Through AT-SPI
# the Lock Screen row alone is selected. A newcomer's window opened while the
# portal says dark is dark, and its guide is announced by its heading,
# "Welcome to Quorvane", then the next step's title. Every
# process started here is stopped by its pid; a missing component fails.
# Usage: settings-chrome-live.sh QUORVANE
set -euo pipefail
app="$1"

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/session.sh"
source "$here/../support/checks.sh"
source "$here/atspi-bus.sh"

session_bus
atspi_bus
/usr/bin/python3 "$here/portal-motion.py" 0 2 0 >"$work/portal.log" 2>&1 &
portal_pid=$!
pids+=("$portal_pid")
for _ in $(seq 200); do grep -q "portal ready" "$work/portal.log" && break; sleep 0.05; done
check "the portal stand-in is up" yes "$(grep -q 'portal ready' "$work/portal.log" && echo yes || echo no)"

settings_home
unset QVX_APP_SUPPORT_DIR QVX_CONFIG_ONLY
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
p["quorvane.hasSeenLockScreenIntro"] = True
json.dump(p, open(sys.argv[1], "w"))
PY
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_MESSAGE_PATTERN="%{time hh:mm:ss.zzz} %{message}"
log="$work/app.log"
QVX_CONFIG_SECTION=lockScreen "$app" >"$log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

window() { xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1; }
has() { [[ -n "$("$@")" ]] && echo yes || echo no; }
logged() { grep -c -- "$1" "$log" 2>/dev/null || true; }
# The sidebar's ground, a few pixels in from its top leading corner under the menu bar.
ground() {
    import -window "$(window)" "$work/window.png" 2>/dev/null
    convert "$work/window.png" -crop 1x1+4+34 +repage -format '#%[hex:p{0,0}]' info: | tr 'A-F' 'a-f' | cut -c1-7
}
seconds() { awk -F: '{printf "%.3f", $1 * 3600 + $2 * 60 + $3}' <<<"$1"; }

check "the settings window opens" yes "$(eventually yes has window)"
check "it shows the Lock Screen section" 1 "$(eventually 1 logged 'settings pane shows the lock screen')"
sleep 1
check "the sidebar is light" "#f8f9fb" "$(eventually '#f8f9fb' ground)"
cp "$work/window.png" "$work/light.png"

kill -USR1 "$portal_pid"
check "the portal says dark" 1 "$(eventually 1 grep -c 'color-scheme 1 at' "$work/portal.log")"
check "the window takes the dark chrome" 1 "$(eventually 1 logged 'settings window chrome dark, standard contrast')"
sent="$(seconds "$(sed -n 's/^color-scheme 1 at //p' "$work/portal.log" | head -n1)")"
taken="$(seconds "$(grep 'settings window chrome dark, standard contrast' "$log" | head -n1 | cut -d' ' -f1)")"
check "within a second" yes "$(awk -v a="$sent" -v b="$taken" 'BEGIN {print (b - a >= 0 && b - a < 1) ? "yes" : "no: " b - a " s"}')"
check "the sidebar turns dark" "#17191e" "$(eventually '#17191e' ground)"
cp "$work/window.png" "$work/dark.png"
check "the section is not built again" 1 "$(logged 'settings pane shows the lock screen')"
grep 'settings window chrome' "$log" | head -n1 | cut -d' ' -f2-

kill -USR2 "$portal_pid"
check "increased contrast" 1 "$(eventually 1 logged 'settings window chrome dark, increased contrast')"
kill -USR1 "$portal_pid"
check "light again, increased contrast" 1 "$(eventually 1 logged 'settings window chrome light, increased contrast')"
check "still the one Lock Screen section" 1 "$(logged 'settings pane shows the lock screen')"

probe() { timeout 60 /usr/bin/python3 "$here/atspi-window.py" quorvane "$@" 2>>"$work/probe.err" || true; }
rows="$(probe 'selected Lock Screen')"
check "one sidebar row is selected to a screen reader" 1 "$(grep -c '^selected ' <<<"$rows" || true)"
check "it is the Lock Screen row" yes "$(grep -q '^selected Lock Screen, ' <<<"$rows" && echo yes || echo "no: $rows")"
[[ -n "${QV_REVIEW_DIR:-}" ]] && cp "$work/light.png" "$work/dark.png" "$QV_REVIEW_DIR/" || true
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

# A newcomer while the portal says dark: the window opens dark, the guide
# over it, the guide's heading read first.
kill -USR1 "$portal_pid"
check "the portal says dark again" 2 "$(eventually 2 grep -c 'color-scheme 1 at' "$work/portal.log")"
export XDG_CONFIG_HOME="$work/newcomer"
mkdir -p "$XDG_CONFIG_HOME/quorvane"
weather_offline "$XDG_CONFIG_HOME"
"$app" >"$work/guide.log" 2>&1 &
pids+=($!)
guide() { xdotool search --onlyvisible --name '^Quorvane Guide$' 2>/dev/null | head -n1; }
check "the guide shows" yes "$(eventually yes has guide)"
check "the window opened while the portal says dark is dark" "#17191e" "$(eventually '#17191e' ground)"
headings="$(probe 'heading Welcome to Quorvane')"
check "the guide's heading is its first title" yes \
    "$(grep -qx 'heading Welcome to Quorvane' <<<"$headings" && echo yes || echo "no: $headings")"
xdotool windowactivate --sync "$(guide)" >/dev/null 2>&1
xdotool key Return
headings="$(probe 'heading Add widgets')"
check "the next step's title is its heading" yes "$(grep -qx 'heading Add widgets' <<<"$headings" && echo yes || echo "no: $headings")"
check "the first title is no heading any more" no "$(grep -qx 'heading Welcome to Quorvane' <<<"$headings" && echo yes || echo no)"
[[ $failures -eq 0 ]] || { cat "$work/probe.err"; tail -n 20 "$log"; }

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
