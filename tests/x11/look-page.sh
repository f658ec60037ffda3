#!/usr/bin/env bash
# The Look page of Settings & Design in a real window, reached from the About
# section through the sidebar's Settings & Design row: Liquid, Solid Light and
# Clear write the glass keys into defaults.json; the corner slider at its end
# stores 34 and reads "34 pt"; a palette swatch writes theme.json; Reset to
# Default brings back the default theme and keeps the glass keys. A private X
# server with openbox and a private session bus; every process started here is
# stopped by its pid.
# Usage: look-page.sh QUORVANE
set -euo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
settings_home
desk="$work/desk"
mkdir -p "$desk"
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
# The desktop picture chosen in the application: a red picture.
python3 - "$prefs" "$work/desk-picture.ppm" <<'PY'
import json, sys
d = json.load(open(sys.argv[1])); d["quorvane.desktopPicture.file"] = sys.argv[2]; json.dump(d, open(sys.argv[1], "w"))
with open(sys.argv[2], "wb") as f:
    f.write(b"P6 64 40 255\n" + bytes([210, 40, 50]) * (64 * 40))
PY
QVX_APP_SUPPORT_DIR="$desk" QVX_CONFIG_SECTION=about "$app" >"$desk/app.log" 2>&1 &
pids+=($!)

place() { grep -o "look control $1 at [0-9-]* [0-9-]*" "$desk/app.log" | tail -n1 | awk '{print $5, $6}'; }
logged() { grep -c "look control $1 at" "$desk/app.log" || true; }
wait_place() { for _ in $(seq 150); do [[ -n "$(place "$1")" ]] && return; sleep 0.1; done; }
# A scroll logs a control's place at each step: wait until no step is left.
settled() { local n; for _ in $(seq 20); do n="$(logged "$1")"; sleep 0.5; [[ "$(logged "$1")" == "$n" ]] && return; done; }
click_at() { xdotool mousemove "$1" "$2" click 1; }
press() { wait_place "$1"; read -r x y <<<"$(place "$1")"; click_at "$x" "$y"; }
pref() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); v=d.get(sys.argv[2]); print(json.dumps(v))" "$prefs" "$1" 2>/dev/null || echo none; }
theme_id() { python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['id'])" "$desk/theme.json" 2>/dev/null || echo none; }
wait_pref() { for _ in $(seq 60); do [[ "$(pref "$1")" == "$2" ]] && break; sleep 0.1; done; pref "$1"; }

row() { grep -o "sidebar row $1 at [0-9]* [0-9]*" "$desk/app.log" | tail -n1 | awk '{print $5, $6}'; }
for _ in $(seq 150); do [[ -n "$(row section:general)" ]] && break; sleep 0.1; done
check "the window opens on About, without the Look page" no "$([[ -n "$(place lookCard_liquid)" ]] && echo yes || echo no)"
read -r x y <<<"$(row section:general)"
click_at "$x" "$y"
wait_place lookCard_liquid
check "the Look page shows the six looks" yes "$([[ -n "$(place lookCard_liquidDark)" ]] && echo yes || echo no)"

press lookCard_liquid
check "Liquid stores the liquid flag" true "$(wait_pref quorvane.glassLiquid true)"
check "and a light tint" '"light"' "$(wait_pref quorvane.glassTint '"light"')"

press lookCard_solidLight
check "Solid Light stores strength 1" 1.0 "$(python3 -c "print(float($(wait_pref quorvane.glassStrength 1.0)))")"
check "and the light tint" '"light"' "$(pref quorvane.glassTint)"
check "and leaves the liquid flag off" false "$(wait_pref quorvane.glassLiquid false)"

press lookCard_clear
check "Clear stores the clear flag" true "$(wait_pref quorvane.glassClear true)"
check "Clear keeps the strength" 1.0 "$(python3 -c "print(float($(pref quorvane.glassStrength)))")"
check "Clear keeps the tint" '"light"' "$(pref quorvane.glassTint)"

wait_place cornerSliderEnd
read -r x y <<<"$(place cornerSliderEnd)"
click_at "$x" "$y"
check "the corner slider at its end stores 34" 34 "$(python3 -c "print(round(float($(wait_pref quorvane.tileCorner 34))))")"
check "and reads 34 pt" 1 "$(for _ in $(seq 30); do grep -q 'corner label 34 pt' "$desk/app.log" && break; sleep 0.1; done; grep -c 'corner label 34 pt' "$desk/app.log" || true)"

# The palettes stand further down: scroll until the ocean swatch is on screen.
screen_h=900
for _ in $(seq 40); do
    read -r x y <<<"$(place swatch_ocean)"
    [[ -n "${y:-}" && "$y" -gt 40 && "$y" -lt $((screen_h - 40)) ]] && break
    seen="$(logged swatch_ocean)"
    read -r cx cy <<<"$(place lookCard_frosted)"
    xdotool mousemove 700 450 click 5 click 5 click 5
    for _ in $(seq 20); do [[ "$(logged swatch_ocean)" -gt "$seen" ]] && break; sleep 0.1; done
done
settled swatch_ocean
read -r x y <<<"$(place swatch_ocean)"
click_at "$x" "$y"
for _ in $(seq 100); do [[ "$(theme_id)" == ocean ]] && break; sleep 0.1; done
check "a swatch writes its theme to theme.json" ocean "$(theme_id)"
check "and is marked" 1 "$(for _ in $(seq 30); do grep -q 'look swatch ocean current' "$desk/app.log" && break; sleep 0.1; done; grep -c 'look swatch ocean current' "$desk/app.log" || true)"

for _ in $(seq 40); do
    read -r x y <<<"$(place resetTheme)"
    [[ -n "${y:-}" && "$y" -gt 40 && "$y" -lt $((screen_h - 40)) ]] && break
    seen="$(logged resetTheme)"
    xdotool mousemove 700 450 click 5 click 5 click 5
    for _ in $(seq 20); do [[ "$(logged resetTheme)" -gt "$seen" ]] && break; sleep 0.1; done
done
settled resetTheme
press resetTheme
for _ in $(seq 100); do [[ "$(theme_id)" != ocean ]] && break; sleep 0.1; done
check "Reset to Default brings back the default theme" yes "$([[ "$(theme_id)" != ocean && "$(theme_id)" != none ]] && echo yes || echo no)"
check "and keeps the glass keys" "true 34" "$(pref quorvane.glassClear) $(python3 -c "print(round(float($(pref quorvane.tileCorner))))")"

# The accent pipette: one pixel of the desktop's background, of a known colour.
xsetroot -solid '#3366cc'
scroll_to() {
    for _ in $(seq 40); do
        read -r x y <<<"$(place "$1")"
        [[ -n "${y:-}" && "$y" -gt 40 && "$y" -lt $((screen_h - 40)) ]] && { settled "$1"; return; }
        local seen
        seen="$(logged "$1")"
        xdotool mousemove 700 450 click 5 click 5 click 5
        for _ in $(seq 20); do [[ "$(logged "$1")" -gt "$seen" ]] && break; sleep 0.1; done
    done
}
scroll_to accentPipette
# Escape cancels a pick: theme.json stays as it was, to the nanosecond.
stamp() { stat -c %Y.%y "$desk/theme.json"; }
before_stamp="$(stamp)"
# A key or a click only once the pipette holds them, and its end from its own line.
pipette() { grep -c "pipette $1" "$desk/app.log" || true; } # holds, cancelled, picked
wait_pipette() { for _ in $(seq 100); do [[ "$(pipette "$1")" -ge "$2" ]] && return; sleep 0.1; done; }
press accentPipette
wait_pipette holds 1
xdotool key Escape
wait_pipette cancelled 1
check "Escape cancels the pick" 1 "$(pipette cancelled)"
check "a cancelled pipette leaves theme.json" "$before_stamp" "$(stamp)"
surface_before="$(python3 -c "import json,sys; s=json.load(open(sys.argv[1]))['surface']; print(s['red'], s['green'], s['blue'])" "$desk/theme.json")"
press accentPipette
wait_pipette holds 2
xdotool mousemove 1430 890 click 1
for _ in $(seq 100); do [[ "$(theme_id)" == own ]] && break; sleep 0.1; done
check "a picked accent makes the own theme" own "$(theme_id)"
check "of the pixel's colour" "0.2 0.4 0.8" "$(python3 -c "import json,sys; a=json.load(open(sys.argv[1]))['accent']; print(round(a['red'],2), round(a['green'],2), round(a['blue'],2))" "$desk/theme.json")"
check "with the surface it had" "$surface_before" "$(python3 -c "import json,sys; s=json.load(open(sys.argv[1]))['surface']; print(s['red'], s['green'], s['blue'])" "$desk/theme.json")"

# Match my wallpaper reads that picture: a theme of its red.
scroll_to matchWallpaper
press matchWallpaper
for _ in $(seq 100); do [[ "$(theme_id)" == wallpaper ]] && break; sleep 0.1; done
check "Match my wallpaper makes the wallpaper theme" wallpaper "$(theme_id)"
check "of the picture's red" red "$(python3 -c "import json,sys; a=json.load(open(sys.argv[1]))['accent']; print('red' if a['red'] > 0.6 and a['green'] < 0.35 else a)" "$desk/theme.json")"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
