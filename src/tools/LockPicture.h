#pragma once

#include "CaptureResult.h"
#include "model/WidgetInstance.h"

#include <QList>
#include <QString>

namespace qv {

// The lock-screen surface with sample widgets placed by the lock-screen
// arrangement on a 1440×900 screen, with the imitated system interface.
struct LockPictureRequest {
    QString path;
    bool regions = false; // outline the system interface's areas
    bool all = false;     // every sample, whatever the lock-screen policy says
    double scale = 1;
};

namespace Snapshot {

// The samples in their order, new instances without settings.
QList<WidgetInstance> lockSamples();
// The samples the picture shows (all, or those the policy shows), each with
// its arranged "lockX"/"lockY"; a sample the arrangement cannot place is dropped.
QList<WidgetInstance> placedLockSamples(bool all);
CaptureResult renderLock(const LockPictureRequest& request);

} // namespace Snapshot
} // namespace qv
