/*
 * Maps each permission to a fixed text name and back through one array, using the enum's numeric
 * value as the index.
 */
#include "WidgetPermission.h"

#include <array>

namespace qv {

namespace {
// Must follow the enum's declaration order, with one name for each value.
constexpr std::array<const char*, 6> kNames = {"calendar", "reminders", "weather",
                                               "microphone", "camera", "accessibility"};
}

QString rawValue(WidgetPermission permission)
{
    return QString::fromLatin1(kNames[static_cast<size_t>(permission)]);
}

std::optional<WidgetPermission> widgetPermissionFromRaw(const QString& raw)
{
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (raw == QLatin1String(kNames[i]))
            return static_cast<WidgetPermission>(i);
    }
    return std::nullopt;
}

} // namespace qv
