#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace qv {

// Lifts windows above the locked screen. No Linux desktop lets a program draw
// over its lock screen, so this build has no way to do it: every raise fails
// and the lock-screen controller stays idle. It loads no library.
namespace SkyLightBridge {

// What the last raise did.
struct ProbeResult {
    bool symbolsAvailable = false;
    qint32 connection = 0;
    qint32 space = 0;
    qint32 levelStatus = -1; // 0 = ok, -1 = not attempted
    qint32 showStatus = -1;
    qint32 addStatus = -1;
    qint64 windowNumber = 0;
    friend bool operator==(const ProbeResult&, const ProbeResult&) = default;
};

// False here, after recording that nothing was available.
bool raiseAboveLockScreen(const QList<QWidget*>& windows);
// Undoes a raise; nothing is held here, so it does nothing.
void releaseActiveSpace();
ProbeResult lastProbe();

} // namespace SkyLightBridge

// Raises a pink test window, reports what happened and takes it away again.
namespace SkyLightProbe {
QString run();
}

// Raises a pink test window and keeps it for `seconds` (events keep being
// served) so that the user can lock the screen and look; then reports.
namespace SkyLightHoldProbe {
QString run(qint64 seconds);
}

} // namespace qv
