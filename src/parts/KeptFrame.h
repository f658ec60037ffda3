#pragma once

#include <QImage>
#include <QRegion>

#include <functional>

class QPainter;
class QWidget;

namespace qv {

// The last frame of a tile's content as one picture, for tiles that show a new
// frame every second (a running timer's digits): the frame is drawn once, into
// the picture, and only the pixels that differ from the frame before are marked
// for repaint; the paints that follow copy them from the picture. Kept only
// while the content is drawn onto clear pixels (its shadow's or clip's
// picture): copied there, the frame lands pixel for pixel as drawn in place.
class KeptFrame {
public:
    // Draws a frame of `content` with `paint` at its screen's scale and marks
    // what changed since the kept one (all of it without one) for repaint.
    // False, marking nothing, where no frame is kept: the caller repaints.
    bool show(QWidget& content, const std::function<void(QPainter&)>& paint);
    // The same where only `within` (points) can have changed since the kept
    // frame: that part alone is drawn again, onto clear pixels, with the
    // painter's device clipped to it. The whole frame where none is kept.
    bool show(QWidget& content, const std::function<void(QPainter&)>& paint, const QRect& within);
    // Draws the kept frame with `painter` (on `content`) where it lands pixel
    // for pixel; false where the caller must draw the frame itself. A paint
    // the frame cannot serve (a preview drawing the tile scaled) stops the
    // keeping until a paint comes that it could serve.
    bool paint(QPainter& painter, const QWidget& content);
    // Something besides the frames changed: no frame is kept until the next.
    void drop() { m_frame = QImage(); }
    bool isKept() const { return !m_frame.isNull(); }

    // How many frames were drawn into the picture (tests, benchmarks).
    int drawn() const { return m_drawn; }

    // The pixels of `after` that differ from `before` (same size), in points
    // of their scale: a rectangle for each run of changed lines.
    static QRegion changed(const QImage& before, const QImage& after);

private:
    QImage m_frame;
    bool m_unserved = false; // the content's paints cannot use a kept frame
    int m_drawn = 0;
};

} // namespace qv
