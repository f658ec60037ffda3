#include "../BenchDesk.h"
#include "host/TileContentShadow.h"
#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "widgets/WidgetViews.h"
#include "widgets/flipclock/FlipCard.h"
#include "widgets/flipclock/FlipClockView.h"
#include "widgets/simpleclock/OutlineText.h"
#include "widgets/simpleclock/SimpleClockFace.h"
#include "widgets/simpleclock/SimpleClockOptions.h"
#include "widgets/simpleclock/SimpleClockView.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QVariantAnimation>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

WidgetInstance faceInstance(const char* kind, const WidgetSettings& settings)
{
    WidgetInstance i;
    i.kind = QString::fromLatin1(kind);
    i.settings = settings;
    return i;
}

// One frame of a six-card flip on a wide tile at 2x: every card mid-flip,
// stepped through the 0.38 s, the whole tile painted.
void BM_FlipClockFrameDuringFlip(benchmark::State& state)
{
    ViewEnvironment env;
    env.widgetInstance = faceInstance("flipclock", {{QStringLiteral("seconds"), QStringLiteral("show")}});
    FlipClockView view(WidgetSize::wide, env);
    view.showTime(QDateTime(QDate(2026, 10, 18), QTime(9, 41, 7)));
    view.showTime(QDateTime(QDate(2026, 10, 18), QTime(10, 52, 18)));
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    int ms = 0;
    for (auto _ : state) {
        ms = (ms + 19) % FlipCard::flipMs;
        for (int g = 0; g < view.groupCount(); ++g)
            for (int d = 0; d < 2; ++d)
                if (FlipCard* c = view.card(g, d); c && c->animation())
                    c->animation()->setCurrentTime(ms);
        img.fill(Qt::transparent);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_FlipClockFrameDuringFlip)->Unit(benchmark::kMillisecond);

// The frames of one card's flip as the overlay layer draws them, each on a
// blank picture of its own, once the flip's pictures are kept: the flap
// turned and laid row by row over the still layer. Arg: the display scale.
void BM_FlipCardTurningFrames(benchmark::State& state)
{
    const double scale = double(state.range(0));
    const QRectF card(1.4, 1.7, 62, 88);
    FlipCard flip;
    flip.setValue(QStringLiteral("3"), true);
    flip.setValue(QStringLiteral("4"), true);
    const auto frames = [&] {
        for (int ms = 0; ms < FlipCard::flipMs; ms += 20) {
            flip.animation()->setCurrentTime(ms);
            QImage piece(QSize(66, 92) * scale, QImage::Format_ARGB32_Premultiplied);
            piece.setDevicePixelRatio(scale);
            piece.fill(Qt::transparent);
            QPainter p(&piece);
            p.setRenderHint(QPainter::Antialiasing);
            flip.paintTurning(p, card, FlipFace::slate, QColor(0, 122, 255), scale);
            p.end();
            benchmark::DoNotOptimize(piece.constBits());
        }
    };
    frames(); // the still layer and the halves kept
    for (auto _ : state)
        frames();
}
BENCHMARK(BM_FlipCardTurningFrames)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A new minute on a live large Flip Clock hosted as on the desktop: the tick,
// then every turning card stepped through its 0.38 s at 60 frames a second,
// each frame painted through the window (the content's shadow, the turning
// card on the tile's overlay layer), and the card settling back. The range
// is the minutes an iteration shows: the difference of two ranges under
// callgrind counts the minutes alone, the pool thread's part included.
void BM_FlipClockLargeMinuteOnDesk(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    WidgetInstance instance = faceInstance("flipclock", {});
    instance.id = QUuid::createUuid();
    instance.size = WidgetSize::large;
    ViewEnvironment env;
    env.fetchesLiveData = true;
    const auto host = bench::deskHost(instance, env);
    auto* view = qobject_cast<FlipClockView*>(host->contentView());
    auto* shadow = view ? qobject_cast<TileContentShadow*>(view->graphicsEffect()) : nullptr;
    if (!view || !shadow) {
        state.SkipWithError("no hosted flip clock with a content shadow");
        return;
    }
    QDateTime now(QDate(2026, 3, 16), QTime(10, 0));
    int frames = 0;
    const auto minute = [&] {
        now = now.addSecs(60);
        view->showTime(now);
        QList<FlipCard*> turning;
        for (int g = 0; g < view->groupCount(); ++g)
            for (int d = 0; FlipCard* c = view->card(g, d); ++d)
                if (c->animation()) {
                    c->animation()->pause(); // stepped here, not by the clock
                    turning << c;
                }
        for (int ms = 0; !turning.isEmpty(); ms += 16) {
            for (FlipCard* c : turning)
                if (c->animation())
                    c->animation()->setCurrentTime(std::min(ms, FlipCard::flipMs));
            turning.removeIf([](FlipCard* c) { return !c->animation() || c->progress() >= 1; });
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            ++frames;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    for (int i = 0; i < 2; ++i)
        minute(); // the overlay layer made and lifted
    frames = 0;
    const int renders = shadow->renders(), parts = shadow->partRenders();
    for (auto _ : state)
        for (int i = 0; i < state.range(0); ++i)
            minute();
    const double n = double(state.iterations() * state.range(0));
    state.counters["frames"] = frames / n;
    state.counters["whole_renders"] = (shadow->renders() - renders) / n;
    state.counters["part_renders"] = (shadow->partRenders() - parts) / n;
}
BENCHMARK(BM_FlipClockLargeMinuteOnDesk)->Arg(1)->Arg(3)->Iterations(10)->Unit(benchmark::kMillisecond);

// A wideTall outline tile's paint at 2x, and how many outlines it built.
void BM_SimpleClockOutlinePaint(benchmark::State& state)
{
    ViewEnvironment env;
    env.pinnedTime = QDateTime(QDate(2026, 10, 18), QTime(9, 41));
    env.widgetInstance = faceInstance("simpleclock", {});
    SimpleClockView view(WidgetSize::wideTall, env);
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    const int before = OutlineText::builds();
    for (auto _ : state) {
        img.fill(Qt::transparent);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["outlineBuilds"] = OutlineText::builds() - before;
}
BENCHMARK(BM_SimpleClockOutlinePaint)->Unit(benchmark::kMillisecond);

// The same face's first drawing in a minute (a new minute each paint): the
// glyph outlines stroked, as a tile's content draws a new time.
void BM_SimpleClockOutlineNewMinute(benchmark::State& state)
{
    const WidgetInstance instance = faceInstance("simpleclock", {});
    const SimpleClockOptions options = SimpleClockOptions::read(&instance);
    const QSizeF size = nominalPoints(WidgetSize::wideTall);
    QImage img((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    int minute = 0;
    for (auto _ : state) {
        minute = (minute + 1) % 60;
        img.fill(Qt::transparent);
        QPainter p(&img);
        SimpleClockFace(WidgetSize::wideTall, QDateTime(QDate(2026, 10, 18), QTime(9, minute)), options, Theme())
            .paint(p, size);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_SimpleClockOutlineNewMinute)->Unit(benchmark::kMillisecond);

} // namespace
