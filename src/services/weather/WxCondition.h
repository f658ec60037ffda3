#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// The sky condition of a weather reading.
enum class WxCondition { clear, clouds, rain, snow };

namespace WxConditions {
QList<WxCondition> all();
QString name(WxCondition condition);                   // "clear", "clouds", "rain", "snow"
std::optional<WxCondition> fromName(const QString& name);
QString text(WxCondition condition);                   // the localised name
// The condition of a WMO weather code; unknown codes read as clouds.
WxCondition fromWmo(long long code);
// A code of the WMO present-weather table (0 to 99); any other is no reading.
bool isWmoCode(long long code);
} // namespace WxConditions

} // namespace qv
