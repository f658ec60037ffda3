/*
 * Draws the pointer of an interaction demo over a tile, with its click ring, carried symbol and
 * gesture chip. follow() compares the player's state with what it last saw and starts animations
 * for what changed; their ticks ask for repaints, and paint() reads their current values into a
 * Look. paintStill() builds a Look straight from a given state, and both end in paintLook().
 * setTile() stores the size and places without retargeting, so a change there takes effect at the
 * next follow().
 */
#include "host/InteractionDemoLayer.h"

#include "kit/SymbolLibrary.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {

const QColor kViolet = QColor::fromRgbF(0.55f, 0.42f, 1.0f);

void animate(QVariantAnimation& a, const QVariant& from, const QVariant& to, const DemoTransition& how)
{
    // Stopped first, so that the new values do not act on a run in progress. Seconds become
    // milliseconds, 0.46 to 460, and a duration of zero or less takes the end value at once.
    a.stop();
    a.setStartValue(from);
    a.setEndValue(to);
    a.setEasingCurve(how.curve);
    a.setDuration(std::max(0, int(std::lround(how.duration * 1000.0))));
    a.start();
}

QString chipSymbol(const DemoState& s)
{
    using O = InteractionDemo::Outcome;
    using G = WidgetInteractionGuide::Gesture;
    if (s.outcome) {
        switch (*s.outcome) {
        case O::opens: return QStringLiteral("arrow.up.forward.app.fill");
        case O::copied: return QStringLiteral("doc.on.doc.fill");
        case O::runs: return QStringLiteral("play.fill");
        }
    }
    switch (s.gesture.value_or(G::click)) {
    case G::click: return QStringLiteral("cursorarrow.click.2");
    case G::scroll: return QStringLiteral("arrow.up.and.down");
    case G::point: return QStringLiteral("cursorarrow.rays");
    case G::type: return QStringLiteral("keyboard");
    case G::drag: return QStringLiteral("hand.draw");
    }
    return {};
}

QPainterPath arrowPath()
{
    QPainterPath p;
    p.moveTo(0, 0);
    for (const QPointF& q : {QPointF(0, 17.2), QPointF(4.3, 13.2), QPointF(7.3, 20.2), QPointF(10.1, 19), QPointF(7.2, 12.2),
                             QPointF(12.9, 12.2)})
        p.lineTo(q);
    p.closeSubpath();
    return p;
}

} // namespace

InteractionDemoLayer::InteractionDemoLayer(InteractionDemoPlayer* player, QObject* parent)
    : QObject(parent)
    , m_player(player)
{
    for (QVariantAnimation* a : {&m_move, &m_fade, &m_ring, &m_bounce})
        connect(a, &QVariantAnimation::valueChanged, this, &InteractionDemoLayer::repaintNeeded);
    // Gives the fade a valid 0 from the start. m_move gets no values, so its current value is
    // invalid until its first run, which follow() and paint() test for.
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(0.0);
}

void InteractionDemoLayer::setTile(QSizeF size, const QMap<QString, QPointF>& places)
{
    m_size = size;
    m_places = places;
}

QPointF InteractionDemoLayer::target(const DemoState& state, QSizeF size, const QMap<QString, QPointF>& places)
{
    // The first anchor with a known place wins, in the state's order. Without one the position is
    // a fraction of the size: (0.5, 0.25) of 200 by 100 is (100, 25).
    for (const QString& name : state.anchors)
        if (const auto it = places.constFind(name); it != places.constEnd())
            return *it;
    return {state.position.x() * size.width(), state.position.y() * size.height()};
}

double InteractionDemoLayer::chipLeft(double x, double width, double counterScale)
{
    // Near the right edge the chip moves to the left of the tip: at a counter scale of 1, x = 190
    // gives 118 there instead of 204.
    const double k = width - chipEdge * counterScale < x ? -72 : 14;
    return x + k * counterScale;
}

void InteractionDemoLayer::follow()
{
    if (!m_player)
        return;
    const DemoState& s = m_player->state();
    if (!s.demo) {
        for (QVariantAnimation* a : {&m_move, &m_ring, &m_bounce})
            a->stop();
        animate(m_fade, 0.0, 0.0, {});
        m_visible = false;
        // The counts are caught up, so the next demo does not open with a ring or bounce for
        // clicks left over from this one.
        m_clicks = s.clicks;
        m_beats = s.clicks + s.notches;
        emit repaintNeeded();
        return;
    }
    const QPointF to = target(s, m_size, m_places);
    // An unchanged target leaves a move in progress alone. A new one starts from where the pointer
    // is now, even mid-move; before the first move the pointer appears at the target.
    if (to != m_to) {
        const QPointF from = m_move.state() == QAbstractAnimation::Running || m_move.currentValue().isValid()
            ? m_move.currentValue().toPointF()
            : to;
        animate(m_move, from, to, s.pointerMotion);
        m_to = to;
    }
    if (s.visible != m_visible) {
        // Turning round mid-fade goes on from the opacity reached, so the pointer does not jump.
        const double now = m_fade.currentValue().isValid() ? m_fade.currentValue().toDouble() : 0.0;
        animate(m_fade, now, s.visible ? 1.0 : 0.0, s.fade);
        m_visible = s.visible;
    }
    if (s.clicks != m_clicks) {
        animate(m_ring, 0.0, 1.0, {0.46, QEasingCurve::Linear});
        m_clicks = s.clicks;
    }
    // A click raises this sum too, so it starts both the ring and the bounce; a notch starts the
    // bounce alone.
    if (s.clicks + s.notches != m_beats) {
        animate(m_bounce, 0.0, 1.0, {0.3, QEasingCurve::Linear});
        m_beats = s.clicks + s.notches;
    }
    emit repaintNeeded();
}

void InteractionDemoLayer::paint(QPainter& painter, double hostScale) const
{
    if (!m_player || !m_player->state().demo)
        return;
    Look look;
    look.tip = m_move.currentValue().isValid() ? m_move.currentValue().toPointF() : m_to;
    look.opacity = m_fade.currentValue().isValid() ? m_fade.currentValue().toDouble() : 0.0;
    // 1 is the resting value, at which paintLook() draws no ring and no pulse, so a stopped run
    // leaves nothing half drawn.
    look.ring = m_ring.state() == QAbstractAnimation::Running ? m_ring.currentValue().toDouble() : 1.0;
    look.bounce = m_bounce.state() == QAbstractAnimation::Running ? m_bounce.currentValue().toDouble() : 1.0;
    paintLook(painter, m_player->state(), look, m_size, hostScale);
}

void InteractionDemoLayer::paintStill(QPainter& painter, const DemoState& state, QSizeF size,
                                      const QMap<QString, QPointF>& places, double hostScale)
{
    if (!state.demo)
        return;
    Look look;
    look.tip = target(state, size, places);
    look.opacity = state.visible ? 1 : 0;
    paintLook(painter, state, look, size, hostScale);
}

void InteractionDemoLayer::paintLook(QPainter& painter, const DemoState& state, const Look& look, QSizeF size,
                                     double hostScale)
{
    if (look.opacity <= 0)
        return;
    const double c = counterScale(hostScale);
    const double x = look.tip.x(), y = look.tip.y();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * look.opacity);

    // The click ring: 0.25 → 1 in scale and 0.95 → 0 in opacity over 0.45 s.
    if (look.ring < 1) {
        // The ring waits 0.01 s of the 0.46 s run, then grows for 0.45 s. Halfway, at 0.23 s, t is
        // 0.22 / 0.45, about 0.49, for a scale of 0.62 times c and an opacity of 0.49.
        const double t = std::clamp((look.ring - 0.01 / 0.46) / (0.45 / 0.46), 0.0, 1.0);
        const double scale = (0.25 + 0.75 * t) * c;
        const double opacity = 0.95 * (1 - t);
        const double r = ringSize / 2 * scale;
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        QColor fill = kViolet;
        fill.setAlphaF(0.35f);
        painter.setBrush(fill);
        painter.setPen(QPen(Qt::white, 2 * scale));
        // The pen is 2 * scale wide, so a radius one scale shorter puts the outer edge of the
        // stroke at r.
        painter.drawEllipse(QPointF(x, y), r - scale, r - scale);
        painter.restore();
    }

    if (state.carried) {
        painter.save();
        painter.translate(x + 6 * c, y + 10 * c);
        painter.scale(c, c);
        QColor ink(255, 255, 255);
        ink.setAlphaF(0.92f);
        SymbolLibrary::instance().draw(painter, *state.carried, QRectF(0, 0, 24, 24), ink);
        painter.restore();
    }

    if (state.gesture) {
        const QString title = state.outcome ? InteractionDemo::title(*state.outcome)
                                            : WidgetInteractionGuide::title(*state.gesture);
        QFont font;
        font.setPointSizeF(10.5);
        font.setBold(true);
        const QFontMetricsF metrics(font);
        const double symbol = 12;
        const QSizeF chip(8 + symbol + 5 + metrics.horizontalAdvance(title) + 8, 4 + std::max(symbol, metrics.height()) + 4);
        painter.save();
        painter.translate(chipLeft(x, size.width(), c), y + 22 * c);
        painter.scale(c, c);
        const QRectF box(QPointF(0, 0), chip);
        painter.setPen(QPen(QColor(255, 255, 255, 140), 0.8));
        painter.setBrush(kViolet);
        painter.drawRoundedRect(box.adjusted(0.4, 0.4, -0.4, -0.4), chip.height() / 2, chip.height() / 2);
        // The symbol bounces once for every click and scroll notch.
        const double pulse = look.bounce < 1 ? 1 + 0.2 * std::sin(look.bounce * M_PI) : 1;
        const QRectF glyph(8, (chip.height() - symbol) / 2, symbol, symbol);
        // At its height, with bounce at 0.5, the symbol is 12 * 1.2 = 14.4 wide, growing about its
        // centre.
        const double g = symbol * pulse;
        SymbolLibrary::instance().draw(painter, chipSymbol(state),
                                       QRectF(glyph.center().x() - g / 2, glyph.center().y() - g / 2, g, g), Qt::white);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(8 + symbol + 5, 0, chip.width(), chip.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
        painter.restore();
    }

    // Drawn last, over the symbol and the chip. The path has its tip at the origin and is scaled
    // there, so a pressed arrow shrinks to 0.9 without leaving its target.
    painter.save();
    painter.translate(x, y);
    const double arrow = state.pressed ? c * 0.9 : c;
    painter.scale(arrow, arrow);
    const QPainterPath path = arrowPath();
    painter.fillPath(path.translated(0, 1.5), QColor(0, 0, 0, 70));
    painter.fillPath(path, Qt::black);
    QPen rim(Qt::white, 1.5);
    rim.setCapStyle(Qt::FlatCap);
    rim.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(path, rim);
    painter.restore();

    painter.restore();
}

} // namespace qv
