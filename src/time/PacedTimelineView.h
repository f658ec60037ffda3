#pragma once

#include "PacedClock.h"

#include <QObject>
#include <functional>

namespace qv {

// Redraws a view's content at a pace the view chooses, through its own
// PacedClock: running while the view is on screen and not paused. The
// timeline belongs to the view it watches; the content is called at once and
// then with every published frame. Main thread only.
class PacedTimelineView : public QObject {
    Q_OBJECT
public:
    using Content = std::function<void(const PacedContext&)>;

    PacedTimelineView(double minimumInterval, bool paused, PacedClock::Moving moving, QObject* view,
                      Content content);

    double interval() const { return m_interval; }
    bool paused() const { return m_paused; }
    PacedContext context() const { return {m_clock.now()}; }
    const PacedClock& clock() const { return m_clock; }
    PacedClock& clock() { return m_clock; }

    // Both take effect at once while the view is on screen.
    void setInterval(double seconds);
    void setPaused(bool paused);
    // Takes effect the next time the view comes on screen.
    void setMoving(PacedClock::Moving moving) { m_moving = std::move(moving); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appeared();

    double m_interval;
    bool m_paused;
    PacedClock::Moving m_moving;
    Content m_content;
    PacedClock m_clock;
    bool m_onScreen = false;
};

} // namespace qv
