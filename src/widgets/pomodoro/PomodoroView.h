#pragma once

#include "kit/Motion.h"
#include "parts/KeptFrame.h"
#include "widgets/common/LaidOutTileView.h"

#include <QRectF>
#include <memory>

namespace qv {

class PomodoroEngine;

// The focus timer tile: a ring that lights up as the phase runs around the
// time left, the phase chip, the round dots and reset, play/pause and skip.
class PomodoroView : public LaidOutTileView {
    Q_OBJECT
public:
    PomodoroView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~PomodoroView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    PomodoroEngine& engine() const { return *m_engine; }
    QString shownTime() const { return m_shownTime; }
    QColor phaseColor() const { return m_phaseColor; }
    QRectF playButton() const { return m_play; }
    // The ring's fraction as drawn now (it sweeps towards the progress).
    double shownFraction();
    kit::Motion& motion() { return m_motion; }
    // How many of the round dots are filled for `count` completed work phases.
    static int filledDots(qint64 count, qint64 rounds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void configure();
    // The tile as a tree: the ring with the time, the phase chip and dots, the buttons.
    kit::View body();
    void applyEnvironment();
    // Follows the host's clock (a clock that never ticks without one); its
    // ticks reach the engine only while it runs, so a stopped tile stays still.
    void followClock();
    // Lays the body out for a drawing and puts the click areas on it.
    void layOut();
    // A new frame (a tick, a step of the ring's sweep): drawn once and
    // repainted only where it differs from the one before.
    void showFrame();
    // The state changed: drawn afresh, repainted where it differs.
    void redraw();

    std::unique_ptr<PomodoroEngine> m_engine;
    QMetaObject::Connection m_tickConnection;
    QRectF m_play;
    QString m_shownTime;
    QColor m_phaseColor;
    kit::Motion m_motion{[this] { showFrame(); }};
    KeptFrame m_kept;
    bool m_inFrame = false;
    bool m_ticking = false; // the engine takes a clock tick
    // The next drawing follows a clock tick: the ring takes it without sweeping.
    bool m_quietChange = false;
};

} // namespace qv
