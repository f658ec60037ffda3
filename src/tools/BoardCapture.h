#pragma once

#include "CaptureResult.h"
#include "look/GlassStyle.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// Tiles laid freely over a wallpaper file, on a canvas of the caller's size.
struct BoardCaptureRequest {
    struct Entry {
        QString kind;
        WidgetSize size = WidgetSize::small;
        double x = 0;
        double y = 0;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    static constexpr double defaultSide = 600;

    QString path;
    QString wallpaperPath;
    double width = defaultSide;
    double height = defaultSide;
    QList<Entry> layout;
    GlassStyle style = GlassStyle::liquid;
    std::optional<GlassTint> tint;
    std::optional<WidgetSettings> settings; // every tile carries the same
    double scale = 2;

    // A canvas side as given: not finite or not positive gives the default,
    // above the largest picture side it is clamped.
    static double canvasSide(const std::optional<double>& given);
};

// The sample board "Calm desk" drawn as a shared board's picture.
struct ShareCaptureRequest {
    QString path;
    double scale = 1.6;
};

namespace Snapshot {
CaptureResult renderBoard(const BoardCaptureRequest& request);
CaptureResult renderShare(const ShareCaptureRequest& request);
} // namespace Snapshot

} // namespace qv
