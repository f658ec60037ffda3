/*
 * Checks the now playing tile from its arithmetic up to live tiles on a private bus. The model
 * tests fill an input struct with a made-up noon and read the answers back, so no real time passes
 * in them. The view tests build an environment for a picture, a demo or a desktop tile, then read
 * texts, frames and timelines by name. Desktop tiles find their service and clock through two
 * file-wide pointers, which the fixture sets before a test body runs and clears after it. A bus
 * test must therefore start its service, through play() or listen(), before it expects a tile to
 * show anything.
 */
#include "widgets/nowplaying/NowPlayingModel.h"
#include "widgets/nowplaying/NowPlayingPieces.h"
#include "widgets/nowplaying/NowPlayingSettingsView.h"
#include "widgets/nowplaying/NowPlayingView.h"
#include "widgets/nowplaying/NowPlayingWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "look/ThemeStore.h"
#include "services/media/CoverArt.h"
#include "services/media/MediaNowPlayingService.h"
#include "settings/Preferences.h"
#include "time/PacedTimelineView.h"
#include "time/TickCoordinator.h"
#include "ui/kit/SegmentedSelector.h"

#include "host/TileContentShadow.h"
#include "host/TileOverlayLayer.h"
#include "support/FakeMprisPlayer.h"
#include "support/LiveTile.h"
#include "support/PaintCounter.h"
#include "support/MotionFilm.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// A fixed moment in UTC, so results depend on neither the machine's clock nor its time zone. An
// offset may pass the hour: npNoon(1860) is 12:31.
QDateTime npNoon(int seconds = 0) { return QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(seconds); }

// Keeps the time of the service's last change apart from the time the tile believes it is, so a
// test can age a track by moving only one of them.
NPInputs npLive(const MediaNowPlayingInfo& info, QDateTime changedAt, QDateTime now, WidgetSettings settings = {})
{
    NPInputs in;
    in.isLiveSurface = true;
    in.hasInstance = true;
    in.settings = std::move(settings);
    in.serviceAvailable = true;
    in.service = info;
    in.serviceChangedAt = changedAt;
    in.state.now = now;
    return in;
}

// The position, in seconds, was true at the moment `at`. A playing track is expected to have moved
// on by the time since then, a paused one is not.
MediaNowPlayingInfo npTrack(bool playing, double position, double duration, QDateTime at = npNoon())
{
    MediaNowPlayingInfo i;
    i.title = QStringLiteral("Blue in Green");
    i.artist = QStringLiteral("Trio");
    i.isPlaying = playing;
    i.position = position;
    i.duration = duration;
    i.positionDate = at;
    return i;
}

// The service a live test tile is handed.
MediaNowPlayingService* npService = nullptr;
// The environment takes a plain function, which can carry no state of its own, hence the file-wide
// pointer. It is read at each call, so a tile asking later gets the service set by then.
MediaNowPlayingService* npServiceGetter() { return npService; }
// The desk's own clock: the process's fallback clock keeps whatever time an
// earlier test's made-up clock gave it when it started.
TickCoordinator* npClock = nullptr;

// Leaves the live and the picture flags as ViewEnvironment has them; the helpers and tests below
// switch on what they need.
ViewEnvironment npEnv(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.widgetInstance = test::tileInstance(QStringLiteral("nowplaying"), size, settings);
    return env;
}

// Shown at its content size: a hidden widget lays out only when shown.
void npShow(QWidget& view, QSize size)
{
    view.resize(size);
    view.show();
}

// A picture is a still: the demo picture test relies on this flag giving views without any glow or
// marquee timeline.
ViewEnvironment npPicture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env = npEnv(size, settings);
    env.snapshotMode = true;
    return env;
}

// Unlike the service, the clock is copied here at the time of the call, so the fixture's SetUp
// must have run first. The store is held by pointer and has to live as long as the views that use
// it.
ViewEnvironment npDesktop(WidgetSize size, ThemeStore* store, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env = npEnv(size, settings);
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.themeStore = store;
    env.services.nowPlaying = &npServiceGetter;
    env.tickerReference = npClock;
    return env;
}

// The content area in points for each size. Sizes not named here get the last one, which is how
// the panorama tests come by 400 by 184.
QSize npContent(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small: return {76, 76};
    case WidgetSize::wide: return {184, 76};
    case WidgetSize::large: return {184, 184};
    case WidgetSize::wideTall: return {292, 184};
    case WidgetSize::huge: return {292, 292};
    default: return {400, 184};
    }
}

} // namespace

// The newer key "brandTint" wins whenever it is there, even against a contrary "tint". Unknown
// values differ by key: an unknown "brandTint" means off, while the older "tint" turns off only
// for "off" itself, so "x" is still on.
TEST(NowPlayingModel, TintModeResolvesTheNewAndTheOlderKey)
{
    const struct {
        WidgetSettings settings;
        const char* mode;
    } cases[] = {
        {{}, "on"},
        {{{"brandTint", "cover"}}, "cover"},
        {{{"brandTint", "on"}}, "on"},
        {{{"brandTint", "off"}, {"tint", "on"}}, "off"},
        {{{"brandTint", "x"}}, "off"},
        {{{"tint", "off"}}, "off"},
        {{{"tint", "x"}}, "on"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NowPlayingModel::tintMode(c.settings), QString::fromLatin1(c.mode)) << c.settings.keys().join(u',').toStdString();
}

TEST(NowPlayingModel, LiveInformationAndWhenItCountsAsGone)
{
    // Paused since 12:00: still shown at 12:30 (1800 s is not more), gone a minute later.
    const MediaNowPlayingInfo paused = npTrack(false, 10, 200);
    EXPECT_TRUE(NowPlayingModel(npLive(paused, npNoon(), npNoon(1800))).liveInfo());
    EXPECT_FALSE(NowPlayingModel(npLive(paused, npNoon(), npNoon(1860))).liveInfo());
    EXPECT_TRUE(NowPlayingModel(npLive(paused, npNoon(), npNoon(1860))).liveEmpty());
    // A track that plays does not age: after 9000 s, two and a half hours without a change, it is
    // still shown.
    EXPECT_TRUE(NowPlayingModel(npLive(npTrack(true, 10, 200), npNoon(), npNoon(9000))).liveInfo());
    // Neither title nor artist: the empty state on the desktop.
    EXPECT_TRUE(NowPlayingModel(npLive(MediaNowPlayingInfo{}, npNoon(), npNoon())).liveEmpty());
    // Not live: the demo, whatever the service says.
    const struct {
        // The mode is compared exactly, so "AUTO" is not "auto" and falls back to the demo just as
        // "manual" does.
        const char* what;
        NPInputs in;
    } demos[] = {
        {"manual", npLive(paused, npNoon(), npNoon(), {{"mode", "manual"}})},
        {"AUTO", npLive(paused, npNoon(), npNoon(), {{"mode", "AUTO"}})},
    };
    for (const auto& d : demos) {
        const NowPlayingModel m(d.in);
        EXPECT_FALSE(m.liveMode()) << d.what;
        EXPECT_TRUE(m.showsDemo()) << d.what;
        EXPECT_EQ(m.currentTrack(), NowPlayingModel::demoTrackA()) << d.what;
    }
}

// Playing adds the time since the reading and stops at the length: 200 + 30 is capped at 214, or
// 3:34. A paused position is shown as read, so 230 gives 3:50 while the bar stays at 1. A reading
// from a minute ahead must not run backwards: 100 stays 100, not 40. Without a usable length the
// elapsed time remains and only the remaining time turns into dashes.
TEST(NowPlayingModel, ProgressAndTimes)
{
    const struct {
        const char* what;
        MediaNowPlayingInfo info;
        int now;
        double progress;
        const char* elapsed;
        const char* remaining;
    } cases[] = {
        {"playing 200 of 214, read 30 s ago", npTrack(true, 200, 214), 30, 1, "3:34", "-0:00"},
        {"paused past its end", npTrack(false, 230, 214), 30, 1, "3:50", "-0:00"},
        {"a length of 0", npTrack(true, 10, 0), 5, 0, "0:15", "\u2013:\u2013\u2013"},
        {"no position", npTrack(true, -1, 200), 5, 0, "\u2013:\u2013\u2013", "\u2013:\u2013\u2013"},
        {"a position not a number", npTrack(true, std::numeric_limits<double>::quiet_NaN(), 200), 5, 0, "\u2013:\u2013\u2013",
         "\u2013:\u2013\u2013"},
        {"read in the future", npTrack(true, 100, 200, npNoon(60)), 0, 0.5, "1:40", "-1:40"},
        {"an endless length", npTrack(true, 100, std::numeric_limits<double>::infinity()), 0, 0, "1:40", "\u2013:\u2013\u2013"},
    };
    for (const auto& c : cases) {
        const NowPlayingModel m(npLive(c.info, npNoon(), npNoon(c.now)));
        EXPECT_DOUBLE_EQ(m.progress(), c.progress) << c.what;
        EXPECT_EQ(m.elapsedText(), QString::fromUtf8(c.elapsed)) << c.what;
        EXPECT_EQ(m.remainingText(), QString::fromUtf8(c.remaining)) << c.what;
    }
    // The demo: 74 s into a 214-s track; its second track from 0.
    NPInputs demo;
    // 74 s is 1:14, and 214 - 74 leaves 140 s, or 2:20.
    EXPECT_EQ(NowPlayingModel(demo).elapsedText(), QStringLiteral("1:14"));
    EXPECT_EQ(NowPlayingModel(demo).remainingText(), QStringLiteral("-2:20"));
    demo.interactionDemo = true;
    demo.hasInstance = true;
    // Settings are strings, and the volume is a percentage: "30" reads as 0.3. "_next" set to "1"
    // selects the second track, whose full 214 s are still to come.
    demo.settings = {{"_next", "1"}, {"_volume", "30"}};
    EXPECT_EQ(NowPlayingModel(demo).elapsedText(), QStringLiteral("0:00"));
    EXPECT_EQ(NowPlayingModel(demo).remainingText(), QStringLiteral("-3:34"));
    EXPECT_EQ(NowPlayingModel(demo).currentTrack(), NowPlayingModel::demoTrackB());
    EXPECT_DOUBLE_EQ(NowPlayingModel(demo).demoVolume(), 0.3);
    // Text that is no number, or a number too large for an integer, falls back to the default
    // volume of 0.65 instead of becoming 0 or being clamped to 1.
    for (const char* bad : {"abc", "99999999999999999999", ""}) {
        demo.settings = {{"_volume", QString::fromLatin1(bad)}};
        EXPECT_DOUBLE_EQ(NowPlayingModel(demo).demoVolume(), 0.65) << bad;
    }
}

// Part seconds are cut off, not rounded, so 59.9 is still 0:59. There is no hours field: 3725 = 62
// * 60 + 5 gives 62:05. The 1e300 case is finite yet far beyond any integer type, and converting
// such a double is undefined in C++, so it has to end in dashes before any conversion.
TEST(NowPlayingModel, ClockShowsMinutesAndSeconds)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {59.9, "0:59"}, {60, "1:00"}, {3725, "62:05"}, {0, "0:00"}, {-1, "\u2013:\u2013\u2013"},
        {std::numeric_limits<double>::quiet_NaN(), "\u2013:\u2013\u2013"}, {std::numeric_limits<double>::infinity(), "\u2013:\u2013\u2013"},
        {1e300, "\u2013:\u2013\u2013"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NowPlayingModel::clock(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(NowPlayingModel, DemoClockSkipsAndVolumeSteps)
{
    NPState s;
    s.playing = true;
    s.elapsed = 213;
    s.demoTick(true);
    // The last second, 214, is still shown; only going past the length changes the track.
    EXPECT_EQ(s.elapsed, 214);
    EXPECT_FALSE(s.trackFlipped);
    // The tick that makes it 215 starts the other track.
    s.demoTick(true);
    EXPECT_EQ(s.elapsed, 0);
    EXPECT_TRUE(s.trackFlipped);
    // At 5 s or less, going back changes the track, here from the second to the first. From 6 s on
    // it returns to the start of the same track, so trackFlipped keeps its value below.
    s.elapsed = 5;
    s.skipBack();
    EXPECT_FALSE(s.trackFlipped);
    s.elapsed = 6;
    s.skipBack();
    EXPECT_FALSE(s.trackFlipped);
    EXPECT_EQ(s.elapsed, 0);
    // A paused demo ignores the tick, so the elapsed time stays at 0.
    s.playing = false;
    s.demoTick(true);
    EXPECT_EQ(s.elapsed, 0);

    // A step is 0.05 and the result is kept within 0 and 1: 0.98 + 0.05 ends at 1, 0.1 - 0.15 at
    // 0. A muted player counts from 0 whatever its level, so two steps give 0.1, not 0.6. An
    // unknown level or one that is not a number counts as 0.5, which makes one step 0.55.
    const struct {
        std::optional<float> level;
        bool muted;
        int steps;
        float expected;
    } steps[] = {
        {0.98f, false, 1, 1.0f}, {0.1f, false, -3, 0.0f}, {0.5f, true, 2, 0.1f}, {std::nullopt, false, 1, 0.55f},
        {std::numeric_limits<float>::quiet_NaN(), false, 0, 0.5f},
    };
    for (const auto& c : steps)
        EXPECT_NEAR(NowPlayingModel::steppedVolume(c.level, c.muted, c.steps), c.expected, 1e-6);
}

TEST(NowPlayingModel, PlayerBrandAndAccent)
{
    // The colour handed in is what the example player is drawn with. A brand from a chosen source
    // or a colour from the cover takes its place.
    const std::optional<QColor> soundTint = QColor(10, 20, 30);
    // A picture and a preview without a chosen source show the example player.
    NPInputs picture;
    picture.snapshotMode = true;
    picture.hasInstance = true;
    EXPECT_TRUE(NowPlayingModel(picture).showsExamplePlayer());
    EXPECT_EQ(NowPlayingModel(picture).effectiveBrand(soundTint), *soundTint);
    // A chosen source shows its brand on the desktop and in its pictures, not in the gallery.
    picture.settings = {{"source", "amazon"}};
    EXPECT_FALSE(NowPlayingModel(picture).showsExamplePlayer());
    EXPECT_EQ(NowPlayingModel(picture).playerName(QStringLiteral("Sound")), QStringLiteral("Amazon Music"));
    EXPECT_EQ(NowPlayingModel(picture).effectiveBrand(soundTint), NPSources::brand(NPSource::amazon));
    // The same settings with demo content switched on: the gallery flag outranks the chosen
    // source.
    NPInputs gallery = picture;
    gallery.showsDemoContent = true;
    EXPECT_TRUE(NowPlayingModel(gallery).showsExamplePlayer());
    // Unlike the mode, the source is matched without regard to case.
    picture.settings = {{"source", "Spotify"}};
    EXPECT_EQ(NowPlayingModel(picture).source(), NPSource::spotify);

    // Lending: live, "on", playing, a named player; cover colours win in "cover"; uniform colours take the theme's.
    NPInputs live = npLive(npTrack(true, 0, 100), npNoon(), npNoon());
    live.serviceSource = MediaPlayerSource::spotify;
    EXPECT_TRUE(NowPlayingModel(live).lendsAccent());
    // The system player stands for no brand, so there is no colour to lend even though a track
    // plays.
    live.serviceSource = MediaPlayerSource::system;
    EXPECT_FALSE(NowPlayingModel(live).lendsAccent());
    live.serviceSource = MediaPlayerSource::spotify;
    live.settings = {{"brandTint", "cover"}};
    // The washed colour belongs to this tile's own cover, which is why it tints the tile but is
    // not lent to the rest of the desk.
    live.state.coverColor = QColor(Qt::magenta);
    EXPECT_FALSE(NowPlayingModel(live).lendsAccent());
    EXPECT_EQ(NowPlayingModel(live).coverWash(), QColor(Qt::magenta));
    EXPECT_EQ(NowPlayingModel(live).effectiveBrand({}), QColor(Qt::magenta));
    // Uniform colours are asked last because they must win over everything set so far, the cover's
    // magenta included.
    live.uniformColors = true;
    EXPECT_EQ(NowPlayingModel(live).effectiveBrand({}), live.theme.accent.toQColor());
    // A live album equal to the title (canonically) shows no album line.
    NPInputs single = npLive(npTrack(true, 0, 100), npNoon(), npNoon());
    // The title has one code point for the accented letter, the album an "e" followed by a
    // combining accent. They look the same, but a plain QString comparison calls them different,
    // so the model has to normalise both.
    single.service.title = QStringLiteral("Caf\u00e9");
    single.service.album = QStringLiteral("Cafe\u0301");
    EXPECT_FALSE(NowPlayingModel(single).albumLine());
    single.service.album = QStringLiteral("Kind of Blue");
    EXPECT_EQ(NowPlayingModel(single).albumLine(), QStringLiteral("Kind of Blue"));
    EXPECT_EQ(NowPlayingModel(single).upNext().first, QStringLiteral("ALBUM"));
}

TEST(NowPlayingPieces, EqualizerMarqueeAndSlider)
{
    // The time passed in is arbitrary on purpose: bars that are not playing must ignore it and
    // always take the same four heights.
    const auto still = NPPieces::equalizerBars(10, 12345, false);
    EXPECT_EQ(still, (std::array<double, 4>{5.5, 3, 7, 4}));
    // Bars of a 10-point equalizer stay between 2.5 and 9.5 points at any time, large clock values
    // included, so they neither vanish nor touch the edge.
    for (double t : {0.0, 1.3, 77.7, 1e6})
        for (double h : NPPieces::equalizerBars(10, t, true)) {
            EXPECT_GE(h, 2.5);
            EXPECT_LE(h, 9.5);
        }
    EXPECT_EQ(NPPieces::glowLevel(3, false), 0);
    // Even no text measures 2 points wide, so every measured width carries that allowance. Thin
    // text is measured as Regular.
    EXPECT_EQ(NPPieces::measure(QString(), 12, kit::Weight::Bold).width(), 2);
    EXPECT_EQ(NPPieces::measure(QStringLiteral("Title"), 12, kit::Weight::Thin), NPPieces::measure(QStringLiteral("Title"), 12, kit::Weight::Regular));
    // A text may be a point wider than its box before it counts as too long: 101 fits in 100,
    // 101.5 does not. A box without width counts as fitting.
    EXPECT_TRUE(NPPieces::fits(101, 100));
    EXPECT_FALSE(NPPieces::fits(101.5, 100));
    EXPECT_TRUE(NPPieces::fits(500, 0));
    // Two tiles with the same title scroll in step: the phase is the clock's.
    EXPECT_EQ(NPPieces::marqueePhase(1000.5, 90), NPPieces::marqueePhase(1000.5, 90));
    // The text moves 30 points a second. One round is the text's 90 points plus a gap of 28, so
    // after 4 s it has gone 120 points and is 2 into the second round.
    EXPECT_DOUBLE_EQ(NPPieces::marqueePhase(1, 90), 30);
    EXPECT_DOUBLE_EQ(NPPieces::marqueePhase(4, 90), 2); // 120 mod 118
    // The track is inset by 5 points at both ends, so the level is (x - 5) / (width - 10), held
    // within 0 and 1: 42 of 84 gives 37 / 74, the middle. At width 11 only a single point of
    // travel is left, and at width 0 none at all; the result must still be a proper level.
    const struct {
        double x, width, level;
    } slider[] = {{4, 84, 0}, {5, 84, 0}, {79, 84, 1}, {42, 84, 37.0 / 74}, {3, 11, 0}, {7, 11, 1}, {100, 0, 1}};
    for (const auto& c : slider)
        EXPECT_DOUBLE_EQ(NPPieces::sliderLevel(c.x, c.width), c.level) << c.x << " of " << c.width;
    // The marquee asks for 20 frames a second. A cap of 30 leaves that alone, a cap of 0 stops it
    // just as the paused pace does, and the efficient pace brings it down to 8.
    const AnimationPace paces[] = {AnimationPace::capped(30), AnimationPace::capped(0), AnimationPace::paused(), AnimationPace::efficient()};
    const double rates[] = {20, 0, 0, 8};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(paces[i].fps(NPPieces::marqueeRate), rates[i]);
}

TEST(NowPlayingView, DemoPicturesInEverySize)
{
    for (WidgetSize size : NowPlayingWidget::metadata().allowedSizes) {
        NowPlayingView view(size, npPicture(size));
        npShow(view, npContent(size));
        // The small tile is left out, as the title and the player's name are read only from the
        // larger ones.
        if (size != WidgetSize::small) {
            EXPECT_EQ(view.lineText(QStringLiteral("title")), QStringLiteral("Clair de Lune")) << int(size);
            EXPECT_EQ(view.shown(QStringLiteral("player")), QStringLiteral("Sound")) << int(size);
        }
        // partFrame is empty for a part the size does not draw, so the times are compared only
        // where a tile has them.
        if (view.partFrame(QStringLiteral("elapsed"))) {
            EXPECT_EQ(view.shown(QStringLiteral("elapsed")), QStringLiteral("1:14"));
            EXPECT_EQ(view.shown(QStringLiteral("remaining")), QStringLiteral("-2:20"));
        }
        EXPECT_FALSE(view.glowTimeline()) << "a picture runs no timeline";
        EXPECT_FALSE(view.marqueeTimeline());
    }
    NowPlayingView amazon(WidgetSize::wide, npPicture(WidgetSize::wide, {{"mode", "manual"}, {"source", "amazon"}}));
    npShow(amazon, npContent(WidgetSize::wide));
    EXPECT_EQ(amazon.shown(QStringLiteral("player")), QStringLiteral("Amazon Music"));
    // The panorama cover: 0.42 of the width, or the height when smaller.
    for (const auto& [area, side] : {std::pair{QSize(400, 180), 168.0}, std::pair{QSize(400, 150), 150.0}}) {
        // 0.42 of 400 is 168, which fits under 180. In the second area the height of 150 is less
        // than that and sets both sides.
        NowPlayingView panorama(WidgetSize::panorama, npPicture(WidgetSize::panorama));
        npShow(panorama, area);
        ASSERT_TRUE(panorama.partFrame(QStringLiteral("art")));
        EXPECT_DOUBLE_EQ(panorama.partFrame(QStringLiteral("art"))->width(), side);
        EXPECT_DOUBLE_EQ(panorama.partFrame(QStringLiteral("art"))->height(), side);
    }
    // The huge cover stays 128 points square; wideTall's header row is 76 points high.
    // The huge cover is 128 points square where the rows leave room, and gives way first where they do not.
    NowPlayingView huge(WidgetSize::huge, npPicture(WidgetSize::huge));
    // At 330 points high the rows leave room for the full cover. At the usual 292 it shrinks but
    // must stay square and centred: half of 292 is 146.
    npShow(huge, QSize(292, 330));
    EXPECT_DOUBLE_EQ(huge.partFrame(QStringLiteral("art"))->width(), 128);
    npShow(huge, npContent(WidgetSize::huge));
    const QRectF cover = *huge.partFrame(QStringLiteral("art"));
    EXPECT_DOUBLE_EQ(cover.width(), cover.height());
    EXPECT_GT(cover.width(), 110);
    EXPECT_NEAR(cover.center().x(), 146, 0.5);
    NowPlayingView wideTall(WidgetSize::wideTall, npPicture(WidgetSize::wideTall));
    npShow(wideTall, npContent(WidgetSize::wideTall));
    EXPECT_DOUBLE_EQ(wideTall.partFrame(QStringLiteral("art"))->height(), 76);
}

TEST(NowPlayingView, TheDemoCoverIsReadAgainForANewSizeAndDrawsAsBefore)
{
    // The demo cover's pixels are read when the tile fits them, not kept:
    // a tile shown at another size and back draws the cover it drew before.
    ASSERT_TRUE(NowPlayingWidget::hasDemoCover());
    NowPlayingView view(WidgetSize::large, npPicture(WidgetSize::large));
    npShow(view, npContent(WidgetSize::large));
    view.grab(); // the play control settles at its first paint
    const QImage before = view.grab().toImage();
    npShow(view, QSize(220, 220));
    // A grabbed pixmap counts device pixels, so the expected size in points is multiplied by the
    // screen's ratio.
    EXPECT_EQ(view.grab().toImage().size(), QSize(220, 220) * before.devicePixelRatio());
    npShow(view, npContent(WidgetSize::large));
    EXPECT_TRUE(view.grab().toImage() == before);
}

TEST(NowPlayingView, TheDemoPlaysOnlyWhenAskedAndItsTimelinesFollowThePace)
{
    // A live surface in manual mode plays the demo, so this test needs no service, bus or store.
    ViewEnvironment env = npEnv(WidgetSize::large, {{"mode", "manual"}});
    env.isLiveSurface = true;
    NowPlayingView view(WidgetSize::large, env);
    view.resize(npContent(WidgetSize::large));
    view.show();
    EXPECT_FALSE(view.glowRunning());
    view.togglePlay();
    EXPECT_TRUE(view.state().playing);
    ASSERT_TRUE(view.glowTimeline());
    EXPECT_FALSE(view.glowTimeline()->paused());
    // The glow runs at 12 frames a second at the normal pace, and at 8 further down, where the
    // pace is efficient.
    EXPECT_DOUBLE_EQ(view.glowTimeline()->interval(), 1.0 / 12);
    // Each tick is a second of the demo.
    view.tick(npNoon(1));
    view.tick(npNoon(2));
    // The demo starts at 74 s, so two ticks make 76.
    EXPECT_EQ(view.state().elapsed, 76);
    EXPECT_EQ(view.shown(QStringLiteral("elapsed")), QStringLiteral("1:16"));
    view.skipNext();
    EXPECT_EQ(view.lineText(QStringLiteral("title")), QStringLiteral("Gymnop\u00e9die No. 1"));
    // Reduce Motion and the paused pace stop every timer.
    env.reduceMotion = true;
    view.setEnvironment(env);
    EXPECT_TRUE(view.glowTimeline()->paused());
    // Reduce Motion is lifted in the same step that pauses the pace, so the next check can hold
    // only because of the pace.
    env.reduceMotion = false;
    env.animationPace = AnimationPace::paused();
    view.setEnvironment(env);
    EXPECT_TRUE(view.glowTimeline()->paused());
    env.animationPace = AnimationPace::efficient();
    view.setEnvironment(env);
    EXPECT_DOUBLE_EQ(view.glowTimeline()->interval(), 1.0 / 8);
    // The pace would still allow frames here; it is the paused demo that stops the timeline.
    view.togglePlay();
    EXPECT_TRUE(view.glowTimeline()->paused());
    // Scrolling over the cover of a demo changes nothing.
    view.volumeStep(3);
    EXPECT_DOUBLE_EQ(view.state().volume, 0.65);
}

TEST(NowPlayingView, AGlowFrameRepaintsTheLayerAboveNotTheTile)
{
    test::LiveTile tile(QStringLiteral("nowplaying"), WidgetSize::large);
    auto* view = qobject_cast<NowPlayingView*>(tile.host->contentView());
    ASSERT_TRUE(view);
    tile.host->show();
    view->togglePlay();
    ASSERT_TRUE(view->glowRunning());
    // The glow moves to the layer above only once the shown tile has been through the event loop,
    // so its arrival is waited for.
    ASSERT_TRUE(test::waitUntil([&] { return view->drawnAbove(QStringLiteral("glow")); }, 2000));
    TileOverlayLayer* layer = view->existingOverlayLayer();
    ASSERT_TRUE(layer && layer->isLifted());
    // The play button's spring first: a third of a second of its own frames,
    // later under load.
    ASSERT_TRUE(test::waitUntil([&] { return !view->playSpringRunning(); }, 5000));
    // The spring's last frame asked for a paint that may not have landed yet:
    // paint what is pending now, before counting.
    view->repaint();
    test::PaintCounter content;
    // Counts the paints of the tile's own content. Frames drawn on the layer above do not reach
    // this filter.
    view->installEventFilter(&content);
    // The tile may have no shadow effect; the cast then gives null and the blur counts are left
    // out.
    auto* shadow = qobject_cast<TileContentShadow*>(view->graphicsEffect());
    const int blurs = shadow ? shadow->blurs() : 0;
    const double elapsed = view->state().elapsed;
    // Half a second of frames at 12 a second; only a second's tick (the
    // elapsed time's text) repaints the tile.
    test::waitUntil([] { return false; }, 500);
    // Half a second holds about six glow frames but usually no more than one tick. Had each frame
    // repainted the tile, the paints would clearly exceed the ticks.
    const double ticks = view->state().elapsed - elapsed;
    EXPECT_LE(content.paints, ticks);
    if (shadow) {
        EXPECT_LE(shadow->blurs() - blurs, ticks);
    }
    // Paused, the pieces go back to the content, and nothing moves any more.
    view->togglePlay();
    EXPECT_FALSE(view->drawnAbove(QStringLiteral("glow")));
    EXPECT_TRUE(view->glowTimeline()->paused());
}

namespace {

// Tiles on a desktop over a private session bus with one player.
struct NowPlayingDesk : ::testing::Test {
    // Members are destroyed in reverse order, so the service goes before the player and the player
    // before the bus they both talk over.
    test::PrivateSessionBus bus;
    test::FakeMprisPlayer player;
    std::unique_ptr<MediaNowPlayingService> service;
    ThemeStore store{ThemeStore::Illustration{}, Theme::defaultTheme()};
    TickCoordinator clock;

    void SetUp() override
    {
        npClock = &clock;
        ASSERT_TRUE(bus.start());
        // Covers are not to be looked up during these tests. TearDown removes the key instead of
        // writing a value, which brings back the default for later tests.
        Preferences::standard().setValue(CoverArt::lookUpKey, false);
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the file-wide pointers never outlast
        // the service and clock they point to.
        npService = nullptr;
        npClock = nullptr;
        Preferences::standard().remove(CoverArt::lookUpKey);
    }
    // The player gets its track and position before it appears on the bus, and the service starts
    // after that, so its first reading already finds both. MPRIS gives positions in microseconds,
    // hence the factor of a million.
    void play(const QString& name, const QVariantMap& metadata, double position = 0)
    {
        player.metadata = metadata;
        player.position = qlonglong(position * 1e6);
        ASSERT_TRUE(player.serve(bus.connect(QStringLiteral("player")), name));
        listen();
    }
    void listen()
    {
        // The service has a connection of its own, so it reaches the player over the bus as it
        // would a separate program.
        service = std::make_unique<MediaNowPlayingService>(bus.connect(QStringLiteral("reader")));
        npService = service.get();
    }
};

} // namespace

TEST_F(NowPlayingDesk, ALiveTileShowsThePlayersTrack)
{
    play(QStringLiteral("testplayer"), test::FakeMprisPlayer::track(QStringLiteral("Blue in Green"), {QStringLiteral("Trio")}, 337), 100);
    NowPlayingView wide(WidgetSize::wide, npDesktop(WidgetSize::wide, &store));
    wide.resize(npContent(WidgetSize::wide));
    wide.show();
    // The track arrives through bus replies, so it is waited for and not expected right after
    // show().
    ASSERT_TRUE(test::waitUntil([&] { return wide.lineText(QStringLiteral("title")) == QLatin1String("Blue in Green"); }));
    EXPECT_EQ(wide.lineText(QStringLiteral("artist")), QStringLiteral("Trio"));
    // The name "testplayer" matches no known player, and such a player is shown as "System".
    EXPECT_EQ(wide.shown(QStringLiteral("player")), QStringLiteral("System"));
    EXPECT_FALSE(wide.partFrame(QStringLiteral("back"))); // the wide transport has no back button
    // Where it is off, the times it was taken from.
    const auto taken = [&] {
        const auto info = wide.model().liveInfo();
        return "shown at " + wide.state().now.toString(Qt::ISODateWithMs).toStdString() + ", position read at "
               + (info ? info->positionDate.toString(Qt::ISODateWithMs).toStdString() : std::string("-"));
    };
    // 100 of 337 s is 0.297. The upper bound is reached at about 104.5 s, which leaves some four
    // seconds of real time for a slow run, since the track goes on playing.
    EXPECT_GT(wide.model().progress(), 0.29) << taken();
    EXPECT_LT(wide.model().progress(), 0.31) << taken();
    EXPECT_TRUE(wide.glowRunning());

    // On a live tile the controls do not change the demo's state but send calls to the player,
    // which arrive later and in the order they were pressed.
    wide.togglePlay();
    wide.skipNext();
    ASSERT_TRUE(test::waitUntil([&] { return player.calls.size() == 2; }));
    EXPECT_EQ(player.calls, (QStringList{"PlayPause", "Next"}));
    // The player pauses: the glyph shows play and the timelines stop.
    player.change({{"PlaybackStatus", QStringLiteral("Paused")}});
    ASSERT_TRUE(test::waitUntil([&] { return !wide.model().isPlayingNow(); }));
    EXPECT_FALSE(wide.glowRunning());
    // It leaves the bus: "Nothing playing".
    bus.connect(QStringLiteral("player")).unregisterService(QStringLiteral("org.mpris.MediaPlayer2.testplayer"));
    ASSERT_TRUE(test::waitUntil([&] { return wide.model().liveEmpty(); }));
    EXPECT_EQ(wide.shown(QStringLiteral("empty")), QStringLiteral("Nothing playing"));
    EXPECT_EQ(wide.shown(QStringLiteral("emptyHint")), QStringLiteral("Play something to see it here."));
    // With nothing playing there is nothing to control, so the play button is not laid out at all.
    EXPECT_FALSE(wide.partFrame(QStringLiteral("play")));
}

TEST_F(NowPlayingDesk, ALongTitleScrollsWhilePlaying)
{
    play(QStringLiteral("testplayer"),
         test::FakeMprisPlayer::track(QStringLiteral("A title far too long for the box of a wide tile"), {QStringLiteral("Trio")}, 300));
    NowPlayingView wide(WidgetSize::wide, npDesktop(WidgetSize::wide, &store));
    wide.resize(npContent(WidgetSize::wide));
    wide.show();
    ASSERT_TRUE(test::waitUntil([&] { return wide.scrolls(QStringLiteral("title")); }));
    // Scrolling is decided for each line by itself: the short artist fits and stays put beside a
    // moving title.
    EXPECT_FALSE(wide.scrolls(QStringLiteral("artist")));
    ASSERT_TRUE(wide.marqueeTimeline());
    EXPECT_DOUBLE_EQ(wide.marqueeTimeline()->interval(), 1.0 / 20);
    ViewEnvironment still = npDesktop(WidgetSize::wide, &store);
    still.reduceMotion = true;
    wide.setEnvironment(still);
    EXPECT_FALSE(wide.scrolls(QStringLiteral("title")));
    // The timeline is kept and only paused, so scrolling can go on when motion is allowed again.
    EXPECT_TRUE(wide.marqueeTimeline()->paused());
}

TEST_F(NowPlayingDesk, NothingPlayingInEverySize)
{
    // A service with no player on the bus at all. Nothing has to arrive, so the checks below need
    // no waiting.
    listen();
    const struct {
        WidgetSize size;
        const char* text;
    } cases[] = {
        {WidgetSize::small, ""},
        {WidgetSize::wide, "Play something to see it here."},
        {WidgetSize::large, "Play something in a music player or a browser."},
        {WidgetSize::panorama, "Play something in a music player or a browser."},
    };
    for (const auto& c : cases) {
        NowPlayingView view(c.size, npDesktop(c.size, &store));
        view.resize(npContent(c.size));
        EXPECT_TRUE(view.model().liveEmpty());
        EXPECT_EQ(view.shown(QStringLiteral("empty")), QStringLiteral("Nothing playing")) << int(c.size);
        EXPECT_EQ(view.shown(QStringLiteral("emptyHint")), QString::fromLatin1(c.text)) << int(c.size);
    }
}

TEST_F(NowPlayingDesk, SpotifyWithoutArtistAndTheSharedAccent)
{
    // Without an artist the line would be blank, so the player's name takes its place.
    play(QStringLiteral("spotify"), test::FakeMprisPlayer::track(QStringLiteral("Song"), {}, 215));
    NowPlayingView a(WidgetSize::large, npDesktop(WidgetSize::large, &store));
    NowPlayingView b(WidgetSize::large, npDesktop(WidgetSize::large, &store));
    NowPlayingView keeps(WidgetSize::large, npDesktop(WidgetSize::large, &store, {{"brandTint", "off"}}));
    for (NowPlayingView* v : {&a, &b, &keeps}) {
        v->resize(npContent(WidgetSize::large));
        v->show();
    }
    ASSERT_TRUE(test::waitUntil([&] { return a.lineText(QStringLiteral("artist")) == QLatin1String("Spotify"); }));
    ASSERT_TRUE(test::waitUntil([&] { return store.accentOverride().has_value(); }));
    const QColor green = NPSources::brand(NPSource::spotify);
    // Compared as 8-bit rgb values, because QColor's own comparison also looks at the colour model
    // and finer digits, which a conversion can change.
    EXPECT_EQ(store.accentOverride()->toQColor().rgb(), green.rgb());
    // The last to lend owns it; a tile keeping the theme never clears it.
    const quint64 owner = store.accentLender();
    // Both tiles lend the same green, and which of them came last depends on the order of events,
    // so the roles are worked out from the token.
    EXPECT_TRUE(owner == a.accentToken() || owner == b.accentToken());
    keeps.hide();
    EXPECT_TRUE(store.accentOverride());
    NowPlayingView& lender = owner == a.accentToken() ? a : b;
    NowPlayingView& other = owner == a.accentToken() ? b : a;
    // The lender goes: the accent goes with it, and the host's next refresh
    // hands it to the tile still playing.
    lender.hide();
    EXPECT_FALSE(store.accentOverride());
    // Stands for the host's next refresh: a visible, playing tile offers its colour again when it
    // gets an environment.
    other.setEnvironment(npDesktop(WidgetSize::large, &store));
    EXPECT_EQ(store.accentLender(), other.accentToken());
    // Back on screen the first tile lends again; the other, no longer the lender, leaves it when it goes.
    lender.show();
    EXPECT_EQ(store.accentLender(), lender.accentToken());
    // Going off screen clears the accent only if the token is the tile's own; otherwise this would
    // take the colour from the one still lending.
    other.hide();
    EXPECT_EQ(store.accentLender(), lender.accentToken());
    // Uniform colours take it back.
    store.setUniformColors(true);
    lender.setEnvironment(npDesktop(WidgetSize::large, &store));
    EXPECT_FALSE(store.accentOverride());
    store.setUniformColors(false);
}

TEST(NowPlayingSettings, SelectorsWriteOneKeyAndReadTheTintAsTheTileDoes)
{
    WidgetInstance stored;
    stored.kind = QStringLiteral("nowplaying");
    int writes = 0;
    // The view reads and writes through these two functions, which hold the local variables by
    // reference, and each write hands over the whole instance.
    const WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) {
                                            stored = i;
                                            ++writes;
                                        }, {}, {}};
    {
        NowPlayingSettingsView view(binding);
        EXPECT_EQ(view.selector(QStringLiteral("mode"))->selectedValue(), QStringLiteral("auto"));
        EXPECT_EQ(view.selector(QStringLiteral("brandTint"))->selectedValue(), QStringLiteral("on"));
        EXPECT_FALSE(view.showsSource());
        // The defaults shown above, "auto" and "on", come from reading only: opening the settings
        // must not store them.
        EXPECT_EQ(writes, 0);
        view.selector(QStringLiteral("mode"))->button(QStringLiteral("manual"))->click();
        EXPECT_TRUE(view.showsSource());
        ASSERT_TRUE(stored.settings);
        EXPECT_EQ(*stored.settings, (WidgetSettings{{"mode", "manual"}}));
    }
    // Settings with only the older key show its meaning. Choosing a value adds "brandTint" and
    // leaves "tint" as it was, which does no harm since the newer key wins when the tile reads
    // them.
    stored.settings = WidgetSettings{{"tint", "off"}, {"source", "amazon"}};
    NowPlayingSettingsView older(binding);
    EXPECT_EQ(older.selector(QStringLiteral("brandTint"))->selectedValue(), QStringLiteral("off"));
    older.selector(QStringLiteral("brandTint"))->button(QStringLiteral("cover"))->click();
    EXPECT_EQ(*stored.settings, (WidgetSettings{{"tint", "off"}, {"source", "amazon"}, {"brandTint", "cover"}}));
}

TEST(NowPlayingView, TheProgressFillGlidesToANewPositionThenPaintsNothingUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        ViewEnvironment env = npEnv(WidgetSize::large, {{"mode", "manual"}});
        env.isLiveSurface = true;
        env.reduceMotion = reduce;
        NowPlayingView view(WidgetSize::large, env);
        npShow(view, npContent(WidgetSize::large));
        // Playing for one tick takes the demo from 74 to 75 s, about 0.35 of its length, so the
        // skip to 0 gives the fill a visible way to go.
        view.togglePlay();
        view.tick(npNoon(1));
        view.togglePlay(); // paused: only the fill moves
        const double before = view.model().progress();
        // The film looks only at the bar's frame, asked for anew through the function, so the
        // title changing at the same moment does not count as movement.
        const test::MotionFilm film = test::filmChange(
            view, view.motion(), [&] { view.skipNext(); }, // the next track starts at its beginning
            [&] { return view.partFrame(QStringLiteral("bar")).value_or(QRectF()).toAlignedRect(); });
        EXPECT_LT(view.model().progress(), before);
        // With reduced motion the fill jumps, which makes a single picture. Otherwise at least
        // three are needed, since fewer could not show a glide.
        if (reduce)
            EXPECT_EQ(film.pictures, 1);
        else
            EXPECT_GE(film.pictures, 3);
        EXPECT_TRUE(film.rested);
        EXPECT_EQ(film.paintsAtRest, 0) << reduce;
        // Proves that the paint count works at all; without it, the 0 paints at rest could come
        // from a counter that sees nothing.
        EXPECT_GT(film.paintsWhenAsked, 0);
    }
}
