#pragma once

#include "kit/Font.h"
#include "kit/Layout.h"
#include "kit/Motion.h"

#include <QEasingCurve>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

namespace qv {

// How a rolling number animates a change of its text.
struct RollingAnimation {
    double duration = 0.35; // seconds
    QEasingCurve curve = QEasingCurve::OutCubic;
    // A roll's frames laid from pictures of the old and new text drawn once
    // a roll, moved by whole device pixels, instead of the texts laid out and
    // drawn each frame. For a number in one plain colour (a gradient's span
    // would move with the pictures).
    bool keptFrames = false;
};

// A one-line text, usually a number, in monospaced digits that shrinks (down
// to 40 % unless the caller sets another floor) rather than wraps. When its text changes and motion is allowed, the
// characters that changed roll: the old one leaves upward while the new one
// rises from below (a text of another length rolls as a whole); otherwise the
// new text shows at once. The fill is inherited and stays put while the
// characters move, so a gradient reads as one across the text.
class RollingNumber final : public kit::AnimatedPart {
public:
    using Animation = RollingAnimation;

    static constexpr double defaultMinimumScale = 0.4;

    // The rolling number kept under `id` in `motion`, now showing `text`,
    // shrinking to `minimumScale` of its size at most (then cut at the end).
    // Without a motion (a one-off picture) the text is simply shown.
    static kit::View view(kit::Motion* motion, const QString& id, const QString& text, const kit::Font& font,
                          const Animation& animation = {}, double minimumScale = defaultMinimumScale);

    void setText(const QString& text, const kit::Font& font, const Animation& animation = {},
                 double minimumScale = defaultMinimumScale);
    const QString& text() const { return m_text; }
    const kit::Font& font() const { return m_font; }
    // A new text in the font, animation and floor the number has.
    void retext(const QString& text) { setText(text, m_font, m_animation, m_minimumScale); }
    bool isRolling() const { return movingAt(now()); }
    // How far the roll has come at `t`, eased: 0 at its start, 1 when done (and at rest).
    double progressAt(double t) const;

    kit::View resting() const override;
    bool movingAt(double t) const override;
    void paintAt(QPainter& painter, const QRectF& rect, const kit::Env& env, double t) const override;
    bool restsAsLaidOut() const override { return m_laidText == m_text; }
    void settle() override { m_rolling = false; }

private:
    kit::View textView(const QString& text) const;
    bool paintKept(QPainter& painter, const QRectF& rect, const kit::Env& env, double p,
                   const QList<QRectF>& cells) const;

    QString m_text;
    QString m_previous;
    mutable QString m_laidText; // the text of the last resting view handed out
    kit::Font m_font;
    double m_minimumScale = defaultMinimumScale;
    Animation m_animation;
    double m_start = 0;
    bool m_rolling = false;
    // The roll's pictures of the old and new text (keptFrames), and what they were drawn for.
    struct Kept {
        QImage previous, text;
        QSizeF size;
        QPointF phase; // the rect's place within its device pixel
        double scale = 0;
    };
    mutable Kept m_kept;
};

} // namespace qv
