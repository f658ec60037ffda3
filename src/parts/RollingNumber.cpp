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
    m_kept = {};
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
    QList<QRectF> cells;
    const kit::ResolvedFont rf = kit::resolveFont(m_font.monospacedDigit());
    const double lineHeight = rf.ascent + rf.descent;
    if (m_previous.size() == m_text.size() && rf.valid && lineHeight > 0) {
        const double scale = rect.height() / lineHeight;
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            if (m_text.at(i) == m_previous.at(i))
                continue;
            const double x0 = kit::textAdvance(rf, m_text.left(i), true) * scale;
            const double x1 = kit::textAdvance(rf, m_text.left(i + 1), true) * scale;
            cells.push_back(QRectF(rect.x() + x0, rect.y(), x1 - x0, rect.height()));
        }
    } else {
        cells.push_back(rect);
    }
    if (m_animation.keptFrames && paintKept(painter, rect, e, p, cells))
        return;
    QPainterPath rolling;
    for (const QRectF& cell : std::as_const(cells))
        rolling.addRect(cell);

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

bool RollingNumber::paintKept(QPainter& painter, const QRectF& rect, const kit::Env& env, double p,
                              const QList<QRectF>& cells) const
{
    // Only where the painter maps points to device pixels by a plain scale and offset.
    const QTransform& world = painter.worldTransform();
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    if (world.type() > QTransform::TxScale || world.m11() != world.m22() || !(world.m11() > 0))
        return false;
    const double scale = world.m11() * dpr;
    const QPointF device = world.map(rect.topLeft()) * dpr;
    const QPointF whole(std::floor(device.x()), std::floor(device.y()));
    const QPointF phase = device - whole;
    const int room = 4; // device pixels about the rect for ink beyond it
    const QSize pixels = (QSizeF(rect.width() * scale, rect.height() * scale) + QSizeF(2 * room + 1, 2 * room + 1)).toSize();
    if (pixels.isEmpty() || pixels.width() > 4096 || pixels.height() > 4096)
        return false;
    if (m_kept.text.isNull() || m_kept.size != rect.size() || m_kept.scale != scale || m_kept.phase != phase) {
        const auto picture = [&](const QString& text) {
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::transparent);
            QPainter ip(&image);
            ip.setRenderHints(painter.renderHints());
            draw(ip, textView(text), QRectF((QPointF(room, room) + phase) / scale, rect.size()), env);
            return image;
        };
        m_kept = {picture(m_previous), picture(m_text), rect.size(), phase, scale};
    }
    // In the pictures' pixels (their 0,0 lies `room` above and left of the
    // rect's device pixel): the rect's rows and each cell's columns, rounded.
    const QTransform toLogical = world.inverted();
    const QPointF origin = whole - QPointF(room, room);
    const auto column = [&](double x) { return int(std::lround((world.map(QPointF(x, 0)).x() * dpr) - origin.x())); };
    const int top = int(std::lround(room + phase.y()));
    const int bottom = int(std::lround(room + phase.y() + rect.height() * scale));
    // Lays `image`'s pixels [x0, x1) × [top, bottom) moved down by `dy` device pixels, cut to the rect's rows.
    const auto lay = [&](const QImage& image, int x0, int x1, int dy) {
        const int y0 = std::max(top, top + dy), y1 = std::min(bottom, bottom + dy);
        if (x1 <= x0 || y1 <= y0)
            return;
        const QRectF target(toLogical.map((origin + QPointF(x0, y0)) / dpr),
                            toLogical.map((origin + QPointF(x1, y1)) / dpr));
        painter.drawImage(target, image, QRectF(x0, y0 - dy, x1 - x0, y1 - y0));
    };
    // The still characters between the cells, then each cell's old text
    // leaving upward and new one rising, at whole device pixels.
    const int shift = bottom - top;
    const int up = int(std::lround(shift * p)), down = shift - up;
    int x = column(rect.left());
    for (const QRectF& cell : cells) {
        const int c0 = column(cell.left()), c1 = column(cell.right());
        lay(m_kept.text, x, c0, 0);
        x = std::max(x, c1);
        const double opacity = painter.opacity();
        painter.setOpacity(opacity * (1 - p));
        lay(m_kept.previous, c0, c1, -up);
        painter.setOpacity(opacity * p);
        lay(m_kept.text, c0, c1, down);
        painter.setOpacity(opacity);
    }
    lay(m_kept.text, x, column(rect.right()), 0);
    return true;
}

} // namespace qv
