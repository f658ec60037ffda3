#!/usr/bin/env bash
# Runs every test headless: offscreen Qt, a private D-Bus session bus for the
# tests that talk across processes, and a virtual X server for those that need X11.
# CTest runs each test program as one test; when one fails, the failing
# GoogleTest tests are listed again at the end.
set -euo pipefail
build_dir="${1:-build}"
jobs="${2:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
export QVX_SILENT=1
export QVX_NO_KEYCHAIN=1
export LC_ALL=C.UTF-8
log="$(mktemp)"
# The tests' temporary folders go in one of the run's own, removed at the end:
# a helper stopped by its pid, or a store that writes once more as its program
# ends, would otherwise leave a folder behind in the machine's.
scratch="$(mktemp -d)"
cleanup=(rm -rf "$log" "$scratch")
# Qt wants a runtime folder; without one it makes "runtime-$USER" in the
# temporary folder and leaves it there.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
  cleanup+=("$XDG_RUNTIME_DIR")
fi
export TMPDIR="$scratch"
# The session configuration puts a bus's socket in the machine's /tmp, where
# it outlives the bus: every bus the run starts (dbus-run-session's, the
# tests' own, python3-dbusmock's) listens in the run's folder instead.
mkdir "$scratch/bin"
printf '#!/bin/sh\ncase " $* " in *" --address"*) exec %s "$@" ;; esac\nexec %s "$@" --address="unix:tmpdir=%s"\n' \
  "$(command -v dbus-daemon)" "$(command -v dbus-daemon)" "$scratch" >"$scratch/bin/dbus-daemon"
chmod +x "$scratch/bin/dbus-daemon"
export PATH="$scratch/bin:$PATH"
trap '"${cleanup[@]}"' EXIT
status=0
# -noreset: the server otherwise resets when its last client leaves, and a
# test connecting in that moment (one program alone on a two-core run) fails.
dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
  ctest --test-dir "$build_dir" --output-on-failure --timeout 300 -j "$jobs" 2>&1 | tee "$log" || status=$?
if [ "$status" -ne 0 ]; then
  echo "Failing tests:"
  grep -E '^\[  FAILED  \] [^ ]+\.[^ ]+' "$log" | sed -E 's/^\[  FAILED  \] ([^ ,]+).*/  \1/' | sort -u || true
fi
exit "$status"
