#!/usr/bin/python3
# Reads the running program's controls through AT-SPI, as a screen reader
# would: the Unit Converter's amount as a slider (value, range, step) moved
# by one step with its increase action; the Ambient Sound chips and the
# settings window's size segments with which one is selected; the Timer's
# drawn controls by name, its minute chips with the chosen one; the World
# Clock's moved-hours chip by name. Prints one line per finding for the
# calling test to check.
import re
import sys
import time

import pyatspi
from atspi_tree import application, walk

APP = sys.argv[1] if len(sys.argv) > 1 else "quorvane"
SOUNDS = ["Rain", "Ocean", "Wind", "Fire", "Brown", "Pink"]
TIMER = ["Start", "Pause", "Reset", "Decrease", "Increase"]


def chosen(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_SELECTED) or states.contains(pyatspi.STATE_CHECKED)


def main():
    app = application(APP)
    if app is None:
        print("no application")
        return 1
    print("application found")
    nodes = []
    for _ in range(100):
        nodes = list(walk(app))
        if any(n.getRole() == pyatspi.ROLE_SLIDER for n in nodes):
            break
        time.sleep(0.1)

    sliders = []
    for n in nodes:
        if n.getRole() != pyatspi.ROLE_SLIDER:
            continue
        try:
            v = n.queryValue()
        except NotImplementedError:
            continue
        sliders.append((n, v))
    amount = next(((n, v) for n, v in sliders if abs(v.currentValue - 1.0) < 1e-9 and v.maximumValue > 1000), None)
    if amount is None:
        print("no amount slider among", [(n.name, s.currentValue) for n, s in sliders])
    else:
        node, value = amount
        step = value.minimumIncrement
        print(f"amount slider {node.name}: value {value.currentValue:g} range {value.minimumValue:g} to "
              f"{'large' if value.maximumValue >= 1e9 else value.maximumValue} step {step:g}")
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        print("amount actions", " ".join(sorted(n.lower() for n in names)))
        index = next(i for i, n in enumerate(names) if n.lower() == "increase")
        before = value.currentValue
        action.doAction(index)
        after = before
        for _ in range(50):
            after = node.queryValue().currentValue
            if after != before:
                break
            time.sleep(0.05)
        print(f"amount after one increase {after:g}, moved by {after - before:g} of step {step:g}")

    chips = [n for n in nodes if n.name in SOUNDS and n.getRole() in
             (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_PAGE_TAB)]
    print("chips", " ".join(f"{n.name}{'*' if chosen(n) else ''}" for n in chips))

    # The Timer's controls: those of the window that holds its minute chips.
    def buttons(of):
        return [n for n in of if n.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)]
    minutes = [n for n in buttons(nodes) if re.fullmatch(r"\d+ min", n.name or "")]
    window = minutes[0] if minutes else None
    while window is not None and window.parent is not None and window.parent.getRole() != pyatspi.ROLE_APPLICATION:
        window = window.parent
    timer = [n for n in buttons(walk(window)) if n.name in TIMER] if window is not None else []
    print("timer controls", " ".join(sorted(n.name for n in timer)))
    print("timer minutes", " ".join(f"{n.name.replace(' ', '_')}{'*' if chosen(n) else ''}" for n in minutes))
    shift = [n.name for n in nodes if (n.name or "").startswith("Clocks moved by")]
    print("shift chip", shift[0] if shift else "none")

    # Segments grouped by the control that holds them, one group a line.
    groups = {}
    for n in nodes:
        if n.getRole() == pyatspi.ROLE_RADIO_BUTTON and n.name not in SOUNDS:
            groups.setdefault(id(n.parent) if n.parent is None else hash(n.parent), []).append(n)
    for members in groups.values():
        print("segments", " ".join(f"{n.name.replace(' ', '_')}{'*' if chosen(n) else ''}" for n in members))
    return 0


sys.exit(main())
