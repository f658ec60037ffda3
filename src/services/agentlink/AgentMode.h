#pragma once

#include <QStringList>

namespace qv {

class Preferences;

// The preference that splits the application into a background agent and a
// settings process; it takes effect at the next launch.
namespace AgentMode {

// "quorvane.agentMode"; absent reads as false.
bool isEnabled(const Preferences& preferences);
// Writes the flag and saves the preferences at once, for the next launch.
void setEnabled(Preferences& preferences, bool on);
// Whether the launch asked for the setting to be shown ("--agent-option").
bool showsSetting(const QStringList& arguments);

} // namespace AgentMode
} // namespace qv
