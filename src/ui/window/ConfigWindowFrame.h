#pragma once

#include <QJsonValue>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace qv {

// Where the settings window opens. Frames here are content rectangles in
// y-up screen coordinates (origin at the bottom-left of the primary screen),
// the form they are stored in.
class ConfigWindowFrame {
public:
    static constexpr QSizeF defaultSize{1340, 940};
    static constexpr QSizeF minimumSize{800, 500};

    // Grows to the minimum keeping the top edge, then fits into `screen`
    // (pinned to its left or bottom edge when the minimum does not fit).
    static QRectF fitted(const QRectF& frame, const QSizeF& minimum, const std::optional<QRectF>& screen);
    // A frame saved at the earlier default 1260 x 870 (within 1 on each side)
    // grows to the present default; any other frame is kept.
    static QRectF migrated(const QRectF& frame);
    // The default size capped by the screen's available size.
    static QSizeF initialSize(const std::optional<QSizeF>& available);

    // The stored form {"x","y","width","height"}; none for anything that is
    // not four finite numbers with positive, sane sides.
    static std::optional<QRectF> fromJson(const QJsonValue& value);
    static QJsonValue toJson(const QRectF& frame);

    // Between Qt's y-down global coordinates and the stored y-up ones, with
    // the primary screen's height `primaryHeight`.
    static QRectF toYUp(const QRectF& rect, qreal primaryHeight);
    static QRectF fromYUp(const QRectF& rect, qreal primaryHeight);
};

} // namespace qv
