/*
 * Answers questions about the catalogue's groups from one fixed table, whose rows are found by the
 * numeric value of the enum. A kind's installed traits are asked for a category first and the
 * table's member lists second; as those lists are empty here, a kind without a category of its own
 * ends up in tools. The tables are built on first use and only read afterwards.
 */
#include "WidgetCategory.h"

#include "WidgetRegistry.h"
#include "settings/Localization.h"

namespace qv {

namespace {

struct CategoryInfo {
    const char* raw;
    const char* english;
    const char* symbol;
    QStringList members;
};

const QList<CategoryInfo>& infos()
{
    // Rows must stand in the order of the enum, because info() uses the enum value as the index:
    // tools has the value 4 and so reads the fifth row.
    static const QList<CategoryInfo> list = {
        {"essentials", "Essentials", "star",
         {}},
        {"system", "System", "cpu",
         {}},
        {"workspace", "Workspace", "tray.full",
         {}},
        {"time", "Time", "clock", {}},
        {"tools", "Tools", "wrench.and.screwdriver",
         {}},
        {"ambient", "Ambient", "sparkles",
         {}},
    };
    return list;
}

const CategoryInfo& info(WidgetCategory category)
{
    // There is no fallback row, so a new category needs its row here and its entry in allCases().
    return infos()[static_cast<int>(category)];
}

} // namespace

const QList<WidgetCategory>& WidgetCategories::allCases()
{
    static const QList<WidgetCategory> all = {WidgetCategory::essentials, WidgetCategory::system,
                                              WidgetCategory::workspace,  WidgetCategory::time,
                                              WidgetCategory::tools,      WidgetCategory::ambient};
    return all;
}

const QHash<WidgetCategory, QStringList>& WidgetCategories::members()
{
    static const QHash<WidgetCategory, QStringList> map = [] {
        QHash<WidgetCategory, QStringList> m;
        for (WidgetCategory c : allCases())
            m.insert(c, info(c).members);
        return m;
    }();
    return map;
}

WidgetCategory WidgetCategories::of(const QString& kind)
{
    // Asked anew on each call, unlike the map below, which is filled once; traits without a
    // category fall through to it.
    if (const WidgetTraits* own = WidgetRegistry::installedTraits(kind); own && own->category)
        return *own->category;
    static const QHash<QString, WidgetCategory> byKind = [] {
        QHash<QString, WidgetCategory> m;
        for (WidgetCategory c : allCases()) {
            for (const QString& k : info(c).members)
                m.insert(k, c);
        }
        return m;
    }();
    return byKind.value(kind, WidgetCategory::tools);
}

QString WidgetCategories::title(WidgetCategory category)
{
    // The system category, for example, looks up "cat.system" with "System" as its English text.
    return L(QStringLiteral("cat.") + rawValue(category), QString::fromLatin1(info(category).english));
}

QString WidgetCategories::symbol(WidgetCategory category)
{
    return QString::fromLatin1(info(category).symbol);
}

QStringList WidgetCategories::searchNames(WidgetCategory category)
{
    QStringList names{rawValue(category), title(category)};
    names += Localization::translations(QStringLiteral("cat.") + rawValue(category));
    return names;
}

QString rawValue(WidgetCategory category)
{
    return QString::fromLatin1(info(category).raw);
}

std::optional<WidgetCategory> widgetCategoryFromRaw(const QString& raw)
{
    for (WidgetCategory c : WidgetCategories::allCases()) {
        // The match is exact, case included: "time" is found, "Time" is not.
        if (raw == QLatin1String(info(c).raw))
            return c;
    }
    return std::nullopt;
}

} // namespace qv
