#include "platform/EdsTaskLists.h"
#include "services/reminders/DesktopReminderStore.h"
#include "services/reminders/FolderReminderStore.h"
#include "services/reminders/RemindersService.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// A folder of one list with `count` open reminders, and the user's consent.
struct ReminderFolder {
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<RemindersService> service;

    explicit ReminderFolder(int count)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("reminders")));
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nX-WR-CALNAME:Many\r\nCOLOR:#3399ff\r\n";
        for (int i = 0; i < count; ++i)
            text += "BEGIN:VTODO\r\nUID:todo-" + QByteArray::number(i) + "\r\nSUMMARY:Reminder number " + QByteArray::number(i)
                + "\r\nDUE;TZID=Europe/Berlin:202604" + QByteArray::number(10 + i % 18) + "T0930" + QByteArray::number(10 + i % 50)
                + "\r\nPRIORITY:" + QByteArray::number(i % 10) + "\r\nLAST-MODIFIED:20260301T080000Z\r\nEND:VTODO\r\n";
        text += "END:VCALENDAR\r\n";
        QFile f(dir.filePath(QStringLiteral("reminders/many.ics")));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        prefs.setValue(RemindersService::consentKey, true);
        service = std::make_unique<RemindersService>(
            std::make_shared<FolderReminderStore>(dir.filePath(QStringLiteral("reminders")), &prefs), &prefs);
    }

    // Fetches the filter; the time the main thread spent taking the answer in, in seconds.
    double fetch(const RemindersService::Filter& filter, const QDateTime& now)
    {
        service->forceRefreshAll();
        service->refreshIfStale(filter, now);
        double onMain = 0;
        while (service->isFetching(filter)) {
            QElapsedTimer t;
            t.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!service->isFetching(filter))
                onMain = double(t.nsecsElapsed()) / 1e9;
        }
        return onMain;
    }
};

// What a tile's every tick costs when no reading is due.
void BM_RefreshIfStaleNothingDue(benchmark::State& state)
{
    ReminderFolder folder(3);
    const RemindersService::Filter filter{std::nullopt, false};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    folder.fetch(filter, now);
    const QDateTime tick = now.addSecs(10);
    for (auto _ : state)
        folder.service->refreshIfStale(filter, tick);
    if (folder.service->isFetching(filter))
        state.SkipWithError("a reading was due");
}

// A reading of 1,000 reminders: read and mapped off the main thread, then
// taken in on it. The time reported is the main thread's part.
void BM_ApplyThousandReminders(benchmark::State& state)
{
    ReminderFolder folder(1000);
    const RemindersService::Filter filter{std::nullopt, false};
    QElapsedTimer whole;
    double total = 0;
    for (auto _ : state) {
        whole.start();
        const double onMain = folder.fetch(filter, QDateTime::currentDateTimeUtc());
        total += double(whole.nsecsElapsed()) / 1e9;
        state.SetIterationTime(onMain);
    }
    if (folder.service->state(filter).items.size() != 1000)
        state.SkipWithError("not every reminder was read");
    state.counters["whole_fetch_ms"] = benchmark::Counter(total * 1000 / double(state.iterations()));
}

} // namespace

BENCHMARK(BM_RefreshIfStaleNothingDue)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ApplyThousandReminders)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

namespace {

// 500 tasks of one task list as EDS hands them out (one VTODO text each).
struct FiveHundredTasks : platform::TaskListSource {
    QList<QByteArray> todos500;
    FiveHundredTasks()
    {
        for (int i = 0; i < 500; ++i)
            todos500 << "BEGIN:VTODO\r\nUID:task-" + QByteArray::number(i) + "\r\nDTSTAMP:20260301T080000Z\r\nSUMMARY:Task number "
                            + QByteArray::number(i) + "\r\nDUE;VALUE=DATE:202604" + QByteArray::number(10 + i % 18)
                            + "\r\nPRIORITY:" + QByteArray::number(i % 10) + "\r\nEND:VTODO\r\n";
    }
    QList<TaskList> lists() override { return {{QStringLiteral("system-task-list"), QStringLiteral("Personal"), QString(), true}}; }
    std::optional<QList<QByteArray>> todos(const QString&) override { return todos500; }
    bool modify(const QString&, const QByteArray&) override { return true; }
};

} // namespace

// From EDS's answer to the reminders a tile draws: the 500 tasks read into
// the store's records (aim: well under the 100 ms budget of a first paint).
static void BM_TaskListOfFiveHundred(benchmark::State& state)
{
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
    auto source = std::make_shared<FiveHundredTasks>();
    DesktopReminderStore store(std::make_shared<FolderReminderStore>(dir.filePath(QStringLiteral("reminders")), &prefs),
                               [source]() -> std::shared_ptr<platform::TaskListSource> { return source; });
    for (auto _ : state) {
        const QList<StoredReminder> open = store.incomplete(std::nullopt);
        if (open.size() != 500)
            state.SkipWithError("not every task was read");
        benchmark::DoNotOptimize(open);
    }
}
BENCHMARK(BM_TaskListOfFiveHundred)->Unit(benchmark::kMillisecond);
