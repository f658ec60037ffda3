#include "host/TileOverlayLayer.h"
#include "kit/TurnedPicture.h"
#include "parts/SecondHandView.h"
#include "platform/WindowPixels.h"
#include "scene/MediaClock.h"
#include "scene/StraightFrames.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QWindow>

#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace qv;

namespace {

// One frame of a sweeping hand with its lifted shadow, as the large Clock
// shows it, painted at scale 1 over opaque pixels (the window's store):
// what a frame costs besides the wake-up and the flush. The hand goes round
// once in 840 frames, a second's 14 frames of a minute's sweep.
void sweepFrameWithShadow(benchmark::State& state)
{
    QWidget content;
    content.resize(160, 160);
    TileOverlayLayer layer(&content);
    layer.setShadow(GlassTileModifier::Shadow{QColor(0, 0, 0, 90), 2, QPointF(0, 1)});
    SecondHandView view(&layer);
    view.setGeometry(10, 10, 140, 140);
    SweepingSecondHand hand;
    hand.diameter = 140;
    hand.color = QColor(230, 60, 40);
    hand.now = QDateTime(QDate(2026, 3, 2), QTime(10, 10, 0));
    view.configure(hand, AnimationPace::smooth(), nullptr);
    QImage store(view.size(), QImage::Format_RGB32);
    store.fill(QColor(200, 205, 210));
    double t = 0;
    for (auto _ : state) {
        t += 60.0 / 840;
        MediaClock::setOverride(t);
        view.render(&store, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(store.constBits());
    }
    MediaClock::setOverride(std::nullopt);
}

void BM_SweepFrameWithShadow(benchmark::State& state) { sweepFrameWithShadow(state); }

// The same with the hand turned four pixels at a time, as on a processor
// without AVX2.
void BM_SweepFrameWithShadowFourAtATime(benchmark::State& state)
{
    kit::allowEightLaneTurn(false);
    sweepFrameWithShadow(state);
    kit::allowEightLaneTurn(true);
}

struct StraightHand : SecondHandView {
    using SecondHandView::SecondHandView;
    using SecondHandView::presentFrame;
};

// A hub above the hand: a soft disc that tells its changes.
class Hub : public QWidget {
public:
    explicit Hub(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        StraightFrames::drawingChanged(*this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40, 200));
        p.drawEllipse(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    }
};

// A large Clock's hand on its overlay layer over a plain tile, the hub above
// it, in a window of its own, shown and painted once.
struct StraightClock {
    QWidget window;
    QWidget content{&window};
    TileOverlayLayer layer{&content};
    StraightHand view{&layer};
    Hub hub{&layer};

    // `seeThrough`: a window of 32 bits, as the desktop's are.
    explicit StraightClock(bool seeThrough = false)
    {
        window.setAttribute(Qt::WA_TranslucentBackground, seeThrough);
        window.resize(160, 160);
        content.setGeometry(window.rect());
        content.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(200, 205, 210));
        content.setPalette(palette);
        layer.setShadow(GlassTileModifier::Shadow{QColor(0, 0, 0, 90), 2, QPointF(0, 1)});
        view.setGeometry(10, 10, 140, 140);
        hub.setGeometry(68, 68, 24, 24);
    }
    static SweepingSecondHand hand()
    {
        SweepingSecondHand hand;
        hand.diameter = 140;
        hand.color = QColor(230, 60, 40);
        return hand;
    }
    void show()
    {
        window.show();
        for (int i = 0; i < 250 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Until a frame finds the pixels below kept (a slow start under callgrind).
        window.repaint();
        for (int i = 0; i < 250 && !view.presentFrame(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            window.repaint();
        }
        QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
    }
};

// With QV_BENCH_FRAME_HASH set, a hash of the window's pixels after every
// frame (counter "frames_hash"), so that two builds' frames can be compared
// byte for byte (its times then count the hashing too); unset, nothing is
// hashed and nothing counted. On xcb it also counts the frames after which
// the window on the X server differs from its store ("window_differs"): what
// was put straight reached the screen as it lies in the store.
struct FrameHash {
    explicit FrameHash(benchmark::State& state)
        : state(state)
        , on(qEnvironmentVariableIsSet("QV_BENCH_FRAME_HASH"))
    {
    }
    ~FrameHash()
    {
        if (!on)
            return;
        state.counters["frames_hash"] = double(hash & 0xffffffffffffull);
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            state.counters["window_differs"] = differs;
    }
    void add(QWidget& window)
    {
        if (!on)
            return;
        const auto& pixels = *static_cast<const QImage*>(window.backingStore()->paintDevice());
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            differs += !sameOnServer(window, pixels);
        for (int y = 0; y < pixels.height(); ++y) {
            const uchar* line = pixels.constScanLine(y);
            for (qsizetype x = 0; x < qsizetype(pixels.width()) * 4; ++x)
                hash = (hash ^ line[x]) * 0x100000001b3ull;
        }
    }
    // The X window's pixels (a round trip: after every request before it) against the store's.
    static bool sameOnServer(QWidget& window, const QImage& pixels)
    {
        xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        const auto w = uint16_t(pixels.width()), h = uint16_t(pixels.height());
        const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> got(
            xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window.winId()), 0, 0, w, h,
                                                 0xffffffffu),
                                nullptr),
            &std::free);
        if (!got || xcb_get_image_data_length(got.get()) != int(w) * h * 4)
            return false;
        const uchar* on = xcb_get_image_data(got.get());
        // A window of 24 bits keeps no alpha byte.
        const quint32 mask = pixels.hasAlphaChannel() ? 0xffffffffu : 0xffffffu;
        for (int y = 0; y < h; ++y) {
            const auto* server = reinterpret_cast<const quint32*>(on + qsizetype(y) * w * 4);
            const auto* store = reinterpret_cast<const quint32*>(pixels.constScanLine(y));
            for (int x = 0; x < w; ++x)
                if ((server[x] ^ store[x]) & mask)
                    return false;
        }
        return true;
    }
    benchmark::State& state;
    const bool on;
    quint64 hash = 0xcbf29ce484222325ull;
    int differs = 0;
};

// A sweep frame as the pointer resting on a large Clock shows it, 8 a
// second, straight into its window: the pixels kept below laid back, the
// hand and its lifted shadow turned, the hub laid over them and the
// window's region flushed; nothing that Qt repaints.
// `cold`: each frame starts from cold caches, as on the desktop, where a
// frame wakes 125 ms after other work (16 MB written between frames, untimed).
void straightSweepFrame(benchmark::State& state, bool seeThrough = false, bool cold = false)
{
    std::vector<char> elsewhere(cold ? 16 << 20 : 0);
    StraightClock clock(seeThrough);
    clock.view.systemNow = [] { return QDateTime(QDate(2026, 3, 2), QTime(10, 10, 0)); };
    MediaClock::setOverride(0);
    clock.view.configure(StraightClock::hand(), AnimationPace::smooth(), nullptr);
    clock.show();
    double t = 0;
    int fallbacks = 0;
    FrameHash hash(state);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            std::memset(elsewhere.data(), int(t * 8) & 0xff, elsewhere.size());
            state.ResumeTiming();
        }
        t += 1.0 / 8;
        MediaClock::setOverride(t);
        if (!clock.view.presentFrame()) {
            ++fallbacks;
            clock.window.repaint();
        }
        // The frame's flush, posted to the event loop outside a frame beat.
        QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
        hash.add(clock.window);
    }
    MediaClock::setOverride(std::nullopt);
    state.counters["fallbacks"] = fallbacks;
}

void BM_StraightSweepFrame(benchmark::State& state) { straightSweepFrame(state, false, state.range(0) != 0); }

// Frames put on the X window of 32 bits as the desktop puts them (run with
// QT_QPA_PLATFORM=xcb on a display; offscreen it is Qt's flush, as above,
// and `puts` stays 0): no flush of Qt's, the bands sent from the window's pixels.
struct PutAsTheDesktop {
    static inline int puts = 0;
    explicit PutAsTheDesktop(benchmark::State& state)
        : state(state)
    {
        puts = 0;
        StraightFrames::putDirectly({&platform::WindowPixels::canPut,
                                     [](QWindow& window, const QImage& image, const QRegion& pixels, QPoint at) {
                                         ++puts;
                                         platform::WindowPixels::put(window, image, pixels, at);
                                     },
                                     &platform::WindowPixels::send});
    }
    ~PutAsTheDesktop()
    {
        StraightFrames::putDirectly({});
        state.counters["puts"] = puts;
    }
    benchmark::State& state;
};

void BM_StraightSweepFramePut(benchmark::State& state)
{
    PutAsTheDesktop put(state);
    straightSweepFrame(state, true);
}

// A tick of the large Clock's hand straight into its window, as every
// second on the desktop: the pixels kept below laid back, the hand and its
// lifted shadow turned, the hub over them, the region flushed; counted after
// a minute of ticks, as a desktop ticks after its first minute.
void straightTick(benchmark::State& state, bool seeThrough = false)
{
    StraightClock clock(seeThrough);
    SweepingSecondHand hand = StraightClock::hand();
    hand.sweeping = false;
    const QDateTime start(QDate(2026, 3, 2), QTime(10, 10, 0));
    hand.now = start;
    clock.view.configure(hand, AnimationPace::paused(), nullptr);
    clock.show();
    int second = 0;
    FrameHash hash(state);
    const auto tick = [&] {
        clock.view.place(start.addSecs(++second), true);
        QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
        hash.add(clock.window);
    };
    for (int i = 0; i < 60; ++i)
        tick();
    for (auto _ : state)
        tick();
}

void BM_StraightTick(benchmark::State& state) { straightTick(state); }

void BM_StraightTickPut(benchmark::State& state)
{
    PutAsTheDesktop put(state);
    straightTick(state, true);
}

} // namespace

BENCHMARK(BM_SweepFrameWithShadow)->Unit(benchmark::kMicrosecond);
// A minute of the sweep: each of its 480 frames once; /1 from cold caches.
BENCHMARK(BM_StraightSweepFrame)->Unit(benchmark::kMicrosecond)->Iterations(480)->Arg(0)->Arg(1);
// A minute of ticks.
BENCHMARK(BM_StraightTick)->Unit(benchmark::kMicrosecond)->Iterations(60);
BENCHMARK(BM_StraightSweepFramePut)->Unit(benchmark::kMicrosecond)->Iterations(480);
BENCHMARK(BM_StraightTickPut)->Unit(benchmark::kMicrosecond)->Iterations(60);
BENCHMARK(BM_SweepFrameWithShadowFourAtATime)->Unit(benchmark::kMicrosecond);
