/*
 * Keeps one yes-or-no value in the preferences, read by isEnabled() and written by setEnabled(),
 * and looks for one switch in an argument list.
 */
#include "AgentMode.h"

#include "settings/Preferences.h"

namespace qv::AgentMode {

namespace {
const QString kKey = QStringLiteral("quorvane.agentMode");
}

bool isEnabled(const Preferences& preferences) { return preferences.boolValue(kKey); }

void setEnabled(Preferences& preferences, bool on)
{
    preferences.setValue(kKey, on);
    preferences.sync();
}

bool showsSetting(const QStringList& arguments) { return arguments.contains(QStringLiteral("--agent-option")); }

} // namespace qv::AgentMode
