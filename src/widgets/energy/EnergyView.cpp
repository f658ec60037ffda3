/*
 * Builds the Energy tile as a tree of text and canvas views and keeps it current. A tick from the
 * time source records the time and asks the monitor to refresh; the monitor's readingChanged
 * signal then leads to relayout, which rebuilds the whole tree from the reading and the ledger.
 * demo() decides at each step whether fixed figures stand in for live ones. relayout ends by
 * placing the accessible chart area, which takes its frame from the finished layout and so has to
 * follow m_layout.run.
 */
#include "widgets/energy/EnergyView.h"

#include "kit/Font.h"
#include "kit/View.h"
#include "parts/TileTheme.h"
#include "services/power/EnergyMonitor.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/common/TileFigureArea.h"
#include "widgets/energy/EnergyWidget.h"

#include <algorithm>

namespace qv {

using namespace kit;

EnergyView::EnergyView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent, EnergyMonitor* monitor)
    : LaidOutTileView(size, environment, parent)
    , m_monitor(monitor)
{
    // Demo figures don't depend on the monitor, so its signal changes nothing there. The check is
    // made at each signal, as setEnvironment can switch the tile between demo and live.
    connect(&this->monitor(), &EnergyMonitor::readingChanged, this, [this] {
        if (!demo())
            relayout();
    });
    m_source = TimeSource::make(true, m_env.tickerReference, this, [this](const QDateTime& t) { tick(t); });
    relayout();
}

EnergyView::~EnergyView() = default;

EnergyMonitor& EnergyView::monitor() const
{
    // A monitor passed to the constructor takes the place of the shared one; it isn't owned here,
    // so it has to outlive the view.
    return m_monitor ? *m_monitor : EnergyMonitor::shared();
}

bool EnergyView::demo() const
{
    return m_env.snapshotMode || m_env.showsDemoContent || !m_env.fetchesLiveData;
}

std::optional<double> EnergyView::watts() const
{
    if (demo())
        return EnergyWidget::demoWatts;
    // None both before the first reading and when a reading carries no wattage; relayout tells the
    // two apart for its message.
    const auto& reading = monitor().reading();
    return reading ? reading->watts : std::nullopt;
}

void EnergyView::tick(const QDateTime& now)
{
    if (demo() || !m_env.hardwareSamplingAllowed)
        return;
    // Set before refresh, so a readingChanged raised during that call lays the chart out against
    // this tick's time.
    m_now = now;
    monitor().refresh(now);
    // The chart slides with the hour: redrawn with each new sample, not each tick.
}

QStringList EnergyView::detailLines() const
{
    const double price = EnergyWidget::price(instance() && instance()->settings ? &*instance()->settings : nullptr);
    QStringList lines;
    const auto adapterLine = [](int w) {
        return L(QStringLiteral("energy.adapter"), QStringLiteral("Adapter rated at %d W")).replace(QLatin1String("%d"), QString::number(w));
    };
    if (demo()) {
        lines << EnergyWidget::todayLine(EnergyWidget::demoWattHours, price) << adapterLine(EnergyWidget::demoAdapterWatts);
        return lines;
    }
    const EnergyLedger& ledger = monitor().ledger();
    lines << (ledger.hasEnergyMeasurements ? EnergyWidget::todayLine(ledger.wattHours, price)
                                           : L(QStringLiteral("energy.noToday"), QStringLiteral("No energy measured today")));
    // The adapter's rating takes precedence over the battery time; with neither, today's line
    // stands alone.
    if (const auto& r = monitor().reading()) {
        if (r->adapterWatts)
            lines << adapterLine(*r->adapterWatts);
        else if (r->batteryMinutes)
            lines << L(QStringLiteral("energy.remaining"), QStringLiteral("Battery: %d min left"))
                         .replace(QLatin1String("%d"), QString::number(*r->batteryMinutes));
    }
    return lines;
}

void EnergyView::setEnvironment(const ViewEnvironment& environment)
{
    // The new environment can change the theme as well as the demo state, and relayout reads both
    // afresh.
    m_env = environment;
    relayout();
}

void EnergyView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void EnergyView::relayout()
{
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    if (!(w > 0) || !(h > 0)) {
        // With no area to fill, an empty view replaces the old layout, so no chart frame is left
        // and placeChartArea hides the accessible area.
        m_layout.run(View(), size());
        placeChartArea();
        return;
    }
    const Theme theme = TileTheme::resolve(m_env);
    const QColor ink = theme.labelInk(theme.accent, TileTheme::keepsPickedColors(m_env)).toQColor();
    const QColor secondary = theme.textSecondary.toQColor();
    const bool wide = m_size == WidgetSize::wide;

    // The reading column.
    Views reading{Text(L(QStringLiteral("widget.energy.name"), QStringLiteral("Energy")))
                      .font(Font::system(10, Weight::Medium))
                      .foreground(secondary)
                      .lineLimit(1)
                      .id(QStringLiteral("title"))};
    if (const auto value = watts()) {
        reading.push_back(Text(EnergyWidget::watts(*value))
                              .font(Font::system(wide ? 19 : 26, Weight::Bold, Design::Rounded).monospacedDigit())
                              .foreground(ink)
                              .lineLimit(1)
                              .minimumScaleFactor(0.55)
                              .id(QStringLiteral("watts")));
        const auto& r = monitor().reading();
        if (!demo() && r && r->cadence == EnergyReading::Cadence::periodic)
            reading.push_back(Text(L(QStringLiteral("energy.lastReading"), QStringLiteral("Last reading")))
                                  .font(Font::system(8))
                                  .foreground(secondary)
                                  .lineLimit(2)
                                  .id(QStringLiteral("caption")));
    } else {
        // A missing wattage has two causes: a reading arrived without one, or no reading has come
        // yet.
        const QString message = monitor().reading()
            ? L(QStringLiteral("energy.unavailable"), QStringLiteral("Power reading unavailable"))
            : L(QStringLiteral("sensors.reading"), QStringLiteral("Reading\u2026"));
        reading.push_back(Text(message).font(Font::system(9)).foreground(secondary).lineLimit(3).id(QStringLiteral("message")));
    }
    const HAlign align = m_size == WidgetSize::small ? HAlign::Center : HAlign::Leading;
    View column = VStack(reading).alignment(align).spacing(2);

    // m_now is invalid until a tick gets past the checks in tick(), so the first layout takes the
    // system time instead.
    const EnergyWidget::Chart chart = demo()
        ? EnergyWidget::demoChart()
        : EnergyWidget::liveChart(monitor().ledger().samples, m_now.isValid() ? m_now : SnapshotClock::systemNow());
    // The chart and ink are captured by value because painting happens after relayout's locals are
    // gone.
    View chartView = Canvas([chart, ink](QPainter& p, const QRectF& r) { EnergyWidget::paintChart(p, r, chart, ink); })
                         .id(QStringLiteral("chart"));

    View body;
    switch (m_size) {
    case WidgetSize::small:
        // chartView is left out at this size, so the layout has no frame for it and placeChartArea
        // hides its area.
        body = VStack({column}).spacing(5).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        break;
    case WidgetSize::wide:
        body = HStack({column.frame({.maxWidth = 74, .alignment = Alignment::Leading}),
                       chartView.frame({.height = 38, .maxWidth = kInfinity})})
                   .spacing(10)
                   .alignment(VAlign::Center);
        break;
    case WidgetSize::large: {
        Views details;
        const QStringList lines = detailLines();
        for (int i = 0; i < lines.size(); ++i)
            details.push_back(Text(lines[i])
                                  .font(Font::system(10, Weight::Semibold))
                                  .foreground(secondary)
                                  .lineLimit(1)
                                  .minimumScaleFactor(0.75)
                                  .id(QStringLiteral("detail%1").arg(i)));
        body = VStack({column, chartView.frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                       VStack(details).alignment(HAlign::Leading).spacing(3)})
                   .alignment(HAlign::Leading)
                   .spacing(5);
        break;
    }
    default:
        body = column.frame({.maxWidth = kInfinity, .alignment = Alignment::Leading});
        break;
    }
    m_layout.run(body.frame(w, h), size());
    placeChartArea();
    updateIfChanged();
}

void EnergyView::placeChartArea()
{
    const auto frame = m_layout.frame(QStringLiteral("chart"));
    if (!frame) {
        if (m_chartArea)
            m_chartArea->hide();
        return;
    }
    if (!m_chartArea) {
        // Made on first need and then kept; as a child of the view it is deleted with it.
        m_chartArea = new TileFigureArea(QStringLiteral("chartArea"), this);
        m_chartArea->setRole(QAccessible::Chart);
    }
    // Without a wattage the figure is an empty text, but the area still covers the chart.
    const auto value = watts();
    m_chartArea->setFigure(L(QStringLiteral("energy.history"), QStringLiteral("Power over the last hour")),
                           value ? EnergyWidget::watts(*value) : QString());
    // toAlignedRect rounds outward to whole pixels, so the area covers the chart's full fractional
    // frame.
    m_chartArea->setGeometry(frame->toAlignedRect());
    m_chartArea->show();
}

} // namespace qv
