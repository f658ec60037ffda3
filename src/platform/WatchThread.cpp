/*
 * Runs one thread that polls an inotify descriptor, the mount table and descriptors lent by
 * listeners, and passes news on as queued calls to the listeners' own threads. Callers register
 * from their threads under m_lock; run() copies the descriptors to poll under that lock, polls
 * without it, and the read functions take it again to look up who is to be told. A change to the
 * polled set therefore needs wake(), which interrupts the poll through an eventfd so that the set
 * is built anew. Listeners are held as plain pointers and must be taken out before they are
 * destroyed.
 */
#include "platform/WatchThread.h"

#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace qv::platform {

namespace {

std::mutex g_sharedLock;
// Weak, so that this global does not keep the thread alive after its last user.
std::weak_ptr<WatchThread> g_shared;

// The flag on the mount table clears once the file is read again from its start.
void readThrough(int fd)
{
    // The content is thrown away; only reading to the end matters.
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

} // namespace

std::shared_ptr<WatchThread> WatchThread::acquire()
{
    // Keeps two first users from each starting a thread.
    std::lock_guard hold(g_sharedLock);
    std::shared_ptr<WatchThread> thread = g_shared.lock();
    if (!thread) {
        // The constructor is private, which std::make_shared could not reach.
        thread.reset(new WatchThread);
        g_shared = thread;
    }
    return thread;
}

WatchThread::WatchThread()
    : m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    // Without the eventfd the thread could not be told to stop, so none is started, and the calls
    // that register a listener fail on joinable(). A missing inotify alone still leaves mounts and
    // descriptors working.
    if (m_wake < 0)
        return;
    // Started in the body, when the members run() uses have been constructed.
    m_thread = std::thread([this] { run(); });
    pthread_setname_np(m_thread.native_handle(), "file-watch");
}

WatchThread::~WatchThread()
{
    {
        std::lock_guard hold(m_lock);
        m_stopping = true;
    }
    if (m_thread.joinable()) {
        wake();
        m_thread.join();
    }
    // Closed only after the join, as the thread polls these descriptors until it ends.
    for (int fd : {m_inotify, m_wake, m_mounts})
        if (fd >= 0)
            ::close(fd);
}

void WatchThread::wake()
{
    const quint64 one = 1;
    // Writes add up in the eventfd, so several before the next read make a single wake-up. A write
    // fails for a full counter only when the poll is due to wake anyway.
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

int WatchThread::addWatch(const QByteArray& path, quint32 mask, QObject* listener, FileEvents events,
                          const QByteArray& namePrefix)
{
    if (m_inotify < 0 || !m_thread.joinable()) {
        errno = ENOSYS;
        return -1;
    }
    // Taken before the kernel call: an event that arrives at once waits in readFileEvents() until
    // its listener is entered in m_files.
    std::lock_guard hold(m_lock);
    // The same file watched twice gets the same watch back; its events are
    // then wanted by both, and each listener is told only of its own.
    const int watch = ::inotify_add_watch(m_inotify, path.constData(), mask | IN_MASK_ADD);
    if (watch >= 0)
        m_files[watch].append({listener, std::move(events), mask, namePrefix});
    return watch;
}

void WatchThread::removeWatch(int watch, QObject* listener)
{
    std::lock_guard hold(m_lock);
    const auto it = m_files.find(watch);
    // The watch may have ended by itself, in which case readFileEvents() has already dropped it.
    if (it == m_files.end())
        return;
    QList<Listener>& listeners = *it;
    for (qsizetype i = 0; i < listeners.size(); ++i)
        if (listeners.at(i).object == listener) {
            listeners.removeAt(i);
            break;
        }
    // The kernel's watch goes with its last listener. Until then its mask stays as wide as it was,
    // and the filter by each listener's own mask does the rest.
    if (listeners.isEmpty()) {
        m_files.erase(it);
        ::inotify_rm_watch(m_inotify, watch);
    }
}

bool WatchThread::listenToMounts(QObject* listener, std::function<void()> changed)
{
    if (!m_thread.joinable())
        return false;
    std::lock_guard hold(m_lock);
    if (m_mounts < 0) {
        m_mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        if (m_mounts < 0)
            return false;
        readThrough(m_mounts);
        // The running poll still has -1 in the place of the mount table.
        wake();
    }
    m_mountListeners.append({listener, std::move(changed)});
    return true;
}

bool WatchThread::listenToWakeups(int fd, QObject* listener, std::function<void()> woken)
{
    // The descriptor must be non-blocking: the loop reads until nothing is left, and a blocking
    // read would then wait with m_lock held.
    return listenTo(fd, listener, [](int from) {
        char buffer[64];
        ssize_t n = 0;
        while ((n = ::read(from, buffer, sizeof buffer)) > 0) {
        }
        // A closed writer would wake the poll for ever.
        return Heard{true, n == 0};
    }, std::move(woken));
}

bool WatchThread::listenTo(int fd, QObject* listener, Reader read, std::function<void()> told)
{
    if (!m_thread.joinable() || fd < 0)
        return false;
    std::lock_guard hold(m_lock);
    m_descriptors.append({fd, listener, std::move(read), std::move(told)});
    wake();
    return true;
}

void WatchThread::stopListening(QObject* listener)
{
    // Waits for a reader that is running. File watches are not touched here; they go through
    // removeWatch().
    std::lock_guard hold(m_lock);
    m_mountListeners.removeIf([listener](const auto& entry) { return entry.first == listener; });
    // The poll lets go of a descriptor its owner is about to close.
    if (m_descriptors.removeIf([listener](const Descriptor& d) { return d.listener == listener; }) > 0)
        wake();
}

void WatchThread::run()
{
    std::vector<pollfd> fds;
    while (true) {
        // The first three places are fixed and the lent descriptors follow from index 3. poll()
        // skips a negative descriptor, so a missing inotify or mount table needs no special case.
        fds.assign({{m_wake, POLLIN, 0}, {m_inotify, POLLIN, 0}, {-1, POLLPRI, 0}});
        {
            std::lock_guard hold(m_lock);
            if (m_stopping)
                return;
            fds[2].fd = m_mounts;
            for (const Descriptor& d : std::as_const(m_descriptors))
                fds.push_back({d.fd, POLLIN, 0});
        }
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents & POLLIN) {
            quint64 count = 0;
            // Reading sets the counter back to 0; otherwise the next poll would return at once.
            [[maybe_unused]] const ssize_t got = ::read(m_wake, &count, sizeof count);
        }
        if (fds[1].revents & POLLIN)
            readFileEvents();
        if (fds[2].revents & (POLLPRI | POLLERR))
            readMounts();
        // A hang-up or error is passed on too, so that the reader can report the descriptor as
        // done.
        for (size_t i = 3; i < fds.size(); ++i)
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                readDescriptor(fds[i].fd);
    }
}

void WatchThread::readFileEvents()
{
    struct Event {
        int watch;
        quint32 mask;
        QByteArray name;
    };
    std::vector<Event> events;
    // Aligned for the cast below, and large enough for an event with the longest file name.
    alignas(inotify_event) char buffer[4096];
    while (true) {
        const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            events.push_back({e->wd, e->mask, e->len > 0 ? QByteArray(e->name) : QByteArray()});
            // The name is padded with zeros and `len` counts the padding, so the step is the
            // header plus `len`: with 16 for "video0", 32 bytes in all.
            at += ssize_t(sizeof(inotify_event)) + e->len;
        }
    }
    // Events of one read are handed over once for each watch and listener.
    struct Told {
        int watch;
        const Listener* listener;
        quint32 mask;
    };
    std::vector<Told> told;
    bool overflowed = false;
    std::vector<int> ended;
    // Held to the end, because `told` points into the lists of m_files.
    std::lock_guard hold(m_lock);
    for (const Event& e : events) {
        if (e.mask & IN_Q_OVERFLOW) {
            overflowed = true;
            continue;
        }
        const auto it = m_files.constFind(e.watch);
        if (it == m_files.cend())
            continue;
        for (const Listener& l : *it) {
            // The kernel tells of a watch's end whatever was asked.
            const quint32 mask = e.mask & (l.mask | IN_IGNORED | IN_UNMOUNT);
            // Events on the watched file or folder itself carry no name and pass whatever the
            // prefix.
            if (mask == 0 || (!e.name.isEmpty() && !e.name.startsWith(l.prefix)))
                continue;
            // An open and a close of one node in the same batch become one call with both bits
            // set.
            const auto same = std::find_if(told.begin(), told.end(),
                                           [&](const Told& t) { return t.watch == e.watch && t.listener == &l; });
            if (same != told.end())
                same->mask |= mask;
            else
                told.push_back({e.watch, &l, mask});
        }
        if (e.mask & IN_IGNORED)
            ended.push_back(e.watch);
    }
    const auto post = [](const Listener& l, int watch, quint32 mask) {
        // The function is copied into the call, which then no longer depends on the entry in
        // m_files.
        QMetaObject::invokeMethod(l.object, [events = l.events, watch, mask] { events(watch, mask); }, Qt::QueuedConnection);
    };
    // Lost events could have been for any watch, so each registration is told, with -1 in place of
    // a watch.
    if (overflowed)
        for (const QList<Listener>& listeners : std::as_const(m_files))
            for (const Listener& l : listeners)
                post(l, -1, IN_Q_OVERFLOW);
    for (const Told& t : told)
        post(*t.listener, t.watch, t.mask);
    // The kernel has ended these watches (their files are gone or unmounted).
    for (int watch : ended)
        m_files.remove(watch);
}

void WatchThread::readDescriptor(int fd)
{
    std::lock_guard hold(m_lock);
    // A descriptor its listener let go of while the poll ran is not read:
    // its number may already be another's.
    const auto it = std::find_if(m_descriptors.begin(), m_descriptors.end(), [fd](const Descriptor& d) { return d.fd == fd; });
    if (it == m_descriptors.end())
        return;
    const Heard heard = it->read(fd);
    // Posted before the erase below, which ends the life of the entry.
    if (heard.tell)
        QMetaObject::invokeMethod(it->listener, it->told, Qt::QueuedConnection);
    if (heard.done)
        m_descriptors.erase(it);
}

void WatchThread::readMounts()
{
    std::lock_guard hold(m_lock);
    if (m_mounts < 0)
        return;
    // Read before telling, or the next poll would report the same change again.
    readThrough(m_mounts);
    for (const auto& [listener, changed] : std::as_const(m_mountListeners))
        QMetaObject::invokeMethod(listener, changed, Qt::QueuedConnection);
}

} // namespace qv::platform
