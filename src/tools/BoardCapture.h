#pragma once

#include "CaptureResult.h"
#include "look/GlassStyle.h"
#include "model/DesktopPreset.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"

#include <QImage>
#include <QList>
#include <QSize>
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
        std::optional<WidgetSettings> settings; // over the request's own
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    static constexpr double defaultSide = 600;
    // A ready-made desktop's sample picture: twice the General pane's 112 × 65.
    static constexpr double presetPictureWidth = 224;
    static constexpr double presetPictureHeight = 130;

    QString path;
    QString wallpaperPath;
    double width = defaultSide;
    double height = defaultSide;
    QList<Entry> layout;
    GlassStyle style = GlassStyle::liquid;
    std::optional<GlassTint> tint;
    std::optional<WidgetSettings> settings; // every tile carries the same
    double scale = 2;
    std::optional<QSize> fitTo; // the drawn picture scaled down to this size

    // A canvas side as given: not finite or not positive gives the default,
    // above the largest picture side it is clamped.
    static double canvasSide(const std::optional<double>& given);
    // Lays the preset's tiles out by their cells on a canvas of the sample
    // picture's proportions, to be scaled down to the sample picture's size.
    void layPreset(const DesktopPreset& preset);
};

// The sample board "Calm desk" drawn as a shared board's picture.
struct ShareCaptureRequest {
    QString path;
    double scale = 1.6;
};

class ThemeStore;
class TickCoordinator;

namespace Snapshot {
CaptureResult renderBoard(const BoardCaptureRequest& request);
// The board of `request` over `wallpaper` with the given stores, scaled to
// `fitTo` when set; null (with `why`) when it cannot be drawn.
QImage drawBoard(const BoardCaptureRequest& request, ThemeStore* theme, TickCoordinator* clock, const QImage& wallpaper,
                 QString* why = nullptr);
CaptureResult renderShare(const ShareCaptureRequest& request);
} // namespace Snapshot

} // namespace qv
