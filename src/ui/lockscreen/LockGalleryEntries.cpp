/*
 * Builds the gallery's list in two passes: registry definitions are filtered by kind, then sorted.
 * Both passes ask LockScreenPolicy the same question, so the filter and the grouping agree on
 * which kinds count as ambient. Only the fixed set of excluded kinds is kept between calls.
 */
#include "LockGalleryEntries.h"

#include "model/LockScreenPolicy.h"

#include <QCollator>
#include <algorithm>

namespace qv::LockGalleryEntries {

const QSet<QString>& excluded()
{
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const QSet<QString> kinds{
        QStringLiteral("apps"),
        QStringLiteral("dropzone"),     QStringLiteral("passwordgenerator"), QStringLiteral("folder"),
        QStringLiteral("readinglist")};
    return kinds;
}

QList<WidgetDefinitionPtr> entries(Filter filter, const QLocale& locale)
{
    QList<WidgetDefinitionPtr> list;
    for (const WidgetDefinitionPtr& d : WidgetRegistry::all()) {
        const QString& kind = d->metadata.kind;
        if (excluded().contains(kind) || WidgetRegistry::traits(kind).offLockGallery)
            continue;
        const bool ambient = LockScreenPolicy::showsByDefault(kind);
        // Filter::all matches neither test, so both groups pass.
        if ((filter == Filter::ambient && !ambient) || (filter == Filter::personal && ambient))
            continue;
        list.append(d);
    }
    return sorted(list, locale);
}

QList<WidgetDefinitionPtr> sorted(const QList<WidgetDefinitionPtr>& definitions, const QLocale& locale)
{
    QList<WidgetDefinitionPtr> list = definitions;
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The group is compared before the name, so an ambient "Zebra" precedes a personal "Alarm".
    // Equal names compare false both ways, which leaves them in input order.
    std::stable_sort(list.begin(), list.end(), [&](const WidgetDefinitionPtr& a, const WidgetDefinitionPtr& b) {
        const bool ambientA = LockScreenPolicy::showsByDefault(a->metadata.kind);
        const bool ambientB = LockScreenPolicy::showsByDefault(b->metadata.kind);
        if (ambientA != ambientB)
            return ambientA;
        return collator.compare(a->metadata.displayName, b->metadata.displayName) < 0;
    });
    return list;
}

std::optional<WidgetSize> startingSize(const WidgetMetadata& metadata)
{
    if (metadata.allowedSizes.contains(metadata.defaultSize))
        return metadata.defaultSize;
    // first() needs a non-empty list.
    if (!metadata.allowedSizes.isEmpty())
        return metadata.allowedSizes.first();
    return std::nullopt;
}

} // namespace qv::LockGalleryEntries
