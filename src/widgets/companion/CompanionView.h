#pragma once

#include "platform/BatterySnapshot.h"
#include "time/PacedTimelineView.h"
#include "time/SceneClock.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/companion/CompanionScene.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace qv {

class CompanionButtons;

// The companion tile: the animal's short-term state, how often it is
// redrawn, the computer's moments (inspected at most every 20 s on a live
// surface), the click that pets it and the hover buttons. Pictures, previews
// and demo content show a fixed happy still and take no actions.
class CompanionView : public LaidOutTileView {
    Q_OBJECT
public:
    CompanionView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~CompanionView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // Frames a second for a pace; 0 is a still.
    static double framesPerSecond(const AnimationPace& pace, bool lively);
    // Night hours with the setting on: 23:00 to 06:59.
    static bool isNightHour(int hour) { return hour >= 23 || hour < 7; }
    struct Readings {
        bool lowBattery = false;
        bool warm = false;
        bool meeting = false;
        bool night = false;
        bool music = false;
    };
    // The first moment that holds, in order of priority.
    static std::optional<CompanionMoment> momentFor(const Readings& readings);
    // A battery that counts as low: present, unplugged, 0 to 15 %.
    static bool isLowBattery(const BatterySnapshot& battery);

    CompanionWidget::Settings settings() const { return CompanionWidget::settings(instance()); }
    bool asleep(const QDateTime& date) const;
    std::optional<CompanionMoment> moment() const { return m_moment; }
    qint64 pets() const { return m_pets; }
    double currentFps() const { return m_fps; }
    bool takesActions() const { return !m_env.snapshotMode && !m_env.showsDemoContent; }
    bool inspects() const;
    int inspections() const { return m_inspections; }
    PacedTimelineView* pacedTimeline() const { return m_paced; }
    CompanionButtons* buttons() const { return m_buttons; }
    QWidget* petArea() const { return m_petArea; }

    // The actions, as the click and buttons do; nothing in pictures and demo content.
    void pet();
    void treat();
    void ball();
    void bedtime();
    // One inspection at `date` (at most every 20 s).
    void inspect(const QDateTime& date);
    void setMusicPlaying(bool playing) { m_musicPlaying = playing; }
    void setHover(std::optional<QPointF> at);

    // How many frames were painted (tests and benchmarks).
    int paints() const { return m_paints; }
    // The frame as it would be drawn at `date`.
    CompanionScene::Frame frame(const QDateTime& date) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The pointer over the tile, also where a click action leaves the pet
    // area to the tile, and its leaving, which lets the companion go.
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void relayout();
    void repace();
    void paintScene(QPainter& p, const QRectF& r);
    QDateTime now() const;
    bool lively() const;
    qint64 sessions() const;

    SceneClock m_clock{137};
    double m_sceneTime = 137;
    CompanionScene::Sim m_sim;
    std::optional<CompanionMoment> m_moment;
    QDateTime m_lastLook;
    bool m_musicPlaying = false;
    std::optional<QPointF> m_hover;
    double m_petAt = -1000, m_feedAt = -1000, m_playAt = -1000, m_glowAt = -1000;
    std::optional<bool> m_sleepOverride;
    qint64 m_pets = 0;
    QDateTime m_fedAt = QDateTime::currentDateTimeUtc();
    qint64 m_shownLevel = -1;
    bool m_storeRead = false;
    int m_inspections = 0;
    int m_paints = 0;
    double m_fps = -1;
    bool m_still = true;
    QPointer<PacedTimelineView> m_paced;
    QTimer m_inspection;
    QWidget* m_petArea = nullptr;
    CompanionButtons* m_buttons = nullptr;
};

} // namespace qv
