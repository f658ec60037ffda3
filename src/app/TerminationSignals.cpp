#include "TerminationSignals.h"

#include "SignalBytes.h"
#include "platform/WatchThread.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>

namespace qv {

namespace {

int g_fds[2] = {-1, -1};

void onSignal(int) { SignalBytes::tell(g_fds[0]); }

} // namespace

void TerminationSignals::install()
{
    // The handlers are laid first: a signal before the loop listens waits in the socket.
    if (!SignalBytes::install(g_fds, {SIGTERM, SIGINT, SIGHUP}, onSignal))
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
            SignalBytes::drain(g_fds[1]);
            QCoreApplication::quit();
        });
    }
}

} // namespace qv
