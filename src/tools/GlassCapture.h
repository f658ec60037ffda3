#pragma once

#include "CaptureResult.h"
#include "look/GlassStyle.h"
#include "model/WidgetSize.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

namespace qv {

// Glass looks over a wallpaper: a small board of six tiles, or one of three
// large boards (the hero pictures).
struct GlassCaptureRequest {
    struct Entry {
        QString kind;
        WidgetSize size = WidgetSize::small;
        QPointF at; // top-left corner, board points
    };

    QString path;
    GlassStyle style = GlassStyle::liquid;
    QString wallpaperPath;          // empty: none given
    std::optional<double> strength; // absent: the capture default
    std::optional<GlassTint> tint;
    bool picture = true;            // liquid tiles refract the board's backdrop
    bool big = false;
    bool best = false;
    double scale = 2;

    static QList<Entry> boardTiles();
    // The hero's tiles: big wins over best; sizes a kind does not allow become
    // its default size, at the same cell.
    static QList<Entry> heroTiles(bool big, bool best);
};

namespace Snapshot {
CaptureResult renderGlassBoard(const GlassCaptureRequest& request);
CaptureResult renderGlassHero(const GlassCaptureRequest& request);
// Six stills of the live sky at six moments of today, three to a row.
CaptureResult renderLiveBackdrop(const QString& path, double scale);
} // namespace Snapshot

} // namespace qv
