#pragma once

#include <QObject>

namespace qv::platform {

// Where the lock-screen controller learns about the session: the current lock
// state, read fresh on every call (no answer means unlocked), and the signals
// that suggest a change. A signal only prompts a fresh reading.
class LockStateSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isScreenLocked() = 0;

signals:
    void locked();
    void unlocked();
    void willSleep();
    void sessionResigned(); // the session stopped being the active one
};

} // namespace qv::platform
