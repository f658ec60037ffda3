// What the "github" kind is: its catalogue metadata and its traits.

#include "widgets/github/GitHubWidget.h"

#include "settings/Localization.h"
#include "widgets/github/GitHubBadge.h"
#include "widgets/github/GitHubOptions.h"

namespace qv {

// The settings schema and the metadata both take the kind from this one constant.
const QString GitHubWidget::kind = QStringLiteral("github");

// Built once, so the display name stays as localized on the first call. The designated
// initializers must follow the order in which the struct declares its fields, and the default size
// has to stay among the allowed ones.
const WidgetMetadata& GitHubWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("GitHub")),
        .symbol = QStringLiteral("chevron.left.forwardslash.chevron.right"),
        .allowedSizes = {S::small, S::wide, S::large, S::banner, S::wideTall},
        .defaultSize = S::large,
        .refresh = RefreshCadence::every(300.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Returns a new value on each call, while the options it carries come from the shared schema that
// GitHubOptions builds once.
WidgetTraits GitHubWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::system;
    t.privacy = P{P::Reads::github, P::Destination::github, P::Permission::keychain};
    // The user's own work queue: never offered for the lock screen.
    t.offLockGallery = true;
    t.catalogPlace = 230;
    t.badge = githubBadge();
    t.showcases = {{.showcase = Showcase::glassHeroBest, .order = 24, .size = WidgetSize::wide, .at = {6, 5}}};
    t.options = GitHubOptions::declared();
    return t;
}

} // namespace qv
