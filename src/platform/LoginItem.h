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
    // True when the entry exists as a regular file.
    static bool isEnabled();
    // Writes the entry for `executable` (atomically, replacing a link instead
    // of following it) or removes it; false with `error` set on failure.
    static bool setEnabled(bool on, const QString& executable, QString* error = nullptr);
    // The entry's text for `executable`.
    static QByteArray entryText(const QString& executable);
    static bool launchedAsLoginItem(const QStringList& arguments) { return arguments.contains(argument()); }
};

} // namespace qv::platform
