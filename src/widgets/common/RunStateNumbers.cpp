/*
 * Converts seconds between numbers and settings text; a stored value that is no finite number
 * reads as none.
 */
#include "widgets/common/RunStateNumbers.h"

#include "settings/Numbers.h"

#include <QLocale>
#include <cmath>

namespace qv::RunStateNumbers {

std::optional<double> seconds(const WidgetSettings& settings, const QString& key)
{
    if (!settings.contains(key))
        return std::nullopt;
    const auto v = Numbers::fractional(settings.value(key));
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return *v;
}

QString text(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("0.0");
    // The shortest digits that read back as the same double: 90 gives "90" and gains ".0", 1.5
    // stays "1.5".
    QString t = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!t.contains(QLatin1Char('.')))
        t += QStringLiteral(".0");
    return t;
}

} // namespace qv::RunStateNumbers
