#pragma once

#include "kit/Layout.h"
#include "kit/Motion.h"
#include "parts/KeptFrame.h"
#include "time/PacedTimelineView.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/timer/TimerEngine.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

namespace qv {

// The timer tile: the ring, the digits, the play and reset buttons, the
// preset chips and (on large tiles) the minute steppers, drawn from the
// engine's frame at the animation pace while it runs or flashes.
class TimerWidgetView : public LaidOutTileView {
    Q_OBJECT
public:
    // One button's square and what a click on it does.
    struct Control {
        QString name; // "play", "reset", "minus", "plus", "preset.N"
        QRectF rect;
        bool enabled = true;
    };

    TimerWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~TimerWidgetView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    TimerEngine& engine() { return *m_engine; }
    PacedTimelineView* pacedTimeline() const { return m_paced; }
    // The buttons as laid out for the current state.
    QList<Control> controls() const;
    // Runs a control's action as a click would.
    void click(const QString& name);
    // What a screen reader calls a control ("Start", "Reset", "5 min").
    QString controlLabel(const QString& name) const;
    int framesDrawn() const { return m_frames; }
    // The rolling digits' state between frames.
    kit::Motion& motion() { return m_motion; }

    // Wide tiles: the ring's side and the play button's diameter for a tile height.
    static double wideRingSide(double height);
    static double widePlayDiameter(double ringSide);
    // Dial digits' size as a share of the ring side, by character count.
    static double dialDigitShare(int characters);
    // How far the digits shrink before they are cut: they stay readable.
    static constexpr double wideDigitsMinimumScale = 0.7;
    static constexpr double dialDigitsMinimumScale = 0.6;
    // The body as last laid out (the digits' frame has the id "digits").
    const kit::Layout& digitsLayout() const { return m_layout; }
    // The frame period for a pace; 0 means no frames.
    static double frameInterval(const AnimationPace& pace, bool reduceMotion);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void configure();
    void stateChanged();
    void syncClickAreas();
    QString subtitle() const;
    // The tile as a tree of controls, ring, digits and lines for one frame.
    kit::View body(const TimerEngine::LiveFrame& frame, kit::Motion* motion);
    void relayout(const QDateTime& at, bool painting);
    // A new frame (a second, a step of the digits' roll): drawn once and
    // repainted only where it differs from the one before.
    void showFrame();
    // The state changed: drawn afresh, repainted where it differs.
    void redraw();
    // The time a frame shows: pinned, the paced frame's while running, else now.
    QDateTime frameTime() const;

    std::unique_ptr<TimerEngine> m_engine;
    QPointer<PacedTimelineView> m_paced;
    QDateTime m_frameDate;
    kit::Motion m_motion{[this] { showFrame(); }};
    KeptFrame m_kept;
    bool m_inFrame = false;
    DrawnButtonAreas m_areas{this};
    QMetaObject::Connection m_tickConnection;
    bool m_restored = false;
    int m_frames = 0;
};

} // namespace qv
