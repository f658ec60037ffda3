/*
 * Checks how often an alarm plays, how long it rings and what ends it, without sound or real
 * waiting. A fake player records the names of the sounds, and a fake timer adds up the waits each
 * time the test fires it. ringOut starts an alarm and fires the timer until the alarm is idle,
 * while the second test fires by hand to stop or replace a ringing midway.
 */
#include "services/sound/Alarm.h"

#include "support/FakeSound.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// What happens to one alarm from a start until it falls idle.
struct AlarmRun {
    int plays = 0;
    int idleAfter = 0; // milliseconds of waits until idle
    bool ringingAfterStart = false;
};

AlarmRun ringOut(test::FakeAlarm& fake, WidgetSound sound, AlarmLength length)
{
    AlarmRun run;
    // elapsed keeps growing over the timer's life, so the run's own waits are the difference.
    const int firedBefore = fake.timer->elapsed;
    fake.alarm->start(sound, length);
    run.ringingAfterStart = fake.alarm->isRinging();
    // fire returns false when nothing waits, which ends the loop even if the alarm still claimed
    // to ring.
    while (fake.alarm->isRinging() && fake.timer->fire()) {
    }
    // Counts everything the player has ever played, so the number is right only for a fake that
    // has not rung before.
    run.plays = int(fake.player.played.size());
    run.idleAfter = fake.timer->elapsed - firedBefore;
    return run;
}

} // namespace

TEST(Alarm, RingsEachLengthForItsNumberOfPlaysThenFallsIdle)
{
    // One play and its wait take 1150 ms, and the plays are rounded up to cover the length: 10 s /
    // 1.15 s is 8.7, so 9 plays and 9 * 1150 = 10,350 ms. untilStopped also ends, after 522 plays
    // or just over ten minutes. A single play never counts as ringing.
    const struct {
        const char* silent;
        WidgetSound sound;
        AlarmLength length;
        int plays;
        int idleAfter;
    } cases[] = {
        {nullptr, WidgetSound::glass, AlarmLength::once, 1, 0},
        {nullptr, WidgetSound::ping, AlarmLength::tenSeconds, 9, 10'350},
        {nullptr, WidgetSound::purr, AlarmLength::thirtySeconds, 27, 31'050},
        {nullptr, WidgetSound::hero, AlarmLength::untilStopped, 522, 600'300},
        {nullptr, WidgetSound::none, AlarmLength::untilStopped, 0, 0},
        {"1", WidgetSound::glass, AlarmLength::tenSeconds, 0, 0},
        {"0", WidgetSound::glass, AlarmLength::once, 1, 0},
    };
    test::ScopedUnsilenced unsilenced;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sound.rawValue().toStdString() << " " << c.length.rawValue().toStdString()
                                        << " QVX_SILENT=" << (c.silent ? c.silent : "(unset)"));
        if (c.silent)
            qputenv("QVX_SILENT", c.silent);
        else
            qunsetenv("QVX_SILENT");
        test::FakeAlarm fake;
        QList<bool> changes;
        // Connected before the start, or the first change to true would be missed.
        QObject::connect(fake.alarm, &Alarm::ringingChanged, [&](bool on) { changes << on; });
        const AlarmRun run = ringOut(fake, c.sound, c.length);
        EXPECT_EQ(run.plays, c.plays);
        EXPECT_EQ(run.idleAfter, c.idleAfter);
        EXPECT_EQ(run.ringingAfterStart, c.idleAfter > 0);
        EXPECT_EQ(changes, c.idleAfter > 0 ? (QList<bool>{true, false}) : QList<bool>());
        EXPECT_FALSE(fake.alarm->isRinging());
        EXPECT_FALSE(fake.timer->waiting());
        // first() needs a list that is not empty, and the silent cases play nothing.
        if (c.plays > 0) {
            EXPECT_EQ(fake.player.played.first(), c.sound.rawValue());
        }
        EXPECT_EQ(fake.timer->interval, c.idleAfter > 0 ? Alarm::repeatMilliseconds : 0);
    }
}

TEST(Alarm, StopEndsTheRingingAndANewStartReplacesIt)
{
    test::ScopedUnsilenced unsilenced;
    test::FakeAlarm fake;
    fake.alarm->start(WidgetSound::glass, AlarmLength::thirtySeconds);
    fake.timer->fire();
    // The start plays at once and each firing plays again, which makes 1 + 2 plays.
    fake.timer->fire(); // 2.3 s in: three plays
    fake.alarm->stop();
    EXPECT_FALSE(fake.alarm->isRinging());
    EXPECT_FALSE(fake.timer->fire());
    EXPECT_EQ(fake.player.played.size(), 3);
    fake.alarm->stop(); // stopping an idle alarm changes nothing
    EXPECT_FALSE(fake.alarm->isRinging());

    // A start during a long ringing plays the new sound at once and rings on.
    fake.player.played.clear();
    fake.alarm->start(WidgetSound::glass, AlarmLength::untilStopped);
    fake.timer->fire();
    fake.alarm->start(WidgetSound::tink, AlarmLength::untilStopped);
    EXPECT_TRUE(fake.alarm->isRinging());
    fake.timer->fire();
    EXPECT_EQ(fake.player.played, (QStringList{"glass", "glass", "tink", "tink"}));
    fake.alarm->stop();
    EXPECT_FALSE(fake.timer->waiting());

    // Silenced or none, a start still ends the ringing before it.
    fake.alarm->start(WidgetSound::ping, AlarmLength::untilStopped);
    fake.alarm->start(WidgetSound::none, AlarmLength::untilStopped);
    EXPECT_FALSE(fake.alarm->isRinging());
    EXPECT_FALSE(fake.timer->waiting());
    fake.alarm->start(WidgetSound::ping, AlarmLength::untilStopped);
    // Set while the alarm already rings: the variable is looked at on each start, not only when
    // the alarm is made.
    qputenv("QVX_SILENT", "1");
    fake.alarm->start(WidgetSound::ping, AlarmLength::untilStopped);
    EXPECT_FALSE(fake.alarm->isRinging());
    EXPECT_FALSE(fake.timer->waiting());
}
