#include "services/markets/MarketReadings.h"

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <cmath>

namespace qv::MarketReadings {

std::optional<double> value(double number)
{
    if (!std::isfinite(number) || number <= 0 || number > maxValue)
        return std::nullopt;
    return number;
}

std::optional<double> value(const QJsonValue& json)
{
    return json.isDouble() ? value(json.toDouble()) : std::nullopt;
}

std::optional<double> changePercent(const QJsonValue& json)
{
    if (!json.isDouble())
        return std::nullopt;
    const double change = json.toDouble();
    if (!std::isfinite(change) || change < minChangePercent || change > maxChangePercent)
        return std::nullopt;
    return change;
}

bool isPossibleDay(const QDate& day, const QDateTime& now)
{
    return day.isValid() && day <= now.toUTC().date();
}

QString text(const QJsonValue& json, int maxChars)
{
    if (!json.isString())
        return {};
    const QString raw = json.toString();
    QString out;
    out.reserve(std::min<qsizetype>(raw.size(), maxChars));
    for (qsizetype i = 0; i < raw.size() && out.size() < maxChars; ++i) {
        const QChar c = raw.at(i);
        if (c.isHighSurrogate() && i + 1 < raw.size() && raw.at(i + 1).isLowSurrogate()) {
            if (out.size() + 2 > maxChars)
                break;
            out += c;
            out += raw.at(++i);
            continue;
        }
        // Direction overrides could make a name pose as another one.
        const bool directional = (c.unicode() >= 0x202A && c.unicode() <= 0x202E) || (c.unicode() >= 0x2066 && c.unicode() <= 0x2069);
        if (c.isSurrogate() || c.category() == QChar::Other_Control || directional)
            continue;
        out += c;
    }
    return out.trimmed();
}

} // namespace qv::MarketReadings
