// Films: the kinds' scripts and steps, the player's timeline on a fake clock,
// its stills, and the seeds as tiles read them.

#include "HostTestEnv.h"

#include "host/FilmState.h"
#include "kit/Kit.h"
#include "kit/Layout.h"
#include "host/InteractionDemoLayer.h"
#include "host/InteractionDemoPlayer.h"
#include "model/InteractionDemo.h"
#include "model/WidgetRegistry.h"
#include "settings/Localization.h"
#include "settings/LocalizedStringCache.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace qv {
namespace {

using G = WidgetInteractionGuide::Gesture;
using B = InteractionDemo::Beat;
using O = InteractionDemo::Outcome;

// A clock the test moves: the player's one outstanding call and the time it falls due.
class FakeClock final : public DemoScheduler {
public:
    // The state sits outside the clock because the player owns the clock itself through a
    // unique_ptr; the test keeps a second pointer to this part, to read the time and fire the
    // pending call.
    struct Shared {
        double now = 0;
        double due = 0;
        std::function<void()> pending;
        int scheduled = 0;
    };
    explicit FakeClock(std::shared_ptr<Shared> shared) : m(std::move(shared)) {}
    // Holds one call only: a second schedule replaces the first and its due time. `scheduled`
    // counts the calls asked for, whether or not they ran.
    void schedule(double seconds, std::function<void()> fire) override
    {
        m->due = m->now + seconds;
        m->pending = std::move(fire);
        ++m->scheduled;
    }
    // Empties the call but leaves `due` and `scheduled` as they were, so step() reports nothing
    // pending and time stands still.
    void cancel() override { m->pending = {}; }

private:
    std::shared_ptr<Shared> m;
};

// A player with a clock in the test's hands. A test calls play(), then step() until it answers
// false, and reads player.state() in between; no real time passes.
struct Rig {
    // Must stay declared before `player`: members are initialized in this order, and the player's
    // clock is built from this pointer.
    std::shared_ptr<FakeClock::Shared> clock = std::make_shared<FakeClock::Shared>();
    InteractionDemoPlayer player{std::make_unique<FakeClock>(clock)};

    // Runs the next step; false when nothing is pending.
    bool step()
    {
        if (!clock->pending)
            return false;
        // Time jumps straight to the due moment, so the sums of the player's waits can be read
        // from `now` without sleeping.
        clock->now = clock->due;
        auto fire = std::move(clock->pending);
        // Cleared before the call, not after: fire() may schedule the next step into `pending`,
        // and clearing it afterwards would drop that step and end the film early. A moved-from
        // std::function isn't sure to be empty either.
        clock->pending = {};
        fire();
        return true;
    }
    // Runs steps, noting the time of each one after which `when` holds.
    template <class F>
    std::optional<double> runUntil(F when)
    {
        // The condition is tested only after a step, so a state that already holds before the
        // first one doesn't count. The clock stays at the step found, and a second call goes on
        // from there; nullopt means the film ran out.
        while (step())
            if (when(player.state()))
                return clock->now;
        return std::nullopt;
    }
};

// Two beats that the timeline tests count on: a scroll of three frames, then a click on an anchor
// with one frame and an outcome. Changing a hold or a frame count here moves the expected times
// and the count of eleven steps.
InteractionDemo newsLike()
{
    InteractionDemo film;
    film.beats = {
        B{.at = {0.5, 0.5}, .gesture = G::scroll, .frames = InteractionDemo::seq("_offset", QList<int>{1, 2, 3}), .hold = 0.8},
        B{.at = {0.45, 0.2}, .anchors = {"headline"}, .gesture = G::click, .frames = {{{"_read", "1"}}},
          .outcome = O::opens, .hold = 1.2},
    };
    return film;
}

TEST(InteractionDemoPlayer, WorkedFilmRunsOnItsTimeline)
{
    Rig rig;
    rig.player.play(newsLike(), false);
    // play() itself shows nothing yet: the pointer is put at its parking place, and the first
    // scheduled step makes it visible.
    EXPECT_FALSE(rig.player.state().visible);
    EXPECT_EQ(rig.player.state().position, InteractionDemoPlayer::parking);

    std::vector<double> times;
    std::vector<DemoState> states;
    while (rig.step()) {
        times.push_back(rig.clock->now);
        // A copy for each step, since state() goes on changing as the film runs.
        states.push_back(rig.player.state());
    }
    // The waits behind these times: 0.35 to the fade in, 0.001 to the first beat, 0.85 to its
    // first frame, 0.55 between frames, then the hold of 0.8. The click beat takes 0.85 to the
    // press, 0.16 to the release and 0.001 to its frame, holds for 1.2, and 0.55 after leaving the
    // film ends: 5.862 in all.
    const std::vector<double> expected{0.350, 0.351, 1.201, 1.751, 2.301, 3.101, 3.951, 4.111, 4.112, 5.312, 5.862};
    // An ASSERT, because the indices below reach states[9] and would run past the end of a shorter
    // list.
    ASSERT_EQ(times.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 1e-9) << "step " << i;

    EXPECT_TRUE(states[0].visible);
    EXPECT_EQ(states[0].fade, (DemoTransition{0.2, QEasingCurve::OutCubic}));
    EXPECT_EQ(states[1].gesture, G::scroll);
    // The move takes 0.75 s of the 0.85 s before the first frame, so the pointer has been at rest
    // for 0.1 s when the content starts to react.
    EXPECT_EQ(states[1].pointerMotion, (DemoTransition{0.75, QEasingCurve::InOutCubic}));
    EXPECT_EQ(states[2].seeds.value("_offset"), "1");
    EXPECT_EQ(states[4].seeds.value("_offset"), "3");
    // One notch for each scroll frame, so three frames make 3.
    EXPECT_EQ(states[4].notches, 3);
    EXPECT_EQ(states[5].anchors, QStringList{"headline"});
    // Neither beat sets a step, so the second beat still points at guide step 0: the step isn't
    // the beat's index.
    EXPECT_EQ(states[5].step, 0);
    EXPECT_EQ(states[6].seeds.value("_press"), "headline");
    EXPECT_EQ(states[6].clicks, 1);
    EXPECT_FALSE(states[6].outcome);
    EXPECT_TRUE(states[7].seeds.contains("_press"));
    // The release keeps the key with an empty value instead of removing it. FilmState reads an
    // empty seed as no value, so the control no longer looks pressed.
    EXPECT_EQ(states[7].seeds.value("_press"), "");
    // The outcome comes with the release at 4.111, not with the press at 3.951; the frame's own
    // seed follows a millisecond later.
    EXPECT_EQ(states[7].outcome, O::opens);
    EXPECT_EQ(states[8].seeds.value("_read"), "1");
    EXPECT_FALSE(states[9].visible);
    EXPECT_EQ(states[9].position, InteractionDemoPlayer::parking);

    // The end step leaves the player idle, keeping its counters.
    const DemoState& end = rig.player.state();
    EXPECT_FALSE(end.demo);
    EXPECT_TRUE(end.seeds.isEmpty());
    EXPECT_FALSE(end.gesture);
    EXPECT_EQ(end.clicks, 1);
    EXPECT_EQ(end.notches, 3);
}

TEST(InteractionDemoPlayer, PlayAgainRestartsAndStopEndsAtOnce)
{
    Rig rig;
    // A stop on a fresh player changes nothing that matters.
    rig.player.stop();
    EXPECT_FALSE(rig.player.state().demo);
    // A stop without a film leaves the pointer in its initial middle position; it isn't sent to
    // the parking place as play() does.
    EXPECT_EQ(rig.player.state().position, QPointF(0.5, 0.5));

    rig.player.play(newsLike(), false);
    rig.step();
    rig.step();
    // Copied, not moved, so that it outlives the cancel or replacement of the pending call. The
    // player itself has to tell that the callback belongs to an earlier run.
    auto stale = rig.clock->pending; // a callback of the first run that escaped
    // Restarts with no step in between: were the runs to pile up, the count of steps below would
    // be more than eleven.
    for (int i = 0; i < 21; ++i)
        rig.player.play(newsLike(), false);
    EXPECT_FALSE(rig.player.state().visible);
    EXPECT_FALSE(rig.player.state().gesture);
    stale();
    EXPECT_FALSE(rig.player.state().visible) << "a step of the earlier run ran";
    // One film: the same eleven steps from the start.
    int steps = 0;
    // The clock isn't set back by a restart: it stands at 0.351 after the two steps of the first
    // run, so the length is measured from here.
    const double start = rig.clock->now;
    double last = 0;
    while (rig.step()) {
        ++steps;
        last = rig.clock->now - start;
    }
    EXPECT_EQ(steps, 11);
    EXPECT_NEAR(last, 5.862, 1e-9);

    rig.player.play(newsLike(), false);
    rig.step();
    rig.step();
    rig.step();
    rig.player.stop();
    EXPECT_FALSE(rig.player.state().demo);
    EXPECT_FALSE(rig.player.state().visible);
    EXPECT_FALSE(rig.clock->pending);
    // The first run was left before its first frame and adds 0, the full run adds 3, and the
    // third, stopped right after its first frame, adds 1.
    EXPECT_EQ(rig.player.state().notches, 4) << "counters are never reset";
}

TEST(InteractionDemoPlayer, GlideDragAndEmptyFilms)
{
    { // The weather film glides once over 6.6 s with frames 1.1 s apart.
        const auto weather = InteractionDemo::script("weather");
        ASSERT_TRUE(weather);
        // planWaits() gives the whole list of waits without a clock; each entry is the pause
        // before its step, so the entries add up to the film's length.
        const QList<double> waits = InteractionDemoPlayer::planWaits(*weather, false);
        // fade, beat start, seven frames, leave, end
        ASSERT_EQ(waits.size(), 11);
        EXPECT_DOUBLE_EQ(waits[2], 0.85);
        // Seven frames have six gaps, and 6.6 / 6 = 1.1 spreads them evenly over the glide, the
        // first at its start and the last at its end.
        for (int i = 3; i <= 8; ++i)
            EXPECT_NEAR(waits[i], 1.1, 1e-12);
        EXPECT_NEAR(waits[9], 0.55 + 1.2, 1e-12);

        Rig rig;
        rig.player.play(*weather, false);
        // The first frame and the glide begin in the same step, so the first seed marks the
        // glide's start.
        const auto glideStart = rig.runUntil([](const DemoState& s) { return s.seeds.contains("_scrubDay"); });
        ASSERT_TRUE(glideStart);
        EXPECT_EQ(rig.player.state().pointerMotion, (DemoTransition{6.6, QEasingCurve::Linear}));
        EXPECT_EQ(rig.player.state().anchors, QStringList{"day6"});
        // The state already holds the glide's end, place and anchor alike; pointerMotion tells how
        // long the way there takes. A reader of the state must not take `position` for where the
        // pointer is drawn at that moment.
        EXPECT_EQ(rig.player.state().position, QPointF(0.7, 0.65));
    }
    { // A drag of four frames: three at 0.25 s, the last with the drop a second after the drag.
        InteractionDemo film;
        film.beats = {B{.at = {0.1, 0.1}, .gesture = G::drag, .frames = InteractionDemo::seq("_l", QList<int>{1, 2, 3, 4}),
                        .dragTo = QPointF(0.9, 0.9), .carries = QString("doc.fill"), .hold = 0.5}};
        const QList<double> waits = InteractionDemoPlayer::planWaits(film, false);
        // 0.85 leads up to the press. Of the five quarter seconds after it, the last four make up
        // the second from the drag's start to the drop: frames at 0.25, 0.5 and 0.75, and the
        // fourth together with the drop at 1.0.
        const QList<double> expected{0.35, 0.001, 0.85, 0.25, 0.25, 0.25, 0.25, 0.25, 0.5, 0.55};
        ASSERT_EQ(waits.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(waits[i], expected[i], 1e-12) << i;

        Rig rig;
        rig.player.play(film, false);
        ASSERT_TRUE(rig.runUntil([](const DemoState& s) { return s.pressed; }));
        EXPECT_EQ(rig.player.state().carried, "doc.fill");
        // Goes on from the press found above. The step that lets go also sets the last frame's
        // seed and clears what is carried, so no state shows the dropped content while the pointer
        // still holds it.
        ASSERT_TRUE(rig.runUntil([](const DemoState& s) { return !s.pressed; }));
        EXPECT_EQ(rig.player.state().seeds.value("_l"), "4");
        EXPECT_FALSE(rig.player.state().carried);
    }
    { // No beats: in, leave, end in about 0.9 s.
        Rig rig;
        rig.player.play(InteractionDemo{}, false);
        while (rig.step()) {
        }
        // 0.35 + 0.001 + 0.55: the same fade in, start and end as in a film with beats, and
        // nothing between them.
        EXPECT_NEAR(rig.clock->now, 0.901, 1e-9);
        EXPECT_EQ(rig.clock->scheduled, 3);
    }
    { // A click without press or anchors counts, but presses nothing.
        InteractionDemo film;
        film.beats = {B{.at = {0.5, 0.5}, .gesture = G::click, .hold = 0.1}};
        Rig rig;
        rig.player.play(film, false);
        // Checked after every step, since a press lasts for one step only and would be gone from
        // the final state.
        while (rig.step())
            EXPECT_FALSE(rig.player.state().seeds.contains("_press"));
        EXPECT_EQ(rig.player.state().clicks, 1);
    }
}

TEST(InteractionDemoPlayer, ReduceMotionMakesOnlyMovesJump)
{
    Rig rig;
    rig.player.play(newsLike(), true);
    rig.step();
    // Fades, of the pointer and of the chip, keep their 0.2 s; the pointer's way alone drops to 0,
    // so it stands at the beat's place at once.
    EXPECT_EQ(rig.player.state().fade.duration, 0.2);
    rig.step();
    EXPECT_EQ(rig.player.state().pointerMotion.duration, 0);
    EXPECT_EQ(rig.player.state().chip.duration, 0.2);
    EXPECT_EQ(rig.player.state().position, QPointF(0.5, 0.5));
}

TEST(InteractionDemoPlayer, StillsComputeOneMoment)
{
    // Three beats, one for each way a still finds its pointer: a plain place, the end of a drag,
    // and a point along a glide.
    InteractionDemo film;
    film.beats = {
        B{.at = {0.2, 0.2}, .anchors = {"a"}, .gesture = G::click, .arrive = {{"_hover", "x"}},
          .frames = {{{"_k", "1"}}, {{"_k", "2"}}}, .outcome = O::runs, .hold = 1},
        B{.at = {0.1, 0.1}, .gesture = G::drag, .frames = InteractionDemo::seq("_d", QList<int>{1, 2, 3}),
          .dragTo = QPointF(0.8, 0.8), .carries = QString("link"), .hold = 1},
        B{.at = {0.0, 0.0}, .anchors = {"from"}, .gesture = G::point, .frames = InteractionDemo::seq("_g", QList<int>{0, 1, 2}),
          .glideTo = QPointF(1.0, 0.5), .glideAnchors = {"to"}, .glide = 2, .hold = 1},
    };
    // A still is worked out from the film alone, without a clock or a player. It shows the
    // arrival's seeds with those of the frame asked for, and already the outcome, but neither
    // counts a click nor shows a press.
    const DemoState first = InteractionDemoPlayer::still(film, 0, 0);
    EXPECT_TRUE(first.visible);
    EXPECT_EQ(first.seeds.value("_hover"), "x");
    EXPECT_EQ(first.seeds.value("_k"), "1");
    EXPECT_EQ(first.outcome, O::runs);
    EXPECT_EQ(first.anchors, QStringList{"a"});
    EXPECT_EQ(first.clicks, 0);
    EXPECT_FALSE(first.seeds.contains("_press"));

    for (int f : {0, 1}) {
        const DemoState held = InteractionDemoPlayer::still(film, 1, f);
        EXPECT_TRUE(held.pressed) << f;
        EXPECT_EQ(held.carried, "link");
        EXPECT_EQ(held.position, QPointF(0.8, 0.8));
        EXPECT_TRUE(held.anchors.isEmpty());
        // Beat 0 sets "_k" to 1 and then 2; a later beat's still starts from all its frames, so 2
        // remains.
        EXPECT_EQ(held.seeds.value("_k"), "2") << "earlier beats are merged whole";
    }
    // Frame 2 is the last of three, and the last frame of a drag is the drop: let go, with nothing
    // carried.
    EXPECT_FALSE(InteractionDemoPlayer::still(film, 1, 2).pressed);
    EXPECT_FALSE(InteractionDemoPlayer::still(film, 1, 2).carried);

    struct GlideCase { int frame; QPointF position; QStringList anchors; };
    // With three frames the way is frame / 2: frame 1 lies halfway from (0, 0) to (1, 0.5), at
    // (0.5, 0.25). An anchor is given at either end only, as one in between would pull the pointer
    // off its path. Frame 9 is held to the last frame.
    for (const GlideCase& c : {GlideCase{0, {0, 0}, {"from"}}, GlideCase{1, {0.5, 0.25}, {}},
                               GlideCase{2, {1, 0.5}, {"to"}}, GlideCase{9, {1, 0.5}, {"to"}}}) {
        const DemoState s = InteractionDemoPlayer::still(film, 2, c.frame);
        EXPECT_EQ(s.position, c.position) << c.frame;
        EXPECT_EQ(s.anchors, c.anchors) << c.frame;
    }
    // Beats run from 0 to 2, so 3 is the first past the end. An index outside gives the idle state
    // rather than the nearest beat.
    for (int beat : {-1, 3, 100}) {
        const DemoState idle = InteractionDemoPlayer::still(film, beat, 0);
        EXPECT_FALSE(idle.demo) << beat;
        EXPECT_FALSE(idle.visible);
    }
}

TEST(FilmState, ReadsSeedsOnlyWhileAFilmShows)
{
    // Seeds are ordinary settings whose keys start with an underscore; the values here sit at the
    // edges of what the readers accept. "big" is 2^63, one more than a qint64 holds.
    const WidgetSettings settings{{"_run", "1"}, {"_press", "play"}, {"mode", "manual"}, {"n", " 3"},
                                  {"big", "9223372036854775808"}, {"list", "mock-1, mock-2"}, {"ok", ",mock-1,,mock-3,"},
                                  {"plus", "+7"}, {"zeros", "007"}, {"frac", "3.4"}, {"comma", "3,4"}, {"empty", ""},
                                  {"nan", "nan"}, {"e", "1e3"}};
    const WidgetInstance instance = test::make("timer", settings);

    const FilmState desk = FilmState::of(false, &instance);
    EXPECT_FALSE(desk.active);
    EXPECT_FALSE(desk["_run"]);
    EXPECT_FALSE(desk.presses("play"));

    // A film can show on a tile without an instance: it is active then, but every seed reads as
    // missing.
    const FilmState none = FilmState::of(true, nullptr);
    EXPECT_TRUE(none.active);
    EXPECT_FALSE(none["_run"]);

    const FilmState film = FilmState::of(true, &instance);
    // Keys without an underscore are read as well.
    EXPECT_EQ(film["mode"], "manual");
    EXPECT_TRUE(film.presses("play"));
    EXPECT_FALSE(film.presses("Play"));
    EXPECT_FALSE(film["empty"]);

    struct IntCase { const char* key; std::optional<qint64> value; };
    // The whole text must be a number: a sign and leading zeros pass, while a leading space, a
    // fraction or an overflow gives no value instead of a rounded or clipped one.
    for (const IntCase& c : {IntCase{"_run", 1}, IntCase{"plus", 7}, IntCase{"zeros", 7}, IntCase{"n", {}},
                             IntCase{"big", {}}, IntCase{"frac", {}}, IntCase{"empty", {}}, IntCase{"missing", {}}})
        EXPECT_EQ(film.wholeNumber(c.key), c.value) << c.key;
    struct DoubleCase { const char* key; std::optional<double> value; };
    // The point is the decimal sign whatever the language, and an exponent counts: 1e3 is 1000.
    // "nan" is refused, so a caller doesn't get a value that compares unequal to itself.
    for (const DoubleCase& c : {DoubleCase{"frac", 3.4}, DoubleCase{"_run", 1.0}, DoubleCase{"e", 1000.0},
                                DoubleCase{"comma", {}}, DoubleCase{"n", {}}, DoubleCase{"nan", {}}, DoubleCase{"empty", {}}})
        EXPECT_EQ(film.decimal(c.key), c.value) << c.key;
    struct ListCase { const char* key; const char* item; bool in; };
    // Items are cut at the commas and compared whole, without trimming: "mock-2" isn't found in
    // "mock-1, mock-2", but " mock-2" is. Empty items between commas don't match an empty name.
    for (const ListCase& c : {ListCase{"list", "mock-1", true}, ListCase{"list", "mock-2", false}, ListCase{"list", " mock-2", true},
                              ListCase{"ok", "mock-3", true}, ListCase{"ok", "mock", false}, ListCase{"ok", "", false},
                              ListCase{"comma", "4", true}, ListCase{"comma", "34", false}, ListCase{"empty", "", false}})
        EXPECT_EQ(film.lists(c.key, c.item), c.in) << c.key << " " << c.item;
}

// The control a film presses shrinks to 90 % about its centre and brightens
// by 0.12; a tile off the film (or another name) keeps its plain look and
// publishes no place for the pointer.
TEST(FilmState, PressedLookOnlyWhileAFilmPressesThatControl)
{
    const WidgetInstance instance = test::make("trash", WidgetSettings{{"_press", "play"}});
    struct Case { bool demo; const char* name; bool pressed; bool anchored; };
    // The third case differs in capitals only: the control isn't pressed, yet publishes its place,
    // since that depends on the film being on and not on the press.
    for (const Case& c : {Case{false, "play", false, false}, Case{true, "play", true, true},
                          Case{true, "Play", false, true}}) {
        const FilmState film = FilmState::of(c.demo, &instance);
        const kit::View control = kit::Color(QColor(128, 128, 128)).frame(40, 40);
        const kit::View root = kit::ZStack({film.pressable(nullptr, QString::fromLatin1(c.name), control)}).frame(100, 100);
        kit::Layout layout;
        layout.run(root, QSizeF(100, 100));
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            layout.paint(p);
        }
        const QColor centre = image.pixelColor(50, 50);
        // The 40-point square lies from 30 to 70 in the picture; at 90 % it is 36 wide, from 32 to
        // 68. Pixel 31 is thus covered at rest and clear while pressed.
        EXPECT_EQ(qAlpha(image.pixel(31, 31)) == 0, c.pressed) << c.name << " edge of the resting square";
        // 128 + 0.12 × 255 = 158.6, which rounds to 159.
        EXPECT_NEAR(centre.red(), c.pressed ? 159 : 128, 1) << c.name;
        bool published = false;
        for (const kit::Layout::Frame& f : layout.frames())
            published = published || f.id == QLatin1String(c.name);
        EXPECT_EQ(published, c.anchored) << c.name;
    }
}

TEST(InteractionDemo, BuildersAndRawValues)
{
    EXPECT_EQ(InteractionDemo::seq("_days", QList<int>{3, 6}), (InteractionDemo::Frames{{{"_days", "3"}}, {{"_days", "6"}}}));
    EXPECT_TRUE(InteractionDemo::seq("_days", QList<int>{}).isEmpty());
    const auto date = InteractionDemo::typing("_typed", "date");
    ASSERT_EQ(date.size(), 4);
    EXPECT_EQ(date.last().value("_typed"), "date");
    const auto bullet = InteractionDemo::typing("_t", QString::fromUtf8("a•🚀"), "base ");
    // Three frames for four UTF-16 units: the rocket takes two, and text is typed by whole
    // characters so that no frame ends in half of one. The base text precedes each frame.
    ASSERT_EQ(bullet.size(), 3);
    EXPECT_EQ(bullet[0].value("_t"), "base a");
    EXPECT_EQ(bullet[1].value("_t"), QString::fromUtf8("base a•"));
    EXPECT_EQ(bullet[2].value("_t"), QString::fromUtf8("base a•🚀"));
    EXPECT_TRUE(InteractionDemo::typing("_t", "").isEmpty());

    EXPECT_EQ(InteractionDemo::outcomeFromRaw("opens"), O::opens);
    // Raw names must match exactly: a shortened one or another capital gives no value, not a
    // default.
    EXPECT_FALSE(InteractionDemo::outcomeFromRaw("open"));
    EXPECT_EQ(WidgetInteractionGuide::gestureFromRaw("drag"), G::drag);
    EXPECT_FALSE(WidgetInteractionGuide::gestureFromRaw("Drag"));
}

// Shared by the test of scripts and the test of translations; a new kind with a film goes in here
// and raises the count checked below.
const QStringList filmKinds{"weather", "worldclock", "moon", "sun", "sports", "photos", "rainradar", "news",
                            "nowplaying", "airquality", "calendar", "system", "calculator", "unitconverter", "reminders",
                            "timer", "stopwatch", "pomodoro", "toolbox", "soundmixer", "audio", "stickynote", "clipboard",
                            "textdiff", "dropzone", "droptools", "readinglist", "folder", "passwordgenerator", "btdevices",
                            "disk", "apps", "shortcut", "terminal", "smarthome", "trash", "speedtest"};

TEST(InteractionDemo, EveryInteractiveKindHasItsFilmAndSteps)
{
    ASSERT_EQ(filmKinds.size(), 37);
    for (const QString& kind : filmKinds) {
        const auto film = InteractionDemo::script(kind);
        ASSERT_TRUE(film) << kind.toStdString();
        const auto definition = WidgetRegistry::definition(kind);
        ASSERT_TRUE(definition) << kind.toStdString();
        EXPECT_TRUE(definition->metadata.allowedSizes.contains(film->size)) << kind.toStdString();
        const auto steps = WidgetInteractionGuide::steps(kind);
        // A beat's step is an index into the kind's guide steps, so it must stay below their
        // number, or the film would point at a line the guide doesn't have.
        for (const B& beat : film->beats)
            EXPECT_LT(beat.step, steps.size()) << kind.toStdString();
    }
    for (const char* kind : {"clock", "ambientsound", "Weather", "weatherdashboard", ""})
        EXPECT_FALSE(InteractionDemo::script(kind)) << kind;
    // A kind may have guide steps without a film; that is why the translation test adds this one
    // to the list.
    EXPECT_EQ(WidgetInteractionGuide::steps("ambientsound").size(), 1);
    EXPECT_TRUE(WidgetInteractionGuide::steps("weatherdashboard").isEmpty());
    EXPECT_TRUE(WidgetInteractionGuide::steps("clock").isEmpty());

    const auto textdiff = WidgetInteractionGuide::steps("textdiff");
    ASSERT_EQ(textdiff.size(), 3);
    EXPECT_EQ(textdiff[0].gesture, G::click);
    EXPECT_EQ(textdiff[1].gesture, G::type);
    EXPECT_EQ(textdiff[2].gesture, G::scroll);
    EXPECT_EQ(WidgetInteractionGuide::steps("timer"), WidgetInteractionGuide::steps("pomodoro"));
    EXPECT_EQ(WidgetInteractionGuide::steps("timer"), WidgetInteractionGuide::steps("stopwatch"));

    // Dereferenced without a check: the loop above has already ended the test if a listed kind has
    // no film.
    const auto weather = *InteractionDemo::script("weather");
    EXPECT_EQ(weather.size, WidgetSize::grand);
    ASSERT_EQ(weather.beats.size(), 1);
    EXPECT_EQ(weather.beats[0].frames.size(), 7);
    EXPECT_TRUE(weather.beats[0].glides());

    const auto terminal = *InteractionDemo::script("terminal");
    ASSERT_EQ(terminal.beats[1].frames.size(), 5);
    EXPECT_EQ(terminal.beats[1].frames[3].value("_typed"), "date");
    // Four frames type the word; the fifth empties the input and sets what was run in one go, so
    // the command isn't shown in both places.
    EXPECT_EQ(terminal.beats[1].frames[4], (WidgetSettings{{"_typed", ""}, {"_ran", "date"}}));

    const auto disk = *InteractionDemo::script("disk");
    // The anchor is "vol-" and the mount path, and the seed in the next beat holds the same path;
    // the two must name one volume.
    EXPECT_EQ(disk.beats[1].anchors, QStringList{"vol-/media/Backup"});
    EXPECT_EQ(disk.beats[2].frames[0].value("_ejected"), "/media/Backup");

    const auto calendar = *InteractionDemo::script("calendar");
    EXPECT_EQ(calendar.beats[2].anchors, QStringList{"monthNext"});
    EXPECT_EQ(WidgetInteractionGuide::steps("calendar")[0].text, "Point at a day to see its events.");
}

TEST(InteractionDemo, FilmKeepsItsSizeOrTakesThePreviewSize)
{
    const auto timer = InteractionDemo::script("timer");
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->size, WidgetSize::small);

    WidgetTraits traits = WidgetRegistry::traits("timer");
    const WidgetTraits saved = traits;
    traits.film->size = WidgetSize::extraLarge;
    ASSERT_TRUE(WidgetRegistry::installTraits("timer", traits));
    const auto resized = InteractionDemo::script("timer");
    // Put back before the next ASSERT, which would leave the test at once and let the changed
    // traits reach other tests through the shared registry.
    WidgetRegistry::installTraits("timer", saved);
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->size, WidgetRegistry::previewSize("timer"));
    EXPECT_EQ(resized->beats, timer->beats);
}

TEST(InteractionDemo, TextsInGermanAndFrench)
{
    // Gathered before the language changes, as the texts to compare with.
    QMap<QString, QList<WidgetInteractionGuide::Step>> english;
    for (const QString& kind : filmKinds + QStringList{"ambientsound"})
        english.insert(kind, WidgetInteractionGuide::steps(kind));
    struct Case { const char* language; const char* title; const char* play; };
    for (const Case& c : {Case{"de", "Interaktiv", "Zeig es mir"}, Case{"fr", "Interactif", "Montre-moi"}}) {
        // The variable is set first, then the language and the kept strings are dropped; a cache
        // left filled would still answer in the language before.
        qputenv("QVX_LANGUAGE", c.language);
        Localization::resetForTesting();
        LocalizedStringCache::clear();
        EXPECT_EQ(LocalizedStringCache::string("interact.title", "Interactive"), QString::fromUtf8(c.title));
        EXPECT_EQ(LocalizedStringCache::string("interact.demo.play", "Show me"), QString::fromUtf8(c.play));
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            const auto steps = WidgetInteractionGuide::steps(it.key());
            ASSERT_EQ(steps.size(), it->size());
            // A text equal to the English one counts as untranslated.
            for (qsizetype i = 0; i < steps.size(); ++i)
                EXPECT_NE(steps[i].text, it->at(i).text) << it.key().toStdString() << " in " << c.language;
        }
    }
    qunsetenv("QVX_LANGUAGE");
    Localization::resetForTesting();
    LocalizedStringCache::clear();
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST(InteractionDemoLayer, TargetAndChipSide)
{
    DemoState s;
    s.position = InteractionDemoPlayer::parking;
    const QSizeF tile(204, 204);
    const QPointF parked = InteractionDemoLayer::target(s, tile, {});
    // Parking is (0.92, 1.12) in parts of the tile: 204 × 1.12 = 228.48 lies below the lower edge,
    // so the pointer comes in from outside.
    EXPECT_NEAR(parked.x(), 187.68, 1e-9);
    EXPECT_NEAR(parked.y(), 228.48, 1e-9);

    s.anchors = {"play", "next"};
    // An anchor with a known place wins over `position`. "play" has none here, so the next name in
    // the list is used; once both are known, the order of the list decides, not that of the
    // places.
    EXPECT_EQ(InteractionDemoLayer::target(s, tile, {{"next", {50, 60}}}), QPointF(50, 60));
    EXPECT_EQ(InteractionDemoLayer::target(s, tile, {{"next", {50, 60}}, {"play", {10, 20}}}), QPointF(10, 20));

    EXPECT_DOUBLE_EQ(InteractionDemoLayer::chipLeft(118, 204, 1), 132);
    // Up to 118 the chip stands right of the pointer, at 118 + 14 = 132; one point further it
    // changes sides, to 119 - 72 = 47.
    EXPECT_DOUBLE_EQ(InteractionDemoLayer::chipLeft(119, 204, 1), 47);
    // At a host scale of 2 the chip's offsets shrink by half.
    EXPECT_DOUBLE_EQ(InteractionDemoLayer::chipLeft(100, 204, InteractionDemoLayer::counterScale(2)), 107);
    // The inverse of the host's scale, held to 10: 1 / 0.01 would be 100.
    EXPECT_DOUBLE_EQ(InteractionDemoLayer::counterScale(0.01), 10);
}

TEST(InteractionDemoLayer, StillDrawsThePointerAtItsTarget)
{
    const auto news = InteractionDemo::script("news");
    ASSERT_TRUE(news);
    const DemoState s = InteractionDemoPlayer::still(*news, 1, 0);
    QImage picture(200, 200, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        // The anchor's place is handed in by the caller, so the arrow's tip is expected at (40,
        // 50) whatever position the beat gives.
        InteractionDemoLayer::paintStill(p, s, QSizeF(200, 200), {{"headline", {40, 50}}}, 1);
    }
    // The arrow's black body just inside its tip, nothing far from it.
    const QColor body = picture.pixelColor(42, 56);
    EXPECT_GT(body.alpha(), 200);
    EXPECT_LT(body.lightness(), 60);
    EXPECT_EQ(picture.pixelColor(190, 10).alpha(), 0);
    // An idle state draws nothing.
    QImage idle(50, 50, QImage::Format_ARGB32_Premultiplied);
    idle.fill(Qt::transparent);
    {
        QPainter p(&idle);
        InteractionDemoLayer::paintStill(p, DemoState{}, QSizeF(50, 50), {}, 1);
    }
    EXPECT_EQ(idle, [] { QImage i(50, 50, QImage::Format_ARGB32_Premultiplied); i.fill(Qt::transparent); return i; }());
}

} // namespace
} // namespace qv

