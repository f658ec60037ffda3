// What the "calculator" kind is: its catalogue metadata and its traits.

#include "widgets/calculator/CalculatorWidget.h"

#include "settings/Localization.h"
#include "widgets/calculator/CalculatorBadge.h"
#include "widgets/calculator/CalculatorOptions.h"

namespace qv {

const QString CalculatorWidget::kind = QStringLiteral("calculator");

const WidgetMetadata& CalculatorWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Calculator")),
        .symbol = QStringLiteral("plus.forwardslash.minus"),
        .allowedSizes = {S::large, S::huge, S::grand},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits CalculatorWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::tools;
    t.privacy = P{P::Reads::typed, P::Destination::nowhere, P::Permission::none};
    t.catalogPlace = 490;
    t.offLockGallery = true;
    t.badge = calculatorBadge();
    t.showcases = {{.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("wishes")}};
    t.options = CalculatorOptions::declared();
    return t;
}

} // namespace qv
