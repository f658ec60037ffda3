// The traits of the kinds whose widgets are not built yet. When a kind's
// widget family is built, its traits move beside its views and its row here
// goes.

#include "model/WidgetTraits.h"

#include "settings/Localization.h"

#include <QHash>
#include <QUrl>

namespace qv {

namespace {

QString pathTail(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p == QLatin1String("/"))
        return p;
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QHash<QString, WidgetTraits> buildTable()
{
    QHash<QString, WidgetTraits> t;

    // Content keys.

    // Over the locked screen: shown by default, or off for a reason.
    // This build's own words: the fallback names no other system.

    // Stack cues.

    // The tile.

    // Places in the program's own pictures, tours and demo scenes.
    return t;
}

} // namespace

const WidgetTraits* WidgetTraits::fallback(const QString& kind)
{
    static const QHash<QString, WidgetTraits> table = buildTable();
    const auto it = table.constFind(kind);
    return it == table.constEnd() ? nullptr : &*it;
}

WidgetTraits::Label WidgetTraits::storedText(const QString& key)
{
    return [key](const WidgetInstance& instance) { return instance.setting(key); };
}

WidgetTraits::Label WidgetTraits::lastPathComponent(const QString& key)
{
    return [key](const WidgetInstance& instance) -> std::optional<QString> {
        const QString value = instance.setting(key).value_or(QString());
        if (value.isEmpty())
            return std::nullopt;
        const QString last = pathTail(value);
        if (last.isEmpty())
            return std::nullopt;
        return last;
    };
}

WidgetTraits::Label WidgetTraits::zoneName(const QString& key)
{
    return [key](const WidgetInstance& instance) -> std::optional<QString> {
        const auto zone = instance.setting(key);
        if (!zone)
            return std::nullopt;
        return zone->isEmpty() ? QString() : pathTail(*zone);
    };
}

} // namespace qv
