# Sourced after session.sh and checks.sh by the scripts that read the program
# through AT-SPI: atspi_bus starts the accessibility bus (at-spi-bus-launcher)
# on the private session bus and its registry (at-spi2-registryd), both
# stopped by their pids with the rest; a missing component fails the test.
atspi_bus() {
    local launcher=/usr/libexec/at-spi-bus-launcher registry=/usr/libexec/at-spi2-registryd tool a11y
    for tool in "$launcher" "$registry"; do
        [[ -x "$tool" ]] || { echo "FAIL $tool is missing (at-spi2-core)"; exit 1; }
    done
    /usr/bin/python3 -c 'import pyatspi' || { echo "FAIL python3-pyatspi is missing"; exit 1; }
    has_name() { gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true; }
    "$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do has_name org.a11y.Bus && break; sleep 0.05; done
    check "the accessibility bus is up" yes "$(has_name org.a11y.Bus && echo yes || echo no)"
    a11y="$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress \
        2>/dev/null | sed -n "s/^('\(.*\)',)$/\1/p")"
    check "the accessibility bus has an address" yes "$([[ -n "$a11y" ]] && echo yes || echo no)"
    "$registry" >"$work/registry.log" 2>&1 &
    pids+=($!)
    registered() { gdbus call --address "$a11y" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.a11y.atspi.Registry 2>/dev/null | grep -q true; }
    for _ in $(seq 200); do registered && break; sleep 0.05; done
    check "the registry owns its name on the accessibility bus" yes "$(registered && echo yes || echo no)"
}
