#pragma once

#include "scene/CASceneHostView.h"
#include "time/PacedTimelineView.h"
#include "time/SceneClock.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/starfield/StarfieldCAScene.h"
#include "widgets/starfield/StarfieldSky.h"

#include <QPointer>
#include <memory>

namespace qv {

// The starfield tile: drifting clouds, three layers of twinkling stars and
// now and then a shooting star, drawn on a paced canvas or, on live surfaces
// at the smooth or paused pace, as a layer tree that moves by itself. A still
// sky (animation off, reduce motion, a paused pace) runs no timer.
class StarfieldWidgetView : public LaidOutTileView {
    Q_OBJECT
public:
    StarfieldWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~StarfieldWidgetView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    struct Pacing {
        double fps = 0;      // frames a second, at most 18
        bool still = true;   // one frame, no timer
        bool layers = false; // drawn as a layer tree
        friend bool operator==(const Pacing&, const Pacing&) = default;
    };
    static Pacing pacing(const ViewEnvironment& environment, const StarfieldSky::Settings& settings);
    static constexpr double maximumRate = 18;

    StarfieldSky::Settings settings() const;
    // The layer scene's description for this tile as it is now.
    StarfieldCAScene scene() const;
    // The canvas frame's description for this tile as it is now.
    StarfieldSky::Frame frame() const;

    LayerScene* layerScene() const { return m_scene; }
    PacedTimelineView* pacedTimeline() const { return m_paced; }
    double sceneTime() const { return *m_sceneTime; }
    const Pacing& currentPacing() const { return m_pacing; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    SceneClock m_clock{137};
    std::shared_ptr<double> m_sceneTime = std::make_shared<double>(137);
    Pacing m_pacing;
    bool m_chosen = false; // a pacing was chosen
    QPointer<LayerScene> m_scene;
    QPointer<PacedTimelineView> m_paced;
};

} // namespace qv
