/*
 * Finds and creates the app's folders, moves damaged files aside and tests whether data can be
 * saved. The folder functions return a path even when creation failed, so checkWritable has to
 * look at the folder itself.
 */
#include "AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace qv::AppPaths {

namespace {
// Narrows the mode just when this call made the folder; an existing folder keeps its permissions,
// and so do parents that mkpath creates on the way.
QString ensureFolder(const QString& path)
{
    QDir dir(path);
    if (!dir.exists() && QDir().mkpath(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QDir::cleanPath(path);
}

QString xdgFolder(const char* variable, const QString& fallbackBelowHome)
{
    QString base = qEnvironmentVariable(variable);
    // The XDG rules call for absolute paths, so a relative value counts as unset.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + fallbackBelowHome;
    if (base.isEmpty())
        base = QDir::tempPath();
    return base;
}
} // namespace

QString appSupportDir()
{
    const QString overridden = qEnvironmentVariable("QVX_APP_SUPPORT_DIR");
    if (!overridden.isEmpty())
        return ensureFolder(overridden);
    return ensureFolder(xdgFolder("XDG_DATA_HOME", QStringLiteral("/.local/share")) + QStringLiteral("/quorvane"));
}

QString cacheDir()
{
    return ensureFolder(xdgFolder("XDG_CACHE_HOME", QStringLiteral("/.cache")) + QStringLiteral("/quorvane"));
}

QString runtimeDir() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

QString quarantineUnreadable(const QString& filePath)
{
    QFileInfo info(filePath);
    // exists() follows links and is false for a dangling one; the second test lets such a link be
    // moved aside too.
    if (!info.exists() && !info.isSymLink())
        return {};
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    // completeBaseName drops the last extension, so a.b.json becomes a.b plus the stamp. If that
    // name is taken, the next tries end in -2, -3 and so on.
    const QString stem = info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + stamp);
    QString target = stem + QStringLiteral(".corrupt");
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".corrupt");
    // QFile::rename does not replace an existing file, so a target that appears after the loop
    // makes the move fail.
    if (!QFile::rename(filePath, target))
        return {};
    return target;
}

bool checkWritable(QString* problem)
{
    const QString dir = appSupportDir();
    auto fail = [&](const QString& why) {
        if (problem)
            *problem = why;
        return false;
    };
    if (!QFileInfo(dir).isDir())
        return fail(QStringLiteral("The data folder cannot be created (a file is in the way, or a parent folder is "
                                   "read-only). Nothing can be saved; set QVX_APP_SUPPORT_DIR to a writable folder."));
    // Opening really creates a file, which tests more than permission bits do; the destructor
    // removes it again.
    QTemporaryFile probe(dir + QStringLiteral("/.write-check-XXXXXX"));
    if (!probe.open())
        return fail(QStringLiteral("The data folder cannot be written (%1). Nothing can be saved; set "
                                   "QVX_APP_SUPPORT_DIR to a writable folder.")
                        .arg(probe.errorString()));
    return true;
}

} // namespace qv::AppPaths
