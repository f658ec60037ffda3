/*
 * Keeps the last known state of one Trash folder and runs its readings and its emptying away from
 * the main thread. refresh() starts a reading and finishReading() turns the result into the state;
 * empty() ends by forcing a new reading. The flags are changed on the main thread alone, so they
 * need no lock.
 */
#include "services/trash/TrashService.h"

#include "platform/OffMainThread.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTrash, "quorvane.trash")

namespace qv {

using platform::TrashFolder::Reading;

TrashService::TrashService(QString trash, Reader reader, Emptier emptier, QObject* parent)
    : QObject(parent)
    , m_trash(std::move(trash))
    , m_reader(reader ? std::move(reader) : Reader([](const QString& t, std::optional<qint64> previous) {
        return platform::TrashFolder::read(t, previous);
    }))
    , m_emptier(emptier ? std::move(emptier) : Emptier(&platform::TrashFolder::empty))
{
}

TrashService& TrashService::shared()
{
    static auto* service = new TrashService; // lives as long as the process
    return *service;
}

void TrashService::refresh(bool force)
{
    if (m_refreshing) {
        // A forced reading (the one after emptying) waits for the running one.
        m_forcedWaiting = m_forcedWaiting || force;
        return;
    }
    m_refreshing = true;
    // No previous time means nothing to compare with, so a forced reading cannot be answered as
    // unchanged on that ground.
    const std::optional<qint64> previous = force ? std::nullopt : m_lastModified;
    // The work gets copies of the reader and the path, so it does not touch members from the pool
    // thread.
    platform::runOffMainThread(
        this, [reader = m_reader, trash = m_trash, previous] { return reader(trash, previous); },
        [](TrashService& self, Reading reading) { self.finishReading(reading); });
}

void TrashService::finishReading(const Reading& reading)
{
    // Cleared first, or the refresh(true) below would merely queue itself again.
    m_refreshing = false;
    // An unchanged Trash keeps both the state and the remembered time.
    if (reading.outcome != Reading::Outcome::unchanged) {
        m_lastModified = reading.modified;
        TrashState next = TrashState::of(TrashState::Kind::failed);
        if (reading.outcome == Reading::Outcome::read)
            next = TrashState::ready(reading.items, reading.bytes);
        else
            qCWarning(lcTrash, "The Trash could not be read.");
        if (next != m_state) {
            m_state = next;
            emit stateChanged();
        }
    }
    // The flag is reset before the call, so a refresh started by a stateChanged slot can make this
    // one wait again.
    if (std::exchange(m_forcedWaiting, false))
        refresh(true);
}

void TrashService::empty()
{
    if (m_emptying)
        return;
    m_emptying = true;
    emit emptyingChanged();
    platform::runOffMainThread(
        this, [emptier = m_emptier, trash = m_trash] { return emptier(trash); },
        [](TrashService& self, bool whole) {
            if (whole)
                qCInfo(lcTrash, "The Trash was emptied.");
            else
                qCWarning(lcTrash, "The Trash was emptied in part: some entries could not be removed.");
            self.m_emptying = false;
            emit self.emptyingChanged();
            self.refresh(true);
        });
}

} // namespace qv
