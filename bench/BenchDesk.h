#pragma once

#include "BenchThemes.h"
#include "host/TileContentShadow.h"
#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPaintEvent>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <functional>
#include <memory>

namespace qv::bench {

// A tile hosted as on the desktop: live, in the bench's own looks, frosted
// glass at half strength, shown at its own size.
inline std::unique_ptr<WidgetHostView> deskHost(const WidgetInstance& instance, ViewEnvironment env)
{
    env.isLiveSurface = true;
    env.themeStore = &themes();
    env.glassStrengthOverride = 0.5;
    env.glassLiquidOverride = false;
    env.widgetInstance = instance;
    auto host = std::make_unique<WidgetHostView>(instance, false, env);
    host->resize(host->sizeHint());
    host->show();
    return host;
}

// Counts a widget's paint events and the area they repaint.
class PaintArea : public QObject {
public:
    int paints = 0;
    qint64 area = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                area += qint64(r.width()) * r.height();
        }
        return QObject::eventFilter(watched, event);
    }
};

// Lets a hosted tile's posted work and its pool pictures land.
inline void settleEvents()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
}

// The counted readings of a hosted tile: each iteration waits as the desktop
// does between readings, then takes `next`. Under callgrind
// (--instr-atstart=no) only the readings are counted, all threads. The
// counters are a reading's renders, part renders and blurs of the content's
// shadow, the view's layouts (`layouts`), its paints and the share of the
// tile they repaint.
inline void countHostedReadings(benchmark::State& state, QWidget& view, const TileContentShadow& shadow,
                                const std::function<int()>& layouts, const std::function<void()>& next)
{
    const int renders0 = shadow.renders(), parts0 = shadow.partRenders(), blurs0 = shadow.blurs();
    const int layouts0 = layouts();
    PaintArea painted;
    view.installEventFilter(&painted);
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        // Apart as on the desktop: a content's shadow changing twice within
        // half a second is taken as one moving inside its shape and held.
        state.PauseTiming();
        QThread::msleep(520);
        state.ResumeTiming();
        next();
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    const auto each = [](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
    state.counters["whole_renders"] = each(shadow.renders() - renders0);
    state.counters["part_renders"] = each(shadow.partRenders() - parts0);
    state.counters["blurs"] = each(shadow.blurs() - blurs0);
    state.counters["layouts"] = each(layouts() - layouts0);
    state.counters["paints"] = each(painted.paints);
    state.counters["painted_share"] = each(double(painted.area) / (double(view.width()) * view.height()));
    view.removeEventFilter(&painted);
}

// A second of the event loop as a tile on the desktop lives it, and the
// pool's pictures it started.
inline void runSecond()
{
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    QThreadPool::globalInstance()->waitForDone(2000);
}

// The content shadow of a hosted tile, or null when its content has none.
inline TileContentShadow* contentShadow(const WidgetHostView& host)
{
    return host.contentView() ? qobject_cast<TileContentShadow*>(host.contentView()->graphicsEffect()) : nullptr;
}

// Each iteration takes `step` and runs a second of the event loop, so that a
// fade and the frames of that second are counted; three such seconds first
// make the layers and kept pictures. The counters are an iteration's renders,
// part renders and blurs of the content's shadow.
inline void countShadowedSeconds(benchmark::State& state, const TileContentShadow& shadow,
                                 const std::function<void()>& step)
{
    const auto second = [&] {
        step();
        runSecond();
    };
    for (int w = 0; w < 3; ++w)
        second();
    const int renders0 = shadow.renders(), parts0 = shadow.partRenders(), blurs0 = shadow.blurs();
    for (auto _ : state)
        second();
    const auto each = [](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
    state.counters["whole_renders"] = each(shadow.renders() - renders0);
    state.counters["part_renders"] = each(shadow.partRenders() - parts0);
    state.counters["blurs"] = each(shadow.blurs() - blurs0);
}

} // namespace qv::bench
