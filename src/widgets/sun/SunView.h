#pragma once

#include "kit/Motion.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/common/WidgetPlace.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>
#include <optional>

namespace qv {

class TimeSource;
class WidgetNotice;
class WidgetWaiting;

// The Sunrise & Sunset tile: the shown day's sun path, rise and set, twilight
// and golden hours at the widget's place, computed on this computer. The
// wheel browses up to half a year either side; leaving the tile returns to today.
class SunView : public LaidOutTileView {
    Q_OBJECT
public:
    SunView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~SunView() override;

    void setEnvironment(const ViewEnvironment& environment) override;
    // The fade to another day.
    kit::Motion& motion() { return m_motion; }

    // The shown day from today: the browsed one, else the "_days" seed of captures and demos.
    int offset() const;
    int dayOffset() const { return m_dayOffset; }
    void step(int steps);
    void returnToToday();
    std::optional<QPointF> coordinate() const;
    QTimeZone zone() const;
    QString placeName() const;
    WidgetWaiting* waiting() const;
    WidgetNotice* notice() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();
    void refreshPlace(bool force);
    bool demo() const { return m_env.snapshotMode || m_env.showsDemoContent; }

    QDateTime m_now;
    QPointer<TimeSource> m_source;
    QPointer<WidgetWaiting> m_waiting;
    QPointer<WidgetNotice> m_notice; // the place lookup failed
    std::optional<WidgetPlace::Trouble> m_shownTrouble;
    int m_dayOffset = 0;
    QString m_refreshKey;
    double m_dayChangeSeconds = 0.12;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
};

} // namespace qv
