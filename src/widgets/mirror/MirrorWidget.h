#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace qv {

// The "mirror" kind: the camera's live picture clipped to a circle or a
// rounded card, by default flipped like a looking-glass. Its metadata,
// traits, views, and the rules of its shape and message panel.
struct MirrorWidget {
    MirrorWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    enum class Shape { circle, card };
    // "card" only for the exact text; anything else, or nothing, a circle.
    static Shape shape(const WidgetSettings& settings);
    static Shape shape(const WidgetInstance* instance);
    static QString title(Shape shape);
    // Flipped for the exact text "on" or no setting; any other text shows the camera's own picture.
    static bool mirrored(const WidgetInstance* instance);

    // The message panel's measures in a tile frame of `size`: the inner box
    // (card: 10 points in from each edge; circle: a square of 0.72 of the
    // shorter side), whether it is compact (inner width below 92 or height
    // below 64), the symbol's and the text's point sizes and the text's lines.
    struct Panel {
        QSizeF inner;
        bool compact = false;
        double symbolPoints = 18;
        double textPoints = 13;
        int maxLines = 5;
    };
    static Panel panel(const QSizeF& size, Shape shape);
    // The clip of the content: a rounded card of radius 18, or the circle inscribed in the frame.
    static QPainterPath clip(const QRectF& frame, Shape shape);
};

} // namespace qv
