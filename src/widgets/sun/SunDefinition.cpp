// What the "sun" kind is: its catalogue metadata and its traits.

#include "widgets/sun/SunWidget.h"
#include "widgets/sun/SunOptions.h"

#include "settings/Localization.h"

namespace qv {

const QString SunWidget::kind = QStringLiteral("sun");

const WidgetMetadata& SunWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Sunrise & Sunset")),
        .symbol = QStringLiteral("sunrise.fill"),
        .allowedSizes = {S::small, S::wide, S::large, S::banner, S::wideTall},
        .defaultSize = S::large,
        .refresh = RefreshCadence::every(60.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits SunWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::ambient;
    // Computed here from the place; nothing leaves this computer.
    t.privacy = P{P::Reads::location, P::Destination::nowhere, P::Permission::location};
    t.showsOnLockScreen = true;
    t.options = SunOptions::declared();
    return t;
}

} // namespace qv
