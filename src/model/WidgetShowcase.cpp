/*
 * Collects the slots that catalogue kinds declare in their traits and answers which kinds a
 * showcase holds. Each query walks the catalogue afresh through cast, so it follows the traits
 * installed at that moment.
 */
#include "model/WidgetShowcase.h"

#include "model/WidgetRegistry.h"

#include <algorithm>

namespace qv::WidgetShowcase {

QList<ShowcaseEntry> cast(Showcase showcase, const QString& tag)
{
    QList<ShowcaseEntry> out;
    // Reads the full catalogue rather than the list users see, so held kinds can be cast too.
    for (const WidgetDefinitionPtr& definition : WidgetRegistry::catalog()) {
        const QString kind = definition->kind();
        for (const ShowcaseSlot& slot : WidgetRegistry::traits(kind).showcases)
            if (slot.showcase == showcase && (tag.isEmpty() || slot.tag == tag))
                out.append({kind, slot});
    }
    // Stability leaves equal orders in catalogue order: A, B, C with orders 2, 1, 1 come out as B,
    // C, A.
    std::stable_sort(out.begin(), out.end(), [](const ShowcaseEntry& a, const ShowcaseEntry& b) { return a.slot.order < b.slot.order; });
    return out;
}

QStringList kinds(Showcase showcase, const QString& tag)
{
    QStringList out;
    for (const ShowcaseEntry& entry : cast(showcase, tag))
        out.append(entry.kind);
    return out;
}

QString kindFor(Showcase showcase, const QString& tag)
{
    const QList<ShowcaseEntry> entries = cast(showcase, tag);
    return entries.isEmpty() ? QString() : entries.first().kind;
}

namespace {

std::optional<WidgetSettings> given(const WidgetSettings& settings)
{
    return settings.isEmpty() ? std::nullopt : std::optional<WidgetSettings>(settings);
}

} // namespace

std::optional<WidgetSettings> pictureSettings(const QString& kind) { return given(WidgetRegistry::traits(kind).pictureSettings); }

std::optional<WidgetSettings> filmSettings(const QString& kind) { return given(WidgetRegistry::traits(kind).filmSettings); }

QString storeKind(const QString& kind, WidgetSize size)
{
    const auto& standIn = WidgetRegistry::traits(kind).storeStandIn;
    if (!standIn)
        return kind;
    const QString other = standIn(size);
    return other.isEmpty() ? kind : other;
}

} // namespace qv::WidgetShowcase
