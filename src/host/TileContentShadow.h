#pragma once

#include <QGraphicsDropShadowEffect>
#include <QImage>

namespace qv {

// The drop shadow under a tile's content, drawn as Qt's drop shadow draws it
// but blurred only when the content's pixels, size or scale change: a repaint
// of unchanged content (the glass below it moved, the host drew again) blits
// the kept shadow at whole device pixels.
class TileContentShadow : public QGraphicsDropShadowEffect {
    Q_OBJECT
public:
    explicit TileContentShadow(QObject* parent = nullptr);

    // How many times a shadow was blurred afresh (benchmarks, tests).
    int blurs() const { return m_blurs; }

protected:
    void draw(QPainter* painter) override;

private:
    struct Key {
        quint64 revision = 0;
        QSize size;
        qreal scale = 0;
        QRgb color = 0;
        qreal radius = 0;
        QPointF offset;
        friend bool operator==(const Key&, const Key&) = default;
    };

    QImage m_shadow;
    QImage m_content; // the pixels the shadow was last made from
    Key m_key;
    qint64 m_sourceKey = 0;
    int m_blurs = 0;
};

} // namespace qv
