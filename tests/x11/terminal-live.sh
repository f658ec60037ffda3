#!/usr/bin/env bash
# The Terminal tile lives on the desktop under X with openbox, placed from
# grid.json. In monitor mode with "date +%s" every 5 s its output appears at
# once and changes every 5 s, the header shows the command and there is no
# prompt. In shell mode a click on the prompt takes the keyboard; `cd
# /usr/share` and `pwd` show /usr/share in the transcript and in the second
# command's prompt (read back by selecting the transcript and copying it);
# ↑ twice brings `cd /usr/share` back; Escape gives the keyboard back; Clear
# empties the transcript; Widget Settings… opens its settings. A monitor
# command that leaves a job behind every 5 s leaves nothing after its runs;
# jobs that moved to groups and sessions of their own end at the 20-s limit
# and when Quorvane quits. Every process started here is stopped by its pid.
# Usage: terminal-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
for tool in xclip xdotool; do command -v "$tool" >/dev/null || { echo "FAIL $tool is not installed"; exit 1; }; done
# The lines the tile logs for this test: counts and places, never a command, an output or a folder.
export QT_LOGGING_RULES="quorvane.widgets.terminal.info=true"
# The login shell reads its files from a home of its own.
export HOME="$work/home"
mkdir -p "$HOME"

geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
stop_app() {
    kill "${pids[-1]}" 2>/dev/null || true
    wait "${pids[-1]}" 2>/dev/null || true
    unset 'pids[-1]'
}
shows() { grep "Terminal tile shows" "$desk/app.log" 2>/dev/null | tail -n1; }
wait_shows() { # pattern
    for _ in $(seq 200); do shows | grep -q -- "$1" && return; sleep 0.05; done
}
place() { # "x,y" of the tile's window from the last line, as "X Y" on the screen
    local at
    at="$(shows | sed -n "s/.*$1 [a-z]* at \([0-9-]*\),\([0-9-]*\).*/\1 \2/p")"
    read -r px py <<<"$at"
    echo "$((x + px)) $((y + py))"
}
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

# Monitor mode: the first output at once, a new one every 5 s, no prompt.
place_one_tile "$starter" terminal large '{"mode": "monitor", "command": "date +%s", "interval": "5"}'
# Each line carries the program's own time: the pace is measured where it
# happened, not when this script got to read the log.
QT_MESSAGE_PATTERN='%{time process} %{message}' start_on_desk
check "the terminal's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
mapped=$(date +%s.%N)
output_at() { # N: the program's time of the first line that shows its output N
    local line=""
    for _ in $(seq 240); do
        line="$(grep -m1 -F "(output $1, 10 characters)" "$desk/app.log" 2>/dev/null || true)"
        [[ -n "$line" ]] && break
        sleep 0.05
    done
    [[ -n "$line" ]] && awk '{print $1}' <<<"$line" || echo 0
}
first_seen=""
for _ in $(seq 240); do shows | grep -q "(output 1, 10 characters)" && { first_seen=$(date +%s.%N); break; }; sleep 0.05; done
first=$(output_at 1)
second=$(output_at 2)
third=$(output_at 3)
within() { python3 -c "import sys; d=float(sys.argv[2])-float(sys.argv[1]); print('yes' if float(sys.argv[3]) <= d <= float(sys.argv[4]) else 'no %.2f' % d)" "$@"; }
check "the output appears at once" yes "$(within "$mapped" "${first_seen:-0}" 0 3)"
check "the next output comes 5 s later" yes "$(within "$first" "$second" 4 6.5)"
check "and the one after it 5 s later again" yes "$(within "$second" "$third" 4 6.5)"
check "one entry, the header shows the command, no prompt" yes \
    "$(shows | grep -q 'shows 1 entries.*monitor mode, the header shows the command, prompt hidden' && echo yes || echo no)"
import -window "$window" "$work/monitor.png" 2>/dev/null || true
[[ -n "${QV_TERMINAL_PICTURES:-}" ]] && cp "$work/monitor.png" "$QV_TERMINAL_PICTURES/terminal-monitor.png"
stop_app

# Runs end whole. Running processes whose whole command line is `sleep SECONDS`, for these patterns of SECONDS:
running() { pgrep -c -x -f "sleep ($1)" || true; }
escaped() { running "77[123]\\.$tag"; }
tag="$RANDOM$RANDOM"
# A monitor command that leaves a job behind each time: after three runs, 15 s, nothing of it is left.
place_one_tile "$starter" terminal large "{\"mode\": \"monitor\", \"command\": \"sleep 600.$tag >/dev/null 2>&1 & echo hi\", \"interval\": \"5\"}"
start_on_desk
for _ in $(seq 300); do grep -qF "(output 3," "$desk/app.log" 2>/dev/null && break; sleep 0.05; done
sleep 0.5
check "three monitor runs leave no job behind" 0 "$(running "600\\.$tag")"
stop_app
# Jobs that leave the shell's group and session (a job-control subshell's job,
# setsid) end at the 20-s limit and when Quorvane quits.
command="(set -m; sleep 771.$tag >/dev/null 2>&1 &); setsid sleep 772.$tag >/dev/null 2>&1 & sleep 773.$tag & echo started; sleep 100"
place_one_tile "$starter" terminal large "{\"mode\": \"monitor\", \"command\": \"$command\", \"interval\": \"5\"}"
start_on_desk
for _ in $(seq 200); do [[ "$(escaped)" == 3 ]] && break; sleep 0.05; done
started=$(date +%s.%N)
check "the command's three jobs run" 3 "$(escaped)"
# They end at the limit. The next run (at most 5 s later) starts three more, so
# the run's own pids are followed, not a count that may be back at three.
first_run=$(pgrep -x -f "sleep (77[123]\\.$tag)" | tr '\n' ' ')
ended=""
for _ in $(seq 300); do
    alive=0
    for pid in $first_run; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [[ $alive == 0 ]] && { ended=$(date +%s.%N); break; }
    sleep 0.1
done
check "they end at the 20-s limit" yes "$(within "$started" "${ended:-0}" 18.5 22)"
for _ in $(seq 100); do [[ "$(escaped)" == 3 ]] && break; sleep 0.1; done
check "the next run starts them again" 3 "$(escaped)"
stop_app
sleep 1
check "and nothing of the run outlives Quorvane" 0 "$(escaped)"

# Shell mode.
place_one_tile "$starter" terminal large '{}'
start_on_desk
read -r x y w h < <(geometry "$window")
wait_shows "prompt shown"
read -r promptx prompty < <(place prompt)
# The prompt's caret shows once the field has the focus: the keys wait for it.
prompt_area="300x40+$((promptx > 150 ? promptx - 150 : 0))+$((prompty - 20))"
xdotool mousemove "$promptx" "$prompty"
settled prompt "$prompt_area"
# A panel that has just been mapped may miss the first click: click again until it is key.
for _ in 1 2 3; do
    xdotool mousemove "$promptx" "$prompty" click 1
    wait_active "$window"
    [[ "$(xdotool getactivewindow 2>/dev/null)" == "$window" ]] && break
done
check "a click on the prompt makes the terminal's panel the key window" "$window" "$(xdotool getactivewindow 2>/dev/null)"
until_differs focused "$prompt_area" prompt 0 >/dev/null
xdotool type --delay 30 "cd /usr/share"
xdotool key Return
wait_shows "shows 1 entries.*control clear"
xdotool type --delay 30 "pwd"
xdotool key Return
wait_shows "shows 2 entries.*control clear"
check "two commands ran" yes "$(shows | grep -q 'shows 2 entries.*control clear' && echo yes || echo no)"
# The transcript: select it all and copy it.
xdotool mousemove "$promptx" "$((y + h / 2))" click 1
sleep 0.2
xdotool key ctrl+a ctrl+c
# The copy reaches the clipboard a moment after the keys.
for _ in $(seq 50); do
    transcript="$(clipboard)"
    [[ "$(tail -n1 <<<"$transcript")" == /usr/share ]] && break
    sleep 0.1
done
check "the transcript shows the folder pwd printed" /usr/share "$(tail -n1 <<<"$transcript")"
check "the second command's prompt shows the folder" yes "$(grep -qx '/usr/share % pwd' <<<"$transcript" && echo yes || echo no)"
check "the first command's prompt shows home" yes "$(grep -qx '~ % cd /usr/share' <<<"$transcript" && echo yes || echo no)"
[[ -n "${QV_TERMINAL_PICTURES:-}" ]] && import -window "$window" "$QV_TERMINAL_PICTURES/terminal-shell.png" 2>/dev/null
# ↑ twice in the prompt brings back the first command.
xdotool mousemove "$promptx" "$prompty" click 1
sleep 0.2
xdotool key Up Up
xdotool key ctrl+a ctrl+c
check "↑ twice recalls cd /usr/share" "cd /usr/share" "$(eventually "cd /usr/share" clipboard)"
xdotool key Escape
for _ in $(seq 60); do [[ "$(xdotool getactivewindow 2>/dev/null)" != "$window" ]] && break; sleep 0.05; done
check "Escape gives the keyboard back" yes "$([[ "$(xdotool getactivewindow 2>/dev/null)" != "$window" ]] && echo yes || echo no)"
# Clear, with the panel no longer key.
check "the header offers Clear" yes "$(shows | grep -q 'shows 2 entries.*control clear' && echo yes || echo no)"
read -r cx cy < <(place control)
xdotool mousemove "$cx" "$cy" click 1
wait_shows "shows 0 entries"
check "Clear empties the transcript" yes "$(shows | grep -q 'shows 0 entries.*control none' && echo yes || echo no)"
# Widget Settings… from the tile's menu opens the Terminal's settings.
xdotool mousemove 0 0
context_menu "${pids[-1]}" "$((x + w / 2))" "$((y + h / 2))"
xdotool key Down Return
for _ in $(seq 100); do grep -q "Terminal settings show" "$desk/app.log" && break; sleep 0.1; done
check "Widget Settings… opens the terminal's settings" yes \
    "$(grep -q 'Terminal settings show the mode row with 2 choices, 4 presets, the monitor block hidden' "$desk/app.log" && echo yes || echo no)"
check "no command, output or folder reached the log" 0 "$(grep -c -e share -e pwd -e date "$desk/app.log" || true)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
