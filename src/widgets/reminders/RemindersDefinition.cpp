// What the "reminders" kind is: its catalogue metadata and its traits.

#include "widgets/reminders/RemindersWidget.h"

#include "settings/Localization.h"
#include "widgets/reminders/RemindersBadge.h"
#include "widgets/reminders/RemindersOptions.h"

namespace qv {

const QString RemindersWidget::kind = QStringLiteral("reminders");

const WidgetMetadata& RemindersWidget::metadata()
{
    using S = WidgetSize;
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

WidgetTraits RemindersWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::essentials;
    t.privacy = P{P::Reads::reminders, P::Destination::nowhere, P::Permission::reminders};
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.reminders"), QStringLiteral("Shows your to-do list.")};
    t.maxInstances = 2;
    t.catalogPlace = 70;
    t.badge = remindersBadge();
    t.showcases = {
        {.showcase = Showcase::glassHeroBest, .order = 15, .size = WidgetSize::large, .at = {10, 2}},
        {.showcase = Showcase::glassHero, .order = 15, .size = WidgetSize::large, .at = {10, 2}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("smarter"), .size = WidgetSize::large},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("smarter")},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("roomy")},
    };
    t.options = RemindersOptions::declared();
    return t;
}

} // namespace qv
