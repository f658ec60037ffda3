#pragma once

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QWidget>

namespace qv {

namespace kit {
class Motion;
}
class LaidOutTileView;

// The moving parts of a laid-out tile (rolling numbers and the like) drawn on
// the tile's overlay layer while it sits lifted above the content: a frame of
// a roll repaints the part's own pixels, not the tile, and the content's
// shadow is not blurred again. The content leaves a gap where a moving part
// stands and draws it again once it rests; the parts cast the content's
// shadow themselves. Parts are placed by the ids they are kept under.
class MotionOverlayView : public QWidget {
    Q_OBJECT
public:
    MotionOverlayView(LaidOutTileView* tile, kit::Motion* motion);

    // The Motion's frame: repaints what moved, here or, not lifted, in the tile.
    void frame();
    // Whether the parts' frames are drawn here rather than in the tile.
    bool isAbove() const;
    // Room around a part for the shadow's blur and offset, in points.
    static constexpr double room = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF partRect(const QString& id) const;

    QPointer<LaidOutTileView> m_tile;
    QPointer<kit::Motion> m_motion;
    QSet<QString> m_above; // moving here, left out of the content
    QHash<QString, QRect> m_drawn; // where each was last drawn here
};

} // namespace qv
