/*
 * Drives a CalendarService through its fetches, evictions and access changes against a scripted
 * source, a settable clock and a settable access status. A refresh that leads to a fetch adds an
 * entry to the source's `asked` list; the test answers that entry by its index, and the result
 * shows in the service's state, bookkeeping and publish count. Time reaches the service in two
 * ways, as the moment passed to refreshIfStale() and through the fixture's clock, so a test that
 * depends on the time of a fetch has to keep both in step.
 */
#include "services/calendar/CalendarService.h"
#include "support/ScriptedCalendarSource.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using test::ScriptedCalendarSource;

// The id doubles as the title and the times follow from the hour alone, so two calls with the same
// arguments give equal events. The check that an equal answer publishes nothing rests on that.
CalendarEventItem item(const QString& id, int hour)
{
    CalendarEventItem e;
    e.id = id;
    e.title = id;
    e.startDate = QDateTime(QDate(2026, 3, 10), QTime(hour, 0), QTimeZone::utc());
    e.endDate = e.startDate.addSecs(3600);
    return e;
}

// The callbacks hold `this`, so a fixture must stay where it was built; a moved one would leave
// them reading the old object. Members are destroyed in reverse order, so the service goes before
// the status, the pending answer and the clock that its callbacks use.
struct ServiceFixture {
    ScriptedCalendarSource* source = new ScriptedCalendarSource;
    int status = CalendarAccess::fullAccess;
    int asks = 0;
    std::function<void(bool)> pendingAnswer;
    int consentRecords = 0;
    QDateTime clock = QDateTime(QDate(2026, 3, 10), QTime(8, 0), QTimeZone::utc());
    std::unique_ptr<CalendarService> service;
    int publishes = 0;

    ServiceFixture()
    {
        // The flag after each calendar marks the birthdays one, which a filter without a calendar
        // leaves out.
        source->list = {{{"work", "Work", Qt::blue, "Office"}, false},
                        {{"home", "Home", Qt::green, ""}, false},
                        {{"birthdays", "Birthdays", Qt::red, ""}, true}};
        CalendarAccess access;
        access.status = [this] { return status; };
        // Only stores the callback, so the dialog counts as open until a test calls pendingAnswer.
        // Calling that before any ask would throw, as the function is still empty.
        access.ask = [this](std::function<void(bool)> done) {
            ++asks;
            pendingAnswer = std::move(done);
        };
        access.recordConsent = [this] { ++consentRecords; };
        service = std::make_unique<CalendarService>(source, access);
        service->setClock([this] { return clock; });
        QObject::connect(service.get(), &CalendarService::readingsChanged, [this] { ++publishes; });
    }
    // Counts from the clock as it stands now, not from 08:00: once a test moves the clock, the
    // same argument means a later moment.
    QDateTime at(qint64 seconds) const { return clock.addSecs(seconds); }
    static void settle() { QCoreApplication::processEvents(); }
};

const CalendarService::Filter upcoming{};

} // namespace

TEST(CalendarService, StalenessAndRefreshesDuringAFetch)
{
    ServiceFixture f;
    f.service->refreshIfStale(upcoming, f.clock);
    ASSERT_EQ(f.source->asked.size(), 1);
    EXPECT_EQ(f.service->state(upcoming).kind, CalendarService::State::Kind::loading);
    // The upcoming window: 7 days back, 35 ahead, every calendar but birthdays.
    EXPECT_EQ(f.source->asked[0].query.calendarIDs, (QStringList{"work", "home"}));
    EXPECT_EQ(f.source->asked[0].query.window.start, f.at(-604800));
    EXPECT_EQ(f.source->asked[0].query.window.end, f.at(3024000));

    // A refresh while the fetch runs only marks the filter as used.
    f.service->refreshIfStale(upcoming, f.at(5));
    EXPECT_EQ(f.source->asked.size(), 1);
    EXPECT_EQ(f.service->bookkeeping(upcoming)->lastUsed, f.at(5));

    f.source->answer(0, {item("a", 9)});
    EXPECT_EQ(f.service->state(upcoming), CalendarService::State::ready({item("a", 9)}));
    f.service->refreshIfStale(upcoming, f.at(59));
    EXPECT_EQ(f.source->asked.size(), 1);
    f.service->refreshIfStale(upcoming, f.at(60));
    EXPECT_EQ(f.source->asked.size(), 2);

    // An equal answer publishes nothing but stamps the fetch.
    const int before = f.publishes;
    // From here at() counts from 08:01:00. The answer is stamped with this clock, not with the
    // moment given to the refresh that asked for it.
    f.clock = f.at(60);
    f.source->answer(1, {item("a", 9)});
    EXPECT_EQ(f.publishes, before);
    EXPECT_EQ(f.service->bookkeeping(upcoming)->lastFetch, f.clock);
    EXPECT_FALSE(f.service->bookkeeping(upcoming)->fetching);

    // In the error state half a minute is enough.
    f.service->setStateForTesting(upcoming, CalendarService::State::error("x"));
    // 08:01:29, which is 29 s after the last stamped fetch; the next refresh, at exactly 30 s, is
    // the first one let through.
    f.service->refreshIfStale(upcoming, f.at(29));
    EXPECT_EQ(f.source->asked.size(), 2);
    f.service->refreshIfStale(upcoming, f.at(30));
    EXPECT_EQ(f.source->asked.size(), 3);
}

TEST(CalendarService, AStoreChangeDuringAFetchDropsItsAnswerAndFetchesAgain)
{
    ServiceFixture f;
    f.service->refreshIfStale(upcoming, f.clock);
    const quint64 first = f.service->bookkeeping(upcoming)->generation;
    f.source->storeChanged();
    // Lets queued events run, so the change has reached the bookkeeping before it is checked.
    f.settle();
    EXPECT_TRUE(f.service->bookkeeping(upcoming)->refreshPending);
    EXPECT_EQ(f.source->asked.size(), 1);

    f.source->answer(0, {item("stale", 9)});
    ASSERT_EQ(f.source->asked.size(), 2); // repeated at once
    // The repeat carries a new generation, which is how a late answer to the first request can be
    // told from the one now awaited.
    EXPECT_EQ(f.service->bookkeeping(upcoming)->generation, first + 1);
    EXPECT_FALSE(f.service->lastGood(upcoming));
    f.source->answer(1, {item("fresh", 9)});
    EXPECT_EQ(f.service->lastGood(upcoming), QList<CalendarEventItem>{item("fresh", 9)});

    // An answer of an older generation changes nothing.
    const int before = f.publishes;
    // Answers request 0 a second time, after its repeat has already delivered.
    f.source->answer(0, {item("late", 9)});
    EXPECT_EQ(f.publishes, before);
    EXPECT_EQ(f.service->lastGood(upcoming), QList<CalendarEventItem>{item("fresh", 9)});
}

TEST(CalendarService, TheNinthFilterEvictsTheLeastRecentlyUsedOne)
{
    ServiceFixture f;
    QList<CalendarService::Filter> filters;
    for (int i = 0; i < 8; ++i) {
        const QDateTime start = QDateTime(QDate(2026, 1 + i, 1), QTime(0, 0), QTimeZone::utc());
        filters << CalendarService::Filter{std::nullopt, DateInterval{start, start.addDays(28)}};
        // Last used at 10 s to 17 s, one filter per request, so request i belongs to filters[i].
        // The windows start in different months, which keeps all eight filters distinct.
        f.service->refreshIfStale(filters.last(), f.at(10 + i));
    }
    // The first filter's fetch is still running: that does not protect it.
    for (int i = 1; i < 8; ++i)
        f.source->answer(i, {});
    // A ninth filter made with the oldest time stays; the oldest other goes.
    f.service->refreshIfStale(upcoming, f.at(0));
    // Its time of 0 s is older than the 10 s of filters[0], so choosing purely by the oldest use
    // would throw out the filter just added.
    EXPECT_TRUE(f.service->bookkeeping(upcoming));
    EXPECT_FALSE(f.service->bookkeeping(filters[0]));
    EXPECT_FALSE(f.service->readings().contains(filters[0]));
    EXPECT_TRUE(f.service->bookkeeping(filters[1]));

    // The evicted filter's late answer publishes nothing.
    const int before = f.publishes;
    f.source->answer(0, {item("late", 9)});
    EXPECT_EQ(f.publishes, before);
    EXPECT_FALSE(f.service->readings().contains(filters[0]));
}

TEST(CalendarService, CalendarsChosenPerFilter)
{
    ServiceFixture f;
    const CalendarService::Filter birthdays{QStringLiteral("birthdays"), std::nullopt};
    const CalendarService::Filter gone{QStringLiteral("gone"), std::nullopt};
    f.service->refreshIfStale(birthdays, f.clock);
    ASSERT_EQ(f.source->asked.size(), 1);
    EXPECT_EQ(f.source->asked[0].query.calendarIDs, QStringList{"birthdays"});

    // A calendar the store lacks is read as ready with nothing, without a query.
    f.service->refreshIfStale(gone, f.clock);
    EXPECT_EQ(f.source->asked.size(), 1);
    // The empty result is checked only after queued events have run; the test does not require it
    // to be there as soon as the refresh returns.
    f.settle();
    EXPECT_EQ(f.service->state(gone), CalendarService::State::ready({}));
    EXPECT_EQ(f.service->calendars().size(), 3);
    // Reading the state of a filter that was never refreshed gives idle.
    EXPECT_EQ(f.service->state(CalendarService::Filter{QStringLiteral("never"), std::nullopt}).kind, CalendarService::State::Kind::idle);
}

TEST(CalendarService, ConsentIsAskedOncePerTapAndDenialDiscardsEverything)
{
    ServiceFixture f;
    f.status = CalendarAccess::notDetermined;
    f.service->refreshIfStale(upcoming, f.clock);
    EXPECT_TRUE(f.service->needsConsent());
    EXPECT_EQ(f.service->state(upcoming).kind, CalendarService::State::Kind::denied);
    EXPECT_EQ(f.asks, 0); // nobody is asked without a tap
    EXPECT_TRUE(f.source->asked.isEmpty());

    f.service->allowAccess();
    EXPECT_EQ(f.consentRecords, 1);
    EXPECT_FALSE(f.service->needsConsent());
    EXPECT_EQ(f.asks, 1);
    // While the dialog is open, refreshes do nothing and no second dialog opens.
    f.service->refreshIfStale(upcoming, f.at(120));
    EXPECT_EQ(f.asks, 1);
    // A no while the status stays undetermined asks for consent again.
    f.pendingAnswer(false);
    EXPECT_TRUE(f.service->needsConsent());
    EXPECT_EQ(f.service->state(upcoming).kind, CalendarService::State::Kind::denied);
    f.service->refreshIfStale(upcoming, f.at(200));
    EXPECT_EQ(f.asks, 1); // a second dialog needs a second tap

    f.service->allowAccess();
    ASSERT_EQ(f.asks, 2);
    // The status has to change before the dialog's answer arrives, because that answer starts the
    // fetch at once: the request is expected without any further refresh.
    f.status = CalendarAccess::fullAccess;
    f.pendingAnswer(true);
    ASSERT_EQ(f.source->asked.size(), 1);
    f.source->answer(0, {item("a", 9)});
    EXPECT_EQ(f.service->lastGood(upcoming)->size(), 1);

    // Access lost while a fetch runs: the answer is refused and everything goes.
    f.service->refreshIfStale(upcoming, f.at(400));
    ASSERT_EQ(f.source->asked.size(), 2);
    // The request went out while access was still granted, so the loss has to be noticed when the
    // answer comes in. Events, last good list and calendars are all dropped then.
    f.status = CalendarAccess::denied;
    f.source->answer(1, {item("b", 9)});
    EXPECT_EQ(f.service->state(upcoming).kind, CalendarService::State::Kind::denied);
    EXPECT_FALSE(f.service->lastGood(upcoming));
    EXPECT_TRUE(f.service->calendars().isEmpty());

    // A tap while denied: no dialog, nothing held, no consent asked.
    f.service->allowAccess();
    EXPECT_EQ(f.asks, 2);
    EXPECT_FALSE(f.service->needsConsent());
    EXPECT_TRUE(f.service->calendars().isEmpty());
    EXPECT_TRUE(f.service->accessBlocked());
}

// With no filter in use there would be nothing to fetch after a yes, so the tap itself registers
// the upcoming filter, even before the dialog is answered.
TEST(CalendarService, AllowOnAnEmptyServiceFetchesTheUpcomingFilter)
{
    ServiceFixture f;
    f.status = CalendarAccess::notDetermined;
    f.service->allowAccess();
    EXPECT_TRUE(f.service->bookkeeping(upcoming));
    ASSERT_EQ(f.asks, 1);
    f.status = CalendarAccess::fullAccess;
    f.pendingAnswer(true);
    EXPECT_EQ(f.source->asked.size(), 1);
}

TEST(CalendarService, TheStatusIsCachedForThreeSeconds)
{
    ServiceFixture f;
    EXPECT_EQ(f.service->cachedStatus(), CalendarAccess::fullAccess);
    f.status = CalendarAccess::denied;
    f.clock = f.at(2);
    EXPECT_EQ(f.service->cachedStatus(), CalendarAccess::fullAccess);
    // The clock already stands at 08:00:02, so this makes it 08:00:03: three seconds after the
    // first read, the cached status no longer counts.
    f.clock = f.at(1);
    EXPECT_EQ(f.service->cachedStatus(), CalendarAccess::denied);
}
