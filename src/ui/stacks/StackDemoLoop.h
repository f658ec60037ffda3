#pragma once

#include <QWidget>

namespace qv {

class PacedTimelineView;
class StackDemoView;
class ThemeStore;
class TickCoordinator;

// The stacking demonstration played in a loop of 8 seconds on the wall
// clock: at most 30 frames a second, and only while something moves; under
// reduce motion it holds the still frame and its timeline is paused. The
// demonstration stays centred in whatever room the loop is given.
class StackDemoLoop : public QWidget {
    Q_OBJECT
public:
    // `still`: a picture of the window, which holds the still frame.
    StackDemoLoop(double scale, ThemeStore* theme, TickCoordinator* ticker, bool still = false, QWidget* parent = nullptr);

    StackDemoView* view() const { return m_view; }
    PacedTimelineView* timeline() const { return m_timeline; }
    bool reduceMotion() const { return m_reduceMotion; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyMotion();

    StackDemoView* m_view = nullptr;
    PacedTimelineView* m_timeline = nullptr;
    bool m_reduceMotion = false;
    bool m_still = false;
};

} // namespace qv
