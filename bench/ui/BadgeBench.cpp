/*
 * Times painting the same 72 icon badges onto one image, once with the IconBadge cache emptied
 * before each pass and once after a warm-up pass. Both runs share the badge list, canvas and fixed
 * date, so the cache's state is what sets the two figures apart.
 */
#include "model/WidgetCategory.h"
#include "ui/kit/BadgeGlyph.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/IconBadge.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using qv::IconBadge;

namespace {

// 72 badges as a settings sidebar lists them: 37 pt at ratio 2.
QList<IconBadge::Spec> sidebar()
{
    QStringList kinds = qv::BadgeGlyph::artBadgeKinds();
    for (qv::WidgetCategory c : qv::WidgetCategories::allCases())
        kinds << qv::WidgetCategories::members().value(c);
    kinds.removeDuplicates();
    QList<IconBadge::Spec> specs;
    // The number of specs ends the loop, not the number of kinds: with 50 distinct kinds, i = 50
    // to 71 add "extra50" to "extra71", and kinds past the 72nd are left out.
    for (int i = 0; specs.size() < 72; ++i) {
        const QString kind = i < kinds.size() ? kinds[i] : QStringLiteral("extra%1").arg(i);
        specs.append({QStringLiteral("star.fill"), qv::BadgePalette::color(kind), 37, kind});
    }
    return specs;
}

void paintAll(QImage& target, const QList<IconBadge::Spec>& specs, const QDateTime& now)
{
    QPainter p(&target);
    // Twelve to a row: badge 71 starts at (668, 308) and ends at (705, 345), inside the canvas's
    // 730 × 370 logical units.
    for (int i = 0; i < specs.size(); ++i)
        IconBadge::paint(p, QRectF(8 + (i % 12) * 60, 8 + (i / 12) * 60, 37, 37), specs[i], now);
}

QImage canvas()
{
    QImage image(1460, 740, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    return image;
}

} // namespace

static void BM_Badges72Cold(benchmark::State& state)
{
    const auto specs = sidebar();
    QImage target = canvas();
    const QDateTime now(QDate(2025, 3, 14), QTime(9, 41));
    for (auto _ : state) {
        // Cleared inside the timed loop, so the clearing counts towards the figure too.
        IconBadge::clearCache();
        paintAll(target, specs, now);
    }
}
BENCHMARK(BM_Badges72Cold)->Unit(benchmark::kMillisecond);

static void BM_Badges72Cached(benchmark::State& state)
{
    const auto specs = sidebar();
    QImage target = canvas();
    const QDateTime now(QDate(2025, 3, 14), QTime(9, 41));
    // Untimed pass, so that the first timed one already finds the cache filled.
    paintAll(target, specs, now);
    for (auto _ : state)
        paintAll(target, specs, now);
}
BENCHMARK(BM_Badges72Cached)->Unit(benchmark::kMillisecond);
