/*
 * Keeps the last minute Cadence sent and passes it on, holding the snapshot clock's time until the
 * first arrives.
 */
#include "MinuteCoordinator.h"

#include "Cadence.h"
#include "SnapshotClock.h"

namespace qv {

MinuteCoordinator::MinuteCoordinator(Cadence& cadence, QObject* parent)
    : QObject(parent)
    , m_now(SnapshotClock::now())
{
    connect(&cadence, &Cadence::minutes, this, [this](const QDateTime& date) {
        // Stored before the signal, so a receiver that calls now() reads the new minute.
        m_now = date;
        emit nowChanged(m_now);
    });
}

MinuteCoordinator& MinuteCoordinator::shared()
{
    static MinuteCoordinator* instance = new MinuteCoordinator(Cadence::shared());
    return *instance;
}

QMetaObject::Connection MinuteCoordinator::subscribe(QObject* context,
                                                     std::function<void(const QDateTime&)> receiver) const
{
    // Must come before the connect, which moves the receiver away.
    receiver(m_now);
    return connect(this, &MinuteCoordinator::nowChanged, context, std::move(receiver));
}

} // namespace qv
