/*
 * Declares the two stored text settings of the kind and joins them into its schema. Each object is
 * a function-local static, built on first call and returned by reference, so callers may keep the
 * address.
 */
#include "widgets/gitstatus/GitStatusOptions.h"

#include "widgets/gitstatus/GitStatusWidget.h"

namespace qv {

const WidgetOption& GitStatusOptions::repositoryPath()
{
    static const WidgetOption o{.key = QStringLiteral("repositoryPath"), .labelKey = QStringLiteral("gitstatus.repository"),
                                .label = QStringLiteral("Repository"), .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& GitStatusOptions::repositoryBookmark()
{
    static const WidgetOption o{.key = QStringLiteral("repositoryBookmark"), .label = QStringLiteral("Older folder reference"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetSchema& GitStatusOptions::declared()
{
    // Calls both accessors, so the options exist before the schema lists them.
    static const WidgetSchema schema(GitStatusWidget::kind, {repositoryPath(), repositoryBookmark()});
    return schema;
}

} // namespace qv
