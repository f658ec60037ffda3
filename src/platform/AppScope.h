#pragma once

#include <QString>
#include <optional>

namespace qv::platform::AppScope {

// The desktop-file id a process's systemd unit names when the desktop
// started it as an application ("app-gnome-org.gnome.Cheese-4711.scope",
// "app-flatpak-org.example.App-12.scope", "app-org.example.Tool@x.service",
// "app-org.gnome.Terminal.slice"), from the text of /proc/<pid>/cgroup; the
// innermost such unit wins. None for a process outside any application unit.
// The id is a key to look up among installed entries, never part of a path.
std::optional<QString> desktopID(const QString& cgroupText);

// The id one unit name carries, or none.
std::optional<QString> unitID(const QString& unit);

} // namespace qv::platform::AppScope
