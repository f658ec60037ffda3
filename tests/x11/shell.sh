#!/usr/bin/env bash
# Start-up, settings window, quit question and tray item as a user meets them,
# under a private X server with openbox and the trayer tray host, on a private
# session bus. Every process started here is stopped by its pid.
# Usage: shell.sh SCENARIO QUORVANE
#        SCENARIO: configonly | section | settings | quit | dock | login | hint | guide
set -uo pipefail
scenario="$1"
app="$2"

if [[ -z "${QV_SHELL_INNER:-}" ]]; then
    QV_SHELL_INNER=1 exec timeout -k 5 110 dbus-run-session -- bash "$0" "$@"
fi

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/session.sh"
source "$here/../support/checks.sh"
trayer --edge top --align right --height 24 --SetDockType true >"$work/trayer.log" 2>&1 &
pids+=($!)

export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime"
unset QVX_APP_SUPPORT_DIR QVX_CONFIG_ONLY QVX_CONFIG_SECTION
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/quorvane" "$XDG_DATA_HOME/quorvane" && chmod 700 "$XDG_RUNTIME_DIR"
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
data="$XDG_DATA_HOME/quorvane"
# The first-run guide would sit over the window; only the guide scenario meets it.
printf '{"quorvane.hasSeenGuide.v225": true}' >"$prefs"

start() { # log name, arguments...
    local log="$1"
    shift
    "$app" "$@" >"$work/$log.log" 2>&1 &
    last_pid=$!
    pids+=("$last_pid")
}
stop() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }
count() { grep -c -- "$1" "$2" 2>/dev/null || true; }
window() { xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1; }
has_window() { [[ -n "$(window)" ]] && echo yes || echo no; }
alive() { kill -0 "$1" 2>/dev/null && echo yes || echo no; }
# Sets `ended` to the exit status once the process ended (5 s at most), else "running".
wait_end() {
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then ended=running; else wait "$1"; ended=$?; fi
}
key() { # keys...
    local w
    w="$(window)"
    xdotool windowactivate --sync "$w" >/dev/null 2>&1
    xdotool key --clearmodifiers "$@"
}
pref() { python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1])).get(sys.argv[2])))' "$prefs" "$1" 2>/dev/null; }
one_widget() {
    printf '{"instances":[{"id":"%s","kind":"clock","size":"small","order":0,"page":0,"col":0,"row":0}],"pageCount":1}' \
        "$(cat /proc/sys/kernel/random/uuid)" >"$data/grid.json"
    rm -f "$data/layout-profiles.json" # else the active profile brings its widgets back
}

case "$scenario" in
configonly)
    for value in 1 true yes '1 '; do
        QVX_CONFIG_ONLY="$value" start run
        check "[$value] the window opens" yes "$(eventually yes has_window)"
        logged="$(count 'the desktop and the hot key stay off' "$work/run.log")"
        [[ "$value" == 1 ]] && want=1 || want=0
        check "[$value] configuration only is logged $want times" "$want" "$logged"
        stop "$last_pid"
    done
    ;;
section)
    for value in layouts Layouts ''; do
        QVX_CONFIG_SECTION="$value" start run
        check "[$value] the window opens" yes "$(eventually yes has_window)"
        case "$value" in
        layouts) want='settings content shows Layouts' ;;
        Layouts) want='settings content shows the widget Layouts' ;;
        *) want='settings content shows the widget clock' ;;
        esac
        check "[$value] $want" 1 "$(count "$want" "$work/run.log")"
        stop "$last_pid"
    done
    ;;
settings)
    start settings --settings
    settings_pid="$last_pid"
    check "the settings window opens" yes "$(eventually yes has_window)"
    agent_runs() { [[ -n "$(bus_pid io.quorvane.Quorvane)" ]] && echo yes; }
    check "the agent runs" yes "$(eventually yes agent_runs)"
    agent_pid="$(bus_pid io.quorvane.Quorvane)"
    [[ -n "$agent_pid" ]] && pids+=("$agent_pid")
    key ctrl+w
    wait_end "$settings_pid"
    check "Ctrl+W ends the settings process with 0" 0 "$ended"
    sleep 0.5
    check "the agent stays" yes "$(alive "$agent_pid")"
    ;;
quit)
    printf '{"instances":[],"pageCount":1}' >"$data/grid.json"
    rm -f "$data/layout-profiles.json"
    start empty
    check "the window opens" yes "$(eventually yes has_window)"
    key ctrl+q
    wait_end "$last_pid"
    check "Ctrl+Q with an empty grid exits at once" 0 "$ended"
    one_widget
    start one
    check "the window opens again" yes "$(eventually yes has_window)"
    key ctrl+q
    question() { xdotool search --onlyvisible --name '^Leave widgets on the Desktop\?$' 2>/dev/null | head -n1; }
    asked() { [[ -n "$(question)" ]] && echo yes; }
    check "the question appears" yes "$(eventually yes asked)"
    xdotool windowactivate --sync "$(question)" >/dev/null 2>&1
    xdotool key Return
    check "Return keeps the widgets: the window closes" no "$(eventually no has_window)"
    check "the process stays" yes "$(alive "$last_pid")"
    check "the tray item stays" 1 "$(xwininfo -root -tree | grep -c '"quorvane": ("quorvane" "quorvane")  22x22')"
    # The tray item's Quit ends it at once.
    geo="$(xwininfo -root -tree | awk '/"quorvane": \("quorvane" "quorvane"\)  22x22/ {print $NF; exit}')"
    x="${geo#+}"; x="${x%%+*}"; y="${geo##*+}"
    context_menu "$last_pid" $((x + 11)) $((y + 11))
    xdotool key Up Return
    wait_end "$last_pid"
    check "the tray's Quit ends it" 0 "$ended"
    check "the answer is stored" true "$(pref quorvane.keepWidgetsOnQuit)"
    ;;
dock)
    for hide in true false; do
        printf '{"quorvane.hideDockIcon": %s, "quorvane.hasSeenGuide.v225": true}' "$hide" >"$prefs"
        start "dock-$hide"
        check "[$hide] the window opens" yes "$(eventually yes has_window)"
        [[ "$hide" == true ]] && want=_NET_WM_WINDOW_TYPE_UTILITY || want=_NET_WM_WINDOW_TYPE_NORMAL
        type_of() { xprop -id "$(window)" _NET_WM_WINDOW_TYPE | sed 's/.*= //; s/,.*//'; }
        check "[$hide] window type" "$want" "$(eventually "$want" type_of)"
        stop "$last_pid"
    done
    ;;
login)
    start login --login-item
    check "launched quietly is logged" 1 "$(eventually 1 count 'launched quietly (login item or window-at-launch off)' "$work/login.log")"
    check "no window opens" no "$(has_window)"
    stop "$last_pid"
    ;;
hint)
    printf '{"quorvane.menuHint.pending": true, "quorvane.hasSeenGuide.v225": true}' >"$prefs"
    start hint
    check "the window opens" yes "$(eventually yes has_window)"
    wmctrl -c Quorvane
    hint() { xdotool search --onlyvisible --name '^I live up here$' 2>/dev/null | grep -c .; }
    check "the hint shows" 1 "$(eventually 1 hint)"
    check "the content was released" 1 "$(eventually 1 count 'settings content released' "$work/hint.log")"
    check "the flag is cleared" false "$(eventually false pref quorvane.menuHint.pending)"
    sleep 9.5
    check "the hint closed after 9 s" 0 "$(hint)"
    xdotool mousemove 1 300 click 1
    # Open brings the window back with fresh content.
    timeout 10 "$app" >/dev/null 2>&1
    check "launching again shows the window" yes "$(eventually yes has_window)"
    check "fresh content" 2 "$(eventually 2 count 'settings content shows' "$work/hint.log")"
    wmctrl -c Quorvane
    sleep 1.2
    check "the hint shows once only" 0 "$(hint)"
    stop "$last_pid"
    ;;
guide)
    entry="$XDG_CONFIG_HOME/autostart/io.quorvane.Quorvane.desktop"
    guide() { xdotool search --onlyvisible --name '^Quorvane Guide$' 2>/dev/null | head -n1; }
    has_guide() { [[ -n "$(guide)" ]] && echo yes || echo no; }
    press() { # keys... to the guide
        xdotool windowactivate --sync "$(guide)" >/dev/null 2>&1
        for k in "$@"; do
            xdotool key --clearmodifiers "$k"
            sleep 0.3
        done
    }
    # First launch: the guide on step 0; Return pages to step 5, Return finishes.
    rm -f "$prefs"
    start first
    check "first launch shows the guide" yes "$(eventually yes has_guide)"
    check "it opens on the welcome step" 1 "$(eventually 1 count 'guide shows step 0: Welcome to Quorvane' "$work/first.log")"
    press Return Return Return Return Return
    check "five times Return reaches the last step" 1 \
        "$(eventually 1 count 'guide shows step 5: Six looks for your widgets' "$work/first.log")"
    press Return
    check "Return finishes: the guide closes" no "$(eventually no has_guide)"
    placed() { python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["instances"]))' "$data/grid.json" 2>/dev/null; }
    check "the starter desktop is placed" 5 "$(eventually 5 placed)"
    check "and the settings window steps aside for it" no "$(eventually no has_window)"
    check "the guide is stored as seen" true "$(eventually true pref quorvane.hasSeenGuide.v225)"
    check "the glass intro is stored as seen" true "$(pref quorvane.glassIntro.seen)"
    check "the tray hint is pending" true "$(pref quorvane.menuHint.pending)"
    check "the autostart entry exists" yes "$([[ -f "$entry" ]] && echo yes || echo no)"
    check "the autostart entry is valid" 0 "$(desktop-file-validate "$entry" >/dev/null 2>&1; echo $?)"
    stop "$last_pid"
    # A second launch goes straight to work; --new-user shows the guide again.
    start second
    check "the window opens again" yes "$(eventually yes has_window)"
    sleep 1.5
    check "a second launch shows no guide" no "$(has_guide)"
    stop "$last_pid"
    start again --new-user
    check "--new-user shows the guide again" yes "$(eventually yes has_guide)"
    stop "$last_pid"
    # Escape on step 2 of a first launch: seen, but no entry and no glass intro.
    rm -f "$prefs" "$entry"
    start escape
    check "a fresh first launch shows the guide" yes "$(eventually yes has_guide)"
    press Return Return
    check "on step 2" 1 "$(eventually 1 count 'guide shows step 2: Arrange freely' "$work/escape.log")"
    press Escape
    check "Escape closes the guide" no "$(eventually no has_guide)"
    check "the guide is stored as seen" true "$(eventually true pref quorvane.hasSeenGuide.v225)"
    check "no glass intro is stored" null "$(pref quorvane.glassIntro.seen)"
    check "no autostart entry is written" no "$([[ -e "$entry" ]] && echo yes || echo no)"
    stop "$last_pid"
    ;;
*)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac
[[ $failures == 0 ]]
