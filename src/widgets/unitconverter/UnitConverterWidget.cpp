// What the "unitconverter" kind is: its metadata, traits and views.

#include "widgets/unitconverter/UnitConverterWidget.h"

#include "settings/Localization.h"
#include "widgets/unitconverter/UnitConverterBadge.h"
#include "widgets/unitconverter/UnitConverterOptions.h"
#include "widgets/unitconverter/UnitConverterSettingsView.h"
#include "widgets/unitconverter/UnitConverterView.h"

namespace qv {

// metadata() stores this string and derives the translation key of the display name from it, so
// changing the text changes that key as well.
const QString UnitConverterWidget::kind = QStringLiteral("unitconverter");

const WidgetMetadata& UnitConverterWidget::metadata()
{
    using S = WidgetSize;
    // Built once, on the first call, and then shared by reference. L() therefore runs a single
    // time, and the name it returns then is the one kept until the process ends.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Unit Converter")),
        .symbol = QStringLiteral("arrow.left.arrow.right"),
        .allowedSizes = {S::wide, S::large, S::banner, S::wideTall},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        // Its own units and quick reference are edited there.
        .hasSettings = true,
    };
    return metadata;
}

// Pairs the metadata with two factories, one for the tile and one for its settings page. Both
// create a new object per call and keep no pointer to it, so whoever calls them has to see to its
// lifetime.
const WidgetDefinition& UnitConverterWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new UnitConverterView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new UnitConverterSettingsView(instance, chrome); },
    };
    return definition;
}

// Fills a new WidgetTraits on each call and returns it by value, unlike the two functions above,
// which hand out shared statics.
WidgetTraits UnitConverterWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::tools;
    t.privacy = P{P::Reads::typed, P::Destination::nowhere, P::Permission::none};
    t.catalogPlace = 500;
    t.showsOnLockScreen = true;
    t.badge = unitConverterBadge();
    // The two whatsNewScene entries differ in tag, size and figures; the glassHero entry carries a
    // position instead.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("wishes224"), .size = WidgetSize::large, .figures = {0.8, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("wishes"), .size = WidgetSize::wide, .figures = {0.9, 1}},
        {.showcase = Showcase::glassHero, .order = 13, .size = WidgetSize::wide, .at = {8, 2}},
    };
    t.options = UnitConverterOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    t.guideSteps = {
        {G::click, QStringLiteral("interact.units.click"), QStringLiteral("Click the amount and type a new one.")},
    };
    // Both beats point at the same spot and carry step 0, matching the one entry in guideSteps.
    // The click comes first, then the typing of 250.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.243, 0.386}, .anchors = {QStringLiteral("amount")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_typing"), QStringLiteral("1")}}}, .hold = 0.3},
        B{.at = {0.243, 0.386}, .anchors = {QStringLiteral("amount")}, .gesture = G::type, .step = 0, .frames = D::typing(QStringLiteral("_amount"), QStringLiteral("250")), .gap = 0.4, .hold = 1.3},
    }};
    return t;
}

} // namespace qv
