"""The processes whose environment holds the mark MARK (NAME=VALUE).

marked.py MARK list   prints their ids, one a line.
marked.py MARK end    stops them all (SIGSTOP, again for any started meanwhile,
                      so that none can start another), then kills them by id.
"""
import os
import signal
import sys
import time

mark = sys.argv[1].encode()


def marked(found=lambda pid: None):
    """The marked processes; `found` is called on each as soon as it is seen."""
    out = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if mark in f.read().split(b"\0"):
                    out.append(int(entry))
                    found(int(entry))
        except OSError:
            pass
    return out


def send(pid, sig):
    try:
        os.kill(pid, sig)
        return True
    except OSError:
        return False


if sys.argv[2] == "list":
    print("\n".join(map(str, marked())))
else:
    # Each one is stopped as soon as it is seen, so that a pair restarting
    # each other cannot outrun the search; the search repeats until it finds
    # no running one.
    stopped = set()

    def stop(pid):
        if pid not in stopped and send(pid, signal.SIGSTOP):
            stopped.add(pid)

    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        before = len(stopped)
        marked(stop)
        if len(stopped) == before:
            break
    for pid in stopped:
        send(pid, signal.SIGKILL)
