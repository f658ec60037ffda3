#pragma once

#include "kit/Motion.h"
#include "kit/View.h"

#include <QEasingCurve>
#include <QImage>
#include <QPointF>
#include <QString>

#include <memory>

namespace qv {

// How a ViewTransition moves from one content to the next: the old content
// leaves towards `leave` while the new one comes in from `enter`, both in
// points, or in parts of the place's size when `relative` (0, 1: from the
// bottom edge), fading as they go.
struct TransitionStyle {
    double duration = 0.4; // seconds
    QEasingCurve curve = QEasingCurve::InOutCubic;
    QPointF enter = {};
    QPointF leave = {};
    bool relative = false;
    bool fade = true;
};

// A place whose content is replaced by key (a headline, a month's grid): a
// new key with motion allowed moves the old content out and the new one in
// over the style's duration, clipped to the place; otherwise the new content
// shows at once. It lays out like its current content, ids and all.
class ViewTransition final : public kit::AnimatedPart {
public:
    // The transition kept under `id` in `motion`, now showing `content` for `key`.
    static kit::View view(kit::Motion* motion, const QString& id, const QString& key, kit::View content,
                          const TransitionStyle& style = {});

    void setContent(const QString& key, kit::View content, const TransitionStyle& style = {});
    const QString& key() const { return m_key; }
    bool isMoving() const { return movingAt(now()); }
    // How far the change has come at `t`, eased: 1 at rest.
    double progressAt(double t) const;

    kit::View resting() const override { return m_content; }
    bool movingAt(double t) const override;
    void paintAt(QPainter& painter, const QRectF& rect, const kit::Env& env, double t) const override;
    void settle() override { m_moving = false; }
    bool drawsOnlyInItsFrame() const override { return true; }

private:
    QString m_key;
    bool m_keyed = false;
    kit::View m_content;
    kit::View m_previous;
    TransitionStyle m_style;
    double m_start = 0;
    bool m_moving = false;
    // The two contents as pictures for the move's frames, drawn once a move
    // at the painter's scale and kept while the place keeps its size.
    struct Kept {
        QImage previous, content;
        QSizeF size;
        double scale = 0;
    };
    mutable Kept m_kept;
};

} // namespace qv
