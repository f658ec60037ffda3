#pragma once

#include "host/InteractionDemoPlayer.h"

#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVariantAnimation>

class QPainter;

namespace qv {

// Draws what a film's player publishes over a tile: the pointer arrow, the
// click ring, the gesture or outcome chip and the carried item. It animates
// the moves and fades the player asks for and asks for a repaint while they
// run; at rest it asks for nothing. Pure decoration: it takes no events.
class InteractionDemoLayer : public QObject {
    Q_OBJECT
public:
    static constexpr double ringSize = 44;
    static constexpr double chipEdge = 86; // within this of the right edge the chip flips left

    explicit InteractionDemoLayer(InteractionDemoPlayer* player, QObject* parent = nullptr);

    // The tile's size in points and the anchors it publishes (tile points).
    void setTile(QSizeF size, const QMap<QString, QPointF>& places);
    // Takes up what the player published last; the host calls it on every
    // change of the player, after it has laid out the tile that change shows.
    void follow();

    // Paints in tile points; `hostScale` is the scale the host draws the tile at.
    void paint(QPainter& painter, double hostScale) const;

    // Where the tip goes: the first published anchor, else the position over the size.
    static QPointF target(const DemoState& state, QSizeF size, const QMap<QString, QPointF>& places);
    // The chip's leading edge for a tip at x on a tile `width` wide.
    static double chipLeft(double x, double width, double counterScale);
    static double counterScale(double hostScale) { return 1.0 / std::max(hostScale, 0.1); }
    // A still: the state as it stands, the ring at rest.
    static void paintStill(QPainter& painter, const DemoState& state, QSizeF size, const QMap<QString, QPointF>& places,
                           double hostScale);

signals:
    void repaintNeeded();

private:
    struct Look {
        QPointF tip;
        double opacity = 1;
        double ring = 1; // progress of the click ring, 1: at rest
        double bounce = 1;
    };
    static void paintLook(QPainter& painter, const DemoState& state, const Look& look, QSizeF size, double hostScale);

    QPointer<InteractionDemoPlayer> m_player;
    QSizeF m_size;
    QMap<QString, QPointF> m_places;
    QVariantAnimation m_move;
    QVariantAnimation m_fade;
    QVariantAnimation m_ring;
    QVariantAnimation m_bounce;
    QPointF m_to;
    bool m_visible = false;
    int m_clicks = 0;
    int m_beats = 0; // clicks + notches last seen
};

} // namespace qv
