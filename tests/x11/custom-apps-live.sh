#!/usr/bin/env bash
# A custom tile's "apps" values under a real X server with openbox: "{front}"
# names the active window's application by its desktop entry's Name (matched
# through StartupWMClass), "{apps}" counts the applications with a normal
# window. Each is shown by a desktop panel capture that must be pixel for
# pixel the capture of a twin widget holding the expected words as plain
# text. Every process started here is stopped by its pid.
# Usage: custom-apps-live.sh QUORVANE
set -uo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data-home"
export XDG_RUNTIME_DIR="$work/runtime" QVX_APP_SUPPORT_DIR="$work/support" QVX_LANGUAGE=en
export XDG_DATA_DIRS="$work/apps" QVN_SETTLE=20
mkdir -p "$XDG_CONFIG_HOME/quorvane" "$XDG_RUNTIME_DIR" "$QVX_APP_SUPPORT_DIR" "$work/apps/applications"
chmod 700 "$XDG_RUNTIME_DIR"
printf '{"quorvane.openWindowAtLaunch": false, "quorvane.hasSeenGuide.v225": true}' >"$XDG_CONFIG_HOME/quorvane/defaults.json"
printf '[Desktop Entry]\nType=Application\nName=Notes\nExec=/usr/bin/xterm\nStartupWMClass=Notes\n' \
    >"$work/apps/applications/org.example.Notes.desktop"

tokens="A9900000-0000-4000-8000-000000000001"
twin="A9900000-0000-4000-8000-000000000002"
widget() { # id, first text, second text
    printf '{"schema": 6, "id": "%s", "name": "Apps %s", "sizes": ["large"], "rows": [{"elements": [{"type": "text", "text": "%s"}]}, {"elements": [{"type": "text", "text": "%s"}]}]}' \
        "$1" "$1" "$2" "$3"
}
# The twin holds the words the tokens should read.
store() { # front, count
    printf '{"schema": 6, "widgets": [%s, %s]}' "$(widget "$tokens" "{front}" "{apps} open")" \
        "$(widget "$twin" "$1" "$2 open")" >"$QVX_APP_SUPPORT_DIR/custom-widgets.json"
}
capture() { # id, picture
    timeout 60 "$app" --snapshot-widget "$work/$2" "custom.$1" large --panel 2>&1 | grep '^widget'
}
same() { # picture, picture: the same header and image data (one encoder wrote both)
    python3 - "$work/$1" "$work/$2" <<'PY'
import sys
def chunks(path):
    data, out, i = open(path, "rb").read(), [], 8
    while i + 8 <= len(data):
        n = int.from_bytes(data[i:i + 4], "big")
        if data[i + 4:i + 8] in (b"IHDR", b"IDAT"):
            out.append(data[i + 8:i + 8 + n])
        i += 12 + n
    return out
a, b = chunks(sys.argv[1]), chunks(sys.argv[2])
print("same" if a and a == b else "different")
PY
}

# A window exists before the window manager lists it, and openbox gives each
# new window the focus as it takes it in: the values are read only once the
# manager lists the windows meant and Notes is active.
clients() { xprop -root _NET_CLIENT_LIST | sed -n 's/.*# //p' | tr -d ' ' | tr ',' '\n' | while read -r w; do printf '%d\n' "$w"; done | sort -n | paste -sd' '; }
active() { printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//')"; }
front_notes() { # the windows the manager should list, sorted
    for _ in $(seq 200); do [[ "$(clients)" == "$1" ]] && break; sleep 0.05; done
    xdotool windowactivate --sync "$notes" 2>/dev/null
    for _ in $(seq 200); do [[ "$(active)" == "$notes" ]] && break; sleep 0.05; done
    check "$2" "$1 active $notes" "$(clients) active $(active)"
}

xterm -class Notes -e sleep 120 &
pids+=($!)
xmessage -name other "another application" &
pids+=($!)
other=$!
for _ in $(seq 200); do [[ -n "$(xdotool search --class Notes 2>/dev/null)" && -n "$(xdotool search --class Xmessage 2>/dev/null)" ]] && break; sleep 0.05; done
notes="$(xdotool search --class Notes | head -n1)"
message="$(xdotool search --class Xmessage | head -n1)"
check "the Notes and xmessage windows exist" yes "$([[ -n "$notes" && -n "$message" ]] && echo yes || echo no)"
front_notes "$(printf '%d\n' "$notes" "$message" | sort -n | paste -sd' ')" "both windows are listed and Notes is active"

store Notes 2
check "the tokens' capture" "widget panel ok=true kind=custom.$tokens" "$(capture "$tokens" tokens.png)"
check "the twin's capture" "widget panel ok=true kind=custom.$twin" "$(capture "$twin" twin.png)"
check "front is Notes, two applications have a window" same "$(same tokens.png twin.png)"
store Notes 3
capture "$twin" wrong.png >/dev/null
check "a wrong count draws another picture" different "$(same tokens.png wrong.png)"

kill "$other"
front_notes "$notes" "with the other window closed only Notes is listed, and active"
store Notes 1
capture "$tokens" tokens.png >/dev/null
capture "$twin" twin.png >/dev/null
check "with the other window closed one application is counted" same "$(same tokens.png twin.png)"

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[[ $failures -eq 0 ]]
