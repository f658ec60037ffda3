/*
 * Works out where widgets sit on the lock screen, with centres as fractions of the screen and y
 * growing downward. A position comes from the widget's own settings or is derived from its desktop
 * position, and is carried over when the screen size differs. The Placer then answers whether a
 * centre is legal or free, and settle, resolvedPositions and autoArrange combine it with the ring
 * searches to find an acceptable spot. Distances are mostly handled in points and divided by the
 * screen size at the end, so the searches first make sure the size is usable.
 */
#include "model/LockScreenLayout.h"

#include "model/DesktopSnap.h"
#include "model/LockScreenContext.h"
#include "model/LockScreenSystemUI.h"
#include "model/PlacementGeometry.h"
#include "settings/Numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

namespace {

// Centres computed from snapped edges can miss a screen edge by a rounding
// error; legality forgives that much.
constexpr double edgeSlack = 1e-9;

// Keeps divisors from being zero, negative or tiny. NaN also gives 1, because its comparison is
// false.
double atLeastOne(double v)
{
    return v >= 1 ? v : 1;
}

bool usableScreen(const QSizeF& screen)
{
    return screen.width() > 0 && screen.height() > 0 && std::isfinite(screen.width())
        && std::isfinite(screen.height());
}

std::optional<double> number(const std::optional<QString>& text)
{
    return text ? Numbers::fractional(*text) : std::nullopt;
}

// The upper limit is applied last, so it wins for a tile larger than the screen: half = 0.6 gives
// centre 0.4, with the far edge at 1 and the overhang at the near edge.
double clampCentre(double v, double half)
{
    v = std::max(v, half);
    return std::min(v, 1 - half);
}

// Carries a coordinate to another screen length by keeping its distance to the nearest reference:
// the start, the middle or the far end. From 1000 to 2000 at scale 1, 100 stays 100, 500 becomes
// 1000 and 900 becomes 1900. A source length that is zero, negative or NaN returns the value
// unchanged.
double carryAxis(double v, double from, double to, double scale)
{
    if (!(from > 0))
        return v;
    const double r = v / from;
    if (std::abs(r - 0.5) <= LockScreenLayout::centreBand)
        return to / 2 + (v - from / 2) * scale;
    if (r < 0.5)
        return v * scale;
    return to - (from - v) * scale;
}

// One placement question for one instance on one screen: the tile size, the
// others' rectangles and the kept-clear areas are worked out once per call.
class Placer {
public:
    Placer(const WidgetInstance& instance, const QSizeF& screen, const LockScreenContext& context,
           const QList<WidgetInstance>* avoiding = nullptr)
        : m_screen(screen)
        , m_tile(LockScreenLayout::pixelSize(instance, context))
    {
        for (const LockScreenRegion& r : LockScreenSystemUI::regions(screen, context))
            m_regions.append(r.rect);
        if (!avoiding)
            return;
        m_checksOthers = !avoiding->isEmpty();
        for (const WidgetInstance& o : *avoiding) {
            // The instance itself may be in the list and must not block its own place.
            if (o.id == instance.id)
                continue;
            const auto at = LockScreenLayout::position(o, screen, context);
            // Widgets without a lock-screen position take up no room.
            if (!at)
                continue;
            m_others.append(LockScreenLayout::unitRect(LockScreenLayout::pixelSize(o, context), *at, screen));
        }
    }

    QSizeF tile() const { return m_tile; }
    const QList<QRectF>& others() const { return m_others; }
    const QList<QRectF>& regions() const { return m_regions; }

    QRectF rect(const QPointF& c) const { return LockScreenLayout::unitRect(m_tile, c, m_screen); }

    bool legal(const QPointF& c) const
    {
        const QRectF r = rect(c);
        // Written as a negated conjunction so that a NaN coordinate fails the test as well.
        if (!(r.left() >= -edgeSlack && r.top() >= -edgeSlack && r.right() <= 1 + edgeSlack
              && r.bottom() <= 1 + edgeSlack))
            return false;
        for (const QRectF& region : m_regions) {
            if (LockScreenSystemUI::interiorsOverlap(r, region))
                return false;
        }
        return true;
    }

    // The tile at c, one point smaller on every side, meets none of `taken`.
    bool clearOf(const QPointF& c, const QList<QRectF>& taken) const
    {
        // One point as a fraction of each axis, for example 0.001 on a screen 1000 points wide.
        // The shrinking lets tiles touch or overlap by a rounding error without counting as a
        // collision.
        const double dx = 1 / atLeastOne(m_screen.width());
        const double dy = 1 / atLeastOne(m_screen.height());
        const QRectF shrunk = rect(c).adjusted(dx, dy, -dx, -dy);
        for (const QRectF& t : taken) {
            if (LockScreenSystemUI::interiorsOverlap(shrunk, t))
                return false;
        }
        return true;
    }

    bool free(const QPointF& c) const { return legal(c) && clearOf(c, m_others); }
    // With an empty list of others only legality counts; otherwise the tile must also be clear of
    // them.
    bool acceptable(const QPointF& c) const { return m_checksOthers ? free(c) : legal(c); }

    // Rounds the tile's left and top edges, not its centre, to whole multiples of the pitch: a
    // left edge at 1.4 pitches moves to 1 pitch. The result is not checked, so it can leave the
    // screen or meet a kept-clear area.
    QPointF snap(const QPointF& c) const
    {
        const double w = m_screen.width();
        const double h = m_screen.height();
        if (!usableScreen(m_screen))
            return c;
        const double tw = m_tile.width();
        const double th = m_tile.height();
        const double x = (tw / 2 + std::round((c.x() * w - tw / 2) / PlacementGeometry::pitch) * PlacementGeometry::pitch) / w;
        const double y = (th / 2 + std::round((c.y() * h - th / 2) / PlacementGeometry::pitch) * PlacementGeometry::pitch) / h;
        return QPointF(x, y);
    }

    QPointF magnetised(const QPointF& c) const
    {
        const double w = m_screen.width();
        const double h = m_screen.height();
        if (!usableScreen(m_screen))
            return c;
        // The edges of other tiles and of kept-clear areas become intervals in points on each
        // axis, and the screen itself is passed as the outer interval.
        QList<SnapInterval> xs;
        QList<SnapInterval> ys;
        for (const QList<QRectF>* list : {&m_others, &m_regions}) {
            for (const QRectF& r : *list) {
                xs.append({w * r.left(), w * r.right()});
                ys.append({h * r.top(), h * r.bottom()});
            }
        }
        const double tw = m_tile.width();
        const double th = m_tile.height();
        const double left = DesktopSnap::axis(c.x() * w - tw / 2, tw, xs, SnapInterval{0, w});
        const double top = DesktopSnap::axis(c.y() * h - th / 2, th, ys, SnapInterval{0, h});
        const double sx = (left + tw / 2) / w;
        const double sy = (top + th / 2) / h;
        // Tries both axes together, then x alone, then y alone, so a blocked pull on one axis does
        // not cancel the other. If none is acceptable, c comes back untested, which is why settle
        // tests the result again.
        for (const QPointF& candidate : {QPointF(sx, sy), QPointF(sx, c.y()), QPointF(c.x(), sy)}) {
            if (candidate == c)
                continue;
            if (acceptable(candidate))
                return candidate;
        }
        return c;
    }

    // Looks in 16 directions, 22.5 degrees apart, on growing rings, and ignores other widgets. The
    // radius is a fraction of the screen on both axes, so on a screen that is not square the rings
    // are ellipses in points. Returns c itself when no sample is legal.
    QPointF nearestLegal(const QPointF& c) const
    {
        if (legal(c))
            return c;
        for (int k = 1; k <= LockScreenLayout::legalRings; ++k) {
            const double rho = LockScreenLayout::legalStep * k;
            for (int j = 0; j < 16; ++j) {
                const double theta = j * std::numbers::pi / 8;
                const QPointF candidate(c.x() + rho * std::cos(theta), c.y() + rho * std::sin(theta));
                if (legal(candidate))
                    return candidate;
            }
        }
        return c;
    }

private:
    QSizeF m_screen;
    QSizeF m_tile;
    QList<QRectF> m_others;
    QList<QRectF> m_regions;
    bool m_checksOthers = false;
};

// Takes two centres in screen fractions and measures between them in points, so both axes weigh
// the same.
double distancePoints(const QPointF& a, const QPointF& b, const QSizeF& screen)
{
    const double dx = (a.x() - b.x()) * screen.width();
    const double dy = (a.y() - b.y()) * screen.height();
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// The first screen is the reference that positions are expressed against; without a usable one the
// fallback size is taken.
QSizeF LockScreenLayout::designScreen(const QList<QRectF>& screens)
{
    if (!screens.isEmpty()) {
        const QSizeF s = screens.first().size();
        if (s.width() > 0 && s.height() > 0 && std::isfinite(s.width()) && std::isfinite(s.height()))
            return s;
    }
    return PlacementGeometry::fallbackScreen;
}

// The size named in the settings wins if the kind allows it, then the instance's own size, then
// the first allowed one. With an empty list the instance's own size stands.
WidgetSize LockScreenLayout::size(const WidgetInstance& instance, const LockScreenContext& context)
{
    std::optional<QList<WidgetSize>> allowed;
    if (context.allowedSizes)
        allowed = context.allowedSizes(instance.kind);
    if (!allowed)
        allowed = QList<WidgetSize>{instance.size};
    if (auto named = instance.setting(sizeKey)) {
        if (auto wanted = widgetSizeFromRaw(*named); wanted && allowed->contains(*wanted))
            return *wanted;
    }
    if (allowed->isEmpty() || allowed->contains(instance.size))
        return instance.size;
    return allowed->first();
}

QSizeF LockScreenLayout::pixelSize(const WidgetInstance& instance, const LockScreenContext& context)
{
    // The tile size depends on the instance, so the lock-screen size is put into a copy and the
    // caller's instance keeps its own.
    WidgetInstance copy = instance;
    copy.size = size(instance, context);
    return copy.pixelSize();
}

QRectF LockScreenLayout::unitRect(const QSizeF& points, const QPointF& centre, const QSizeF& screen)
{
    const double w = points.width() / atLeastOne(screen.width());
    const double h = points.height() / atLeastOne(screen.height());
    return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
}

QRectF LockScreenLayout::unitRect(const WidgetInstance& instance, const QPointF& centre, const QSizeF& screen,
                                  const LockScreenContext& context)
{
    return unitRect(pixelSize(instance, context), centre, screen);
}

// Returns the stored centre, converted if it was saved for another screen size, or the inherited
// one if either coordinate is missing or not a number. A centre at x = 0.1 saved for a width of
// 1000 lies 100 points from the left; on a width of 2000 it stays at 100 points and becomes 0.05,
// before clamping.
std::optional<QPointF> LockScreenLayout::position(const WidgetInstance& instance, const QSizeF& design,
                                                  const LockScreenContext& context)
{
    const auto x = number(instance.setting(xKey));
    const auto y = number(instance.setting(yKey));
    if (!x || !y)
        return inheritedPosition(instance, design, context);
    const QPointF stored(*x, *y);
    const auto dw = number(instance.setting(designWidthKey));
    const auto dh = number(instance.setting(designHeightKey));
    // Without a plausible saved screen size there is nothing to convert from, so the fractions are
    // used as they are.
    if (!dw || !dh || !(*dw > 1) || !(*dh > 1))
        return stored;
    const double w = design.width();
    const double h = design.height();
    // The saved size is rounded to one decimal, so an exact comparison could see a change where
    // there is none.
    if (std::abs(*dw - w) <= 0.5 && std::abs(*dh - h) <= 0.5)
        return stored;
    if (!usableScreen(design))
        return stored;
    const QPointF carried = carryPoint(QPointF(*x * *dw, *y * *dh), QSizeF(*dw, *dh), design);
    const QSizeF tile = pixelSize(instance, context);
    return QPointF(clampCentre(carried.x() / w, tile.width() / w / 2), clampCentre(carried.y() / h, tile.height() / h / 2));
}

std::optional<QPointF> LockScreenLayout::position(const WidgetInstance& instance, const LockScreenContext& context)
{
    return position(instance, designScreen(context.screens), context);
}

// Derives the centre from the desktop position, for widgets that are not marked as lock-only.
// Needs finite desktop coordinates, at least one screen and a usable design size; otherwise the
// widget has no position.
std::optional<QPointF> LockScreenLayout::inheritedPosition(const WidgetInstance& instance, const QSizeF& design,
                                                           const LockScreenContext& context)
{
    if (isLockOnly(instance))
        return std::nullopt;
    if (!instance.posX || !instance.posY || !std::isfinite(*instance.posX) || !std::isfinite(*instance.posY))
        return std::nullopt;
    if (!usableScreen(design) || context.screens.isEmpty())
        return std::nullopt;
    const double px = *instance.posX;
    const double py = *instance.posY;
    QRectF frame = context.screens.first();
    for (const QRectF& s : context.screens) {
        // The right and upper bounds are excluded, so a point on the edge shared by two screens
        // belongs to one of them. A point on no screen is measured against the first.
        if (px >= s.left() && px < s.right() && py >= s.top() && py < s.bottom()) {
            frame = s;
            break;
        }
    }
    if (!(frame.width() > 0) || !(frame.height() > 0))
        return std::nullopt;
    const QSizeF tile = pixelSize(instance, context);
    // Desktop y grows upward; lock-screen y grows downward from the screen's top.
    const QPointF centre(px + tile.width() / 2 - frame.left(), frame.bottom() - (py - tile.height() / 2));
    const QPointF carried = carryPoint(centre, frame.size(), design);
    const double w = design.width();
    const double h = design.height();
    return QPointF(clampCentre(carried.x() / w, tile.width() / w / 2), clampCentre(carried.y() / h, tile.height() / h / 2));
}

bool LockScreenLayout::isInheritingPosition(const WidgetInstance& instance)
{
    // Goes by the presence of the keys alone; the text is not parsed here.
    return !instance.setting(xKey) || !instance.setting(yKey);
}

bool LockScreenLayout::isLockOnly(const WidgetInstance& instance)
{
    return instance.setting(onlyKey) == QLatin1String("1");
}

void LockScreenLayout::store(const QPointF& centre, WidgetSettings& settings, const QSizeF& design)
{
    // asprintf formats in the C locale whatever the user's locale is.
    settings.insert(xKey, QString::asprintf("%.4f", centre.x()));
    settings.insert(yKey, QString::asprintf("%.4f", centre.y()));
    // The screen size is saved with the centre because position() needs it to convert the centre
    // for another screen.
    settings.insert(designWidthKey, QString::asprintf("%.1f", design.width()));
    settings.insert(designHeightKey, QString::asprintf("%.1f", design.height()));
}

// Removes the four keys written by store() together, so no old screen size is left to be paired
// with a new centre. Afterwards position() falls back to the desktop position.
void LockScreenLayout::clearPosition(WidgetSettings& settings)
{
    settings.remove(xKey);
    settings.remove(yKey);
    settings.remove(designWidthKey);
    settings.remove(designHeightKey);
}

QPointF LockScreenLayout::carryPoint(const QPointF& point, const QSizeF& from, const QSizeF& to)
{
    // Scale 1 keeps distances in points unchanged, so a widget keeps its gap to the edge and does
    // not stretch with the screen.
    return QPointF(carryAxis(point.x(), from.width(), to.width(), 1), carryAxis(point.y(), from.height(), to.height(), 1));
}

double LockScreenLayout::carry(double value, double from, double to, double scale)
{
    return carryAxis(value, from, to, scale);
}

// Checks the screen bounds and the kept-clear areas but not other widgets; isFree covers those as
// well.
bool LockScreenLayout::isLegal(const QPointF& centre, const WidgetInstance& instance, const QSizeF& screen,
                               const LockScreenContext& context)
{
    return Placer(instance, screen, context).legal(centre);
}

bool LockScreenLayout::isFree(const QPointF& centre, const WidgetInstance& instance, const QSizeF& screen,
                              const QList<WidgetInstance>& avoiding, const LockScreenContext& context)
{
    return Placer(instance, screen, context, &avoiding).free(centre);
}

QPointF LockScreenLayout::snap(const QPointF& centre, const WidgetInstance& instance, const QSizeF& screen,
                               const LockScreenContext& context)
{
    return Placer(instance, screen, context).snap(centre);
}

QPointF LockScreenLayout::magnetised(const QPointF& centre, const WidgetInstance& instance, const QSizeF& screen,
                                     const QList<WidgetInstance>& avoiding, const LockScreenContext& context)
{
    return Placer(instance, screen, context, &avoiding).magnetised(centre);
}

// Tests the start, then rings that grow by ringStep points, up to maxRadius and below the longer
// screen side.
std::optional<QPointF> LockScreenLayout::nearestFree(const QPointF& start, const QSizeF& screen, const CentreTest& test,
                                                     double maxRadius)
{
    if (!usableScreen(screen))
        return std::nullopt;
    if (test(start))
        return start;
    const double w = screen.width();
    const double h = screen.height();
    const double limit = std::max(w, h);
    for (double r = ringStep; r < limit && r <= maxRadius; r += ringStep) {
        // The sample count grows with the circumference so that neighbours stay at most ringStep
        // apart along the ring: radius 1 x ringStep needs 7 samples and 2 x ringStep needs 13,
        // unless the minimum is higher.
        const int n = std::max(ringMinSamples, int(std::ceil(2 * std::numbers::pi * r / ringStep)));
        // Every sample of a ring lies r points from the start, so the first
        // passing sample is the nearest one.
        for (int k = 0; k < n; ++k) {
            const double theta = 2 * std::numbers::pi * k / n;
            const QPointF candidate(start.x() + r * std::cos(theta) / w, start.y() + r * std::sin(theta) / h);
            if (test(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

// Walks square rings of whole pitch steps around a snapped centre, so its hits stay on the same
// grid. The centre itself is not tested; callers do that first.
std::optional<QPointF> LockScreenLayout::gridRingSearch(const QPointF& snapped, const QSizeF& screen,
                                                        const CentreTest& test)
{
    if (!usableScreen(screen))
        return std::nullopt;
    const double ux = PlacementGeometry::pitch / screen.width();
    const double uy = PlacementGeometry::pitch / screen.height();
    for (int i = 1; i <= gridRings; ++i) {
        for (int dy = -i; dy <= i; ++dy) {
            for (int dx = -i; dx <= i; ++dx) {
                // Skips the inside of the square, which earlier rings covered: ring 1 has 8
                // candidates and ring 2 has 16. Within a ring the order is row by row from the
                // top, so a corner can win over a closer side.
                if (std::abs(dx) != i && std::abs(dy) != i)
                    continue;
                const QPointF candidate(snapped.x() + dx * ux, snapped.y() + dy * uy);
                if (test(candidate))
                    return candidate;
            }
        }
    }
    return std::nullopt;
}

QPointF LockScreenLayout::nearestLegal(const QPointF& centre, const WidgetInstance& instance, const QSizeF& screen,
                                       const LockScreenContext& context)
{
    return Placer(instance, screen, context).nearestLegal(centre);
}

// Finds the final centre for a requested one, from the most to the least orderly result. The last
// resort, nearestLegal, ignores other widgets and may return p unchanged, so callers cannot rely
// on the result being free.
QPointF LockScreenLayout::settle(const QPointF& p, const WidgetInstance& instance, const QSizeF& screen,
                                 const QList<WidgetInstance>& avoiding, const LockScreenContext& context)
{
    const Placer placer(instance, screen, context, &avoiding);
    const auto acceptable = [&placer](const QPointF& c) { return placer.acceptable(c); };
    if (context.snapToGrid) {
        // With the grid on, the order is grid cell, magnetic edges, the exact request, a free spot
        // within the magnet radius, then the surrounding grid cells.
        const QPointF s = placer.snap(p);
        if (acceptable(s))
            return s;
        const QPointF m = placer.magnetised(p);
        if (acceptable(m))
            return m;
        if (acceptable(p))
            return p;
        // A ring hit farther than the magnet radius is not used, so the search stops there.
        if (auto q = nearestFree(p, screen, acceptable, magnetRadius);
            q && distancePoints(*q, p, screen) <= magnetRadius) {
            // The free spot is pulled to nearby edges once more, but the plain hit is kept if the
            // pulled one fails.
            const QPointF m2 = placer.magnetised(*q);
            return acceptable(m2) ? m2 : *q;
        }
        if (auto hit = gridRingSearch(s, screen, acceptable))
            return *hit;
        return placer.nearestLegal(p);
    }
    const QPointF m = placer.magnetised(p);
    if (acceptable(m))
        return m;
    // Without the grid the search is not cut off at the magnet radius.
    if (auto q = nearestFree(p, screen, acceptable)) {
        const QPointF m2 = placer.magnetised(*q);
        return acceptable(m2) ? m2 : *q;
    }
    return placer.nearestLegal(p);
}

// Resolves all widgets together, so that each accepted tile blocks those that follow. Widgets
// without a position are missing from the result.
QHash<QUuid, QPointF> LockScreenLayout::resolvedPositions(const QList<WidgetInstance>& instances, const QSizeF& screen,
                                                          const LockScreenContext& context)
{
    // Widgets with their own coordinates go first, so that inherited positions give way to them.
    // The pointers refer to the caller's list, which stays unchanged during the call.
    QList<const WidgetInstance*> ordered;
    ordered.reserve(instances.size());
    for (const WidgetInstance& i : instances) {
        if (i.setting(xKey) && i.setting(yKey))
            ordered.append(&i);
    }
    for (const WidgetInstance& i : instances) {
        if (!(i.setting(xKey) && i.setting(yKey)))
            ordered.append(&i);
    }

    QHash<QUuid, QPointF> result;
    QList<QRectF> taken;
    for (const WidgetInstance* instance : ordered) {
        const auto d = position(*instance, context);
        if (!d)
            continue;
        const Placer placer(*instance, screen, context);
        // Captures taken by reference, so it sees the tiles accepted so far. Placer gets no list
        // of others, since their stored positions may differ from the resolved ones.
        const auto test = [&](const QPointF& c) { return placer.legal(c) && placer.clearOf(c, taken); };
        std::optional<QPointF> accepted;
        if (test(*d)) {
            accepted = d;
        } else if (context.snapToGrid) {
            const QPointF s = placer.snap(*d);
            accepted = test(s) ? std::optional<QPointF>(s) : gridRingSearch(s, screen, test);
        } else if (usableScreen(screen)) {
            accepted = nearestFree(*d, screen, test);
        }
        if (!accepted) {
            // When no room is found, a widget with its own coordinates still keeps its place, even
            // if it overlaps, while an inheriting one is left out. Neither is added to taken, so
            // neither blocks later widgets.
            if (!isInheritingPosition(*instance))
                result.insert(instance->id, *d);
            continue;
        }
        result.insert(instance->id, *accepted);
        taken.append(placer.rect(*accepted));
    }
    return result;
}

// Fills a left and a right column from the top, tallest widgets first. Widgets that find no room
// are missing from the result.
QHash<QUuid, QPointF> LockScreenLayout::autoArrange(const QList<WidgetInstance>& instances, const QSizeF& screen,
                                                    const LockScreenContext& context)
{
    double smallestLeft = INFINITY;
    for (const LockScreenRegion& r : LockScreenSystemUI::allRegions(screen))
        smallestLeft = std::min(smallestLeft, r.rect.left());
    // Half the smallest left edge is the middle of the free strip beside the areas: a left edge at
    // 0.3 gives columns centred at 0.15 and 0.85. Without areas the minimum stays infinite and
    // arrangeTop serves as the margin.
    const double margin = std::isfinite(smallestLeft) ? smallestLeft / 2 : arrangeTop;

    struct Entry {
        const WidgetInstance* instance;
        double height;
    };
    QList<Entry> entries;
    entries.reserve(instances.size());
    for (const WidgetInstance& i : instances)
        entries.append({&i, pixelSize(i, context).height()});
    // The stable sort keeps the caller's order among widgets of equal height.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.height > b.height; });

    const double columnX[2] = {margin, 1 - margin};
    double columnTop[2] = {arrangeTop, arrangeTop};
    const QList<WidgetInstance> none;
    QHash<QUuid, QPointF> result;
    QList<QRectF> placed;
    for (const Entry& e : entries) {
        // Takes the column that is filled less far down; a tie goes to the left one.
        const int column = columnTop[0] > columnTop[1] ? 1 : 0;
        const QPointF wanted(columnX[column], columnTop[column] + e.height / atLeastOne(screen.height()) / 2);
        // Settling gets no other widgets, so it accounts for bounds and kept-clear areas only. It
        // can also move a tile out of its column, so the result is compared below with the tiles
        // placed in both columns.
        const QPointF c = settle(wanted, *e.instance, screen, none, context);
        const QRectF r = unitRect(*e.instance, c, screen, context);
        bool blocked = !(r.bottom() <= arrangeBottom);
        for (const QRectF& p : placed)
            blocked = blocked || LockScreenSystemUI::interiorsOverlap(r, p);
        // The column top stays where it was, so a shorter widget later in the list can still use
        // the space.
        if (blocked)
            continue;
        result.insert(e.instance->id, c);
        placed.append(r);
        columnTop[column] = r.bottom() + arrangeGap;
    }
    return result;
}

} // namespace qv
