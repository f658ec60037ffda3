#pragma once

#include "EnergyLedger.h"

#include <QObject>
#include <functional>

namespace qv {

// The power drawn now, the energy since midnight and the last hour's
// samples, kept in "power-history.json". No timer: the Energy view asks on
// every clock tick and a reading is taken when due (0.85 s for a power
// meter, 9.85 s otherwise), off the main thread, one at a time.
class EnergyMonitor : public QObject {
    Q_OBJECT
public:
    using Reader = std::function<EnergyReading()>;
    // `writes`: only the single or agent process keeps the file; the
    // settings process reads it (two writers would lose energy).
    EnergyMonitor(QString file, bool writes, Reader reader = {}, QObject* parent = nullptr);
    static EnergyMonitor& shared();

    void refresh(const QDateTime& now);
    const std::optional<EnergyReading>& reading() const { return m_reading; }
    const EnergyLedger& ledger() const { return m_ledger; }
    bool isSampling() const { return m_sampling; }

signals:
    void readingChanged();

private:
    void recorded(const EnergyReading& reading, const QDateTime& at);
    void save(const QDateTime& now);

    QString m_file;
    bool m_writes;
    Reader m_reader;
    EnergyLedger m_ledger;
    std::optional<EnergyReading> m_reading;
    QDateTime m_lastRequest;
    QDateTime m_lastSave;
    bool m_unsaved = false; // the ledger holds what the file does not
    bool m_sampling = false;
    // The file on disk could not be read: it is moved aside before the first save.
    bool m_unreadableOnDisk = false;
};

} // namespace qv
