#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

namespace qv {

// One official weather warning.
struct WeatherWarning {
    enum class Severity { minor = 1, moderate = 2, severe = 3, extreme = 4 };

    QString id;
    QString title;
    Severity severity = Severity::minor;
    std::optional<QString> detail; // never empty when present
    std::optional<QDateTime> from;
    std::optional<QDateTime> until;
    QString source; // "DWD" or "NWS"

    static std::optional<Severity> severityFromRaw(int raw);
    static QColor color(Severity severity);
    bool operator==(const WeatherWarning&) const = default;
};

} // namespace qv
