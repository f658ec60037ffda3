/*
 * Keeps the last published snapshot and asks the reader for another once the interval has passed.
 * refresh() marks a sample as under way; the reader's callback clears the mark, notes the time and
 * emits only on a visible change.
 */
#include "services/sensors/SensorStore.h"

#include "services/sensors/SensorReader.h"

#include <QPointer>

namespace qv {

SensorStore::SensorStore(SensorReader* reader, Clock clock, QObject* parent)
    : QObject(parent)
    , m_reader(reader ? reader : &SensorReader::shared())
    , m_clock(clock ? std::move(clock) : Clock(&SensorReader::monotonicSeconds))
{
}

SensorStore& SensorStore::shared()
{
    static SensorStore* store = new SensorStore;
    return *store;
}

void SensorStore::refresh()
{
    if (m_sampling)
        return;
    if (m_snapshot.sampled() && m_clock() - m_lastSampledAt < intervalSeconds)
        return;
    // Set before the call, because the reader may answer from its cache before snapshot() returns.
    m_sampling = true;
    QPointer<SensorStore> self(this);
    m_reader->snapshot([self](const SensorSnapshot& fresh) {
        if (!self)
            return;
        self->m_sampling = false;
        // The time of the read itself: a cached answer is older than the call.
        self->m_lastSampledAt = fresh.sampledTick;
        if (fresh.showsSame(self->m_snapshot))
            return;
        self->m_snapshot = fresh;
        emit self->snapshotChanged();
    });
}

} // namespace qv
