#pragma once

#include <QPointer>
#include <QMap>
#include <QPointF>
#include <QWidget>

namespace qv {

class TileOverlayLayer;
namespace kit {
class Layout;
}
class ViewEnvironment;

// The view a widget kind draws its tile with, as its host knows it. The
// factory makes it with the first environment; the host calls
// setEnvironment with every later change, and only with a change.
class TileView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~TileView() override;

    // The property a tile that shows moving pictures (a camera) carries: a
    // video stage for the settings window's performance census.
    static constexpr const char* videoStageMark = "qvVideoStage";

    virtual void setEnvironment(const ViewEnvironment& environment) = 0;
    // The laid-out body this view paints, for a kind that paints one (what
    // its texts are and where they lie); none otherwise.
    virtual const kit::Layout* laidOutBody() const { return nullptr; }
    // Where the film's pointer finds this tile's controls: the centre of
    // every laid-out node with an id, in this view's coordinates; when two
    // nodes share an id, the first in paint order wins. Empty for a view
    // that lays out no body. Hosts ask only while they show a film; a view
    // that paints its controls itself names them here.
    virtual QMap<QString, QPointF> demoAnchors() const;

    // The layer above the content for pieces that repaint many times a
    // second, placed in this view's coordinates; made on first use.
    TileOverlayLayer* overlayLayer();
    TileOverlayLayer* existingOverlayLayer() const;

signals:
    // The overlay layer was made: the host stacks it.
    void overlayLayerMade();
    // What the view shows changed and it asked for a repaint: a holder that
    // draws it only through pictures (a preview) draws it again then.
    void repaintAsked();

private:
    QPointer<TileOverlayLayer> m_overlayLayer;
};

} // namespace qv
