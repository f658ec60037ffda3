#pragma once

#include "services/sensoruse/SensorUseMonitor.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/sensoruse/SensorUseWidget.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QStringList>

namespace qv {

class DrawnButtonArea;
class PacedTimelineView;

// The Camera & Mic tile: a lamp and a status line per sensor, how long each
// is in use, and on larger sizes the uses that ended. A placed tile that may
// read live data holds the shared monitor while it is shown; every other
// tile shows the demo the "_state" seed shapes and never touches it.
class SensorUseView : public LaidOutTileView {
    Q_OBJECT
public:
    using Sensor = SensorEvent::Sensor;

    SensorUseView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~SensorUseView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    bool isLive() const;
    SensorUseWidget::Shown shown() const;
    QDateTime now() const { return m_now; }
    bool pulses(Sensor sensor) const;
    // Whether this tile holds the monitor now.
    bool holdsMonitor() const { return bool(m_hold); }
    // What a click on a sensor's lamp or row does: opens its privacy settings.
    void openSettings(Sensor sensor);
    // The frame of a laid-out part ("lamp.camera", "row.microphone", "earlier.0", ...).
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    // How many times the body was laid out (tests).
    int layouts() const { return m_layouts; }
    QStringList partText(const QString& id) const { return m_layout.textLines(id); }
    DrawnButtonArea* control(Sensor sensor) const { return m_controls.value(int(sensor)); }
    const PacedTimelineView* pulseTimeline() const { return m_pulse; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void hold();
    void relayout();
    void placeControls(const SensorUseWidget::Shown& shown);
    void pulseFrame();
    void minute(const QDateTime& date);
    // The texts of `s` that follow the clock, as `now` shows them.
    static QStringList clockTexts(const SensorUseWidget::Shown& s, const QDateTime& now);
    double glow() const;
    SensorUseMonitor* monitor() const { return m_env.services.sensorUse; }

    bool m_onScreen = false;
    QDateTime m_now;
    // Gives the laid-out body the lengths and times of `now` in place, where
    // they are all the clock changed; false where it must be laid out anew.
    bool retextClock(const SensorUseWidget::Shown& now, const QStringList& clock);

    QStringList m_laidClock; // clockTexts of the last layout
    std::optional<SensorUseWidget::Shown> m_laidShown;
    int m_layouts = 0;
    SensorUseMonitor::Hold m_hold;
    QPointer<SensorUseMonitor> m_followed;
    QHash<int, DrawnButtonArea*> m_controls;
    PacedTimelineView* m_pulse = nullptr;
};

} // namespace qv
