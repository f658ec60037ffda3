# Sourced after session.sh: pulse_start starts a private sound server
# (pulseaudio with two null sinks, "speakers" described Speakers, the default,
# and "headphones" described Headphones) in a runtime folder of its own,
# stopped by its pid with the rest, and exports PULSE_SERVER for it.
# pulse_volume SINK prints the percentage pactl shows for its first channel.
# Also the sound tiles' live checks' helpers: within and slider_track.
pulse_start() {
    local run="$work/pulse"
    mkdir -p "$run"
    HOME="$run" XDG_RUNTIME_DIR="$run" XDG_CONFIG_HOME="$run/config" PULSE_SERVER= \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no --log-level=error \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$run/native" \
        -L "module-null-sink sink_name=speakers sink_properties=device.description=Speakers" \
        -L "module-null-sink sink_name=headphones sink_properties=device.description=Headphones" \
        >"$work/pulse.log" 2>&1 &
    pulse_pid=$!
    pids+=("$pulse_pid")
    export PULSE_SERVER="unix:$run/native"
    for _ in $(seq 200); do pactl info >/dev/null 2>&1 && return 0; sleep 0.05; done
    echo "the private sound server did not start:" >&2
    cat "$work/pulse.log" >&2
    exit 1
}
pulse_volume() { pactl get-sink-volume "${1:-@DEFAULT_SINK@}" | sed -n 's/.* \([0-9]*\)% .*/\1/p' | head -n1; }
# How many of this program's connections of one role the server has.
pulse_sessions() { pactl list clients | grep -c "quorvane.session = \"$1\"" || true; }
# Prints "yes" once `command` prints `expected` within `tenths` tenths of a
# second, else "no (what it printed last)".
within() { # tenths, command, expected
    for _ in $(seq "$1"); do [[ "$(eval "$2" 2>/dev/null)" == "$3" ]] && { echo yes; return; }; sleep 0.1; done
    echo "no ($(eval "$2" 2>/dev/null))"
}
# The first and last pixel, from X, of the longest blue run of the picture's
# row Y over W pixels: a level slider's track while its fill spans it.
slider_track() { # picture, x, y, w
    convert "$1" -crop "${4}x1+${2}+${3}" +repage txt:- | python3 -c '
import re, sys
blue = []
for line in sys.stdin:
    m = re.match(r"(\d+),0: \((\d+),(\d+),(\d+)", line)
    if m:
        px, r, g, b = map(int, m.groups())
        blue.append(b > 150 and b > r + 60)
run, start, span = 0, 0, (0, 0)
for i, v in enumerate(blue + [False]):
    if v:
        if run == 0:
            start = i
        run += 1
    else:
        if run > span[1] - span[0]:
            span = (start, i - 1)
        run = 0
print(span[0], span[1])'
}
# The bus name of the program's actions, and a call of SetWidgetsVisibility.
widgets_visibility() { # show or hide
    local name
    name="$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.ListNames | grep -o "io\.quorvane\.Quorvane[^',]*" | grep -v sync | head -n1)"
    timeout 15 gdbus call --session --dest "$name" --object-path /io/quorvane/Quorvane \
        --method io.quorvane.Quorvane.Actions.SetWidgetsVisibility "$1" >/dev/null 2>&1 || true
}
