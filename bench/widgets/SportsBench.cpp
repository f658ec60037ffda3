// Football: decoding a round of about 500 KB (the largest answer the service
// takes), one crest drawn at 13, 20 and 27 points at 2x (each tile draws up
// to 36 a frame: is a cached picture worth it?), and a whole wideTall frame
// of the samples with their table at 2x.
#include "host/ViewEnvironment.h"
#include "services/sports/SportsData.h"
#include "widgets/sports/SportsTeamStyle.h"
#include "widgets/sports/SportsView.h"
#include "widgets/sports/SportsWidget.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// Builds a round as JSON by appending finished matches that differ only in their id, until the
// text is close to the wanted size. A size of 600 or less gives an empty match list.
QByteArray sportsRoundOfAbout(qsizetype bytes)
{
    QByteArray doc = R"({"league":"bl1","season":2025,"matchday":25,"round":"25. Spieltag","matches":[)";
    int id = 0;
    // A match takes a little over 400 bytes, so the last one, begun below bytes - 600, still fits
    // together with the closing brackets. For 500,000 bytes that makes roughly 1,200 matches.
    while (doc.size() < bytes - 600) {
        // The id is still 0 before the first match, which therefore gets no comma in front.
        if (id)
            doc += ',';
        doc += R"({"id":)" + QByteArray::number(++id)
               + R"(,"kickoff":"2026-03-01T15:30:00+01:00","finished":true,"home":{"id":7,"name":"Borussia Dortmund","short":"Dortmund","icon":"https://example.invalid/7.png"},"away":{"id":40,"name":"FC Bayern München","short":"Bayern"},"homeGoals":2,"awayGoals":1,"goals":[{"minute":12,"name":"A. Testlauf","home":true},{"minute":50,"name":"B. Probelauf","home":false},{"minute":88,"name":"C. Nachtest","home":true}]})";
    }
    return doc + "]}";
}

void BM_SportsDecodeRound500KB(benchmark::State& state)
{
    const QByteArray doc = sportsRoundOfAbout(500 * 1000);
    qsizetype matches = 0;
    for (auto _ : state) {
        const auto md = SportsDecoding::matchday(doc);
        // A failed decode shows as -1 in the matches counter, so its time can't pass for that of a
        // decoded round.
        matches = md ? md->matches.size() : -1;
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = double(matches);
    state.SetBytesProcessed(state.iterations() * doc.size());
}

void BM_SportsCrest(benchmark::State& state)
{
    const double size = double(state.range(0));
    const SportsTeam team{7, QStringLiteral("Borussia Dortmund"), QStringLiteral("Dortmund"), std::nullopt};
    // 64 points a side leave room for the largest size, 27 points from an offset of 4, and make an
    // image of 128 by 128 pixels.
    QImage img(QSize(64, 64) * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        SportsCrest::paint(p, team, size, QPointF(4, 4));
        // Ends the painter within the timed loop, so that the drawing is finished before the
        // pixels are handed on.
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_SportsWideTallFrame(benchmark::State& state)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    WidgetInstance instance;
    instance.kind = SportsWidget::kind;
    instance.size = WidgetSize::wideTall;
    env.widgetInstance = instance;
    SportsView view(WidgetSize::wideTall, env);
    view.resize(364, 184);
    view.show();
    // 728 by 368 pixels for the view's 364 by 184 points, matched by the ratio of 2 set next.
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        img.fill(Qt::transparent);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

} // namespace

BENCHMARK(BM_SportsDecodeRound500KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SportsCrest)->Arg(13)->Arg(20)->Arg(27)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SportsWideTallFrame)->Unit(benchmark::kMillisecond);
