#pragma once

#include "platform/LockStateSource.h"

#include <QDBusContext>
#include <QString>

namespace qv::platform {

// The lock state of this login session from logind on the system bus: its
// LockedHint, read with a short timeout. Lock and unlock come from LockedHint
// changes and from org.freedesktop.ScreenSaver.ActiveChanged on the session
// bus, sleep from PrepareForSleep(true), a session switch from the session's
// Active turning false. Signals count only from the current owners of the
// names; without a system bus everything reads as unlocked and nothing is sent.
class LogindLockSource : public LockStateSource, protected QDBusContext {
    Q_OBJECT
public:
    static inline const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/auto");
    static constexpr int readTimeoutMs = 250;

    explicit LogindLockSource(QObject* parent = nullptr);

    bool isScreenLocked() override;
    // Whether the subscriptions reached the system bus.
    bool isWatching() const { return m_watching; }

private slots:
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void screenSaverActiveChanged(bool active);
    void prepareForSleep(bool sleeping);

private:
    // Whether the signal being delivered comes from the current owner of
    // `name`; the bus already filters by owner, this holds even if it did not.
    bool fromOwnerOf(const QString& name, bool systemBus) const;
    bool m_watching = false;
};

} // namespace qv::platform
