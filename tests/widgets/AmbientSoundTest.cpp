/*
 * Exercises the ambient sound tile, its picture and its settings page against a fake player. Views
 * get the player through a function in their environment, so a test can both swap it and count how
 * often it was asked for. Example tiles keep values of their own and must not touch it, while live
 * tiles all show and drive the same one. The pictures are painted into images and compared, and
 * paint counters show what a running, paused or counting tile redraws. A fixture has to exist
 * before a live view is built, since it supplies the player.
 */
#include "widgets/ambientsound/AmbientScene.h"
#include "widgets/ambientsound/AmbientSoundSettingsView.h"
#include "widgets/ambientsound/AmbientSoundView.h"
#include "widgets/ambientsound/AmbientSoundWidget.h"
#include "widgets/ambientsound/AmbientVolumeSlider.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "model/WidgetRegistry.h"
#include "time/TickCoordinator.h"
#include "support/FakeAudioStream.h"
#include "support/FakeSound.h"
#include "support/TestEnv.h"
#include "ui/kit/SegmentedSelector.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

using namespace qv;

namespace {

using AsW = AmbientSoundWidget;

// The player tiles are handed, and how often a tile asked for it.
AmbientSoundService* g_player = nullptr;
// The count and the pointer are globals because the environment takes the address of a plain
// function, which cannot capture anything.
int g_asked = 0;
AmbientSoundService* handPlayer()
{
    ++g_asked;
    return g_player;
}

// Sets up the player for one test and restarts the count, so g_asked speaks for that test alone.
// The members are built in order, so loud is in force before the player is made.
struct AmbientFixture {
    test::ScopedUnsilenced loud;
    test::FakeAmbientPlayer player;
    explicit AmbientFixture(const QByteArray& defaults = {})
        : player(defaults)
    {
        WidgetRegistry::setShowsHeldWidgetsForTesting(true);
        g_player = player.service.get();
        g_asked = 0;
    }
    ~AmbientFixture()
    {
        // The destructor body runs before the members go, so handPlayer stops returning the player
        // before it is destroyed.
        g_player = nullptr;
        WidgetRegistry::setShowsHeldWidgetsForTesting(std::nullopt);
    }
};

// The pace is smooth and the player is on offer in both modes. A tile that stands still or never
// asks for it therefore does so because of its mode.
ViewEnvironment ambientEnv(WidgetSize size, bool live)
{
    ViewEnvironment env;
    env.snapshotMode = !live;
    env.isLiveSurface = live;
    env.fetchesLiveData = live;
    env.animationPace = AnimationPace::smooth();
    env.widgetInstance = test::tileInstance(QStringLiteral("ambientsound"), size);
    env.services.ambientSound = &handPlayer;
    return env;
}

QString shown(const AmbientSoundView& view, const char* id)
{
    return view.bodyLayout().textLines(QString::fromLatin1(id)).join(u' ');
}

QImage sceneImage(const AmbientScene& scene, QSize size)
{
    return test::paintInto(size, [&](QPainter& p, QSizeF s) { scene.paint(p, s); });
}

} // namespace

TEST(AmbientSoundWidget, TimerTextsAndTheCountdown)
{
    const QDateTime now(QDate(2026, 12, 19), QTime(22, 0), QTimeZone::utc());
    const struct {
        // Fractions of a second are dropped, so 59.9 s reads 0:59. Minutes do not roll over into
        // hours: 3600 s is 60:00. A time already past reads 0:00 instead of a negative one.
        qint64 ms;
        const char* text;
    } left[] = {{3599'000, "59:59"}, {3600'000, "60:00"}, {59'900, "0:59"}, {90'500, "1:30"}, {-5'000, "0:00"}, {0, "0:00"}};
    for (const auto& c : left)
        EXPECT_EQ(AsW::remaining(now.addMSecs(c.ms), now), QLatin1String(c.text)) << c.ms;
    EXPECT_EQ(AsW::remaining(QDateTime(), now), QStringLiteral("0:00"));
    // Nothing unchecked reaches a conversion: not a number is nothing, beyond the longest timer the longest.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(AsW::remainingText(nan), QStringLiteral("0:00"));
    EXPECT_EQ(AsW::remainingText(-inf), QStringLiteral("0:00"));
    // The longest text is 1440:00, which is 24 hours in minutes. Infinity and 1e300 both end
    // there, while NaN and minus infinity read 0:00.
    EXPECT_EQ(AsW::remainingText(inf), QStringLiteral("1440:00"));
    EXPECT_EQ(AsW::remainingText(1e300), QStringLiteral("1440:00"));

    EXPECT_EQ(AsW::timerLabel(0), QStringLiteral("No timer"));
    EXPECT_EQ(AsW::timerLabel(45), QStringLiteral("45 min"));
    EXPECT_EQ(AsW::timerLabel(-5), QStringLiteral("-5 min"));
}

TEST(AmbientSoundWidget, StepsWrapAndThePicturesPaceFollowsTheSurface)
{
    // The sounds form a ring: one step past pink is rain, and one step back from rain is pink.
    EXPECT_EQ(AsW::neighbour(AmbientSound::pink, 1), AmbientSound::rain);
    EXPECT_EQ(AsW::neighbour(AmbientSound::rain, -1), AmbientSound::pink);
    EXPECT_EQ(AsW::neighbour(AmbientSound::wind, 1), AmbientSound::fire);
    EXPECT_EQ(AsW::neighbour(AmbientSound::ocean, -1), AmbientSound::rain);

    // The picture never runs faster than 24 frames a second, so a cap of 60 gives 24 while a cap
    // of 10 stays 10. A negative cap means no frames, and NaN is treated like no cap at all.
    const struct {
        AnimationPace pace;
        double fps;
    } paces[] = {{AnimationPace::smooth(), 24},     {AnimationPace::efficient(), 8}, {AnimationPace::paused(), 0},
                 {AnimationPace::capped(10), 10},   {AnimationPace::capped(60), 24}, {AnimationPace::capped(-3), 0},
                 {AnimationPace::capped(std::numeric_limits<double>::quiet_NaN()), 24}};
    for (const auto& c : paces)
        EXPECT_EQ(AsW::frameRate(c.pace), c.fps);
}

TEST(AmbientSoundTile, ExampleModeNeverReachesThePlayer)
{
    AmbientFixture fx;
    // The two passes cover both ways to be an example: a snapshot, and a tile that shows demo
    // content without being one.
    for (const bool sample : {false, true}) {
        ViewEnvironment env = ambientEnv(WidgetSize::large, false);
        env.snapshotMode = !sample;
        env.showsDemoContent = sample;
        AmbientSoundView view(WidgetSize::large, env);
        view.resize(204, 204);
        EXPECT_EQ(view.values(), AsW::example());
        EXPECT_EQ(shown(view, "title"), QStringLiteral("Rain"));
        EXPECT_EQ(shown(view, "state"), QStringLiteral("Playing"));
        EXPECT_EQ(view.pillText(), QStringLiteral("30"));

        view.pressPlay();
        EXPECT_FALSE(view.values().playing);
        // Choosing a sound also starts it, after the press above had paused the tile. The tile is
        // paused again further down to show the same for a step.
        view.pressChip(AmbientSound::ocean);
        EXPECT_EQ(view.values().sound, AmbientSound::ocean);
        EXPECT_TRUE(view.values().playing);
        view.pressPlay();
        view.pressStep(-1);
        EXPECT_EQ(view.values().sound, AmbientSound::rain);
        EXPECT_TRUE(view.values().playing);
        // The timer goes from 30 to 60 and then to none, where the compact pill has no number left
        // to show.
        view.pressTimer();
        EXPECT_EQ(view.values().minutes, 60);
        view.pressTimer();
        EXPECT_EQ(view.pillText(), QString()) << "the compact pill shows the moon alone";
        // Drags are clamped to 0 to 1 before they are stored, so 1.5 becomes 1. NaN becomes 0
        // instead of slipping through the comparisons.
        view.dragVolume(1.5);
        EXPECT_EQ(view.values().volume, 1.0);
        view.dragVolume(std::numeric_limits<double>::quiet_NaN());
        EXPECT_EQ(view.values().volume, 0.0);
        // The picture stands at 3.2 s and the level 0.5, so no frames are drawn for it.
        EXPECT_EQ(view.scene().time, 3.2);
        EXPECT_EQ(view.scene().level, 0.5);
        EXPECT_FALSE(view.animates());
    }
    EXPECT_EQ(g_asked, 0) << "example tiles never ask for the player";
    EXPECT_FALSE(fx.player->isPlaying());
    EXPECT_EQ(fx.player.log.made, 0);
}

TEST(AmbientSoundTile, PlacedTilesDriveAndShowTheOnePlayer)
{
    AmbientFixture fx(R"({"ambient.sound": "ocean", "ambient.timer": 45})");
    // Two tiles of different sizes share the player, so a press on one must show on the other. The
    // compact pill leaves out the unit that the wide one spells out.
    AmbientSoundView large(WidgetSize::large, ambientEnv(WidgetSize::large, true));
    AmbientSoundView wideTall(WidgetSize::wideTall, ambientEnv(WidgetSize::wideTall, true));
    large.resize(204, 204);
    wideTall.resize(312, 204);
    EXPECT_EQ(shown(large, "title"), QStringLiteral("Ocean"));
    EXPECT_EQ(shown(large, "state"), QStringLiteral("Paused"));
    EXPECT_EQ(large.pillText(), QStringLiteral("45"));
    EXPECT_EQ(wideTall.pillText(), QStringLiteral("45 min"));

    // The player's clock a little ahead of the tile's, so the countdown reads its whole length.
    fx.player.now = QDateTime::currentDateTimeUtc().addMSecs(800);
    large.pressPlay();
    EXPECT_TRUE(fx.player->isPlaying());
    EXPECT_EQ(shown(wideTall, "state"), QStringLiteral("Playing")) << "every tile shows the one player";
    EXPECT_TRUE(large.countingDown());
    // Fractions are dropped, so the 0.8 s lead keeps 45:00 on show. Without it the few
    // milliseconds since the press would already make it 44:59.
    EXPECT_EQ(large.pillText(), QStringLiteral("45:00"));
    large.pressTimer();
    EXPECT_EQ(fx.player->timerMinutes(), 15) << "a length off the presets moves to 15";
    wideTall.pressChip(AmbientSound::fire);
    EXPECT_EQ(fx.player->sound(), AmbientSound::fire);
    EXPECT_EQ(shown(large, "title"), QStringLiteral("Fireplace"));
    large.pressStep(1);
    EXPECT_EQ(fx.player->sound(), AmbientSound::brown);
    large.dragVolume(1.4);
    EXPECT_EQ(fx.player->volume(), 1.0);
    // Pausing ends the countdown, and the pill returns to the chosen length of 15 rather than the
    // time that was left.
    large.pressPlay();
    EXPECT_FALSE(fx.player->isPlaying());
    EXPECT_FALSE(large.countingDown());
    EXPECT_EQ(large.pillText(), QStringLiteral("15"));
    EXPECT_GT(g_asked, 0);
}

TEST(AmbientSoundTile, SizesLayOutTheirControlsInsideTheTile)
{
    AmbientFixture fx;
    // For each size: the expected width of the play button, and which other controls exist. A
    // control that does not fit must have no rectangle at all, not an empty one.
    const struct {
        WidgetSize size;
        QSize points;
        double play;
        bool chips, steps, pill, slider;
    } sizes[] = {
        {WidgetSize::small, {96, 96}, 44, false, false, false, false},
        {WidgetSize::tall, {96, 204}, 44, false, false, false, false},
        {WidgetSize::wide, {204, 96}, 48, false, true, false, true},
        {WidgetSize::banner, {312, 96}, 40, true, false, true, false},
        {WidgetSize::wideTall, {312, 204}, 64, true, false, true, true},
        {WidgetSize::large, {204, 204}, 56, true, false, true, true},
        {WidgetSize::huge, {312, 312}, 56, true, false, true, true},
    };
    for (const auto& c : sizes) {
        AmbientSoundView view(c.size, ambientEnv(c.size, false));
        view.resize(c.points);
        const QRectF tile(QPointF(0, 0), QSizeF(c.points));
        const auto play = view.controlRect(QStringLiteral("play"));
        ASSERT_TRUE(play) << int(c.size);
        EXPECT_EQ(play->width(), c.play) << int(c.size);
        EXPECT_TRUE(tile.contains(*play)) << int(c.size);
        for (AmbientSound s : AmbientSound::allCases()) {
            const auto chip = view.controlRect(QStringLiteral("chip.") + s.key());
            EXPECT_EQ(chip.has_value(), c.chips) << int(c.size);
            if (chip) {
                EXPECT_TRUE(tile.contains(*chip)) << int(c.size) << " " << s.key().toStdString();
            }
        }
        EXPECT_EQ(view.controlRect(QStringLiteral("step.1")).has_value(), c.steps) << int(c.size);
        EXPECT_EQ(view.controlRect(QStringLiteral("timer")).has_value(), c.pill) << int(c.size);
        const auto track = view.controlRect(QStringLiteral("volume.track"));
        EXPECT_EQ(track.has_value(), c.slider) << int(c.size);
        if (track) {
            EXPECT_TRUE(tile.contains(*track)) << int(c.size);
        }
    }
}

TEST(AmbientSoundTile, TheVolumeTrackMapsDragsAndIgnoresThemWhenTooNarrow)
{
    // The knob is 13 wide but never wider than its track. At a width of 13 or less it has no room
    // to travel, so a position maps to no volume.
    EXPECT_EQ(AmbientVolumeSlider::knob(10), 10);
    EXPECT_FALSE(AmbientVolumeSlider::volumeAt(5, 10)) << "the knob fills a track narrower than 13";
    EXPECT_FALSE(AmbientVolumeSlider::volumeAt(5, 13));
    // The knob's centre travels from 6.5 to 106.5 on a track 113 wide, which gives 0 and 1.
    // Positions beyond the ends are passed on unclamped; dragVolume does the limiting.
    EXPECT_DOUBLE_EQ(*AmbientVolumeSlider::volumeAt(6.5, 113), 0.0);
    EXPECT_DOUBLE_EQ(*AmbientVolumeSlider::volumeAt(106.5, 113), 1.0);
    EXPECT_LT(*AmbientVolumeSlider::volumeAt(-40, 113), 0.0);
    EXPECT_GT(*AmbientVolumeSlider::volumeAt(400, 113), 1.0);
}

TEST(AmbientScene, EachPictureIsAFunctionOfItsInputs)
{
    // Kept for a reviewer where QV_AMBIENT_PICTURES names a folder.
    test::ReviewPictureDir pictures("QV_AMBIENT_PICTURES");
    const QSize size(312, 204);
    for (AmbientSound s : AmbientSound::allCases()) {
        AmbientScene scene{s, AsW::tint(s), false, 3.2, 0.5, true};
        const QImage playing = sceneImage(scene, size);
        {
            // The scene leaves its background transparent, so the saved picture gets the tile's
            // gradient underneath. The fill has to come first, as a new QImage holds undefined
            // pixels.
            QImage onGradient(size, QImage::Format_ARGB32_Premultiplied);
            QPainter p(&onGradient);
            QLinearGradient g(0, 0, 0, size.height());
            g.setColorAt(0, AsW::gradient(s)[0]);
            g.setColorAt(1, AsW::gradient(s)[1]);
            p.fillRect(onGradient.rect(), g);
            p.drawImage(0, 0, playing);
            // The painter must let go of the image before it is saved.
            p.end();
            onGradient.save(pictures.filePath(s.key() + QStringLiteral(".png")));
        }
        // Painting the same inputs twice must give equal pixels, so a scene may use neither the
        // clock nor unseeded random numbers.
        EXPECT_EQ(playing, sceneImage(scene, size)) << s.key().toStdString();
        EXPECT_FALSE(test::isBlank(playing)) << s.key().toStdString();
        AmbientScene paused = scene;
        paused.playing = false;
        paused.level = 0.15;
        const QImage still = sceneImage(paused, size);
        EXPECT_EQ(still, sceneImage(paused, size));
        EXPECT_NE(still, playing) << s.key().toStdString();
        // Just the time differs from the playing picture, so a difference proves that the motion
        // is driven by this field.
        AmbientScene later = scene;
        later.time = 4.0;
        EXPECT_NE(sceneImage(later, size), playing) << s.key().toStdString();
    }
    // Only the embers read the uniform colours.
    AmbientScene fire{AmbientSound::fire, QColor(Qt::blue), false, 3.2, 0.5, true};
    AmbientScene uniformFire = fire;
    uniformFire.uniformColors = true;
    EXPECT_NE(sceneImage(fire, size), sceneImage(uniformFire, size));
    AmbientScene rain{AmbientSound::rain, QColor(Qt::blue), false, 3.2, 0.5, true};
    AmbientScene uniformRain = rain;
    uniformRain.uniformColors = true;
    EXPECT_EQ(sceneImage(rain, size), sceneImage(uniformRain, size));
}

TEST(AmbientScene, PinkNoiseKeepsEightBarsOnANarrowTile)
{
    // Eight is the least number of bars: widths of 0 and 55 and even NaN give 8, and 70 gives 10.
    EXPECT_EQ(AmbientScene::barCount(0), 8);
    EXPECT_EQ(AmbientScene::barCount(55), 8);
    EXPECT_EQ(AmbientScene::barCount(70), 10);
    EXPECT_EQ(AmbientScene::barCount(std::numeric_limits<double>::quiet_NaN()), 8);
    // At zero width all eight bars are 2 wide at x = 1.
    const AmbientScene pink{AmbientSound::pink, QColor(Qt::white), false, 3.2, 0.5, true};
    // The image is 12 wide while the scene is told 0, so ink that strays to the right lands on
    // pixels that can be checked.
    const QImage picture = test::paintInto(QSize(12, 60), [&](QPainter& p, QSizeF) { pink.paint(p, QSizeF(0, 60)); });
    bool drawn = false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const bool ink = qAlpha(picture.pixel(x, y)) > 0;
            drawn = drawn || ink;
            // Bars from x = 1 to 3 may touch the columns before 4. The drawn flag makes sure an
            // empty picture does not pass.
            if (x >= 4) {
                ASSERT_FALSE(ink) << x << "," << y;
            }
        }
    EXPECT_TRUE(drawn);
}

TEST(AmbientSoundTile, ThePictureMovesOnlyWhilePlayingAndAPausedTileRepaintsNothing)
{
    AmbientFixture fx;
    AmbientSoundView view(WidgetSize::wideTall, ambientEnv(WidgetSize::wideTall, true));
    view.resize(312, 204);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.scenePaints() > 0; }));
    EXPECT_FALSE(view.timelineRunning());
    // The count is taken after the first paint, which has to happen in any case. The 250 ms wait
    // would let a timeline left running show itself.
    const int paused = view.scenePaints();
    test::waitUntil([] { return false; }, 250);
    EXPECT_EQ(view.scenePaints(), paused) << "a paused tile repaints nothing";

    fx.player->play();
    EXPECT_TRUE(view.animates());
    EXPECT_TRUE(view.timelineRunning());
    // More than four further frames are awaited below, so controls redrawn with each frame would
    // exceed the single extra render allowed.
    const int renders = view.controlRenders();
    ASSERT_TRUE(test::waitUntil([&] { return view.scenePaints() > paused + 4; }));
    EXPECT_LE(view.controlRenders(), renders + 1) << "the controls are drawn once, not every frame";

    // The player keeps playing through these changes, so reduced motion and the paused pace must
    // each stop the timeline without its help.
    ViewEnvironment env = ambientEnv(WidgetSize::wideTall, true);
    env.reduceMotion = true;
    view.setEnvironment(env);
    EXPECT_FALSE(view.animates());
    EXPECT_FALSE(view.timelineRunning());
    env.reduceMotion = false;
    env.animationPace = AnimationPace::paused();
    view.setEnvironment(env);
    EXPECT_FALSE(view.timelineRunning());
    env.animationPace = AnimationPace::efficient();
    view.setEnvironment(env);
    EXPECT_TRUE(view.timelineRunning());
    EXPECT_EQ(view.frameRate(), 8);
    // While playing the scene's level is at least 0.25; paused it is 0.15.
    EXPECT_GE(view.scene().level, 0.25);
    fx.player->pause();
    EXPECT_EQ(view.scene().level, 0.15);
    EXPECT_FALSE(view.timelineRunning());
}

TEST(AmbientSoundTile, TheCountdownRepaintsOnlyThePillEachSecond)
{
    AmbientFixture fx;
    // The environment holds a pointer to this ticker, so it is declared before the view and
    // outlives it.
    TickCoordinator ticker;
    ViewEnvironment env = ambientEnv(WidgetSize::large, true);
    env.animationPace = AnimationPace::paused(); // the desktop at rest: the picture stands
    env.tickerReference = &ticker;
    // The timer's end falls just after a whole second from now.
    fx.player.now = QDateTime::currentDateTimeUtc().addMSecs(-900);
    // The player's clock is 0.9 s behind, so the end lies 14 min 59.1 s away. The pill reads 14:59
    // and changes about 0.1 s later, well within the 1.5 s wait below.
    fx.player->setTimer(15);
    fx.player->play();
    AmbientSoundView view(WidgetSize::large, env);
    view.resize(204, 204);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.scenePaints() > 0; }));
    ASSERT_TRUE(view.countingDown());
    const QString before = view.pillText();
    ASSERT_TRUE(test::waitUntil([&] { return view.pillText() != before; }, 1500));
    const int paints = view.scenePaints();
    // The text has changed by now, but the tile repaints it on a tick. The paint count is read
    // before firing so that this repaint is the one measured.
    ticker.fire();
    ASSERT_TRUE(test::waitUntil([&] { return view.scenePaints() > paints; }));
    const QRectF pill = *view.controlRect(QStringLiteral("timer"));
    // A small margin around the pill is allowed, with a little more below. A repaint of the whole
    // 204 by 204 tile would fall outside it.
    EXPECT_TRUE(pill.adjusted(-3, -3, 3, 5).contains(QRectF(view.lastPaintedRect())))
        << view.lastPaintedRect().x() << "," << view.lastPaintedRect().y() << " " << view.lastPaintedRect().width() << "x"
        << view.lastPaintedRect().height();
    EXPECT_FALSE(view.timelineRunning());
}

TEST(AmbientSoundSettings, ChoicesGoToThePlayerAndNeverToTheInstance)
{
    AmbientFixture fx(R"({"ambient.timer": 45})");
    // Counts writes to the instance. It must still be 0 at the end, because sound and timer belong
    // to the player that all tiles share.
    int writes = 0;
    WidgetInstanceBinding binding;
    binding.get = [] { return test::tileInstance(QStringLiteral("ambientsound"), WidgetSize::large); };
    binding.set = [&](const WidgetInstance&) { ++writes; };
    binding.services.ambientSound = &handPlayer;
    AmbientSoundSettingsView view(binding);
    EXPECT_EQ(view.soundSelector()->selectedValue(), QStringLiteral("rain"));
    EXPECT_EQ(view.timerSelector()->selectedValue(), QString()) << "45 is no preset";
    // The page is never shown, so isVisible would be false either way. isVisibleTo tells whether
    // the label would appear if the page did.
    EXPECT_FALSE(view.failure()->isVisibleTo(&view));

    view.soundSelector()->button(QStringLiteral("ocean"))->click();
    EXPECT_EQ(fx.player->sound(), AmbientSound::ocean);
    EXPECT_TRUE(fx.player->isPlaying()) << "picking a sound starts it";
    // A length chosen while the sound plays takes effect at once: the player gets an end time
    // without being restarted.
    view.timerSelector()->button(QStringLiteral("30"))->click();
    EXPECT_EQ(fx.player->timerMinutes(), 30);
    EXPECT_TRUE(fx.player->timerEnd());
    EXPECT_EQ(view.timerSelector()->selectedValue(), QStringLiteral("30"));
    EXPECT_EQ(view.timerSelector()->button(QStringLiteral("0"))->text(), QStringLiteral("No timer"));

    // Makes the next start fail: the player is paused, new starts are refused and the last stream
    // is stopped, so play cannot simply carry on with it. The later successful play has to clear
    // the message again.
    fx.player->pause();
    fx.player.log.refuseStart = true;
    fx.player.last->stop();
    fx.player->play();
    ASSERT_TRUE(fx.player->failed());
    EXPECT_TRUE(view.failure()->isVisibleTo(&view));
    fx.player.log.refuseStart = false;
    fx.player->play();
    EXPECT_FALSE(view.failure()->isVisibleTo(&view));
    EXPECT_EQ(writes, 0);
}
