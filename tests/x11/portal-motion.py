#!/usr/bin/python3
# A settings portal stand-in on the session bus for the live tests: answers
# ReadOne (and Read) for org.freedesktop.appearance reduced-motion with the
# value given, and org.gnome.desktop.interface enable-animations with the
# opposite. Given a SCHEME (and a CONTRAST) it answers "color-scheme" and
# "contrast" too, and changes them on a signal as a desktop does, announcing
# each with SettingChanged: SIGUSR1 turns "color-scheme" between 1 (dark) and
# 2 (light), SIGUSR2 turns "contrast" between 1 (increased) and 0; each
# change prints "KEY VALUE at HH:MM:SS.mmm". Stopped by its pid.
# Usage: portal-motion.py REDUCED(0|1) [SCHEME(0|1|2) [CONTRAST(0|1)]]
import signal
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

reduced = int(sys.argv[1]) if len(sys.argv) > 1 else 0
appearance = {}
if len(sys.argv) > 2:
    appearance["color-scheme"] = int(sys.argv[2])
    appearance["contrast"] = int(sys.argv[3]) if len(sys.argv) > 3 else 0

SETTINGS = "org.freedesktop.portal.Settings"


class Portal(dbus.service.Object):
    def value(self, ns, key, level=1):
        if ns == "org.freedesktop.appearance" and key == "reduced-motion":
            return dbus.UInt32(reduced, variant_level=level)
        if ns == "org.freedesktop.appearance" and key in appearance:
            return dbus.UInt32(appearance[key], variant_level=level)
        if ns == "org.gnome.desktop.interface" and key == "enable-animations":
            return dbus.Boolean(not reduced, variant_level=level)
        raise dbus.exceptions.DBusException("no such setting", name="org.freedesktop.portal.Error.NotFound")

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def ReadOne(self, ns, key):
        return self.value(ns, key)

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def Read(self, ns, key):
        # An older portal wraps the value once more.
        return self.value(ns, key, 2)

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, ns, key, value):
        pass


def turn(portal, key, values):
    appearance[key] = values[1] if appearance.get(key) == values[0] else values[0]
    now = time.time()
    stamp = time.strftime("%H:%M:%S", time.localtime(now)) + ".%03d" % int(now * 1000 % 1000)
    portal.SettingChanged("org.freedesktop.appearance", key, dbus.UInt32(appearance[key], variant_level=1))
    print(f"{key} {appearance[key]} at {stamp}", flush=True)
    return True


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
portal = Portal(bus, "/org/freedesktop/portal/desktop")
if appearance:
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, turn, portal, "color-scheme", (1, 2))
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, turn, portal, "contrast", (1, 0))
print("portal ready", flush=True)
GLib.MainLoop().run()
