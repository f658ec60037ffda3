#pragma once

#include "ActivitySnapshot.h"

#include "platform/ProcActivity.h"

#include <QHash>
#include <functional>
#include <vector>

namespace qv {

// Takes readings of this machine from a proc folder. Processor figures are
// rates since this sampler's reading before, so it keeps those counters.
// One reading at a time; meant to run off the main thread.
class ActivitySampler {
public:
    // Lists a proc folder's processes, with their memory or without.
    using ProcessReader = std::function<QList<platform::ProcActivity::Process>(const QString& proc, bool memory)>;
    // A reader of processes other than the folder's own is a test's.
    explicit ActivitySampler(QString proc = QStringLiteral("/proc"), ProcessReader processes = {});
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

    // What the last process list held of each process, by pid: its run
    // time, its name and the number its name was given. A name handed on
    // unchanged (the same text, most often the same shared string) keeps its
    // number, so a reading groups its processes by name without hashing them.
    struct Seen {
        qint32 pid = 0;
        quint64 ns = 0;
        QString name;
        qint32 nameId = -1; // -1: no name
        qint64 atMs = -1;   // the reading `ns` was read in (ms since the epoch); -1: none of this sampler's
    };
    qint32 nameIdOf(const QString& name);
    // Numbers names anew from those the last list held, when many names gone are kept.
    void forgetEndedNames();

    QString m_proc;
    ProcessReader m_processes;
    std::vector<quint32> m_previousTicks;
    std::vector<Seen> m_seen; // in pid order
    std::vector<Seen> m_spareSeen; // empty: the buffer the next reading's list is built in
    QList<ActivityProcess> m_merged; // a reading's processes grouped by name, its buffer reused by the next
    QHash<QString, qint32> m_nameIds;
    std::vector<quint64> m_groupStamp; // by name number: the list that last gave it a group
    std::vector<qsizetype> m_groupAt;  // by name number: that group's place
    quint64 m_lists = 0;
    QDateTime m_previousAt;
};

} // namespace qv
