#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace qv {

// What the backup system is doing, the destination it speaks of and the
// latest completed backup known.
struct MachineBackupStatus {
    struct Phase {
        enum class Kind { running, loading, completed, noDestination, noBackup, disconnected, denied, unavailable };
        Kind kind = Kind::loading;
        std::optional<double> fraction; // running only: 0…1 when known

        static Phase running(std::optional<double> f = std::nullopt) { return {Kind::running, f}; }
        static Phase of(Kind k) { return {k, std::nullopt}; }
        friend bool operator==(const Phase&, const Phase&) = default;
    };
    struct Completed {
        QDateTime date;
        QString destination;
        friend bool operator==(const Completed&, const Completed&) = default;
    };

    Phase phase;
    std::optional<QString> destination;
    std::optional<Completed> last;

    friend bool operator==(const MachineBackupStatus&, const MachineBackupStatus&) = default;
};

} // namespace qv
