/*
 * Builds the plate, colours and title label that several tiles and their settings share. Each
 * function works from its arguments alone and keeps no state.
 */
#include "widgets/common/MarketParts.h"

#include "host/ViewEnvironment.h"
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "parts/PlateMaterial.h"

#include <QLabel>
#include <QPaintDevice>
#include <QPainter>

namespace qv::MarketParts {

kit::View plate(const InsettableShape& shape, const QColor& fill, double depth, double strength)
{
    // The inputs are captured by value, so the canvas may paint after this call has returned.
    return kit::Canvas([shape, fill, depth, strength](QPainter& p, const QRectF& r) {
        if (r.isEmpty())
            return;
        p.save();
        // The plate is given a size but no position, so the painter's origin is moved to the
        // frame's corner first.
        p.translate(r.topLeft());
        PlateMaterial{shape, QBrush(fill), depth > 0, depth, strength, p.device()->devicePixelRatioF(), true}.paint(p, r.size());
        p.restore();
    });
}

QColor tint(const ViewEnvironment& environment, const QColor& color, int shade)
{
    if (!environment.themeStore)
        return color;
    // Null when the environment carries no widget theme of its own.
    const Theme* theme = environment.widgetTheme ? &*environment.widgetTheme : nullptr;
    return environment.themeStore->tint(color, shade, theme);
}

QLabel* settingsTitle(const QString& text, const Theme& chrome, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPointSizeF(13);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(chrome.textPrimary.toQColor().name(QColor::HexArgb)));
    return label;
}

QString cssColor(const QColor& c, double opacity)
{
    // Alpha stays on the 0 to 255 scale and is cut to a whole number: 255 at opacity 0.5 gives
    // 127.
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(int(c.alpha() * opacity));
}

} // namespace qv::MarketParts
