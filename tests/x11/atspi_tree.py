# Shared by the AT-SPI probes: the running program's accessible tree.
import time

import pyatspi


def walk(node, depth=0):
    """Every node under `node`, itself first, depth first (60 levels at most)."""
    if node is None or depth > 60:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def application(name):
    """The application whose name starts with `name`, waited for 20 s at most."""
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(200):
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name.lower().startswith(name):
                return app
        time.sleep(0.1)
    return None
