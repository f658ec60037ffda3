#pragma once

#include <QString>
#include <optional>

namespace qv {

// System permissions a widget kind needs, in declaration order.
enum class WidgetPermission { calendar, reminders, weather, microphone, camera, accessibility };

QString rawValue(WidgetPermission permission);
std::optional<WidgetPermission> widgetPermissionFromRaw(const QString& raw);

} // namespace qv
