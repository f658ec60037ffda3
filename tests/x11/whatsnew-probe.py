#!/usr/bin/python3
# Reads What's New through AT-SPI, as a screen reader would. One command a
# run, one line a finding, for the calling test to check:
#   windows        the program's windows: "window NAME|(unnamed) WxH",
#                  then "named N" for each name of a tile's button met anywhere
#   buttons        the What's New window's showing buttons, in order
#   press NAME     presses the showing button NAME with its action
#   focused        the name of the What's New control that has the focus
import sys
import time

import pyatspi

from atspi_tree import application, walk

TILE_BUTTONS = ["Moon details", "Precise location"]
BUTTON_ROLES = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def whats_new(app):
    for _ in range(100):
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None and w.name == "What's New":
                return w
        time.sleep(0.1)
    return None


def buttons(window):
    return [n for n in walk(window) if n.getRole() in BUTTON_ROLES and showing(n)]


def main():
    command = sys.argv[1]
    app = application("quorvane")
    if app is None:
        print("no application")
        return 1
    if command == "windows":
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is None:
                continue
            size = w.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(f"window {w.name or '(unnamed)'} {size.width}x{size.height}")
            for n in walk(w):
                if n.name in TILE_BUTTONS:
                    print(f"named {n.name}")
        return 0
    window = whats_new(app)
    if window is None:
        print("no What's New window")
        return 1
    if command == "buttons":
        print(" ".join(n.name.replace(" ", "_") for n in buttons(window)))
    elif command == "press":
        name = sys.argv[2]
        for _ in range(50):
            found = [n for n in buttons(window) if n.name == name]
            if found:
                action = found[0].queryAction()
                names = [action.getName(i).lower() for i in range(action.nActions)]
                action.doAction(names.index("press") if "press" in names else 0)
                print(f"pressed {name}")
                return 0
            time.sleep(0.1)
        print(f"no button {name}")
        return 1
    elif command == "focused":
        focused = [n for n in walk(window) if n.getState().contains(pyatspi.STATE_FOCUSED)]
        print(focused[-1].name if focused else "(none)")
    return 0


sys.exit(main())
