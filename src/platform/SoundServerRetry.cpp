#include "platform/SoundServerRetry.h"

#include "platform/FileWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace qv::platform {

// The program's one wait for the server, and who waits.
struct SoundServerRetry::Shared {
    QTimer timer;
    int wait = 0; // the next wait; 0 starts over at the first of who waits
    QList<SoundServerRetry*> waiting; // in turn: the first looks next
    std::unique_ptr<FileWatch> watcher; // read on the shared watch thread, not on the loop
    QString socket;
    bool socketSeen = false; // a socket left by a server that ended does not call again

    Shared()
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { lookOne(); });
    }

    static Shared& instance()
    {
        static Shared* shared = new Shared; // main thread, for the program's life
        return *shared;
    }

    int cap() const
    {
        int c = 0;
        for (const SoundServerRetry* r : waiting)
            c = c == 0 ? r->m_cap : std::min(c, r->m_cap);
        return c;
    }

    void startWait(const SoundServerRetry& asking)
    {
        if (wait == 0)
            wait = asking.m_first;
        // To the second where it is seconds long; a very coarse timer rounds a shorter one away.
        timer.setTimerType(wait >= 1000 ? Qt::VeryCoarseTimer : Qt::CoarseTimer);
        timer.start(wait);
        wait = std::min(std::max(cap(), asking.m_first), wait * 2);
    }

    void lookOne()
    {
        if (waiting.isEmpty())
            return;
        SoundServerRetry* next = waiting.takeFirst();
        // The others' turns come after the next wait, whatever this look finds.
        if (!waiting.isEmpty())
            startWait(*waiting.first());
        if (next->m_again)
            next->m_again();
    }

    void lookAll()
    {
        timer.stop();
        wait = 0;
        const QList<SoundServerRetry*> all = std::exchange(waiting, {});
        for (SoundServerRetry* r : all)
            if (r->m_again)
                r->m_again();
    }

    void leave(SoundServerRetry* r)
    {
        waiting.removeAll(r);
        if (!waiting.isEmpty())
            return;
        timer.stop();
        wait = 0;
        unwatch();
    }

    void watch()
    {
        const QString path = socketPath();
        if (path.isEmpty()) {
            unwatch();
            return;
        }
        if (!watcher || path != socket) {
            unwatch();
            socket = path;
            socketSeen = QFileInfo::exists(path);
            watcher = std::make_unique<FileWatch>();
            QObject::connect(watcher.get(), &FileWatch::directoryChanged, watcher.get(), [this] { folderChanged(); });
        }
        // The socket's folder, or the nearest one above it that exists: the
        // server makes the folder first.
        QString folder = QFileInfo(socket).absolutePath();
        while (!QFileInfo(folder).isDir() && folder != QDir::rootPath())
            folder = QFileInfo(folder).absolutePath();
        const QStringList watched = watcher->directories();
        if (watched != QStringList{folder}) {
            if (!watched.isEmpty())
                watcher->removePaths(watched);
            watcher->addPath(folder);
        }
    }

    void unwatch()
    {
        watcher.reset();
        socket.clear();
        socketSeen = false;
    }

    void folderChanged()
    {
        // While no client waits the change waits for the next schedule.
        if (!watcher || waiting.isEmpty())
            return;
        const bool seen = QFileInfo::exists(socket);
        const bool appeared = seen && !socketSeen;
        socketSeen = seen;
        if (!appeared) {
            watch(); // a folder on the way may have been made
            return;
        }
        // A server that just made its socket may not listen yet: the next
        // look, if this one fails, comes after the first wait.
        lookAll();
    }
};

SoundServerRetry::SoundServerRetry(int firstMs, int capMs, std::function<void()> again, QObject* parent)
    : QObject(parent)
    , m_first(std::max(firstMs, 1))
    , m_cap(std::max(capMs, firstMs))
    , m_again(std::move(again))
{
}

SoundServerRetry::~SoundServerRetry() { Shared::instance().leave(this); }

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
    Shared& s = Shared::instance();
    if (s.waiting.contains(this))
        return;
    s.waiting.append(this);
    s.watch();
    // A socket that appeared while the last look was under way.
    if (s.watcher && !s.socketSeen && QFileInfo::exists(s.socket)) {
        s.socketSeen = true;
        s.wait = 0;
        s.timer.stop();
    }
    if (!s.timer.isActive())
        s.startWait(*this);
}

void SoundServerRetry::found()
{
    Shared& s = Shared::instance();
    s.waiting.removeAll(this);
    if (s.waiting.isEmpty())
        s.leave(this);
    else
        s.lookAll();
}

void SoundServerRetry::stop() { Shared::instance().leave(this); }

bool SoundServerRetry::isActive() const { return Shared::instance().waiting.contains(const_cast<SoundServerRetry*>(this)); }

int SoundServerRetry::nextWaitMs() const
{
    const Shared& s = Shared::instance();
    return s.wait > 0 ? s.wait : m_first;
}

} // namespace qv::platform
