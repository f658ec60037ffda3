#pragma once

#include <QString>
#include <optional>

namespace qv {

struct WidgetInstance;

// Which widgets show over the locked screen, and why some are off by default.
namespace LockScreenPolicy {

inline const QString key = QStringLiteral("lockScreen");
inline constexpr bool acceptsInteraction = false;

// "show" or "hide" (exactly), else the kind's default.
bool shows(const WidgetInstance& instance);
bool showsByDefault(const QString& kind);
// Kinds drawn over the locked screen whatever their settings say: no switch
// can turn them on, and the all-at-once choices leave their settings alone.
bool neverShown(const QString& kind);
// The localised reason a kind is off by default, for the kinds that have one.
std::optional<QString> privacyNote(const QString& kind);

} // namespace LockScreenPolicy
} // namespace qv
