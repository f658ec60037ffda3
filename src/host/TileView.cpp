#include "host/TileView.h"

#include "host/TileOverlayLayer.h"
#include "kit/Layout.h"

namespace qv {

// The layer may live in the host while lifted: it goes with the view.
TileView::~TileView() { delete m_overlayLayer.data(); }

TileOverlayLayer* TileView::overlayLayer()
{
    if (!m_overlayLayer) {
        m_overlayLayer = new TileOverlayLayer(this);
        emit overlayLayerMade();
    }
    return m_overlayLayer;
}

TileOverlayLayer* TileView::existingOverlayLayer() const { return m_overlayLayer; }

} // namespace qv

namespace qv {

QMap<QString, QPointF> TileView::demoAnchors() const
{
    QMap<QString, QPointF> out;
    const kit::Layout* body = laidOutBody();
    if (!body)
        return out;
    for (const kit::Layout::Frame& f : body->frames())
        if (!f.id.isEmpty() && !out.contains(f.id))
            out.insert(f.id, f.rect.center());
    return out;
}

} // namespace qv
