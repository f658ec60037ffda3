#!/usr/bin/env bash
# Two RandR monitors on a private X server: the primary right of another one,
# as X usually lays them out. Lists them, then again after one is removed.
# Usage: live-displays.sh TEST_PROGRAM
set -euo pipefail
test_program="$1"
QV_XVFB_SCREEN=3200x1080x24 QV_XVFB_NORESET=1 source "$(dirname "$0")/../x11/session.sh"
for _ in $(seq 100); do xrandr --query >/dev/null 2>&1 && break; sleep 0.1; done

xrandr --setmonitor '*QV-P' 1920/508x1080/286+1280+0 screen
xrandr --setmonitor QV-L 1280/338x1024/270+0+0 none
xrandr --listmonitors

QT_QPA_PLATFORM=xcb QV_LIVE_DISPLAYS=2 "$test_program" --gtest_filter='LiveDisplays.*'

xrandr --delmonitor QV-L
QT_QPA_PLATFORM=xcb QV_LIVE_DISPLAYS=1 "$test_program" --gtest_filter='LiveDisplays.MonitorsOfTheXServer'
