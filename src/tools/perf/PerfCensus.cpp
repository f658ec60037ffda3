/*
 * Walks a widget tree to count, or list line by line, the parts that cost time to paint. Both of
 * and listing use the same depth-first walk, which takes in hidden widgets as well. A widget can
 * add to several counters at once, for example a mask and a running animation, but its single
 * graphics effect is either a shadow or a filter. A null root gives zero counts or an empty list.
 */
#include "PerfCensus.h"

#include "host/TileView.h"
#include "host/WidgetHostView.h"
#include "scene/LayerView.h"

#include <QAbstractAnimation>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsEffect>
#include <QWidget>

#include <functional>

namespace qv {

namespace {

// Depth first, a widget before its children, children in their order.
void eachWidget(const QWidget* widget, const std::function<void(const QWidget&)>& visit)
{
    // Follows the object tree, so children that are not widgets, such as layouts and effects, are
    // passed over.
    visit(*widget);
    for (const QObject* child : widget->children())
        if (child->isWidgetType())
            eachWidget(static_cast<const QWidget*>(child), visit);
}

// Counts a host only when it uses the glass chrome and neither the clear nor the solid white
// variant.
bool drawsBlurredGlass(const QWidget& widget)
{
    const auto* host = qobject_cast<const WidgetHostView*>(&widget);
    if (!host)
        return false;
    const TileGlassChoice& choice = host->choice();
    return choice.chrome == TileGlassChoice::Chrome::glass && !choice.clear && !choice.solidWhite;
}

// Looks at direct children only. The walk visits each widget once, so an animation is counted with
// its parent and not again higher up. A running animation group counts as one, since its members
// are children of the group, and a paused animation does not count.
int runningAnimations(const QWidget& widget)
{
    int count = 0;
    for (const QObject* child : widget.children())
        if (const auto* animation = qobject_cast<const QAbstractAnimation*>(child))
            count += animation->state() == QAbstractAnimation::Running ? 1 : 0;
    if (const auto* scene = qobject_cast<const LayerView*>(&widget))
        count += scene->isDriving() ? 1 : 0;
    return count;
}

int childWidgets(const QWidget& widget)
{
    int count = 0;
    for (const QObject* child : widget.children())
        count += child->isWidgetType() ? 1 : 0;
    return count;
}

} // namespace

PerfCensus PerfCensus::of(const QWidget* root)
{
    PerfCensus census;
    if (!root)
        return census;
    eachWidget(root, [&census](const QWidget& w) {
        ++census.layers;
        // A widget holds at most one graphics effect, so the two branches cannot both apply. With
        // no effect the cast gives null and neither counter moves.
        const QGraphicsEffect* effect = w.graphicsEffect();
        if (qobject_cast<const QGraphicsDropShadowEffect*>(effect))
            ++census.shadowNoPath;
        else if (effect)
            ++census.filters;
        if (!w.mask().isEmpty())
            ++census.masks;
        if (drawsBlurredGlass(w))
            ++census.blurViews;
        if (w.property(TileView::videoStageMark).toBool())
            ++census.video;
        // Asked by class name, so this code needs no OpenGL widget header.
        if (w.inherits("QOpenGLWidget"))
            ++census.metal;
        census.caAnimating += runningAnimations(w);
    });
    return census;
}

// The number of layers is left out of the text; a caller that wants it reads the field.
QString PerfCensus::detail() const
{
    return QStringLiteral("shadow_no_path=%1 masks=%2 filters=%3 blur_views=%4 video=%5 metal=%6 ca_animating=%7")
        .arg(shadowNoPath)
        .arg(masks)
        .arg(filters)
        .arg(blurViews)
        .arg(video)
        .arg(metal)
        .arg(caAnimating);
}

QStringList PerfCensus::listing(const QString& section, const QWidget* root)
{
    QStringList lines;
    if (!root)
        return lines;
    eachWidget(root, [&](const QWidget& w) {
        // Mapped to the root, so the root itself is at (0, 0) and nested widgets can be compared
        // directly.
        const QRectF frame(w.mapTo(root, QPoint(0, 0)), QSizeF(w.size()));
        const QGraphicsEffect* effect = w.graphicsEffect();
        const auto* shadow = qobject_cast<const QGraphicsDropShadowEffect*>(effect);
        const bool filter = effect && !shadow;
        const bool mask = !w.mask().isEmpty();
        const QString className = QString::fromLatin1(w.metaObject()->className());
        // A widget with both a shadow and a mask gives two lines: this one with filters=() and
        // mask=yes, then the shadow line.
        if (filter || mask) {
            const QString filters = filter ? QStringLiteral("(%1)").arg(QString::fromLatin1(effect->metaObject()->className()))
                                           : QStringLiteral("()");
            lines << QString::asprintf("%s FILTER/MASK %s filters=%s bg=() comp=nil mask=%s x=%.0f y=%.0f w=%.0f h=%.0f",
                                       qUtf8Printable(section), qUtf8Printable(className), qUtf8Printable(filters),
                                       mask ? "yes" : "no", frame.x(), frame.y(), frame.width(), frame.height());
        }
        if (shadow) {
            // The subs value counts direct child widgets, not the whole subtree.
            lines << QString::asprintf("%s shadow r=%.0f op=%.2f x=%.0f y=%.0f w=%.0f h=%.0f subs=%d", qUtf8Printable(section),
                                       shadow->blurRadius(), shadow->color().alphaF(), frame.x(), frame.y(),
                                       frame.width(), frame.height(), childWidgets(w));
        }
    });
    return lines;
}

} // namespace qv
