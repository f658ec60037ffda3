#pragma once

#include "model/WidgetInstance.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace qv {

// What the countdown shows, read from its settings ("title", "target",
// "created") and the clock's now. Nothing here is kept or written.
struct CountdownModel {
    CountdownModel() = delete;

    // The settings keys: the name, the date counted down to, and when that
    // date was set (the start of the progress measure).
    static inline const QString titleKey = QStringLiteral("title");
    static inline const QString targetKey = QStringLiteral("target");
    static inline const QString createdKey = QStringLiteral("created");

    // The remaining time split into units; `isPast` once the target is reached.
    struct Remaining {
        qint64 days = 0, hours = 0, minutes = 0, seconds = 0;
        bool isPast = true;
        Remaining() = default;
        Remaining(const QDateTime& now, const QDateTime& target);
    };
    struct Unit {
        QString value;
        QString label;
    };

    // The settings as a tile shows them, read once per change: the tile asks
    // every second, and reading the stored dates means parsing them.
    struct Stored {
        QString title;
        std::optional<QDateTime> target;
        std::optional<QDateTime> created;
    };
    static Stored stored(const WidgetInstance* instance);

    // A stored date: ISO 8601 UTC with or without a fraction, or a bare
    // "yyyy-MM-dd" day read at its first instant in the local zone; none else.
    static std::optional<QDateTime> parse(const QString& text);
    // Midnight of 1 January of the year after `date`'s, local time.
    static QDateTime nextNewYear(const QDateTime& date);
    static QDateTime target(const WidgetInstance* instance, const QDateTime& now);
    static QDateTime target(const Stored& stored, const QDateTime& now);
    // The start of the progress measure, never after the target.
    static QDateTime createdAnchor(const WidgetInstance* instance, const QDateTime& target, const QDateTime& now);
    static QDateTime createdAnchor(const Stored& stored, const QDateTime& target, const QDateTime& now);
    static double progress(const WidgetInstance* instance, const QDateTime& target, const QDateTime& now);
    static double progress(const Stored& stored, const QDateTime& target, const QDateTime& now);
    // The share of anchor..target gone by at `now`, in 0..1 (1 when the span is empty).
    static double progressFrom(const QDateTime& anchor, const QDateTime& target, const QDateTime& now);
    static QString title(const WidgetInstance* instance);
    // The largest non-zero unit of days, hours, minutes, else the seconds.
    static Unit biggestUnit(const Remaining& r);
    // Days, hours, minutes and seconds, labelled "D", "H", "M", "S".
    static QVector<Unit> units(const Remaining& r);
    // "04:00:00": hours, minutes and seconds.
    static QString clockText(const Remaining& r);
    // The target's medium date and short time in the interface locale.
    static QString footer(const QDateTime& target);
    // How "target" and "created" are written: UTC, whole seconds, "…Z".
    static QString iso(const QDateTime& moment);

    static constexpr double milestones[] = {0.25, 0.5, 0.75};
};

} // namespace qv
