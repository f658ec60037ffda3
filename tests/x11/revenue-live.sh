#!/usr/bin/env bash
# A wide Revenue tile live under X, its Stripe host a recorded provider on
# 127.0.0.1 and its keys in gnome-keyring on a private session bus. Without a
# key it reads "Connect Stripe" and asks nothing; a key saved in Widget
# Settings… ("Key saved.", the field emptied) makes it load and show the
# provider's figures; a click on a figure opens its page (a stand-in xdg-open
# records it); Remove Key brings the connect face back. The key never reaches
# the log. Every process started here is stopped by its pid.
# Usage: revenue-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
source "$(dirname "$0")/answers-site.sh"
for tool in xdotool gnome-keyring-daemon dbus-daemon; do command -v "$tool" >/dev/null || { echo "FAIL $tool is not installed"; exit 1; }; done
# A real keyring: the tile reads the key the settings stored, and a click is not silenced.
unset QVX_NO_KEYCHAIN QVX_SILENT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
session_bus
printf 'keyring-password' | gnome-keyring-daemon --unlock --components=secrets --foreground >"$work/keyring.out" 2>"$work/keyring.err" &
pids+=($!)
for _ in $(seq 200); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null \
        | grep -q 'boolean true' && break
    sleep 0.05
done

# One Stripe page of one EUR charge answers every span: today and the earlier days add up, the previous window holds one.
mkdir -p "$work/site/v1"
printf '%s' '{"has_more":false,"data":[{"id":"ch_1","currency":"eur","amount_captured":1234,"amount_refunded":0,"paid":true,"captured":true,"livemode":true,"disputed":false,"created":1765900000}]}' \
    >"$work/site/v1/charges"
serve_site "$work/site"
mkdir -p "$work/fake"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s"\n' "$work/opened" >"$work/fake/xdg-open"
chmod +x "$work/fake/xdg-open"

place_one_tile "$starter" revenue wide '{}'
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$origin" <<'PY'
import json, sys
path, origin = sys.argv[1:3]
prefs = json.load(open(path))
for p in ("stripe", "lemon", "gumroad", "polar"):
    prefs["quorvane.revenue.host." + p] = origin
json.dump(prefs, open(path, "w"))
PY
key="rk_live_quorvane_$RANDOM$RANDOM"
geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
last() { grep -F "$1" "$desk/app.log" 2>/dev/null | tail -n1 | sed "s/.*$1 //"; }
wait_last() { for _ in $(seq 200); do [[ "$(last "$1")" == *"$2"* ]] && return 0; sleep 0.05; done; return 1; }
export QT_LOGGING_RULES="quorvane.widgets.revenue.info=true;quorvane.widgets.revenue.settings.info=true"
PATH="$work/fake:$PATH" start_on_desk
check "the Revenue tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
wait_last "Revenue tile shows" "connect" || true
check "without a key the tile asks to connect" "connect Connect Stripe" "$(last "Revenue tile shows" | xargs)"
check "without a key nothing is asked" 0 "$(grep -c 'GET /v1/' "$work/server.log" || true)"

read -r x y w h < <(geometry)
context_menu "${pids[-1]}" "$((x + w / 2))" "$((y + h / 2))"
xdotool key Down Return
wait_last "Revenue settings show" "key field" || true
settings="$(last "Revenue settings show")"
field="$(sed -n 's/.*key field at \([0-9]*,[0-9]*\).*/\1/p' <<<"$settings")"
save="$(sed -n 's/.*save at \([0-9]*,[0-9]*\).*/\1/p' <<<"$settings")"
remove="$(sed -n 's/.*remove at \([0-9]*,[0-9]*\).*/\1/p' <<<"$settings")"
check "Widget Settings… opens the Revenue settings" yes "$([[ -n "$field" && -n "$save" ]] && echo yes || echo no)"
xdotool mousemove "${field%,*}" "${field#*,}" click 1
# The press gives the field Qt's focus; the keys need the window's X focus.
wait_active "$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1)"
xdotool type --delay 5 "$key"
xdotool mousemove "${save%,*}" "${save#*,}" click 1
wait_last "Revenue settings show" "Key saved." || true
check "Save Key stores the key and empties the field" "empty Key saved." \
    "$(last "Revenue settings show" | sed -n 's/.*(\(empty\|filled\)).*message "\(.*\)"/\1 \2/p')"
wait_last "Revenue tile shows" "board" || true
shown="$(last "Revenue tile shows")"
check "the tile loads and shows the provider's sales" yes "$([[ "$shown" == *"sales=€24.68"* ]] && echo yes || echo no)"
check "the previous window and the payments" yes "$([[ "$shown" == *"previous=€12.34"* && "$shown" == *"payments=2"* ]] && echo yes || echo no)"
check "the provider was asked" yes "$(grep -q 'GET /v1/charges?' "$work/server.log" && echo yes || echo no)"

# The settings window goes aside so the tile can be clicked, and comes back from the tile's menu.
settings_window="$(xdotool getactivewindow)"
xdotool windowminimize --sync "$settings_window"
read -r fx fy < <(sed -n 's/.*sales=[^ ]* at \([0-9]*\),\([0-9]*\).*/\1 \2/p' <<<"$shown")
read -r x y w h < <(geometry)
xdotool mousemove "$((x + fx))" "$((y + fy))" click 1
for _ in $(seq 100); do [[ -s "$work/opened" ]] && break; sleep 0.05; done
check "a click on the sales opens the payments page" "https://dashboard.stripe.com/payments" "$(cat "$work/opened" 2>/dev/null)"

shown_before="$(grep -cF "Revenue settings show" "$desk/app.log" || true)"
context_menu "${pids[-1]}" "$((x + w / 2))" "$((y + h / 2))"
xdotool key Down Return
# The settings come back and say where their buttons are.
log_count "Revenue settings show" "$desk/app.log" "$((shown_before + 1))" >/dev/null
remove="$(last "Revenue settings show" | sed -n 's/.*remove at \([0-9]*,[0-9]*\).*/\1/p')"
xdotool mousemove "${remove%,*}" "${remove#*,}" click 1
wait_last "Revenue settings show" "Key removed." || true
check "Remove Key says so" yes "$([[ "$(last "Revenue settings show")" == *"Key removed."* ]] && echo yes || echo no)"
wait_last "Revenue tile shows" "connect" || true
check "after Remove Key the tile asks to connect again" "connect Connect Stripe" "$(last "Revenue tile shows" | xargs)"
check "the key never reached the log" 0 "$(grep -c "$key" "$desk/app.log" || true)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
