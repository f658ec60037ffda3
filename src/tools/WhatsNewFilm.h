#pragma once

#include "model/WidgetInstance.h"

#include <QImage>

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <optional>

namespace qv::SnapshotFilm {

// The lock scenes' demo widgets: eight for "lock" and "lockmac", four for "lockweb".
QList<WidgetInstance> lockDemoInstances();
QList<WidgetInstance> webLockInstances();
// "lockweb"'s two columns: a tile in column 0 on the left, the rest on the
// right, from 170 points down, 64 points from the sides (unit centres, never clamped).
QHash<QUuid, QPointF> webLockCentres(const QList<WidgetInstance>& instances, const QSizeF& screen);

// One frame of "lock": the lock-screen surface with the demo set, 1440 × 900, opaque.
bool writeLock(const QString& path, const std::optional<QString>& themeID, double scale, QString* why = nullptr);
// One frame of "lockmac" (forWeb false) or "lockweb": the surface on a
// 1512 × 982 screen inside the drawn laptop, transparent around it.
bool writeLockMac(const QString& path, const std::optional<QString>& themeID, double scale, double fps, bool forWeb,
                  QString* why = nullptr);

// A 1512 × 982 screen's picture, rendered at `scale`, inside the drawn
// laptop with 60 points at the sides, 50 above and 90 below, transparent
// around it; a null picture stays null.
QImage inLaptop(const QImage& screen, double scale);

} // namespace qv::SnapshotFilm
