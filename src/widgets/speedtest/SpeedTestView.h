#pragma once

#include "kit/Motion.h"
#include "time/SceneClock.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/speedtest/SpeedTestWidget.h"

#include <QPointer>
#include <QTimer>
#include <memory>

namespace qv {

class DrawnButtonArea;
class PacedTimelineView;

// The Speed Test tile: a dial from 0 to 1000 Mbit/s with a comet while a test
// runs, ping, download and upload as rows or cards, the last 12 downloads on
// the wide large sizes, and a start/stop button. Live tiles show the shared
// service's test; others show an example run.
class SpeedTestView : public LaidOutTileView {
    Q_OBJECT
public:
    SpeedTestView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~SpeedTestView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    bool live() const;
    SpeedTestWidget::Values values() const;
    // The button's full label ("Start test", "Test again", "Stop") and what it shows.
    QString fullLabel() const;
    std::optional<QString> visibleLabel() const;
    bool compactButton() const;
    // Start or stop: the service's test when live, else the example run.
    void press();
    // The comet moves: running, no reduced motion, a pace that lets it.
    bool animated() const;
    bool timelineRunning() const;
    QColor upColor() const;
    // How often the dial was painted (benchmarks).
    int dialPaints() const { return m_dialPaints; }
    QRectF dialRect() const { return m_dialRect; }
    // The needle's ease.
    kit::Motion& motion() { return m_motion; }
    // The history chart's values, oldest first.
    QList<double> chartValues() const;
    // Whether the header shows the last result's age, and its text.
    std::optional<QString> lastResultText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void followService();
    void relayout();
    void updateTimeline();
    void exampleStep();
    void minute(const QDateTime& date);

    QPointer<SpeedTestService> m_service;
    QMetaObject::Connection m_serviceChange;
    SpeedTestService::Phase m_examplePhase = SpeedTestService::Phase::idle;
    QTimer m_example;
    PacedTimelineView* m_timeline = nullptr;
    SceneClock m_scene{137};
    double m_time = 0;
    int m_dialPaints = 0;
    QRectF m_dialRect;
    DrawnButtonArea* m_button = nullptr;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
};

} // namespace qv
