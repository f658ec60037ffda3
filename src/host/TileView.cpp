#include "host/TileView.h"

#include "host/TileOverlayLayer.h"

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
