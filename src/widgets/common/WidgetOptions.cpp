/*
 * Reads options by giving a temporary WidgetOption just the key and asking it for the stored text;
 * the other readers go through that one, so absence is decided in one place.
 */
#include "widgets/common/WidgetOptions.h"

#include "model/WidgetOption.h"

namespace qv::WidgetOptions {

std::optional<QString> text(const WidgetInstance* instance, const QString& key)
{
    WidgetOption option;
    option.key = key;
    return option.stored(instance);
}

QString text(const WidgetInstance* instance, const QString& key, const QString& fallback)
{
    return text(instance, key).value_or(fallback);
}

std::optional<qint64> wholeNumber(const WidgetInstance* instance, const QString& key)
{
    const auto value = text(instance, key);
    return value ? WidgetOption::wholeNumberFrom(*value) : std::nullopt;
}

bool choice(const WidgetInstance* instance, const QString& key, const QString& named, bool whenAbsent)
{
    const auto value = text(instance, key);
    if (!value)
        return whenAbsent;
    // With `named` "auto", a stored "Auto" gives false, even when `whenAbsent` is true.
    return *value == named;
}

} // namespace qv::WidgetOptions
