/*
 * Drives the reminders service over a fake store through its whole cycle: filters are registered
 * by asking for a refresh, fetched, served as readings, written to and edited in place. Each test
 * builds its own rig, moves the clock by hand and can hold a store operation open, so that states
 * between asking and answering can be checked without relying on timing. A typical test calls
 * refreshIfStale, waits for the fetch to end, then compares the state and the number of store
 * calls. Fetches end asynchronously, so a reading must not be checked before such a wait.
 */
#include "services/reminders/RemindersService.h"

#include "settings/Preferences.h"
#include "support/FakeReminderStore.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::remindersservicetest {
using Filter = RemindersService::Filter;
using Kind = RemindersService::State::Kind;

namespace {

// The one instant the tests count from. It is fixed in UTC, so offsets such as t0 plus 60 seconds
// do not depend on the zone of the machine.
const QDateTime t0(QDate(2026, 3, 28), QTime(12, 0), QTimeZone::utc());

// The id doubles as the title, and the modification time lies three days before t0. A later touch
// at t0 therefore changes the fields even when nothing else does.
StoredReminder open(const QString& id, const QString& list, std::optional<DueComponents> due = std::nullopt)
{
    StoredReminder r;
    r.id = id;
    r.title = id;
    r.listID = list;
    r.fields.due = due;
    r.fields.modified = t0.addDays(-3);
    return r;
}

// Starts from an open reminder, so the modification time stays at three days before t0 whatever
// completion date is given.
StoredReminder done(const QString& id, const QString& list, const QDateTime& when)
{
    StoredReminder r = open(id, list);
    r.fields.completed = true;
    r.fields.completionDate = when;
    return r;
}

// A service over a fake store holding two lists, with a clock the test moves.
struct RemindersRig {
    // Shared with the service, so a test can change the store's contents, access or failures after
    // the service has been built.
    std::shared_ptr<test::FakeReminderStore> store = std::make_shared<test::FakeReminderStore>();
    // The service reads this through a lambda that captured the rig's address. Assigning it moves
    // the clock at once, but a copied or moved rig would leave the lambda pointing at the old one.
    QDateTime now = t0;
    // Declared last so that it is destroyed first, while the clock and the store it uses still
    // exist.
    std::unique_ptr<RemindersService> service;

    RemindersRig()
    {
        store->setLists({{QStringLiteral("home"), QStringLiteral("Home"), QColor(Qt::blue), true},
                         {QStringLiteral("work"), QStringLiteral("Work"), std::nullopt, false}});
        store->setReminders({open(QStringLiteral("a"), QStringLiteral("home")), open(QStringLiteral("b"), QStringLiteral("home")),
                             open(QStringLiteral("c"), QStringLiteral("work"))});
        // The null argument stands where another test passes Preferences; this service runs
        // without them.
        service = std::make_unique<RemindersService>(store, nullptr, [this] { return now; });
    }
    // Runs before any member is destroyed, so a test that ends with an operation still held does
    // not tear the service down around it.
    ~RemindersRig() { store->release(); }

    // Keeps the order of the reading, so comparisons check sorting as well as content.
    QStringList ids(const Filter& f) const
    {
        QStringList out;
        for (const ReminderItem& i : service->state(f).items)
            out << i.id;
        return out;
    }
    // Tells only that no fetch is running for the filter. That is also true when none was started
    // or when it ended in an error, so the state has to be checked separately.
    bool settle(const Filter& f)
    {
        return test::waitUntil([&] { return !service->isFetching(f); });
    }
    ReminderResult<ReminderFields> write(const QString& id, const ReminderFields& expected, const ReminderFields& target)
    {
        return test::writeAndWait(*service, id, expected, target);
    }
    // The id must exist in the store, as the result is dereferenced unchecked. Tests with unknown
    // ids call stored() themselves.
    ReminderFields fieldsOf(const QString& id) { return store->stored(id)->fields; }
};

// No list id means every list; the flag asks for recently completed reminders as well.
const Filter all{std::nullopt, false};
const Filter home{QStringLiteral("home"), false};

} // namespace

TEST(RemindersService, FetchesWhenStaleAndKeepsShowingTheOldItemsMeanwhile)
{
    RemindersRig f;
    EXPECT_EQ(f.service->state(all).kind, Kind::idle);
    EXPECT_FALSE(f.service->lastGood(all));

    // Holding the read of open reminders keeps the fetch unfinished, which makes the loading state
    // observable.
    f.store->hold(QStringLiteral("incomplete"));
    f.service->refreshIfStale(all, f.now);
    EXPECT_EQ(f.service->state(all).kind, Kind::loading);
    f.store->release();
    ASSERT_TRUE(f.settle(all));
    EXPECT_EQ(f.ids(all), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(f.service->lists().size(), 2);
    // No colour: grey; a read-only list's reminders cannot be edited.
    const ReminderItem c = f.service->state(all).items[2];
    // The Work list was set up without a colour and as read-only, and c is its only reminder.
    EXPECT_EQ(c.calendarColor, RemindersService::noListColor());
    EXPECT_EQ(c.listName, QStringLiteral("Work"));
    EXPECT_FALSE(c.canEdit);
    EXPECT_TRUE(f.service->state(all).items[0].canEdit);

    // 59 s later nothing is asked; at 60 s the store is read again while the
    // old items stay shown.
    f.store->clearLog();
    f.now = t0.addSecs(59);
    f.service->refreshIfStale(all, f.now);
    EXPECT_FALSE(f.service->isFetching(all));
    f.now = t0.addSecs(60);
    f.store->hold(QStringLiteral("incomplete"));
    f.service->refreshIfStale(all, f.now);
    EXPECT_TRUE(f.service->isFetching(all));
    // Loading is shown only when there is nothing to show yet. During a repeat fetch the kind
    // stays ready, and isFetching is what tells the two apart.
    EXPECT_EQ(f.service->state(all).kind, Kind::ready);
    // A call while fetching only touches the filter.
    f.service->refreshIfStale(all, f.now);
    f.store->release();
    ASSERT_TRUE(f.settle(all));
    EXPECT_EQ(f.store->count(QStringLiteral("incomplete")), 1);

    // A clock set back an hour counts as due, not as an hour of freshness.
    f.now = t0.addSecs(-3600);
    // The last fetch was at t0 plus 60 s, so its age is now minus 3660 s. A plain "age is at least
    // 60" test would hold back fetches until the clock caught up.
    f.service->refreshIfStale(all, f.now);
    EXPECT_TRUE(f.service->isFetching(all));
    ASSERT_TRUE(f.settle(all));
}

TEST(RemindersService, AMissingListIsAnErrorRetriedAfterThirtySeconds)
{
    RemindersRig f;
    for (const QString& id : {QStringLiteral(""), QStringLiteral("gone")}) {
        // An empty id is still a chosen list that matches nothing; it must not be taken for the
        // absent id that means every list.
        const Filter missing{id, false};
        f.service->refreshIfStale(missing, f.now);
        ASSERT_TRUE(f.settle(missing));
        EXPECT_EQ(f.service->state(missing), RemindersService::State::error(QStringLiteral("Choose an available list in this widget\u2019s settings.")));
        EXPECT_FALSE(f.service->lastGood(missing));
        EXPECT_EQ(f.service->lists().size(), 2); // the lists are still read
    }
    const Filter missing{QStringLiteral("gone"), false};
    f.store->clearLog();
    // Both failures were recorded at t0. An error is retried from 30 s on, half the 60 s that a
    // good reading lasts.
    f.now = t0.addSecs(29);
    f.service->refreshIfStale(missing, f.now);
    EXPECT_FALSE(f.service->isFetching(missing));
    f.now = t0.addSecs(30);
    f.service->refreshIfStale(missing, f.now);
    ASSERT_TRUE(f.settle(missing));
    EXPECT_EQ(f.store->count(QStringLiteral("lists")), 1);
}

TEST(RemindersService, CompletedRemindersOfTheLastWeekFollowTheOpenOnes)
{
    RemindersRig f;
    // The store's order is deliberately not the expected one: a completed reminder comes first,
    // and one from another list comes last.
    f.store->setReminders({done(QStringLiteral("yesterday"), QStringLiteral("home"), t0.addDays(-1)),
                           open(QStringLiteral("a"), QStringLiteral("home")),
                           done(QStringLiteral("eightDays"), QStringLiteral("home"), t0.addDays(-8)),
                           open(QStringLiteral("c"), QStringLiteral("work"))});
    const Filter withDone{QStringLiteral("home"), true};
    f.service->refreshIfStale(withDone, f.now);
    f.service->refreshIfStale(home, f.now);
    ASSERT_TRUE(f.settle(withDone) && f.settle(home));
    // Yesterday's completion is within the week and goes behind the open reminder; the one eight
    // days old is left out.
    EXPECT_EQ(f.ids(withDone), (QStringList{"a", "yesterday"}));
    EXPECT_EQ(f.ids(home), (QStringList{"a"}));
}

TEST(RemindersService, AFifthFilterEvictsTheLeastRecentlyUsedWithItsReading)
{
    RemindersRig f;
    const QList<Filter> filters{all, home, {QStringLiteral("work"), false}, {std::nullopt, true}, {QStringLiteral("home"), true}};
    // Four filters fill the limit, used at t0 plus 0, 1, 2 and 3 s. Each settles first, so no
    // running fetch affects the eviction that follows.
    for (int i = 0; i < 4; ++i) {
        f.service->refreshIfStale(filters[i], t0.addSecs(i));
        ASSERT_TRUE(f.settle(filters[i]));
    }
    // The first is touched again, so the second is the least recently used.
    f.service->refreshIfStale(all, t0.addSecs(10));
    // The order of last use is now home (1 s), work (2 s), the third (3 s) and all (10 s), so the
    // new filter pushes out home.
    f.service->refreshIfStale(filters[4], t0.addSecs(11));
    EXPECT_FALSE(f.service->isTracked(home));
    EXPECT_FALSE(f.service->readings().contains(home));
    EXPECT_TRUE(f.service->isTracked(all));
    EXPECT_EQ(f.service->readings().size(), 4);
    ASSERT_TRUE(f.settle(filters[4]));

    // A fetch finished after its filter was evicted is dropped.
    RemindersRig g;
    g.store->hold(QStringLiteral("incomplete"));
    g.service->refreshIfStale(all, t0);
    ASSERT_TRUE(test::waitUntil([&] { return g.store->waiting(); }));
    for (int i = 1; i < 5; ++i)
        g.service->refreshIfStale(filters[i], t0.addSecs(i));
    // Its fetch is still held in the store at this point. The late answer must not bring back a
    // reading for a filter that is no longer tracked.
    EXPECT_FALSE(g.service->isTracked(all));
    g.store->release();
    for (int i = 1; i < 5; ++i)
        ASSERT_TRUE(g.settle(filters[i]));
    EXPECT_FALSE(g.service->readings().contains(all));
}

TEST(RemindersService, OvertakenOrWithdrawnFetchesAreDropped)
{
    // A change of the store while a fetch runs: that answer is dropped and a
    // fresh fetch starts at once.
    RemindersRig f;
    f.store->hold(QStringLiteral("incomplete"));
    f.service->refreshIfStale(all, f.now);
    ASSERT_TRUE(test::waitUntil([&] { return f.store->waiting(); }));
    f.store->setReminders({open(QStringLiteral("new"), QStringLiteral("home"))});
    f.store->changed();
    // Gives pending events a turn, so that the change is handled while the first fetch is still
    // held.
    QCoreApplication::processEvents();
    f.store->release();
    ASSERT_TRUE(test::waitUntil([&] { return f.service->state(all).kind == Kind::ready; }));
    EXPECT_EQ(f.ids(all), (QStringList{"new"}));
    // One read for the overtaken fetch and one for the fresh one.
    EXPECT_EQ(f.store->count(QStringLiteral("incomplete")), 2);

    // Access withdrawn meanwhile: dropped, every reading denied, the lists gone.
    RemindersRig g;
    g.service->refreshIfStale(home, g.now);
    ASSERT_TRUE(g.settle(home));
    g.now = t0.addSecs(120);
    g.store->hold(QStringLiteral("incomplete"));
    g.service->refreshIfStale(all, g.now);
    ASSERT_TRUE(test::waitUntil([&] { return g.store->waiting(); }));
    // Only the store's access value changes and no change is announced, so the withdrawal has to
    // be noticed when the held answer comes in.
    g.store->access = ReminderAccess::denied;
    g.store->release();
    ASSERT_TRUE(test::waitUntil([&] { return g.service->state(all).kind == Kind::denied; }));
    // This filter was ready and had no fetch running, yet it loses its reading and its last good
    // items too.
    EXPECT_EQ(g.service->state(home).kind, Kind::denied);
    EXPECT_FALSE(g.service->lastGood(home));
    EXPECT_TRUE(g.service->lists().isEmpty());
}

TEST(RemindersService, NothingIsAskedBeforeTheUserAllowsItAndThenOnlyOnce)
{
    RemindersRig f;
    f.store->access = ReminderAccess::notDetermined;
    const QList<Filter> three{all, home, {QStringLiteral("work"), false}};
    for (const Filter& filter : three)
        f.service->refreshIfStale(filter, f.now);
    EXPECT_TRUE(f.service->needsConsent());
    EXPECT_EQ(f.service->state(all).kind, Kind::denied);
    // Refreshing never raises the system prompt by itself; only allowAccess leads to a request.
    EXPECT_EQ(f.store->accessRequests, 0);

    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("defaults.json")));
    // A second service on the same store, used to check that consent is written to the
    // preferences.
    RemindersService withPrefs(f.store, &prefs, [&] { return f.now; });
    withPrefs.allowAccess();
    EXPECT_TRUE(prefs.boolValue(RemindersService::consentKey));

    f.service->allowAccess();
    EXPECT_FALSE(f.service->needsConsent());
    // Both services share this counter, so the two allowAccess calls together made exactly one
    // request.
    EXPECT_EQ(f.store->accessRequests, 1);
    // The prompt is dismissed: consent is needed again, and nothing was read.
    f.store->answerAccess(false);
    EXPECT_TRUE(f.service->needsConsent());
    EXPECT_EQ(f.service->state(home).kind, Kind::denied);

    // Allowed again and granted: the filter that asked fetches; the others at
    // their next call, as their last fetch was cleared.
    f.service->allowAccess();
    EXPECT_EQ(f.store->accessRequests, 2);
    f.store->answerAccess(true);
    // Exactly one filter may be ready here. The clock has not moved since the first calls, so the
    // others fetch below only if no earlier fetch time still counts for them.
    ASSERT_TRUE(test::waitUntil([&] {
        int ready = 0;
        for (const Filter& filter : three)
            ready += f.service->state(filter).kind == Kind::ready;
        return ready == 1;
    }));
    for (const Filter& filter : three)
        f.service->refreshIfStale(filter, f.now);
    for (const Filter& filter : three)
        ASSERT_TRUE(test::waitUntil([&] { return f.service->state(filter).kind == Kind::ready; }));
    EXPECT_EQ(f.ids(home), (QStringList{"a", "b"}));
}

TEST(RemindersService, AnUnchangedAnswerIsNotPublishedAgain)
{
    RemindersRig f;
    f.service->refreshIfStale(all, f.now);
    ASSERT_TRUE(f.settle(all));
    int published = 0;
    // Connected after the first fetch has settled, so its publication is not counted. The forced
    // refresh reads the store again although the clock still stands at t0.
    QObject::connect(f.service.get(), &RemindersService::readingsChanged, [&] { ++published; });
    f.service->forceRefreshAll();
    ASSERT_TRUE(f.settle(all));
    EXPECT_EQ(published, 0);
}

TEST(RemindersService, WritesOnlyOverWhatTheTileShowed)
{
    RemindersRig f;
    const QString a = QStringLiteral("a");
    const ReminderFields shown = f.fieldsOf(a);
    ReminderFields target = shown;
    target.completed = true;
    target.completionDate = t0;

    struct Case {
        const char* name;
        std::function<void(RemindersRig&)> arrange;
        QString id;
        ReminderFailure failure;
    };
    // Each case gets a fresh rig. The arrange step runs after the expected fields were read, so it
    // acts as a change made between showing and writing.
    const Case cases[] = {
        {"changed elsewhere, if only its time", [](RemindersRig& x) { x.store->touch(QStringLiteral("a"), t0); }, a, ReminderFailure::changed},
        {"deleted", [](RemindersRig&) {}, QStringLiteral("nothing"), ReminderFailure::unavailable},
        {"read-only list", [](RemindersRig&) {}, QStringLiteral("c"), ReminderFailure::unavailable},
        {"refused save", [](RemindersRig& x) { x.store->refuseSaves = true; }, a, ReminderFailure::save},
        {"reads back otherwise", [](RemindersRig& x) { x.store->ignoreCompletion = true; }, a, ReminderFailure::changed},
        {"no access", [](RemindersRig& x) { x.store->access = ReminderAccess::notDetermined; }, a, ReminderFailure::unavailable},
    };
    for (const Case& c : cases) {
        RemindersRig x;
        x.service->refreshIfStale(all, x.now);
        ASSERT_TRUE(x.settle(all));
        const auto before = x.store->stored(c.id);
        // For an id the store does not know there is nothing to expect, so the fields of a stand
        // in.
        const ReminderFields expected = before ? before->fields : shown;
        c.arrange(x);
        ReminderFields ticked = expected;
        ticked.completed = true;
        ticked.completionDate = t0;
        const auto result = x.write(c.id, expected, ticked);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.failure(), c.failure) << c.name;
        const auto after = x.store->stored(c.id);
        // Whatever the reason for the failure, the store must not end up with the reminder
        // completed.
        EXPECT_FALSE(after && after->fields.completed) << c.name;
        // A conflict reads every tracked filter again.
        if (c.failure == ReminderFailure::changed) {
            // Two reads: the first fetch and the one the conflict starts. The clock has not moved,
            // so age alone would not have caused the second.
            EXPECT_TRUE(test::waitUntil([&] { return x.store->count(QStringLiteral("incomplete")) == 2 && !x.service->isFetching(all); }))
                << c.name;
        }
    }

    // Written: the fields read back carry the store's new modification time.
    const auto written = f.write(a, shown, target);
    ASSERT_TRUE(written.ok());
    EXPECT_TRUE(written.value().completed);
    EXPECT_EQ(written.value().completionDate, t0);
    EXPECT_EQ(written.value().modified, f.store->saveTime);
    // The modification time differs from the one in the target, so a following write has to expect
    // the returned fields, not those that were sent.
    EXPECT_EQ(f.fieldsOf(a), written.value());

    // A store that does not answer within the limit fails the write as a save.
    RemindersRig slow;
    slow.service->setWriteLimitMs(50);
    slow.store->hold(QStringLiteral("save"));
    // The fields come from another rig, which works because every rig starts with identical
    // reminders.
    const auto late = slow.write(a, shown, target);
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.failure(), ReminderFailure::save);
}

TEST(RemindersService, AppliedEditsShowAtOnceInEveryReadyReading)
{
    RemindersRig f;
    const Filter withDone{std::nullopt, true};
    f.service->refreshIfStale(all, f.now);
    f.service->refreshIfStale(withDone, f.now);
    ASSERT_TRUE(f.settle(all) && f.settle(withDone));

    ReminderFields moved = *f.service->state(all).items[0].editFields;
    // 29 March 2026 at 09:30, without seconds and without a zone, so the date is worked out in the
    // system zone.
    moved.due = DueComponents{2026, 3, 29, 9, 30, std::nullopt, std::nullopt};
    f.service->applyEdit(QStringLiteral("a"), moved);
    for (const Filter& filter : {all, withDone}) {
        const ReminderItem item = f.service->state(filter).items[0];
        EXPECT_EQ(item.editFields, moved);
        EXPECT_TRUE(item.dueHasTime);
        EXPECT_EQ(item.dueDate, ReminderEdit::date(moved.due, QTimeZone::systemTimeZone()));
        // The last good items have to follow the edit too, or a later fallback to them would show
        // the old fields.
        EXPECT_EQ(f.service->lastGood(filter), f.service->state(filter).items);
    }

    ReminderFields ticked = moved;
    ticked.completed = true;
    f.service->applyEdit(QStringLiteral("a"), ticked);
    EXPECT_EQ(f.ids(all), (QStringList{"b", "c"}));
    // The ticked reminder leaves the reading without completed ones but keeps its first place in
    // the other; the edit does not move it behind the open ones as a fetch would.
    EXPECT_EQ(f.ids(withDone), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(f.service->state(withDone).items[0].isCompleted);

    int published = 0;
    QObject::connect(f.service.get(), &RemindersService::readingsChanged, [&] { ++published; });
    f.service->applyEdit(QStringLiteral("nobody"), ticked);
    EXPECT_EQ(published, 0);
}

} // namespace qv::remindersservicetest
