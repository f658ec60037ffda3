#!/usr/bin/env bash
# The secret store against a real Secret Service: gnome-keyring's secrets
# component on a private session bus (no service activation, so nothing else
# starts), counted and poked with secret-tool. Also: no Secret Service at all,
# and which values of QVX_NO_KEYCHAIN keep secrets in memory.
# Every process started here is stopped by its pid.
# Usage: secret-keyring.sh SECRET_PROBE
set -euo pipefail
probe="$1"
for tool in dbus-daemon gnome-keyring-daemon secret-tool dbus-send; do
    command -v "$tool" >/dev/null || { echo "FAIL $tool is not installed"; exit 1; }
done
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
unset QVX_NO_KEYCHAIN DBUS_SESSION_BUS_ADDRESS
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
log="$work/probe.log"
fail() { echo "FAIL $*"; echo "-- probe log:"; cat "$log"; exit 1; }
run() { "$probe" "$@" 2>>"$log"; }
service="io.quorvane.secrets"
count() { # account: items of our service with that account
    { secret-tool search --all service "$service" account "$1" 2>/dev/null || true; } | grep -c '^\[' || true
}

# No session bus at all: nothing answers, nothing is stored, no bus is started for it.
out="$(run get a)"; [ "$out" = none ] || fail "without a bus get said '$out'"
status=0; out="$(run set a nobus-secret)" || status=$?
[ "$out" = failed ] && [ "$status" = 1 ] || fail "without a bus set said '$out' ($status)"
echo "ok   no session bus: get answers nothing, set fails"

cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/bus.address" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/bus.address" ] && break; sleep 0.05; done
[ -s "$work/bus.address" ] || fail "the private bus did not start"
DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus.address")"
export DBUS_SESSION_BUS_ADDRESS

# A bus without a Secret Service.
out="$(run get a)"; [ "$out" = none ] || fail "without a Secret Service get said '$out'"
status=0; out="$(run set a noservice-secret)" || status=$?
[ "$out" = failed ] && [ "$status" = 1 ] || fail "without a Secret Service set said '$out' ($status)"
[ ! -e "$HOME/.local/share/keyrings" ] || fail "something was written without a Secret Service"
echo "ok   no Secret Service: get answers nothing, set fails, no file written"

printf 'keyring-password' | gnome-keyring-daemon --unlock --components=secrets --foreground >"$work/keyring.out" 2>"$work/keyring.err" &
pids+=($!)
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 200); do owned && break; sleep 0.05; done
owned || { cat "$work/keyring.err"; fail "gnome-keyring did not take org.freedesktop.secrets"; }

out="$(run set a first-secret)" || fail "set said '$out'"
[ "$out" = stored ] || fail "set said '$out'"
out="$(run get a)"; [ "$out" = "value=first-secret" ] || fail "get said '$out'"
[ "$(secret-tool lookup service "$service" account a)" = first-secret ] || fail "secret-tool reads another secret"
out="$(run set a 'second secret ü')"; [ "$out" = stored ] || fail "replacing said '$out'"
out="$(run get a)"; [ "$out" = "value=second secret ü" ] || fail "after replacing get said '$out'"
n="$(count a)"; [ "$n" = 1 ] || fail "a replace left $n items"
out="$(run set b other-secret)"; [ "$out" = stored ] || fail "a second account said '$out'"
out="$(run remove a)"; [ "$out" = removed ] || fail "remove said '$out'"
out="$(run get a)"; [ "$out" = none ] || fail "after remove get said '$out'"
n="$(count a)"; [ "$n" = 0 ] || fail "remove left $n items"
out="$(run remove a)"; [ "$out" = removed ] || fail "removing an absent secret said '$out'"
out="$(run get b)"; [ "$out" = "value=other-secret" ] || fail "remove touched another account: '$out'"
echo "ok   set, get, replace (one item), remove, remove again"

# Without the secrets module (its package removed) the keyring is out of
# reach, as with no Secret Service: nothing read, nothing stored, and the log
# names the package.
mkdir -p "$work/no-modules"
out="$(QV_MODULE_DIR="$work/no-modules" run get b)"; [ "$out" = none ] || fail "without the module get said '$out'"
status=0; out="$(QV_MODULE_DIR="$work/no-modules" run set c module-secret)" || status=$?
[ "$out" = failed ] && [ "$status" = 1 ] && [ "$(count c)" = 0 ] || fail "without the module set said '$out' ($status)"
grep -q "libsecret-1-0" "$log" || fail "the log names no package for the missing module"
echo "ok   without the secrets module: get answers nothing, set fails, the package is named"

# Bytes that are not UTF-8 answer nothing.
printf 'ok\377\376' | secret-tool store --label=bad service "$service" account bad
[ "$(count bad)" = 1 ] || fail "secret-tool did not store the bad bytes"
out="$(run get bad)"; [ "$out" = none ] || fail "non-UTF-8 bytes gave '$out'"
echo "ok   non-UTF-8 stored bytes: get answers nothing"

# Only "1" keeps secrets in memory, never touching the keyring.
for value in true 01 " 1" ""; do
    out="$(QVX_NO_KEYCHAIN="$value" run mode)"; [ "$out" = service ] || fail "QVX_NO_KEYCHAIN='$value' gave $out"
done
out="$(QVX_NO_KEYCHAIN=01 run set viaenv env-secret)"; [ "$out" = stored ] && [ "$(count viaenv)" = 1 ] \
    || fail "QVX_NO_KEYCHAIN=01 did not store in the keyring"
out="$(QVX_NO_KEYCHAIN=1 run mode)"; [ "$out" = memory ] || fail "QVX_NO_KEYCHAIN=1 gave $out"
out="$(QVX_NO_KEYCHAIN=1 run set mem memory-secret)"; [ "$out" = stored ] || fail "memory set said '$out'"
[ "$(count mem)" = 0 ] || fail "the in-memory mode wrote the keyring"
out="$(QVX_NO_KEYCHAIN=1 run get mem)"; [ "$out" = none ] || fail "a new process kept '$out'"
out="$(QVX_NO_KEYCHAIN=1 run get b)"; [ "$out" = none ] || fail "the in-memory mode read the keyring: '$out'"
QVX_NO_KEYCHAIN=1 run remove b >/dev/null
out="$(run get b)"; [ "$out" = "value=other-secret" ] || fail "the in-memory mode removed a keyring item"
echo "ok   QVX_NO_KEYCHAIN: only \"1\" keeps secrets in memory and leaves the keyring alone"

if grep -q -E "(first|other|memory|env|noservice|nobus|module)-secret|second secret" "$log"; then fail "a secret reached the log"; fi
echo "ok   no secret in the log"
