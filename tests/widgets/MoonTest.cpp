/*
 * Checks the moon widget from its text and range rules through its night sky, place settings and
 * tile view down to single pixels of the disc. Most view tests pin the time in an environment,
 * build a view and read its layout by element id, without showing it. Tests of live tiles clear
 * the snapshot flag on that environment and look at the layer scenes instead. The later tests
 * compare pictures: what is kept between frames or minutes must match the same thing drawn afresh.
 * Tests that print clock times or dates set the time zone first, so that they do not depend on the
 * machine.
 */
#include "widgets/moon/MoonArt.h"
#include "widgets/moon/MoonBody.h"
#include "widgets/moon/MoonSettingsView.h"
#include "widgets/moon/MoonView.h"
#include "widgets/moon/MoonWidget.h"

#include "../support/ScopedZone.h"
#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "parts/NightSky.h"
#include "scene/Layer.h"
#include "scene/MediaClock.h"
#include "scene/SceneModelCache.h"
#include "scene/Sprite.h"
#include "services/weather/WeatherHub.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/PlaceSettingsView.h"
#include "widgets/common/WidgetPlace.h"

#include "support/LiveTile.h"
#include "support/PaintCounter.h"
#include "support/TestEnv.h"
#include "host/WidgetHostView.h"
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include <cmath>

using namespace qv;

namespace {

// Runs the event loop for the whole time and does not return early, so that timers can fire. This
// also lets a test show that something does not happen.
void spinFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A tile captured at 21:00 Berlin time on a given day.
ViewEnvironment moonCapture(const QDate& day, std::initializer_list<std::pair<const char*, QString>> settings = {},
                            WidgetSize size = WidgetSize::large)
{
    // The pinned time carries its own zone. Live tests take this environment too and clear only
    // the snapshot flag, so their time stays fixed.
    ViewEnvironment env;
    env.snapshotMode = true;
    env.pinnedTime = QDateTime(day, QTime(21, 0), QTimeZone("Europe/Berlin"));
    env.widgetInstance = test::tileInstance(QStringLiteral("moon"), size, settings);
    return env;
}

// Joins the wrapped lines with spaces, so expected texts do not depend on where a tile breaks
// them.
QString shown(const MoonView& view, const char* id)
{
    return view.bodyLayout().textLines(QString::fromLatin1(id)).join(u' ');
}

} // namespace

TEST(MoonWidget, TextsAndBrowsingRange)
{
    // Rounds to whole percents: 0.005 is 0.5 % and becomes 1, while 0.0049 is 0.49 % and becomes
    // 0.
    EXPECT_EQ(MoonWidget::percent(0.005), QStringLiteral("1 %"));
    EXPECT_EQ(MoonWidget::percent(0.0049), QStringLiteral("0 %"));
    EXPECT_EQ(MoonWidget::percent(0.523), QStringLiteral("52 %"));
    EXPECT_EQ(MoonWidget::percent(1), QStringLiteral("100 %"));
    // Counts the day that is running: whole days passed plus one, so 0.99 is still day 1 and 29.4
    // is day 30.
    EXPECT_EQ(MoonWidget::ageText(0), QStringLiteral("Day 1 of the lunar cycle"));
    EXPECT_EQ(MoonWidget::ageText(0.99), QStringLiteral("Day 1 of the lunar cycle"));
    EXPECT_EQ(MoonWidget::ageText(29.4), QStringLiteral("Day 30 of the lunar cycle"));

    // The sum is held between -30 and 60: 55 + 10 stops at 60, and -28 - 5 stops at -30. A step as
    // large as an int can hold ends at 60 too.
    EXPECT_EQ(MoonWidget::browse(55, 10), 60);
    EXPECT_EQ(MoonWidget::browse(60, 1), 60);
    EXPECT_EQ(MoonWidget::browse(-28, -5), -30);
    EXPECT_EQ(MoonWidget::browse(0, std::numeric_limits<int>::max()), 60);

    // A seed is a whole number with an optional sign. One too large for an int is refused rather
    // than held at the end of the range, unlike a browsing step.
    const struct {
        const char* seed;
        std::optional<int> days;
    } seeds[] = {{"-7", -7}, {"+3", 3}, {"12", 12}, {"x7", std::nullopt}, {"3.5", std::nullopt},
                 {"99999999999", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}};
    for (const auto& s : seeds) {
        const WidgetInstance i = test::tileInstance(QStringLiteral("moon"), WidgetSize::large, {{"_days", s.seed}});
        EXPECT_EQ(MoonWidget::daysSeed(&i), s.days) << s.seed;
    }

    // timeText is given no zone, so the test sets one for the rise to read 18:01 on any machine.
    test::ScopedZone zone("Europe/Berlin");
    const QDateTime rise(QDate(2026, 3, 3), QTime(18, 1), QTimeZone("Europe/Berlin"));
    const QString dash = QStringLiteral("\u2013");
    // A dash stands for no times at all as well as for a single missing rise or set. The two flags
    // replace both texts, so rise and set then read alike.
    const struct {
        std::optional<MoonMath::Times> times;
        QString rise, set;
    } rows[] = {
        {std::nullopt, dash, dash},
        {MoonMath::Times{rise, std::nullopt, false, false}, QStringLiteral("18:01"), dash},
        {MoonMath::Times{std::nullopt, std::nullopt, true, false}, QStringLiteral("Up all day"), QStringLiteral("Up all day")},
        {MoonMath::Times{std::nullopt, std::nullopt, false, true}, QStringLiteral("None today"), QStringLiteral("None today")},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(MoonWidget::timeText(r.times, true), r.rise);
        EXPECT_EQ(MoonWidget::timeText(r.times, false), r.set);
    }
}

TEST(MoonSky, StrengthStarsAndLayerKeys)
{
    // Flat at 0.2 up to a strength of 0.25 and at 0.6 from 1 on; 1.7 shows that values above 1 are
    // held.
    const struct {
        double strength, sky;
    } strengths[] = {{0, 0.2}, {0.24, 0.2}, {0.25, 0.2}, {0.5, 0.3}, {0.75, 0.5}, {1, 0.6}, {1.7, 0.6}};
    for (const auto& s : strengths)
        EXPECT_DOUBLE_EQ(MoonSky::spec(QSizeF(160, 160), s.strength).strength, s.sky) << s.strength;
    // The number of stars grows with the area and is held between 12 and 64. An area of 9216 gives
    // 17 and 25600 gives 49; 90000 would give about 170 in proportion but stops at 64, and an
    // empty area still gets 12.
    EXPECT_EQ(MoonSky::spec(QSizeF(160, 160), 1).stars, 49);
    EXPECT_EQ(MoonSky::spec(QSizeF(96, 96), 1).stars, 17);
    EXPECT_EQ(MoonSky::spec(QSizeF(300, 300), 1).stars, 64);
    EXPECT_EQ(MoonSky::spec(QSizeF(0, 0), 1).stars, 12);
    EXPECT_EQ(MoonSky::spec(QSizeF(160.5, 99.4), 1).width, 161);
    // The key is the strength rounded to tenths, so small changes keep the same layer: 0.51 and
    // 0.54 both give 5, and 0.56 gives 6.
    EXPECT_EQ(MoonSky::layerKey(0.51), MoonSky::layerKey(0.54));
    EXPECT_EQ(MoonSky::layerKey(0.54), 5);
    EXPECT_EQ(MoonSky::layerKey(0.56), 6);
    // The veil is clouds without stars, under a seed of its own.
    const NightSkySpec veil = MoonSky::veilSpec(QSizeF(200, 100));
    EXPECT_EQ(veil.stars, 0);
    EXPECT_TRUE(veil.clouds);
    EXPECT_EQ(veil.seed, QStringLiteral("veilmoon"));

    // A layer tree's sky is composed for it and kept nowhere; frames of one
    // description share one model, and the tree shows that same sky.
    SceneModelCache::clear();
    const QSizeF area(170, 170);
    // The count runs on for the whole process, so only differences from here mean anything.
    const int before = NightSky::madeCount();
    const SceneModel composed = MoonSky::sky(area, 0.52);
    MoonSky::veil(area);
    // One model for the sky and one for the veil.
    EXPECT_EQ(NightSky::madeCount() - before, 2);
    for (int i = 0; i < 5; ++i)
        NightSky::model(MoonSky::spec(area, 0.52));
    // Five requests add a single model. That it is added at all shows that the composed sky above
    // was not put in the cache.
    EXPECT_EQ(NightSky::madeCount() - before, 3);
    const SceneModel shared = NightSky::model(MoonSky::spec(area, 0.52));
    // The sizes are asserted before the loops because both models are indexed with the same
    // numbers.
    ASSERT_EQ(composed.groups.size(), shared.groups.size());
    for (size_t g = 0; g < shared.groups.size(); ++g) {
        ASSERT_EQ(composed.groups[g].elements.size(), shared.groups[g].elements.size()) << g;
        for (size_t e = 0; e < shared.groups[g].elements.size(); ++e) {
            EXPECT_EQ(composed.groups[g].elements[e].path, shared.groups[g].elements[e].path) << g << " " << e;
            EXPECT_EQ(composed.groups[g].elements[e].opacity, shared.groups[g].elements[e].opacity) << g << " " << e;
        }
    }
}

TEST(WidgetPlace, OnlyACompleteCityInsideTheGlobeIsFixed)
{
    using S = std::initializer_list<std::pair<const char*, QString>>;
    const auto place = [](S values) {
        const WidgetInstance i = test::tileInstance(QStringLiteral("moon"), WidgetSize::large, values);
        return WidgetPlace::fixed(&i);
    };
    // Varies only the coordinates of an otherwise complete city, so a refusal can only come from
    // them.
    const auto city = [&](const QString& lat, const QString& lon) {
        return place({{"loc", "custom"}, {"locName", "Paris"}, {"locLat", lat}, {"locLon", lon}});
    };
    const auto paris = city(QStringLiteral("48.85341"), QStringLiteral("2.3488"));
    ASSERT_TRUE(paris);
    EXPECT_DOUBLE_EQ(paris->latitude, 48.85341);
    EXPECT_EQ(paris->name, QStringLiteral("Paris"));
    // No country key gives no value, whereas the empty key checked next gives an empty text; the
    // two must stay apart.
    EXPECT_EQ(paris->countryCode, std::nullopt);
    EXPECT_EQ(place({{"loc", "custom"}, {"locName", "Paris"}, {"locLat", "1"}, {"locLon", "-2.5"}, {"locCountry", ""}})
                  ->countryCode,
              QString());
    // The ends of the range belong to it: 90 degrees of latitude and 180 of longitude are still
    // places.
    EXPECT_TRUE(city(QStringLiteral("-90"), QStringLiteral("180.0")));
    // Settings travel in boards and backups: anything but a plain decimal in range is this computer.
    for (const char* bad : {" 52.5", "52.5abc", "", "nan", "inf", "1e999", "1e1", "95", "0x10", "52,5"})
        EXPECT_FALSE(city(QString::fromLatin1(bad), QStringLiteral("13.4"))) << bad;
    EXPECT_FALSE(city(QStringLiteral("52.5"), QStringLiteral("200")));
    EXPECT_FALSE(place({{"loc", "Custom"}, {"locName", "Paris"}, {"locLat", "1"}, {"locLon", "2"}}));
    EXPECT_FALSE(place({{"loc", "custom"}, {"locName", ""}, {"locLat", "1"}, {"locLon", "2"}}));
    // A city without "loc" does not count, even with its name and both coordinates present.
    EXPECT_FALSE(place({{"locName", "Paris"}, {"locLat", "1"}, {"locLon", "2"}}));
    EXPECT_FALSE(WidgetPlace::fixed(std::optional<WidgetSettings>()));

    // The text must be readable by the strict parser checked above, which refuses exponents. So
    // 0.00001 is written out in full, and 13 gets a decimal.
    EXPECT_EQ(WidgetPlace::coordinateText(48.85341), QStringLiteral("48.85341"));
    EXPECT_EQ(WidgetPlace::coordinateText(2.3488), QStringLiteral("2.3488"));
    EXPECT_EQ(WidgetPlace::coordinateText(13), QStringLiteral("13.0"));
    EXPECT_EQ(WidgetPlace::coordinateText(0.00001), QStringLiteral("0.00001"));
}

TEST(MoonView, FullMoonOfMarchAtEverySizeAndItsPages)
{
    test::ScopedZone zone("Europe/Berlin");
    const QDate march3(2026, 3, 3);
    MoonView large(WidgetSize::large, moonCapture(march3));
    EXPECT_EQ(shown(large, "name"), QStringLiteral("Full moon"));
    EXPECT_EQ(shown(large, "lit"), QStringLiteral("100 % lit"));
    // Day 16 means that 15 whole days have passed since the new moon.
    EXPECT_EQ(shown(large, "age"), QStringLiteral("Day 16 of the lunar cycle"));
    EXPECT_EQ(large.pageValue(), QStringLiteral("1 / 3"));
    EXPECT_TRUE(large.bodyLayout().frame(QStringLiteral("sky")));
    EXPECT_TRUE(large.bodyLayout().frame(QStringLiteral("strip")));

    // A click on the block turns the pages; the third click returns to the first.
    ASSERT_TRUE(large.detailsButton()->isVisibleTo(&large));
    // The layout works in fractions of a pixel and a widget in whole ones; rounding outward makes
    // the button cover the whole block.
    EXPECT_EQ(large.detailsButton()->geometry(), large.bodyLayout().frame(QStringLiteral("details"))->toAlignedRect());
    large.advancePage();
    EXPECT_EQ(large.pageValue(), QStringLiteral("2 / 3"));
    EXPECT_EQ(shown(large, "rise"), QStringLiteral("18:01"));
    EXPECT_EQ(shown(large, "set"), QStringLiteral("06:52"));
    EXPECT_EQ(shown(large, "place"), QStringLiteral("This computer"));
    large.advancePage();
    // The slots are not in order of date: the last of them, 11 March, is the nearest.
    EXPECT_EQ(shown(large, "next0"), QStringLiteral("19 Mar"));
    EXPECT_EQ(shown(large, "next1"), QStringLiteral("25 Mar"));
    EXPECT_EQ(shown(large, "next2"), QStringLiteral("2 Apr"));
    EXPECT_EQ(shown(large, "next3"), QStringLiteral("11 Mar"));
    large.advancePage();
    EXPECT_EQ(large.pageValue(), QStringLiteral("1 / 3"));
    // With no day browsed there is no badge, whichever page was last turned to.
    EXPECT_FALSE(large.bodyLayout().frame(QStringLiteral("badge")));

    MoonView wide(WidgetSize::wide, moonCapture(march3, {}, WidgetSize::wide));
    EXPECT_EQ(shown(wide, "third"), QStringLiteral("Full moon \u00B7 2 Apr"));
    EXPECT_FALSE(wide.detailsButton()->isVisibleTo(&wide));
    // On the wide tile the browsed day, 3 + 2 March, takes the place of the next full moon in the
    // third line, so it needs no badge.
    wide.step(2);
    EXPECT_EQ(shown(wide, "third"), QStringLiteral("Thu 5 Mar"));
    EXPECT_FALSE(wide.bodyLayout().frame(QStringLiteral("badge")));

    for (const WidgetSize size : MoonWidget::metadata().allowedSizes) {
        MoonView view(size, moonCapture(march3, {}, size));
        EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("disc"))) << qPrintable(rawValue(size));
        // The body's rule for the details block and the button over it must agree at each allowed
        // size; otherwise clicks would land on nothing, or the pages could not be turned.
        EXPECT_EQ(MoonBody::hasDetails(size), view.detailsButton()->isVisibleTo(&view)) << qPrintable(rawValue(size));
    }
}

TEST(MoonView, ScriptedAndBrowsedDaysAndTheSkySwitch)
{
    test::ScopedZone zone("Europe/Berlin");
    const QDate day(2026, 3, 10);
    // Ten minus seven is 3 March; the badge gives both the date and the distance from the pinned
    // day.
    MoonView back(WidgetSize::small, moonCapture(day, {{"_days", "-7"}}, WidgetSize::small));
    EXPECT_EQ(back.offset(), -7);
    EXPECT_EQ(shown(back, "badge"), QStringLiteral("Tue 3 Mar \u00B7 7 days ago"));
    // Where the host leaves a small tile narrow, the distance wraps rather than being cut off.
    back.resize(64, 96);
    // Qt holds back the resize event of a hidden widget until it is shown, so the narrow layout is
    // only certain from here on.
    back.show();
    EXPECT_EQ(shown(back, "badge"), QStringLiteral("Tue 3 Mar \u00B7 7 days ago"));
    // An unreadable seed leaves the tile on today, without a badge.
    for (const char* bad : {"x7", "3.5", "99999999999"}) {
        MoonView today(WidgetSize::small, moonCapture(day, {{"_days", bad}}, WidgetSize::small));
        EXPECT_EQ(today.offset(), 0) << bad;
        EXPECT_FALSE(today.bodyLayout().frame(QStringLiteral("badge"))) << bad;
    }

    ViewEnvironment live = moonCapture(day);
    live.snapshotMode = false;
    MoonView view(WidgetSize::large, live);
    for (int i = 0; i < 3; ++i)
        view.step(1);
    EXPECT_EQ(view.offset(), 3);
    EXPECT_TRUE(shown(view, "badge").endsWith(QStringLiteral("in 3 days")));
    // 3 + 100 is held at 60, the same end that MoonWidget::browse keeps.
    view.step(100);
    EXPECT_EQ(view.offset(), 60);
    QEvent leave(QEvent::Leave);
    // Sent directly, so it has been handled when the call returns: leaving the tile drops the
    // browsed day.
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(view.offset(), 0);
    EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("badge")));

    // Only the exact "on" shows the sky; the disc and texts stay.
    MoonView dark(WidgetSize::large, moonCapture(day, {{"stars", "On"}}));
    // The sky and the veil hang on the same switch, and "On" is not the exact "on".
    EXPECT_FALSE(dark.bodyLayout().frame(QStringLiteral("sky")));
    EXPECT_FALSE(dark.bodyLayout().frame(QStringLiteral("veil")));
    EXPECT_TRUE(dark.bodyLayout().frame(QStringLiteral("disc")));
}

TEST(MoonView, PacingFollowsThePaceAndTheSurface)
{
    ViewEnvironment env;
    env.animationPace = AnimationPace::capped(30);
    // A cap is an upper limit and not a target: 30 still gives the moon's own 12 frames a second.
    EXPECT_EQ(MoonView::pacing(env, true), (MoonView::Pacing{12, true, false}));
    env.animationPace = AnimationPace::capped(0);
    // A cap of zero also turns the animation off, instead of leaving it on at no frames.
    EXPECT_EQ(MoonView::pacing(env, true), (MoonView::Pacing{0, false, false}));
    env.animationPace = AnimationPace::efficient();
    env.isLiveSurface = true;
    // At the efficient pace a live surface alone does not bring in the render server; the flag set
    // next does so without a change of pace.
    EXPECT_EQ(MoonView::pacing(env, true), (MoonView::Pacing{8, true, false}));
    env.coreAnimationAtAnyPace = true;
    EXPECT_TRUE(MoonView::pacing(env, true).renderServer);
    env.coreAnimationAtAnyPace = false;
    env.animationPace = AnimationPace::smooth();
    // Smooth pace on a live surface uses the render server without that flag. Passing false stops
    // the movement but keeps both the rate and the server.
    EXPECT_EQ(MoonView::pacing(env, false), (MoonView::Pacing{12, false, true}));
    env.snapshotMode = true;
    // A capture rules the render server out, even with the smooth pace and the live surface still
    // set.
    EXPECT_FALSE(MoonView::pacing(env, true).renderServer);
}

TEST(MoonView, OnALiveDesktopTheHaloBreathesAsALayerSceneAroundTheDisc)
{
    test::ScopedZone zone("Europe/Berlin");
    // With the stars off, the halo is the moving part that this test is about.
    ViewEnvironment env = moonCapture(QDate(2026, 3, 10), {{"stars", "off"}});
    env.snapshotMode = false;
    env.isLiveSurface = true;
    env.animationPace = AnimationPace::smooth();
    MoonView view(WidgetSize::large, env);
    view.show();
    LayerScene* halo = view.haloScene();
    ASSERT_TRUE(halo);
    EXPECT_EQ(halo->geometry(), view.bodyLayout().frame(QStringLiteral("disc"))->toAlignedRect());
    EXPECT_TRUE(halo->controller().isPlaying());
    EXPECT_GT(halo->frameRate(), 0);
    EXPECT_LE(halo->frameRate(), 12);

    // One picture whose scale breathes between 0.9468 and 1.0532 in 2π / 0.6 s.
    const Layer* breathing = nullptr;
    // A std::function, since a lambda held by auto could not call itself by name; it walks the
    // tree to whatever depth the animated layer has.
    const std::function<void(const Layer&)> find = [&](const Layer& l) {
        if (l.animation(QStringLiteral("breathe")))
            breathing = &l;
        for (const auto& child : l.sublayers())
            find(*child);
    };
    find(*halo->controller().root());
    ASSERT_TRUE(breathing);
    EXPECT_FALSE(breathing->contents.isNull());
    // The radius swings by 0.05 around 0.94 while the picture was painted at 0.94, so the scale is
    // a ratio. A quarter into the breath it is 0.99 / 0.94 = 1.0532, and at three quarters 0.89 /
    // 0.94 = 0.9468.
    EXPECT_NEAR(breathing->presentation(MoonDisc::breath / 4).scaleX, 0.99 / 0.94, 1e-3);
    EXPECT_NEAR(breathing->presentation(3 * MoonDisc::breath / 4).scaleX, 0.89 / 0.94, 1e-3);

    // The scene shows the halo around the Moon and nothing over the disc, which the tile paints below it.
    const double now = MediaClock::now();
    // Both pictures are taken at given times, a quarter breath apart, so the test need not wait
    // for the movement.
    const QImage a = halo->renderImage(now, 1), b = halo->renderImage(now + MoonDisc::breath / 4, 1);
    const QPoint centre(a.width() / 2, a.height() / 2);
    EXPECT_EQ(qAlpha(a.pixel(centre)), 0);
    EXPECT_NE(a, b);
    // The canvas then leaves its still halo out; elsewhere (and in captures) the canvas halo stays.
    MoonDisc disc;
    disc.phase = 0.5;
    disc.tint = MoonDisc::moonTint();
    // Paints the disc into 100 by 100 pixels and reads the alpha 42 to the right of the centre.
    // That point lies beyond the face, so anything found there is the halo.
    const auto justOutside = [&](bool live) {
        QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        disc.liveHalo = live;
        disc.paint(p, img.rect());
        return qAlpha(img.pixel(50 + 42, 50));
    };
    EXPECT_GT(justOutside(false), 0);
    EXPECT_EQ(justOutside(true), 0);

    // The paused pace (a desktop nobody hovers) keeps the scene, standing still.
    env.animationPace = AnimationPace::paused();
    view.setEnvironment(env);
    ASSERT_TRUE(view.haloScene());
    // Paused means standing still, not taken down: the scene must exist and not play.
    EXPECT_FALSE(view.haloScene()->controller().isPlaying());
    // Reduce motion stills it at any pace.
    env.animationPace = AnimationPace::smooth();
    // The pace is set back to smooth first, so only reduced motion can be what stops it.
    env.reduceMotion = true;
    view.setEnvironment(env);
    ASSERT_TRUE(view.haloScene());
    EXPECT_FALSE(view.haloScene()->controller().isPlaying());
}

TEST(MoonView, OnALiveDesktopTheStarsStayBehindTheDiscAndTheTextsAndTheVeilUnderTheBadge)
{
    test::ScopedZone zone("Europe/Berlin");
    ViewEnvironment env = moonCapture(QDate(2026, 3, 10));
    env.snapshotMode = false;
    env.isLiveSurface = true;
    env.animationPace = AnimationPace::smooth();
    MoonView view(WidgetSize::large, env);
    view.show();
    // Browsing brings up the badge, which the masks must leave free.
    view.step(3);
    LayerScene* sky = view.skyScene();
    LayerScene* veil = view.veilScene();
    ASSERT_TRUE(sky && veil);
    // A widget's mask bounds where it can paint, so a point outside it is certain to stay clear of
    // stars in every frame.
    const QRegion stars = sky->mask();
    const QRectF disc = *view.bodyLayout().frame(QStringLiteral("disc"));
    EXPECT_FALSE(stars.contains(disc.center().toPoint()));
    // The left edge at half height still has stars, so the mask was cut and not simply left empty.
    EXPECT_TRUE(stars.contains(QPoint(1, view.height() / 2)));
    // The sky follows the content area's rounding: nothing in its corner.
    EXPECT_FALSE(stars.contains(QPoint(1, 1)));
    EXPECT_FALSE(veil->mask().contains(QPoint(view.width() - 2, view.height() - 2)));
    for (const char* id : {"name", "lit", "badge"}) {
        const auto text = view.bodyLayout().frame(QString::fromLatin1(id));
        ASSERT_TRUE(text) << id;
        EXPECT_FALSE(stars.contains(text->center().toPoint())) << id;
    }
    // The veil lies over the disc and the texts, as on the timeline, but not over the badge.
    EXPECT_TRUE(veil->mask().contains(disc.center().toPoint()));
    EXPECT_FALSE(veil->mask().contains(view.bodyLayout().frame(QStringLiteral("badge"))->center().toPoint()));
    // Qt keeps child widgets in stacking order with later ones on top: halo lowest, then the sky,
    // then the veil.
    const QObjectList& order = view.children();
    EXPECT_GT(order.indexOf(veil), order.indexOf(sky));
    EXPECT_GT(order.indexOf(sky), order.indexOf(view.haloScene()));
}

TEST(MoonView, TheScenesFramesRepaintTheBodyFromItsKeptPicture)
{
    test::LiveTile tile(QStringLiteral("moon"), WidgetSize::large); // smooth pace: the scenes move
    WidgetHostView& host = *tile.host;
    auto* moon = qobject_cast<MoonView*>(host.contentView());
    ASSERT_TRUE(moon);
    host.show();
    // Returns as soon as the scene is driving; two seconds is only the limit.
    ASSERT_TRUE(test::waitUntil([&] { return moon->haloScene() && moon->haloScene()->isDriving(); }, 2000));
    // The condition is never true, so this runs the event loop for the full time and lets the body
    // settle into its kept picture.
    test::waitUntil([] { return false; }, 300);
    ASSERT_TRUE(moon->keptBody().isKept());
    // The layer scenes' frames repaint the tile below them: the body is copied, not drawn again.
    test::PaintCounter paints;
    moon->installEventFilter(&paints);
    // A running total of how often the body was drawn, so it is compared before and after rather
    // than with a fixed number.
    const int drawn = moon->keptBody().drawn();
    test::waitUntil([] { return false; }, 400);
    // Without this the next check would prove nothing: an unchanged count matters only if the tile
    // was repainted in the meantime.
    EXPECT_GT(paints.paints, 0);
    EXPECT_EQ(moon->keptBody().drawn(), drawn);
    // A weather reading that brings no other place leaves the body as drawn.
    ASSERT_TRUE(tile.env.services.weatherChanges);
    tile.env.services.weatherChanges->notify();
    EXPECT_EQ(moon->keptBody().drawn(), drawn);
    // A new layout draws it anew.
    moon->step(2);
    // Read right after the step and after the checks above, so the new drawing comes from the
    // changed layout and not from a passing frame.
    EXPECT_GT(moon->keptBody().drawn(), drawn);
    EXPECT_TRUE(moon->keptBody().isKept());
}

TEST(MoonView, FramesOnTheTimelineReuseWhatStandsStillAndShowTheSamePicture)
{
    // One frame drawn afresh (animation off) and one from the reused face and backdrop trees, at one scene time.
    test::ScopedZone zone("Europe/Berlin");
    // Renders twice into the same image at double density and returns the second result. The black
    // fill in between removes the first frame, which would otherwise shine through wherever the
    // second is not opaque.
    const auto frame = [](const char* animate) {
        ViewEnvironment env = moonCapture(QDate(2026, 3, 10), {{"animate", animate}});
        env.snapshotMode = false;
        env.showsDemoContent = true;
        env.animationPace = AnimationPace::efficient();
        MoonView view(WidgetSize::large, env);
        QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Qt::black);
        view.render(&img);
        img.fill(Qt::black);
        view.render(&img); // the second frame reuses what the first drew
        return img;
    };
    const QImage fresh = frame("off"), reused = frame("on");
    // The loop below reads both pictures at the same coordinates, so a difference in size has to
    // end the test here.
    ASSERT_EQ(fresh.size(), reused.size());
    int worst = 0;
    double total = 0;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x) {
            const QRgb a = fresh.pixel(x, y), b = reused.pixel(x, y);
            // A pixel counts with its most different colour channel, so a shift in one colour is
            // not averaged away by the others.
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            worst = std::max(worst, d);
            total += d;
        }
    // Stars copied at a fraction of a pixel and the disc's antialiased edge round a little differently.
    EXPECT_LE(worst, 48);
    // The sum is divided by the number of pixels: single points may be off by up to 48 levels, but
    // on average by less than one.
    EXPECT_LT(total / (fresh.width() * fresh.height()), 1.0);
}

TEST(MoonView, ARefreshIsAskedForEachWholePlace)
{
    WidgetInstance instance = test::tileInstance(
        QStringLiteral("moon"), WidgetSize::large,
        {{"loc", "custom"}, {"locName", "Paris"}, {"locLat", "48.85341"}, {"locLon", "2.3488"}});
    ViewEnvironment env;
    env.widgetInstance = instance;
    MoonView view(WidgetSize::large, env);
    const QString paris = view.refreshKey();
    EXPECT_TRUE(paris.startsWith(QStringLiteral("custom|")));
    // Another city keeps "loc" at "custom", yet is a new place.
    instance.settings->insert(QStringLiteral("locName"), QStringLiteral("Lyon"));
    instance.settings->insert(QStringLiteral("locLat"), QStringLiteral("45.75"));
    instance.settings->insert(QStringLiteral("locLon"), QStringLiteral("4.85"));
    env.widgetInstance = instance;
    view.setEnvironment(env);
    // The key has to take in the place itself. Built from "loc" alone it would stay the same here,
    // and no refresh would follow the move to Lyon.
    EXPECT_NE(view.refreshKey(), paris);
    // Latitude is the x of the point and longitude the y.
    EXPECT_EQ(view.coordinate(), QPointF(45.75, 4.85));
    EXPECT_EQ(view.placeName(), QStringLiteral("Lyon"));
}

TEST(PlaceSettingsView, DebouncedSearchOneWriteAndNoLateAnswers)
{
    WidgetInstance stored = test::tileInstance(QStringLiteral("moon"), WidgetSize::large, {{"stars", "off"}});
    // Choosing a city changes several keys, and the count shows whether they arrive in one write.
    int writes = 0;
    const WidgetInstanceBinding binding{[&] { return stored; },
                                        [&](const WidgetInstance& i) {
                                            stored = i;
                                            ++writes;
                                        },
                                        {}, {}};
    QStringList asked;
    GeoSuggestion paris;
    paris.id = 2988507;
    paris.name = QStringLiteral("Paris");
    paris.country = QStringLiteral("France");
    paris.countryCode = QStringLiteral("FR");
    paris.latitude = 48.85341;
    paris.longitude = 2.3488;
    // Differs from the first in its id and in a name that looks like markup, which the row must
    // show literally.
    GeoSuggestion marked = paris;
    marked.id = 1;
    marked.name = QStringLiteral("<b>Paris</b>");
    // Stands in for the real search and answers at once. The text is taken by value because a
    // reference could dangle once a coroutine suspends.
    const PlaceSettingsView::Search search = [&](QString text) -> QCoro::Task<PlaceSearch::Outcome> {
        asked << text;
        co_return PlaceSearch::Outcome{{paris, marked}, std::nullopt};
    };
    auto* view = new PlaceSettingsView(binding, Theme::appChrome(), search);
    EXPECT_FALSE(view->showsSearch());
    view->selector()->setFocus();
    // Changed in the store and not through the view, so the view is built again to read it.
    stored.settings->insert(QStringLiteral("loc"), QStringLiteral("custom"));
    delete view;
    view = new PlaceSettingsView(binding, Theme::appChrome(), search);
    ASSERT_TRUE(view->showsSearch());

    // One letter searches nothing; fast typing makes one request, for the last text, after the pause.
    view->searchField()->setText(QStringLiteral("P"));
    EXPECT_FALSE(view->isSearchPending());
    view->searchField()->setText(QStringLiteral("Pa"));
    // The spaces and the tab around the text are cut off before it is sent: "Par" is what arrives.
    view->searchField()->setText(QStringLiteral(" Par\t"));
    // Still within the pause after the last keystroke; the wait after it goes past its end.
    spinFor(200);
    EXPECT_TRUE(asked.isEmpty());
    spinFor(300);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Par")});
    // Asserted because the rows are used by index below.
    ASSERT_EQ(view->suggestionRows().size(), 2);
    // Names are shown as sent, not as markup.
    EXPECT_TRUE(view->suggestionRows()[1]->text().startsWith(QStringLiteral("<b>Paris</b>")));

    view->suggestionRows()[0]->click();
    EXPECT_EQ(writes, 1);
    // The coordinates are stored as plain decimals, and the unrelated "stars" key is still there
    // after the write.
    const WidgetSettings expected{{"loc", "custom"},        {"locName", "Paris"}, {"locLat", "48.85341"},
                                  {"locLon", "2.3488"},     {"locCountry", "FR"}, {"stars", "off"}};
    EXPECT_EQ(*stored.settings, expected);
    EXPECT_EQ(view->searchField()->text(), QStringLiteral("Paris"));
    EXPECT_TRUE(view->suggestionRows().isEmpty());
    spinFor(450);
    // The click put the city's name into the search field. Had that counted as typing, a second
    // request could have been recorded during the wait.
    EXPECT_EQ(asked.size(), 1);

    // This computer keeps the city; choosing a city again brings it back without a search.
    stored.settings->insert(QStringLiteral("loc"), QStringLiteral("auto"));
    // The city's keys are still stored at this point; "auto" alone makes them count for nothing.
    EXPECT_FALSE(WidgetPlace::fixed(&stored));
    stored.settings->insert(QStringLiteral("loc"), QStringLiteral("custom"));
    EXPECT_EQ(WidgetPlace::fixed(&stored)->name, QStringLiteral("Paris"));
    delete view;

    // Closed while the pause runs: no request and nothing late.
    view = new PlaceSettingsView(binding, Theme::appChrome(), search);
    view->searchField()->setText(QStringLiteral("Lyo"));
    EXPECT_TRUE(view->isSearchPending());
    // Closing the view has to drop the pending search, since its timer would otherwise fire during
    // the wait below.
    delete view;
    spinFor(450);
    EXPECT_EQ(asked.size(), 1);
}

TEST(MoonDisc, PicturesAtThePrincipalPhasesForAReviewer)
{
    // Written next to the test program for a reviewer to look at; lit side checked by brightness.
    QImage sheet(8 * 120, 120, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(12, 16, 34));
    QPainter p(&sheet);
    int column = 0;
    for (const bool south : {false, true})
        for (const double phase : {0.0, 0.25, 0.5, 0.75}) {
            MoonDisc d;
            d.phase = phase;
            d.southern = south;
            d.tint = MoonDisc::moonTint();
            d.paint(p, QRectF(column * 120, 0, 120, 120));
            ++column;
        }
    // The painter must be finished before the sheet is saved and its pixels are read.
    p.end();
    sheet.save(QStringLiteral("moon-discs.png"));
    // Reads at half height, dx pixels from the middle of a column: column 5 with 30 is x = 5 * 120
    // + 60 + 30 = 690.
    const auto brightness = [&](int col, int dx) { return qGray(sheet.pixel(col * 120 + 60 + dx, 60)); };
    EXPECT_LT(brightness(0, 30), 90);                    // new: dark
    // The two sides are compared with a margin of 60 levels, so the darker and lighter patches of
    // the face cannot decide the result.
    EXPECT_GT(brightness(1, 30), brightness(1, -30) + 60); // first quarter, north: lit right
    EXPECT_GT(brightness(5, -30), brightness(5, 30) + 60); // first quarter, south: lit left
    EXPECT_GT(brightness(3, -30), brightness(3, 30) + 60); // last quarter, north: lit left
    EXPECT_GT(brightness(2, -30), 150);                   // full: lit across
    EXPECT_GT(brightness(2, 30), 150);
}


namespace {

// A face placed on a clear picture within a device pixel: where it lies
// and at what scale.
struct FacePlace {
    // Runs from 0 at the new moon over 0.5 at the full moon towards 1, as the principal phases in
    // the test above show.
    double phase;
    bool southern;
    // Device pixels for one logical unit. The fraction is in device pixels, so it is divided by
    // this before it reaches a painter.
    double scale;
    QPointF fraction; // where the face lies within a device pixel
};

MoonDisc liveDisc(const FacePlace& f)
{
    MoonDisc d;
    d.phase = f.phase;
    d.southern = f.southern;
    d.tint = MoonDisc::moonTint();
    d.liveHalo = true; // the cache then lays the face alone
    return d;
}

// The face laid by `cache` against the same face painted in place on clear
// pixels, byte for byte.
void expectKeptFaceAsPainted(MoonFaceCache& cache, const MoonDisc& d, const FacePlace& f, QSizeF side)
{
    // Rounded up so that a face starting within a pixel still fits: 150 at scale 1 with a fraction
    // of 0.6 needs 151 pixels.
    const QSize pixels(int(std::ceil(side.width() * f.scale + f.fraction.x())),
                       int(std::ceil(side.height() * f.scale + f.fraction.y())));
    const auto clear = [&] {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Set before a painter opens the image, so that painters on it work in logical units.
        image.setDevicePixelRatio(f.scale);
        return image;
    };
    QImage inPlace = clear();
    {
        // The block ends the painter before the image is compared.
        QPainter p(&inPlace);
        p.setRenderHint(QPainter::Antialiasing);
        // Moves the painter to the place that the cache below gets through its rectangle: half a
        // device pixel at scale 2 is 0.25 logical units in both.
        p.translate(f.fraction / f.scale);
        d.paintFace(p, QRectF(QPointF(), side));
    }
    QImage kept = clear();
    {
        QPainter p(&kept);
        p.setRenderHint(QPainter::Antialiasing);
        cache.paint(d, p, QRectF(f.fraction / f.scale, side));
    }
    EXPECT_EQ(kept, inPlace);
}

} // namespace

TEST(MoonDisc, TheKeptFaceAndTheHaloPaintedApartLandOnTheSameLevelsAsInPlace)
{
    // The kept face and the layer halo are painted as one picture in the pool
    // and laid on a clear image: every pixel as painted in place there.
    for (const FacePlace& c : {FacePlace{0.1, false, 1, {0, 0}}, FacePlace{0.43, true, 1, {0.25, 0.6}},
                               FacePlace{0.62, false, 2, {0.5, 0}}, FacePlace{0.9, true, 2, {0.3, 0.7}}}) {
        SCOPED_TRACE(testing::Message() << c.phase << " scale " << c.scale);
        const MoonDisc d = liveDisc(c);
        const QSizeF side(150, 150);
        // A new cache for each case, so the face is laid for the first time here; the next test
        // covers one that is used again.
        MoonFaceCache cache;
        expectKeptFaceAsPainted(cache, d, c, side);

        const auto root = Layer::create();
        d.buildHalo(*root, side, c.scale);
        // The halo's picture sits two levels below the root, and both levels are asserted before
        // they are indexed.
        ASSERT_EQ(root->sublayers().size(), 1u);
        ASSERT_EQ(root->sublayers()[0]->sublayers().size(), 1u);
        const QImage halo = root->sublayers()[0]->sublayers()[0]->contents;
        const double R = side.width() / 2;
        // Paints the halo at its resting radius, 0.94 of the half side. The layer's picture must
        // be that one, as breathing only scales it.
        const QImage haloInPlace = Sprite::image(side, c.scale, [&](QPainter& p, QSizeF) {
            p.setPen(Qt::NoPen);
            d.paintHalo(p, QPointF(R, R), MoonDisc::faceRadius(side), 0.94 * R);
        });
        ASSERT_FALSE(halo.isNull());
        // Exact equality: the halo gets no tolerance at any of the scales.
        EXPECT_EQ(halo, haloInPlace);
    }
}

TEST(MoonDisc, OneKeptFaceFollowsTheMinutesThroughAChangeOfLitSideAndPlace)
{
    // A cache kept over a run of minutes reuses what the lit part leaves
    // alone; each step must still equal a face painted afresh in place.
    const double minute = 1.0 / (29.530588 * 24 * 60);
    // Each step changes as little as possible from the one before, so a cache that misses one kind
    // of change shows it at that step. The last move keeps the picture's size: 132 at scale 2 plus
    // 0.25 or 0.5 needs 265 pixels either way, so the size alone cannot reveal it.
    const std::vector<FacePlace> steps{
        {0.2, false, 1, {0.25, 0.6}},
        {0.2 + minute, false, 1, {0.25, 0.6}},
        {0.2 + 2 * minute, false, 1, {0.25, 0.6}},
        {0.5 - minute / 2, false, 1, {0.25, 0.6}}, // waxing: lit right
        {0.5 + minute / 2, false, 1, {0.25, 0.6}}, // waning: lit left
        {0.5 + 1.5 * minute, false, 1, {0.25, 0.6}},
        {0.5 + 1.5 * minute, true, 1, {0.25, 0.6}}, // the south: lit right again
        {0.5 + 2.5 * minute, true, 1, {0, 0}},      // moved within a pixel
        {0.5 + 3.5 * minute, true, 2, {0, 0}},      // another screen's scale
        {0.5 + 4.5 * minute, true, 2, {0.5, 0.25}},
        {0.5 + 5.5 * minute, true, 2, {0.5, 0.25}},
        {0.5 + 6.5 * minute, true, 2, {0.25, 0.5}}, // moved, as many pixels
    };
    // Declared outside the loop on purpose: what one step leaves in the cache is what the next one
    // is tested against.
    MoonFaceCache cache;
    const QSizeF side(132, 132);
    for (const FacePlace& s : steps) {
        SCOPED_TRACE(testing::Message() << s.phase << (s.southern ? " south" : " north") << " scale " << s.scale
                                        << " at " << s.fraction.x() << "," << s.fraction.y());
        expectKeptFaceAsPainted(cache, liveDisc(s), s, side);
    }
}

TEST(MoonView, OnALiveDesktopATileKeptOverTimeDrawsWhatAFreshTileDraws)
{
    // Paused pace on a live surface: halo and sky are layers and the face is
    // kept between the minutes' relayouts. Each later time must draw as a
    // tile made at that time, at every size and at 1x and 2x.
    test::ScopedZone zone("Europe/Berlin");
    const QDateTime start(QDate(2026, 3, 10), QTime(21, 0), QTimeZone("Europe/Berlin"));
    // The environments differ only in size and time, so a kept tile and a fresh one given the same
    // arguments must look alike.
    const auto liveEnv = [](WidgetSize size, const QDateTime& at) {
        ViewEnvironment env = moonCapture(at.date(), {}, size);
        env.pinnedTime = at;
        env.snapshotMode = false;
        env.isLiveSurface = true;
        env.animationPace = AnimationPace::paused();
        return env;
    };
    const auto picture = [](MoonView& view, int scale) {
        QImage img(view.size() * scale, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(scale);
        img.fill(Qt::transparent);
        // Leaves out the window background, so the image stays transparent wherever the tile
        // paints nothing and the comparison covers the alpha too.
        view.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    };
    using S = WidgetSize;
    for (S size : {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::huge})
        for (int scale : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "size " << int(size) << " scale " << scale);
            MoonView kept(size, liveEnv(size, start));
            // Also fills what the tile keeps; without this first drawing there would be nothing
            // old for the later times to reuse wrongly.
            const QImage first = picture(kept, scale);
            // A minute, a day, and on past the full moon, where the lit side changes.
            for (const QDateTime& at : {start.addSecs(60), start.addDays(1), start.addDays(9)}) {
                SCOPED_TRACE(at.toString(Qt::ISODate).toStdString());
                kept.setEnvironment(liveEnv(size, at));
                // Made new for each time and scale, so it holds nothing from an earlier drawing
                // and can serve as the measure.
                MoonView fresh(size, liveEnv(size, at));
                const QImage later = picture(kept, scale);
                EXPECT_EQ(later, picture(fresh, scale));
                // After one minute the picture may well be the same as the first. After days it
                // must have changed, or the equality above could hold for a tile that ignores the
                // time.
                if (at != start.addSecs(60)) {
                    EXPECT_NE(later, first);
                }
            }
        }
}
