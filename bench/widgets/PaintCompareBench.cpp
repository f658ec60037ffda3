/*
 * Times two ways of telling whether a laid-out tile would paint the same again, over five views.
 * Each benchmark builds one large view, sizes it once and hands its body layout to one of two
 * comparers in every iteration. The comparer paints the layout, checks the result against the one
 * kept from the iteration before and stores the new one in its place. The kept results live in the
 * shared template function, so the first iteration compares with an empty value and later ones
 * with a real drawing.
 */
#include "host/ViewEnvironment.h"
#include "widgets/activity/ActivityView.h"
#include "widgets/calendar/CalendarWidgetView.h"
#include "widgets/common/PaintDigest.h"
#include "widgets/energy/EnergyView.h"
#include "widgets/news/NewsView.h"
#include "widgets/system/SystemView.h"

#include <QByteArray>
#include <QPainter>
#include <QPicture>
#include <benchmark/benchmark.h>

#include <memory>

using namespace qv;

namespace {

ViewEnvironment pictureOf(const QString& kind, WidgetSize size)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    WidgetInstance i;
    i.kind = kind;
    i.size = size;
    i.settings = WidgetSettings{};
    env.widgetInstance = i;
    return env;
}

// The two ways a laid-out tile tells whether a new layout paints anything
// else: range 0 records a QPicture and compares its bytes, range 1 digests
// each command and compares the digests (what updateIfChanged does).
[[gnu::noinline]] bool samePicture(const kit::Layout& layout, QByteArray& recorded)
{
    QPicture picture;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    layout.paint(p);
    // The recording is complete only once the painter has ended, so the bytes are read after this.
    p.end();
    // Takes a copy, because the picture and its buffer go away on return.
    QByteArray drawn(picture.data(), qsizetype(picture.size()));
    const bool same = drawn == recorded;
    recorded = std::move(drawn);
    return same;
}

[[gnu::noinline]] bool sameDigest(const kit::Layout& layout, const QSize& size, PaintDigest& digest)
{
    PaintDigest drawn = PaintDigest::of(size, [&layout](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        layout.paint(p);
    });
    // Compares first, since the next line overwrites the digest read here.
    const auto changed = drawn.changedFrom(digest, QRect(QPoint(), size));
    digest = std::move(drawn);
    // A missing result counts as changed; only one that is present and empty reports the same
    // picture.
    return changed && changed->isEmpty();
}

template <typename View>
void compareLayout(benchmark::State& state, const QString& kind)
{
    const ViewEnvironment env = pictureOf(kind, WidgetSize::large);
    View view(WidgetSize::large, env);
    // Has to come before the loop, as the view's size goes into the digest.
    view.resize(view.sizeHint());
    QByteArray recorded;
    PaintDigest digest;
    for (auto _ : state)
        benchmark::DoNotOptimize(state.range(0) == 0 ? samePicture(view.bodyLayout(), recorded)
                                                     : sameDigest(view.bodyLayout(), view.size(), digest));
}

void BM_CompareActivityLayout(benchmark::State& state) { compareLayout<ActivityView>(state, QStringLiteral("activity")); }
void BM_CompareSystemLayout(benchmark::State& state) { compareLayout<SystemView>(state, QStringLiteral("system")); }
void BM_CompareCalendarLayout(benchmark::State& state) { compareLayout<CalendarWidgetView>(state, QStringLiteral("calendar")); }
void BM_CompareEnergyLayout(benchmark::State& state) { compareLayout<EnergyView>(state, QStringLiteral("energy")); }
void BM_CompareNewsLayout(benchmark::State& state) { compareLayout<NewsView>(state, QStringLiteral("news")); }

} // namespace

BENCHMARK(BM_CompareActivityLayout)->Arg(0)->Arg(1);
BENCHMARK(BM_CompareSystemLayout)->Arg(0)->Arg(1);
BENCHMARK(BM_CompareCalendarLayout)->Arg(0)->Arg(1);
BENCHMARK(BM_CompareEnergyLayout)->Arg(0)->Arg(1);
BENCHMARK(BM_CompareNewsLayout)->Arg(0)->Arg(1);
