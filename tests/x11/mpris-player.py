#!/usr/bin/python3
"""A stand-in media player on the session bus for the Now Playing checks.

It owns org.mpris.MediaPlayer2.NAME and serves org.mpris.MediaPlayer2.Player
(PlaybackStatus, Metadata, Position; PlayPause, Next, Previous, each written
as one line to the call log). The test drives it through
org.quorvane.TestPlayer on the same path: SetStatus(s) and Leave().

Usage: mpris-player.py NAME CALL_LOG TITLE ARTIST SECONDS POSITION STATUS [ART_URL] [URL]
(an empty ARTIST leaves the artist out).
"""
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

PLAYER = "org.mpris.MediaPlayer2.Player"
PROPS = "org.freedesktop.DBus.Properties"
TEST = "org.quorvane.TestPlayer"
PATH = "/org/mpris/MediaPlayer2"


class Player(dbus.service.Object):
    def __init__(self, bus, name, log, title, artist, seconds, position, status, art, url):
        self.name_text = "org.mpris.MediaPlayer2." + name
        self.bus_name = dbus.service.BusName(self.name_text, bus)
        self.bus = bus
        super().__init__(self.bus_name, PATH)
        self.log = log
        self.status = status
        self.position = dbus.Int64(int(float(position) * 1e6))
        meta = {
            "mpris:trackid": dbus.ObjectPath("/org/quorvane/track/1"),
            "xesam:title": dbus.String(title),
            "mpris:length": dbus.Int64(int(float(seconds) * 1e6)),
        }
        if artist:
            meta["xesam:artist"] = dbus.Array([dbus.String(artist)], signature="s")
        if art:
            meta["mpris:artUrl"] = dbus.String(art)
        if url:
            meta["xesam:url"] = dbus.String(url)
        self.metadata = dbus.Dictionary(meta, signature="sv")

    def props(self):
        return dbus.Dictionary({"PlaybackStatus": dbus.String(self.status), "Metadata": self.metadata,
                                "Position": self.position}, signature="sv")

    def called(self, method):
        with open(self.log, "a") as f:
            f.write(method + "\n")

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        return self.props()[prop]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.props() if interface == PLAYER else {}

    @dbus.service.signal(PROPS, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    @dbus.service.method(PLAYER)
    def PlayPause(self):
        self.called("PlayPause")

    @dbus.service.method(PLAYER)
    def Next(self):
        self.called("Next")

    @dbus.service.method(PLAYER)
    def Previous(self):
        self.called("Previous")

    @dbus.service.method(TEST, in_signature="s")
    def SetStatus(self, status):
        self.status = status
        self.PropertiesChanged(PLAYER, {"PlaybackStatus": dbus.String(status)}, [])

    @dbus.service.method(TEST)
    def Leave(self):
        # Gives the name up, as a player that quits does.
        GLib.idle_add(self.give_up)

    def give_up(self):
        self.bus.release_name(self.name_text)
        return False


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    args = sys.argv[1:] + [""] * 2
    name, log, title, artist, seconds, position, status, art, url = args[:9]
    bus = dbus.SessionBus()
    Player(bus, name, log, title, artist, seconds, position, status, art, url)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
