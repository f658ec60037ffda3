/*
 * Describes each option once, as a function-local static, and gathers them into one schema, so the
 * settings view and the traits work from the same keys.
 */
#include "widgets/github/GitHubOptions.h"

#include "widgets/github/GitHubWidget.h"

namespace qv {

const WidgetOption& GitHubOptions::repo()
{
    static const WidgetOption o{.key = QStringLiteral("repo"), .labelKey = QStringLiteral("github.repo"),
                                .label = QStringLiteral("Repository for the build state"), .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& GitHubOptions::stateSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_state"), .label = QStringLiteral("Demo state"), .type = WidgetOptionType::text};
    return o;
}

// Call this only after static initialization: the kind is a global of another source file and may
// not be set before then.
const WidgetSchema& GitHubOptions::declared()
{
    static const WidgetSchema schema(GitHubWidget::kind, {repo(), stateSeed()});
    return schema;
}

} // namespace qv
