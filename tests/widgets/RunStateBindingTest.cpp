#include "widgets/common/RunStateBinding.h"

#include "host/ViewEnvironment.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "support/FakeSound.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

struct RunStateFixture {
    test::ScopedDataHome home;
    QString path = home.path() + QStringLiteral("/grid.json");
    GridStore store{path};
    QUuid id = store.addFree(QStringLiteral("timer"), WidgetSize::small)->id;
    NoticeHub notices; // the host's, not the process's

    ViewEnvironment environment(Alarm* alarm = nullptr, bool live = true, bool snapshot = false)
    {
        ViewEnvironment env;
        env.widgetInstance = *store.layout().find(id);
        env.gridStore = &store;
        env.isLiveSurface = live;
        env.snapshotMode = snapshot;
        env.services.alarm = alarm;
        env.services.notices = &notices;
        return env;
    }
};

} // namespace

TEST(RunStateBinding, StoredSecondsFollowOneRule)
{
    const struct {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {{"300.0", 300.0},   {"-5", -5.0},          {"+1.5", 1.5},         {"1e11", 1e11},
                 {"1.5e11", {}},     {"-1e300", {}},        {"nan", {}},           {"inf", {}},
                 {"1e400", {}},      {"", {}},              {"soon", {}}};
    for (const auto& c : cases) {
        const WidgetSettings s{{QStringLiteral("k"), QString::fromLatin1(c.text)}};
        EXPECT_EQ(RunStateBinding::seconds(s, QStringLiteral("k")), c.seconds) << c.text;
    }
    EXPECT_EQ(RunStateBinding::seconds(WidgetSettings{}, QStringLiteral("k")), std::nullopt);
    EXPECT_EQ(RunStateBinding::text(1800000000.25), QStringLiteral("1800000000.25"));
    EXPECT_EQ(RunStateBinding::text(300), QStringLiteral("300.0"));
}

TEST(RunStateBinding, SavesOverTheOtherProcessesWritesAndNeverRevivesARemovedTile)
{
    RunStateFixture f;
    RunStateBinding binding(QStringLiteral("timer"), {});
    binding.setEnvironment(f.environment());
    ViewEnvironment preview = f.environment();
    preview.gridStore = nullptr;
    // Another process renames the tile: a save keeps the new label.
    GridStore other(f.path);
    other.updateInstance(f.id, [](WidgetInstance& i) { i.settings = WidgetSettings{{QStringLiteral("label"), QStringLiteral("Tea")}}; });
    EXPECT_TRUE(binding.save([](WidgetSettings& s) { s.insert(QStringLiteral("paused"), QStringLiteral("60.0")); }));
    const WidgetSettings saved = GridStore(f.path).layout().find(f.id)->settings.value_or(WidgetSettings{});
    EXPECT_EQ(saved.value(QStringLiteral("label")), QStringLiteral("Tea"));
    EXPECT_EQ(saved.value(QStringLiteral("paused")), QStringLiteral("60.0"));
    EXPECT_EQ(binding.setting(QStringLiteral("label")), QStringLiteral("Tea"));

    // Removed elsewhere: nothing is written back.
    GridStore remover(f.path);
    remover.remove(f.id);
    EXPECT_FALSE(binding.save([](WidgetSettings& s) { s.insert(QStringLiteral("paused"), QStringLiteral("1.0")); }));
    EXPECT_EQ(GridStore(f.path).layout().find(f.id), nullptr);

    // Without a store (previews, pictures) nothing is saved.
    binding.setEnvironment(preview);
    EXPECT_FALSE(binding.save([](WidgetSettings&) {}));
}

TEST(RunStateBinding, TheSharedAlarmRingsForPlacedTilesAndEachStopsOnlyItsOwn)
{
    RunStateFixture f;
    test::ScopedUnsilenced unsilenced;
    test::FakeAlarm fake;
    const auto until = AlarmLength::resolve(QStringLiteral("untilStopped"), AlarmLength::tenSeconds);
    // Pictures, previews and tiles without the application's alarm ring nothing.
    for (const auto& env : {f.environment(fake.alarm, false), f.environment(fake.alarm, true, true),
                            f.environment(nullptr)}) {
        RunStateBinding quiet(QStringLiteral("timer"), {});
        quiet.setEnvironment(env);
        quiet.ring(WidgetSound::glass, until);
        EXPECT_FALSE(quiet.ringing());
    }
    EXPECT_TRUE(fake.player.played.isEmpty());

    RunStateBinding first(QStringLiteral("timer"), {}), second(QStringLiteral("pomodoro"), {});
    first.setEnvironment(f.environment(fake.alarm));
    second.setEnvironment(f.environment(fake.alarm));
    int firstChanges = 0;
    QObject::connect(&first, &RunStateBinding::ringingChanged, [&] { ++firstChanges; });
    first.ring(WidgetSound::glass, until);
    EXPECT_TRUE(first.ringing());
    EXPECT_FALSE(second.ringing());
    // The second tile's ringing takes over; the first tile's stop leaves it ringing.
    second.ring(WidgetSound::glass, until);
    EXPECT_FALSE(first.ringing());
    EXPECT_TRUE(second.ringing());
    EXPECT_GT(firstChanges, 0);
    first.stopRinging();
    EXPECT_TRUE(second.ringing());
    second.stopRinging();
    EXPECT_FALSE(fake.alarm->isRinging());

    // A tile removed while it rings silences the alarm.
    {
        RunStateBinding removed(QStringLiteral("timer"), {});
        removed.setEnvironment(f.environment(fake.alarm));
        removed.ring(WidgetSound::glass, until);
        ASSERT_TRUE(fake.alarm->isRinging());
    }
    EXPECT_FALSE(fake.alarm->isRinging());
}

TEST(RunStateBinding, CommandsReachTheBoundInstanceOfItsKindOnly)
{
    RunStateFixture f;
    QList<WidgetCommand::Action> seen;
    RunStateBinding binding(QStringLiteral("timer"), [&](const WidgetCommand& c) { seen << c.action; });
    const auto send = [](NoticeHub& hub, const QString& kind, const QUuid& target, WidgetCommand::Action action) {
        hub.post(Notices::widgetCommand, {}, QVariant::fromValue(WidgetCommand{kind, action, std::nullopt, {target}}));
    };
    send(f.notices, QStringLiteral("timer"), f.id, WidgetCommand::Action::start); // not bound yet
    binding.setEnvironment(f.environment());
    send(f.notices, QStringLiteral("stopwatch"), f.id, WidgetCommand::Action::start);
    send(f.notices, QStringLiteral("timer"), QUuid::createUuid(), WidgetCommand::Action::start);
    send(f.notices, QStringLiteral("timer"), f.id, WidgetCommand::Action::reset);
    EXPECT_EQ(seen, QList<WidgetCommand::Action>{WidgetCommand::Action::reset});
}

// Commands come only through the hub the host hands in: the process's own hub,
// or a hub handed in before, reaches the tile no more.
TEST(RunStateBinding, CommandsComeOnlyThroughTheHandedHub)
{
    RunStateFixture f;
    QList<WidgetCommand::Action> seen;
    RunStateBinding binding(QStringLiteral("timer"), [&](const WidgetCommand& c) { seen << c.action; });
    const auto send = [&](NoticeHub& hub, WidgetCommand::Action action) {
        hub.post(Notices::widgetCommand, {},
                 QVariant::fromValue(WidgetCommand{QStringLiteral("timer"), action, std::nullopt, {f.id}}));
    };
    binding.setEnvironment(f.environment());
    send(NoticeHub::shared(), WidgetCommand::Action::start);
    EXPECT_TRUE(seen.isEmpty());

    NoticeHub other;
    ViewEnvironment moved = f.environment();
    moved.services.notices = &other;
    binding.setEnvironment(moved);
    binding.setEnvironment(moved); // the same hub again observes once
    send(f.notices, WidgetCommand::Action::start);
    send(other, WidgetCommand::Action::pause);
    EXPECT_EQ(seen, QList<WidgetCommand::Action>{WidgetCommand::Action::pause});

    moved.services.notices = nullptr; // a picture's host hands none: no commands
    binding.setEnvironment(moved);
    send(other, WidgetCommand::Action::reset);
    EXPECT_EQ(seen, QList<WidgetCommand::Action>{WidgetCommand::Action::pause});
}
