#pragma once

#include <QString>
#include <QStringList>

namespace qv::platform {

// Starting at login through the XDG autostart folder: the entry
// $XDG_CONFIG_HOME/autostart/io.quorvane.Quorvane.desktop starts the
// executable with "--login-item".
class LoginItem {
public:
    static QString argument() { return QStringLiteral("--login-item"); }
    static QString filePath();
    // True when the entry is a regular file that starts this executable (or
    // `executable`) and that the desktop does not skip (Hidden=true,
    // X-GNOME-Autostart-enabled=false). Any other entry reads off, and
    // switching on rewrites it.
    static bool isEnabled();
    static bool isEnabled(const QString& executable);
    // Writes the entry for `executable` (atomically, replacing a link instead
    // of following it) or removes it; false with `error` set on failure.
    static bool setEnabled(bool on, const QString& executable, QString* error = nullptr);
    // The entry's text for `executable`.
    static QByteArray entryText(const QString& executable);
    static bool launchedAsLoginItem(const QStringList& arguments) { return arguments.contains(argument()); }
};

} // namespace qv::platform
