#pragma once

#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "model/WidgetSize.h"
#include "widgets/common/PaintDigest.h"

#include <QRegion>

namespace qv {

// A tile that draws one laid-out kit body: it keeps its size, its
// environment and the layout, and paints the layout. Subclasses lay out.
class LaidOutTileView : public TileView {
    Q_OBJECT
public:
    LaidOutTileView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    WidgetSize widgetSize() const { return m_size; }
    const kit::Layout& bodyLayout() const { return m_layout; }
    const kit::Layout* laidOutBody() const override { return &m_layout; }
    // How many calls of updateIfChanged or repaintInPlace repainted (tests).
    int changedUpdates() const { return m_changedUpdates; }
    // What the last of them repainted; the whole tile when the layout changed
    // past a comparison (tests).
    QRegion lastChangedRegion() const { return m_lastChanged; }

protected:
    void paintEvent(QPaintEvent* event) override;
    const WidgetInstance* instance() const { return m_env.widgetInstance ? &*m_env.widgetInstance : nullptr; }
    // The dial's side on a dial tile (small, wide or large) whose column of
    // information and controls is `column`, as it lays out at the tile's width.
    double dialSide(const kit::View& column);
    // A placed tile whose repaints are charts, rings and soft shadows (each a
    // fill Qt would hand to its painting threads from this one) paints each
    // repaint as one picture on a thread of the pool instead: one hand-off a
    // repaint, whatever the content. The body must then paint with nothing
    // but a painter (no pixmaps, no widgets). Pictures paint in place, and so
    // do repaints shorter than `fromLines` device lines.
    void setPaintsInPool(bool inPool, int fromLines = 64)
    {
        m_paintsInPool = inPool;
        m_poolLines = fromLines;
    }
    // Repaints the tile only where the layout now paints other than when this
    // was last called (a minute that moves nothing shown costs no render of
    // the content and its shadow; a reading that changes two numbers repaints
    // those two). For a kind whose every layout ends here: a plain update()
    // in between would leave the comparison stale.
    void updateIfChanged();
    // Repaints `part` with what it shows now (a moving ring between layouts):
    // the next updateIfChanged repaints it again, as it no longer shows what
    // was compared.
    void updatePart(const QRegion& part);
    // Repaints `part`, where a change written into the laid tree paints (a
    // text retexted, a value given in place), with no digest of the whole:
    // counted as a repaint of a change.
    void repaintInPlace(const QRegion& part);

    WidgetSize m_size;
    ViewEnvironment m_env;
    kit::Layout m_layout;

private:
    kit::Layout m_measure;
    bool m_paintsInPool = false;
    int m_poolLines = 64;
    PaintDigest m_lastDrawn; // what the layout painted, as digested by updateIfChanged
    bool m_digested = false; // m_lastDrawn was taken (it may be empty: a body that paints nothing)
    QRegion m_repaintedSince; // parts painted since then by updatePart
    int m_changedUpdates = 0;
    QRegion m_lastChanged;
};

} // namespace qv
