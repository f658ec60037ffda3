/*
 * Turns start at login on and off through a desktop entry in the user's autostart folder.
 * setEnabled writes the text from entryText or removes the file, and isEnabled reads it back. No
 * state is kept in memory, so the file alone decides the answer. Both sides build the Exec value
 * with quoted and argument(), and must keep doing so, because isEnabled compares it as a whole
 * string.
 */
#include "LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace qv::platform {

namespace {

// An Exec argument: a plain path as it is, any other quoted by the desktop
// entry rules (\ " ` $ escaped, then every backslash doubled for the file's
// string escape, and % doubled).
QString quoted(const QString& argument)
{
    // An empty argument does not match either, so it comes out as a pair of quotes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+-]+$"));
    if (plain.match(argument).hasMatch())
        return argument;
    QString out;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    // This has to follow the loop, so that the backslashes added there are doubled too: a$b
    // becomes a\$b and then a\\$b, while a single backslash ends up as four.
    out.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    out.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return u'"' + out + u'"';
}

} // namespace

QString LoginItem::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/io.quorvane.Quorvane.desktop");
}

// An entry written for another path counts as off, for example after the program was moved.
bool LoginItem::isEnabled() { return isEnabled(QCoreApplication::applicationFilePath()); }

bool LoginItem::isEnabled(const QString& executable)
{
    const QFileInfo info(filePath());
    // setEnabled leaves a regular file behind, so a link or a folder at this path does not count
    // as enabled.
    if (!info.exists() || !info.isFile() || info.isSymLink())
        return false;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString exec = QStringLiteral("%1 %2").arg(quoted(executable), argument());
    bool inEntry = false;
    bool starts = false;
    // Reads at most 64 KiB, which bounds the work whatever the file holds.
    for (const QByteArray& raw : file.read(64 * 1024).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            // Keys in other groups, such as desktop actions, are ignored until the main group's
            // header comes again.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inEntry || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Either switch turns the entry off at once, even when a matching Exec line has already
        // been seen.
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return false;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            return false;
        if (key == QLatin1String("Exec"))
            starts = value == exec;
    }
    return starts;
}

QByteArray LoginItem::entryText(const QString& executable)
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Quorvane\n"
                                  "Comment=Live widgets on the desktop\n"
                                  "Exec=%1 %2\n"
                                                                    "Terminal=false\n"
                                  "X-GNOME-Autostart-enabled=true\n")
                       .arg(quoted(executable), argument());
    return text.toUtf8();
}

bool LoginItem::setEnabled(bool on, const QString& executable, QString* error)
{
    const QString path = filePath();
    const QFileInfo info(path);
    if (!on) {
        // A link whose target is gone reports that it does not exist, so it is tested for
        // separately and still removed.
        if (!info.exists() && !info.isSymLink())
            return true;
        // Removes a link itself and leaves its target alone.
        if (::unlink(QFile::encodeName(path).constData()) == 0)
            return true;
        if (error)
            *error = QStringLiteral("could not remove %1").arg(path);
        return false;
    }
    // A pipe, device or folder someone put there is not ours to replace.
    if (info.exists() && !info.isSymLink() && !info.isFile()) {
        if (error)
            *error = QStringLiteral("%1 is not a regular file").arg(path);
        return false;
    }
    // A new user account may have no autostart folder yet.
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("could not create %1").arg(info.absolutePath());
        return false;
    }
    // A fresh file renamed over the path replaces a link instead of writing
    // through it (a save file would follow the link).
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.io.quorvane.Quorvane.XXXXXX"));
    const QByteArray text = entryText(executable);
    // The steps run in order and stop at the first failure. The flush comes before the rename, so
    // the entry does not appear under its real name with part of the text still buffered.
    // Temporary files start out readable by their owner alone, hence the wider permissions. On
    // failure the destructor deletes the temporary file and the old entry stays.
    if (!file.open() || file.write(text) != text.size() || !file.flush()
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                | QFileDevice::ReadOther)
        || std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = QStringLiteral("could not write %1: %2").arg(path, file.errorString());
        return false;
    }
    // The file now lives under its real name, so the destructor has nothing left to clean up.
    file.setAutoRemove(false);
    return true;
}

} // namespace qv::platform
