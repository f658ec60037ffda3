#pragma once

#include "time/PacedTimelineView.h"
#include "widgets/stopwatch/StopwatchDialView.h"
#include "widgets/stopwatch/StopwatchOptions.h"
#include "widgets/common/LaidOutTileView.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <memory>
#include <optional>

class QPainter;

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

    // The running ring and readout: what they show and how they are drawn.
    struct DialLook {
        double fraction = 0;
        QColor dial, primary, hundredthsColor;
        bool whitePlate = false; // a light solid tile: the unlit ticks are dark
        QString main, hundredths;
        QFont mainFont, hundredthsFont;
        double width = 0, height = 0; // the readout's
    };
    static void paintRing(QPainter& painter, const QRectF& square, const DialLook& look);
    static void paintReadout(QPainter& painter, const QPointF& at, const DialLook& look);
    // Running on a live tile whose overlay layer is lifted, ring and readout
    // are drawn there, and the content leaves them out.
    bool dialDrawnAbove() const;
    StopwatchDialView* dialView() const { return m_dialView; }
    // Where the content last placed the ring and the readout.
    QRectF ringRect() const { return m_ringRect; }
    QRectF readoutRect() const { return m_readoutRect; }
    // The ring and readout at this moment, once the content has left them to the layer.
    std::optional<DialLook> dialNow() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void configure();
    // A paced frame or a change of the run state.
    void frame();
    static DialLook dialLook(double elapsed, double side, bool hundredths, const QColor& dial, const QColor& primary,
                             const QColor& hundredthsColor);
    bool live() const;
    bool controlsOffered() const;
    double pacedInterval() const;
    void openLapTable();
    // The tile as a tree: the ring with the readout, the status column and the buttons.
    kit::View body();
    kit::View exampleReport(const QColor& primary);

    std::unique_ptr<StopwatchEngine> m_engine;
    StopwatchOptions m_options; // read as the settings change, not on every frame
    QPointer<PacedTimelineView> m_paced;
    QRectF m_start, m_lap, m_reset, m_table;
    bool m_exampleTable = false;
    QStringList m_reportLines;
    QString m_shownMain, m_shownHundredths;
    int m_paints = 0;
    QPointer<StopwatchDialView> m_dialView;
    DialLook m_look;
    QRectF m_ringRect, m_readoutRect;
    bool m_dialAbove = false; // the content last left ring and readout to the layer
};

} // namespace qv
