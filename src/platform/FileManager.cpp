#include "FileManager.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace qv::platform {

void FileManager::showItem(const QString& path)
{
    showItem(path, QDBusConnection::sessionBus(),
             [](const QString& folder) { return QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
}

bool FileManager::openFolder(const QString& folder)
{
    // Only a folder: the default handler would open a file, or run a launcher.
    if (!QFileInfo(folder).isDir())
        return false;
    return openItem(folder);
}

bool FileManager::openItem(const QString& folder)
{
    // An absolute path cannot be read as an option of the opener.
    if (!folder.startsWith(QLatin1Char('/')) || folder.contains(QChar(0)))
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {folder});
}

void FileManager::showItem(const QString& path, QDBusConnection bus, OpenFolder openFolder)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!bus.isConnected()) {
        if (openFolder)
            openFolder(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder, openFolder] {
        // No file manager answers on the bus: the folder, opened the ordinary way.
        if (watcher->isError() && openFolder)
            openFolder(folder);
        watcher->deleteLater();
    });
}

} // namespace qv::platform
