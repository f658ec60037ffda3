// What the "crypto" kind is: its catalogue metadata, traits and views.

#include "widgets/crypto/CryptoWidget.h"

#include "settings/Localization.h"
#include "widgets/crypto/CryptoBadge.h"
#include "widgets/crypto/CryptoOptions.h"
#include "widgets/crypto/CryptoSettingsView.h"
#include "widgets/crypto/CryptoView.h"

namespace qv {

// metadata() and CryptoOptions::declared() read this string on their first call, so neither may
// run from another file's static initialiser, where it may not be constructed yet.
const QString CryptoWidget::kind = QStringLiteral("crypto");

const WidgetMetadata& CryptoWidget::metadata()
{
    using S = WidgetSize;
    // Built once, on the first call, so L is asked for the display name only then.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Crypto")),
        .symbol = QStringLiteral("bitcoinsign.circle.fill"),
        .allowedSizes = {S::small, S::wide, S::large, S::banner},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(60.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits CryptoWidget::traits()
{
    using P = WidgetPrivacy;
    // Unlike the metadata, the traits are put together anew on each call.
    WidgetTraits t;
    t.category = WidgetCategory::tools;
    t.privacy = P{P::Reads::prices, P::Destination::coingecko, P::Permission::none};
    t.showsOnLockScreen = true;
    t.maxInstances = 4;
    t.catalogPlace = 530;
    t.badge = cryptoBadge();
    // The key has to match that of CryptoOptions::coin(), under which the settings store the coin.
    t.copyLabel = WidgetTraits::storedText(QStringLiteral("coin"));
    t.showcases = {
        {.showcase = Showcase::glassHeroBest, .order = 4, .size = WidgetSize::wide, .at = {7, 1}},
        {.showcase = Showcase::glassHero, .order = 4, .size = WidgetSize::wide, .at = {7, 1}},
    };
    t.options = CryptoOptions::declared();
    return t;
}

const WidgetDefinition& CryptoWidget::definition()
{
    // Both factories create their view without a parent, so the caller takes on its ownership.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new CryptoView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new CryptoSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
