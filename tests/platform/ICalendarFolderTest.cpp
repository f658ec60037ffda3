/*
 * Tests the way from iCalendar bytes to dated instances. The helpers build calendar text, which is
 * parsed into a document of components and expanded by occurrences() for a window that includes
 * its start and excludes its end. An occurrence refers to its component by index, so it has
 * meaning only with the document it came from. The budget tests pass an ICalendarBudget along to
 * see where work stops, and the folder tests use real files, a link and a pipe. Tests that depend
 * on local time pin the zone first, as floating and all-day values are read in it.
 */
#include "platform/ICalendarFolder.h"

#include "support/CalendarBombs.h"
#include "support/ScopedZone.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv::platform;

namespace {

// Wraps the body in a calendar and gives each line a CRLF end. The ends become LF first; turning
// LF into CRLF straight away would make CR CR LF of those already written that way.
QByteArray icsCalendar(const QByteArray& head, const QByteArray& body)
{
    QByteArray out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quorvane tests//EN\r\n" + head + body
        + "END:VCALENDAR\r\n";
    return out.replace("\r\n", "\n").replace("\n", "\r\n");
}

// The lines need a final newline of their own, or END:VEVENT is glued to the last property.
QByteArray icsEvent(const QByteArray& lines) { return "BEGIN:VEVENT\n" + lines + "END:VEVENT\n"; }

void writeIcs(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Takes the zone from the text, so the trailing Z matters: without it the time would be read as
// local before the conversion.
QDateTime utcAt(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC(); }

// Keeps the order of the list, so that comparing titles also checks how occurrences() sorts.
QStringList icsTitles(const ICalendarDocument& doc, const std::vector<ICalendarOccurrence>& list)
{
    QStringList out;
    for (const ICalendarOccurrence& o : list)
        out << doc.components[size_t(o.component)].summary;
    return out;
}

// Runs the event loop until `count` has moved past `seen`, or the time is up.
bool waitForChanges(const int& count, int seen, int ms)
{
    // count is a reference because the signal handler raises it while the loop below runs. seen is
    // the count already accounted for, so a change that came before the call is noticed at once.
    QDeadlineTimer deadline(ms);
    while (count <= seen && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return count > seen;
}

} // namespace

TEST(ICalendarFolder, ReadsCalendarsAndListsWithTheirFields)
{
    qv::test::ScopedZone zone("Europe/Berlin");
    // Mixes what has to be kept, changed and dropped: an escaped comma, markup, a lower-case
    // status, and a journal entry, which is of neither kind asked for.
    const QByteArray text = icsCalendar("X-WR-CALNAME:Work\nCOLOR:#3366ffcc\n",
                                     icsEvent("UID:a1\nSUMMARY:Budget\\, review <b>x</b>\nDTSTART;TZID=Europe/Berlin:"
                                           "20260310T090000\nDTEND;TZID=Europe/Berlin:20260310T100000\n"
                                           "LOCATION:Room 4\nSTATUS:confirmed\n")
                                         + "BEGIN:VTODO\nUID:t1\nSUMMARY:Groceries\nDUE;VALUE=DATE:20260311\n"
                                           "PRIORITY:5\nSTATUS:COMPLETED\nCOMPLETED:20260309T120000Z\n"
                                           "LAST-MODIFIED:20260309T120500Z\nEND:VTODO\n"
                                         + "BEGIN:VJOURNAL\nUID:j\nSUMMARY:skip\nEND:VJOURNAL\n");

    const ICalendarDocument both = ICalendarDocument::parse(text, ICalendarKind::Event | ICalendarKind::Todo, "work");
    EXPECT_EQ(both.id, "work");
    EXPECT_EQ(both.title, "Work");
    ASSERT_TRUE(both.color);
    EXPECT_EQ(*both.color, QColor(0x33, 0x66, 0xff, 0xcc)); // alpha last, as calendar apps write it
    ASSERT_EQ(both.components.size(), 2u);

    const ICalendarComponent& e = both.components[0];
    EXPECT_EQ(e.kind, ICalendarKind::Event);
    EXPECT_EQ(e.summary, "Budget, review <b>x</b>"); // unescaped, markup kept as text
    EXPECT_EQ(e.location, "Room 4");
    EXPECT_EQ(e.status, "CONFIRMED");
    ASSERT_TRUE(e.start && e.end);
    EXPECT_EQ(e.start->tzid, "Europe/Berlin");
    EXPECT_EQ(e.start->toDateTime(), utcAt("2026-03-10T08:00:00Z"));
    EXPECT_FALSE(e.recurs());

    const ICalendarComponent& t = both.components[1];
    EXPECT_EQ(t.kind, ICalendarKind::Todo);
    ASSERT_TRUE(t.due);
    EXPECT_TRUE(t.due->isDate());
    EXPECT_EQ(t.due->date, QDate(2026, 3, 11));
    EXPECT_EQ(t.priority, 5);
    EXPECT_EQ(t.status, "COMPLETED");
    EXPECT_EQ(t.completed, utcAt("2026-03-09T12:00:00Z"));
    EXPECT_EQ(t.lastModified, utcAt("2026-03-09T12:05:00Z"));

    // Kinds not asked for are left out; NAME wins over X-WR-CALNAME; no name: the id.
    const auto todos = ICalendarDocument::parse(text, ICalendarKind::Todo, "work");
    ASSERT_EQ(todos.components.size(), 1u);
    EXPECT_EQ(todos.components[0].uid, "t1");
    EXPECT_EQ(ICalendarDocument::parse(icsCalendar("NAME:Home\nX-WR-CALNAME:Other\nCOLOR:tomato\n", ""),
                                       ICalendarKind::Event, "h").title,
              "Home");
    const auto plain = ICalendarDocument::parse(icsCalendar("", ""), ICalendarKind::Event, "family");
    EXPECT_EQ(plain.title, "family");
    EXPECT_FALSE(plain.color);
}

TEST(ICalendarFolder, TimesAreReadInTheZoneTheyName)
{
    // Chicago differs from the zones named in the cases, so a fallback to the system zone shows in
    // the result. On 10 March 2026 it is already in summer time, five hours behind UTC: a floating
    // 09:00 is 14:00Z and the start of the day 05:00Z. New York is four behind, Berlin still one
    // ahead.
    qv::test::ScopedZone zone("America/Chicago");
    struct Case {
        const char* line;
        const char* expected; // UTC
    } cases[] = {
        {"DTSTART;TZID=Europe/Berlin:20260310T090000", "2026-03-10T08:00:00Z"},
        {"DTSTART;TZID=/freeassociation.sourceforge.net/America/New_York:20260310T090000", "2026-03-10T13:00:00Z"},
        {"DTSTART;TZID=W. Europe Standard Time:20260310T090000", "2026-03-10T08:00:00Z"},
        {"DTSTART;TZID=Mars/Olympus:20260310T090000", "2026-03-10T14:00:00Z"}, // unknown: floating, system zone
        {"DTSTART:20260310T090000", "2026-03-10T14:00:00Z"},                   // floating
        {"DTSTART:20260310T090000Z", "2026-03-10T09:00:00Z"},
        {"DTSTART;VALUE=DATE:20260310", "2026-03-10T05:00:00Z"}, // a day: its start in the system zone
    };
    for (const Case& c : cases) {
        const auto doc = ICalendarDocument::parse(icsCalendar("", icsEvent(QByteArray("UID:x\n") + c.line + "\n")),
                                                  ICalendarKind::Event);
        ASSERT_EQ(doc.components.size(), 1u) << c.line;
        ASSERT_TRUE(doc.components[0].start) << c.line;
        EXPECT_EQ(doc.components[0].start->toDateTime(), utcAt(c.expected)) << c.line;
    }
}

TEST(ICalendarFolder, EventsInAWindowWithLengthsAndEdges)
{
    qv::test::ScopedZone zone("UTC");
    // Several events sit on the window's edges. Before ends exactly at the start and Late begins
    // exactly at the end, so both stay out, while Edge, with no length at all, lies on the start
    // and counts.
    const auto doc = ICalendarDocument::parse(
        icsCalendar("", icsEvent("UID:timed\nSUMMARY:Timed\nDTSTART:20260310T090000Z\nDTEND:20260310T100000Z\n")
                         + icsEvent("UID:day\nSUMMARY:Day\nDTSTART;VALUE=DATE:20260311\n")
                         + icsEvent("UID:trip\nSUMMARY:Trip\nDTSTART;VALUE=DATE:20260312\nDTEND;VALUE=DATE:20260315\n")
                         + icsEvent("UID:back\nSUMMARY:Backwards\nDTSTART:20260310T120000Z\nDTEND:20260310T080000Z\n")
                         + icsEvent("UID:dur\nSUMMARY:Duration\nDTSTART:20260310T130000Z\nDURATION:PT90M\n")
                         + icsEvent("SUMMARY:Edge\nDTSTART:20260310T000000Z\n") // zero length at the window's start
                         + icsEvent("UID:before\nSUMMARY:Before\nDTSTART:20260309T230000Z\nDTEND:20260310T000000Z\n")
                         + icsEvent("UID:late\nSUMMARY:Late\nDTSTART:20260320T000000Z\n")), // at the window's end
        ICalendarKind::Event);
    const auto list = doc.occurrences(utcAt("2026-03-10T00:00:00Z"), utcAt("2026-03-20T00:00:00Z"));
    EXPECT_EQ(icsTitles(doc, list), (QStringList{"Edge", "Timed", "Backwards", "Duration", "Day", "Trip"}));
    auto find = [&](const QString& title) {
        for (const auto& o : list)
            if (doc.components[size_t(o.component)].summary == title)
                return o;
        return ICalendarOccurrence{};
    };
    EXPECT_EQ(find("Backwards").end, find("Backwards").start); // an end before the start: zero length
    EXPECT_EQ(find("Duration").end, utcAt("2026-03-10T14:30:00Z"));
    EXPECT_TRUE(find("Day").allDay);
    EXPECT_EQ(find("Day").end, utcAt("2026-03-12T00:00:00Z")); // a DATE without an end lasts its day
    // DTEND is exclusive: the trip covers the 12th to the 14th and ends as the 15th begins.
    EXPECT_EQ(find("Trip").end, utcAt("2026-03-15T00:00:00Z"));
    EXPECT_TRUE(find("Trip").recurrenceKey.isEmpty());
}

TEST(ICalendarFolder, RecurrencesAreExpandedInTheirOwnWallTime)
{
    qv::test::ScopedZone zone("Europe/Berlin");
    // Eight Sundays at 10:00, from 1 March to 19 April. EXDATE removes the 15th, yet that day
    // still uses up one of the eight.
    const QByteArray series = icsEvent(
        "UID:weekly\nSUMMARY:Standup\nDTSTART;TZID=Europe/Berlin:20260301T100000\n"
        "DTEND;TZID=Europe/Berlin:20260301T103000\nRRULE:FREQ=WEEKLY;COUNT=8\n"
        "EXDATE;TZID=Europe/Berlin:20260315T100000\n");
    const QByteArray moved = icsEvent("UID:weekly\nRECURRENCE-ID;TZID=Europe/Berlin:20260322T100000\n"
                                   "SUMMARY:Standup (moved)\nDTSTART;TZID=Europe/Berlin:20260323T150000\n"
                                   "DTEND;TZID=Europe/Berlin:20260323T153000\n");
    const QByteArray endless = icsEvent("UID:daily\nSUMMARY:Daily\nDTSTART:20000101T070000Z\nRRULE:FREQ=DAILY\n");
    const QByteArray minutely = icsEvent("UID:m\nSUMMARY:Minutely\nDTSTART:20260301T000000Z\nRRULE:FREQ=MINUTELY\n");
    const auto doc = ICalendarDocument::parse(icsCalendar("", series + moved + endless + minutely), ICalendarKind::Event);

    const QDateTime from = utcAt("2026-03-05T00:00:00Z");
    const QDateTime to = utcAt("2026-04-13T00:00:00Z");
    std::vector<ICalendarOccurrence> weekly;
    int daily = 0;
    int everyMinute = 0;
    for (const auto& o : doc.occurrences(from, to)) {
        const QString uid = doc.components[size_t(o.component)].uid;
        // The moved instance is a component of its own but shares the UID, so it is collected here
        // too.
        if (uid == "weekly")
            weekly.push_back(o);
        daily += uid == "daily";
        everyMinute += uid == "m";
    }
    // Mar 8, (15 excluded), 22 moved to the 23rd, 29 (summer time), Apr 5, 12: the 19th is past the window.
    ASSERT_EQ(weekly.size(), 5u);
    EXPECT_EQ(weekly[0].start, utcAt("2026-03-08T09:00:00Z"));
    EXPECT_EQ(weekly[1].start, utcAt("2026-03-23T14:00:00Z"));
    EXPECT_EQ(doc.components[size_t(weekly[1].component)].summary, "Standup (moved)");
    // The key keeps the original slot, 22 March 10:00 in Berlin, written in UTC, so the instance
    // stays recognisable wherever it is moved.
    EXPECT_EQ(weekly[1].recurrenceKey, "20260322T090000Z");
    EXPECT_EQ(weekly[2].start, utcAt("2026-03-29T08:00:00Z")); // 10:00 local after the change
    EXPECT_EQ(weekly[2].end, utcAt("2026-03-29T08:30:00Z"));
    EXPECT_EQ(weekly[4].start, utcAt("2026-04-12T08:00:00Z"));
    EXPECT_EQ(daily, 39);         // a rule without an end is bounded by the window
    // The window alone would let 39 times 1,440 minutes through, which is 56,160.
    EXPECT_EQ(everyMinute, 500);  // and by the count cap

    // An UNTIL in UTC is compared with the instances' moments, not their wall time.
    const auto until = ICalendarDocument::parse(
        icsCalendar("", icsEvent("UID:u\nDTSTART;TZID=Europe/Berlin:20260301T100000\n"
                           "RRULE:FREQ=DAILY;UNTIL=20260303T090000Z\n")),
        ICalendarKind::Event);
    // UNTIL 09:00Z is 10:00 in Berlin, the very moment of the third instance, which still counts.
    // Taken as wall time, 10:00 would lie after 09:00 and two would be left.
    EXPECT_EQ(until.occurrences(utcAt("2026-02-01T00:00:00Z"), utcAt("2026-04-01T00:00:00Z")).size(), 3u);

    // Instances get distinct, stable ids; a UID-less event's id is stable across readings.
    QSet<QString> ids;
    for (const auto& o : weekly)
        ids.insert(doc.occurrenceId("work", o));
    EXPECT_EQ(ids.size(), 5);
    // Two events with the same title and no UID, so that just the start tells them apart.
    const QByteArray anonymous = icsCalendar("", icsEvent("SUMMARY:No id\nDTSTART:20260310T090000Z\n")
                                                  + icsEvent("SUMMARY:No id\nDTSTART:20260311T090000Z\n"));
    const auto a = ICalendarDocument::parse(anonymous, ICalendarKind::Event);
    const auto b = ICalendarDocument::parse(anonymous, ICalendarKind::Event);
    const auto la = a.occurrences(from, to);
    const auto lb = b.occurrences(from, to);
    ASSERT_EQ(la.size(), 2u);
    EXPECT_EQ(a.occurrenceId("work", la[0]), b.occurrenceId("work", lb[0]));
    EXPECT_NE(a.occurrenceId("work", la[0]), a.occurrenceId("work", la[1]));
    // The calendar's id is part of the instance id, so the same event in two calendars does not
    // clash.
    EXPECT_NE(a.occurrenceId("work", la[0]), a.occurrenceId("home", la[0]));
}

TEST(ICalendarFolder, DamagedTextGivesWhatCouldBeReadAndNeverCrashes)
{
    const QByteArray good = icsCalendar("", icsEvent("UID:ok\nSUMMARY:Fine\nDTSTART:20260310T090000Z\n"));
    // Noise that is the same in each run: 7919 is odd, so 256 steps in a row give each byte value
    // once.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 7919) & 0xff));
    const QByteArray inputs[] = {
        good.left(good.size() / 2),  // truncated
        binary,
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:2026\r\nRRULE:FREQ=NONSENSE;COUNT=-4\r\n",
        "not a calendar at all",
        QByteArray(),
        icsCalendar("", icsEvent("UID:x\nDTSTART:20260310T090000Z\nRRULE:FREQ=WEEKLY;UNTIL=garbage\n")),
    };
    for (const QByteArray& in : inputs) {
        const auto doc = ICalendarDocument::parse(in, ICalendarKind::Event | ICalendarKind::Todo, "x");
        (void)doc.occurrences(utcAt("2026-01-01T00:00:00Z"), utcAt("2027-01-01T00:00:00Z"));
    }
    const auto half = ICalendarDocument::parse(good.left(good.indexOf("END:VEVENT")), ICalendarKind::Event);
    EXPECT_LE(half.components.size(), 1u);
}

TEST(ICalendarFolder, ReadsOnlyRegularFilesUnderTheCap)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QByteArray work = icsCalendar("X-WR-CALNAME:Work\n", icsEvent("UID:w\nSUMMARY:W\nDTSTART:20260310T090000Z\n"));
    writeIcs(root + "/work.ics", work);
    writeIcs(root + "/home.ICS", icsCalendar("", ""));
    writeIcs(root + "/.hidden.ics", work);
    writeIcs(root + "/notes.txt", work);
    QDir(root).mkdir("folder.ics");
    ASSERT_EQ(::symlink(QFile::encodeName(root + "/work.ics").constData(),
                        QFile::encodeName(root + "/link.ics").constData()),
              0);
    // Opening a pipe without a writer would block, so the type has to be checked before reading.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/pipe.ics").constData(), 0600), 0);
    {
        QFile big(root + "/big.ics"); // 50 MB, sparse: refused without being read
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(50ll * 1024 * 1024));
    }

    const ICalendarFolder folder(root);
    // Listing looks at names and types: the ending matches in either case, and the hidden file,
    // the text file, the subfolder, the link and the pipe are left out. Size is judged on reading,
    // so big.ics is listed.
    EXPECT_EQ(folder.fileNames(), (QStringList{"big.ics", "home.ICS", "work.ics"}));
    EXPECT_EQ(folder.read("big.ics", ICalendarKind::Event).status, ICalendarFolder::ReadStatus::TooLarge);
    EXPECT_EQ(folder.read("link.ics", ICalendarKind::Event).status, ICalendarFolder::ReadStatus::NotRegular);
    EXPECT_EQ(folder.read("pipe.ics", ICalendarKind::Event).status, ICalendarFolder::ReadStatus::NotRegular);
    EXPECT_EQ(folder.read("gone.ics", ICalendarKind::Event).status, ICalendarFolder::ReadStatus::Missing);
    // A name that leads out of the folder is refused as such; Missing is for a plain name with no
    // file.
    EXPECT_EQ(folder.read("../work.ics", ICalendarKind::Event).status, ICalendarFolder::ReadStatus::Failed);

    const auto all = folder.readAll(ICalendarKind::Event);
    // big.ics is left out without spoiling the rest; the ids are the file names without their
    // ending, in name order.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, "home");
    EXPECT_EQ(all[1].id, "work");
    EXPECT_EQ(all[1].title, "Work");
    EXPECT_EQ(all[1].components.size(), 1u);
    EXPECT_TRUE(ICalendarFolder(root + "/missing").readAll(ICalendarKind::Event).empty());
}

TEST(ICalendarFolder, TheWatcherTellsOfChangesOnceTheFolderExists)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/calendars";
    // Made before its folder exists, so it first has to notice the folder being created.
    ICalendarFolderWatcher watcher(folder, nullptr, 20);
    int changes = 0;
    QObject::connect(&watcher, &ICalendarFolderWatcher::changed, [&] { ++changes; });

    writeIcs(dir.path() + "/grid.json", "{}"); // the parent's own files are not the folder's
    EXPECT_FALSE(waitForChanges(changes, 0, 300));

    ASSERT_TRUE(QDir().mkpath(folder));
    // Each wait asks for one more signal than the last: at least one after creating the folder,
    // two after the new file, then three and four.
    ASSERT_TRUE(waitForChanges(changes, 0, 3000));
    writeIcs(folder + "/work.ics", icsCalendar("", ""));
    ASSERT_TRUE(waitForChanges(changes, 1, 3000));
    { // rewritten in place
        // Appending leaves the folder's entries as they were, so this change shows in the file
        // alone.
        QFile f(folder + "/work.ics");
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\r\n");
    }
    ASSERT_TRUE(waitForChanges(changes, 2, 3000));
    ASSERT_TRUE(QFile::remove(folder + "/work.ics"));
    EXPECT_TRUE(waitForChanges(changes, 3, 3000));
}

namespace {

struct RuleCase {
    const char* start; // DTSTART, UTC
    const char* rule;
    int count;         // instances in [2026-03-28, +42 days)
    const char* first; // the first of them, or empty
};

} // namespace

// Rules walked from the window on give the instances the standard's rules
// give (these agree with libical where libical follows it).
TEST(ICalendarFolder, RulesAreWalkedToTheWindowByArithmetic)
{
    // COUNT runs from DTSTART, not from the window: with 40 from 1 March, 28 March is the 28th
    // instance and 9 April the 40th, which makes 13. Every other week from 3 March meets the
    // window in the weeks of 30 March, 13 April and 27 April, two days each, so 6. For HOURLY with
    // INTERVAL=5 the window opens 648 hours after the start; 130 steps reach hour 650, so the
    // first instance is at 02:00.
    const RuleCase cases[] = {
        {"20260301T090000Z", "FREQ=DAILY;COUNT=40", 13, "2026-03-28T09:00:00Z"},
        {"20260301T090000Z", "FREQ=DAILY;UNTIL=20260410T000000Z", 13, "2026-03-28T09:00:00Z"},
        {"20260303T100000Z", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH", 6, "2026-03-31T10:00:00Z"},
        {"20260131T080000Z", "FREQ=MONTHLY;BYMONTHDAY=31", 1, "2026-03-31T08:00:00Z"},
        {"20200426T120000Z", "FREQ=YEARLY;BYMONTH=4;BYDAY=-1SU", 1, "2026-04-26T12:00:00Z"},
        {"20250113T093000Z", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", 2, "2026-03-31T09:30:00Z"},
        {"20260301T000000Z", "FREQ=HOURLY;INTERVAL=5", 202, "2026-03-28T02:00:00Z"},
        {"20250113T093000Z", "FREQ=WEEKLY;BYDAY=MO,WE;BYHOUR=9,17;BYSETPOS=1,-1", 12, "2026-03-30T09:30:00Z"},
        {"20240229T120000Z", "FREQ=YEARLY;BYYEARDAY=100", 1, "2026-04-10T12:00:00Z"},
        {"19700101T000000Z", "FREQ=YEARLY;BYWEEKNO=15;BYDAY=FR", 1, "2026-04-10T00:00:00Z"},
        // An event every second from 400 days ago starts at the window, capped.
        {"20250222T000000Z", "FREQ=SECONDLY", 500, "2026-03-28T00:00:00Z"},
        {"20260301T090000Z", "FREQ=DAILY;BYMONTH=13", 0, ""}, // a value out of range
    };
    // The window runs to 9 May, itself excluded. It holds two last weekdays of a month, 31 March
    // and 30 April, for BYSETPOS=-1, and six weeks for BYSETPOS=1,-1, which takes the Monday 09:30
    // and the Wednesday 17:30 out of four times a week.
    const QDateTime from = utcAt("2026-03-28T00:00:00Z");
    const QDateTime to = from.addDays(42);
    for (const RuleCase& c : cases) {
        const auto doc = ICalendarDocument::parse(
            icsCalendar("", icsEvent(QByteArray("UID:r\nDTSTART:") + c.start + "\nRRULE:" + c.rule + "\n")), ICalendarKind::Event);
        const auto list = doc.occurrences(from, to);
        EXPECT_EQ(int(list.size()), c.count) << c.rule;
        if (!list.empty()) {
            EXPECT_EQ(list.front().start, utcAt(c.first)) << c.rule;
        }
    }
}

// The two files that held a core for minutes: 10,000 events every second
// from 400 days ago, and one yearly rule listing every value. One reading of
// both stays inside its budget, fills what it can and notes what it cut.
TEST(ICalendarFolder, RecurrenceBombsAreReadWithinTheBudget)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime from = now.addDays(-7);
    const QDateTime to = now.addDays(35);
    // One budget runs through both parses and both expansions, as its limits are for the whole
    // reading.
    ICalendarBudget budget;
    const auto seconds = ICalendarDocument::parse(qv::test::everySecondFile(now), ICalendarKind::Event, "s", &budget);
    const auto yearly = ICalendarDocument::parse(qv::test::everyValueYearlyFile(now), ICalendarKind::Event, "y", &budget);
    ASSERT_EQ(seconds.components.size(), 10000u);
    ASSERT_EQ(yearly.components.size(), 1u);
    // The first file could use up the instances by itself: 10,000 series of up to 500 each ask for
    // five million. A share of half leaves some for the second file, and is lifted before its
    // turn.
    budget.setShare(budget.instancesLeft() / 2);
    const auto a = seconds.occurrences(from, to, ICalendarDocument::maxInstancesPerEvent, &budget);
    budget.setShare(-1);
    const auto b = yearly.occurrences(from, to, ICalendarDocument::maxInstancesPerEvent, &budget);
    EXPECT_LT(budget.cpuMsUsed(), 2000);
    EXPECT_FALSE(budget.cancelled());
    EXPECT_LE(qint64(a.size() + b.size()), ICalendarBudget::defaultInstances);
    EXPECT_GT(a.size(), 1000u);
    // Every instance lies in the window; the yearly rule's are one second apart from its start.
    for (const auto& o : a)
        ASSERT_TRUE(o.start >= from.addSecs(-1) && o.start < to);
    ASSERT_EQ(b.size(), size_t(ICalendarDocument::maxInstancesPerEvent));
    // The window starts at a fraction of a second and instances fall on whole ones, so up to a
    // second between them is fine.
    EXPECT_LE(from.secsTo(b.front().start), 1);
    EXPECT_EQ(b.front().start.secsTo(b.back().start), ICalendarDocument::maxInstancesPerEvent - 1);
    // The 10,000 series and the yearly rule were each cut short, and each is counted.
    EXPECT_EQ(budget.unexpanded(), 10001);
}

// A budget ends a reading at its limit: parsing stops and keeps nothing, a
// spent instance count leaves single events before series, and a raised
// flag stops it at once.
TEST(ICalendarFolder, ABudgetEndsAReadingAndKeepsNothingHalfRead)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray big = qv::test::everySecondFile(now);

    // Raised before the reading begins. The flag is shared and atomic, so that another thread can
    // raise it while a reading is under way.
    auto cancel = std::make_shared<std::atomic_bool>(true);
    ICalendarBudget cancelled(ICalendarBudget::defaultInstances, ICalendarBudget::defaultCpuMs, cancel);
    const auto none = ICalendarDocument::parse(big, ICalendarKind::Event, "s", &cancelled);
    // An ended reading hands back an empty document marked incomplete; a part of the events could
    // be taken for the whole calendar.
    EXPECT_FALSE(none.complete);
    EXPECT_TRUE(none.components.empty());
    EXPECT_TRUE(cancelled.cancelled());

    // No processor time at all ends the reading as well, but is told apart from a raised flag.
    ICalendarBudget noTime(ICalendarBudget::defaultInstances, 0);
    EXPECT_FALSE(ICalendarDocument::parse(big, ICalendarKind::Event, "s", &noTime).complete);
    EXPECT_FALSE(noTime.cancelled());

    QTemporaryDir dir;
    writeIcs(dir.path() + "/big.ics", big);
    ICalendarBudget alsoNoTime(ICalendarBudget::defaultInstances, 0);
    const auto refused = ICalendarFolder(dir.path()).read("big.ics", ICalendarKind::Event, &alsoNoTime);
    // The folder passes the ended parse on as a status of its own, so a caller can tell it from an
    // empty calendar.
    EXPECT_EQ(refused.status, ICalendarFolder::ReadStatus::OverBudget);
    EXPECT_TRUE(refused.document.components.empty());

    // Ten instances left: the single events come first, the series are noted.
    QByteArray body = icsEvent("UID:series\nDTSTART:" + qv::test::icsStamp(now.addDays(-1)) + "\nRRULE:FREQ=HOURLY\n");
    // The series stands first in the text and alone has hundreds of hourly instances in the
    // window, so the four singles get their places by being single, not by their order. Six of the
    // ten are left for the series.
    for (int i = 0; i < 4; ++i)
        body += icsEvent("UID:single" + QByteArray::number(i) + "\nDTSTART:" + qv::test::icsStamp(now.addSecs(3600 * (i + 1))) + "\n");
    const auto doc = ICalendarDocument::parse(icsCalendar("", body), ICalendarKind::Event);
    ICalendarBudget ten(10);
    const auto list = doc.occurrences(now.addDays(-7), now.addDays(35), 500, &ten);
    EXPECT_EQ(list.size(), 10u);
    int singles = 0;
    for (const auto& o : list)
        singles += doc.components[size_t(o.component)].uid.startsWith("single");
    EXPECT_EQ(singles, 4);
    EXPECT_EQ(ten.unexpanded(), 1);

    // Raised between two readings, the flag stops the expansion too.
    const auto seconds = ICalendarDocument::parse(big, ICalendarKind::Event, "s");
    auto later = std::make_shared<std::atomic_bool>(false);
    // The limits are set far out, so that the flag is what ends this expansion.
    ICalendarBudget stopped(1000000000, 60000, later);
    *later = true;
    const auto cut = seconds.occurrences(now.addDays(-7), now.addDays(35), 500, &stopped);
    EXPECT_TRUE(stopped.cancelled());
    EXPECT_LT(cut.size(), 1000u);
}

// Hostile text: a field repeated 10,000 times, fields far over their caps,
// invalid UTF-8, NUL bytes and values of the wrong type give a document
// with bounded fields, or nothing, never a crash.
TEST(ICalendarFolder, BadInputGivesBoundedFieldsOrNothing)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray start = "DTSTART:" + qv::test::icsStamp(now.addSecs(3600)) + "\n";
    const QByteArray longText(2 * 1024 * 1024, 'x');
    // A line starting with a space continues the one before: unfolded, this is one value of
    // 8,000,005 characters.
    QByteArray folded = "DESCRIPTION:start";
    for (int i = 0; i < 200000; ++i)
        folded += "\n " + QByteArray(40, 'f');
    // Two repeats in one: the summary is given anew 10,000 times, its letter running from a to z,
    // and as many days are excluded from the series.
    QByteArray repeated;
    for (int i = 0; i < 10000; ++i)
        repeated += "SUMMARY:" + QByteArray(1000, 'a' + char(i % 26)) + "\nEXDATE:" + qv::test::icsStamp(now.addDays(i)) + "\n";
    struct Case {
        const char* what;
        QByteArray text;
    };
    // The checks after the loop pick the UTF-8 and NUL cases by position, 3 and 4, so a new case
    // belongs at the end. The text with the NUL is built with its length, 7 bytes, since a plain C
    // string would end at the NUL.
    const Case cases[] = {
        {"a field 10,000 times", icsCalendar("", icsEvent("UID:r\n" + start + "RRULE:FREQ=DAILY\n" + repeated))},
        {"fields far over their caps",
         icsCalendar("NAME:" + longText + "\r\n",
                     icsEvent("UID:" + longText + "\nSUMMARY:" + longText + "\nDESCRIPTION:" + longText + "\nLOCATION:"
                              + longText + "\n" + start))},
        {"one line folded 200,000 times", icsCalendar("", icsEvent("UID:f\n" + folded + "\n" + start))},
        {"invalid UTF-8", icsCalendar("", icsEvent("UID:u\nSUMMARY:caf\xc3\x28 \xff\xfe\xed\xa0\x80\n" + start))},
        {"NUL bytes", icsCalendar("", icsEvent("UID:n\nSUMMARY:before") + QByteArray("\0after\n", 7) + icsEvent("UID:m\n" + start))},
        {"wrong types",
         icsCalendar("COLOR:12\r\n", icsEvent("UID:w\nDTSTART:tomorrow\nDTEND:20261301T250000Z\nPRIORITY:high\n"
                                              "DURATION:forever\nRRULE:FREQ=DAILY;COUNT=many;INTERVAL=-3;BYHOUR=99\n"
                                              "EXDATE:yesterday\n")
                                        + icsEvent("UID:w2\n" + start + "RRULE:FREQ=SECONDLY;BYSETPOS=1;BYDAY=99MO\n"))},
    };
    for (const Case& c : cases) {
        ICalendarBudget budget;
        const auto doc = ICalendarDocument::parse(c.text, ICalendarKind::Event, "x", &budget);
        // Complete means the whole text was read within the default limits, so the bounded fields
        // are not owed to an early stop.
        EXPECT_TRUE(doc.complete) << c.what << " " << budget.cpuMsUsed() << " ms";
        EXPECT_LE(doc.title.size(), ICalendarDocument::maxTitleChars) << c.what;
        for (const auto& e : doc.components) {
            EXPECT_LE(e.summary.size(), ICalendarDocument::maxTitleChars) << c.what;
            EXPECT_LE(e.location.size(), ICalendarDocument::maxTitleChars) << c.what;
            EXPECT_LE(e.description.size(), ICalendarDocument::maxTextChars) << c.what;
            EXPECT_LE(e.uid.size(), ICalendarDocument::maxUidChars) << c.what;
            EXPECT_LE(e.exdates.size(), ICalendarDocument::maxDatesPerComponent) << c.what;
        }
        const auto list = doc.occurrences(now.addDays(-7), now.addDays(35), 500, &budget);
        EXPECT_LE(list.size(), 500u) << c.what;
    }
    // Text after a NUL is not read; the UTF-8 damage becomes replacement characters.
    const auto nul = ICalendarDocument::parse(cases[4].text, ICalendarKind::Event);
    EXPECT_LE(nul.components.size(), 1u);
    const auto utf = ICalendarDocument::parse(cases[3].text, ICalendarKind::Event);
    ASSERT_EQ(utf.components.size(), 1u);
    // Only the part before the first bad byte is fixed; how many replacement characters follow is
    // left open.
    EXPECT_TRUE(utf.components[0].summary.startsWith("caf"));
}
