#!/usr/bin/env bash
# Two RandR monitors on a private X server: the primary right of another one,
# as X usually lays them out. Lists them, then again after one is removed.
set -euo pipefail
test_program="$1"

display=""
for n in $(seq 140 199); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
    display=":$n"
    break
  fi
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }

Xvfb "$display" -screen 0 3200x1080x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true' EXIT
export DISPLAY="$display"
for _ in $(seq 1 100); do
  xrandr --query >/dev/null 2>&1 && break
  sleep 0.1
done

xrandr --setmonitor '*QV-P' 1920/508x1080/286+1280+0 screen
xrandr --setmonitor QV-L 1280/338x1024/270+0+0 none
xrandr --listmonitors

QT_QPA_PLATFORM=xcb QV_LIVE_DISPLAYS=2 "$test_program" --gtest_filter='LiveDisplays.*'

xrandr --delmonitor QV-L
QT_QPA_PLATFORM=xcb QV_LIVE_DISPLAYS=1 "$test_program" --gtest_filter='LiveDisplays.MonitorsOfTheXServer'
