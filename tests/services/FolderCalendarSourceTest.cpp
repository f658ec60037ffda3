/*
 * Puts .ics files into a temporary folder and follows them through FolderCalendarSource and
 * CalendarService to the events and calendars that come out. Readings are asynchronous:
 * refreshIfStale() starts one and the state for that filter goes from loading to ready, so the
 * tests wait on the state before they look at events. Two further tests need no service: one calls
 * the parser and the event mapping directly, the other covers the stored access status.
 */
#include "services/calendar/CalendarService.h"
#include "services/calendar/FolderCalendarSource.h"
#include "platform/ICalendarFolder.h"
#include "services/calendar/CalendarEventMapping.h"
#include "settings/Preferences.h"

#include "support/CalendarBombs.h"
#include "support/CalendarFixture.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QThread>
#include <atomic>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv;

namespace {

struct FolderService {
    QTemporaryDir dir;
    // Uses dir and is used by source below, so these members have to stay in this order.
    QString folder = dir.path() + QStringLiteral("/calendars");
    std::unique_ptr<CalendarService> service;
    // Handed to the service in the constructor and kept here for calls on the source itself, such
    // as lastReading(). Being initialized before the constructor body runs, the source is created
    // before its folder exists.
    FolderCalendarSource* source = new FolderCalendarSource(folder);

    FolderService()
    {
        QDir().mkpath(folder);
        CalendarAccess access;
        // Reports full access at once, so no test here depends on a stored permission or a dialog.
        access.status = [] { return int(CalendarAccess::fullAccess); };
        service = std::make_unique<CalendarService>(source, access);
    }
    // Gives false if the state isn't ready in time, so callers have to assert the result.
    bool readUpcoming()
    {
        service->refreshIfStale(CalendarService::Filter{}, QDateTime::currentDateTimeUtc());
        return test::waitUntil([this] { return service->state(CalendarService::Filter{}).kind == CalendarService::State::Kind::ready; });
    }
};

} // namespace

TEST(FolderCalendarSource, ReadsTheUpcomingEventsOfEveryFileWithRecurrencesExpanded)
{
    FolderService f;
    // Taken once and used for both writings of the calendar, so the second gives the same events
    // as the first.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(test::writeWorkCalendar(f.folder + "/work.ics", now));
    // Next to it: a file over the size cap, a link and a pipe, none of them read.
    {
        QFile big(f.folder + "/huge.ics");
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Sets the length without writing any data, so the large file costs little.
        ASSERT_TRUE(big.resize(50ll * 1024 * 1024));
    }
    // The link leads to a readable calendar. If it were followed, a second calendar would be
    // listed below.
    ASSERT_EQ(::symlink(QFile::encodeName(f.folder + "/work.ics").constData(), QFile::encodeName(f.folder + "/link.ics").constData()), 0);
    // Opening a pipe for reading normally blocks until somebody writes to it, so a source that
    // tried would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(f.folder + "/pipe.ics").constData(), 0600), 0);

    ASSERT_TRUE(f.readUpcoming());
    // A copy, so the ids can still be compared after the service has replaced its list.
    const auto events = *f.service->lastGood(CalendarService::Filter{});
    // Six instances of the weekly event and two others.
    ASSERT_EQ(events.size(), 8);
    QStringList titles;
    QSet<QString> ids;
    for (const auto& e : events) {
        titles << e.title;
        ids.insert(e.id);
        EXPECT_EQ(e.calendarTitle, "Work");
    }
    EXPECT_EQ(titles.count("Weekly sync"), 6);
    EXPECT_TRUE(titles.contains("Budget review"));
    EXPECT_FALSE(titles.contains("Old review"));
    EXPECT_EQ(ids.size(), 8); // instances never share an id
    // The file that reads is a calendar; the refused ones are not.
    const auto calendars = f.service->calendars();
    ASSERT_EQ(calendars.size(), 1);
    EXPECT_EQ(calendars[0].id, "work");
    EXPECT_EQ(calendars[0].title, "Work");

    // Rewritten: the watcher refreshes, and equal readings keep their ids.
    const QStringList before = [&] { QStringList s; for (const auto& e : events) s << e.id; return s; }();
    ASSERT_TRUE(test::writeWorkCalendar(f.folder + "/work.ics", now));
    QFile append(f.folder + "/work.ics");
    ASSERT_TRUE(append.open(QIODevice::Append));
    // Appended as a second VCALENDAR object in the same file, which the parser has to accept. The
    // event starts ten minutes from now and so counts as upcoming.
    append.write("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:late\r\nSUMMARY:Late addition\r\nDTSTART:"
                 + now.addSecs(600).toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    append.close();
    // Nothing here calls refreshIfStale(), so the new list has to come from the watcher. A reading
    // made between writing and appending may still show 8 events, hence the wait for 8 + 1.
    ASSERT_TRUE(test::waitUntil([&] { return f.service->lastGood(CalendarService::Filter{}).value_or(QList<CalendarEventItem>()).size() == 9; }));
    QStringList after;
    const QList<CalendarEventItem> again = f.service->lastGood(CalendarService::Filter{}).value_or(QList<CalendarEventItem>());
    for (const auto& e : again)
        if (e.title != "Late addition")
            after << e.id;
    // Compares the order as well as the ids.
    EXPECT_EQ(after, before);
}

// Beside an ordinary calendar, the two files that held a core for minutes
// (and kept the tile at "No upcoming events"): the reading answers within
// its budget with the ordinary events, and notes what it could not expand.
TEST(FolderCalendarSource, RecurrenceBombsBesideACalendarAreReadWithinTheBudget)
{
    FolderService f;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(test::writeFile(f.folder + "/seconds.ics", test::everySecondFile(now)));
    ASSERT_TRUE(test::writeFile(f.folder + "/yearly.ics", test::everyValueYearlyFile(now)));
    ASSERT_TRUE(test::writeWorkCalendar(f.folder + "/work.ics", now));
    f.service->refreshIfStale(CalendarService::Filter{}, now);
    // Still loading right after the call, so the caller is not held up while the files are
    // expanded.
    EXPECT_EQ(f.service->state(CalendarService::Filter{}).kind, CalendarService::State::Kind::loading);
    ASSERT_TRUE(test::waitUntil(
        [&] { return f.service->state(CalendarService::Filter{}).kind == CalendarService::State::Kind::ready; }, 10000));
    const auto events = f.service->state(CalendarService::Filter{}).events;
    EXPECT_LE(events.size(), platform::ICalendarBudget::defaultInstances);
    int work = 0;
    for (const auto& e : events)
        work += e.calendarTitle == "Work";
    EXPECT_EQ(work, 8); // every ordinary event is there
    EXPECT_EQ(f.source->lastReading().unexpanded, 10001);
    // Not expanding everything is counted apart from not reading a file: all three files were
    // read, and all three are listed as calendars.
    EXPECT_EQ(f.source->lastReading().unread, 0);
    EXPECT_EQ(f.service->calendars().size(), 3);
}

// A reading still running when its source goes (as at quit) is cancelled,
// not finished: the job ends within moments, though its budget allowed minutes.
TEST(FolderCalendarSource, AReadingStillRunningIsCancelledWhenItsSourceGoes)
{
    // Static because a message handler is a plain function pointer and its lambda can't capture;
    // atomic because a message may come from the thread that does the reading.
    static std::atomic_int cancelledLines{0};
    // Reset here, since a static keeps its value if the test is repeated in the same process.
    cancelledLines = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.startsWith(QStringLiteral("A calendar reading was cancelled")))
            ++cancelledLines;
    });
    // Lets info messages of this category through to the handler, which looks for the line about
    // the cancelled reading.
    QLoggingCategory::setFilterRules(QStringLiteral("quorvane.calendar.info=true"));
    {
        FolderService f;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        ASSERT_TRUE(test::writeFile(f.folder + "/seconds.ics", test::everySecondFile(now)));
        // Raised so far that the reading can't end by using up its budget; only the source going
        // away should stop it.
        f.source->setBudgetForTesting(1000000000, 600000);
        f.service->refreshIfStale(CalendarService::Filter{}, now);
        QThread::msleep(300);
        // Makes sure there is something to cancel: a reading already finished would never log the
        // line.
        EXPECT_EQ(f.service->state(CalendarService::Filter{}).kind, CalendarService::State::Kind::loading);
    }
    QElapsedTimer clock;
    // Started after the fixture is gone, so the two seconds run from the end of its teardown.
    clock.start();
    EXPECT_TRUE(test::waitUntil([] { return cancelledLines > 0; }, 2000));
    EXPECT_LT(clock.elapsed(), 2000);
    // Rules and handler apply to the whole process, so both are put back for the tests that
    // follow.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
}

TEST(FolderCalendarSource, AnUnknownCalendarReadsAsReadyWithNothing)
{
    FolderService f;
    ASSERT_TRUE(test::writeWorkCalendar(f.folder + "/work.ics", QDateTime::currentDateTimeUtc()));
    // The state is kept by filter, so refreshing and asking both use this one. An id no file has
    // must still end in ready, or the wait would run out.
    const CalendarService::Filter gone{QStringLiteral("gone"), std::nullopt};
    f.service->refreshIfStale(gone, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(test::waitUntil([&] { return f.service->state(gone).kind == CalendarService::State::Kind::ready; }));
    EXPECT_TRUE(f.service->state(gone).events.isEmpty());
}

TEST(FolderCalendarSource, EventsWithoutTitleOrIdGetStableFallbacks)
{
    // The first two events have neither UID nor SUMMARY and differ only in their dates; the other
    // two share a UID and differ in their start.
    const QByteArray text = "BEGIN:VCALENDAR\r\n"
                            "BEGIN:VEVENT\r\nDTSTART:20260310T090000Z\r\nDTEND:20260310T100000Z\r\nEND:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nDTSTART:20260311T090000Z\r\nDTEND:20260311T100000Z\r\nEND:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nUID:twice\r\nSUMMARY:Copy\r\nDTSTART:20260312T090000Z\r\nEND:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nUID:twice\r\nSUMMARY:Copy\r\nDTSTART:20260313T090000Z\r\nEND:VEVENT\r\n"
                            "END:VCALENDAR\r\n";
    // Holds all four starts, 10 to 13 March, so none is lost to the window.
    const DateInterval window{QDateTime(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc()),
                              QDateTime(QDate(2026, 4, 1), QTime(0, 0), QTimeZone::utc())};
    // Parses the text anew each time, so a fallback id made at random would differ between the two
    // readings.
    const auto read = [&] {
        const auto doc = platform::ICalendarDocument::parse(text, platform::ICalendarKind::Event, "home");
        return CalendarEventMapping::finished(CalendarEventMapping::events(doc, "home", window), "New Event");
    };
    const auto first = read(), second = read();
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first[0].title, "New Event");
    EXPECT_EQ(first, second); // equal readings compare equal: nothing is republished
    QSet<QString> ids;
    for (const auto& e : first)
        ids.insert(e.id);
    EXPECT_EQ(ids.size(), 4); // a UID met twice still gives two ids
    // The text gives no colour, so the grey is the fallback.
    EXPECT_EQ(first[0].calendarColor, CalendarEventItem::neutralGrey());
}

TEST(CalendarAccess, OnlyTheNumbersTwoAndThreeAreAStatus)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath("defaults.json"));
    struct Case {
        QVariant stored;
        // The type counts as well as the number: the text "3" would convert to 3 but still reads
        // as 0.
        int status;
    } cases[] = {{3, 3}, {2, 2}, {QStringLiteral("3"), 0}, {7, 0}, {-1, 0}, {1, 0}, {true, 0}, {QVariant(), 0}};
    for (const Case& c : cases) {
        // An invalid QVariant stands for no entry at all. The key is removed, or the value from
        // the case before would still be there.
        if (c.stored.isValid())
            prefs.setValue(CalendarAccess::accessKey, c.stored);
        else
            prefs.remove(CalendarAccess::accessKey);
        EXPECT_EQ(CalendarAccess::statusFrom(prefs), c.status) << qPrintable(c.stored.toString());
    }
    // A yes in the dialog stores full access and the consent; a no stores nothing.
    std::function<void(std::function<void(bool)>)> prompt = [](std::function<void(bool)> done) { done(false); };
    // Takes the address of prompt, so assigning a new function to it below changes the answer to
    // the next ask(). It has to outlive access.
    CalendarAccess access = CalendarAccess::stored(prefs, &prompt);
    prefs.remove(CalendarAccess::accessKey);
    // Starts as true, so the false expected below can only have come from the callback.
    bool answered = true;
    access.ask([&](bool granted) { answered = granted; });
    EXPECT_FALSE(answered);
    EXPECT_EQ(access.status(), 0);
    prompt = [](std::function<void(bool)> done) { done(true); };
    access.ask([&](bool granted) { answered = granted; });
    EXPECT_TRUE(answered);
    EXPECT_EQ(access.status(), 3);
    access.recordConsent();
    EXPECT_TRUE(prefs.holdsBool(CalendarAccess::consentKey));
}
