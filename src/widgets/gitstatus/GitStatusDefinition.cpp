// What the "gitstatus" kind is: its catalogue metadata and its traits.

#include "widgets/gitstatus/GitStatusWidget.h"

#include "settings/Localization.h"
#include "widgets/gitstatus/GitStatusBadge.h"
#include "widgets/gitstatus/GitStatusOptions.h"

namespace qv {

const QString GitStatusWidget::kind = QStringLiteral("gitstatus");

const WidgetMetadata& GitStatusWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Git Project")),
        .symbol = QStringLiteral("arrow.triangle.branch"),
        .allowedSizes = {S::wide, S::large, S::wideTall},
        .defaultSize = S::large,
        .refresh = RefreshCadence::every(60.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits GitStatusWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::workspace;
    t.privacy = P{P::Reads::gitProject, P::Destination::nowhere, P::Permission::chosenFolder};
    t.contentKeys = {QStringLiteral("repositoryPath"), QStringLiteral("repositoryBookmark")};
    t.copyLabel = WidgetTraits::lastPathComponent(QStringLiteral("repositoryPath"));
    t.maxInstances = 4;
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.gitstatus"), QStringLiteral("Shows the project, branch and last commit.")};
    t.catalogPlace = 320;
    t.badge = gitstatusBadge();
    // The new widgets' page of What's New draws this one with the backup status and the reading list.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("widgets224"), .size = WidgetSize::wideTall, .figures = {0.62, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("newWidgets"), .size = WidgetSize::large}};
    t.options = GitStatusOptions::declared();
    return t;
}

} // namespace qv
