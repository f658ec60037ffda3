#include "parts/RollingNumber.h"

#include "kit/Kit.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qv {

kit::View RollingNumber::view(kit::Motion* motion, const QString& id, const QString& text, const kit::Font& font,
                              const Animation& animation, double minimumScale)
{
    const auto part = motion ? motion->part<RollingNumber>(id) : std::make_shared<RollingNumber>();
    part->setText(text, font, animation, minimumScale);
    return kit::Animated(part).id(id);
}

void RollingNumber::setText(const QString& text, const kit::Font& font, const Animation& animation,
                            double minimumScale)
{
    m_font = font;
    m_minimumScale = minimumScale;
    if (text == m_text)
        return;
    m_animation = animation;
    m_previous = m_text;
    m_text = text;
    // The first text, and every text while motion is held, shows at once.
    m_rolling = motionAllowed() && !m_previous.isEmpty() && animation.duration > 0;
    if (m_rolling) {
        m_start = now();
        startMoving();
    }
}

kit::View RollingNumber::textView(const QString& text) const
{
    return kit::Text(text).font(m_font.monospacedDigit()).lineLimit(1).minimumScaleFactor(m_minimumScale);
}

kit::View RollingNumber::resting() const
{
    m_laidText = m_text;
    return textView(m_text);
}

bool RollingNumber::movingAt(double t) const
{
    return m_rolling && t >= m_start && t < m_start + m_animation.duration;
}

double RollingNumber::progressAt(double t) const
{
    if (!movingAt(t))
        return 1;
    return m_animation.curve.valueForProgress(std::clamp((t - m_start) / m_animation.duration, 0.0, 1.0));
}

namespace {

// Lays out and paints `view` in `bounds` with a layout of its own: the part is
// drawn while another layout paints, maybe the one kit::render shares.
void draw(QPainter& painter, const kit::View& view, const QRectF& bounds, const kit::Env& env)
{
    kit::Layout layout;
    layout.run(view, bounds.size(), env);
    painter.translate(bounds.topLeft());
    layout.paint(painter);
    painter.translate(-bounds.topLeft());
}

} // namespace

void RollingNumber::paintAt(QPainter& painter, const QRectF& rect, const kit::Env& env, double t) const
{
    if (!movingAt(t)) {
        // At rest with a text its layout did not lay out: drawn as that layout draws it.
        draw(painter, textView(m_text), rect, env);
        return;
    }
    const double p = progressAt(t);
    kit::Env e = env;
    // The fill is laid over the whole text, so it stays put while characters move through it.
    if (!e.foregroundSpan)
        e.foregroundSpan = kit::Env::Span{QTransform::fromTranslate(rect.x(), rect.y()) * painter.worldTransform(),
                                          rect.size()};

    // The cells of the characters that changed; a text of another length rolls whole.
    QPainterPath rolling;
    const kit::ResolvedFont rf = kit::resolveFont(m_font.monospacedDigit());
    const double lineHeight = rf.ascent + rf.descent;
    if (m_previous.size() == m_text.size() && rf.valid && lineHeight > 0) {
        const double scale = rect.height() / lineHeight;
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            if (m_text.at(i) == m_previous.at(i))
                continue;
            const double x0 = kit::textAdvance(rf, m_text.left(i), true) * scale;
            const double x1 = kit::textAdvance(rf, m_text.left(i + 1), true) * scale;
            rolling.addRect(QRectF(rect.x() + x0, rect.y(), x1 - x0, rect.height()));
        }
    } else {
        rolling.addRect(rect);
    }

    QPainterPath still;
    still.addRect(rect);
    still = still.subtracted(rolling);
    if (!still.isEmpty()) {
        painter.save();
        painter.setClipPath(still, Qt::IntersectClip);
        draw(painter, textView(m_text), rect, e);
        painter.restore();
    }

    const double shift = rect.height();
    painter.save();
    painter.setClipPath(rolling, Qt::IntersectClip);
    painter.save();
    painter.setOpacity(painter.opacity() * (1 - p));
    draw(painter, textView(m_previous), rect.translated(0, -shift * p), e);
    painter.restore();
    painter.setOpacity(painter.opacity() * p);
    draw(painter, textView(m_text), rect.translated(0, shift * (1 - p)), e);
    painter.restore();
}

} // namespace qv
