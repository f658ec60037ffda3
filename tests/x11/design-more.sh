#!/usr/bin/env bash
# The Settings & Design header and its More page in a real window: the More
# tab is stored and a new launch opens on it; Frame Thin stores a width of 1
# and Off hides the frame colour; tiles drawn afterwards are outlined;
# allowing links lets a set link through; the AI builder banner opens the
# custom widgets and its close mark hides it for good. A private X server with openbox and a private session bus; every
# process started here is stopped by its pid.
# Usage: design-more.sh QUORVANE
set -euo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

source "$(dirname "$0")/design-session.sh"
logged() { grep -c "design control $1 at" "$log" || true; }
place() { grep -o "design control $1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $5, $6}'; }
wait_logged() { for _ in $(seq 150); do [[ "$(logged "$1")" -gt "${2:-0}" ]] && return; sleep 0.1; done; }
# Clicks a control once the log has named its place more than `seen` times.
press() {
    wait_logged "$1" "${2:-0}"
    read -r x y <<<"$(place "$1")"
    xdotool mousemove "$x" "$y" click 1
}

# A still tile drawn with the stored look, at a pinned time: the same picture
# twice unless the look changed.
tile() { QVN_TIME=10:00 QT_QPA_PLATFORM=offscreen "$app" --snapshot-widget "$1" clock small >/dev/null 2>&1; }
tile "$work/plain.png"
tile "$work/plain2.png"
check "a tile picture is the same twice" same "$(cmp -s "$work/plain.png" "$work/plain2.png" && echo same || echo differs)"

launch
press tab_more
press frame_1
for _ in $(seq 50); do grep -q "more page frame colour row shown" "$log" && break; sleep 0.1; done
check "Thin shows the frame colour" 1 "$(grep -c 'more page frame colour row shown' "$log" || true)"
wait_logged frameColour_white
press frame_0 "$(($(logged frame_0) - 1))"
for _ in $(seq 50); do grep -q "more page frame colour row hidden" "$log" && break; sleep 0.1; done
check "Off hides the frame colour" 1 "$(grep -c 'more page frame colour row hidden' "$log" || true)"
# Thin again: the rows below move, so the switch is clicked where it is named next.
sleep 0.5
links="$(logged allowLinks)"
press frame_1 "$(($(logged frame_1) - 1))"
press allowLinks "$links"
QVX_APP_SUPPORT_DIR="$desk" "$app" 'quorvane://set?name=a&value=b' >"$desk/link.log" 2>&1 || true
for _ in $(seq 100); do grep -q "set a value\|set failed\|set refused" "$log" && break; sleep 0.1; done
check "the set link is taken" 0 "$(grep -c 'set refused' "$log" || true)"
check "and reaches the value store" 1 "$(grep -c 'set a value\|set failed: the value store' "$log" || true)"

press bannerTitle
for _ in $(seq 50); do grep -q "titled Custom Widgets" "$log" && break; sleep 0.1; done
check "the banner opens the custom widgets" 1 "$(grep -c 'titled Custom Widgets' "$log" || true)"
stop
check "the More tab is stored" '"more"' "$(pref quorvane.settings.page)"
check "Frame Thin stores a width of 1" 1 "$(pref quorvane.outlineWidth)"
tile "$work/framed.png"
check "tiles are drawn outlined" differs "$(cmp -s "$work/plain.png" "$work/framed.png" && echo same || echo differs)"
check "Allow links is stored" true "$(pref quorvane.allowURLValues)"

launch
wait_logged frame_0
check "a new launch opens on More" 1 "$([[ "$(logged frame_0)" -ge 1 ]] && echo 1 || echo 0)"
press bannerClose
for _ in $(seq 50); do [[ "$(logged bannerTitle)" -eq 0 ]] || break; sleep 0.1; done
stop
check "the close mark stores the banner dismissed" true "$(pref quorvane.customAIBanner.dismissed)"

launch
wait_logged frame_0
sleep 0.5
check "after a restart the banner stays hidden" 0 "$(logged bannerTitle)"
check "and the tabs still show" 1 "$([[ "$(logged tab_look)" -ge 1 ]] && echo 1 || echo 0)"
stop

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
