#pragma once

#include "custom/document/CustomWidgetDefinition.h"

#include <QRectF>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

class TileView;
class ViewEnvironment;

// A definition drawn as the desktop's own custom tile view, stored or not.
// While `canvas` is set the view reports each drawn row's frame and each free
// row's canvas area (by drawn index, in the view's coordinates) at every layout.
struct CustomDraftTileSpec {
    CustomWidgetDefinition draft;
    WidgetSize size = WidgetSize::large;
    bool canvas = false;
    std::function<void(int index, const QRectF& frame)> rowReport;
    std::function<void(int index, const QRectF& area)> areaReport;
    // Only the first rows are drawn; the later ones keep their places, unseen.
    std::optional<int> filmRows;
    // Draws what the runtime holds for the sources and asks none itself (the
    // editor's draft, whose address may be half typed); otherwise a tile that
    // is not a picture asks its sources as a placed one does.
    bool heldSourcesOnly = false;
};

// Makes the custom widget view of such a spec, and hands a view it made a new
// spec in place. The views live in the custom widget view layer, which this
// one does not link: the application fills in `installed()` at start-up, for
// its window and for every capture mode.
struct CustomDraftTiles {
    std::function<TileView*(const CustomDraftTileSpec&, const ViewEnvironment&)> make;
    std::function<void(TileView* view, const CustomDraftTileSpec&)> update;
    // The button titles a view it made does not show whole as laid out now.
    std::function<QStringList(const TileView* view)> cutLabels;
    explicit operator bool() const { return make && update; }

    static CustomDraftTiles& installed();
};

} // namespace qv
