/*
 * Paints a small tomato and hands the painting function over in a badge together with a base
 * colour. Nothing is drawn when the badge is made; the art runs when its holder calls it.
 */
#include "widgets/pomodoro/PomodoroBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QLinearGradient>
#include <cmath>

namespace qv {

namespace pomodorobadge {

using namespace badgeart;

// Every length is a fraction of s, so the art scales as a whole. The colour and time arguments are
// ignored.
void tomato(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    const QColor leaf = rgb(0.36, 0.8, 0.42);
    const QRectF fruit = box(0.58 * s, 0.58 * s, {0, 0.05 * s});
    QLinearGradient body(fruit.topLeft(), fruit.bottomLeft());
    body.setColorAt(0, white());
    body.setColorAt(1, rgb(1, 0.88, 0.86));
    fillCircle(p, fruit.center(), fruit.width(), body);
    // The upright sepal comes last to lie over the tilted ones. Translating before rotating keeps
    // the offset unturned: at s = 100 the 34 degree sepal moves 10.88 right and 18.5 up.
    for (double a : {-34.0, 34.0, 0.0}) {
        p.save();
        p.translate(0.0032 * s * a, -0.185 * s);
        p.rotate(a);
        QPainterPath sepal;
        sepal.addEllipse(box(0.24 * s, 0.105 * s));
        p.fillPath(sepal, leaf);
        p.restore();
    }
    fillCapsule(p, box(0.055 * s, 0.12 * s, {0, -0.265 * s}), kit::mix(leaf, Qt::black, 0.18));
}

} // namespace pomodorobadge

WidgetBadge pomodoroBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.90, 0.30, 0.34};
    b.art = pomodorobadge::tomato;
    return b;
}

} // namespace qv
