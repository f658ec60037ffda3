#pragma once

#include "platform/WidgetStatusCommand.h"
#include "services/machinebackup/MachineBackupStatus.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QTimeZone>
#include <functional>
#include <optional>
#include <utility>

namespace qv {

// Turns the backup tool's answers into one MachineBackupStatus, keeping per
// destination the date of its last confirmed backup so that it is still
// known while the disk is away. Pure functions over a runner handed in:
// `read` blocks while the tool runs, so it never runs on the main thread.
namespace TimeMachineStatusService {

using Runner = std::function<WidgetStatusCommand::Result(const QStringList& arguments)>;
// Destination id (lower case) → date of its latest confirmed backup.
using Remembered = QMap<QString, QDateTime>;

struct Destination {
    QString id;   // lower case, never empty
    QString name; // never empty
    std::optional<QString> mount; // an absolute path when connected
    friend bool operator==(const Destination&, const Destination&) = default;
};

struct Activity {
    enum class Kind { running, idle, unknown };
    Kind kind = Kind::unknown;
    std::optional<QString> destination; // lower case
    std::optional<double> percent;      // 0…1
    friend bool operator==(const Activity&, const Activity&) = default;
};

std::pair<MachineBackupStatus, Remembered> read(const Remembered& previous, const Runner& run,
                                                const QTimeZone& zone = QTimeZone::systemTimeZone());

std::optional<QList<Destination>> destinations(const QByteArray& output);
Activity activity(const QByteArray& output);
std::optional<QDateTime> completedDate(const QByteArray& output, const QTimeZone& zone);
bool denied(const WidgetStatusCommand::Result& result);
QString diagnostic(const WidgetStatusCommand::Result& result);

} // namespace TimeMachineStatusService

} // namespace qv
