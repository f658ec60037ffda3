/*
 * Draws a laptop around a picture supplied by the caller, using plain QPainter calls and keeping
 * nothing between calls. The paint step first has every length worked out from the screen size,
 * builds the lid, hinge and base rectangles from them and then lays the parts down from back to
 * front, so the order of the steps decides what covers what. The caller's content is drawn in the
 * middle of that sequence under a clip, after the bezel and before the notch and the glare, which
 * therefore lie over it.
 */
#include "LaptopFrame.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

namespace qv {

namespace {

QColor grey(double g, double a = 1) { return QColor::fromRgbF(float(g), float(g), float(g), float(a)); }

// The stops are fractions from 0 at the top of `r` to 1 at its bottom. The gradient is fixed in
// the painter's coordinates, so it has to be built from the same rectangle that is then filled.
QLinearGradient vertical(const QRectF& r, std::initializer_list<std::pair<double, QColor>> stops)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    for (const auto& [at, colour] : stops)
        g.setColorAt(at, colour);
    return g;
}

// A soft elliptical shadow: the ellipse's colour fading out over `blur` past its edge.
void softEllipse(QPainter& p, const QRectF& r, const QColor& colour, double blur)
{
    const QRectF outer = r.adjusted(-blur, -blur, blur, blur);
    if (outer.width() <= 0 || outer.height() <= 0)
        return;
    p.save();
    p.translate(outer.center());
    // A radial gradient is round, so the painter is scaled until the outer ellipse becomes the
    // unit circle. Gradient and shape are then stretched together, and the fade ends exactly on
    // the ellipse's edge.
    p.scale(outer.width() / 2, outer.height() / 2);
    QRadialGradient g(QPointF(0, 0), 1);
    QColor clear = colour;
    clear.setAlphaF(0);
    // The share of the radius that keeps the full colour, measured on the height. The wide floor
    // shadow is 0.045 W high with a blur of 0.022 W, so the outer height is 0.089 W and the fade
    // starts at about 0.51. On a wide ellipse the same share makes the sideways fade longer than
    // `blur`. The cap of 0.95 keeps this stop apart from the clear one at 1.
    const double inner = std::clamp(1 - 2 * blur / std::max(outer.height(), 1e-6), 0.0, 0.95);
    g.setColorAt(0, colour);
    g.setColorAt(inner, colour);
    g.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), 1, 1);
    p.restore();
}

QPainterPath roundedRect(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

} // namespace

double LaptopBaseShape::cornerRadius(const QRectF& rect) { return std::min(0.01 * rect.width(), 0.45 * rect.height()); }

// Runs clockwise from the top left corner. The recess is two mirrored cubics that meet at midX;
// their control points lie level with the curve's ends, so it leaves the edge and passes its
// lowest point without a kink.
QPainterPath LaptopBaseShape::path(const QRectF& rect) const
{
    const double R = cornerRadius(rect);
    const double w = recessWidth, h = recessDepth;
    const double midX = rect.center().x(), minX = rect.left(), maxX = rect.right(), minY = rect.top(), maxY = rect.bottom();
    QPainterPath p;
    p.moveTo(minX, minY);
    p.lineTo(midX - 0.5 * w, minY);
    p.cubicTo(midX - 0.3 * w, minY, midX - 0.22 * w, minY + h, midX, minY + h);
    p.cubicTo(midX + 0.22 * w, minY + h, midX + 0.3 * w, minY, midX + 0.5 * w, minY);
    p.lineTo(maxX - 0.004 * rect.width(), minY);
    p.lineTo(maxX, minY);
    p.lineTo(maxX, maxY - R);
    p.quadTo(maxX, maxY, maxX - R, maxY);
    p.lineTo(minX + R, maxY);
    p.quadTo(minX, maxY, minX, maxY - R);
    p.closeSubpath();
    return p;
}

// Repeats the recess curve of LaptopBaseShape::path with the same factors. Change both together,
// or the highlight leaves the edge it should follow.
QPainterPath LaptopBaseShape::TopEdge::path(const QRectF& rect) const
{
    const double w = recessWidth, h = recessDepth;
    const double midX = rect.center().x(), minY = rect.top();
    QPainterPath p;
    p.moveTo(rect.left() + 0.004 * rect.width(), minY);
    p.lineTo(midX - 0.5 * w, minY);
    p.cubicTo(midX - 0.3 * w, minY, midX - 0.22 * w, minY + h, midX, minY + h);
    p.cubicTo(midX + 0.22 * w, minY + h, midX + 0.3 * w, minY, midX + 0.5 * w, minY);
    p.lineTo(rect.right() - 0.004 * rect.width(), minY);
    return p;
}

LaptopFrame::Measures LaptopFrame::measures(const QSizeF& screen)
{
    Measures m;
    m.W = std::max(0.0, screen.width());
    m.H = std::max(0.0, screen.height());
    const double W = m.W;
    m.rim = std::max(0.003 * W, 1.5);
    m.bezel = 0.0167 * W;
    m.lidWidth = W + 2 * (m.bezel + m.rim);
    m.lidHeight = m.H + m.bezel + 0.03 * W + 2 * m.rim;
    m.outerRadius = 0.029 * W;
    // On small screens the rim's minimum can exceed the outer radius: at W = 40 that is 1.16 −
    // 1.5, which is held at 0.
    m.innerRadius = std::max(0.0, m.outerRadius - m.rim);
    m.notchHeight = 0.0215 * W;
    m.notchWidth = 0.125 * W;
    m.camera = 0.3 * m.notchHeight;
    m.hingeHeight = 0.0085 * W;
    m.baseHeight = 0.0255 * W;
    m.baseWidth = 1.004 * m.lidWidth;
    m.screenTopRadius = 0.0125 * W;
    m.screenBottomRadius = 0.004 * W;
    m.screenRimLine = std::max(0.0014 * W, 1.0);
    m.screenRimBlur = std::max(0.0008 * W, 0.5);
    m.bezelLine = std::max(0.0006 * W, 0.6);
    m.baseLine = std::max(0.0006 * W, 0.6);
    m.topEdgeLine = std::max(0.0013 * W, 0.8);
    m.size = QSizeF(m.baseWidth, m.lidHeight + m.hingeHeight + m.baseHeight);
    // The base is slightly wider than the lid, so the lid is centred over it and the screen's left
    // edge has to include this offset.
    const double lidLeft = (m.baseWidth - m.lidWidth) / 2;
    m.screenRect = QRectF(lidLeft + m.bezel + m.rim, m.bezel + m.rim, m.W, m.H);
    return m;
}

// Each radius is held to half the shorter side so that neighbouring corners cannot overlap. The
// sides must not be negative, because std::clamp needs its lower bound to be no greater than its
// upper one.
QPainterPath LaptopFrame::screenShape(const QRectF& r, double top, double bottom)
{
    top = std::clamp(top, 0.0, std::min(r.width(), r.height()) / 2);
    bottom = std::clamp(bottom, 0.0, std::min(r.width(), r.height()) / 2);
    QPainterPath p;
    p.moveTo(r.left() + top, r.top());
    p.lineTo(r.right() - top, r.top());
    p.quadTo(r.right(), r.top(), r.right(), r.top() + top);
    p.lineTo(r.right(), r.bottom() - bottom);
    p.quadTo(r.right(), r.bottom(), r.right() - bottom, r.bottom());
    p.lineTo(r.left() + bottom, r.bottom());
    p.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - bottom);
    p.lineTo(r.left(), r.top() + top);
    p.quadTo(r.left(), r.top(), r.left() + top, r.top());
    p.closeSubpath();
    return p;
}

void LaptopFrame::paint(QPainter& p, const QPointF& origin, const QSizeF& screen, const Content& content)
{
    const Measures m = measures(screen);
    // The minimum line widths keep some measures above zero even for an empty screen, so the test
    // is on W and H and not on the total size.
    if (m.W <= 0 || m.H <= 0)
        return;
    const double W = m.W;
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.translate(origin);
    p.setPen(Qt::NoPen);
    const double cx = m.size.width() / 2;
    const QRectF lid(cx - m.lidWidth / 2, 0, m.lidWidth, m.lidHeight);
    const QRectF hinge(cx - 0.905 * m.lidWidth / 2, m.lidHeight, 0.905 * m.lidWidth, m.hingeHeight);
    const QRectF base(0, m.lidHeight + m.hingeHeight, m.baseWidth, m.baseHeight);

    // The floor shadow, behind everything, under the base's bottom edge.
    const double floorY = base.bottom() + 0.01 * W;
    // This shadow ends 0.0665 W below the base, outside Measures::size. A caller that wants it
    // whole needs that much room under the drawing.
    softEllipse(p, QRectF(cx - 1.02 * m.lidWidth / 2, floorY + 0.012 * W - 0.045 * W / 2, 1.02 * m.lidWidth, 0.045 * W),
                grey(0, 0.38), 0.022 * W);
    softEllipse(p, QRectF(cx - 0.96 * m.lidWidth / 2, floorY - 0.012 * W / 2, 0.96 * m.lidWidth, 0.012 * W), grey(0, 0.5),
                0.005 * W);

    // Lid shell with its drop shadow.
    softEllipse(p, lid.translated(0, 0.006 * W).adjusted(0.01 * W, 0.01 * W, -0.01 * W, 0), grey(0, 0.18), 0.02 * W);
    p.setBrush(vertical(lid, {{0, grey(0.93)}, {0.06, grey(0.78)}, {0.5, grey(0.66)}, {0.92, grey(0.58)}, {1.0, grey(0.80)}}));
    p.drawPath(roundedRect(lid, m.outerRadius));
    // Bezel glass, inset by the rim.
    const QRectF glass = lid.adjusted(m.rim, m.rim, -m.rim, -m.rim);
    p.setBrush(vertical(glass, {{0, grey(0.045)}, {1, grey(0.02)}}));
    p.drawPath(roundedRect(glass, m.innerRadius));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(grey(0.16), m.bezelLine));
    // The stroke is centred on its path, so insetting by half the pen keeps the line inside the
    // glass and off the rim.
    p.drawPath(roundedRect(glass.adjusted(m.bezelLine / 2, m.bezelLine / 2, -m.bezelLine / 2, -m.bezelLine / 2), m.innerRadius));
    p.setPen(Qt::NoPen);

    // The screen, cut to its uneven corners, with a shaded rim.
    const QRectF screenRect = m.screenRect;
    const QPainterPath screenPath = screenShape(screenRect, m.screenTopRadius, m.screenBottomRadius);
    if (content) {
        // Ends the clip and undoes the pen, brush or transform the content sets. The content must
        // balance its own save and restore calls.
        p.save();
        p.setClipPath(screenPath);
        content(p, screenRect);
        p.restore();
    }
    // Three strokes of growing width and falling opacity (about 0.37, 0.22 and 0.16) overlap into
    // a soft rim. They rely on the brush still being Qt::NoBrush from the bezel line; with a brush
    // set, drawPath would fill over the content.
    for (int i = 0; i < 3; ++i) {
        const double spread = m.screenRimBlur * (i + 1) / 3.0;
        p.setPen(QPen(grey(0, 0.55 / (i + 1.5)), m.screenRimLine + 2 * spread));
        p.drawPath(screenPath);
    }
    p.setPen(Qt::NoPen);

    // The notch hanging from the screen's top edge, with the camera.
    const QRectF notch(cx - m.notchWidth / 2, screenRect.top(), m.notchWidth, m.notchHeight);
    {
        const double r = 0.42 * m.notchHeight;
        QPainterPath n;
        n.moveTo(notch.topLeft());
        n.lineTo(notch.topRight());
        n.lineTo(notch.right(), notch.bottom() - r);
        n.quadTo(notch.right(), notch.bottom(), notch.right() - r, notch.bottom());
        n.lineTo(notch.left() + r, notch.bottom());
        n.quadTo(notch.left(), notch.bottom(), notch.left(), notch.bottom() - r);
        n.closeSubpath();
        p.setBrush(grey(0.03));
        p.drawPath(n);
        const double d = m.camera;
        QRadialGradient lens(notch.center(), d / 2);
        lens.setColorAt(0, QColor::fromRgbF(0.10f, 0.14f, 0.24f));
        lens.setColorAt(1, grey(0.06));
        p.setBrush(lens);
        p.drawEllipse(notch.center(), d / 2, d / 2);
        p.setBrush(grey(1, 0.55));
        p.drawEllipse(notch.center() - QPointF(0.16 * d, 0.16 * d), 0.09 * d, 0.09 * d);
    }

    // Glare across the glass.
    QLinearGradient glare(glass.topLeft(), glass.bottomRight());
    glare.setColorAt(0, grey(1, 0));
    glare.setColorAt(0.32, grey(1, 0.055));
    glare.setColorAt(0.46, grey(1, 0.018));
    glare.setColorAt(0.62, grey(1, 0));
    p.setBrush(glare);
    p.drawPath(roundedRect(glass, m.innerRadius));

    // Hinge.
    p.setBrush(vertical(hinge, {{0, grey(0.07)}, {0.45, grey(0.22)}, {1.0, grey(0.10)}}));
    p.drawRoundedRect(hinge, hinge.height() / 2, hinge.height() / 2);

    // Feet peeking out under the base.
    const double footW = 0.05 * W, footH = 0.004 * W;
    // At W = 1000 a foot is 4 high and reaches 2.8 below the base. The base is painted afterwards
    // and hides the upper part.
    const double footY = base.bottom() - footH / 2 + 0.0028 * W;
    p.setBrush(grey(0.1));
    for (double x : {base.left() + 0.065 * m.lidWidth, base.right() - 0.065 * m.lidWidth - footW})
        p.drawRoundedRect(QRectF(x, footY - footH / 2, footW, footH), footH / 2, footH / 2);

    // Base with its recess, outline and lip highlight.
    const LaptopBaseShape shape{0.145 * W, 0.34 * m.baseHeight};
    p.setBrush(vertical(base, {{0, grey(0.97)}, {0.1, grey(0.83)}, {0.45, grey(0.72)}, {0.86, grey(0.55)}, {1.0, grey(0.36)}}));
    p.drawPath(shape.path(base));
    p.setBrush(Qt::NoBrush);
    QPen outline(grey(0.3, 0.6), m.baseLine);
    outline.setCapStyle(Qt::FlatCap);
    p.setPen(outline);
    p.drawPath(shape.path(base));
    QPen lip(grey(1, 0.85), m.topEdgeLine);
    lip.setCapStyle(Qt::RoundCap);
    p.setPen(lip);
    // Takes the recess size from `shape` so that the highlight lies on the filled edge. The path
    // stops short of both ends, which leaves room for the round caps.
    p.drawPath(LaptopBaseShape::TopEdge{shape.recessWidth, shape.recessDepth}.path(base));
    p.restore();
}

} // namespace qv
