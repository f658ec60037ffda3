# Sourced by the scripts that stand in for the system bus: makes the folder
# `work`, stops every process listed in `pids` by its pid on exit (after
# closing descriptor 4, the usual command pipe), then removes `work`.
# private_bus NAME starts a bus daemon in this shell and leaves its address in
# $work/NAME.address.
work="$(mktemp -d)"
pids=()
private_bus_cleanup() {
    exec 4>&- || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap private_bus_cleanup EXIT
private_bus() { # name
    dbus-daemon --session --address="unix:dir=$work" --nofork --print-address=3 3>"$work/$1.address" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 600); do [[ -s "$work/$1.address" ]] && break; sleep 0.05; done
}
# stand_in_logind HELPER starts the helper's stand-in logind on the system bus
# in this shell; its commands go to descriptor 4.
stand_in_logind() { # helper
    mkfifo "$work/commands"
    "$1" own <"$work/commands" >"$work/owner.log" &
    pids+=($!)
    exec 4>"$work/commands"
    for _ in $(seq 100); do grep -q owned "$work/owner.log" 2>/dev/null && break; sleep 0.05; done
}
