#pragma once

#include "GuideFlow.h"
#include "GuideStage.h"
#include "look/Theme.h"
#include "settings/EnergyMode.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegion>
#include <optional>

class QLabel;
class QHBoxLayout;
class QTimer;

namespace qv {

class KitButton;

// The first-run guide: six steps, each with an animated stage, its title and
// text, step dots and Back / Continue; the last step ends with a glass look
// and the start-at-login choice. Return pages on, Escape is the close button.
class GuideSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 640;
    static constexpr int sheetHeight = 630;

    struct Setup {
        int initialStep = 0;
        QColor accent;               // the theme's accent; the rest is the dark chrome
        bool reduceMotion = false;
        std::optional<double> pinnedTime; // a still moment for pictures
        bool still = false;          // a picture: pop-ins settled, no timeline
        GuideFlow::Hooks hooks;
        // The energy mode in force (none: balanced): how long the stage's
        // loops play before it rests.
        std::function<EnergyMode()> energyMode;
        // Seconds on a steady clock (none: the process's own; tests move it).
        std::function<double()> clock;
    };

    explicit GuideSheet(Setup setup, QWidget* parent = nullptr);

    const GuideFlow& flow() const { return m_flow; }
    GuideFlow& flow() { return m_flow; }
    // The stage time drawn now.
    double stageTime() const;
    // Frames the stage timeline asked for since start (benchmarks, tests).
    static long long framesRequested();
    // Paints the stage's next frame as the timeline does and asks to repaint
    // what differs from the frame shown; returns that region (none for a picture).
    QRegion stepStage();
    bool isAnimating() const;
    // The stage rests on a still frame: its step came in and its loops played
    // their bounded time (two cycles or 20 s; in saver none, in high while
    // the window is in front without end). The pointer over the stage or a
    // new step plays it again.
    bool isResting() const { return m_restedAt.has_value(); }
    // Runs a button by its role, as a click would.
    void press(GuideFlow::Button button);
    void pressTryLooks();
    void toggleLoginChoice();
    QWidget* loginRow() const { return m_loginRow; }
    QWidget* optionsPopup() const { return m_popup; }
    QList<KitButton*> visibleButtons() const;
    QString titleText() const;
    QLabel* titleLabel() const { return m_title; }
    // A change of step crossing the texts, and how far the dots have come.
    bool isCrossing() const;
    double dotsProgress() const;

    void reject() override;
    QSize sizeHint() const override { return {sheetWidth, sheetHeight}; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GuideStageView;
    // The sheet's surface and accent wash over `area` (sheet coordinates).
    void paintBackdrop(QPainter& p, const QRectF& area) const;
    void refresh();
    void restartClock();
    void paceTimeline();
    double clockNow() const;
    // What one frame of the timeline does: the next frame, or the rest once the loops played.
    void frame();
    void playAgain();
    bool restsNow() const;
    static constexpr int kEnteringFrame = 16; // ms
    static constexpr int kSettledFrame = 50;
    static constexpr int kBobbingFrame = 66;
    static constexpr int kPickingFrame = 100;
    static constexpr qint64 kEnteringMs = 2000;
    void updateTimeline();
    void toggleOptions();
    void closeOptions();

    Setup m_setup;
    GuideFlow m_flow;
    Theme m_palette;
    QElapsedTimer m_steady;         // behind clockNow without a test clock
    double m_stepStart = -1;        // clockNow when the step began
    double m_loopBase = 0;          // the stage time the loops played from last
    double m_loopStart = -1;        // clockNow when they began to play from it
    std::optional<double> m_restedAt; // the stage time the stage rests on
    QTimer* m_timeline = nullptr;
    QWidget* m_stage = nullptr;
    QWidget* m_text = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_body = nullptr;
    QWidget* m_loginRow = nullptr;
    QWidget* m_dots = nullptr;
    KitButton* m_back = nullptr;
    KitButton* m_next = nullptr;
    KitButton* m_more = nullptr;
    KitButton* m_start = nullptr;
    QPointer<QWidget> m_popup;
};

} // namespace qv
