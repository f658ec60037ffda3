# Sourced by the shell tests: check() compares and counts failures in
# `failures`; eventually() repeats a command until it prints what is expected
# (15 s at most: a loaded machine is slow) and prints what it printed last.
failures=0
check() { # name, expected, actual
    if [[ "$2" == "$3" ]]; then
        echo "ok   $1"
    else
        echo "FAIL $1: expected [$2], got [$3]"
        failures=$((failures + 1))
    fi
}
eventually() { # expected, command...
    local expected="$1" out=""
    shift
    for _ in $(seq 150); do
        out="$("$@" 2>/dev/null || true)"
        [[ "$out" == "$expected" ]] && break
        sleep 0.1
    done
    printf '%s' "$out"
}
# The process id of the owner of a session bus name, or nothing.
bus_pid() {
    timeout 5 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p'
}
