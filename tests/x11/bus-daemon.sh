#!/bin/sh
# The session bus dbus-run-session starts, listening in the run's temporary
# folder: the session configuration puts its socket in the machine's /tmp,
# where the socket outlives the bus.
exec dbus-daemon "$@" --address="unix:tmpdir=${TMPDIR:-/tmp}"
