#pragma once

#include "kit/Motion.h"
#include "time/SceneClock.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/dayprogress/DayProgressModel.h"

#include <QDateTime>
#include <QPointer>
#include <memory>
#include <optional>

namespace qv {

class LayerScene;
class PacedTimelineView;
class TimeSource;

// The day progress tile: a new body each minute of the application clock,
// and the scene's motion either in software at the pace's rate or as a layer
// tree that moves by itself.
class DayProgressWidgetView : public LaidOutTileView {
    Q_OBJECT
public:
    DayProgressWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~DayProgressWidgetView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // How the scene moves: a layer tree (live) or software frames at `frameRate` (0: still).
    struct Pacing {
        bool live = false;
        double frameRate = 0;
        friend bool operator==(const Pacing&, const Pacing&) = default;
    };
    static Pacing pacing(const ViewEnvironment& environment);

    LayerScene* layerScene() const;
    PacedTimelineView* pacedTimeline() const;
    double sceneTime() const { return *m_sceneTime; }
    kit::Motion& motion() { return m_motion; }
    // How many times the body was laid out (tests).
    int layouts() const { return m_layouts; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    QDateTime shownNow() const;
    // The sun hours the tile shows at `now`, from the last weather reading.
    std::optional<DayProgressModel::SunHours> sunAt(const QDateTime& now) const;

    QDateTime m_now;
    QPointer<TimeSource> m_source;
    kit::Motion m_motion{[this] { update(); }};
    SceneClock m_clock{137};
    std::shared_ptr<double> m_sceneTime = std::make_shared<double>(137);
    Pacing m_pacing;
    QPointer<LayerScene> m_scene;
    QPointer<PacedTimelineView> m_paced;
    // The sun hours of the last layout.
    std::optional<std::optional<DayProgressModel::SunHours>> m_laidSun;
    int m_layouts = 0;
};

} // namespace qv
