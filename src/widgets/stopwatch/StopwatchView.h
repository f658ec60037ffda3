#pragma once

#include "time/PacedTimelineView.h"
#include "widgets/common/LaidOutTileView.h"

#include <QPointer>
#include <QRectF>
#include <memory>

namespace qv {

class StopwatchEngine;

// The stopwatch tile: a dial whose ring fills once a minute around the
// readout, a status column and the lap, start/pause and reset buttons. The
// run state lives in the engine; the tile ticks only while it runs.
class StopwatchView : public LaidOutTileView {
    Q_OBJECT
public:
    StopwatchView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~StopwatchView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    StopwatchEngine& engine() const { return *m_engine; }
    PacedTimelineView* pacedTimeline() const { return m_paced; }
    // Where the buttons were last drawn (empty when not shown).
    QRectF startButton() const { return m_start; }
    QRectF lapButton() const { return m_lap; }
    QRectF resetButton() const { return m_reset; }
    QRectF tableButton() const { return m_table; }
    // Pictures and demos show a short lap report in place of the dial.
    bool showsExampleReport() const { return m_exampleTable; }
    QStringList exampleReportLines() const { return m_reportLines; }
    // The readout as last drawn: minutes and seconds, and hundredths or "".
    QString shownMain() const { return m_shownMain; }
    QString shownHundredths() const { return m_shownHundredths; }
    QString statusText() const;
    int paints() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void configure();
    bool live() const;
    bool controlsOffered() const;
    double pacedInterval() const;
    void openLapTable();
    // The tile as a tree: the ring with the readout, the status column and the buttons.
    kit::View body();
    kit::View exampleReport(const QColor& primary);

    std::unique_ptr<StopwatchEngine> m_engine;
    QPointer<PacedTimelineView> m_paced;
    QRectF m_start, m_lap, m_reset, m_table;
    bool m_exampleTable = false;
    QStringList m_reportLines;
    QString m_shownMain, m_shownHundredths;
    int m_paints = 0;
};

} // namespace qv
