#include "TerminationSignals.h"

#include "platform/WatchThread.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv {

namespace {

int g_fds[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_fds[0], &byte, 1);
}

} // namespace

void TerminationSignals::install()
{
    if (g_fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    // Read on the shared watch thread, so that the event loop polls no
    // descriptor for a signal that comes once in the program's life.
    static const std::shared_ptr<platform::WatchThread> thread = platform::WatchThread::acquire();
    if (thread->listenToWakeups(g_fds[1], app, [] { QCoreApplication::quit(); })) {
        QObject::connect(app, &QObject::destroyed, [app] { thread->stopListening(app); });
    } else {
        auto* notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, app);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char buffer[16];
            while (::read(g_fds[1], buffer, sizeof buffer) > 0) {
            }
            QCoreApplication::quit();
        });
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace qv
