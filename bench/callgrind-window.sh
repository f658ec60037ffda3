# Sourced by the callgrind benches. `count_window PID WARM SPAN FILE`: after
# WARM seconds turns counting on in the program PID runs under callgrind with
# --instr-atstart=no and --callgrind-out-file=FILE, counts over SPAN seconds,
# stops the program and sets window_per_s to the instructions a second of
# that window (written to FILE.1; FILE itself then holds the shutdown). Not in
# a subshell: the program is this shell's child to wait for.
count_window() {
    local pid="$1" warm="$2" span="$3" file="$4"
    sleep "$warm"
    callgrind_control -i on "$pid" >/dev/null
    sleep "$span"
    callgrind_control -d "$pid" >/dev/null
    sleep 2
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    window_per_s=$(($(awk '/^summary:/ {print $2}' "$file.1") / span))
}
