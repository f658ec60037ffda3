#include "widgets/common/WidgetOptions.h"

#include <algorithm>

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
    if (!value || value->isEmpty())
        return std::nullopt;
    const QStringView digits = (value->front() == u'+' || value->front() == u'-') ? QStringView(*value).mid(1)
                                                                                  : QStringView(*value);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 number = value->toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

bool choice(const WidgetInstance* instance, const QString& key, const QString& named, bool whenAbsent)
{
    const auto value = text(instance, key);
    if (!value)
        return whenAbsent;
    return *value == named;
}

} // namespace qv::WidgetOptions
