#pragma once

#include "model/WidgetInstance.h"

#include <QList>
#include <QString>

namespace qv::LockShot {

// The widgets on the lock-screen store shot with their lock positions
// ("lockX", "lockY" in the C locale, four decimals), arranged automatically
// on a 1512 × 982 screen the first time they are asked for in a process.
const QList<WidgetInstance>& arranged();
// How many times `arranged` was built in this process.
int timesArranged();

// Of these widgets, those the lock screen shows, each carrying the centre the
// automatic arrangement gives it on `screen`; one it cannot place is left out.
QList<WidgetInstance> arrange(const QList<WidgetInstance>& instances, const QSizeF& screen);

// Hands the lock-screen store shot to the capture table. Called once before a mode runs.
void install();

} // namespace qv::LockShot
