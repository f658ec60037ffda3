#pragma once

#include "custom/document/CustomWidgetDefinition.h"

#include <QRectF>
#include <functional>

class QWidget;

namespace qv {

struct ViewEnvironment;

// A draft drawn as the desktop's own custom tile, with the values its sources
// gave the runtime. While `canvas` is set the tile reports each drawn row's
// frame and each free row's canvas area (by drawn index, in the tile view's
// coordinates) at every layout.
struct CustomDraftTileSpec {
    CustomWidgetDefinition draft;
    WidgetSize size = WidgetSize::large;
    bool canvas = false;
    std::function<void(int index, const QRectF& frame)> rowReport;
    std::function<void(int index, const QRectF& area)> areaReport;
};

// Makes such a tile as a child of `parent`, and hands a tile it made a new
// spec in place. The tile views live in a layer above the settings window;
// the application fills this in.
struct CustomDraftTiles {
    std::function<QWidget*(const CustomDraftTileSpec&, const ViewEnvironment&, QWidget* parent)> make;
    std::function<void(QWidget* tile, const CustomDraftTileSpec&)> update;
    explicit operator bool() const { return make && update; }
};

} // namespace qv
