#!/usr/bin/python3
# Reads the running program's windows through AT-SPI as a screen reader
# would and prints, one a line, every heading ("heading NAME") and every
# button that carries the selected state ("selected NAME"). Waits (10 s at
# most) until a printed line would hold WAIT, when given.
# Usage: atspi-window.py APP [WAIT]
import sys
import time

import pyatspi
from atspi_tree import application, walk

APP = sys.argv[1] if len(sys.argv) > 1 else "quorvane"
WAIT = sys.argv[2] if len(sys.argv) > 2 else None


def lines(app):
    out = []
    for n in walk(app):
        try:
            role, states, name = n.getRole(), n.getState(), n.name
        except Exception:
            continue
        if role == pyatspi.ROLE_HEADING:
            out.append(f"heading {name}")
        elif role in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON) and states.contains(pyatspi.STATE_SELECTED):
            out.append(f"selected {name}")
    return out


def main():
    app = application(APP)
    if app is None:
        print("no application")
        return 1
    found = lines(app)
    for _ in range(100):
        if WAIT is None or any(WAIT in line for line in found):
            break
        time.sleep(0.1)
        found = lines(app)
    print("\n".join(found))
    return 0


sys.exit(main())
