#pragma once

#include <QObject>

namespace qv::platform {

// System sleep and wake from logind's PrepareForSleep on the system bus. The
// bus delivers the signal only from the current owner of org.freedesktop.login1,
// so another client cannot fake a wake-up. Without a system bus it stays silent.
class SleepWatcher : public QObject {
    Q_OBJECT
public:
    static SleepWatcher& shared();
    // Whether the subscription reached a bus.
    bool isWatching() const { return m_watching; }

signals:
    void willSleep();
    void didWake();

private slots:
    void prepareForSleep(bool sleeping);

private:
    SleepWatcher();
    bool m_watching = false;
};

} // namespace qv::platform
