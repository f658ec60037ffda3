/*
 * Draws the app's mark as four gradient tiles, and an icon widget that prefers the desktop theme's
 * icon. Both widgets share one geometry and one static painting routine: LogoMark paints at its
 * own size, and PaneAppIcon calls the same code at an offset when the theme has no icon. The theme
 * is asked once, in PaneAppIcon's constructor, and the result decides both the object name and the
 * drawing branch.
 */
#include "ui/updates/LogoMark.h"

#include "ui/kit/UIStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace qv {

LogoMark::LogoMark(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("logoMark"));
}

QRectF LogoMark::Geometry::rect(int index) const
{
    // Indexes 0 to 3 run row by row: top left, top right, bottom left, bottom right.
    const double x = (index % 2) * (tile + gap);
    const double y = (index / 2) * (tile + gap);
    return {x, y, tile, tile};
}

LogoMark::Geometry LogoMark::geometry(QSizeF size)
{
    // For 100 × 80, s is 80, the gap 5.6 and the tile 37.2, so two tiles and a gap fill 80
    // exactly. A negative size is clamped to 0, and paint() then draws nothing.
    const double s = std::max(0.0, std::min(size.width(), size.height()));
    Geometry g;
    g.gap = s * 0.07;
    g.tile = (s - g.gap) * 0.5;
    return g;
}

void LogoMark::paint(QPainter& p, QSizeF size)
{
    const Geometry g = geometry(size);
    if (g.tile <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 4; ++i) {
        const QRectF r = g.rect(i);
        const double radius = g.tile * 0.28;
        QPainterPath shape;
        shape.addRoundedRect(r, radius, radius);
        // Each tile in its own colour, so that the mark reads as the app's icon
        // on light and dark pages alike, never as a greyed-out placeholder.
        static const QColor from[4] = {QColor::fromRgbF(0.36f, 0.66f, 1.0f), QColor::fromRgbF(0.27f, 0.84f, 0.76f),
                                       QColor::fromRgbF(1.0f, 0.62f, 0.35f), QColor::fromRgbF(0.65f, 0.51f, 1.0f)};
        static const QColor to[4] = {QColor::fromRgbF(0.16f, 0.44f, 0.94f), QColor::fromRgbF(0.10f, 0.62f, 0.60f),
                                     QColor::fromRgbF(0.95f, 0.36f, 0.42f), QColor::fromRgbF(0.52f, 0.36f, 0.96f)};
        QLinearGradient fill(r.topLeft(), r.bottomRight());
        fill.setColorAt(0, from[i]);
        fill.setColorAt(1, to[i]);
        p.fillPath(shape, fill);
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.3f), 1));
        p.setBrush(Qt::NoBrush);
        // Half a pixel inward, so that the stroke of width 1 lies inside the tile's edge.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
    p.restore();
}

QIcon LogoMark::themeIcon() { return QIcon::fromTheme(QStringLiteral("io.quorvane.Quorvane")); }

void LogoMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, size());
}

PaneAppIcon::PaneAppIcon(int side, qreal shadowOpacity, qreal shadowRadius, qreal shadowDrop, QWidget* parent)
    : QWidget(parent)
    , m_side(side)
    , m_opacity(shadowOpacity)
    , m_radius(shadowRadius)
    , m_drop(shadowDrop)
    , m_icon(LogoMark::themeIcon())
{
    setObjectName(m_icon.isNull() ? QStringLiteral("logoMark") : QStringLiteral("appIcon"));
    // Room for the shadow: radius 6 and drop 3 give a margin of 9, so a side of 64 makes the
    // widget 82 wide and 64 + 4 + 9 + 3 = 80 high.
    const int margin = int(std::ceil(shadowRadius + shadowDrop));
    setContentsMargins(margin, margin / 2, margin, margin + int(shadowDrop));
    setFixedSize(side + 2 * margin, side + margin / 2 + margin + int(shadowDrop));
}

void PaneAppIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF box(contentsRect().topLeft(), QSizeF(m_side, m_side));
    if (!m_icon.isNull()) {
        QPainterPath shadow;
        const double corner = m_side * 0.22;
        shadow.addRoundedRect(box, corner, corner);
        UI::shadow(p, shadow, QColor::fromRgbF(0, 0, 0, float(m_opacity)), m_radius, QPointF(0, m_drop));
        m_icon.paint(&p, box.toRect());
        return;
    }
    // The mark casts the shadow of its own tiles.
    const LogoMark::Geometry g = LogoMark::geometry(box.size());
    QPainterPath tiles;
    for (int i = 0; i < 4; ++i)
        tiles.addRoundedRect(g.rect(i).translated(box.topLeft()), g.tile * 0.28, g.tile * 0.28);
    UI::shadow(p, tiles, QColor::fromRgbF(0, 0, 0, float(m_opacity)), m_radius, QPointF(0, m_drop));
    // LogoMark::paint draws from the origin, so the painter moves to the box; the shadow path
    // above was moved tile by tile instead.
    p.translate(box.topLeft());
    LogoMark::paint(p, box.size());
}

} // namespace qv
