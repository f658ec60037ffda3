#pragma once

#include "kit/SymbolLibrary.h"
#include "ui/kit/SymbolMark.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace qv {

// A symbol drawn into a picture (for icons and labels).
inline QPixmap symbolPixmap(const QString& name, int side, const QColor& color, qreal dpr)
{
    QPixmap pixmap(QSize(side, side) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    SymbolLibrary::instance().draw(p, name, QRectF(0, 0, side, side), color);
    return pixmap;
}

// A rounded rectangle behind its children: a fill, or a diagonal gradient
// from `fill` to `to`, and an optional 1-point stroke inside its edge.
class RoundedFill : public QWidget {
public:
    RoundedFill(QColor fill, QColor stroke, qreal radius, QWidget* parent = nullptr, QColor to = QColor())
        : QWidget(parent)
        , m_fill(fill)
        , m_to(to)
        , m_stroke(stroke)
        , m_radius(radius)
    {
    }
    void setColors(QColor fill, QColor stroke, QColor to = QColor())
    {
        m_fill = fill;
        m_stroke = stroke;
        m_to = to;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_to.isValid()) {
            QLinearGradient g(r.topLeft(), r.bottomRight());
            g.setColorAt(0, m_fill);
            g.setColorAt(1, m_to);
            p.setBrush(g);
        } else {
            p.setBrush(m_fill);
        }
        p.setPen(m_stroke.isValid() ? QPen(m_stroke, 1) : Qt::NoPen);
        p.drawRoundedRect(r, m_radius, m_radius);
    }

private:
    QColor m_fill, m_to, m_stroke;
    qreal m_radius;
};

} // namespace qv
