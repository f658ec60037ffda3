/*
 * Takes power readings in the background, feeds them to the ledger and writes the ledger to its
 * file. Control runs from refresh through the reader to recorded, which updates the state, emits
 * the signal and calls save when one is due. m_sampling is held from refresh to recorded, so a
 * second request in between is ignored.
 */
#include "EnergyMonitor.h"

#include "platform/OffMainThread.h"
#include "settings/AppPaths.h"
#include "settings/AppRole.h"
#include "settings/JsonFile.h"

#include <QDir>
#include <QLoggingCategory>
#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcEnergy, "quorvane.energy")

namespace qv {

namespace {
// What the ledger's reader takes, and so the most it is written at.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
} // namespace

EnergyMonitor::EnergyMonitor(QString file, bool writes, Reader reader, QObject* parent)
    : QObject(parent)
    , m_file(std::move(file))
    , m_writes(writes)
    , m_reader(reader ? std::move(reader) : Reader([] { return EnergyReading::read(); }))
{
    nlohmann::ordered_json json;
    const JsonFile::ReadResult result = JsonFile::read(m_file, json, kMaxFileBytes);
    // A missing file is a normal first start: no warning, and nothing to move aside later.
    if (result.status == JsonFile::ReadStatus::Missing)
        return;
    std::optional<EnergyLedger> loaded;
    // A file that parses but whose content the ledger refuses counts as unreadable too.
    if (result.status == JsonFile::ReadStatus::Ok)
        loaded = EnergyLedger::fromJson(json);
    if (loaded) {
        m_ledger = std::move(*loaded);
        return;
    }
    // Left where it is until a save would replace it.
    m_unreadableOnDisk = true;
    qCWarning(lcEnergy, "power-history.json could not be read; starting an empty ledger");
}

EnergyMonitor& EnergyMonitor::shared()
{
    static EnergyMonitor* monitor = new EnergyMonitor(QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("power-history.json")),
                                                      AppRoles::current() != AppRole::Settings);
    return *monitor;
}

void EnergyMonitor::refresh(const QDateTime& now)
{
    // A tick 9.9 s after the last request is due in the slow cadence, one after 9.8 s is not.
    const double interval = !m_reading || m_reading->cadence == EnergyReading::Cadence::live ? 0.85 : 9.85;
    if (m_sampling)
        return;
    if (m_lastRequest.isValid()) {
        const double since = double(m_lastRequest.msecsTo(now)) / 1000.0;
        // A negative difference means the clock was set back; the reading is then taken at once.
        if (since >= 0 && since < interval)
            return;
    }
    m_lastRequest = now;
    m_sampling = true;
    // The job gets its own copy of the reader and so needs no member of this object. The result is
    // recorded at the time of the request, however long the reader took.
    platform::runOffMainThread(
        this, [reader = m_reader] { return reader(); },
        [now](EnergyMonitor& self, const EnergyReading& reading) { self.recorded(reading, now); },
        platform::BlockingJob::brief);
}

void EnergyMonitor::recorded(const EnergyReading& reading, const QDateTime& at)
{
    const EnergyLedger before = m_ledger;
    m_ledger.record(reading, at);
    // What the file holds; the next step's start is never stored.
    const bool stored = m_ledger.day != before.day || m_ledger.wattHours != before.wattHours
        || m_ledger.hasEnergyMeasurements != before.hasEnergyMeasurements || m_ledger.samples != before.samples;
    const bool shown = !m_reading || m_reading->watts != reading.watts || m_reading->source != reading.source
        || m_reading->adapterWatts != reading.adapterWatts || m_reading->batteryMinutes != reading.batteryMinutes
        || m_reading->cadence != reading.cadence;
    // Both are set before the signal, so that a slot sees the new reading and may call refresh
    // again.
    m_reading = reading;
    m_sampling = false;
    m_unsaved = m_unsaved || stored;
    // A machine that measures nothing (no battery, no meter) reads the same
    // every 10 s: nothing is drawn or written again for it.
    if (stored || shown)
        emit readingChanged();
    // A change that comes too soon after a save stays marked in m_unsaved and goes out with a
    // later reading. With readings a second apart, the first change is saved at once and the next
    // save follows 10 s later.
    if (m_unsaved && (!m_lastSave.isValid() || m_lastSave.msecsTo(at) < 0 || m_lastSave.msecsTo(at) >= 9850))
        save(at);
}

void EnergyMonitor::save(const QDateTime& now)
{
    m_lastSave = now;
    m_unsaved = false;
    if (!m_writes)
        return;
    // Must come before the write, which would otherwise replace the unreadable file. A process
    // that does not write has already returned and leaves it in place.
    if (m_unreadableOnDisk) {
        AppPaths::quarantineUnreadable(m_file);
        m_unreadableOnDisk = false;
    }
    JsonFile::writeAtomic(m_file, m_ledger.toJson(), nullptr, -1, kMaxFileBytes);
}

} // namespace qv
