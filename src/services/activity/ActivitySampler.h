#pragma once

#include "ActivitySnapshot.h"

#include <QHash>
#include <vector>

namespace qv {

// Takes readings of this machine from a proc folder. Processor figures are
// rates since this sampler's reading before, so it keeps those counters.
// One reading at a time; meant to run off the main thread.
class ActivitySampler {
public:
    explicit ActivitySampler(QString proc = QStringLiteral("/proc"));
    // Without `programs` the process list is not read: the lists stay empty,
    // marked kept, and the next list's processor shares span the time since
    // the last one. Without `memory` the processes' memory is not read: the
    // memory ranking stays empty, marked kept.
    ActivitySnapshot sample(const QDateTime& now, bool programs = true, bool memory = true);

    // Pressure from the kernel's stall figures, else from what is available.
    static ActivitySnapshot::Pressure pressureFrom(std::optional<double> someAvg10, std::optional<double> fullAvg10,
                                                   double available, double total);

private:
    QList<double> readCores();
    void readMemory(ActivitySnapshot& s) const;
    void readProcesses(ActivitySnapshot& s, const QDateTime& now, bool memory);

    // The last process list's pids and names in its order, and the group
    // (by name) each joined; -1 for a process without a name.
    struct Grouping {
        std::vector<qint32> pids;
        QList<QString> names;
        std::vector<qsizetype> groups;
    };

    QString m_proc;
    std::vector<quint32> m_previousTicks;
    std::vector<std::pair<qint32, quint64>> m_previousProc; // run times by pid, in pid order
    QDateTime m_previousAt;
    QDateTime m_previousProgramsAt;
    Grouping m_grouping;
};

} // namespace qv
