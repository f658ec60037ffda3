#pragma once

#include "platform/DesktopWindowSystem.h"

#include <QList>
#include <QRect>
#include <QSet>

namespace qv {

// Whether a panel is fully covered by other applications' windows above it in
// the stacking order. X11 reports no occlusion, so it is computed; a window
// whose place is unknown covers nothing, and a panel missing from the list
// counts as uncovered.
namespace PanelOcclusion {

bool covered(const QRect& tile, const QList<QRect>& above);

// `stacking` is bottom first; `own` are this application's panel windows,
// which never cover each other.
bool isOccluded(quint32 panel, const QRect& tile, const QList<platform::ListedWindow>& stacking,
                const QSet<quint32>& own);

} // namespace PanelOcclusion
} // namespace qv
