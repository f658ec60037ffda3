#pragma once

#include <QDateTime>
#include <optional>

namespace qv {

// One reading of this machine's load. An invalid `sampledAt` marks the
// placeholder that means no reading yet.
struct SystemSnapshot {
    QDateTime sampledAt;       // the time the caller asked for
    double cpu = 0;            // busy share of all processors since the reading before, 0…1
    std::optional<double> gpu; // 0…1; none when no driver publishes a figure
    double ramUsed = 0, ramTotal = 0;   // bytes
    double diskFree = 0, diskTotal = 0; // bytes of the root volume

    bool isPlaceholder() const { return !sampledAt.isValid(); }
    friend bool operator==(const SystemSnapshot&, const SystemSnapshot&) = default;
};

} // namespace qv
