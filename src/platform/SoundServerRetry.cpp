#include "platform/SoundServerRetry.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <algorithm>

namespace qv::platform {

SoundServerRetry::SoundServerRetry(int firstMs, int capMs, std::function<void()> again, QObject* parent)
    : QObject(parent)
    , m_first(std::max(firstMs, 1))
    , m_cap(std::max(capMs, firstMs))
    , m_wait(m_first)
    , m_again(std::move(again))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_again)
            m_again();
    });
}

SoundServerRetry::~SoundServerRetry() = default;

QString SoundServerRetry::socketPath()
{
    if (qEnvironmentVariableIsSet("PULSE_SERVER")) {
        // One address, a path or "unix:path"; a list or a network address is not watched.
        const QString server = qEnvironmentVariable("PULSE_SERVER").trimmed();
        if (server.contains(QLatin1Char(' ')))
            return {};
        const QString path = server.startsWith(QLatin1String("unix:")) ? server.mid(5) : server;
        return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
    }
    const QString runtime = qEnvironmentVariable("PULSE_RUNTIME_PATH");
    if (QDir::isAbsolutePath(runtime))
        return QDir::cleanPath(runtime + QStringLiteral("/native"));
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg + QStringLiteral("/pulse/native"));
    return {};
}

void SoundServerRetry::schedule()
{
    if (m_timer.isActive())
        return;
    watch();
    // A socket that appeared while the last look was under way.
    if (m_watcher && !m_socketSeen && QFileInfo::exists(m_socket)) {
        m_socketSeen = true;
        m_wait = m_first;
    }
    m_timer.start(m_wait);
    m_wait = std::min(m_cap, m_wait * 2);
}

void SoundServerRetry::stop()
{
    m_timer.stop();
    m_wait = m_first;
    unwatch();
}

void SoundServerRetry::watch()
{
    const QString socket = socketPath();
    if (socket.isEmpty()) {
        unwatch();
        return;
    }
    if (!m_watcher || socket != m_socket) {
        unwatch();
        m_socket = socket;
        m_socketSeen = QFileInfo::exists(socket);
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &SoundServerRetry::folderChanged);
    }
    // The socket's folder, or the nearest one above it that exists: the
    // server makes the folder first.
    QString folder = QFileInfo(m_socket).absolutePath();
    while (!QFileInfo(folder).isDir() && folder != QDir::rootPath())
        folder = QFileInfo(folder).absolutePath();
    const QStringList watched = m_watcher->directories();
    if (watched != QStringList{folder}) {
        if (!watched.isEmpty())
            m_watcher->removePaths(watched);
        m_watcher->addPath(folder);
    }
}

void SoundServerRetry::unwatch()
{
    delete m_watcher;
    m_watcher = nullptr;
    m_socket.clear();
    m_socketSeen = false;
}

void SoundServerRetry::folderChanged()
{
    // While a look is under way the change waits for the next schedule.
    if (!m_watcher || !m_timer.isActive())
        return;
    const bool seen = QFileInfo::exists(m_socket);
    const bool appeared = seen && !m_socketSeen;
    m_socketSeen = seen;
    if (!appeared) {
        watch(); // a folder on the way may have been made
        return;
    }
    // A server that just made its socket may not listen yet: the next look,
    // if this one fails, comes after the first wait.
    m_timer.stop();
    m_wait = m_first;
    if (m_again)
        m_again();
}

} // namespace qv::platform
