#!/usr/bin/env bash
# The wish bar in a real window. With no model server listening: the three
# assistant chips, Copy prompt and Paste answer; Return puts the prompt on the
# CLIPBOARD selection with the trimmed wish in place of its placeholder; a
# pasted answer of prose gives the importer's message and the retry hint; a
# fenced answer becomes the result with "Copy change", and Add widget stores
# it in custom-widgets.json with its source and brings the ideas back with an
# empty field. With a scripted model server and a data server on 127.0.0.1:
# the model's name chip and Build; Return shows "Reading the wish", then
# "Checking the sources", then all steps done and the result;
# Add widget stores it; Stop while the server holds its answer closes that
# request (the server sees it), ends the build without a message and stores nothing. A private X server with openbox, a
# private session bus and xclip; every process started here is stopped by
# its pid.
# Usage: custom-wish.sh QUORVANE WISH_SERVER
set -euo pipefail
app="$1"
server="$2"

export QV_XVFB_SCREEN=1600x1400x24
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
settings_home
desk="$work/desk"
mkdir -p "$desk"
export HOME="$work/home"
mkdir -p "$HOME"
widgets="$desk/custom-widgets.json"
# The model server asked is a port on this computer that nothing listens on.
closed="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')"
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$closed" <<'PY'
import json, sys
d = json.load(open(sys.argv[1])); d["quorvane.ai.server"] = "http://127.0.0.1:%s/v1" % sys.argv[2]; json.dump(d, open(sys.argv[1], "w"))
PY

log="$desk/app.log"
launch() {
    log="$desk/app$1.log"
    QVX_APP_SUPPORT_DIR="$desk" QVX_CONFIG_SECTION=custom "$app" >"$log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
}
launch 1
count() { grep -c -- "$1" "$log" || true; }
wait_count() { for _ in $(seq 150); do [[ "$(count "$1")" -gt "${2:-0}" ]] && return; sleep 0.1; done; }
place() { grep -o -- "$1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $(NF-1), $NF}'; }
press() {
    wait_count "wish control $1 at"
    read -r x y <<<"$(place "wish control $1")"
    xdotool mousemove "$x" "$y" click 1
}
state() { grep -o "wish bar shows .*" "$log" | tail -n1; }
wait_state() { for _ in $(seq 150); do [[ "$(state)" == *"$1"* ]] && return; sleep 0.1; done; }
clip_pid=""
clip() { # serves the CLIPBOARD selection from a file until the next call
    [[ -n "$clip_pid" ]] && { kill "$clip_pid" 2>/dev/null || true; wait "$clip_pid" 2>/dev/null || true; }
    xclip -selection clipboard -quiet -i "$1" >/dev/null 2>&1 &
    clip_pid=$!
    pids+=("$clip_pid")
    sleep 0.3
}

wait_state "the ideas"
check "outside-assistant mode lists three assistants" 1 \
    "$([[ "$(state)" == *"3 names first ChatGPT, main Copy prompt"* ]] && echo 1 || echo 0)"
check "Paste answer is offered" 1 "$(count 'wish control wishPaste at')"
[[ "$(count 'wish control wishPaste at')" -gt 0 ]] || { tail -n 30 "$log"; exit 1; }

# Return copies the prompt with the trimmed wish.
press wishField
xdotool type --delay 20 "  Days until Christmas  "
xdotool key Return
sleep 0.8
xclip -selection clipboard -o >"$work/prompt.txt" 2>/dev/null || true
check "the prompt holds the trimmed wish" 1 "$(grep -c 'Days until Christmas' "$work/prompt.txt" || true)"
check "without its placeholder" 0 "$(grep -c 'PUT YOUR WISH HERE' "$work/prompt.txt" || true)"
check "and not the spaces around it" 0 "$(grep -c '  Days until Christmas  ' "$work/prompt.txt" || true)"

# Prose: the importer's message, then the retry hint.
printf 'Sorry, I would rather write a poem about Christmas.\n' >"$work/prose.txt"
clip "$work/prose.txt"
press wishPaste
wait_state "problem importer and retry"
check "prose gives the importer's message and the retry hint" 1 \
    "$([[ "$(state)" == *"the ideas"*"problem importer and retry"* ]] && echo 1 || echo 0)"

# A fenced answer: the result, with Copy change; Add widget stores it.
cat >"$work/answer.txt" <<'ANSWER'
Here is your widget:
```json
{"schema": 6, "id": "7E57F11E-0000-4000-8000-00000000C0DE", "name": "Christmas countdown", "symbol": "gift",
 "sizes": ["small"], "source": {"url": "https://example.org/days.json"},
 "rows": [{"elements": [{"type": "text", "text": "Christmas"}, {"type": "value", "text": "{data:days}"}]}]}
```
Enjoy!
ANSWER
clip "$work/answer.txt"
press wishPaste
wait_state "a result"
check "the pasted widget is the result with Copy change" 1 \
    "$([[ "$(state)" == *"a result"*", field empty"*"change Copy change, problem none"* ]] && echo 1 || echo 0)"
import -window root "${QV_REVIEW_DIR:-$work}/custom-wish-result.png" 2>/dev/null || true
press wishAdd
for _ in $(seq 100); do [[ -f "$widgets" ]] && grep -q "Christmas countdown" "$widgets" && break; sleep 0.1; done
check "Add widget stores it with its source" 1 "$(python3 - "$widgets" <<'PY'
import json, sys
ws = json.load(open(sys.argv[1]))["widgets"]
ok = [w for w in ws if w["name"] == "Christmas countdown" and w.get("source", {}).get("url") == "https://example.org/days.json"
      and w["id"] != "7E57F11E-0000-4000-8000-00000000C0DE"]
print(len(ok))
PY
)"
wait_state "the ideas, field empty"
check "the ideas return with an empty field" 1 "$([[ "$(state)" == *"the ideas, field empty"* ]] && echo 1 || echo 0)"
check "no wish or answer in the log" 0 "$(grep -c 'Days until Christmas\|poem about\|days.json' "$log" || true)"

[[ -z "${QV_REVIEW_DIR:-}" ]] || cp "$log" "$QV_REVIEW_DIR/custom-wish-outside.log"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

# With a model server.
"$server" "$work/servers" >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/servers" ]] && break; sleep 0.1; done
read -r model_base data_origin <"$work/servers"
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$model_base" <<'PY'
import json, sys
d = json.load(open(sys.argv[1])); d["quorvane.ai.server"] = sys.argv[2]; d["quorvane.ai.model"] = "wish-test-model"
json.dump(d, open(sys.argv[1], "w"))
PY
launch 2
wait_state "4 names first wish-test-model, main Build"
check "ready: the model's name chip and Build" 1 \
    "$([[ "$(state)" == *"the ideas"*"4 names first wish-test-model, main Build"* ]] && echo 1 || echo 0)"
press wishField
xdotool type --delay 10 "Days until Christmas from $data_origin/days.json"
xdotool key Return
wait_state "a result"
steps="$(grep -o 'wish bar step -*[0-9]' "$log" | awk '{print $NF}' | tr '\n' ' ')"
check "the steps: reading, checking, then all done" "0 1 3 " "$steps"
check "the result is shown with Change" 1 \
    "$([[ "$(state)" == *"a result"*", field empty"*"change Change, problem none"* ]] && echo 1 || echo 0)"
import -window root "${QV_REVIEW_DIR:-$work}/custom-wish-built.png" 2>/dev/null || true
press wishAdd
for _ in $(seq 100); do grep -q "Christmas days" "$widgets" 2>/dev/null && break; sleep 0.1; done
check "Add widget stores the built widget with its source" 1 "$(python3 - "$widgets" "$data_origin/days.json" <<'PY'
import json, sys
ws = json.load(open(sys.argv[1]))["widgets"]
print(len([w for w in ws if w["name"] == "Christmas days" and w.get("source", {}).get("url") == sys.argv[2]]))
PY
)"
wait_state "the ideas, field empty"
xdotool key Escape
sleep 0.5
# Stop while the server holds its answer.
press wishField
xdotool type --delay 10 "Days until New Year from $data_origin/days.json"
xdotool key Return
wait_state "building"
press wishMain
stopped_at=$(date +%s%N)
for _ in $(seq 300); do grep -q "held turn closed 1" "$work/server.log" && break; sleep 0.01; done
echo "the held request closed $(( ($(date +%s%N) - stopped_at) / 1000000 )) ms after Stop"
check "Stop closes the request the server holds" yes "$(grep -q "held turn closed 1" "$work/server.log" && echo yes || echo no)"
wait_state "the ideas, field holding a wish, step -1, idle"
sleep 2
check "Stop: no message, idle again" 1 \
    "$([[ "$(state)" == *"the ideas, field holding a wish, step -1, idle"*"problem none"* ]] && echo 1 || echo 0)"
check "nothing more is stored" 2 "$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["widgets"]))' "$widgets")"
check "no wish or answer in the log" 0 "$(grep -c 'Days until\|days.json' "$log" || true)"
[[ -z "${QV_REVIEW_DIR:-}" ]] || cp "$log" "$QV_REVIEW_DIR/custom-wish-server.log"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
