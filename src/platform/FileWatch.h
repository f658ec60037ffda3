#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

class QFileSystemWatcher;

namespace qv::platform {

class WatchThread;

// Says when a watched file or folder changed, like QFileSystemWatcher, but
// every FileWatch of the process shares one inotify instance, read on a
// thread of its own: the event loop polls no descriptor for it. Without
// inotify it falls back to Qt's own watcher.
class FileWatch : public QObject {
    Q_OBJECT
public:
    explicit FileWatch(QObject* parent = nullptr);
    ~FileWatch() override;

    // False when the path does not exist, is watched already or cannot be watched.
    bool addPath(const QString& path);
    // The paths that could not be added.
    QStringList addPaths(const QStringList& paths);
    bool removePath(const QString& path);
    // The paths that were not watched.
    QStringList removePaths(const QStringList& paths);
    QStringList files() const;
    QStringList directories() const;

signals:
    void fileChanged(const QString& path);
    void directoryChanged(const QString& path);

private:
    struct Watched {
        QString path;
        int watch = -1;
        bool folder = false;
    };
    void noticed(int watch, quint32 mask);
    QFileSystemWatcher* fallback();

    std::shared_ptr<WatchThread> m_thread;
    QList<Watched> m_watched;
    QFileSystemWatcher* m_fallback = nullptr;
};

} // namespace qv::platform
