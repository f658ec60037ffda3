#pragma once

#include "CustomDraftTile.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "host/WidgetHostView.h"

#include <QSizeF>
#include <memory>

namespace qv {

// A custom widget as a desktop tile outside the desktop, for a definition
// that need not be stored: the desktop's host around the custom widget view of
// exactly that definition (never the stored widget of its id), in the glass of
// the theme store. It lays itself out at its natural size; callers scale its
// picture. Every preview, scene, film and store picture of a custom widget is one.
class CustomDemoTile : public WidgetHostView {
    Q_OBJECT
public:
    struct Spec {
        CustomWidgetDefinition definition;
        WidgetSize size = WidgetSize::large;
        bool sample = false;      // a still picture: fixed time, sample values, no motion
        bool liquid = false;      // the liquid glass look
        bool alwaysGlass = false; // a fixed dark glass (strength 0.5, not clear) unless liquid
        std::optional<int> filmRows;
        bool heldSourcesOnly = false;
        // The editor's canvas: each drawn row's frame and free row's area, in this tile's points.
        std::function<void(int index, const QRectF& frame)> rowReport;
        std::function<void(int index, const QRectF& area)> areaReport;
    };

    // `tiles`: how the views are made; none: the application's installed ones.
    CustomDemoTile(Spec spec, const ViewEnvironment& environment, QWidget* parent = nullptr,
                   CustomDraftTiles tiles = {});
    ~CustomDemoTile() override;

    const Spec& spec() const;
    // A new definition (or report hooks) of the same kind at the same size, drawn in place.
    void setSpec(Spec spec);

    // The host's environment for a spec: a picture for `sample`, and the glass
    // of the tile's own rules (its liquid flag, the fixed glass) over the theme store's.
    static ViewEnvironment tileEnvironment(const Spec& spec, ViewEnvironment environment);

private:
    struct State;
    CustomDemoTile(std::shared_ptr<State> state, const ViewEnvironment& environment, QWidget* parent);
    static std::shared_ptr<const WidgetDefinition> definitionOf(const std::shared_ptr<State>& state);
    std::shared_ptr<State> m_state;
};

} // namespace qv
