#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// The process's role: one process (single), or the split pair of a background
// agent hosting the desktop and a settings process. Decided once at start-up.
enum class AppRole { Single, Agent, Settings };

namespace AppRoles {
AppRole current();
void setCurrent(AppRole role);
// "--settings" or "--agent" as whole arguments, else the preference
// "quorvane.agentMode" (agent when true), else single.
AppRole fromArguments(const QStringList& arguments, bool agentModePreference);
QString toString(AppRole role);
} // namespace AppRoles

} // namespace qv
