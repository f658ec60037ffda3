# Sourced after session.sh: pulse_start starts a private sound server
# (pulseaudio with two null sinks, "speakers" described Speakers, the default,
# and "headphones" described Headphones) in a runtime folder of its own,
# stopped by its pid with the rest, and exports PULSE_SERVER for it.
# pulse_volume SINK prints the percentage pactl shows for its first channel.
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
