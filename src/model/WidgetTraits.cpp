/*
 * Builds the shared copy-label rules as closures that read one setting from whichever instance
 * they are later given. Each captures its key by value, so it can outlive the caller's string.
 */
#include "model/WidgetTraits.h"

namespace qv {

namespace {

QString pathTail(const QString& path)
{
    QString p = path;
    // Stops at one character, so "/" and "//" both end as "/" instead of an empty text.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p == QLatin1String("/"))
        return p;
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text.
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

WidgetTraits::Label WidgetTraits::storedText(const QString& key)
{
    return [key](const WidgetInstance& instance) { return instance.setting(key); };
}

WidgetTraits::Label WidgetTraits::lastPathComponent(const QString& key)
{
    return [key](const WidgetInstance& instance) -> std::optional<QString> {
        // A missing setting and an empty one are treated alike here, unlike in zoneName.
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
