#include "scene/SceneFixtures.h"

#include "scene/Layer.h"
#include "support/PinnedMediaClock.h"
#include "parts/SecondHandView.h"
#include "platform/SleepWatcher.h"
#include "scene/StraightFrames.h"
#include "time/FrameTimer.h"
#include "host/SurfaceCover.h"
#include "host/TileOverlayLayer.h"

#include "support/TestEnv.h"
#include "time/Cadence.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"


#include <QBackingStore>
#include <QExposeEvent>
#include <QGraphicsOpacityEffect>
#include <QWindow>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

using namespace qv;

namespace {
QDateTime at(int h, int m, int s, int ms = 0) { return QDateTime(QDate(2026, 3, 2), QTime(h, m, s, ms)); }
} // namespace

TEST(SecondHand, AnglesAndDrift)
{
    EXPECT_NEAR(SecondHandView::angle(at(12, 0, 15, 500)), 1.6232, 1e-4);
    // Presented angles seen from our clockwise tree: wanted 3.15 against a hand at 3.1 drifts 0.05...
    EXPECT_NEAR(SecondHandView::drift(3.15, 3.1), 0.05, 1e-9);
    // ...and against the same position across the seam, almost nothing.
    EXPECT_LT(SecondHandView::drift(3.15, -3.1332), 0.0001);
    EXPECT_EQ(SecondHandView::drift(1, std::nan("")), 0);
}

TEST(SecondHand, TicksSweepsAndRestartsOnlyOnDrift)
{
    test::PinnedMediaClock clock(50);
    SecondHandView view;
    view.resize(100, 100);
    QDateTime wall = at(9, 30, 10);
    view.systemNow = [&] { return wall; };

    SweepingSecondHand hand;
    hand.diameter = 80;
    hand.sweeping = false;
    hand.now = at(12, 0, 15, 500);
    view.configure(hand, AnimationPace::smooth(), nullptr);
    EXPECT_NEAR(view.hand()->model.rotation, 1.6232, 1e-4);
    EXPECT_EQ(view.hand()->animation("sweep"), nullptr);

    hand.sweeping = true;
    hand.diameter = 4000; // a tip fast enough for every frame
    view.configure(hand, AnimationPace::capped(240), nullptr);
    const LayerAnimation* sweep = view.hand()->animation("sweep");
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->preferredFrameRateRange, (FrameRateRange { 60, 120, 120 }));
    EXPECT_NEAR(view.hand()->presentedValue("transform.rotation.z", 50)->x, 2 * M_PI * 10 / 60, 1e-9);

    // Ten seconds later the sweep agrees with the wall clock: it keeps running.
    clock.set(60);
    wall = at(9, 30, 20);
    view.place(wall);
    EXPECT_EQ(view.hand()->animation("sweep"), sweep);
    // The wall clock jumped (a wake, a clock change): restarted at the new angle.
    wall = at(9, 30, 40);
    view.place(wall);
    EXPECT_NEAR(view.hand()->presentedValue("transform.rotation.z", 60)->x, 2 * M_PI * 40 / 60, 1e-9);
    // A new frame rate removes the sweep; the same update starts it again.
    view.configure(hand, AnimationPace::capped(0.5), nullptr);
    EXPECT_EQ(view.hand()->animation("sweep")->preferredFrameRateRange, (FrameRateRange { 1, 1, 1 }));
    // The machine wakes: the sweep starts again at the wall clock's angle.
    wall = at(9, 31, 5);
    clock.set(70);
    emit platform::SleepWatcher::shared().didWake();
    ASSERT_NE(view.hand()->animation("sweep"), nullptr);
    EXPECT_NEAR(view.hand()->presentedValue("transform.rotation.z", 70)->x, 2 * M_PI * 5 / 60, 1e-9);
}

TEST(SecondHand, SweepsAFrameEachTimeTheTipHasMovedAPixelButNeverFewerThanEight)
{
    struct Case {
        double diameter;
        AnimationPace pace;
        double fps; // 0: the display's own pace
    };
    // Tip at 0.41 of the diameter plus the glow: 80 points sweep 3.6 px a second.
    const Case cases[] = {
        {30, AnimationPace::smooth(), 3}, // half-pixel steps ask fewer than 8
        {80, AnimationPace::smooth(), 8},
        {80, AnimationPace::capped(5), 5},
        {150, AnimationPace::smooth(), 8}, // 6.6 px a second: a pixel a frame would be 7
        {400, AnimationPace::smooth(), 18},
        {1000, AnimationPace::smooth(), 44},
        {1000, AnimationPace::capped(30), 30},
        {3000, AnimationPace::smooth(), 0}, // past the display's 60
    };
    for (const Case& c : cases) {
        SecondHandView view;
        view.resize(100, 100);
        SweepingSecondHand hand;
        hand.diameter = c.diameter;
        hand.now = at(12, 0, 15);
        view.configure(hand, c.pace, nullptr);
        EXPECT_EQ(view.frameRate(), c.fps) << c.diameter;
        EXPECT_EQ(view.handFrameRate(), c.fps) << c.diameter;
        if (c.pace.kind() == AnimationPace::Kind::smooth && c.fps > 0) {
            const double tip = c.diameter * hand.style.length + hand.style.glowRadius;
            EXPECT_LE(2 * M_PI * tip / 60 / c.fps, 1 + 1e-9) << c.diameter;
            EXPECT_EQ(c.fps, SecondHandView::sweepFrameRate(c.diameter, hand.style, 1));
        }
    }
    // At twice the pixels twice the frames, from the same rule.
    const SweepingSecondHand::Style style;
    EXPECT_EQ(SecondHandView::sweepFrameRate(400, style, 2), 35);
    EXPECT_EQ(SecondHandView::sweepFrameRate(150, style, 2), 14);
}

namespace {
// Bands as a frame makes them: a rectangle a 16-row band, neighbours
// sometimes joined, the first and last cut short.
SecondHandView::Bands someBands(std::mt19937& random)
{
    const auto in = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    SecondHandView::Bands bands;
    const int first = in(0, 4), count = in(0, 6);
    for (int k = 0; k < count; ++k) {
        const int y = (first + k) * 16, left = in(0, 40);
        QRect r(QPoint(left, y), QPoint(left + in(0, 30), y + 15));
        if (k == 0)
            r.setTop(y + in(0, 15));
        if (k == count - 1)
            r.setBottom(std::max(r.top(), y + in(0, 15)));
        if (!bands.isEmpty() && in(0, 3) == 0 && bands.back().bottom() + 1 == r.top())
            bands.back() = bands.back() | r;
        else
            bands.append(r);
    }
    return bands;
}
QRegion regionOf(const SecondHandView::Bands& bands)
{
    QRegion r;
    for (const QRect& b : bands)
        r += b;
    return r;
}
} // namespace

// The region of a frame (where the hand was and where it goes) is the union
// of both frames' bands, exactly as Qt makes it: spans apart, overlapping or
// touching at a column, bands of other heights, none on one side.
TEST(SecondHand, TwoFramesBandsUniteAsRegionsDo)
{
    using Bands = SecondHandView::Bands;
    const std::vector<std::pair<Bands, Bands>> cases = {
        {{}, {}},
        {{QRect(10, 0, 5, 16)}, {}},
        {{}, {QRect(10, 3, 5, 13)}},
        {{QRect(10, 0, 5, 16)}, {QRect(15, 0, 5, 16)}}, // touching: one span
        {{QRect(10, 0, 5, 16)}, {QRect(16, 0, 5, 16)}}, // one column apart: two
        {{QRect(10, 0, 30, 16)}, {QRect(12, 4, 3, 6)}}, // inside
        {{QRect(10, 5, 8, 27), QRect(9, 32, 4, 16)}, {QRect(20, 0, 8, 16), QRect(11, 16, 8, 20)}},
        {{QRect(10, 0, 5, 16), QRect(10, 16, 5, 16)}, {QRect(10, 0, 5, 32)}}, // the same pixels
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(SecondHandView::unitedBands(cases[i].first, cases[i].second),
                  regionOf(cases[i].first) | regionOf(cases[i].second))
            << i;
    std::mt19937 random(80);
    for (int i = 0; i < 2000; ++i) {
        const Bands a = someBands(random), b = someBands(random);
        const QRegion united = SecondHandView::unitedBands(a, b), expected = regionOf(a) | regionOf(b);
        ASSERT_TRUE((united ^ expected).isEmpty()) << i;
        ASSERT_EQ(united, expected) << i;
    }
}

TEST(SecondHand, GeometryAndPicture)
{
    SecondHandView view;
    view.resize(220, 220);
    SweepingSecondHand hand;
    hand.diameter = 200;
    hand.sweeping = false;
    hand.color = QColor(255, 90, 40);
    hand.now = at(10, 10, 15);
    view.configure(hand, AnimationPace::smooth(), nullptr);
    EXPECT_EQ(view.weight()->path.boundingRect(), QRectF(95, 119, 10, 10)); // 200 x 0.05 at the tail's end
    hand.diameter = 40;
    view.configure(hand, AnimationPace::smooth(), nullptr);
    EXPECT_DOUBLE_EQ(view.weight()->path.boundingRect().width(), 4);

    hand.diameter = 200;
    hand.style.tail = 0;
    view.configure(hand, AnimationPace::smooth(), nullptr);
    EXPECT_EQ(view.weight()->path.boundingRect().center(), QPointF(100, 100));
    EXPECT_TRUE(view.tail()->path.isEmpty());
    hand.style.weightDisc = false;
    view.configure(hand, AnimationPace::smooth(), nullptr);
    EXPECT_TRUE(view.weight()->path.isEmpty());

    hand.style = SweepingSecondHand::Style();
    view.configure(hand, AnimationPace::smooth(), nullptr);
    const QImage img = view.renderImage(0, 2);
    test::saveForReview(img, "second-hand-15s.png");
    // At 15 s the hand points to 3 o'clock, the tail to 9 o'clock.
    EXPECT_GT(qAlpha(img.pixel(2 * 170, 2 * 110)), 200);
    EXPECT_LT(qAlpha(img.pixel(2 * 110, 2 * 40)), 10);
    EXPECT_GT(qAlpha(img.pixel(2 * 95, 2 * 110)), 200);

    // The view turns a kept picture of the hand: the same hand, within resampling.
    QImage painted(img.size(), QImage::Format_ARGB32_Premultiplied);
    painted.setDevicePixelRatio(2);
    painted.fill(Qt::transparent);
    {
        test::PinnedMediaClock clock(0);
        view.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    test::saveForReview(painted, "second-hand-15s-painted.png");
    // As much ink, in the same place (its edges may fall half a pixel apart).
    double inkTree = 0, inkPainted = 0, xTree = 0, xPainted = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            inkTree += qAlpha(img.pixel(x, y));
            inkPainted += qAlpha(painted.pixel(x, y));
            xTree += x * qAlpha(img.pixel(x, y));
            xPainted += x * qAlpha(painted.pixel(x, y));
        }
    EXPECT_NEAR(inkPainted / inkTree, 1.0, 0.05);
    EXPECT_NEAR(xPainted / inkPainted, xTree / inkTree, 1.5);
    EXPECT_GT(qAlpha(painted.pixel(2 * 170, 2 * 110)), 200);
    EXPECT_GT(qAlpha(painted.pixel(2 * 95, 2 * 110)), 200);
}

TEST(SecondHand, FollowsTheClockOnlyWhileOnScreen)
{
    Cadence cadence;
    TickCoordinator ticker(cadence);
    SecondHandView view;
    view.resize(60, 60);
    SweepingSecondHand hand;
    hand.diameter = 50;
    hand.sweeping = false;
    hand.now = at(8, 0, 0);
    // The clock's time is later than the owner's: it is the one placed.
    view.configure(hand, AnimationPace::smooth(), &ticker);
    const double first = SecondHandView::angle(ticker.now());
    EXPECT_DOUBLE_EQ(view.hand()->model.rotation, first);

    test::waitUntil([] { return false; }, 5);
    ticker.fire(); // hidden: the tick is ignored
    EXPECT_DOUBLE_EQ(view.hand()->model.rotation, first);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.isOnScreen(); }, 2000));
    ticker.fire();
    EXPECT_NEAR(view.hand()->model.rotation, SecondHandView::angle(ticker.now()), 1e-12);
    EXPECT_FALSE(view.isDriving()); // ticking needs no frames between ticks

    // A panel the desktop found covered stays exposed to Qt: its ticks are not drawn.
    SurfaceCover::setCovered(&view, true);
    const double shown = view.hand()->model.rotation;
    test::waitUntil([] { return false; }, 5);
    ticker.fire();
    EXPECT_DOUBLE_EQ(view.hand()->model.rotation, shown);
    SurfaceCover::setCovered(&view, false);
    ticker.fire();
    EXPECT_NEAR(view.hand()->model.rotation, SecondHandView::angle(ticker.now()), 1e-12);

    view.follow(nullptr);
    const double placed = view.hand()->model.rotation;
    test::waitUntil([] { return false; }, 5);
    ticker.fire();
    EXPECT_DOUBLE_EQ(view.hand()->model.rotation, placed); // no longer followed
}

TEST(SecondHand, AFrameAtWholePixelsTurnsTheHandAsQPainterDoes)
{
    // Laid down at whole pixels the view turns the hand itself; through a
    // quarter turn of the painter QPainter turns it. Both are compared on the
    // same pixels, the second turned back (a quarter turn moves pixels only).
    struct Case {
        double scale;
        double second;
        bool shadow;
    };
    const Case cases[] = {{1, 7.3, true}, {2, 15, true}, {2, 22.7, false}, {1, 41.1, false}, {2, 53.9, true}};
    for (const Case& c : cases) {
        QWidget content;
        content.resize(220, 220);
        TileOverlayLayer layer(&content);
        if (c.shadow)
            layer.setShadow(GlassTileModifier::Shadow{QColor(0, 0, 0, 140), 3, QPointF(0, 2)});
        SecondHandView view(&layer);
        view.setGeometry(10, 10, 200, 200);
        SweepingSecondHand hand;
        hand.diameter = 200;
        hand.sweeping = false;
        hand.color = QColor(255, 90, 40);
        const int whole = int(c.second);
        hand.now = at(10, 10, whole, int(std::lround((c.second - whole) * 1000)));
        view.configure(hand, AnimationPace::smooth(), nullptr);
        std::optional<test::PinnedMediaClock> clock(std::in_place, 0);
        const int side = int(200 * c.scale);
        QImage own(side, side, QImage::Format_ARGB32_Premultiplied);
        own.setDevicePixelRatio(c.scale);
        own.fill(Qt::transparent);
        view.render(&own, QPoint(), QRegion(), QWidget::DrawChildren);
        QImage byQt(side, side, QImage::Format_ARGB32_Premultiplied);
        byQt.setDevicePixelRatio(c.scale);
        byQt.fill(Qt::transparent);
        {
            QPainter p(&byQt);
            p.translate(200, 0);
            p.rotate(90);
            view.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        clock.reset();
        const QImage back = byQt.transformed(QTransform().rotate(-90));
        ASSERT_EQ(back.size(), own.size());
        int largest = 0;
        qint64 inkOwn = 0, inkQt = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const QRgb a = own.pixel(x, y), b = back.pixel(x, y);
                const int d = std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                        std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                largest = std::max(largest, d);
                inkOwn += qAlpha(a);
                inkQt += qAlpha(b);
            }
        EXPECT_GT(inkOwn, 0);
        EXPECT_NEAR(double(inkOwn) / double(inkQt), 1.0, 0.01) << c.second;
        EXPECT_LE(largest, 8) << c.second;
    }
}

namespace {

// A piece that counts its paints, in one colour with a ring.
class CountedPiece : public QWidget {
public:
    using QWidget::QWidget;
    QColor color = QColor(40, 90, 160);
    int paints = 0;
    // A see-through disc with soft edges (a hub) instead of a filled square.
    bool soft = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (soft) {
            QColor c = color;
            c.setAlpha(150);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QRectF(rect()).adjusted(1.3, 1.3, -1.3, -1.3));
            return;
        }
        p.fillRect(rect(), color);
        p.setPen(QPen(Qt::white, 3));
        p.drawEllipse(QRectF(rect()).adjusted(15, 15, -15, -15));
    }
};

struct FrameProbe : SecondHandView {
    using SecondHandView::SecondHandView;
    using SecondHandView::presentFrame;
};

QImage storePixels(QWidget& window) { return static_cast<QImage*>(window.backingStore()->paintDevice())->copy(); }

// A hand over a content that casts a lifted overlay's shadow, a hub above the hand.
struct HandOverContent {
    QWidget window;
    CountedPiece content{&window};
    TileOverlayLayer layer{&content};
    FrameProbe view{&layer};
    CountedPiece hub{&layer};
    HandOverContent()
    {
        window.resize(240, 240);
        content.setGeometry(0, 0, 240, 240);
        layer.setShadow(GlassTileModifier::Shadow{QColor(0, 0, 0, 140), 3, QPointF(0, 2)});
        view.setGeometry(20, 20, 200, 200);
        hub.setGeometry(110, 110, 20, 20);
        hub.soft = true;
        hub.setAttribute(Qt::WA_TranslucentBackground);
    }
};

// The same with the hand sweeping, its clock pinned by the test.
struct SweepingHandOverContent : HandOverContent {
    SweepingSecondHand hand;
    // Shown and settled after its first paints.
    bool show()
    {
        view.systemNow = [] { return at(10, 10, 7); };
        hand.diameter = 200;
        hand.color = QColor(255, 90, 40);
        view.configure(hand, AnimationPace::smooth(), nullptr);
        window.show();
        const bool shown = test::waitUntil([&] { return view.isOnScreen() && content.paints > 0 && hub.paints > 0; }, 2000);
        test::waitUntil([] { return false; }, 20);
        return shown;
    }
};

// The same with the hand ticking to the program's clock at a faked time.
struct TickingHandOverContent : HandOverContent {
    QDateTime now = at(10, 10, 3);
    Cadence cadence;
    TickCoordinator ticker{cadence};
    TickingHandOverContent()
    {
        SnapshotClock::setSystemSource([this] { return now; });
        SweepingSecondHand hand;
        hand.diameter = 200;
        hand.color = QColor(255, 90, 40);
        hand.sweeping = false;
        view.configure(hand, AnimationPace::paused(), &ticker);
    }
    ~TickingHandOverContent() { SnapshotClock::setSystemSource({}); }
    // Shown and settled after its first paints.
    bool show()
    {
        window.show();
        const bool shown = test::waitUntil([&] { return view.isOnScreen() && content.paints > 0 && hub.paints > 0; }, 2000);
        test::waitUntil([] { return false; }, 20);
        return shown;
    }
};

} // namespace

// Taken off its tile's overlay layer (a tile drawn scaled keeps the layer in
// its content), the hand casts that layer's shadow no more: it draws as a
// hand that never lay on one.
TEST(SecondHand, OffItsOverlayLayerTheHandCastsNoShadow)
{
    test::PinnedMediaClock clock(100);
    QWidget content;
    content.resize(240, 240);
    TileOverlayLayer layer(&content);
    layer.setShadow(GlassTileModifier::Shadow{QColor(0, 0, 0, 140), 3, QPointF(0, 2)});
    SweepingSecondHand hand;
    hand.diameter = 200;
    hand.color = QColor(255, 90, 40);
    const auto make = [&](QWidget* parent) {
        auto view = std::make_unique<FrameProbe>(parent);
        view->systemNow = [] { return at(10, 10, 7); };
        view->setGeometry(20, 20, 200, 200);
        view->configure(hand, AnimationPace::smooth(), nullptr);
        return view;
    };
    const auto moved = make(&layer);
    const QImage onLayer = moved->grab().toImage();
    const auto never = make(&content);
    const QImage plain = never->grab().toImage();
    ASSERT_NE(onLayer, plain); // the shadow shows on the layer
    moved->setParent(&content);
    EXPECT_EQ(moved->grab().toImage(), plain);
    moved->setParent(&layer);
    EXPECT_EQ(moved->grab().toImage(), onLayer);
}

TEST(SecondHand, AFrameLaysTheKeptPixelsBelowAndTheHandAsQtRepaintsThem)
{
    test::PinnedMediaClock clock(100);
    SweepingHandOverContent f;
    auto& [window, content, layer, view, hub] = static_cast<HandOverContent&>(f);
    hub.color = QColor(250, 160, 20);
    ASSERT_TRUE(f.show());

    // The hand moves on: the frames repaint nothing below it, draw the hub
    // over it once after Qt painted the view and keep it for the frames
    // after, and leave what a repaint of everything by Qt leaves.
    const auto frameMatchesQt = [&](double media, const char* what) {
        const QImage before = storePixels(window);
        clock.set(media);
        const int below = content.paints;
        const int above = hub.paints;
        ASSERT_TRUE(view.presentFrame()) << what;
        const int kept = hub.paints;
        EXPECT_LE(kept, above + 1) << what;
        clock.set(media + 0.4);
        ASSERT_TRUE(view.presentFrame()) << what;
        EXPECT_EQ(content.paints, below) << what;
        EXPECT_EQ(hub.paints, kept) << what;
        const QImage framed = storePixels(window);
        EXPECT_NE(framed, before) << what;
        window.repaint();
        EXPECT_GT(content.paints, below);
        EXPECT_EQ(framed, storePixels(window)) << what;
    };
    frameMatchesQt(103, "a still content");
    // What Qt repaints below reaches the hand's kept pixels: a frame after a
    // change below shows the new content, not the old one.
    content.color = QColor(20, 140, 60);
    content.update();
    test::waitUntil([] { return false; }, 20);
    frameMatchesQt(106.5, "a changed content");
    // A change above repaints the view too: the next frame shows the new hub.
    hub.color = QColor(120, 20, 200);
    hub.update();
    test::waitUntil([] { return false; }, 20);
    frameMatchesQt(109, "a changed hub");
    // At every slant the frame's thin bands hold all of the old and the new hand.
    for (double media = 110.3; media < 170; media += 2.9)
        frameMatchesQt(media, "a slant");

    // While the window's pixels are shared (held elsewhere), a frame laid by
    // hand would detach them from what reaches the screen: Qt paints it.
    {
        const QImage held = *static_cast<QImage*>(window.backingStore()->paintDevice());
        clock.set(171);
        EXPECT_FALSE(view.presentFrame());
    }
    window.repaint();
    EXPECT_TRUE(view.presentFrame());

    // Moved in its window, it has nothing kept at the new place until Qt repaints it there.
    view.move(10, 10);
    EXPECT_FALSE(view.presentFrame());
    window.repaint();
    EXPECT_TRUE(view.presentFrame());
    // Over another hand the kept pixels would hold that hand's old place.
    FrameProbe other(&layer);
    other.setGeometry(0, 0, 120, 120);
    other.configure(f.hand, AnimationPace::smooth(), nullptr);
    other.stackUnder(&view);
    other.show();
    window.repaint();
    EXPECT_FALSE(view.presentFrame());
}

TEST(SecondHand, AFrameFindsItsPlaceThroughItsParentsAndStopsAtAnEffectBetween)
{
    test::PinnedMediaClock clock(100);
    SweepingHandOverContent f;
    auto& [window, content, layer, view, hub] = static_cast<HandOverContent&>(f);
    // The view's place in its window is its own and its parents' summed.
    window.resize(260, 256);
    content.move(8, 12);
    ASSERT_TRUE(f.show());
    window.repaint();
    clock.set(103);
    ASSERT_TRUE(view.presentFrame());
    const QImage framed = storePixels(window);
    window.repaint();
    EXPECT_EQ(framed, storePixels(window));

    // An effect between the view and its window changes what reaches the
    // screen: Qt paints the frames while it is there, and no longer after.
    auto* effect = new QGraphicsOpacityEffect;
    effect->setOpacity(0.5);
    layer.setGraphicsEffect(effect);
    window.repaint();
    clock.set(104);
    EXPECT_FALSE(view.presentFrame());
    layer.setGraphicsEffect(nullptr);
    window.repaint();
    clock.set(105);
    EXPECT_TRUE(view.presentFrame());
}

TEST(SecondHand, FramesInARowLeaveWhatQtRepaintsFromAQuarterTurnToADiagonalAndAfterAResize)
{
    // The hand's reach goes in one rectangle while it is small (near a
    // quarter turn) and in bands while it slants far: frames in a row, a few
    // degrees apart, pass from one to the other and back, with the hub above
    // the hand's centre. At a quarter turn and a hair off it the hand's rows
    // run along the picture's.
    test::PinnedMediaClock clock(100);
    SweepingHandOverContent f;
    auto& [window, content, layer, view, hub] = static_cast<HandOverContent&>(f);
    ASSERT_TRUE(f.show());
    // At 10:10:07 from 100: a quarter turn every 15 s from 108.
    std::vector<double> times;
    for (double t = 107.9; t < 123.2; t += 0.61)
        times.push_back(t);
    for (const double quarter : {138.0, 153.0, 168.0})
        for (const double off : {-0.004, 0.0, 0.004})
            times.push_back(quarter + off);
    const auto framesMatchQt = [&](const char* what) {
        for (size_t i = 0; i < times.size(); ++i) {
            clock.set(times[i]);
            ASSERT_TRUE(view.presentFrame()) << what << " " << times[i];
            if (i % 3 != 2)
                continue;
            const QImage framed = storePixels(window);
            window.repaint();
            EXPECT_EQ(framed, storePixels(window)) << what << " " << times[i];
        }
    };
    framesMatchQt("a sweep");
    // Smaller, and moved: nothing is kept for it until Qt paints it anew.
    view.setGeometry(35, 30, 170, 170);
    f.hand.diameter = 170;
    view.configure(f.hand, AnimationPace::smooth(), nullptr);
    for (double& t : times)
        t += 70;
    clock.set(times.front() - 1);
    EXPECT_FALSE(view.presentFrame());
    window.repaint();
    framesMatchQt("after a resize");
}

namespace {
// Over the hand: ink at opposite corners and a short line between, with
// rows clear across in between: each row's inked pixels begin and end
// elsewhere, and some rows have none.
class ScatteredInk : public QWidget {
public:
    explicit ScatteredInk(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 200, 120, 170));
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.setBrush(QColor(250, 250, 250));
        p.drawEllipse(QRectF(width() - 12.5, height() - 12.5, 11, 11));
        p.fillRect(QRect(width() / 2 - 3, height() / 2, 9, 1), QColor(10, 10, 90, 220));
    }
};
} // namespace

TEST(SecondHand, AFrameLaysAViewAboveWithRowsInkedApartAsQtRepaintsIt)
{
    test::PinnedMediaClock clock(100);
    SweepingHandOverContent f;
    auto& [window, content, layer, view, hub] = static_cast<HandOverContent&>(f);
    hub.move(0, 0); // off the hand's view
    ScatteredInk above(&layer);
    above.setGeometry(70, 80, 90, 70);
    ASSERT_TRUE(f.show());
    int shown = 0;
    for (double media = 101; media < 161; media += 1.7) {
        clock.set(media);
        if (!view.presentFrame())
            continue;
        ++shown;
        const QImage framed = storePixels(window);
        window.repaint();
        EXPECT_EQ(framed, storePixels(window)) << media;
    }
    EXPECT_GT(shown, 20);
}

TEST(SecondHand, AFrameLeavesWhatAnOpaqueWidgetComingOverItMovingOrGoingLeaves)
{
    test::PinnedMediaClock clock(100);
    SweepingHandOverContent f;
    auto& [window, content, layer, view, hub] = static_cast<HandOverContent&>(f);
    // Opaque, above the hand: Qt paints nothing below it, the hand's view included.
    CountedPiece cover(&layer);
    cover.setAttribute(Qt::WA_OpaquePaintEvent);
    cover.color = QColor(200, 40, 160);
    cover.hide();
    ASSERT_TRUE(f.show());
    clock.set(101);
    ASSERT_TRUE(view.presentFrame());

    // After each change of the cover, frames all round: each leaves what Qt's repaint leaves.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"shown over the top half", [&] { cover.setGeometry(20, 20, 200, 100); cover.show(); }},
        {"moved over the bottom half", [&] { cover.move(20, 120); }},
        {"grown over the right half", [&] { cover.setGeometry(120, 20, 100, 200); }},
        {"put below the hand and raised again", [&] { cover.stackUnder(&view); cover.raise(); }},
        {"hidden", [&] { cover.hide(); }},
    };
    double media = 102;
    for (const auto& [what, change] : changes) {
        change();
        test::waitUntil([] { return false; }, 20);
        for (int k = 0; k < 4; ++k, media += 15) {
            clock.set(media);
            if (!view.presentFrame()) {
                // Qt paints it once where it had nothing kept; the next frame finds it.
                window.repaint();
                clock.set(media + 0.3);
                ASSERT_TRUE(view.presentFrame()) << what;
            }
            const QImage framed = storePixels(window);
            window.repaint();
            EXPECT_EQ(framed, storePixels(window)) << what << " " << k;
        }
    }
}

namespace {
// A window system that takes a window's pixels straight: what was put, and when it was sent.
struct PutPixels {
    static inline QWindow* window = nullptr;
    static inline QRegion put;
    static inline int sends = 0;
    static bool can(QWindow&, const QImage&) { return true; }
    static void take(QWindow& w, const QImage&, const QRegion& pixels, QPoint at)
    {
        window = &w;
        put += pixels.translated(at);
    }
    static void send() { ++sends; }
};
} // namespace

TEST(SecondHand, AFramePutStraightLeavesWhatQtRepaintsAndIsPaintedAgainOnAnExpose)
{
    test::PinnedMediaClock clock(100);
    SweepingHandOverContent f;
    auto& [window, content, layer, view, hub] = static_cast<HandOverContent&>(f);
    ASSERT_TRUE(f.show());
    StraightFrames::putDirectly({&PutPixels::can, &PutPixels::take, &PutPixels::send});
    struct Unset {
        ~Unset() { StraightFrames::putDirectly({}); }
    } unset;
    PutPixels::put = QRegion();
    PutPixels::sends = 0;

    // Two frames of one turn: their bands are put and sent together, nothing
    // below repaints, and the store holds what Qt's repaint gives.
    const int below = content.paints;
    clock.set(103);
    ASSERT_TRUE(view.presentFrame());
    clock.set(103.4);
    ASSERT_TRUE(view.presentFrame());
    EXPECT_EQ(content.paints, below);
    EXPECT_EQ(PutPixels::window, window.windowHandle());
    EXPECT_FALSE(PutPixels::put.isEmpty());
    EXPECT_TRUE((PutPixels::put - QRegion(view.geometry())).isEmpty());
    EXPECT_EQ(PutPixels::sends, 0);
    test::waitUntil([] { return PutPixels::sends > 0; }, 1000);
    EXPECT_EQ(PutPixels::sends, 1);
    const QImage framed = storePixels(window);
    window.repaint();
    EXPECT_EQ(framed, storePixels(window));

    // On an expose Qt shows its own copy of the window, which lacks what was
    // put: the frames' places are painted again as Qt handles it.
    clock.set(104);
    ASSERT_TRUE(view.presentFrame());
    const auto exposeRepaints = [&] {
        test::waitUntil([] { return false; }, 50);
        const int before = content.paints;
        QExposeEvent event(QRegion(window.rect()));
        QCoreApplication::sendEvent(window.windowHandle(), &event);
        return content.paints > before;
    };
    EXPECT_TRUE(exposeRepaints());

    // On a beat that ticks the seconds too, what was put is sent after
    // Qt's repaints of that turn, once, all the same.
    test::waitUntil([] { return false; }, 20);
    PutPixels::sends = 0;
    FrameTimer frames, tick;
    bool shown = false;
    QObject::connect(&tick, &FrameTimer::timeout, [&] {
        if (shown)
            return;
        clock.set(105);
        shown = view.presentFrame();
        EXPECT_TRUE(FrameTimer::beatFiredRiders());
    });
    frames.start(20);
    ASSERT_TRUE(tick.ride(20));
    ASSERT_TRUE(test::waitUntil([&] { return shown && PutPixels::sends > 0; }, 2000));
    frames.stop();
    test::waitUntil([] { return false; }, 20);
    EXPECT_EQ(PutPixels::sends, 1);
}

TEST(SecondHand, ATickLaysTheKeptPixelsBelowAndTheHandAsQtRepaintsThem)
{
    TickingHandOverContent f;
    auto& [window, content, layer, view, hub] = static_cast<HandOverContent&>(f);
    QDateTime& now = f.now;
    TickCoordinator& ticker = f.ticker;
    ASSERT_TRUE(f.show());

    // Ticks at every slant: nothing below or above repaints, and the window
    // holds what a repaint of everything by Qt leaves.
    for (int tick = 0; tick < 12; ++tick) {
        const int below = content.paints, above = hub.paints;
        const QImage before = storePixels(window);
        now = now.addSecs(tick == 3 ? 9 : 1);
        ticker.fire();
        test::waitUntil([] { return false; }, 10);
        EXPECT_NEAR(view.hand()->model.rotation, SecondHandView::angle(now), 1e-12);
        EXPECT_EQ(content.paints, below) << tick;
        // The views above are kept once after each repaint by Qt (there, the one below).
        EXPECT_LE(hub.paints, above + 1) << tick;
        const QImage ticked = storePixels(window);
        EXPECT_NE(ticked, before) << tick;
        window.repaint();
        EXPECT_EQ(ticked, storePixels(window)) << tick;
        if (tick == 5) {
            // A change below shows at the next tick, not the old content.
            content.color = QColor(20, 140, 60);
            content.update();
            test::waitUntil([] { return false; }, 20);
        }
    }

    // Placed by its face (which repaints below it at the same time): Qt repaints it.
    const int below = content.paints;
    view.place(now.addSecs(7));
    test::waitUntil([] { return false; }, 20);
    EXPECT_GT(content.paints, below);
}

TEST(SecondHand, AViewAboveThatTellsItsChangesIsKeptAcrossRepaintsBelowUntilItChanges)
{
    TickingHandOverContent f;
    auto& [window, content, layer, view, hub] = static_cast<HandOverContent&>(f);
    QDateTime& now = f.now;
    TickCoordinator& ticker = f.ticker;
    StraightFrames::drawingChanged(hub);
    ASSERT_TRUE(f.show());

    // A tick after Qt repainted below (the hub with it) shows the window as Qt
    // would; `rekept`: whether the hub was drawn again for the frames.
    const auto tickAfter = [&](const std::function<void()>& change, bool rekept, const char* what) {
        change();
        test::waitUntil([] { return false; }, 20);
        const int above = hub.paints;
        now = now.addSecs(1);
        ticker.fire();
        test::waitUntil([] { return false; }, 10);
        EXPECT_EQ(hub.paints, above + (rekept ? 1 : 0)) << what;
        const QImage ticked = storePixels(window);
        window.repaint();
        EXPECT_EQ(ticked, storePixels(window)) << what;
    };
    tickAfter([] {}, true, "the first tick keeps it");
    tickAfter([&] { content.color = QColor(20, 140, 60); content.update(); }, false, "a change below");
    tickAfter([&] { content.update(QRect(100, 100, 40, 40)); }, false, "a repaint below under the hub");
    tickAfter([&] { hub.color = QColor(120, 20, 200); StraightFrames::drawingChanged(hub); hub.update(); }, true,
              "a change of the hub");
    tickAfter([&] { hub.move(100, 104); }, true, "a hub moved");
    tickAfter([&] { content.update(); }, false, "a change below again");
}
