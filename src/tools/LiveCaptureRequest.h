#pragma once

#include "CaptureStores.h"
#include "model/WidgetSize.h"

#include <QMap>
#include <QPointF>
#include <QString>
#include <QUuid>
#include <optional>

namespace qv {

class GridStore;

// A widget captured after it has run for a while: in a window of its own
// (live) or in its real desktop panel (panel).
struct LiveCaptureRequest {
    enum class Variant { live, panel };

    Variant variant = Variant::live;
    QString path;
    QString kind;
    std::optional<WidgetSize> size;     // none: the kind's default size
    bool clear = true;
    std::optional<QMap<QString, QString>> settings;
    std::optional<WidgetSize> resizeTo; // resized while it runs, then settled again
    int settle = 12;                    // settle passes of 0.1 s before each picture step
    double liveScale = 1;               // live only: the tile drawn this much larger about its centre
    bool layerLines = false;            // panel only: the widget census under the panel line

    static constexpr int liveSettle = 12;
    static constexpr int panelSettle = 15;
    // One minute: a typo in the count cannot hang a run for hours.
    static constexpr int maxSettle = 600;
    static constexpr double maxLiveScale = 8;

    // The settle count from its switch: negative gives 0, anything that is not
    // a whole number gives `fallback`, and counts above maxSettle are cut.
    static int settleCount(const std::optional<QString>& text, int fallback);
    // The live scale from its switch: 1 unless a finite positive number; at most maxLiveScale.
    static double scaleFrom(const std::optional<QString>& text);
    // Reads QVN_SETTLE, QVN_SCALE and QVN_LAYERS for the request's variant.
    void readEnvironment();

    // What both captures start from: the kind's default size and the stores
    // with the starter arrangement and the request's glass. None, with `why`
    // saying so, for a kind the catalogue does not know or no temporary folder.
    struct Start {
        WidgetSize kindDefault;
        CaptureStores stores;
    };
    std::optional<Start> start(QString* why) const;

    // The size the widget is captured at: the one asked for, else the kind's default.
    WidgetSize captureSize(WidgetSize kindDefault) const { return size.value_or(kindDefault); }
    // Adds the widget to `grid` as a free-standing one at `origin` (points, y
    // up), else takes the arrangement's first of the kind; then gives it the
    // capture size and the settings. None when the arrangement has neither.
    std::optional<QUuid> placeIn(GridStore& grid, WidgetSize kindDefault, const QPointF& origin) const;
};

} // namespace qv
