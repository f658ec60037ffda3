#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

#include <QColor>
#include <QString>
#include <optional>

namespace qv {

// The "trash" kind: how full the home Trash is, as a gauge, a count and a
// size, and a button that empties it after a second, confirming click.
struct TrashWidget {
    TrashWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The sample Trash of pictures: 14 items taking 1.29 GB.
    static constexpr qint64 sampleItems = 14;
    static constexpr qint64 sampleBytes = 1287000000;

    // "Trash is empty", "1 item", "14 items".
    static QString countText(qint64 items);
    // "1.29 GB"; none below one byte or for an unknown size.
    static std::optional<QString> sizeText(std::optional<qint64> bytes);
    // How much of the arc is lit: by size against 5 GB when known, else by
    // count against 60; at least 0.06 for a Trash that holds something.
    static double gaugeFraction(qint64 items, std::optional<qint64> bytes);
    enum class Band { green, orange, red };
    static Band band(double fraction);
    static QColor bandColor(Band band);
};

} // namespace qv
