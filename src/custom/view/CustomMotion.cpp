#include "CustomMotion.h"

#include "kit/Layout.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

namespace {

bool allFinite(const QList<double>& values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Lays out and paints `view` in `bounds` with a layout of its own: the move is
// drawn while the tile's layout paints.
void drawAt(QPainter& painter, const kit::View& view, const QRectF& bounds, const kit::Env& env)
{
    kit::Layout layout;
    layout.run(view, bounds.size(), env);
    painter.save();
    painter.translate(bounds.topLeft());
    layout.paint(painter);
    painter.restore();
}

// One place of a move in one laid-out drawing. The move itself is kept in the
// tile's Motion; each fit level the tile tries lays out a place of its own,
// drawn at the move's time.
class MovePlace final : public kit::AnimatedPart {
public:
    MovePlace(std::shared_ptr<const CustomValueMotion> move, kit::View resting,
          std::function<void(QPainter&, const QRectF&, const kit::Env&, double)> frame)
        : m_move(std::move(move)), m_resting(std::move(resting)), m_frame(std::move(frame))
    {
    }
    kit::View resting() const override { return m_resting; }
    // The place keeps no clock: it asks the move's.
    bool movingAt(double) const override { return m_move->movingAt(m_move->clock()); }
    void paintAt(QPainter& painter, const QRectF& rect, const kit::Env& env, double t) const override
    {
        m_frame(painter, rect, env, std::isinf(t) ? t : m_move->clock());
    }

private:
    std::shared_ptr<const CustomValueMotion> m_move;
    kit::View m_resting;
    std::function<void(QPainter&, const QRectF&, const kit::Env&, double)> m_frame;
};

// A drawing at rest as laid out; once the move holds other values (given
// in place, with no layout) it draws those in the same place.
class RestingPlace final : public kit::AnimatedPart {
public:
    RestingPlace(std::shared_ptr<const CustomValueMotion> move, kit::View resting,
                 std::function<kit::View(const QList<double>&)> make)
        : m_move(std::move(move)), m_laid(m_move->changes()), m_resting(std::move(resting)), m_make(std::move(make))
    {
    }
    const CustomValueMotion* move() const { return m_move.get(); }
    kit::View resting() const override { return m_resting; }
    bool movingAt(double) const override { return false; }
    bool restsAsLaidOut() const override { return m_move->changes() == m_laid; }
    void paintAt(QPainter& painter, const QRectF& rect, const kit::Env& env, double) const override
    {
        drawAt(painter, m_make(m_move->valuesAt(m_move->clock())), rect, env);
    }

private:
    std::shared_ptr<const CustomValueMotion> m_move;
    quint64 m_laid;
    kit::View m_resting;
    std::function<kit::View(const QList<double>&)> m_make;
};

} // namespace

void CustomValueMotion::start()
{
    m_start = now();
    m_moving = true;
    startMoving();
}

void CustomValueMotion::setValues(const QList<double>& values)
{
    if (!allFinite(values) || (m_valuesSet && values == m_to))
        return;
    const bool moves = m_valuesSet && motionAllowed() && values.size() == m_to.size();
    m_from = moves ? valuesAt(now()) : values;
    m_to = values;
    m_valuesSet = true;
    ++m_changes;
    if (moves)
        start();
    else
        m_moving = false;
}

void CustomValueMotion::setText(const QString& text)
{
    if (m_textSet && text == m_text)
        return;
    const bool moves = m_textSet && motionAllowed();
    m_previousText = m_text;
    m_text = text;
    m_textSet = true;
    ++m_changes;
    if (moves)
        start();
    else
        m_moving = false;
}

void CustomValueMotion::keepValues(const QList<double>& values)
{
    if (m_valuesSet && values == m_to)
        return;
    m_from = m_to = values;
    m_valuesSet = true;
    m_moving = false;
    ++m_changes;
}

void CustomValueMotion::setLabel(const QString& label)
{
    if (label == m_label)
        return;
    m_label = label;
    ++m_changes;
}

double CustomValueMotion::progressAt(double t) const
{
    if (!movingAt(t))
        return 1;
    static const QEasingCurve easeOut(QEasingCurve::OutCubic);
    return easeOut.valueForProgress(std::clamp((t - m_start) / seconds, 0.0, 1.0));
}

QList<double> CustomValueMotion::valuesAt(double t) const
{
    if (!movingAt(t))
        return m_to;
    const double p = progressAt(t);
    QList<double> out;
    out.reserve(m_to.size());
    for (qsizetype i = 0; i < m_to.size(); ++i)
        out.append(m_from.value(i, m_to[i]) + (m_to[i] - m_from.value(i, m_to[i])) * p);
    return out;
}

namespace CustomMotion {

namespace {

// The move kept under `id`, handed what `give` gives it; none without a motion.
template<typename Give>
std::shared_ptr<const CustomValueMotion> given(kit::Motion* motion, const QString& id, Give give)
{
    if (!motion)
        return nullptr;
    const auto move = motion->part<CustomValueMotion>(id);
    give(*move);
    return move;
}

} // namespace

std::shared_ptr<const CustomValueMotion> values(kit::Motion* motion, const QString& id, const QList<double>& values)
{
    return given(motion, id, [&](CustomValueMotion& m) { m.setValues(values); });
}

std::shared_ptr<const CustomValueMotion> text(kit::Motion* motion, const QString& id, const QString& text)
{
    return given(motion, id, [&](CustomValueMotion& m) { m.setText(text); });
}

std::shared_ptr<const CustomValueMotion> kept(kit::Motion* motion, const QString& id, const QList<double>& values)
{
    return given(motion, id, [&](CustomValueMotion& m) { m.keepValues(values); });
}

bool draws(const kit::AnimatedPart& part, const CustomValueMotion* move)
{
    const auto* place = dynamic_cast<const RestingPlace*>(&part);
    return place && place->move() == move;
}

kit::View drawn(const std::shared_ptr<const CustomValueMotion>& move, const QString& id, const QList<double>& target,
                std::function<kit::View(const QList<double>&)> make)
{
    kit::View resting = make(target);
    if (!move)
        return resting;
    // At rest the drawing is laid out as it stands, and drawn anew only once its values change in place.
    if (!move->movingAt(move->clock()))
        return kit::Animated(std::make_shared<RestingPlace>(move, std::move(resting), std::move(make)));
    auto frame = [move, make](QPainter& painter, const QRectF& rect, const kit::Env& env, double t) {
        drawAt(painter, make(move->valuesAt(t)), rect, env);
    };
    return kit::Animated(std::make_shared<MovePlace>(move, std::move(resting), std::move(frame))).id(id);
}

kit::View drawn(const std::shared_ptr<const CustomValueMotion>& move, const QString& id, const QString& target,
                std::function<kit::View(const QString&)> make, TextMeasure measure)
{
    kit::View resting = make(target);
    if (!move || !move->movingAt(move->clock()))
        return resting;
    auto frame = [move, make, measure](QPainter& painter, const QRectF& rect, const kit::Env& env, double t) {
        const double p = move->progressAt(t);
        const QString& now = move->text();
        if (p >= 1) {
            drawAt(painter, make(now), rect, env);
            return;
        }
        // On one line, what both texts begin with stays where it is.
        const QString& was = move->previousText();
        double still = 0;
        if (measure.advance && measure.lineHeight > 0 && rect.height() < 1.5 * measure.lineHeight
            && !now.contains(QLatin1Char('\n')) && !was.contains(QLatin1Char('\n'))) {
            qsizetype same = 0;
            while (same < now.size() && same < was.size() && now[same] == was[same])
                ++same;
            // Never inside a pair of surrogates.
            if (same > 0 && now[same - 1].isHighSurrogate())
                --same;
            still = std::clamp(measure.advance(now.left(same)) * rect.height() / measure.lineHeight, 0.0, rect.width());
        }
        const QRectF rolling(rect.left() + still, rect.top(), rect.width() - still, rect.height());
        if (still > 0) {
            painter.save();
            painter.setClipRect(QRectF(rect.left() - rect.width(), rect.top(), rect.width() + still, rect.height()),
                                Qt::IntersectClip);
            drawAt(painter, make(now), rect, env);
            painter.restore();
        }
        // The old text leaves upward and fades; the new one rises from below.
        const double shift = rect.height();
        painter.save();
        painter.setClipRect(rolling.adjusted(0, 0, rect.width(), 0), Qt::IntersectClip);
        const double opacity = painter.opacity();
        painter.setOpacity(opacity * (1 - p));
        drawAt(painter, make(move->previousText()), rect.translated(0, -shift * p), env);
        painter.setOpacity(opacity * p);
        drawAt(painter, make(move->text()), rect.translated(0, shift * (1 - p)), env);
        painter.restore();
    };
    return kit::Animated(std::make_shared<MovePlace>(move, std::move(resting), std::move(frame))).id(id);
}

} // namespace CustomMotion
} // namespace qv
