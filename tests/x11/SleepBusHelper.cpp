// Stands in for logind on a private system bus, or watches it:
//   own    owns org.freedesktop.login1 and sends PrepareForSleep(true/false)
//          for each line "true"/"false" on standard input. It also serves the
//          session /org/freedesktop/login1/session/auto with LockedHint and
//          Active, owns org.freedesktop.ScreenSaver on the session bus, and
//          takes these lines:
//            locked true|false   sets LockedHint and announces the change
//            active true|false   sets Active and announces the change
//            screensaver true|false  sends ScreenSaver.ActiveChanged
//            hint-type text      LockedHint answers as a string from now on
//            slow                answers LockedHint only after 2 s from now on
//   spoof  sends PrepareForSleep(false) once without owning the name
//   watch  prints "sleep" or "wake" for each PrepareForSleep the desktop accepts
//   controller  runs the lock-screen controller on the logind lock source with
//          an elevator that always succeeds; its log lines go to standard error
//   read N reads LockedHint N times and prints the last answer and the mean
//          time of one read in microseconds
#include "desktop/LockScreenController.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "platform/LogindLockSource.h"
#include "platform/SleepWatcher.h"
#include "settings/Preferences.h"
#include "settings/AppSettings.h"
#include "time/TickCoordinator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/auto");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");

// The login session's properties, as logind serves them.
class FakeSession : public QDBusVirtualObject {
public:
    bool lockedHint = false;
    bool active = true;
    bool hintAsText = false;
    bool slow = false;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties") || message.member() != QLatin1String("Get")
            || message.arguments().size() != 2)
            return false;
        const QString name = message.arguments().at(1).toString();
        QVariant value;
        if (name == QLatin1String("LockedHint"))
            value = hintAsText ? QVariant(QStringLiteral("yes")) : QVariant(lockedHint);
        else if (name == QLatin1String("Active"))
            value = active;
        else
            return false;
        const QDBusMessage reply = message.createReply(QVariant::fromValue(QDBusVariant(value)));
        if (slow && name == QLatin1String("LockedHint")) {
            QDBusConnection bus = connection;
            QTimer::singleShot(2000, [bus, reply]() mutable { bus.send(reply); });
        } else {
            QDBusConnection(connection).send(reply);
        }
        return true;
    }

    void announce(const QString& name, bool value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kSessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << kSessionInterface << QVariantMap{{name, value}} << QStringList{};
        QDBusConnection::systemBus().send(signal);
    }
};

void sendActiveChanged(bool active)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                     QStringLiteral("org.freedesktop.ScreenSaver"),
                                                     QStringLiteral("ActiveChanged"));
    signal << active;
    QDBusConnection::sessionBus().send(signal);
}

} // namespace

int main(int argc, char** argv)
{
    // The stream keeps its own buffer, so that lines read ahead are seen.
    std::ios::sync_with_stdio(false);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (mode == QLatin1String("controller")) {
        // Windows need a GUI application; the offscreen platform is enough.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication gui(argc, argv);
        QTemporaryDir folder;
        qv::Preferences prefs(folder.filePath(QStringLiteral("defaults.json")));
        qv::AppSettings settings(prefs, {});
        qv::GridStore grid(folder.filePath(QStringLiteral("grid.json")));
        qv::ThemeStore theme(qv::ThemeStore::Illustration{}, qv::Theme::defaultTheme());
        qv::TickCoordinator ticker;
        qv::platform::LogindLockSource source;
        qv::LockScreenController::elevator = [](const QList<QWidget*>&) { return true; };
        qv::LockScreenController controller(&source);
        controller.start(&theme, &ticker, &grid, &settings);
        return gui.exec();
    }
    QCoreApplication app(argc, argv);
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
        FakeSession session;
        bus.registerVirtualObject(kSessionPath, &session);
        QDBusConnection sessionBus = QDBusConnection::sessionBus();
        if (sessionBus.isConnected())
            sessionBus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
        std::printf("owned\n");
        std::fflush(stdout);
        QSocketNotifier input(0, QSocketNotifier::Read);
        const auto handle = [&](const std::string& line) {
            const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const bool on = words.value(1) == QLatin1String("true");
            if (words.value(0) == QLatin1String("locked")) {
                session.lockedHint = on;
                session.announce(QStringLiteral("LockedHint"), on);
            } else if (words.value(0) == QLatin1String("active")) {
                session.active = on;
                session.announce(QStringLiteral("Active"), on);
            } else if (words.value(0) == QLatin1String("screensaver")) {
                sendActiveChanged(on);
            } else if (words.value(0) == QLatin1String("hint-type")) {
                session.hintAsText = words.value(1) == QLatin1String("text");
            } else if (words.value(0) == QLatin1String("slow")) {
                session.slow = true;
            } else {
                send(line == "true");
            }
        };
        QObject::connect(&input, &QSocketNotifier::activated, [&] {
            // One notice can bring several lines; the stream buffers the rest.
            do {
                std::string line;
                if (!std::getline(std::cin, line)) {
                    app.quit();
                    return;
                }
                handle(line);
            } while (std::cin.rdbuf()->in_avail() > 0);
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
    if (mode == QLatin1String("read")) {
        const int n = std::max(1, argc > 2 ? std::atoi(argv[2]) : 1);
        qv::platform::LogindLockSource source;
        bool locked = false;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i)
            locked = source.isScreenLocked();
        std::printf("%s %.1f\n", locked ? "locked" : "unlocked", timer.nsecsElapsed() / 1000.0 / n);
        return 0;
    }
    std::fprintf(stderr, "usage: sleep_bus_helper own|spoof|watch|controller|read [N]\n");
    return 2;
}
