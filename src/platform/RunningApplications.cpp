/*
 * Finds which of the wanted desktop entries have a running process, by walking the proc tree off
 * the main thread. Holders register what they want; the lists are joined for one scan, and changed
 * is emitted when the resulting set differs from the last. Scans are prompted by a new or altered
 * list, a window notice, a launch, or the end of a launched process. Without holders nothing is
 * scanned.
 */
#include "platform/RunningApplications.h"

#include "platform/DesktopWindowSystem.h"

#include "platform/OffMainThread.h"

#include <QDir>
#include <QSocketNotifier>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qv::platform {

namespace {

const QByteArray kLaunched = QByteArrayLiteral("GIO_LAUNCHED_DESKTOP_FILE=");

QString resolvedProgram(const QString& program)
{
    if (program.isEmpty())
        return {};
    const QString found = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    // A relative path with a slash is dropped, as there is no directory to resolve it against.
    // Links are then followed, because a process's exe link names the final file; a path that does
    // not exist is kept as written.
    if (found.isEmpty() || !QFileInfo(found).isAbsolute())
        return {};
    const QString canonical = QFileInfo(found).canonicalFilePath();
    return canonical.isEmpty() ? found : canonical;
}

// The value of GIO_LAUNCHED_DESKTOP_FILE in a process's environment; empty
// when unset or unreadable (another user's process).
QByteArray launchedFile(const char* environPath)
{
    const int fd = ::open(environPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    char buffer[16384];
    constexpr qsizetype kMaxEnviron = 256 * 1024;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
        // Reading stops at this size, so a variable that lies beyond it counts as unset.
        if (bytes.size() >= kMaxEnviron)
            break;
    }
    ::close(fd);
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = bytes.indexOf('\0', at);
        if (end < 0)
            end = bytes.size();
        // The longer-than test skips an empty value, and comparing from the entry's start keeps
        // out variables whose names merely end the same way.
        if (end - at > kLaunched.size() && bytes.mid(at, kLaunched.size()) == kLaunched)
            return bytes.mid(at + kLaunched.size(), end - at - kLaunched.size());
        at = end + 1;
    }
    return {};
}

QByteArray exeOf(const char* exePath)
{
    char target[4096];
    const ssize_t n = ::readlink(exePath, target, sizeof target - 1);
    if (n <= 0)
        return {};
    QByteArray out(target, n);
    // The kernel adds these 10 characters once the file is removed or replaced, as in an upgrade;
    // without them the process still matches its entry.
    if (out.endsWith(" (deleted)"))
        out.chop(10);
    return out;
}

} // namespace

RunningApplications::RunningApplications(QString procRoot, DesktopWindowSystem* windows, QObject* parent)
    : QObject(parent)
    , m_procRoot(std::move(procRoot))
    , m_windows(windows)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &RunningApplications::read);
}

RunningApplications::~RunningApplications()
{
    // A QSocketNotifier does not close its descriptor, so those still waiting are closed here.
    for (QSocketNotifier* ended : std::as_const(m_awaited))
        ::close(int(ended->socket()));
}

void RunningApplications::launched(qint64 pid)
{
    windowsChanged();
    if (pid <= 0)
        return;
    // The kernel tells the end of a process through its pidfd (Linux 5.3);
    // without one, the window list's notices alone follow it.
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (fd < 0)
        return;
    auto* ended = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    m_awaited << ended;
    connect(ended, &QSocketNotifier::activated, this, [this, ended, fd] {
        // Taken off the list first, so that the destructor cannot close the same descriptor again.
        // A pidfd stays readable after the exit, so the notifier is disabled, and it is deleted
        // later because this runs inside its own signal.
        m_awaited.removeOne(ended);
        ended->setEnabled(false);
        ended->deleteLater();
        ::close(fd);
        read();
    });
}

void RunningApplications::windowsChanged()
{
    read();
    // Starting again restarts the interval: a burst of notices ends in one further read, settleMs
    // after the last of them.
    m_settle.start();
}

RunningApplications& RunningApplications::shared()
{
    static auto* running = new RunningApplications();
    return *running;
}

QStringList RunningApplications::programsOf(const DesktopEntries::Entry& entry)
{
    QStringList out;
    if (const auto arguments = DesktopEntries::execArguments(entry); arguments && !arguments->isEmpty())
        out << resolvedProgram(arguments->first());
    out << resolvedProgram(entry.tryExec);
    // exeOf gives an empty path for a process it cannot read, so an empty program here would match
    // such processes.
    out.removeAll(QString());
    out.removeDuplicates();
    return out;
}

QSet<QString> RunningApplications::scan(const QString& procRoot, const QList<Wanted>& wanted, int* processes)
{
    QHash<QByteArray, QString> byFile, byProgram;
    for (const Wanted& w : wanted) {
        // Keys are unique: when two entries name the same program, the later one in the list gets
        // its processes.
        byFile.insert(w.desktopFile.toUtf8(), w.desktopFile);
        for (const QString& program : w.programs)
            byProgram.insert(program.toUtf8(), w.desktopFile);
    }
    QSet<QString> out;
    int seen = 0;
    const QByteArray root = QFile::encodeName(procRoot);
    DIR* dir = ::opendir(root.constData());
    if (!dir)
        return out;
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        // Process directories are named by their number; the rest, such as "self" or "sys", are
        // passed over.
        if (*name < '1' || *name > '9')
            continue;
        ++seen;
        const QByteArray base = root + '/' + name;
        const QByteArray file = launchedFile((base + "/environ").constData());
        if (!file.isEmpty()) {
            // Launched from an entry: that entry alone, so the programs a
            // terminal's shell runs count for the terminal.
            if (const auto it = byFile.constFind(file); it != byFile.cend())
                out.insert(*it);
            continue;
        }
        if (byProgram.isEmpty())
            continue;
        if (const auto it = byProgram.constFind(exeOf((base + "/exe").constData())); it != byProgram.cend())
            out.insert(*it);
    }
    ::closedir(dir);
    if (processes)
        *processes = seen;
    return out;
}

void RunningApplications::watch(const QObject* holder, const QList<Wanted>& wanted)
{
    const bool first = m_holders.isEmpty();
    // Presence is tested as well, because value() gives an empty list for an unknown holder, which
    // would equal an empty request. The holder serves as a key and is not dereferenced.
    const bool same = m_holders.contains(holder) && m_holders.value(holder) == wanted;
    m_holders.insert(holder, wanted);
    if (first) {
        DesktopWindowSystem& windows = m_windows ? *m_windows : DesktopWindowSystem::current();
        m_notices = connect(&windows, &DesktopWindowSystem::clientListChanged, this, &RunningApplications::windowsChanged);
    }
    if (!same)
        read();
}

void RunningApplications::unwatch(const QObject* holder)
{
    if (!m_holders.remove(holder))
        return;
    if (m_holders.isEmpty()) {
        disconnect(m_notices);
        m_settle.stop();
    }
}

void RunningApplications::read()
{
    if (m_holders.isEmpty())
        return;
    // One scan runs at a time; however many requests arrive meanwhile, they lead to a single
    // further scan, which sees the newest lists.
    if (m_inFlight) {
        m_again = true;
        return;
    }
    QList<Wanted> wanted;
    for (const QList<Wanted>& list : std::as_const(m_holders))
        wanted << list;
    m_inFlight = true;
    // The worker gets copies of the root and the lists, so it never touches m_holders.
    runOffMainThread(
        this, [root = m_procRoot, wanted] { return scan(root, wanted); },
        [](RunningApplications& self, QSet<QString> found) {
            // Cleared before the call to read below, which would otherwise just set m_again and
            // start nothing.
            self.m_inFlight = false;
            ++self.m_readings;
            if (found != self.m_running) {
                self.m_running = std::move(found);
                emit self.changed();
            }
            if (self.m_again) {
                self.m_again = false;
                self.read();
            }
        });
}

} // namespace qv::platform
