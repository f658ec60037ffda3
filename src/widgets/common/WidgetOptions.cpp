#include "widgets/common/WidgetOptions.h"

#include "model/WidgetOption.h"

namespace qv::WidgetOptions {

std::optional<QString> text(const WidgetInstance* instance, const QString& key)
{
    return WidgetOption{key}.stored(instance);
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
