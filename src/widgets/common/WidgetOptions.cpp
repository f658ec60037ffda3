#include "widgets/common/WidgetOptions.h"


namespace qv::WidgetOptions {

std::optional<QString> text(const WidgetInstance* instance, const QString& key)
{
    if (!instance || !instance->settings)
        return std::nullopt;
    const auto it = instance->settings->constFind(key);
    if (it == instance->settings->constEnd())
        return std::nullopt;
    return *it;
}

QString text(const WidgetInstance* instance, const QString& key, const QString& fallback)
{
    return text(instance, key).value_or(fallback);
}

bool choice(const WidgetInstance* instance, const QString& key, const QString& named, bool whenAbsent)
{
    const auto value = text(instance, key);
    if (!value)
        return whenAbsent;
    return *value == named;
}

} // namespace qv::WidgetOptions
