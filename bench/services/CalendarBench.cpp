/*
 * Times the calendar code at several depths: marking a month, parsing and mapping a large file,
 * the service's rule for fetching again, and reading a whole folder within one budget. Sample
 * events and files are made before the timed loops, so making them is not in the figures. The
 * mapping and parsing cases use the same generated text, which lets their times be set side by
 * side. The folder cases share one runner: a callback fills a temporary folder, the loop reads it
 * again and again, and the counters come from the last reading.
 */
#include "platform/ICalendarFolder.h"
#include "services/calendar/CalendarEventMapping.h"
#include "services/calendar/CalendarService.h"

#include "../../tests/support/CalendarBombs.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// A fixed zone keeps the month's bounds independent of the machine's own zone. March 2026 also
// holds Berlin's change to summer time, so the month is an hour short of 31 days.
DayCalendar benchCalendar()
{
    DayCalendar c;
    c.zone = QTimeZone("Europe/Berlin");
    return c;
}

// 2,000 events in March 2026: mostly single-day, every tenth over two to four days.
void BM_MonthMarks2000Events(benchmark::State& state)
{
    const DayCalendar cal = benchCalendar();
    const DateInterval month = cal.monthOf(QDateTime(QDate(2026, 3, 15), QTime(12, 0), cal.zone));
    QList<CalendarEventItem> events;
    for (int i = 0; i < 2000; ++i) {
        CalendarEventItem e;
        e.id = QString::number(i);
        e.title = e.id;
        // Starts lie 1337 seconds apart. The last one, i = 1999, comes 2,672,663 seconds after the
        // month's start, still below 31 * 86400 = 2,678,400, so the remainder wraps nothing at
        // this count; with more events it would fold the later ones back to the start.
        e.startDate = month.start.addSecs(qint64(i) * 1337 % (31 * 86400));
        // i = 0 lasts 2 days, i = 10 gives 10 % 3 = 1 and lasts 3, i = 20 lasts 4; the events
        // between them last an hour.
        e.endDate = e.startDate.addSecs(i % 10 == 0 ? 86400 * (2 + i % 3) : 3600);
        e.isAllDay = i % 10 == 0;
        e.calendarColor = QColor::fromHsv(i % 360, 200, 220);
        events << e;
    }
    for (auto _ : state) {
        const auto marks = CalendarEventItem::monthMarks(events, month, cal, 1);
        benchmark::DoNotOptimize(marks.events.size());
    }
}

// Events start every 6 minutes and last 30, so up to five overlap at a time. 10,000 of them cover
// 3,600,000 seconds, about 41 days and 16 hours from `from`. Each has its own UID, and the times
// are written in UTC to match the Z at their end.
QByteArray tenThousandEvents(const QDateTime& from)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Busy\r\n";
    for (int i = 0; i < 10000; ++i) {
        const QDateTime start = from.addSecs(qint64(i) * 360);
        text += "BEGIN:VEVENT\r\nUID:e" + QByteArray::number(i) + "\r\nSUMMARY:Event " + QByteArray::number(i)
            + "\r\nDTSTART:" + start.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1()
            + "\r\nDTEND:" + start.addSecs(1800).toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// A fetch's work off the main thread for 10,000 events of the window: the
// file already read, its instances become the items views read.
void BM_MapWindowOf10000Events(benchmark::State& state)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(8, 0), QTimeZone::utc());
    const DateInterval window{now.addSecs(-CalendarService::backSeconds), now.addSecs(CalendarService::aheadSeconds)};
    // Parsed once outside the loop, so only the mapping is timed. The events begin six days before
    // `now`, on 4 March, and run to the middle of April; how many of them the window keeps is what
    // the `events` counter shows.
    const auto doc = platform::ICalendarDocument::parse(tenThousandEvents(now.addDays(-6)), platform::ICalendarKind::Event, "busy");
    qsizetype mapped = 0;
    for (auto _ : state) {
        auto items = CalendarEventMapping::finished(CalendarEventMapping::events(doc, QStringLiteral("busy"), window),
                                                    QStringLiteral("New Event"));
        mapped = items.size();
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["events"] = double(mapped);
}

// Reading the same file: parsing 10,000 events with libical.
void BM_Parse10000Events(benchmark::State& state)
{
    // 4 March at 08:00 UTC is the start the mapping case also uses, so both work on the same
    // bytes.
    const QByteArray text = tenThousandEvents(QDateTime(QDate(2026, 3, 4), QTime(8, 0), QTimeZone::utc()));
    for (auto _ : state) {
        const auto doc = platform::ICalendarDocument::parse(text, platform::ICalendarKind::Event, "busy");
        benchmark::DoNotOptimize(doc.components.size());
    }
}

// A store that answers at once.
class AnsweringSource : public CalendarEventSource {
public:
    QList<Calendar> calendars() const override { return {{{"work", "Work", Qt::blue, ""}, false}}; }
    // The callback runs before fetch returns, with an empty list, so no event loop has to turn for
    // an answer to arrive.
    void fetch(const Query&, std::function<void(QList<CalendarEventItem>)> done) override { done({}); }
};

// A smart stack asks for the upcoming events on every clock tick: ten
// minutes of one-second ticks fetch once a minute.
void BM_StackPassesFetchByTheStalenessRule(benchmark::State& state)
{
    CalendarAccess access;
    access.status = [] { return int(CalendarAccess::fullAccess); };
    QDateTime clock(QDate(2026, 3, 10), QTime(8, 0), QTimeZone::utc());
    int fetches = 0;
    for (auto _ : state) {
        // A new service for each iteration, so that fetchesStarted counts the fetches of these 600
        // ticks alone.
        CalendarService service(new AnsweringSource, access);
        // The lambda holds a reference: setting `clock` moves the service's time too. `clock` is
        // declared outside the loop and so outlives the service.
        service.setClock([&clock] { return clock; });
        const QDateTime start = clock;
        for (int tick = 0; tick < 600; ++tick) {
            clock = start.addSecs(tick);
            service.refreshIfStale(CalendarService::Filter{}, clock);
            benchmark::DoNotOptimize(service.lastGood(CalendarService::Filter{}));
        }
        fetches = service.fetchesStarted();
        // Put back so that each iteration runs through the same ten minutes; otherwise the next
        // would begin 599 seconds later.
        clock = start;
    }
    state.counters["passes"] = 600;
    state.counters["fetches"] = fetches;
}

// A reading of a calendars/ folder as the folder source runs it, without the
// cache: every file parsed, the upcoming window's instances mapped, within
// one budget. Times are this thread's CPU.
struct FolderReading {
    qsizetype items = 0;
    int unexpanded = 0;
    // Files whose read status was not Ok; they add no items.
    int unread = 0;
    qint64 cpuMs = 0;
};

// Reads the files one after another, each charged to the same budget for reading and for mapping,
// and gathers their items in one list. The budget lives for one call, so every iteration of a
// benchmark starts with a full one.
FolderReading readFolder(const QString& path, const DateInterval& window)
{
    FolderReading out;
    platform::ICalendarBudget budget;
    const platform::ICalendarFolder folder(path);
    QList<CalendarEventItem> items;
    const QStringList names = folder.fileNames();
    qsizetype left = names.size();
    for (const QString& name : names) {
        const auto read = folder.read(name, platform::ICalendarKind::Event, &budget);
        if (read.status != platform::ICalendarFolder::ReadStatus::Ok) {
            ++out.unread;
            continue;
        }
        // The last file's share is replaced by -1 before instancesLeft is asked, so the new share
        // is not worked out while the old one is still set.
        budget.setShare(-1);
        // Divides what is left evenly among the files to come. With 8 files and 8000 instances the
        // first gets 1000; if it uses only 200, the second gets 7800 / 7 = 1114. The max keeps the
        // divisor at 1 or more.
        budget.setShare(budget.instancesLeft() / std::max<qsizetype>(1, left--));
        items << CalendarEventMapping::events(read.document, read.document.id, window, &budget);
    }
    // Run once over the items of all files together, not file by file.
    items = CalendarEventMapping::finished(std::move(items), QStringLiteral("New Event"));
    out.items = items.size();
    out.unexpanded = budget.unexpanded();
    out.cpuMs = budget.cpuMsUsed();
    return out;
}

// `fill` runs once, before the timing, and gets the same `now` the window is built from, so the
// files' events keep their place relative to the window whatever day the benchmark runs. The
// folder is removed when the function returns.
void runFolderBench(benchmark::State& state, const std::function<void(const QString&, const QDateTime&)>& fill)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const DateInterval window{now.addSecs(-CalendarService::backSeconds), now.addSecs(CalendarService::aheadSeconds)};
    QTemporaryDir dir;
    fill(dir.path(), now);
    FolderReading last;
    for (auto _ : state) {
        last = readFolder(dir.path(), window);
        benchmark::DoNotOptimize(last.items);
    }
    state.counters["items"] = double(last.items);
    state.counters["unexpanded"] = last.unexpanded;
    state.counters["unread"] = last.unread;
    state.counters["budgetCpuMs"] = double(last.cpuMs);
}

// 16 MiB of ordinary events in eight files.
void BM_ReadFolderOf16MiBOrdinaryEvents(benchmark::State& state)
{
    runFolderBench(state, [](const QString& path, const QDateTime& now) {
        for (int i = 0; i < 8; ++i)
            test::writeFile(path + QStringLiteral("/ordinary-%1.ics").arg(i), test::ordinaryFile(now, 2 * 1024 * 1024, i));
    });
}

// The two hostile files: 10,000 events every second from 400 days ago, and
// one yearly rule listing every value; the budget ends the reading.
void BM_ReadFolderOfTheRecurrenceBombs(benchmark::State& state)
{
    // Both files draw on one budget: the first one read gets half of the instances as its share,
    // the second all that then remain.
    runFolderBench(state, [](const QString& path, const QDateTime& now) {
        test::writeFile(path + QStringLiteral("/seconds.ics"), test::everySecondFile(now));
        test::writeFile(path + QStringLiteral("/yearly.ics"), test::everyValueYearlyFile(now));
    });
}

} // namespace

// MinTime(2) asks for at least two seconds of measuring, which steadies the figure of a slow
// reading.
BENCHMARK(BM_ReadFolderOf16MiBOrdinaryEvents)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadFolderOfTheRecurrenceBombs)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_MonthMarks2000Events)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapWindowOf10000Events)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse10000Events)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StackPassesFetchByTheStalenessRule)->Unit(benchmark::kMicrosecond);
