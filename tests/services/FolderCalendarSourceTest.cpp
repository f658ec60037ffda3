#include "services/calendar/CalendarService.h"
#include "services/calendar/FolderCalendarSource.h"

#include "support/CalendarFixture.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv;

namespace {

struct FolderService {
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/calendars");
    std::unique_ptr<CalendarService> service;

    FolderService()
    {
        QDir().mkpath(folder);
        CalendarAccess access;
        access.status = [] { return int(CalendarAccess::fullAccess); };
        service = std::make_unique<CalendarService>(new FolderCalendarSource(folder), access);
    }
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
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(test::writeWorkCalendar(f.folder + "/work.ics", now));
    // Next to it: a file over the size cap, a link and a pipe, none of them read.
    {
        QFile big(f.folder + "/huge.ics");
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(50ll * 1024 * 1024));
    }
    ASSERT_EQ(::symlink(QFile::encodeName(f.folder + "/work.ics").constData(), QFile::encodeName(f.folder + "/link.ics").constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(f.folder + "/pipe.ics").constData(), 0600), 0);

    ASSERT_TRUE(f.readUpcoming());
    const auto events = *f.service->lastGood(CalendarService::Filter{});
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
    append.write("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:late\r\nSUMMARY:Late addition\r\nDTSTART:"
                 + now.addSecs(600).toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    append.close();
    ASSERT_TRUE(test::waitUntil([&] { return f.service->lastGood(CalendarService::Filter{}).value_or(QList<CalendarEventItem>()).size() == 9; }));
    QStringList after;
    for (const auto& e : *f.service->lastGood(CalendarService::Filter{}))
        if (e.title != "Late addition")
            after << e.id;
    EXPECT_EQ(after, before);
}

TEST(FolderCalendarSource, AnUnknownCalendarReadsAsReadyWithNothing)
{
    FolderService f;
    ASSERT_TRUE(test::writeWorkCalendar(f.folder + "/work.ics", QDateTime::currentDateTimeUtc()));
    const CalendarService::Filter gone{QStringLiteral("gone"), std::nullopt};
    f.service->refreshIfStale(gone, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(test::waitUntil([&] { return f.service->state(gone).kind == CalendarService::State::Kind::ready; }));
    EXPECT_TRUE(f.service->state(gone).events.isEmpty());
}
