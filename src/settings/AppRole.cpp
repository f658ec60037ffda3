/*
 * Works out, holds and names the role of the process. The role reads as Single until setCurrent is
 * called; fromArguments just computes a role and leaves storing it to the caller.
 */
#include "AppRole.h"

namespace qv::AppRoles {

namespace {
AppRole& slot()
{
    static AppRole role = AppRole::Single;
    return role;
}
} // namespace

AppRole current() { return slot(); }
void setCurrent(AppRole role) { slot() = role; }

AppRole fromArguments(const QStringList& arguments, bool agentModePreference)
{
    // Tested first, so Settings wins when both flags are given. Either flag overrides the
    // preference.
    if (arguments.contains(QStringLiteral("--settings")))
        return AppRole::Settings;
    if (arguments.contains(QStringLiteral("--agent")))
        return AppRole::Agent;
    return agentModePreference ? AppRole::Agent : AppRole::Single;
}

QString toString(AppRole role)
{
    switch (role) {
    case AppRole::Agent:
        return QStringLiteral("agent");
    case AppRole::Settings:
        return QStringLiteral("settings");
    case AppRole::Single:
        break;
    }
    return QStringLiteral("single");
}

} // namespace qv::AppRoles
