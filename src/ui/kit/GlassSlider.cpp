/*
 * Paints a fraction as a track, a fill and a knob, and turns pointer positions back into
 * fractions. The value lives behind the binding, not in the widget: painting and accessibility
 * read it through m_value.get, while presses, drags and screen readers write it through
 * m_value.set, and each path tolerates a missing function. One clamp guards the value on its way
 * to the geometry, the binding and screen readers. Hover is separate state, eased between 0 and 1,
 * that only swells the knob and the shadows.
 */
#include "ui/kit/GlassSlider.h"

#include "kit/Drawing.h"
#include "ui/kit/SettingsSlider.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

namespace qv {

namespace {
// NaN is caught first because std::clamp would hand it straight back; it reads as 0.
double glassFraction(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }
} // namespace

GlassSlider::GlassSlider(Binding<double> value, const Theme& theme, QWidget* parent)
    : QWidget(parent)
    , m_value(std::move(value))
    , m_theme(theme)
    , m_motion(new QVariantAnimation(this))
{
    accessible::install();
    setAttribute(Qt::WA_Hover);
    UI::followChrome(this, m_theme);
    setFixedHeight(18);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_motion->setDuration(150);
    m_motion->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_hover = v.toReal();
        update();
    });
}

// The knob is 18 wide and centred on the value until it meets an end: at width 160, 0.5 gives 80 -
// 9 = 71, while 1 gives 151, held to 142. Under 18 wide the outer max keeps it at 0.
qreal GlassSlider::knobX(qreal w, double value)
{
    return std::max<qreal>(0, std::min<qreal>(w * glassFraction(value) - 9, w - 18));
}

// Never shorter than the track is high (7), so a value of 0 still shows a round dot.
qreal GlassSlider::fillWidth(qreal w, double value) { return std::max<qreal>(w * glassFraction(value), 7); }

double GlassSlider::fractionAt(qreal x, qreal w)
{
    // A width under 1 is not divided by, which keeps a zero width from producing infinity or NaN.
    const double f = w < 1 ? x : x / w;
    return glassFraction(f);
}

double GlassSlider::accessibleValue() const { return glassFraction(m_value.get ? m_value.get() : 0.0); }

QString GlassSlider::accessibleValueText() const { return SliderModel::percent(accessibleValue()); }

void GlassSlider::setAccessibleValue(double fraction)
{
    if (!m_value.set)
        return;
    m_value.set(glassFraction(fraction));
    update();
    accessible::valueChanged(this, accessibleValue());
}

bool GlassSlider::event(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        const qreal target = event->type() == QEvent::HoverEnter ? 1 : 0;
        m_motion->stop();
        if (UI::animates()) {
            // Starting from the present m_hover lets a pointer that leaves halfway ease back from
            // there without a jump.
            m_motion->setStartValue(m_hover);
            m_motion->setEndValue(target);
            m_motion->start();
        } else {
            m_hover = target;
            update();
        }
    }
    return QWidget::event(event);
}

void GlassSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_value.set)
        m_value.set(fractionAt(event->position().x(), width()));
    update();
}

void GlassSlider::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no button of its own, so the held buttons are tested; a drag past
    // either end is clamped by fractionAt.
    if ((event->buttons() & Qt::LeftButton) && m_value.set)
        m_value.set(fractionAt(event->position().x(), width()));
    update();
}

void GlassSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const double v = m_value.get ? m_value.get() : 0;
    // A hover set without an event (a picture) shows as hovered.
    const qreal hover = underMouse() && m_motion->state() != QAbstractAnimation::Running ? 1 : m_hover;
    const QColor accent = UI::color(m_theme.accent);
    const QRectF track(0, 5.5, w, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(UI::color(m_theme.textPrimary, 0.1));
    p.drawPath(kit::continuousRoundedRect(track, 3.5));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(UI::color(m_theme.textPrimary, 0.06), 1));
    p.drawPath(kit::continuousRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), 3));

    const QPainterPath fill = kit::continuousRoundedRect(QRectF(0, 5.5, fillWidth(w, v), 7), 3.5);
    UI::shadow(p, fill, UI::withAlpha(accent, 0.5), 3 + 3 * hover, QPointF(0, 0));
    QLinearGradient g(0, 0, std::max<qreal>(fillWidth(w, v), 1), 0);
    g.setColorAt(0, UI::withAlpha(accent, 0.75));
    g.setColorAt(1, accent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(fill);

    const qreal scale = UI::animates() ? 1 + 0.12 * hover : 1;
    const QPointF centre(knobX(w, v) + 9, 9);
    p.translate(centre);
    p.scale(scale, scale);
    QPainterPath knob;
    knob.addEllipse(QPointF(0, 0), 9, 9);
    UI::shadow(p, knob, QColor::fromRgbF(0, 0, 0, 0.35f), 3 + 2 * hover, QPointF(0, 1));
    QRadialGradient pearl(QPointF(-9, -9), 18);
    pearl.setColorAt(0, Qt::white);
    pearl.setColorAt(1, QColor::fromRgbF(0.9f, 0.9f, 0.9f));
    p.setBrush(pearl);
    p.drawPath(knob);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(UI::withAlpha(accent, 0.55), 1.5));
    p.drawEllipse(QPointF(0, 0), 8.25, 8.25);
}

} // namespace qv
