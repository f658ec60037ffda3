#pragma once

#include <QString>
#include <QStringList>

namespace qv::platform::UserScope {

// A transient scope of systemd's user manager: a cgroup that holds every
// process started in it, which no setsid or double fork leaves. Used where
// the user manager answers; elsewhere the runners fall back on a reaper of
// their own (ChildProcess).

// Whether a scope can be made here (`systemd-run --user --scope` ran a
// program). Asked once per program run; "QVX_NO_USER_SCOPE=1" says no.
bool available();

// A new unit name, "quorvane-run-<random>.scope".
QString newUnit();

// The command line that runs `executable` with `arguments` inside `unit`:
// systemd-run's absolute path first.
QStringList wrapped(const QString& unit, const QString& executable, const QStringList& arguments);

// Kills every process still in the unit; nothing when it is gone. Blocks
// for at most a few seconds.
void kill(const QString& unit);

} // namespace qv::platform::UserScope
