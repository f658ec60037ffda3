#!/usr/bin/env bash
# The custom widget editor in a real window: a widget found in the sidebar
# search opens in the editor with its header and its eight cards in order; its
# web source, never checked, is checked on opening (the local server is asked)
# and the check card shows one answering and one 404 source; the note for the
# assistant is copied without the header's value; plain words pasted give the
# no-JSON message, a corrected widget pasted becomes the draft and is checked
# again; a part of a free canvas is dragged on the preview; typing a name
# keeps the focus and the header follows; 2×1 is switched on; Try it lists the
# 50 fields of the answer and a click puts exactly that path on the clipboard;
# Save writes the same id with the edits and the request header intact. In the
# Content card: the row card's header, a Counter added from the 26 kinds with
# its starter, text typed as typed, Width and Height in "Size and look", "Only
# show when…" and "Colour by value"; in "Values and filters" a click copies
# exactly "{time}". A private X server with openbox, a private session bus and
# a local server on 127.0.0.1; every process started here is stopped by its
# pid.
# Usage: custom-editor.sh QUORVANE
set -euo pipefail
app="$1"

export QV_XVFB_SCREEN=1600x1400x24
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

for tool in xdotool xclip python3; do
    command -v "$tool" >/dev/null || { echo "FAIL $tool is missing"; exit 1; }
done
session_bus
settings_home
desk="$work/desk"
mkdir -p "$desk"
export HOME="$work/home"
mkdir -p "$HOME"

# The widget's source: 25 objects of 5 keys on 127.0.0.1.
python3 -u - >"$work/server.log" 2>&1 <<'PY' &
import http.server, json, socketserver, sys
body = json.dumps([{"k%d" % k: i for k in range(5)} for i in range(25)]).encode()
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        print("request", self.path, flush=True)
        code = 200 if self.path == "/list" else 404
        data = body if code == 200 else b'{"error":"nope"}'
        self.send_response(code)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def log_message(self, *a): pass
s = socketserver.ThreadingTCPServer(("127.0.0.1", 0), H)
print("port", s.server_address[1], flush=True)
s.serve_forever()
PY
server_pid=$!
pids+=("$server_pid")
for _ in $(seq 100); do grep -q "^port" "$work/server.log" && break; sleep 0.05; done
port="$(sed -n 's/^port //p' "$work/server.log")"
[[ -n "$port" ]] || { echo "FAIL the local server did not start"; exit 1; }

widgets="$desk/custom-widgets.json"
python3 - "$widgets" "$port" "$work/corrected.txt" <<'PY'
import json, sys
w = {"id": "0D1C7A62-52B6-4E0B-9E0D-9F3C2E1A7B11", "name": "Zyx load", "symbol": "cpu", "sizes": ["small", "large"],
     "rows": [{"elements": [{"type": "text", "text": "Processor"}, {"type": "text", "text": "{data:0.k0}"}]},
              {"layout": "free", "rows": [{"elements": [{"type": "text", "text": "Spot"}], "x": 30, "y": 30}]}],
     "source": {"url": "http://127.0.0.1:%s/list" % sys.argv[2], "headers": {"X-Key": "s3cret"}},
     "sources": [{"name": "b", "url": "http://127.0.0.1:%s/missing" % sys.argv[2]}]}
json.dump({"schema": 6, "widgets": [w]}, open(sys.argv[1], "w"))
# The assistant's correction: the same address without its header, the missing source gone.
del w["sources"]
del w["source"]["headers"]
w["id"] = "11111111-2222-4333-8444-555555555555"
open(sys.argv[3], "w").write("Here is the fixed widget:\n```json\n" + json.dumps(w) + "\n```\n")
PY

log="$desk/app.log"
QVX_APP_SUPPORT_DIR="$desk" QVX_CONFIG_SECTION=general "$app" >"$log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
for _ in $(seq 300); do grep -q "titled Settings & Design" "$log" && break; sleep 0.1; done
count() { grep -c "$1" "$log" || true; }
wait_count() { for _ in $(seq 150); do [[ "$(count "$1")" -gt "${2:-0}" ]] && return; sleep 0.1; done; }
place() { grep -o "$1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $(NF-1), $NF}'; }
press() { # PATTERN [SEEN]
    wait_count "$1 at" "${2:-0}"
    read -r x y <<<"$(place "$1")"
    xdotool mousemove "$x" "$y" click 1
}
shot() { import -window root "${QV_REVIEW_DIR:-$work}/custom-editor-$1.png" 2>/dev/null || true; }
stored() { python3 -c 'import json,sys; w=json.load(open(sys.argv[1]))["widgets"][0]; print(w["id"], w["name"], ",".join(w["sizes"]), w["source"].get("headers",{}).get("X-Key",""))' "$widgets"; }
spot() { python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["widgets"][0]["rows"][1]["rows"][0]; print(r.get("x"), r.get("y"))' "$widgets"; }
# Scrolls the check area until CONTROL is shown.
check_scroll() {
    local seen; seen="$(count "custom editor control $1 at")"
    read -r cx cy <<<"$checkspot"
    for _ in $(seq 10); do
        [[ "$(count "custom editor control $1 at")" -gt "$seen" ]] && return
        xdotool mousemove "$cx" "$cy" click 5
        sleep 0.4
    done
}
clip() { # FILE: the clipboard holds its text, served by an xclip of this test
    xclip -quiet -selection clipboard -i "$1" >/dev/null 2>&1 &
    pids+=("$!")
    sleep 0.3
}

# 1. The search opens the editor.
sleep 1
xdotool key ctrl+f
sleep 0.3
xdotool type --delay 30 "Zyx load"
wait_count 'sidebar lists 1 hits for "Zyx load"'
xdotool key Return
wait_count "custom editor cards:"
check "the search opens the editor at 1200 x 820" 1 "$(count 'The custom widget editor opens at 1200 x 820')"
check "the header" 1 "$(count 'custom editor header: Zyx load | Your own widget | Design / JSON')"
check "the cards in order" 1 "$(count 'custom editor cards: Improve with AI | Basics | Sizes | Data source | More sources and a link | Content | Notices | Values and filters')"
# 2. The opening check asks the source.
for _ in $(seq 100); do grep -q "request /list" "$work/server.log" && break; sleep 0.1; done
check "the opening check asks the widget's source" 1 "$([[ "$(grep -c 'request /list' "$work/server.log")" -ge 1 ]] && echo 1 || echo 0)"
# 2b. The check card: running, then one good and one bad line, the help and the copy button.
wait_count "custom editor check: trouble"
check "the card ran" 1 "$([[ "$(count 'custom editor check header: CHECK Asking the sources…')" -ge 1 ]] && echo 1 || echo 0)"
check "the answering source" 1 "$(count 'custom editor check line: good 127.0.0.1: ')"
check "the 404 source" 1 "$(count 'custom editor check line: bad 127.0.0.1: There is nothing at this address (404)')"
check "the help text" 1 "$([[ "$(count 'custom editor check help: Send the assistant what the app found.')" -ge 1 ]] && echo 1 || echo 0)"
check "the copy button" 1 "$([[ "$(count 'custom editor copy button: Copy note for the assistant')" -ge 1 ]] && echo 1 || echo 0)"
shot opened
# 2c. The note on the clipboard, without the header's value; the button then reads Copied.
wait_count "custom editor control editorCheckTitle at"
checkspot="$(place 'custom editor control editorCheckTitle')"
check_scroll editorCopyFix
press "custom editor control editorCopyFix"
wait_count "custom editor copy button: Copied"
note="$(xclip -o -selection clipboard 2>/dev/null || true)"
check "the note is on the clipboard" 1 "$([[ "$note" == *127.0.0.1* ]] && echo 1 || echo 0)"
check "without the header value" 0 "$([[ "$note" == *s3cret* ]] && echo 1 || echo 0)"
check "the button reads Copied" 1 "$([[ "$(count 'custom editor copy button: Copied')" -ge 1 ]] && echo 1 || echo 0)"
# 2d. Plain words pasted.
printf 'Sorry, I cannot help with that.' >"$work/words.txt"
clip "$work/words.txt"
check_scroll editorPasteFix
press "custom editor control editorPasteFix"
wait_count "custom editor check line: paste There is no JSON in the answer. Copy the code block the assistant wrote, from { to }."
check "plain words give the no-JSON message" 1 "$([[ "$(count 'custom editor check line: paste There is no JSON in the answer.')" -ge 1 ]] && echo 1 || echo 0)"
# 2e. The corrected widget pasted: it becomes the draft, and the check runs again.
asked="$(grep -c 'request /list' "$work/server.log")"
runs="$(count 'custom editor check: running')"
clip "$work/corrected.txt"
press "custom editor control editorPasteFix" "$(($(count 'custom editor control editorPasteFix at') - 1))"
wait_count "custom editor check: running" "$runs"
wait_count "custom editor check: all found"
check "the check runs again after the paste" 1 "$([[ "$(count 'custom editor check: running')" -gt "$runs" ]] && echo 1 || echo 0)"
check "and asks the source again" 1 "$([[ "$(grep -c 'request /list' "$work/server.log")" -gt "$asked" ]] && echo 1 || echo 0)"
shot pasted

# 3. The name: typed, the header follows.
press "custom editor control editorName"
xdotool key ctrl+a
xdotool type --delay 40 "Tram"
sleep 0.5
# 4. 2×1: scroll the design column until its button shows.
read -r nx ny <<<"$(place 'custom editor control editorName')"
seen="$(count 'custom editor control editorSize_wide at')"
for _ in $(seq 12); do
    [[ "$(count 'custom editor control editorSize_wide at')" -gt "$seen" ]] && break
    xdotool mousemove "$nx" "$ny" click 5
    sleep 0.4
done
press "custom editor control editorSize_wide"
sleep 0.3
# 5. Try it, then a found field.
seen="$(count 'custom editor control editorTryIt at')"
for _ in $(seq 12); do
    [[ "$(count 'custom editor control editorTryIt at')" -gt "$seen" ]] && break
    xdotool mousemove "$nx" "$ny" click 5
    sleep 0.4
done
press "custom editor control editorTryIt"
wait_count "custom editor test message: 50 fields found"
check "Try it lists the fields" 1 "$([[ "$(count 'custom editor test message: 50 fields found')" -ge 1 ]] && echo 1 || echo 0)"
check "after Asking…" 1 "$([[ "$(count 'custom editor test message: Asking…')" -ge 1 ]] && echo 1 || echo 0)"
shot fields
seen="$(count 'custom editor control editorField_0 at')"
for _ in $(seq 12); do
    [[ "$(count 'custom editor control editorField_0 at')" -gt "$seen" ]] && break
    xdotool mousemove "$nx" "$ny" click 5
    sleep 0.4
done
press "custom editor control editorField_0"
wait_count "custom editor test message: Copied “0.k0”"
check "a found field is copied" "0.k0" "$(xclip -o -selection clipboard 2>/dev/null || true)"
check "and named" 1 "$(count 'custom editor test message: Copied “0.k0”')"

# 6. The Content card: the row card, a new Counter, typed text, the look, a condition and a rule.
check "the row card's header" 1 "$(count 'custom editor row card: Row 1 | Elements in a row | 3 alignments | delete enabled | 2 elements')"
check "a row alone cannot be deleted" 1 "$(count 'custom editor row card: 2.1 | Elements in a row | 3 alignments | delete disabled | 1 elements')"
reach() { # PATTERN [BUTTON]: scrolls the design column (5 down, 4 up) until PATTERN is seen anew
    local seen; seen="$(count "$1 at")"
    for _ in $(seq 30); do
        [[ "$(count "$1 at")" -gt "$seen" ]] && return
        xdotool mousemove "$nx" "$ny" click "${2:-5}"
        sleep 0.4
    done
}
reach "custom editor control editorRow_1_rowAddElement"
press "custom editor control editorRow_1_rowAddElement"
wait_count "custom editor add-element menu lists"
check "Add element lists all 26 kinds" 1 "$(count 'custom editor add-element menu lists 26 entries')"
press "custom editor control editorMenuRow_Counter"
sleep 0.6
seen_text="$(count 'custom editor control editorRow_1_el0_elementField_text at')"
press "custom editor control editorRow_1_el0_elementField_text" "$((seen_text - 1))"
xdotool key ctrl+a
xdotool type --delay 40 "CPU {cpu}"
press "custom editor control editorRow_1_rowLookHeader"
for _ in $(seq 50); do [[ "$(count 'custom editor control editorRow_1_lookWidth at')" -gt 0 ]] && break; sleep 0.1; done
press "custom editor control editorRow_1_lookWidth"
xdotool type --delay 40 "12"
press "custom editor control editorRow_1_lookHeight"
xdotool type --delay 40 "150%"
sleep 0.5
reach "custom editor control editorRow_1_el1_conditionAdd"
press "custom editor control editorRow_1_el1_conditionAdd"
sleep 0.6
press "custom editor control editorRow_1_el0_ruleAdd" "$(( $(count 'custom editor control editorRow_1_el0_ruleAdd at') - 1 ))"
sleep 0.6
shot content
# 7. The values card: the first value of "This computer" is copied as it stands.
reach "custom editor control editorValuesToggle"
press "custom editor control editorValuesToggle"
sleep 0.5
reach "custom editor control editorValue_{time}"
press "custom editor control editorValue_{time}"
sleep 0.3
check "a value row copies its token" "{time}" "$(xclip -o -selection clipboard 2>/dev/null || true)"
shot values

# 8. The free canvas on the preview: a part dragged snaps, shows its place and moves.
wait_count "custom editor canvas part 1.0 at"
read -r px py <<<"$(place 'custom editor canvas part 1.0')"
xdotool mousemove "$px" "$py" mousedown 1
for step in 4 10 20 30 40 50; do xdotool mousemove "$((px + step))" "$py"; sleep 0.1; done
sleep 0.3
shot dragging
xdotool mouseup 1
sleep 0.3
moved="$(grep -o 'custom editor canvas moved: X [0-9.]*  Y [0-9.]*' "$log" | tail -n1 | sed 's/.*moved: //')"
check "the drag moved the part in steps of 5" 1 "$([[ "$moved" =~ ^X\ [0-9]*[05]\ \ Y\ 30$ && "$moved" != "X 30  Y 30" ]] && echo 1 || echo 0)"


# 9. Save: the same id, the edits, the header intact.
press "custom editor control editorSave"
for _ in $(seq 50); do stored | grep -q Tram && break; sleep 0.1; done
check "Save stores the edits under the same id with the header" \
    "0D1C7A62-52B6-4E0B-9E0D-9F3C2E1A7B11 Tram small,wide,large s3cret" "$(stored)"
content() { python3 - "$widgets" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["widgets"][0]["rows"][0]
e = r["elements"]
rules = ",".join("%s %g %s" % (x["when"], x["value"], x["color"]) for x in e[0].get("rules", []))
cond = e[1].get("showIf") or {}
print(e[0].get("text"), "|", rules, "|", cond.get("value"), cond.get("when"), cond.get("than"), "|",
      e[2]["type"], e[2].get("text"), "%g" % e[2].get("max", -1), e[2].get("name"), "|", r.get("width"), r.get("height"))
PY
}
check "the Content card's edits are saved" \
    'CPU {cpu} | below 20 negative | {weather.rain} notEmpty None | counter Glasses of water 8 water | 12 100%' \
    "$(content)"
mx="$(sed 's/^X \([0-9.]*\) .*/\1/' <<<"$moved")"
check "Save stores the part's new place" "$mx 30" "$(spot | sed 's/\.0\b//g')"
shot saved
[[ -z "${QV_REVIEW_DIR:-}" ]] || cp "$log" "$QV_REVIEW_DIR/custom-editor.log"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
