/*
 * Finds GNOME Settings and starts it, detached, on its camera or microphone panel.
 */
#include "platform/PrivacySettings.h"

#include "platform/SoundPlayer.h"

#include <QProcess>
#include <QStandardPaths>

namespace qv::platform::PrivacySettings {

namespace {

QString program()
{
    // Tested on every call, outside the cached lookup below, whose result, even an empty one,
    // lasts until the program ends.
    if (SoundPlayer::silencedByEnvironment())
        return {};
    // Looked for once: tiles ask on every layout.
    static const QString found = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    return found;
}

} // namespace

bool available() { return !program().isEmpty(); }

bool open(Page page)
{
    const QString path = program();
    if (path.isEmpty())
        return false;
    const QString panel = page == Page::camera ? QStringLiteral("camera") : QStringLiteral("microphone");
    return QProcess::startDetached(path, {panel});
}

} // namespace qv::platform::PrivacySettings
