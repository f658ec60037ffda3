#pragma once

#include "kit/Motion.h"
#include "kit/View.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace qv {

// The one animation of custom widget elements: a shown text rolls to its new
// text, and the fractions of gauges, bars, donuts, rings and half gauges
// glide to their new values, easing out over 0.45 s. A change mid-move starts
// from what is shown (it retargets, nothing queues). The first value, and
// every value while the tile's motion is held, is shown at once. Kept in the
// tile's Motion by the element's place, so that every fit level the tile
// tries draws the same move.
class CustomValueMotion final : public kit::AnimatedPart {
public:
    static constexpr double seconds = 0.45;

    void setValues(const QList<double>& values);
    void setText(const QString& text);
    // Values that never glide (a chart's history) and a text drawn beside the
    // values (a half gauge's label): both shown at once.
    void keepValues(const QList<double>& values);
    void setLabel(const QString& label);

    // The values shown at `t`, and how far the move has come (eased; 1 at rest).
    QList<double> valuesAt(double t) const;
    double progressAt(double t) const;
    const QString& text() const { return m_text; }
    const QString& previousText() const { return m_previousText; }
    const QString& label() const { return m_label; }
    // Grows with every change of what the move holds: a drawing laid out at
    // one count shows another's values by drawing them anew.
    quint64 changes() const { return m_changes; }
    double clock() const { return now(); }

    kit::View resting() const override { return {}; }
    bool movingAt(double t) const override { return m_moving && t >= m_start && t < m_start + seconds; }
    void paintAt(QPainter&, const QRectF&, const kit::Env&, double) const override {}
    void settle() override { m_moving = false; }

private:
    void start();

    QList<double> m_from, m_to;
    QString m_text, m_previousText, m_label;
    double m_start = 0;
    quint64 m_changes = 0;
    bool m_valuesSet = false, m_textSet = false, m_moving = false;
};

namespace CustomMotion {

// The move kept under `id` in `motion`, now heading for `values` (or
// `text`); none without a motion (a picture, a measurement).
std::shared_ptr<const CustomValueMotion> values(kit::Motion* motion, const QString& id, const QList<double>& values);
std::shared_ptr<const CustomValueMotion> text(kit::Motion* motion, const QString& id, const QString& text);
std::shared_ptr<const CustomValueMotion> kept(kit::Motion* motion, const QString& id, const QList<double>& values);

// The drawing `draw` makes of the target, laid out as it stands; while the
// move runs, `draw` of what is shown at each frame fills the same place,
// placed under `id`, so that a frame repaints only there. At rest, `draw`
// of the target, which draws the move's values anew where they changed
// since (a reading given in place, with no layout).
kit::View drawn(const std::shared_ptr<const CustomValueMotion>& move, const QString& id, const QList<double>& target,
                std::function<kit::View(const QList<double>&)> draw);
// Whether `part` is the laid drawing of `move` at rest.
bool draws(const kit::AnimatedPart& part, const CustomValueMotion* move);
// How wide a text of one line is at the size drawn, and how high its line:
// a roll then leaves the characters both texts begin with in place.
struct TextMeasure {
    std::function<double(const QString&)> advance;
    double lineHeight = 0;
};
// The text drawn by `draw`; while it rolls, the old text leaves upward and
// the new one rises into its place.
kit::View drawn(const std::shared_ptr<const CustomValueMotion>& move, const QString& id, const QString& target,
                std::function<kit::View(const QString&)> draw, TextMeasure measure = {});

} // namespace CustomMotion
} // namespace qv
