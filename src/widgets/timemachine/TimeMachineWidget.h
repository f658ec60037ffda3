#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/machinebackup/MachineBackupStatus.h"

#include <QColor>
#include <QDateTime>

namespace qv {

// The "timemachine" kind: when the last backup completed, on which disk,
// whether that is fresh, and what the backup tool is doing.
struct TimeMachineWidget {
    TimeMachineWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    enum class Freshness { fresh, aging, stale };
    // Fresh below 26 hours, aging below 7 days, else stale; a future date is fresh.
    static Freshness freshness(double ageSeconds);
    static QString freshnessName(Freshness level);
    static QColor freshnessColor(Freshness level);

    struct Appearance {
        QString title, detail, icon;
        QColor color;
        bool secondary = false; // the colour is the theme's secondary text
    };
    static Appearance appearance(MachineBackupStatus::Phase::Kind phase);
    // "3 hours ago" of `date` seen from `reference`.
    static QString age(const QDateTime& date, const QDateTime& reference);

    // Stills: "Studio Archive", completed 3 hours before the reference time.
    static MachineBackupStatus demoStatus(const QDateTime& reference);
};

} // namespace qv
