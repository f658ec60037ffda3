#pragma once

#include "widgets/common/LaidOutTileView.h"

#include <QDateTime>
#include <QPointer>
#include <optional>

namespace qv {

class EnergyMonitor;
class TileFigureArea;
class TimeSource;

// The Energy tile: the power drawn now, the last hour's chart and today's
// energy with its cost. Live tiles ask the shared monitor on every tick;
// demos and stills show fixed figures.
class EnergyView : public LaidOutTileView {
    Q_OBJECT
public:
    EnergyView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr,
               EnergyMonitor* monitor = nullptr);
    ~EnergyView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    bool demo() const;
    std::optional<double> watts() const;
    // The detail lines under the chart: today's energy and cost, then the adapter or battery line.
    QStringList detailLines() const;
    void tick(const QDateTime& now);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    // The chart's stand-in for screen readers, over the chart where it is shown.
    void placeChartArea();
    EnergyMonitor& monitor() const;

    EnergyMonitor* m_monitor = nullptr;
    QPointer<TimeSource> m_source;
    QDateTime m_now;
    TileFigureArea* m_chartArea = nullptr;
};

} // namespace qv
