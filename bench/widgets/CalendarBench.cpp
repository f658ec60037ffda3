/*
 * Times the painting of a month tile over a crowded calendar. A source held in memory answers the
 * service, the view takes its month from the service, and each pass renders the view into one
 * cleared image. The events are in place before the service is made, and the view is shown and its
 * queued work run before timing starts.
 */
#include "host/ViewEnvironment.h"
#include "services/calendar/CalendarService.h"
#include "widgets/calendar/CalendarWidgetView.h"

#include <QCoreApplication>
#include <QImage>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

class MonthSource : public CalendarEventSource {
public:
    QList<CalendarEventItem> events;
    QList<Calendar> calendars() const override { return {{{"work", "Work", Qt::blue, ""}, false}}; }
    // Answers before it returns and ignores the query, so the whole list comes back for any range.
    void fetch(const Query&, std::function<void(QList<CalendarEventItem>)> done) override { done(events); }
};

// A grand placed tile over 300 events of its month, painted whole at 2x.
void BM_GrandTilePaint300Events(benchmark::State& state)
{
    auto* source = new MonthSource;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate today = now.toLocalTime().date();
    const QDateTime first = QDate(today.year(), today.month(), 1).startOfDay();
    for (int i = 0; i < 300; ++i) {
        CalendarEventItem e;
        e.id = QString::number(i);
        e.title = QStringLiteral("Event %1").arg(i);
        // Starts step by 8191 s and wrap after 28 days, which fit even the shortest month: event
        // 295 is the last before the wrap, and event 296 starts 5336 s into the month.
        e.startDate = first.addSecs(qint64(i) * 8191 % (28 * 86400));
        // Every 25th event, 12 in all, lasts two days and so crosses midnight; the others last an
        // hour.
        e.endDate = e.startDate.addSecs(i % 25 == 0 ? 2 * 86400 : 3600);
        e.calendarColor = QColor::fromHsv(i * 37 % 360, 200, 220);
        source->events << e;
    }
    CalendarAccess access;
    access.status = [] { return int(CalendarAccess::fullAccess); };
    CalendarService service(source, access);
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.services.calendar = &service;
    WidgetInstance instance;
    instance.kind = QStringLiteral("calendar");
    instance.size = WidgetSize::grand;
    env.widgetInstance = instance;
    CalendarWidgetView view(WidgetSize::grand, env);
    view.resize(400, 292);
    view.show();
    QCoreApplication::processEvents();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        img.fill(Qt::transparent);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    // Zero here would mean that no events had loaded for the month and the time is that of an
    // empty tile.
    state.counters["events"] = double(service.lastGood(*view.monthFilter()).value_or(QList<CalendarEventItem>()).size());
}

} // namespace

BENCHMARK(BM_GrandTilePaint300Events)->Unit(benchmark::kMillisecond);
