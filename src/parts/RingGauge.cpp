#include "parts/RingGauge.h"

#include "parts/GradientRamp.h"
#include "kit/Drawing.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace qv {

RingGauge::RingGauge(double value, double lineWidth, const QColor& tint, const QColor& track,
                     const ViewEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_value(value)
    , m_lineWidth(lineWidth)
    , m_tint(tint)
    , m_shownTint(tint)
    , m_track(track)
    , m_environment(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

double RingGauge::fraction(double value)
{
    if (!std::isfinite(value))
        return value > 0 ? 1 : 0; // NaN fails both tests and gives 0
    return std::clamp(value, 0.0, 1.0);
}

bool RingGauge::animates() const
{
    return m_environment.allowsMotion();
}

double RingGauge::shownFraction() const
{
    if (!motionMode() && !isGliding())
        return fraction(m_value);
    if (!m_appeared)
        return 0;
    return m_shown;
}

bool RingGauge::isGliding() const
{
    return m_glide && m_glide->state() == QAbstractAnimation::Running;
}

void RingGauge::setEnvironment(const ViewEnvironment& environment)
{
    m_environment = environment;
    update();
}

void RingGauge::animateTo(double target, int ms)
{
    if (!m_glide) {
        m_glide = new QVariantAnimation(this);
        m_glide->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_shown = v.toDouble();
            update();
        });
    }
    m_glide->stop();
    m_glide->setDuration(ms);
    m_glide->setStartValue(m_shown);
    m_glide->setEndValue(target);
    m_glide->start();
}

void RingGauge::showEvent(QShowEvent*)
{
    if (m_appeared)
        return;
    m_appeared = true;
    const double f = fraction(m_value);
    m_settled = f;
    if (motionMode()) {
        m_shown = 0;
        animateTo(f, growMs);
    } else {
        m_shown = f;
    }
}

void RingGauge::setValue(double value)
{
    const double f = fraction(value);
    const double before = fraction(m_value);
    m_value = value;
    const bool changed = std::abs(f - m_settled.value_or(f)) >= glideThreshold;
    if (m_appeared && f != before)
        m_settled = f;
    if (m_appeared && animates() && changed)
        animateTo(f, glideMs);
    else {
        if (m_glide)
            m_glide->stop();
        m_shown = f;
    }
    update();
}

void RingGauge::setTint(const QColor& tint)
{
    if (tint == m_tint)
        return;
    const QColor from = m_shownTint;
    m_tint = tint;
    if (!animates() || !m_appeared) {
        m_shownTint = tint;
        update();
        return;
    }
    if (!m_tintFade) {
        m_tintFade = new QVariantAnimation(this);
        m_tintFade->setDuration(tintMs);
        m_tintFade->setEasingCurve(QEasingCurve::InOutQuad);
        m_tintFade->setStartValue(0.0);
        m_tintFade->setEndValue(1.0);
    }
    m_tintFade->stop();
    disconnect(m_tintFade, nullptr, this, nullptr);
    connect(m_tintFade, &QVariantAnimation::valueChanged, this, [this, from](const QVariant& v) {
        m_shownTint = GradientRamp::mix(from, m_tint, v.toDouble());
        update();
    });
    m_tintFade->start();
}

void RingGauge::paint(QPainter& painter, const QRectF& bounds, double f, double shown, double lineWidth,
                      const QColor& tint, const QColor& track)
{
    const double d = std::min(bounds.width(), bounds.height());
    if (!(d > 0))
        return;
    QRectF circle(0, 0, d, d);
    circle.moveCenter(bounds.center());
    const double h = lineWidth / 2;
    circle.adjust(h, h, -h, -h);
    // The lit arc in sixteenths of a degree, as drawArc takes it.
    const bool lit = f > 0 && shown > 0;
    const double s = std::min(shown, 1.0);
    const int span = lit && s < 1 ? -int(std::lround(s * 360 * 16)) : 0;

    const auto draw = [&](QPainter& p) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        QPen trackPen(track, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        trackPen.setMiterLimit(10);
        p.setPen(trackPen);
        p.drawEllipse(circle);
        if (lit) {
            const QColor start = GradientRamp::mix(tint, Qt::white, 0.29);
            const QConicalGradient g = kit::conicGradient(circle.center(), {{0, start}, {1, tint}});
            QPen arcPen(QBrush(g), lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
            arcPen.setMiterLimit(10);
            p.setPen(arcPen);
            if (s >= 1)
                p.drawEllipse(circle);
            else
                p.drawArc(circle, 90 * 16, span);
        }
        p.restore();
    };
    // A countdown's ring moves a sixteenth of a degree in hours: the seconds
    // between copy its pixels rather than stroke a gradient again.
    const QString key = kit::keptKey(QLatin1StringView("ring|"), circle.x(), circle.y(), circle.width(), lineWidth,
                                     track.rgba(), tint.rgba(), lit ? (s >= 1 ? 1 : 0) : -1, span);
    kit::drawKept(painter, key, circle.adjusted(-h - 1, -h - 1, h + 1, h + 1), draw, true);
}

void RingGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), fraction(m_value), shownFraction(), m_lineWidth, m_shownTint, m_track);
}

} // namespace qv
