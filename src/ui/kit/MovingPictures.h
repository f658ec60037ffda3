#pragma once

#include <QImage>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTransform>
#include <functional>
#include <vector>

class QPainter;

namespace qv::kit {

// The drawings of a live stage that move or fade from frame to frame but keep
// their look (a bobbing tile, a twinkling star, a still bar): each is kept as
// device pixels and laid down where it is now, at the painter's opacity, so a
// frame copies pictures instead of shaping text and filling soft paths again.
// A drawing is placed to a quarter of a device pixel (one picture for each
// such step it passes through) and kept from the second frame in a row that
// asks for it at the same scale: one that grows or shrinks from frame to frame
// is drawn in place, as is one under a turned painter or another blend. Not
// for pictures that must match a drawing in place to the level: kept pixels
// laid at an opacity can differ by a few levels.
class MovingPictures {
public:
    // Starts a frame; drawings not asked for in many frames are let go.
    void beginFrame();
    // Draws what `draw` paints inside `bounds` (painter coordinates). `key`
    // must name everything `draw` depends on but the painter's place and
    // opacity. Into a picture `draw` paints at full opacity; in place it gets
    // the painter as it is.
    void draw(QPainter& painter, const QString& key, const QRectF& bounds,
              const std::function<void(QPainter&)>& draw);
    // Drops every kept picture (a new accent, a new language).
    void clear();

    int keptCount() const { return int(m_kept.size()); }
    // Pictures made since this object was made (tests, benchmarks).
    long long made() const { return m_made; }

private:
    struct Kept {
        QString identity; // key, bounds and scale
        int phaseX = 0, phaseY = 0;
        QTransform toPicture;
        QImage picture;
        long long used = 0;
    };
    std::vector<Kept> m_kept;
    QSet<QString> m_asked, m_askedBefore;
    long long m_frame = 0;
    long long m_made = 0;
};

} // namespace qv::kit
