/*
 * Times the search for free places, first for plain rectangles and then for lock screen widgets,
 * on a 1440 × 900 screen. The inputs are crowded on purpose: a screen without gaps, or many tiles
 * on one spot, so that the searches have much to reject. Inputs are built before the loop and
 * results only go to DoNotOptimize.
 */
#include "model/LockScreenContext.h"
#include "model/LockScreenLayout.h"
#include "desktop/OverlapResolver.h"
#include "model/WidgetInstance.h"

#include <benchmark/benchmark.h>

using namespace qv;

namespace {

const QRectF screen(0, 0, 1440, 900);

// 200 tiles covering the whole screen: every edge and ring candidate is
// blocked and the grid scan runs to the end without a find.
QList<QRectF> fullCover()
{
    // Twenty columns of 72 and ten rows of 90 give exactly 1440 × 900; the last tile starts at
    // (1368, 810).
    QList<QRectF> tiles;
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 20; ++col)
            tiles.append(QRectF(col * 72, row * 90, 72, 90));
    return tiles;
}

// 200 tiles stacked on the one being placed: 800 edge candidates, each against all.
QList<QRectF> pile(const QRectF& on)
{
    // Shifts stay within 6 and 4 points and repeat every 35 tiles: i = 38 lands where i = 3 did,
    // at (3, 3).
    QList<QRectF> tiles;
    for (int i = 0; i < 200; ++i)
        tiles.append(on.translated(i % 7, i % 5));
    return tiles;
}

void BM_ResolveFullScreen(benchmark::State& state)
{
    // Centred on the screen: 672 + 48 = 720 and 402 + 48 = 450.
    const QRectF tile(672, 402, 96, 96);
    const QList<QRectF> obstacles = fullCover();
    for (auto _ : state)
        benchmark::DoNotOptimize(OverlapResolver::resolve(tile, obstacles, screen, 16));
}
BENCHMARK(BM_ResolveFullScreen)->Unit(benchmark::kMicrosecond);

void BM_ResolvePile(benchmark::State& state)
{
    const QRectF tile(672, 402, 96, 96);
    const QList<QRectF> obstacles = pile(tile);
    for (auto _ : state)
        benchmark::DoNotOptimize(OverlapResolver::resolve(tile, obstacles, screen, 16));
}
BENCHMARK(BM_ResolvePile)->Unit(benchmark::kMicrosecond);

LockScreenContext lockContext()
{
    LockScreenContext c;
    c.screens = {QRectF(0, 0, 1440, 900)};
    c.keepSystemAreasClear = false;
    return c;
}

// `centre` is a fraction of the screen, not points.
WidgetInstance lockWidget(WidgetSize size, const QPointF& centre, const QString& scale = QStringLiteral("1"))
{
    WidgetInstance i(QUuid::createUuid(), QStringLiteral("clock"), size);
    // Comes before store(), which writes into these settings: assigning afterwards would drop the
    // stored position.
    i.settings = WidgetSettings{{QStringLiteral("tileScale"), scale}};
    LockScreenLayout::store(centre, *i.settings, QSizeF(1440, 900));
    return i;
}

// 24 large tiles filling the screen edge to edge.
QList<WidgetInstance> fullLockScreen()
{
    // Cells are 240 × 225, and each centre is divided by the screen size: row 3, column 5 gives
    // (1320 / 1440, 787.5 / 900), about (0.917, 0.875).
    QList<WidgetInstance> all;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col)
            all.append(lockWidget(WidgetSize::large, QPointF((120 + col * 240) / 1440.0, (112.5 + row * 225) / 900.0),
                                  QStringLiteral("1.1")));
    return all;
}

void BM_SettleOnFullScreen(benchmark::State& state)
{
    const LockScreenContext c = lockContext();
    const QList<WidgetInstance> others = fullLockScreen();
    // The middle of the screen, (720, 450), is the corner where four of the large cells meet.
    const WidgetInstance moving = lockWidget(WidgetSize::small, QPointF(0.5, 0.5));
    for (auto _ : state)
        benchmark::DoNotOptimize(LockScreenLayout::settle(QPointF(0.5, 0.5), moving, QSizeF(1440, 900), others, c));
}
BENCHMARK(BM_SettleOnFullScreen)->Unit(benchmark::kMicrosecond);

void BM_ResolvedPositionsFullScreen(benchmark::State& state)
{
    const LockScreenContext c = lockContext();
    const QList<WidgetInstance> all = fullLockScreen();
    for (auto _ : state)
        benchmark::DoNotOptimize(LockScreenLayout::resolvedPositions(all, QSizeF(1440, 900), c));
}
BENCHMARK(BM_ResolvedPositionsFullScreen)->Unit(benchmark::kMicrosecond);

// Every widget stored on the same spot: each after the first searches the grid rings.
void BM_ResolvedPositionsOneSpot(benchmark::State& state)
{
    const LockScreenContext c = lockContext();
    QList<WidgetInstance> all;
    for (int i = 0; i < 24; ++i)
        all.append(lockWidget(WidgetSize::small, QPointF(0.5, 0.5)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LockScreenLayout::resolvedPositions(all, QSizeF(1440, 900), c));
}
BENCHMARK(BM_ResolvedPositionsOneSpot)->Unit(benchmark::kMicrosecond);

void BM_AutoArrange24(benchmark::State& state)
{
    LockScreenContext c = lockContext();
    // Unlike the other lock screen cases here, this one keeps the system areas clear, which
    // restricts where tiles may go.
    c.keepSystemAreasClear = true;
    QList<WidgetInstance> all;
    // Every third widget is wide, giving 8 wide and 16 small, all stored on the same spot.
    for (int i = 0; i < 24; ++i)
        all.append(lockWidget(i % 3 ? WidgetSize::small : WidgetSize::wide, QPointF(0.5, 0.5)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LockScreenLayout::autoArrange(all, QSizeF(1440, 900), c));
}
BENCHMARK(BM_AutoArrange24)->Unit(benchmark::kMicrosecond);

} // namespace
