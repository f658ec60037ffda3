// Stands in for logind on a private system bus, or watches it:
//   own    owns org.freedesktop.login1 and sends PrepareForSleep(true/false)
//          for each line "true"/"false" on standard input
//   spoof  sends PrepareForSleep(false) once without owning the name
//   watch  prints "sleep" or "wake" for each PrepareForSleep the desktop accepts
#include "platform/SleepWatcher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void send(bool sleeping)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"));
    signal << sleeping;
    QDBusConnection::systemBus().send(signal);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "no system bus\n");
        return 1;
    }
    if (mode == QLatin1String("own")) {
        if (!bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
            std::fprintf(stderr, "cannot own the name\n");
            return 1;
        }
        std::printf("owned\n");
        std::fflush(stdout);
        QSocketNotifier input(0, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&] {
            std::string line;
            if (!std::getline(std::cin, line)) {
                app.quit();
                return;
            }
            send(line == "true");
        });
        return app.exec();
    }
    if (mode == QLatin1String("spoof")) {
        send(false);
        bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/"),
                                                QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
        return 0;
    }
    if (mode == QLatin1String("watch")) {
        qv::platform::SleepWatcher& watcher = qv::platform::SleepWatcher::shared();
        QObject::connect(&watcher, &qv::platform::SleepWatcher::willSleep, [] {
            std::printf("sleep\n");
            std::fflush(stdout);
        });
        QObject::connect(&watcher, &qv::platform::SleepWatcher::didWake, [] {
            std::printf("wake\n");
            std::fflush(stdout);
        });
        std::printf(watcher.isWatching() ? "watching\n" : "not watching\n");
        std::fflush(stdout);
        return app.exec();
    }
    std::fprintf(stderr, "usage: sleep_bus_helper own|spoof|watch\n");
    return 2;
}
