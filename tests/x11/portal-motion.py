#!/usr/bin/python3
# A settings portal stand-in on the session bus for the live tests: answers
# ReadOne (and Read) for org.freedesktop.appearance reduced-motion with the
# value given, and org.gnome.desktop.interface enable-animations with the
# opposite. Stopped by its pid.
# Usage: portal-motion.py REDUCED(0|1)
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

reduced = int(sys.argv[1]) if len(sys.argv) > 1 else 0


class Portal(dbus.service.Object):
    def value(self, ns, key, level=1):
        if ns == "org.freedesktop.appearance" and key == "reduced-motion":
            return dbus.UInt32(reduced, variant_level=level)
        if ns == "org.gnome.desktop.interface" and key == "enable-animations":
            return dbus.Boolean(not reduced, variant_level=level)
        raise dbus.exceptions.DBusException("no such setting", name="org.freedesktop.portal.Error.NotFound")

    @dbus.service.method("org.freedesktop.portal.Settings", in_signature="ss", out_signature="v")
    def ReadOne(self, ns, key):
        return self.value(ns, key)

    @dbus.service.method("org.freedesktop.portal.Settings", in_signature="ss", out_signature="v")
    def Read(self, ns, key):
        # An older portal wraps the value once more.
        return self.value(ns, key, 2)


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
Portal(bus, "/org/freedesktop/portal/desktop")
print("portal ready", flush=True)
GLib.MainLoop().run()
