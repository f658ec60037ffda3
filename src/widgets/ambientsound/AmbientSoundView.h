#pragma once

#include "time/SceneClock.h"
#include "widgets/ambientsound/AmbientScene.h"
#include "widgets/ambientsound/AmbientSoundWidget.h"
#include "widgets/common/LaidOutTileView.h"

#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <array>

namespace qv {

class AmbientSoundService;
class AmbientVolumeSlider;
class DrawnButtonArea;
class PacedTimelineView;
class TimeSource;

// The Ambient Sound tile: an animated picture of the sound over its gradient,
// and per size the play button, the sound's title and state, the sound chips
// or step buttons, the sleep-timer pill and the volume slider. A placed tile
// drives the one player; captures and sample content drive an example state
// of this tile alone. The picture runs at the surface's pace, at most 24
// frames a second, only while the sound plays.
class AmbientSoundView : public LaidOutTileView {
    Q_OBJECT
public:
    AmbientSoundView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~AmbientSoundView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // Captures and sample content show the example state; nothing reaches the player.
    bool exampleMode() const;
    AmbientSoundWidget::Values values() const;

    // What each control does.
    void pressPlay();
    void pressChip(AmbientSound sound);
    void pressStep(int step);
    void pressTimer();
    void dragVolume(double volume);

    // The picture moves: a placed tile playing, no reduced motion, a pace above 0.
    bool animates() const;
    double frameRate() const;
    bool timelineRunning() const;
    // The pill counts the running timer down.
    bool countingDown() const;
    // What the pill reads (empty: the moon alone).
    QString pillText() const;
    // The picture as the next frame draws it.
    AmbientScene scene() const;
    // The laid-out control under a name ("play", "timer", "chip.rain", "step.-1", "volume.track").
    std::optional<QRectF> controlRect(const QString& name) const;
    int scenePaints() const { return m_scenePaints; }
    QRect lastPaintedRect() const { return m_lastPainted; }
    int controlRenders() const { return m_controlRenders; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    AmbientSoundService* service() const;
    void followService();
    void changed();
    void relayout();
    void updateTimeline();
    void updateCountdown();
    void countdownTick();
    void placeControls();
    // The gradient, the picture and the shade; any thread.
    static void paintBackdrop(QPainter& painter, const QRectF& rect, const AmbientScene& scene, const QColor& top,
                              const QColor& bottom);
    QColor themedTint() const;
    bool uniformColors() const;

    QPointer<AmbientSoundService> m_service;
    QMetaObject::Connection m_serviceChange;
    AmbientSoundWidget::Values m_example = AmbientSoundWidget::example();
    SceneClock m_clock{137};
    double m_time = 0;
    PacedTimelineView* m_timeline = nullptr;
    TimeSource* m_countdown = nullptr;
    QImage m_controls;
    bool m_controlsDirty = true;
    int m_scenePaints = 0;
    QRect m_lastPainted;
    int m_controlRenders = 0;
    DrawnButtonArea* m_play = nullptr;
    DrawnButtonArea* m_timer = nullptr;
    std::array<DrawnButtonArea*, 2> m_steps{};
    std::array<DrawnButtonArea*, 6> m_chips{};
    AmbientVolumeSlider* m_slider = nullptr;
};

} // namespace qv
