// What the "passwordgenerator" kind is: its catalogue metadata and its traits.

#include "widgets/passwordgenerator/PasswordGeneratorWidget.h"

#include "settings/Localization.h"
#include "widgets/passwordgenerator/PasswordGeneratorBadge.h"
#include "widgets/passwordgenerator/PasswordGeneratorOptions.h"
#include "widgets/passwordgenerator/PasswordGeneratorSettingsView.h"
#include "widgets/passwordgenerator/PasswordGeneratorView.h"

namespace qv {

// metadata() and the options schema read this string at their first call, so neither may be called
// while another file's statics are still being initialised: the string might not exist yet.
const QString PasswordGeneratorWidget::kind = QStringLiteral("passwordgenerator");

const WidgetMetadata& PasswordGeneratorWidget::metadata()
{
    using S = WidgetSize;
    // Built at the first call and kept until the program ends, so the returned reference, and
    // definition() which takes it, stay valid.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Password Generator")),
        .symbol = QStringLiteral("key.fill"),
        .allowedSizes = {S::small, S::wide, S::large, S::wideTall},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits PasswordGeneratorWidget::traits()
{
    using P = WidgetPrivacy;
    // Built anew at each call and returned by value, so a caller may change its copy freely.
    WidgetTraits t;
    t.category = WidgetCategory::tools;
    t.privacy = P{P::Reads::nothing, P::Destination::nowhere, P::Permission::none};
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.password"), QStringLiteral("Puts a generated password on screen.")};
    t.catalogPlace = 540;
    t.badge = passwordgeneratorBadge();
    t.showcases = {
        {.showcase = Showcase::glassHeroBest, .order = 28, .size = WidgetSize::small, .at = {10, 4}},
        {.showcase = Showcase::glassHero, .order = 9, .size = WidgetSize::small, .at = {13, 1}},
    };
    t.options = PasswordGeneratorOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    t.guideSteps = {
        {G::click, QStringLiteral("interact.password.click"), QStringLiteral("A click makes a new password and copies it.")},
    };
    // The frames set the seeds that the view's password() and copied() read while a film plays.
    // The anchors are the ids relayout() gives the two buttons of the large layout, so renaming an
    // id there means renaming it here too. Each beat points at step 0, the single entry of
    // guideSteps.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.276, 0.868}, .anchors = {QStringLiteral("generate")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_pw"), QStringLiteral("1")}}}, .hold = 0.6},
        B{.at = {0.276, 0.868}, .anchors = {QStringLiteral("generate")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_pw"), QStringLiteral("2")}}}, .hold = 0.7},
        B{.at = {0.73, 0.868}, .anchors = {QStringLiteral("copy")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_copied"), QStringLiteral("1")}}}, .hold = 1.2},
    }};
    return t;
}

const WidgetDefinition& PasswordGeneratorWidget::definition()
{
    // Both factories return a new object and pass it no parent, so whoever calls them has to take
    // ownership or give it one.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new PasswordGeneratorView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new PasswordGeneratorSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
