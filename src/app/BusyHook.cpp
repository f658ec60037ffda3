/*
 * Turns SIGUSR1 into a timed stall of the main thread. The signal handler only signals through a
 * descriptor; a socket notifier on the other one does the logging and spinning from the event
 * loop, where Qt calls are allowed.
 */
#include "BusyHook.h"

#include "SignalBytes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <csignal>

Q_LOGGING_CATEGORY(lcBusyHook, "quorvane.busyhook")

namespace qv {

namespace {
int g_busyFds[2] = {-1, -1};
void onBusySignal(int) { SignalBytes::tell(g_busyFds[0]); }
} // namespace

void BusyHook::installIfAsked()
{
    if (qEnvironmentVariable("QVX_TEST_BUSY_SIGNAL") != QLatin1String("1"))
        return;
    if (!SignalBytes::install(g_busyFds, {SIGUSR1}, onBusySignal))
        return;
    // The application object must already exist: it owns the notifier, and the notifier needs its
    // thread's event loop.
    auto* notifier = new QSocketNotifier(g_busyFds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        // Emptied first, since a descriptor left readable would fire the notifier again.
        SignalBytes::drain(g_busyFds[1]);
        qCInfo(lcBusyHook, "busy main thread for %d ms", busyMs);
        QElapsedTimer busy;
        busy.start();
        volatile unsigned spin = 0;
        while (busy.elapsed() < busyMs)
            spin = spin + 1;
    });
}

} // namespace qv
