/*
 * Declares how a tile's lock-screen place is read, stored, tested and searched for. Tile sizes are
 * in points while centres are unit fractions, so nearly all of these calls take a screen size to
 * relate the two. The calls that test, move or arrange tiles take their instances as const and
 * hand back results; only store and clearPosition take settings they can change.
 */
#pragma once

#include "model/WidgetInstance.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace qv {

// A forward declaration is enough here because the context is only passed by reference; code that
// builds one or reads its fields must include its own header.
struct LockScreenContext;

// Where widgets sit over the locked screen. A position is the tile's centre in
// unit coordinates of a screen size (x 0…1 left to right, y 0…1 top to bottom);
// rectangles are unit rectangles with y growing downward.
namespace LockScreenLayout {

// Being inline, these keys are one shared object across all source files that include the header.
inline const QString xKey = QStringLiteral("lockX");
inline const QString yKey = QStringLiteral("lockY");
inline const QString designWidthKey = QStringLiteral("lockDW");
inline const QString designHeightKey = QStringLiteral("lockDH");
inline const QString sizeKey = QStringLiteral("lockSize");
inline const QString onlyKey = QStringLiteral("lockOnly");

inline constexpr double centreBand = 0.07;
inline constexpr double ringStep = 4;
inline constexpr int ringMinSamples = 16;
inline constexpr int gridRings = 40;
inline constexpr double magnetRadius = 54;
inline constexpr int legalRings = 120;
inline constexpr double legalStep = 0.01;
inline constexpr double arrangeTop = 0.14;
inline constexpr double arrangeGap = 0.025;
inline constexpr double arrangeBottom = 0.97;

// The first screen's frame size, or PlacementGeometry::fallbackScreen without
// one (or with an empty one).
QSizeF designScreen(const QList<QRectF>& screens);

// --- Positions ---------------------------------------------------------------

WidgetSize size(const WidgetInstance& instance, const LockScreenContext& context);
QSizeF pixelSize(const WidgetInstance& instance, const LockScreenContext& context);
// The unit rectangle of a tile of `points` at `centre`; sides below one point count as one.
QRectF unitRect(const QSizeF& points, const QPointF& centre, const QSizeF& screen);
// A 144 by 90 point tile centred at (0.5, 0.5) on a 1440 by 900 screen covers the unit rectangle
// from (0.45, 0.45) to (0.55, 0.55).
QRectF unitRect(const WidgetInstance& instance, const QPointF& centre, const QSizeF& screen,
                const LockScreenContext& context);

// Absence is an empty optional rather than (0, 0), because (0, 0) is a real place, the screen's
// top left corner. Check the result before using it.
std::optional<QPointF> position(const WidgetInstance& instance, const QSizeF& design,
                                const LockScreenContext& context);
// With the design size of the context's screens.
std::optional<QPointF> position(const WidgetInstance& instance, const LockScreenContext& context);
std::optional<QPointF> inheritedPosition(const WidgetInstance& instance, const QSizeF& design,
                                         const LockScreenContext& context);
bool isInheritingPosition(const WidgetInstance& instance);
bool isLockOnly(const WidgetInstance& instance);

// Changes the caller's settings in place and reports nothing back.
void store(const QPointF& centre, WidgetSettings& settings, const QSizeF& design);
void clearPosition(WidgetSettings& settings);

// The same fraction means different distances on different screens: x 0.25 is 360 points on a
// width of 1440 but 480 on 1920. Both sizes have the same type, so swapping from and to still
// compiles.
QPointF carryPoint(const QPointF& point, const QSizeF& from, const QSizeF& to);
double carry(double value, double from, double to, double scale);

// --- Placement ---------------------------------------------------------------

using CentreTest = std::function<bool(const QPointF&)>;

// No other tiles are passed in, so this answer cannot reflect overlaps with them; isFree takes
// that list as avoiding.
bool isLegal(const QPointF& centre, const WidgetInstance& instance, const QSizeF& screen,
             const LockScreenContext& context);
bool isFree(const QPointF& centre, const WidgetInstance& instance, const QSizeF& screen,
            const QList<WidgetInstance>& avoiding, const LockScreenContext& context);
QPointF snap(const QPointF& centre, const WidgetInstance& instance, const QSizeF& screen,
             const LockScreenContext& context);
QPointF magnetised(const QPointF& centre, const WidgetInstance& instance, const QSizeF& screen,
                   const QList<WidgetInstance>& avoiding, const LockScreenContext& context);
// The search has no radius limit unless the caller gives one, and an empty result is its way to
// report that no centre was found. Pass a callable test, since calling an empty std::function
// throws.
std::optional<QPointF> nearestFree(const QPointF& start, const QSizeF& screen, const CentreTest& test,
                                   double maxRadius = INFINITY);
std::optional<QPointF> gridRingSearch(const QPointF& snapped, const QSizeF& screen, const CentreTest& test);
QPointF nearestLegal(const QPointF& centre, const WidgetInstance& instance, const QSizeF& screen,
                     const LockScreenContext& context);
// Like nearestLegal, this returns a plain point with no sign of failure, so a caller that must be
// certain has to test the result with isFree.
QPointF settle(const QPointF& wanted, const WidgetInstance& instance, const QSizeF& screen,
               const QList<WidgetInstance>& avoiding, const LockScreenContext& context);
// The result is keyed by widget id and a QHash has no dependable order, so look centres up by id
// instead of pairing them with the list. Two instances sharing an id can have only one entry.
QHash<QUuid, QPointF> resolvedPositions(const QList<WidgetInstance>& instances, const QSizeF& screen,
                                        const LockScreenContext& context);
QHash<QUuid, QPointF> autoArrange(const QList<WidgetInstance>& instances, const QSizeF& screen,
                                  const LockScreenContext& context);

} // namespace LockScreenLayout
} // namespace qv
