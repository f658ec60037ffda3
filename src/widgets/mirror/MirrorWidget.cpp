#include "widgets/mirror/MirrorWidget.h"

#include "kit/Drawing.h"
#include "settings/Localization.h"
#include "widgets/mirror/MirrorOptions.h"
#include "widgets/mirror/MirrorSettingsView.h"
#include "widgets/mirror/MirrorView.h"

#include <QPainterPath>
#include <algorithm>

namespace qv {

const WidgetDefinition& MirrorWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new MirrorView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new MirrorSettingsView(instance, chrome); },
    };
    return definition;
}

MirrorWidget::Shape MirrorWidget::shape(const WidgetSettings& settings)
{
    return MirrorOptions::shape().stored(settings) == QLatin1String("card") ? Shape::card : Shape::circle;
}

MirrorWidget::Shape MirrorWidget::shape(const WidgetInstance* instance)
{
    return MirrorOptions::shape().stored(instance) == QLatin1String("card") ? Shape::card : Shape::circle;
}

QString MirrorWidget::title(Shape shape)
{
    return shape == Shape::card ? L(QStringLiteral("mirror.shape.card"), QStringLiteral("Card"))
                                : L(QStringLiteral("mirror.shape.circle"), QStringLiteral("Circle"));
}

bool MirrorWidget::mirrored(const WidgetInstance* instance)
{
    const auto stored = MirrorOptions::mirrored().stored(instance);
    return !stored || *stored == QLatin1String("on");
}

MirrorWidget::Panel MirrorWidget::panel(const QSizeF& size, Shape shape)
{
    Panel p;
    const double w = std::max(0.0, size.width()), h = std::max(0.0, size.height());
    const double m = std::min(w, h);
    p.inner = shape == Shape::card ? QSizeF(std::max(w - 20, 1.0), std::max(h - 20, 1.0))
                                   : QSizeF(std::max(0.72 * m, 1.0), std::max(0.72 * m, 1.0));
    p.compact = p.inner.width() < 92 || p.inner.height() < 64;
    // The symbol and the words grow with the tile, so a big one says why
    // there is no picture as plainly as it would show one.
    p.symbolPoints = std::clamp(m * 0.17, 18.0, 80.0);
    p.textPoints = p.compact ? 10 : std::clamp(m * 0.055, 13.0, 24.0);
    p.maxLines = p.compact ? 2 : 5;
    return p;
}

QPainterPath MirrorWidget::clip(const QRectF& frame, Shape shape)
{
    if (shape == Shape::card)
        return kit::continuousRoundedRect(frame, 18);
    const double d = std::min(frame.width(), frame.height());
    QPainterPath path;
    path.addEllipse(QRectF(frame.center().x() - d / 2, frame.center().y() - d / 2, d, d));
    return path;
}

} // namespace qv
