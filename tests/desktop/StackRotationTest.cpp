/*
 * Tests how a stack of widgets picks its front card, by time, by hand and by cues such as a
 * meeting, music or a running timer. StackEventReader turns sources and card settings into facts,
 * StackEvents turns facts into cues and a target card, and StackRotation keeps the index, last
 * rotation and pause for a stack's id. A cue counts when it starts, so tests of cues first make a
 * pass that records the state before they switch a source on. Time is always passed in as seconds,
 * so nothing waits on a clock.
 */
#include "desktop/StackEventReader.h"
#include "desktop/StackEvents.h"
#include "desktop/StackRotation.h"
#include "model/WidgetInstance.h"
#include "model/WidgetOption.h"
#include "model/WidgetRegistry.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace qv;

namespace {

constexpr double t0 = 1'700'000'000;

WidgetInstance card(const QString& kind, WidgetSettings settings = {})
{
    WidgetInstance i(QUuid::createUuid(), kind, WidgetSize::small);
    // Empty settings are not assigned, so the card keeps whatever its constructor gave it.
    if (!settings.isEmpty())
        i.settings = settings;
    return i;
}

QList<WidgetInstance> cards(const QStringList& kinds)
{
    QList<WidgetInstance> out;
    for (const QString& k : kinds)
        out.append(card(k));
    return out;
}

// A smart stack whose music source the test switches.
struct MusicStack {
    QUuid id = QUuid::createUuid();
    QList<WidgetInstance> members;
    bool playing = false;
    StackRotation rotation;

    // Runs one smart pass without hovering. The default of 0 seconds turns timed rotation off, so
    // a change of the front card can only come from the music cue. Sources are rebuilt on each
    // call, and the lambda reads playing through this at that moment.
    bool pass(double now, int seconds = 0)
    {
        StackEventReader::Sources sources;
        sources.musicPlaying = [this] { return playing; };
        return rotation.advance({id, members, seconds, true, false}, now, sources);
    }
    int front() const { return rotation.activeIndex(id, int(members.size())); }
};

} // namespace

TEST(StackEvents, CuesAndTheirWindows)
{
    struct Case {
        const char* name;
        StackFacts facts;
        StackCueSet cues;
    };
    // A meeting counts from 15 minutes ahead until one minute after its start, with both ends
    // included: 900 and -60 give the cue, 960 and -61 do not.
    const Case cases[] = {
        {"meeting in 15 minutes", {900.0, false, false, false}, {StackCue::meeting}},
        {"meeting in 16 minutes", {960.0, false, false, false}, {}},
        {"meeting started a minute ago", {-60.0, false, false, false}, {StackCue::meeting}},
        {"meeting started 61 s ago", {-61.0, false, false, false}, {}},
        {"everything", {0.0, true, true, true},
         {StackCue::meeting, StackCue::music, StackCue::timer, StackCue::headphones}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StackEvents::active(c.facts), c.cues) << c.name;
}

TEST(StackEvents, TargetFollowsPriorityAndSkipsCuesWithoutACard)
{
    const QStringList kinds{"nowplaying", "calendar", "pomodoro", "timer"};
    // The order of the cues in the set does not matter: meeting beats music, so the calendar at
    // index 1 wins.
    EXPECT_EQ(StackEvents::target({StackCue::music, StackCue::meeting}, kinds), 1);
    // Both pomodoro and timer serve this cue; the first in the stack is taken, index 2.
    EXPECT_EQ(StackEvents::target({StackCue::timer}, kinds), 2);
    // No card here serves headphones, so the next cue with a card, music, decides.
    EXPECT_EQ(StackEvents::target({StackCue::headphones, StackCue::music}, kinds), 0);
    EXPECT_EQ(StackEvents::target({StackCue::headphones}, kinds), std::nullopt);
    EXPECT_EQ(StackEvents::target({}, kinds), std::nullopt);
}

TEST(StackEventReader, FactsFromReadings)
{
    using R = StackEventReader::DeviceReading;
    // The battery must be known and below 15, and 0 still counts. A reading of -1 or none is taken
    // as unknown, not as empty. One fitting device in the list is enough.
    EXPECT_TRUE(StackEventReader::headphonesLow({R{true, "headphones", 14}}));
    EXPECT_FALSE(StackEventReader::headphonesLow({R{true, "headphones", 15}}));
    EXPECT_FALSE(StackEventReader::headphonesLow({R{true, "headphones", -1}}));
    EXPECT_FALSE(StackEventReader::headphonesLow({R{false, "headphones", 5}}));
    EXPECT_FALSE(StackEventReader::headphonesLow({R{true, "headphones", std::nullopt}}));
    EXPECT_FALSE(StackEventReader::headphonesLow({R{true, "speaker", 5}}));
    EXPECT_TRUE(StackEventReader::headphonesLow({R{true, "speaker", 5}, R{true, "airpods.pro", 0}}));
    EXPECT_TRUE(StackEventReader::headphonesLow({R{true, "beats.studio", 10}}));

    using E = StackEventReader::EventTime;
    // The nearest event wins whatever the list order, here 300 over 600.
    EXPECT_EQ(StackEventReader::meetingIn({E{t0 + 600, false}, E{t0 + 300, false}}, t0), 300);
    // The first event is one second too old, and the second is left out because of its flag, so no
    // meeting remains.
    EXPECT_EQ(StackEventReader::meetingIn({E{t0 - 61, false}, E{t0 + 100, true}}, t0), std::nullopt);
    EXPECT_EQ(StackEventReader::meetingIn({E{t0 - 60, false}}, t0), -60);

    // Written with 'f' because the default format keeps six digits: t0 + 60 would become 1.7e+09,
    // which is t0 itself, and the minute would be lost.
    const QString later = QString::number(t0 + 60, 'f', 0);
    EXPECT_TRUE(StackEventReader::timerRunning({card("timer", {{"endsAt", later}})}, t0));
    EXPECT_TRUE(StackEventReader::timerRunning({card("pomodoro", {{"pomoEnds", later}})}, t0));
    // Each kind has its own key for the end time, so a pomodoro key on a timer card is ignored.
    EXPECT_FALSE(StackEventReader::timerRunning({card("timer", {{"pomoEnds", later}})}, t0));
    EXPECT_FALSE(StackEventReader::timerRunning({card("timer", {{"endsAt", "abc"}})}, t0));
    // End times are read by the one number rule: whole text, finite.
    for (const char* text : {"inf", "1e999", " 9e12", "9e12 ", "0x1p60"})
        EXPECT_FALSE(StackEventReader::timerRunning({card("timer", {{"endsAt", text}})}, t0)) << text;
    // The number refused above for a space before or after it is accepted without one.
    EXPECT_TRUE(StackEventReader::timerRunning({card("timer", {{"endsAt", "9e12"}})}, t0));
    EXPECT_FALSE(StackEventReader::timerRunning({card("timer", {{"endsAt", QString::number(t0 - 1, 'f', 0)}})}, t0));

    // Sources are asked only for the kinds the stack holds.
    int asked = 0;
    StackEventReader::Sources sources;
    sources.musicPlaying = [&] { ++asked; return true; };
    sources.calendarEvents = [&] { ++asked; return QList<E>{E{t0 + 10, false}}; };
    EXPECT_EQ(StackEventReader::facts({"clock"}, false, t0, sources), StackFacts{});
    EXPECT_EQ(asked, 0);
    // The timer fact is handed in as a ready bool and passed through, though no timer is in the
    // list. With no calendar source set, meetingIn stays empty even though the stack holds a
    // calendar.
    const StackFacts f = StackEventReader::facts({"calendar", "nowplaying"}, true, t0, {sources.musicPlaying, {}, {}});
    EXPECT_TRUE(f.musicPlaying && f.timerRunning && !f.meetingIn);
}

TEST(StackRotation, TimedRotationWrapsAndHoversHold)
{
    StackRotation r;
    const QUuid id = QUuid::createUuid();
    const StackRotation::Pass pass{id, cards({"clock", "weather", "moon"}), 8, true, false};
    // The first pass starts the 8 second count at 100, so the change falls due at 108 and not at
    // 107.9. Two more changes at 116 and 124 go from index 1 through 2 back to 0.
    EXPECT_FALSE(r.advance(pass, 100));
    EXPECT_FALSE(r.advance(pass, 107.9));
    EXPECT_TRUE(r.advance(pass, 108));
    EXPECT_EQ(r.activeIndex(id, 3), 1);
    EXPECT_TRUE(r.advance(pass, 116));
    EXPECT_TRUE(r.advance(pass, 124));
    EXPECT_EQ(r.activeIndex(id, 3), 0);

    StackRotation::Pass hovered = pass;
    hovered.anyHovering = true;
    // A change has been due since 132, but hovering holds it and moves the last rotation to 140.
    // The full 8 seconds then run again, so 147 is too early and 148 is not.
    EXPECT_FALSE(r.advance(hovered, 140));
    EXPECT_EQ(r.lastRotate(id), 140);
    EXPECT_FALSE(r.advance(pass, 147));
    EXPECT_TRUE(r.advance(pass, 148));

    const StackRotation::Pass single{id, cards({"clock"}), 8, true, false};
    // A stack of one has nowhere to go, so neither time nor a step reports a change.
    EXPECT_FALSE(r.advance(single, 1000));
    EXPECT_FALSE(r.step(id, 1, 1, 1000));
}

TEST(StackRotation, SteppingWrapsAndPausesSmartRotation)
{
    StackRotation r;
    const QUuid id = QUuid::createUuid();
    // One back from 0 wraps to 2, and the step at 50 pauses smart rotation until 80, 30 seconds
    // on.
    EXPECT_TRUE(r.step(id, 3, -1, 50));
    EXPECT_EQ(r.activeIndex(id, 3), 2);
    EXPECT_EQ(r.pausedUntil(id), 80);
    // Steps larger than the stack wrap too: 2 + 7 = 9, which is index 0 among three cards.
    EXPECT_TRUE(r.step(id, 3, 7, 51));
    EXPECT_EQ(r.activeIndex(id, 3), 0);
    // Members removed since: the index still lands on a card.
    EXPECT_TRUE(r.step(id, 3, 2, 52));
    // The stored index is 2, but with two cards left it is wrapped to 0 instead of pointing past
    // the end.
    EXPECT_EQ(r.activeIndex(id, 2), 0);

    EXPECT_TRUE(StackRotation::rotatesNow(false, false));
    EXPECT_FALSE(StackRotation::rotatesNow(true, false));
    EXPECT_TRUE(StackRotation::rotatesNow(true, true));
}

TEST(StackRotation, OnlyCuesThatStartLaterBringCardsForward)
{
    MusicStack s;
    s.members = cards({"clock", "nowplaying"});
    s.playing = true;
    EXPECT_FALSE(s.pass(t0)); // first pass only records
    EXPECT_FALSE(s.pass(t0 + 1));
    EXPECT_EQ(s.front(), 0);
    // The music has to be seen off in one pass before it can count as starting again.
    s.playing = false;
    EXPECT_FALSE(s.pass(t0 + 2));
    s.playing = true;
    EXPECT_TRUE(s.pass(t0 + 3)); // interval 0, yet smart rotation acts
    EXPECT_EQ(s.front(), 1);
}

TEST(StackRotation, ManualStepHoldsOffCuesFor30Seconds)
{
    MusicStack s;
    s.members = cards({"clock", "nowplaying", "weather"});
    s.pass(t0);
    // Goes from 0 to 2 and pauses cues until t0 + 31, so the music starting at t0 + 10 is held
    // off.
    s.rotation.step(s.id, 3, 2, t0 + 1);
    s.playing = true;
    EXPECT_FALSE(s.pass(t0 + 10));
    EXPECT_EQ(s.front(), 2);
    // Stopping and starting again gives a new start after the pause, at t0 + 40, which then brings
    // index 1 forward.
    s.playing = false;
    s.pass(t0 + 20);
    s.playing = true;
    EXPECT_TRUE(s.pass(t0 + 40));
    EXPECT_EQ(s.front(), 1);
}

TEST(StackRotation, MeetingOutranksMusic)
{
    StackRotation r;
    const QUuid id = QUuid::createUuid();
    const QList<WidgetInstance> members = cards({"nowplaying", "calendar", "clock"});
    bool on = false;
    StackEventReader::Sources sources;
    sources.musicPlaying = [&] { return on; };
    sources.calendarEvents = [&] {
        return on ? QList<StackEventReader::EventTime>{{t0 + 300, false}} : QList<StackEventReader::EventTime>{};
    };
    // Records that neither cue is active. Both then start in the same call, so the result shows
    // their priority and not which came first.
    EXPECT_EQ(r.applyEvents(id, members, t0, sources).served, false);
    on = true;
    const StackRotation::EventResult result = r.applyEvents(id, members, t0 + 1, sources);
    EXPECT_TRUE(result.served && result.changed);
    EXPECT_EQ(r.activeIndex(id, 3), 1);
}

TEST(StackRotation, RunningTimerHoldsItsCard)
{
    StackRotation r;
    const QUuid id = QUuid::createUuid();
    const QList<WidgetInstance> members{card("timer", {{"endsAt", QString::number(t0 + 3600, 'f', 0)}}), card("clock")};
    const StackRotation::Pass pass{id, members, 8, true, false};
    // With an interval of 8 seconds the card would first leave at t0 + 8, so a minute of passes
    // shows that the running timer holds it.
    for (double t = t0; t < t0 + 60; t += 2) {
        r.advance(pass, t);
        EXPECT_EQ(r.activeIndex(id, 2), 0) << t - t0;
    }
    // Not smart: the timer rotates away like any card.
    StackRotation plain;
    StackRotation::Pass notSmart = pass;
    notSmart.smart = false;
    plain.advance(notSmart, t0);
    EXPECT_TRUE(plain.advance(notSmart, t0 + 8));
    EXPECT_EQ(plain.activeIndex(id, 2), 1);

    // Behind another card, a timer that starts brings its card forward.
    StackRotation later;
    QList<WidgetInstance> idle{card("clock"), card("pomodoro")};
    // The idle pomodoro is recorded first. Giving it an end time afterwards is what makes its cue
    // start.
    later.applyEvents(id, idle, t0);
    idle[1].setSetting("pomoEnds", QString::number(t0 + 1500, 'f', 0));
    EXPECT_TRUE(later.applyEvents(id, idle, t0 + 5).changed);
    EXPECT_EQ(later.activeIndex(id, 2), 1);
}

TEST(StackRotation, TheTimerCueTraitHoldsACardWhateverTheKind)
{
    // A kind that says it runs down to a moment holds its card as the timer does.
    WidgetTraits counting;
    counting.stackCue = StackCue::timer;
    counting.runningUntilKey = QStringLiteral("until");
    counting.options = WidgetSchema(QStringLiteral("countingprobe"), {});
    // The registry gets only the address of this variable; being static, it keeps that address for
    // the whole run.
    static const int owner = 0;
    const WidgetMetadata probe{.kind = QStringLiteral("countingprobe"), .displayName = QStringLiteral("Counting"),
                               .symbol = QStringLiteral("timer"), .allowedSizes = {WidgetSize::small}};
    ASSERT_TRUE(WidgetRegistry::registerKind(&owner, probe, counting));
    // The registry outlives the test, so the kind must go again however the test ends. The guard
    // stands after the ASSERT, so it exists only once registration has worked.
    const auto restore = qScopeGuard([] { WidgetRegistry::unregisterForTesting(QStringLiteral("countingprobe")); });
    StackRotation r;
    const QUuid id = QUuid::createUuid();
    const QList<WidgetInstance> members{card("countingprobe", {{"until", QString::number(t0 + 3600, 'f', 0)}}),
                                        card("clock")};
    const StackRotation::Pass pass{id, members, 8, true, false};
    for (double t = t0; t < t0 + 60; t += 2) {
        r.advance(pass, t);
        EXPECT_EQ(r.activeIndex(id, 2), 0) << t - t0;
    }
}
