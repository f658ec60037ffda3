// What the "timemachine" kind is: its catalogue metadata and its traits.

#include "widgets/timemachine/TimeMachineWidget.h"

#include "settings/Localization.h"

namespace qv {

const QString TimeMachineWidget::kind = QStringLiteral("timemachine");

const WidgetMetadata& TimeMachineWidget::metadata()
{
    using S = WidgetSize;
    // The view lays out these three sizes differently: wide is compact, large puts the dial beside
    // the age, and wideTall puts it at the trailing edge.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Time Machine")),
        .symbol = QStringLiteral("clock.arrow.circlepath"),
        .allowedSizes = {S::wide, S::large, S::wideTall},
        .defaultSize = S::large,
        .refresh = RefreshCadence::every(60.0),
        .permissions = {},
        .hasSettings = false,
    };
    return metadata;
}

WidgetTraits TimeMachineWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::system;
    t.privacy = P{P::Reads::backups, P::Destination::nowhere, P::Permission::backupHistory};
    // The note is needed because the tile prints the destination's name in its footer.
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.timemachine"),
                                          QStringLiteral("Shows the name of your backup destination.")};
    t.catalogPlace = 200;
    WidgetBadge badge;
    badge.color = WidgetBadge::Rgb{0.10, 0.58, 0.46};
    t.badge = badge;
    // The empty schema agrees with hasSettings being false in the metadata; an option added here
    // needs that flag changed too.
    t.options = WidgetSchema(kind, {});
    // Both entries use the large size and the same order; they differ in their tag, and just the
    // first passes figures.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("widgets224"), .size = WidgetSize::large, .figures = {0.5, 2}},
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("newWidgets"), .size = WidgetSize::large}};
    return t;
}

} // namespace qv
