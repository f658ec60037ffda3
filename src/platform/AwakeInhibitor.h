#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QHash>
#include <QObject>
#include <functional>
#include <optional>

namespace qv::platform {

// Keeps the computer from sleeping while the user is idle: a hold the system
// grants and the program gives back. Asynchronous: nothing waits on the main
// thread. Main thread only.
class AwakeInhibitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Asks for a hold; `done` gets its number (above 0), or 0 when the system
    // refused. With `keepDisplay` the display is kept on too, where it can be.
    virtual void acquire(bool keepDisplay, std::function<void(int hold)> done) = 0;
    // Gives a hold back; an unknown number does nothing.
    virtual void release(int hold) = 0;
};

// The hold of logind on the system bus, Inhibit("idle:sleep", "Quorvane",
// "Stay awake", "block"): held while its descriptor is open. With the display
// kept on also org.freedesktop.ScreenSaver.Inhibit on the session bus, where
// a screen saver answers (its absence does not refuse the hold).
class LogindAwakeInhibitor : public AwakeInhibitor {
    Q_OBJECT
public:
    static constexpr int callTimeoutMs = 5000;

    explicit LogindAwakeInhibitor(QDBusConnection system = QDBusConnection::systemBus(),
                                  QDBusConnection session = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~LogindAwakeInhibitor() override;

    void acquire(bool keepDisplay, std::function<void(int hold)> done) override;
    void release(int hold) override;

private:
    struct Hold {
        QDBusUnixFileDescriptor fd;
        std::optional<uint> cookie;
    };
    void askScreenSaver(int hold);

    QDBusConnection m_system;
    QDBusConnection m_session;
    QHash<int, Hold> m_holds;
    int m_next = 0;
};

} // namespace qv::platform
