#include "parts/RollingNumber.h"

#include "kit/Kit.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace qv {

namespace {
kit::View textView(const QString& text, const kit::Font& font, const QColor& color)
{
    return kit::Text(text)
        .font(font)
        .foreground(color)
        .lineLimit(1)
        .minimumScaleFactor(RollingNumber::minimumScale)
        .frame({.maxWidth = kit::kInfinity, .maxHeight = kit::kInfinity});
}
} // namespace

RollingNumber::RollingNumber(const QString& text, const kit::Font& font, Animation animation,
                             const ViewEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_animation(std::move(animation))
    , m_environment(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void RollingNumber::setEnvironment(const ViewEnvironment& environment)
{
    m_environment = environment;
    update();
}

void RollingNumber::setColor(const QColor& color)
{
    m_color = color;
    update();
}

bool RollingNumber::isRolling() const
{
    return m_roll && m_roll->state() == QAbstractAnimation::Running;
}

void RollingNumber::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_previous = m_text;
    m_text = text;
    updateGeometry();
    if (!m_environment.allowsMotion()) {
        if (m_roll)
            m_roll->stop();
        m_progress = 1;
        update();
        return;
    }
    if (!m_roll) {
        m_roll = new QVariantAnimation(this);
        m_roll->setStartValue(0.0);
        m_roll->setEndValue(1.0);
        connect(m_roll, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_progress = v.toDouble();
            update();
        });
    }
    m_roll->stop();
    m_roll->setDuration(m_animation.durationMs);
    m_roll->setEasingCurve(m_animation.curve);
    m_progress = 0;
    m_roll->start();
}

QSize RollingNumber::sizeHint() const
{
    const kit::ResolvedFont rf = kit::resolveFont(font());
    if (!rf.valid)
        return {};
    const double w = kit::textAdvance(rf, m_text, true);
    return QSize(int(std::ceil(w)), int(std::ceil(rf.ascent + rf.descent)));
}

void RollingNumber::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    if (m_progress >= 1 || !isRolling()) {
        kit::render(painter, textView(m_text, font(), m_color), r);
        return;
    }
    // Counting upward: the old text leaves to the top, the new one comes from below.
    const double shift = r.height() * 0.6;
    painter.setClipRect(r);
    painter.save();
    painter.setOpacity(1 - m_progress);
    kit::render(painter, textView(m_previous, font(), m_color), r.translated(0, -shift * m_progress));
    painter.restore();
    painter.setOpacity(m_progress);
    kit::render(painter, textView(m_text, font(), m_color), r.translated(0, shift * (1 - m_progress)));
}

} // namespace qv
