/*
 * Turns inotify events into Qt signals by path. addPath() registers a path with the shared
 * WatchThread and records it in m_watched; events come back to noticed(), which finds the entries
 * by watch number and emits. When the thread cannot watch files, addPath() makes a
 * QFileSystemWatcher instead, and the other methods turn to it once it exists.
 */
#include "platform/FileWatch.h"

#include "platform/WatchThread.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>

#include <algorithm>

#include <sys/inotify.h>

namespace qv::platform {

namespace {

// A folder's own entries coming and going; a file's content and its name.
constexpr quint32 folderEvents = IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF;
constexpr quint32 fileEvents = IN_ATTRIB | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// After these the watch no longer follows the path.
constexpr quint32 goneEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

} // namespace

FileWatch::FileWatch(QObject* parent)
    : QObject(parent)
    , m_thread(WatchThread::acquire())
{
}

// The thread object is shared and may outlive this one, so the callbacks that hold `this` are
// withdrawn here.
FileWatch::~FileWatch()
{
    for (const Watched& w : std::as_const(m_watched))
        m_thread->removeWatch(w.watch, this);
}

QFileSystemWatcher* FileWatch::fallback()
{
    if (!m_fallback) {
        m_fallback = new QFileSystemWatcher(this);
        connect(m_fallback, &QFileSystemWatcher::fileChanged, this, &FileWatch::fileChanged);
        connect(m_fallback, &QFileSystemWatcher::directoryChanged, this, &FileWatch::directoryChanged);
    }
    return m_fallback;
}

bool FileWatch::addPath(const QString& path)
{
    if (!m_thread->watchesFiles())
        return fallback()->addPath(path);
    // Paths are compared as written: "/a/b" and "/a//b" count as two entries.
    if (path.isEmpty() || std::any_of(m_watched.cbegin(), m_watched.cend(), [&](const Watched& w) { return w.path == path; }))
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // Settled once, when the path is added: it picks the events asked for, the signal emitted and
    // whether files() or directories() lists the path.
    const bool folder = info.isDir();
    const int watch = m_thread->addWatch(QFile::encodeName(path), folder ? folderEvents : fileEvents, this,
                                         [this](int w, quint32 mask) { noticed(w, mask); });
    if (watch < 0)
        return false;
    m_watched.append({path, watch, folder});
    return true;
}

QStringList FileWatch::addPaths(const QStringList& paths)
{
    QStringList failed;
    for (const QString& path : paths)
        if (!addPath(path))
            failed << path;
    return failed;
}

bool FileWatch::removePath(const QString& path)
{
    // Set only after addPath() had to fall back, so it also tells which of the two mechanisms
    // holds the paths.
    if (m_fallback)
        return m_fallback->removePath(path);
    for (qsizetype i = 0; i < m_watched.size(); ++i)
        if (m_watched.at(i).path == path) {
            m_thread->removeWatch(m_watched.at(i).watch, this);
            m_watched.removeAt(i);
            return true;
        }
    return false;
}

QStringList FileWatch::removePaths(const QStringList& paths)
{
    QStringList missed;
    for (const QString& path : paths)
        if (!removePath(path))
            missed << path;
    return missed;
}

QStringList FileWatch::files() const
{
    if (m_fallback)
        return m_fallback->files();
    QStringList out;
    for (const Watched& w : m_watched)
        if (!w.folder)
            out << w.path;
    return out;
}

QStringList FileWatch::directories() const
{
    if (m_fallback)
        return m_fallback->directories();
    QStringList out;
    for (const Watched& w : m_watched)
        if (w.folder)
            out << w.path;
    return out;
}

// A `watch` of -1 concerns every path: all are reported and none is dropped. Otherwise only
// entries with that number are. For a watched file that is deleted, IN_DELETE_SELF removes its
// entry and fileChanged() still follows, so a slot that wants to follow a new file at that path
// must call addPath() again.
void FileWatch::noticed(int watch, quint32 mask)
{
    // Paths first, signals after: a slot may add or remove paths.
    QList<Watched> hit;
    // `i` moves on only when the entry stays, since removeAt() shifts the next one into its place.
    for (qsizetype i = 0; i < m_watched.size();) {
        const Watched w = m_watched.at(i);
        if (watch != -1 && w.watch != watch) {
            ++i;
            continue;
        }
        hit << w;
        if (watch != -1 && (mask & goneEvents)) {
            m_thread->removeWatch(w.watch, this);
            m_watched.removeAt(i);
        } else {
            ++i;
        }
    }
    const QPointer<FileWatch> self(this);
    for (const Watched& w : std::as_const(hit)) {
        // A slot may end the watch itself.
        if (!self)
            return;
        if (w.folder)
            emit directoryChanged(w.path);
        else
            emit fileChanged(w.path);
    }
}

} // namespace qv::platform
