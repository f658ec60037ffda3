#!/usr/bin/env bash
# Runs every test headless: offscreen Qt, a private D-Bus session bus for the
# tests that talk across processes, and a virtual X server for those that need X11.
set -euo pipefail
build_dir="${1:-build}"
jobs="${2:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
export QVX_SILENT=1
export QVX_NO_KEYCHAIN=1
export LC_ALL=C.UTF-8
# Qt wants a runtime folder; without one it makes "runtime-$USER" in the
# temporary folder and leaves it there.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build_dir" --output-on-failure --timeout 300 -j "$jobs"
