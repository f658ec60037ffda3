#include "services/terminal/TerminalSession.h"

#include "platform/ChildProcess.h"
#include "platform/SecureRandom.h"
#include "services/terminal/TerminalOutput.h"
#include "services/terminal/TerminalShell.h"
#include "settings/Localization.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qv {

namespace {

constexpr qsizetype chunkBytes = 16384;
constexpr qint64 termGraceMs = 400;

// The four variables that keep programs from drawing for a terminal or paging.
const char* const quietVariables[][2] = {{"TERM", "dumb"}, {"NO_COLOR", "1"}, {"PAGER", "cat"}, {"GIT_PAGER", "cat"}};

QList<QByteArray> shellEnvironment()
{
    QList<QByteArray> out;
    for (char** e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        bool replaced = false;
        for (const auto& quiet : quietVariables)
            replaced = replaced || entry.startsWith(QByteArray(quiet[0]) + '=');
        if (!replaced)
            out.append(entry);
    }
    for (const auto& quiet : quietVariables)
        out.append(QByteArray(quiet[0]) + '=' + quiet[1]);
    return out;
}

// A marker no output can know beforehand, so printed text cannot pose as the folder.
QString newMarker()
{
    quint64 words[2];
    platform::SecureRandom::fill(words, sizeof words);
    return QStringLiteral("__QVN_PWD_%1%2__").arg(words[0], 16, 16, QLatin1Char('0')).arg(words[1], 16, 16, QLatin1Char('0'));
}

QString trimmedLineBreaks(QString text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && (text[begin] == QLatin1Char('\n') || text[begin] == QLatin1Char('\r')))
        ++begin;
    while (end > begin && (text[end - 1] == QLatin1Char('\n') || text[end - 1] == QLatin1Char('\r')))
        --end;
    return text.mid(begin, end - begin);
}

QString secondsText(double seconds)
{
    return seconds == std::floor(seconds) ? QString::number(qint64(seconds)) : QString::number(seconds, 'g', 3);
}

} // namespace

// One command's run, shared between the session and its reader thread.
struct TerminalSession::Run : std::enable_shared_from_this<TerminalSession::Run> {
    QMutex lock;
    TerminalSession* owner = nullptr;        // none once the session is gone
    platform::ChildProcess* child = nullptr; // while the run's processes may live
    QString pending;                         // the newest output, not handed over yet
    bool posted = false;
    std::atomic<bool> stopAsked{false};
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    QUuid id;
    QString marker;

    ~Run()
    {
        if (wake >= 0)
            ::close(wake);
    }
    void nudge() const
    {
        const quint64 one = 1;
        if (wake >= 0)
            [[maybe_unused]] const auto written = ::write(wake, &one, sizeof one);
    }

    // The newest output for the main thread; one hand-over waits at a time.
    void post(const QString& text)
    {
        QMutexLocker locked(&lock);
        if (!owner)
            return;
        pending = text;
        if (posted)
            return;
        posted = true;
        TerminalSession* self = owner;
        QMetaObject::invokeMethod(
            self,
            [self, run = shared_from_this()] {
                QString text;
                {
                    QMutexLocker locked(&run->lock);
                    text = std::move(run->pending);
                    run->posted = false;
                }
                self->update(run->id, text);
            },
            Qt::QueuedConnection);
    }

    void end(QString output, bool failed, bool timedOut, double timeout, QString folder)
    {
        QMutexLocker locked(&lock);
        if (!owner)
            return;
        TerminalSession* self = owner;
        QMetaObject::invokeMethod(
            self,
            [self, id = id, output = std::move(output), failed, timedOut, timeout, folder = std::move(folder)] {
                self->finish(id, output, failed, timedOut, timeout, folder);
            },
            Qt::QueuedConnection);
    }

    // The cleaned output so far, cut at the marker's first appearance, or
    // before the start of a marker still arriving.
    QString live(const QByteArray& bytes) const
    {
        QString text = TerminalOutput::decoded(bytes);
        if (const qsizetype at = text.indexOf(marker); at >= 0) {
            text.truncate(at);
            return text;
        }
        for (qsizetype n = std::min(marker.size() - 1, text.size()); n > 0; --n) {
            if (text.endsWith(QStringView(marker).left(n))) {
                text.chop(n);
                break;
            }
        }
        return text;
    }
};

namespace {

// The reader thread: starts the shell, reads its pipe until it closes and the
// shell has ended, or until the time limit or a stop; then ends every process
// of the run, TERM first and KILL 0.4 s later, and stops reading. A run that
// ended by itself has what it left behind ended the same way.
void readShell(std::shared_ptr<TerminalSession::Run> run, platform::ChildProcess::Options options, double timeout)
{
    int error = 0;
    auto child = platform::ChildProcess::start(options, &error);
    if (!child) {
        run->end(qt_error_string(error), true, false, timeout, {});
        return;
    }
    {
        QMutexLocker locked(&run->lock);
        run->child = child.get();
        if (!run->owner)
            child->signalGroup(SIGKILL);
    }
    const qint64 limitMs = qint64(timeout * 1000);
    QElapsedTimer clock;
    clock.start();
    QByteArray buffer;
    bool open = true, exited = false;
    const auto readNow = [&] {
        bool grew = false;
        // A few chunks per turn, so a flood cannot keep the loop from its deadline.
        for (int turn = 0; open && turn < 8; ++turn) {
            bool ended = false;
            const QByteArray chunk = platform::ChildProcess::readSome(child->outputFd(), chunkBytes, &ended);
            if (ended) {
                open = false;
                child->closeOutput();
            }
            if (chunk.isEmpty())
                break;
            // Past the cap chunks are dropped, and reading goes on so the command never stalls.
            if (buffer.size() < TerminalSession::outputCap) {
                buffer.append(chunk);
                grew = true;
            }
        }
        if (grew)
            run->post(run->live(buffer));
    };
    const auto waitOnce = [&](qint64 ms) {
        pollfd fds[3];
        nfds_t count = 0;
        if (open)
            fds[count++] = {child->outputFd(), POLLIN, 0};
        const bool watchesExit = !exited && child->exitFd() >= 0;
        if (watchesExit)
            fds[count++] = {child->exitFd(), POLLIN, 0};
        fds[count++] = {run->wake, POLLIN, 0};
        if (!exited && !watchesExit)
            ms = std::min<qint64>(ms, 20);
        ::poll(fds, count, int(std::clamp<qint64>(ms, 0, 60000)));
        quint64 drained;
        [[maybe_unused]] const auto got = ::read(run->wake, &drained, sizeof drained);
        readNow();
        if (!exited && child->hasExited())
            exited = true;
    };

    bool timedOut = false, stopped = false;
    while (open || !exited) {
        const qint64 now = clock.elapsed();
        if (now >= limitMs) {
            timedOut = true;
            break;
        }
        if (run->stopAsked) {
            stopped = true;
            break;
        }
        waitOnce(limitMs - now);
    }
    if (timedOut || stopped) {
        child->signalGroup(SIGTERM); // the whole run, wherever its processes went
        const qint64 graceEnd = clock.elapsed() + termGraceMs;
        while ((open || !exited) && clock.elapsed() < graceEnd)
            waitOnce(graceEnd - clock.elapsed());
        child->signalGroup(SIGKILL);
        if (open)
            readNow();
        child->closeOutput(); // whatever still holds the pipe is not waited for
    }
    const int status = child->wait();
    {
        QMutexLocker locked(&run->lock);
        run->child = nullptr;
    }
    // Whatever the run left behind (a background job, a daemon) ends with it.
    child->endAll(int(termGraceMs));
    QString text = TerminalOutput::decoded(buffer);
    QString folder;
    if (const qsizetype at = text.lastIndexOf(run->marker); at >= 0) {
        folder = text.mid(at + run->marker.size()).trimmed();
        text.truncate(at);
    }
    // Stopped by the limit or the user, a run is failed even when the shell
    // itself had ended and only something it left behind held the pipe.
    const bool failed = timedOut || stopped || !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    run->end(text, failed, timedOut, timeout, folder);
}

} // namespace

TerminalSession::TerminalSession(QObject* parent)
    : TerminalSession(Setup{}, parent)
{
}

TerminalSession::TerminalSession(Setup setup, QObject* parent)
    : QObject(parent)
    , m_setup(std::move(setup))
{
    m_folder = home();
}

TerminalSession::~TerminalSession()
{
    if (!m_run)
        return;
    QMutexLocker locked(&m_run->lock);
    m_run->owner = nullptr;
    if (m_run->child)
        m_run->child->signalGroup(SIGKILL);
    m_run->stopAsked = true;
    m_run->nudge();
}

QString TerminalSession::home() const
{
    return m_setup.home.isEmpty() ? QDir::homePath() : m_setup.home;
}

QString TerminalSession::shortFolder(const QString& folder) const
{
    const QString h = home();
    if (folder == h)
        return QStringLiteral("~");
    if (h != QLatin1String("/") && folder.startsWith(h + QLatin1Char('/')))
        return QLatin1Char('~') + folder.mid(h.size());
    return folder;
}

QString TerminalSession::shortFolder() const
{
    return shortFolder(m_folder);
}

void TerminalSession::run(const QString& command, bool record, double timeout)
{
    const QString trimmed = command.trimmed();
    if (trimmed.isEmpty() || m_running)
        return;
    if (record && (m_history.isEmpty() || m_history.last() != trimmed)) {
        m_history.append(trimmed);
        while (m_history.size() > maxHistory)
            m_history.removeFirst();
    }
    if (trimmed == QLatin1String("clear")) {
        m_entries.clear();
        emit changed();
        return;
    }

    // A folder deleted since the last command: back home, and the entry says so.
    m_note.clear();
    if (!QFileInfo(m_folder).isDir()) {
        m_note = L(QStringLiteral("terminal.folderGone"), QStringLiteral("%@ is gone; this ran in your home folder."),
                   shortFolder())
                 + QLatin1Char('\n');
        m_folder = QFileInfo(home()).isDir() ? home() : QStringLiteral("/");
    }
    const Entry entry{QUuid::createUuid(), trimmed, m_note, false, shortFolder()};
    if (record) {
        m_entries.append(entry);
        while (m_entries.size() > maxEntries)
            m_entries.removeFirst();
    } else {
        m_entries = {entry};
    }
    m_running = true;

    m_run = std::make_shared<Run>();
    m_run->owner = this;
    m_run->id = entry.id;
    m_run->marker = newMarker();
    const QString script = trimmed + QStringLiteral("\n__qvn_status=$?; printf '\\n") + m_run->marker
                           + QStringLiteral("%s' \"$PWD\"; exit $__qvn_status");
    platform::ChildProcess::Options options{
        .executable = m_setup.shell.isEmpty() ? TerminalShell::forThisUser() : m_setup.shell,
        .arguments = {QStringLiteral("-l"), QStringLiteral("-c"), script},
        .environment = shellEnvironment(),
        .folder = m_folder,
        .mergeErrors = true,
        .newSession = true,
        .contained = true,
    };
    const double limit = std::isfinite(timeout) ? std::clamp(timeout, 0.0, 86400.0) : defaultTimeout;
    std::thread(readShell, m_run, std::move(options), limit).detach();
    emit changed();
}

void TerminalSession::stop()
{
    if (!m_running || !m_run)
        return;
    m_run->stopAsked = true;
    m_run->nudge();
}

void TerminalSession::clear()
{
    if (m_entries.isEmpty())
        return;
    m_entries.clear();
    emit changed();
}

void TerminalSession::update(const QUuid& id, const QString& output)
{
    for (Entry& e : m_entries) {
        if (e.id != id)
            continue;
        const QString shown = m_note + output;
        if (e.output != shown) {
            e.output = shown;
            emit changed();
        }
        return;
    }
}

void TerminalSession::finish(const QUuid& id, QString output, bool failed, bool timedOut, double timeout,
                             const QString& newFolder)
{
    if (timedOut)
        output += QLatin1Char('\n')
                  + L(QStringLiteral("terminal.timeout"),
                      QStringLiteral("Stopped after %@ seconds. The widget is for short commands."), secondsText(timeout));
    for (Entry& e : m_entries) {
        if (e.id == id) {
            e.output = trimmedLineBreaks(m_note + output);
            e.failed = failed;
            break;
        }
    }
    // Only a folder that exists as a folder is taken over.
    if (!newFolder.isEmpty() && QFileInfo(newFolder).isDir())
        m_folder = newFolder;
    m_running = false;
    m_note.clear();
    m_run.reset();
    emit changed();
}

} // namespace qv
