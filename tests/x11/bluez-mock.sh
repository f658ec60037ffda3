# Sourced after private-bus.sh or session.sh by the Bluetooth scripts: a
# private bus given as the system bus, python3-dbusmock's BlueZ on it (its
# call log in $work/bluez.log), and helpers that set up a desk of devices.
# bluez_start starts both; bluez_desk adds hci0 with "Quill Keyboard"
# (paired, connected, Battery1 55) and "Cedar Speaker" (paired).
bluez_start() {
    dbus-daemon --session --address="unix:dir=$work" --nofork --print-address=3 3>"$work/system.address" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 600); do [[ -s "$work/system.address" ]] && break; sleep 0.05; done
    export DBUS_SYSTEM_BUS_ADDRESS="$(head -n1 "$work/system.address")"
    # Debian's own interpreter, where python3-dbusmock is installed.
    /usr/bin/python3 -m dbusmock --system --template bluez5 >"$work/bluez.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do
        gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.NameHasOwner org.bluez 2>/dev/null | grep -q true && return 0
        sleep 0.05
    done
    echo "python3-dbusmock's bluez5 template did not start" >&2
    cat "$work/bluez.log" >&2
    exit 1
}
bz() { gdbus call --system --dest org.bluez "$@" >/dev/null; }
bz_mock() { bz --object-path / --method "org.bluez.Mock.$1" "${@:2}"; }
bz_device() { echo "/org/bluez/hci0/dev_${1//:/_}"; }
keyboard=11:22:33:44:55:01
speaker=11:22:33:44:55:02
bluez_desk() {
    bz_mock AddAdapter hci0 desk
    bz_mock AddDevice hci0 "$keyboard" "Quill Keyboard"
    bz_mock AddDevice hci0 "$speaker" "Cedar Speaker"
    bz_mock PairDevice hci0 "$keyboard" 9536
    bz_mock PairDevice hci0 "$speaker" 2360340
    bz_mock ConnectDevice hci0 "$keyboard"
    bz --object-path "$(bz_device "$keyboard")" --method org.freedesktop.DBus.Mock.AddProperties \
        org.bluez.Battery1 "{'Percentage': <byte 55>}"
}
bz_powered() {
    bz --object-path /org/bluez/hci0 --method org.freedesktop.DBus.Properties.Set org.bluez.Adapter1 Powered "<$1>"
}
# How often the mock logged a call of a method.
bz_calls() { grep -c " $1\$" "$work/bluez.log" || true; }
