#!/usr/bin/env bash
# The Companion's moment badge in live captures of a large tile against
# fixture kernel trees (QVX_SYSFS_ROOT), with no system bus so UPower is not
# asked: a battery at 9 % discharging and a thermal zone past its passive
# trip point draw a badge in the top trailing corner; a charged battery on
# mains with cool zones draws none. Needs no X server.
# Usage: companion-moments.sh QUORVANE
set -euo pipefail
app="$(realpath "$1")"
command -v convert >/dev/null || { echo "FAIL: ImageMagick's convert is missing"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

put() { mkdir -p "$(dirname "$work/$1")"; printf '%s\n' "$2" >"$work/$1"; }
put low/class/power_supply/BAT0/type Battery
put low/class/power_supply/BAT0/capacity 9
put low/class/power_supply/BAT0/status Discharging
put low/class/power_supply/AC/type Mains
put low/class/power_supply/AC/online 0
put warm/class/power_supply/AC/type Mains
put warm/class/power_supply/AC/online 1
put warm/class/thermal/thermal_zone0/temp 97000
put warm/class/thermal/thermal_zone0/trip_point_0_type passive
put warm/class/thermal/thermal_zone0/trip_point_0_temp 95000
put cool/class/power_supply/BAT0/type Battery
put cool/class/power_supply/BAT0/capacity 100
put cool/class/power_supply/BAT0/status Full
put cool/class/power_supply/AC/type Mains
put cool/class/power_supply/AC/online 1
put cool/class/thermal/thermal_zone0/temp 40000
put cool/class/thermal/thermal_zone0/trip_point_0_type passive
put cool/class/thermal/thermal_zone0/trip_point_0_temp 95000
# Midday, and neither sleep nor hunger: the night sky and the hunger bubble
# stay out of the corner whatever the hour the test runs at.
export QVN_TIME="12:00"

declare -A count
for tree in low warm cool; do
    mkdir -p "$work/home-$tree"
    out="$(cd "$work" && env QT_QPA_PLATFORM=offscreen HOME="$work/home-$tree" XDG_CONFIG_HOME="$work/home-$tree/.config" \
        QVX_APP_SUPPORT_DIR="$work/home-$tree/app" QVX_SYSFS_ROOT="$work/$tree" \
        DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-system-bus" \
        "$app" --snapshot-widget "$work/$tree.png" companion large --live --with-held-widgets --set growth=0 --set night=0 --set hunger=0 2>&1 | tail -1 || true)"
    [[ "$out" == *"ok=true"* ]] || { echo "FAIL: $tree capture: $out"; exit 1; }
    width="$(convert "$work/$tree.png" -format "%w" info:)"
    count[$tree]="$(convert "$work/$tree.png" -crop "$((width / 2))x40+$((width / 2))+0" +repage -colorspace Gray \
        -threshold 75% -format "%[fx:round(mean*w*h)]" info:)"
    echo "$tree: ${count[$tree]} light pixels in the top trailing corner"
done
(( count[low] >= count[cool] + 15 )) || { echo "FAIL: no badge for the low battery"; exit 1; }
(( count[warm] >= count[cool] + 15 )) || { echo "FAIL: no badge for the warm zone"; exit 1; }
(( count[cool] < 15 )) || { echo "FAIL: a badge on a cool machine on mains"; exit 1; }
echo "PASS"
