#include "model/WidgetOption.h"

namespace qv {

std::optional<QString> WidgetOption::stored(const WidgetSettings& settings) const
{
    const auto it = settings.constFind(key);
    if (it == settings.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> WidgetOption::stored(const WidgetInstance* instance) const
{
    if (!instance || !instance->settings)
        return std::nullopt;
    return stored(*instance->settings);
}

QString WidgetOption::text(const WidgetSettings& settings) const
{
    return stored(settings).value_or(fallback);
}

QString WidgetOption::text(const WidgetInstance* instance) const
{
    return stored(instance).value_or(fallback);
}

bool WidgetOption::offers(const QString& value) const
{
    return std::any_of(values.cbegin(), values.cend(), [&value](const WidgetOptionValue& v) { return v.value == value; });
}

} // namespace qv
