/*
 * Shows a conic gradient as an edge or a filled shape, either painted once in its still form or
 * turned by a layer animation under a mask. configure() stores the edge, hides the gradient layer
 * for a still one and brings animation and layout up to date. startTurning() is called after
 * configuring, layout and window changes alike, and does nothing while a turn is already running,
 * so these calls may come in any order.
 */
#include "parts/TurningGradientEdge.h"

#include "parts/InsettableShape.h"
#include "scene/Layer.h"
#include "scene/ConicStops.h"

#include "kit/Drawing.h"
#include "scene/MediaClock.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
const QString kTurn = QStringLiteral("turn");
}

void TurningGradientEdge::paintStill(QPainter& p, const QRectF& rect) const
{
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones.
    if (colors.empty() || !(rect.width() > 0) || !(rect.height() > 0))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A stillTurn of 0.25 gives 0.25 * 360 + 90 = 180 degrees.
    const QBrush brush(kit::conicGradient(rect.center(), conicStops(colors), stillTurn * 360 + 90));
    if (!lineWidth) {
        p.fillPath(InsettableShape::continuousRoundedRect(rect, cornerRadius), brush);
    } else {
        const double w = std::max(*lineWidth, 0.0);
        QPen pen(brush, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A pen paints half its width on either side of the path, so the path is inset by w / 2 to
        // keep the stroke within rect.
        p.drawPath(InsettableShape::rounded(cornerRadius).path(rect, w / 2));
    }
    p.restore();
}

TurningGradientView::TurningGradientView(QWidget* parent)
    : LayerView(parent)
    , m_gradient(Layer::create())
    , m_mask(Layer::create())
{
    m_gradient->gradientType = Layer::GradientType::conic;
    m_gradient->model.startPoint = QPointF(0.5, 0.5);
    m_gradient->model.endPoint = QPointF(0.5, 0);
    m_gradient->mask = m_mask;
    rootLayer()->addSublayer(m_gradient);
}

void TurningGradientView::configure(const TurningGradientEdge& edge)
{
    const bool geometry = edge.cornerRadius != m_edge.cornerRadius || edge.lineWidth != m_edge.lineWidth
        || edge.period != m_edge.period;
    const bool newPeriod = edge.period != m_edge.period;
    if (edge.colors != m_colorsSet) {
        m_gradient->gradientColors = edge.colors;
        m_colorsSet = edge.colors;
    }
    m_edge = edge;
    // startTurning() leaves an existing animation as it is, so the one with the old period has to
    // go first.
    if (newPeriod)
        m_gradient->removeAnimation(kTurn);
    m_gradient->hidden = edge.isStill();
    if (edge.isStill())
        m_gradient->removeAnimation(kTurn);
    if (geometry)
        layoutLayers();
    startTurning();
    scheduleFrames(); // a still edge asks for no more frames
    update();
}

void TurningGradientView::layoutLayers()
{
    const double w = width(), h = height();
    const double s = std::max(w, h);
    // The gradient gets a centred square so that its end point walks a circle and not an ellipse.
    // In a view of 200 by 80 the square is 200 wide and starts at y = -60; the mask, placed in the
    // square's own coordinates, starts at y = 60 and so lies exactly over the view.
    m_gradient->setFrame(QRectF((w - s) / 2, (h - s) / 2, s, s));
    m_mask->anchorPoint = QPointF(0, 0);
    m_mask->setFrame(QRectF((s - w) / 2, (s - h) / 2, w, h));
    const double inset = m_edge.lineWidth ? *m_edge.lineWidth / 2 : 0;
    const double radius = std::max(m_edge.cornerRadius - inset, 0.0);
    QPainterPath path;
    const QRectF r = QRectF(0, 0, w, h).adjusted(inset, inset, -inset, -inset);
    // A view smaller than the line width leaves a negative rectangle; the path then stays empty.
    if (r.width() >= 0 && r.height() >= 0)
        path.addRoundedRect(r, radius, radius);
    m_mask->path = path;
    if (m_edge.lineWidth) {
        m_mask->fillColor = QColor();
        m_mask->strokeColor = Qt::black;
        m_mask->lineWidth = *m_edge.lineWidth;
    } else {
        m_mask->fillColor = Qt::black;
        m_mask->strokeColor = QColor();
    }
    startTurning();
}

void TurningGradientView::windowChanged() { startTurning(); }

void TurningGradientView::startTurning()
{
    // Off screen nothing is started; windowChanged() tries again when the window changes.
    if (m_edge.isStill() || !isOnScreen() || m_gradient->animation(kTurn))
        return;
    LayerAnimation turn = LayerAnimation::keyframe(QStringLiteral("endPoint"));
    // The 49 points run clockwise from the top, and the last falls on the first, so the loop
    // closes without a jump. At i = 12 the angle is a quarter turn and the point is (1, 0.5).
    for (int i = 0; i <= 48; ++i) {
        const double theta = i / 48.0 * 2 * M_PI;
        turn.values.emplace_back(0.5 + 0.5 * std::sin(theta), 0.5 - 0.5 * std::cos(theta));
    }
    turn.duration = m_edge.period > 0 ? m_edge.period : 6;
    turn.repeatCount = LayerAnimation::infinite;
    turn.removedOnCompletion = false;
    turn.beginTime = rootLayer()->timeFromMedia(MediaClock::now());
    m_gradient->addAnimation(turn, kTurn);
    scheduleFrames();
}

void TurningGradientView::paintEvent(QPaintEvent* event)
{
    // The gradient layer is hidden for a still edge, so the still form is painted here in its
    // place.
    if (m_edge.isStill()) {
        QPainter p(this);
        m_edge.paintStill(p, QRectF(rect()));
        return;
    }
    LayerView::paintEvent(event);
}

} // namespace qv
