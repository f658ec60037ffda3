#include "StickyNotes.h"

#include "settings/Numbers.h"

#include <algorithm>

namespace qv::StickyNotes {

namespace {
std::optional<int> wholeSetting(const std::optional<WidgetSettings>& settings, const QString& key)
{
    if (!settings)
        return std::nullopt;
    const auto it = settings->constFind(key);
    if (it == settings->constEnd())
        return std::nullopt;
    const std::optional<qint64> value = Numbers::clampedWhole(*it, -1'000'000, 1'000'000);
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}
} // namespace

int count(const std::optional<WidgetSettings>& settings)
{
    return std::clamp(wholeSetting(settings, QStringLiteral("noteCount")).value_or(1), 1, maxNotes);
}

int activeIndex(const std::optional<WidgetSettings>& settings)
{
    return std::clamp(wholeSetting(settings, QStringLiteral("activeNote")).value_or(0), 0, count(settings) - 1);
}

QString text(const std::optional<WidgetSettings>& settings, int index)
{
    if (!settings)
        return {};
    const QString key = QStringLiteral("note") + QString::number(index);
    if (const auto it = settings->constFind(key); it != settings->constEnd())
        return *it;
    if (index == 0)
        return settings->value(QStringLiteral("text"));
    return {};
}

} // namespace qv::StickyNotes
