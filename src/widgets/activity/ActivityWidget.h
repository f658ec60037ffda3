#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/activity/ActivitySnapshot.h"

#include <QColor>
#include <QLocale>
#include <QPointF>
#include <QVector>
#include <array>

namespace qv {

// The "activity" kind: its catalogue metadata, traits and views, and the
// texts, colours and shapes its tile's pieces share.
struct ActivityWidget {
    ActivityWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The fraction as a whole percent, halves away from zero: 0.42 gives "42 %".
    // A reading no percent can be made of (not finite, negative, absurdly
    // large) gives "—".
    static QString percent(double fraction);
    // Decimal gigabytes with one fraction digit in `locale`: "12.4 GB"; "—" for
    // a count that is not a finite number of bytes.
    static QString gb(double bytes, const QLocale& locale);
    static QString gb(double bytes);
    // Resident bytes of a program, counted in binary units as memory is.
    static QString memory(qint64 bytes, const QLocale& locale);

    // Green below 0.5, amber below 0.8, else red; a load that is not a number is green.
    static QColor loadColor(double load);
    static QColor pressureColor(ActivitySnapshot::Pressure pressure);
    static QString pressureTitle(ActivitySnapshot::Pressure pressure);

    // A load as drawn: 0…1, 0 for a value that is not a number.
    static double drawn(double load);
    // App, wired and compressed memory over the total, at most 1; 0 without a total.
    static double usedFraction(const ActivitySnapshot& snapshot);
    // The widths of the app, wired and compressed segments in a bar `width` wide:
    // each its share of the total (at least 1 byte), never below 0.
    static std::array<double, 3> segmentWidths(const ActivitySnapshot& snapshot, double width);
    // The first legend variant (0…3) whose ideal width fits `available`; the last otherwise.
    static int legendVariant(const std::array<double, 3>& idealWidths, double available);
    // The history line's points in a w × h canvas: none below two values, the
    // newest at the right edge, a step of w / 59.
    static QVector<QPointF> historyPoints(const QList<double>& values, double w, double h);
    // The fixed history of pictures and demos.
    static const QList<double>& demoHistory();
    // The tile lists programs unless its "processes" setting says other than "on".
    static bool showsProcesses(const WidgetInstance* instance);
};

} // namespace qv
