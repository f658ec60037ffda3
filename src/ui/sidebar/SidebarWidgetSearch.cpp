/*
 * Gathers built-in widgets, fixed places, custom widgets and stacks into one list of entries and
 * lets the query rank it. The built-ins and places come from a cache; custom widgets and stacks
 * are built afresh for each non-empty query. Custom widgets are handled before stacks because
 * stackEntries needs their names to title a stack that contains them. The search texts serve the
 * ranking alone, and callers receive just the result values.
 */
#include "SidebarWidgetSearch.h"

#include "model/WidgetMetadata.h"
#include "model/WidgetRegistry.h"
#include "settings/Localization.h"

#include <QHash>
#include <QMap>
#include <algorithm>

namespace qv {

namespace {

using Entry = WidgetSearchEntry<SidebarSearchResult>;

// A fixed place of the window, found by its title in the interface language,
// in English, and by the keywords of every shipped language.
Entry placeEntry(ConfigSection::Kind kind, const QString& key, const QString& english, const QString& symbol,
                 const QString& badgeID)
{
    Entry entry;
    const QString title = L(key, english);
    entry.value = {ConfigSection::of(kind), title, symbol, badgeID, std::nullopt};
    entry.names = normalizedSearchTexts({title, Localization::english(key, english)});
    QStringList keywords;
    // Each translation is one string holding several keywords, so it is split before normalizing.
    for (const QString& text : Localization::translations(key + QStringLiteral(".keywords")))
        keywords += WidgetMetadata::splitKeywords(text);
    entry.keywords = normalizedSearchTexts(keywords);
    return entry;
}

struct FixedEntries {
    QList<Entry> builtIns;
    Entry lockScreen;
    Entry custom;
    Entry stacks;
};

const FixedEntries& fixedEntries()
{
    // Built once, on the first call, and kept for the process; titles and search texts stay as
    // they were read then.
    static const FixedEntries fixed = [] {
        FixedEntries f;
        for (const auto& registered : WidgetRegistry::builtInSearchEntries()) {
            const WidgetMetadata& m = registered.value->metadata;
            f.builtIns.append(Entry{{ConfigSection::widget(m.kind), m.displayName, m.symbol, m.kind, std::nullopt},
                                    registered.names, registered.keywords, registered.categories});
        }
        f.lockScreen = placeEntry(ConfigSection::Kind::lockScreen, QStringLiteral("lock.title"),
                                  QStringLiteral("Lock Screen"), QStringLiteral("lock.display"), QStringLiteral("lock"));
        f.custom = placeEntry(ConfigSection::Kind::custom, QStringLiteral("sidebar.custom.title"),
                              QStringLiteral("Custom Widgets"), QStringLiteral("curlybraces"), QStringLiteral("custom"));
        f.stacks = placeEntry(ConfigSection::Kind::stacks, QStringLiteral("stacks.title"),
                              QStringLiteral("Widget Stacks"), QStringLiteral("square.on.square"),
                              QStringLiteral("layouts"));
        return f;
    }();
    return fixed;
}

QList<Entry> stackEntries(const QList<WidgetInstance>& instances, const QHash<QString, QString>& customNames,
                          const FixedEntries& fixed)
{
    // The sorted map hands stacks to the ranking in the same order however the instances are
    // arranged, which a hash would not do.
    QMap<QString, QUuid> order; // stack ids by their text, ascending
    QHash<QUuid, QList<qsizetype>> members;
    for (qsizetype i = 0; i < instances.size(); ++i) {
        if (!instances[i].stackID)
            continue;
        const QUuid id = *instances[i].stackID;
        order.insert(uuidText(id), id);
        members[id].append(i);
    }
    QList<Entry> out;
    for (const QUuid& id : order) {
        QList<qsizetype> indexes = members.value(id);
        // A stack left with a single member is not offered as a stack.
        if (indexes.size() < 2)
            continue;
        // A missing index counts as 0 and equal indexes keep the order of the instances. Members
        // with indexes 2, none and 1 therefore come out as second, third, first.
        std::stable_sort(indexes.begin(), indexes.end(), [&](qsizetype a, qsizetype b) {
            return instances[a].stackIndex.value_or(0) < instances[b].stackIndex.value_or(0);
        });
        QStringList names;
        QStringList keywords;
        for (qsizetype i : indexes) {
            const WidgetInstance& instance = instances[i];
            const WidgetDefinitionPtr definition = WidgetRegistry::definition(instance.kind);
            // The user's own name wins over the registry's. A kind known to neither adds no name,
            // though its kind text still becomes a keyword below.
            if (const auto it = customNames.constFind(instance.kind); it != customNames.constEnd())
                names.append(*it);
            else if (definition)
                names.append(definition->metadata.displayName);
            keywords.append(instance.kind);
            if (definition)
                keywords.append(Localization::english(WidgetMetadata::nameKey(definition->kind()),
                                                      definition->metadata.displayName));
            if (const auto label = WidgetRegistry::copyLabel(instance))
                keywords.append(*label);
        }
        // With no member that can be named the title would be empty, so the stack is left out.
        if (names.isEmpty())
            continue;
        Entry entry;
        // Two members called Clock and Notes give the title "Clock · Notes". The names of the
        // entry stay empty: member names are searched as keywords, and the general words for
        // stacks as categories.
        entry.value = {SidebarSearchResult::Stack{id}, names.join(QStringLiteral(" \u00B7 ")),
                       QStringLiteral("square.on.square"), QStringLiteral("layouts"), fixed.stacks.value.title};
        entry.keywords = normalizedSearchTexts(names + keywords);
        entry.categories = normalizedSearchTexts(fixed.stacks.names + fixed.stacks.keywords);
        out.append(std::move(entry));
    }
    return out;
}

} // namespace

std::optional<QString> SidebarSearchResult::widgetKind() const
{
    // The fixed places are ConfigSections too, so holding that alternative is not enough and the
    // kind has to be tested as well.
    if (const auto* section = std::get_if<ConfigSection>(&destination); section && section->kind == ConfigSection::Kind::widget)
        return section->widgetKind;
    return std::nullopt;
}

QString SidebarWidgetSearch::customKind(const QUuid& id) { return QStringLiteral("custom.") + uuidText(id); }

QList<SidebarSearchResult> SidebarWidgetSearch::results(const WidgetSearchQuery& query,
                                                        const QList<SidebarCustomWidget>& custom,
                                                        const QList<WidgetInstance>& instances)
{
    // An empty query gives no hits instead of the whole list.
    if (query.text().isEmpty())
        return {};
    const FixedEntries& fixed = fixedEntries();
    QList<Entry> entries = fixed.builtIns;
    // The 3 stands for the places added next. A listed stack has at least two members, so half the
    // instances is the upper bound: 7 instances make at most 3 stacks.
    entries.reserve(fixed.builtIns.size() + 3 + custom.size() + instances.size() / 2);
    entries << fixed.lockScreen << fixed.custom << fixed.stacks;
    QHash<QString, QString> customNames;
    for (const SidebarCustomWidget& widget : custom) {
        const QString kind = customKind(widget.id);
        Entry entry;
        entry.value = {SidebarSearchResult::Custom{widget.id}, widget.name, widget.symbol, QString(),
                       fixed.custom.value.title};
        entry.names = normalizedSearchTexts({widget.name});
        // The kind text as a keyword lets a custom widget be found by its id.
        entry.keywords = normalizedSearchTexts({kind});
        entries.append(std::move(entry));
        if (!customNames.contains(kind)) // the first of a kind keeps its name
            customNames.insert(kind, widget.name);
    }
    entries += stackEntries(instances, customNames, fixed);
    QList<SidebarSearchResult> out;
    const auto ranked = query.ranked(entries);
    out.reserve(ranked.size());
    for (const Entry& entry : ranked)
        out.append(entry.value);
    return out;
}

} // namespace qv
