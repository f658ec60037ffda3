#include "model/RetiredKind.h"

namespace qv {

std::optional<RetiredKind> RetiredKind::of(const QString& kind)
{
    if (kind == QLatin1String("analogclock"))
        return RetiredKind{QStringLiteral("clock"), std::nullopt};
    if (kind == QLatin1String("weatherdashboard"))
        return RetiredKind{QStringLiteral("weather"), WidgetSize::extraLarge};
    return std::nullopt;
}

QString RetiredKind::current(const QString& kind)
{
    const auto retired = of(kind);
    return retired ? retired->successor : kind;
}

} // namespace qv
