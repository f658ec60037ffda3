#pragma once

#include "widgets/common/LaidOutTileView.h"
#include "kit/Motion.h"
#include "widgets/worldclock/WorldClockBody.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <memory>

namespace qv {

class PacedTimelineView;
class SecondHandView;
class TimeSource;

// The world clock tile. Its texts change once a minute; the dials' second
// hands move by themselves in the mode the surface allows, repainting only
// the dials. Scroll steps move every clock by whole hours (-24...+24) until
// the pointer leaves.
class WorldClockView : public LaidOutTileView {
    Q_OBJECT
public:
    static constexpr int maxShift = 24;

    WorldClockView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~WorldClockView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // The shift in effect: the user's, else the instance's "_shift" seed.
    qint64 hours() const;
    int userShift() const { return m_shift; }
    WorldClockHands handMode() const { return m_mode; }
    // "+5 h", "\u22123 h"; empty without a shift.
    static QString chipText(qint64 hours);
    // Scroll steps (from the desktop's wheel handling, and tests).
    void step(int steps);
    // The pointer left: back to the present.
    void resetShift();

    const QList<QRectF>& dialRects() const { return m_dials; }
    QList<SecondHandView*> secondHands() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void configure();
    void relayout();
    void repaintDials();
    QDateTime shownTime() const;

    QDateTime m_now;
    int m_shift = 0;
    WorldClockHands m_mode = WorldClockHands::still;
    QPointer<TimeSource> m_minutes;
    QPointer<QObject> m_handClock; // the second-hand mode's time source
    QList<QPointer<SecondHandView>> m_hands;
    std::shared_ptr<QDateTime> m_handTime = std::make_shared<QDateTime>();
    kit::Motion m_motion{[this] { update(); }};
    QList<QRectF> m_dials;
};

} // namespace qv
