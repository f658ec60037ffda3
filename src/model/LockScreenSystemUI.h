#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace qv {

struct LockScreenContext;

// A named area of the system's own lock-screen interface, in unit coordinates (y down).
struct LockScreenRegion {
    QString name;
    QRectF rect;
    friend bool operator==(const LockScreenRegion&, const LockScreenRegion&) = default;
};

// The clock at the top and the password field at the bottom of the lock screen.
namespace LockScreenSystemUI {

// Both areas, always.
QList<LockScreenRegion> allRegions(const QSizeF& screen);
// Both areas when keeping them clear, else none.
QList<LockScreenRegion> regions(const QSizeF& screen, const LockScreenContext& context);
// The areas of a 1440×900 screen.
QList<LockScreenRegion> all(const LockScreenContext& context);
// Names of the kept-clear areas whose interior the unit rectangle overlaps, in area order.
QStringList collisions(const QRectF& rect, const QSizeF& screen, const LockScreenContext& context);

// Interiors overlap; shared edges do not count.
bool interiorsOverlap(const QRectF& a, const QRectF& b);

} // namespace LockScreenSystemUI
} // namespace qv
