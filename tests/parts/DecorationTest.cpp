#include "scene/SceneFixtures.h"

#include "parts/BreathingDot.h"
#include "scene/Layer.h"
#include "support/PinnedMediaClock.h"
#include "parts/RenderServerPulse.h"
#include "parts/UnderGlowView.h"
#include "parts/TurningGradientEdge.h"

#include "support/TestEnv.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace qv;

namespace {
const std::vector<QColor> kColors { QColor(255, 80, 80), QColor(80, 200, 255), QColor(180, 90, 255), QColor(255, 80, 80) };
}

TEST(TurningGradientEdge, MaskGeometryAndTurningOnlyOnScreen)
{
    TurningGradientView view;
    view.resize(120, 60);
    TurningGradientEdge edge { kColors, 12, 2.0, 6 };
    view.configure(edge);
    EXPECT_EQ(view.gradient()->animation("turn"), nullptr); // not on screen yet
    EXPECT_EQ(view.maskLayer()->path.boundingRect(), QRectF(1, 1, 118, 58));
    EXPECT_EQ(view.gradient()->frame(), QRectF(0, -30, 120, 120));
    edge.cornerRadius = 0.5;
    view.configure(edge);
    EXPECT_EQ(view.maskLayer()->path.elementCount(), 5); // square corners: a plain rectangle

    test::PinnedMediaClock clock(10);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.gradient()->animation("turn") != nullptr; }, 2000));
    const LayerAnimation* turn = view.gradient()->animation("turn");
    ASSERT_EQ(turn->values.size(), 49u);
    // A quarter period later the end point stands at 3 o'clock.
    const auto p = view.gradient()->presentedValue("endPoint", 11.5)->point();
    EXPECT_NEAR(p.x(), 1, 1e-9);
    EXPECT_NEAR(p.y(), 0.5, 1e-9);
    edge.period = 8;
    view.configure(edge); // a new period restarts at the top
    EXPECT_NEAR(view.gradient()->presentedValue("endPoint", 10)->point().y(), 0, 1e-9);
    EXPECT_TRUE(view.isDriving());
    // Held by the window's pace: the still form, no turn and no frames; let go, it turns again.
    edge.paused = true;
    view.configure(edge);
    EXPECT_EQ(view.gradient()->animation("turn"), nullptr);
    EXPECT_FALSE(view.isDriving());
    edge.paused = false;
    view.configure(edge);
    EXPECT_NE(view.gradient()->animation("turn"), nullptr);
    EXPECT_TRUE(view.isDriving());
    view.hide();

    // The review picture shows the edge it names: the view is told of the new corner and width.
    edge.cornerRadius = 16;
    edge.lineWidth = 4;
    view.configure(edge);
    EXPECT_EQ(view.maskLayer()->path.boundingRect(), QRectF(2, 2, 116, 56));
    test::saveForReview(view.renderImage(10.75), "turning-edge-live.png");
    QImage still(240, 120, QImage::Format_ARGB32_Premultiplied);
    still.fill(Qt::transparent);
    still.setDevicePixelRatio(2);
    QPainter sp(&still);
    edge.snapshot = true;
    edge.stillTurn = 0.25;
    edge.paintStill(sp, QRectF(0, 0, 120, 60));
    sp.end();
    test::saveForReview(still, "turning-edge-still.png");
    EXPECT_GT(qAlpha(still.pixel(120, 2)), 200); // the band along the top
    EXPECT_EQ(qAlpha(still.pixel(120, 60)), 0); // the middle stays clear
}

TEST(BreathingDot, GeometryBreathingAndStillForm)
{
    BreathingDotView view(QColor(80, 200, 120));
    view.resize(10, 20);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.glow()->animation("breathe") != nullptr; }, 2000));
    EXPECT_DOUBLE_EQ(view.dot()->model.size.width(), 2);
    EXPECT_DOUBLE_EQ(view.glow()->model.size.width(), 7);
    EXPECT_TRUE(view.isDriving());
    const LayerAnimation* b = view.glow()->animation("breathe");
    EXPECT_TRUE(b->autoreverses);
    EXPECT_DOUBLE_EQ(b->duration, 1.4);
    EXPECT_NEAR(view.glow()->presentedValue("opacity", b->beginTime + 1.4)->x, 0.45, 1e-9);
    view.resize(6, 6);
    ASSERT_TRUE(test::waitUntil([&] { return view.glow()->model.size.width() == 5; }, 2000));
    EXPECT_DOUBLE_EQ(view.dot()->model.size.width(), 0);
    view.hide();
    EXPECT_FALSE(view.isDriving()); // hidden: no frames at all
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.isDriving(); }, 2000));
    view.configure(BreathingDot { QColor(80, 200, 120), 5, true, false });
    EXPECT_EQ(view.glow()->animation("breathe"), nullptr);
    EXPECT_FALSE(view.isDriving()); // the still form costs no frames
    view.hide();

    QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    BreathingDot { QColor(80, 200, 120), 10, true, false }.paintStill(p, QRectF(0, 0, 40, 40));
    p.end();
    EXPECT_EQ(qAlpha(img.pixel(20, 20)), 255);
    EXPECT_GT(qAlpha(img.pixel(26, 20)), 0); // the soft shadow beyond the dot
    EXPECT_EQ(qAlpha(img.pixel(2, 2)), 0);
}

TEST(RenderServerPulse, PicturesCacheAndPulseTiming)
{
    PulsePictures::cache().clear();
    int renders = 0;
    const RenderServerPulse::Content bolt = [&](QPainter& p, QSizeF s) {
        ++renders;
        p.fillRect(QRectF(QPointF(), s), QColor(255, 220, 0));
    };
    for (int i = 0; i < 65; ++i)
        RenderServerPulse::picture(bolt, QSizeF(10, 10), QString("k%1").arg(i), 2);
    EXPECT_EQ(PulsePictures::cache().size(), 65);
    RenderServerPulse::picture(bolt, QSizeF(10, 10), "k0", 2.9); // same key and whole scale: cached
    EXPECT_EQ(renders, 65);
    RenderServerPulse::picture(bolt, QSizeF(10, 10), "new", 2);
    EXPECT_EQ(PulsePictures::cache().size(), 1);
    EXPECT_TRUE(RenderServerPulse::picture(bolt, QSizeF(0, 10), "empty", 2).isNull());
    EXPECT_FALSE(PulsePictures::cache().contains("empty@2"));

    struct Case {
        AnimationPace pace;
        FrameRateRange range;
    };
    for (const auto& c : std::vector<Case> { { AnimationPace::capped(30), { 15, 30, 30 } },
             { AnimationPace::capped(0.5), { 1, 1, 1 } }, { AnimationPace::capped(240), { 60, 120, 120 } },
             { AnimationPace::efficient(), {} }, { AnimationPace::smooth(), {} } }) {
        PulseView view;
        view.resize(40, 40);
        RenderServerPulse pulse;
        pulse.key = "bolt";
        pulse.pace = c.pace;
        pulse.duration = 0.05;
        int pictures = 0;
        auto picture = [&] {
            ++pictures;
            return RenderServerPulse::picture(bolt, QSizeF(24, 24), pulse.key, 2);
        };
        view.apply(pulse, picture);
        view.show();
        ASSERT_TRUE(test::waitUntil([&] { return view.pulseLayer()->animation("pulse") != nullptr; }, 2000));
        const LayerAnimation* g = view.pulseLayer()->animation("pulse");
        EXPECT_EQ(g->preferredFrameRateRange, c.range);
        EXPECT_DOUBLE_EQ(g->duration, 0.1);
        EXPECT_EQ(view.pulseLayer()->model.size, QSizeF(24, 24));
        view.apply(pulse, picture);
        EXPECT_EQ(pictures, 1); // same key, picture shown: not asked again
        EXPECT_EQ(view.pulseLayer()->animation("pulse"), g); // same timing: not restarted
        // At the peak of a pulse the group's four values reach their upper bounds.
        const LayerState s = view.pulseLayer()->presentation(g->beginTime + 0.1);
        EXPECT_NEAR(s.opacity, 1, 1e-9);
        EXPECT_NEAR(s.scaleX, 1.06, 1e-9);
        EXPECT_NEAR(s.shadowRadius, 4, 1e-9);

        pulse.reduceMotion = true;
        view.apply(pulse, picture);
        EXPECT_EQ(view.pulseLayer()->animation("pulse"), nullptr);
        EXPECT_FALSE(view.isDriving());
    }
}

// A glow laid over content reads as lying under it: it keeps only what the
// content leaves clear of its own alpha.
TEST(UnderGlowView, TheGlowLeavesOutWhatTheContentCovers)
{
    QImage glow(4, 1, QImage::Format_ARGB32_Premultiplied);
    glow.fill(QColor(0, 200, 0, 255));
    QImage content(4, 1, QImage::Format_ARGB32_Premultiplied);
    content.fill(Qt::transparent);
    content.setPixel(1, 0, qRgba(255, 255, 255, 255)); // an opaque glyph
    content.setPixel(2, 0, qPremultiply(qRgba(255, 255, 255, 128))); // its soft edge
    const QImage under = UnderGlowView::underneath(glow, content);
    EXPECT_EQ(qAlpha(under.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(under.pixel(1, 0)), 0);
    EXPECT_NEAR(qAlpha(under.pixel(2, 0)), 127, 1);
    EXPECT_EQ(qAlpha(under.pixel(3, 0)), 255);
    // Pictures of other sizes leave the glow as it is.
    EXPECT_EQ(UnderGlowView::underneath(glow, QImage(2, 1, QImage::Format_ARGB32_Premultiplied)), glow);

    // The breath runs 0.1 ± 0.05 over its period.
    const UnderGlowView::Breath breath;
    EXPECT_NEAR(UnderGlowView::opacityAt(breath, 0), 0.1, 1e-12);
    EXPECT_NEAR(UnderGlowView::opacityAt(breath, breath.period * 0.75), 0.05, 1e-12);
}
