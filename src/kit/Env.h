#pragma once

#include "kit/Fill.h"
#include "kit/Font.h"
#include "kit/View.h"

#include <QtGui/QTransform>

#include <optional>

class QPainter;

namespace qv::kit {

// Styling inherited down the tree (font, foreground, text rules). The host
// passes the base one; `font()`, `foreground()` and friends change it below.
struct Env {
    Font font = Font::body();
    Fill foreground = QColor(Qt::black);
    int lineLimit = 0; // 0: as many lines as needed
    qreal minimumScaleFactor = 1;
    TextAlign textAlign = TextAlign::Leading;
    Truncation truncation = Truncation::Tail;
    // Set by stacks for their direct content, so a spacer knows its axis (0: none, 1: row, 2: column).
    quint8 stackAxis = 0;
    // Set by `foregroundAcross`: the gradient is laid once over this rectangle
    // (its size, and the map from it to the device) instead of over each leaf.
    struct Span {
        QTransform toDevice;
        QSizeF size;
    };
    std::optional<Span> foregroundSpan;

    // The foreground brush for a leaf whose own bounds are `bounds` in the painter's current coordinates.
    QBrush foregroundBrush(const QPainter& painter, const QRectF& bounds) const;

    // What measuring depends on, field by field: environments with equal
    // keys measure alike (a folded hash could make two share a size).
    struct MeasureKey {
        quint64 size = 0, style = 0, tracking = 0, minimumScale = 0;
        bool operator==(const MeasureKey&) const = default;
    };
    MeasureKey measureKey() const;
};

} // namespace qv::kit
