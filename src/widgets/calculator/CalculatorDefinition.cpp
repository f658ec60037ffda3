// What the "calculator" kind is: its catalogue metadata and its traits.

#include "widgets/calculator/CalculatorWidget.h"

#include "settings/Localization.h"
#include "widgets/calculator/CalculatorBadge.h"
#include "widgets/calculator/CalculatorOptions.h"

namespace qv {

const QString CalculatorWidget::kind = QStringLiteral("calculator");

// The metadata is built on the first call and not at program start, so it does not depend on the
// order in which static objects such as kind are initialised. The translated name is looked up
// once, at that call.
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
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("wishes"), .size = WidgetSize::huge, .figures = {0.72, 0}},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("wishes")}};
    t.options = CalculatorOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    // The film's beats below all carry step 0, the only entry of this list.
    t.guideSteps = {
        {G::click, QStringLiteral("interact.calc.click"), QStringLiteral("Calculate on the keys; the tape keeps your last results.")},
    };
    // Each frame holds all the keys so far and not just the new one, because the view types the
    // whole text into a new engine: "7", "7×", "7×6", and "7×6=" shows 42. The anchors have to
    // spell the view's key names, "key-" and the label, so the × here is U+00D7 and not the letter
    // x.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.173, 0.495}, .anchors = {QStringLiteral("key-7")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_keys"), QStringLiteral("7")}}}, .hold = 0.3},
        B{.at = {0.824, 0.495}, .anchors = {QStringLiteral("key-×")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_keys"), QStringLiteral("7×")}}}, .hold = 0.3},
        B{.at = {0.605, 0.619}, .anchors = {QStringLiteral("key-6")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_keys"), QStringLiteral("7×6")}}}, .hold = 0.3},
        B{.at = {0.824, 0.87}, .anchors = {QStringLiteral("key-=")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_keys"), QStringLiteral("7×6=")}}}, .hold = 1.3},
    }};
    return t;
}

} // namespace qv
