#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace qv {

struct ActivityProcess {
    qint32 pid = 0; // merged entries: the lowest pid of the group
    QString name;
    double cpu = 0; // of one core since the reading before; above 1 on several cores
    qint64 memory = 0; // resident bytes
    friend bool operator==(const ActivityProcess&, const ActivityProcess&) = default;
};

// One reading of processors, memory and the busiest processes.
struct ActivitySnapshot {
    enum class Pressure { normal = 1, warning = 2, critical = 4 };
    static std::optional<Pressure> pressureFromRaw(int raw);

    QList<double> cores; // 0…1 each, in the kernel's order
    double memTotal = 0, memApp = 0, memWired = 0, memCompressed = 0, memCached = 0, swapUsed = 0;
    Pressure pressure = Pressure::normal;
    QList<ActivityProcess> byCPU;    // at most 6, busiest first
    QList<ActivityProcess> byMemory; // at most 6, largest first
    QDateTime sampledAt;             // invalid: never read
    std::optional<double> cpuInterval;
    // The program lists are an earlier reading's: no shown tile lists this one's.
    bool programsKept = false;
    // The memory ranking alone is an earlier reading's: no shown tile shows this one's.
    bool memoryKept = false;

    // The mean core load; 0 without cores.
    double total() const;
    // The fixed reading of demo and picture modes.
    static const ActivitySnapshot& demo();
    friend bool operator==(const ActivitySnapshot&, const ActivitySnapshot&) = default;
};

} // namespace qv
