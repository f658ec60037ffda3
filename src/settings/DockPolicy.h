#pragma once

#include <QList>
#include <QString>
#include <functional>

class QObject;

namespace qv {

// Whether Quorvane has a taskbar entry (the preference hideDockIcon). The
// wish is applied through platform::TaskbarPresence and checked again a few
// times afterwards, since windows opened meanwhile may not follow it yet.
class DockPolicy {
public:
    enum class Step { none, set, force };
    static QString stepName(Step step);

    // Applies the policy for `hideDockIcon`; true when it is in force after.
    // With both readings already right nothing is requested.
    static bool apply(bool hideDockIcon, bool activateAfterChange);

    // Checks again at 0.6 s, 2 s and 5 s; `hidden` gives the wanted state at
    // each check, `log` receives one line per check that had to act. Work is
    // dropped when `context` (optional) is gone.
    static void keepChecking(std::function<bool()> hidden, std::function<void(const QString&)> log,
                             QObject* context = nullptr);
    static QList<int> checkDelaysMs();
    // One re-check as keepChecking runs it after `delaySeconds`; the log line,
    // or an empty text when nothing had to be done.
    static QString checkOnce(bool hidden, double delaySeconds);

    // Whether the user pinned Quorvane to the taskbar. No Linux taskbar offers
    // a dependable way to ask, so this answers false.
    static bool isPinned(const QString& executablePath);
};

} // namespace qv
