// What the "reminders" kind is: its catalogue metadata and its traits.

#include "widgets/reminders/RemindersWidget.h"

#include "settings/Localization.h"
#include "widgets/reminders/RemindersBadge.h"
#include "widgets/reminders/RemindersOptions.h"

namespace qv {

// metadata() copies this into the catalogue entry and derives the name's localization key from it,
// so changing the string changes both.
const QString RemindersWidget::kind = QStringLiteral("reminders");

const WidgetMetadata& RemindersWidget::metadata()
{
    using S = WidgetSize;
    // Built on the first call and shared from then on, so the display name is looked up through
    // L() just once. The designated initialisers must keep the order in which WidgetMetadata
    // declares its members, or this will not compile.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Reminders")),
        .symbol = QStringLiteral("checklist"),
        .allowedSizes = {S::large, S::wideTall, S::huge, S::panorama, S::grand},
        .defaultSize = S::large,
        .refresh = RefreshCadence::every(60.0),
        .permissions = {WidgetPermission::reminders},
        .hasSettings = true,
    };
    return metadata;
}

// Unlike metadata(), this assembles a fresh value on every call, so a caller may alter its copy
// freely.
WidgetTraits RemindersWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::essentials;
    t.privacy = P{P::Reads::reminders, P::Destination::nowhere, P::Permission::reminders};
    // The first string is the localization key, the second the English text, the same pairing as
    // in the guide step below.
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.reminders"), QStringLiteral("Shows your to-do list.")};
    t.maxInstances = 2;
    t.catalogPlace = 70;
    t.badge = remindersBadge();
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("roomy"), .size = WidgetSize::large, .figures = {1, 0}},
        {.showcase = Showcase::glassHeroBest, .order = 15, .size = WidgetSize::large, .at = {10, 2}},
        {.showcase = Showcase::glassHero, .order = 15, .size = WidgetSize::large, .at = {10, 2}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("smarter"), .size = WidgetSize::large},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("smarter")},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("roomy")},
    };
    t.options = RemindersOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    // Both film beats below give step 0, the position of this single entry; putting another step
    // before it means renumbering them.
    t.guideSteps = {
        {G::click, QStringLiteral("interact.reminders.click"), QStringLiteral("Tick a reminder off; it is done in your task list too.")},
    };
    // The beats click two samples in turn. The first has two frames, mock-1 under "_done" and then
    // under "_gone"; the second has one, whose "_done" lists both ids separated by a comma. The
    // anchors name the check parts of the same two samples, so ids and anchors must change
    // together.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.168, 0.289}, .anchors = {QStringLiteral("check-mock-1")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_done"), QStringLiteral("mock-1")}}, W{{QStringLiteral("_gone"), QStringLiteral("mock-1")}}}, .hold = 0.6},
        B{.at = {0.168, 0.289}, .anchors = {QStringLiteral("check-mock-2")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_done"), QStringLiteral("mock-1,mock-2")}}}, .hold = 1.1},
    }};
    return t;
}

} // namespace qv
