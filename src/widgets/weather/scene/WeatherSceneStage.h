#pragma once

#include "kit/View.h"
#include "time/SceneClock.h"
#include "widgets/weather/WeatherScene.h"
#include "widgets/weather/scene/WeatherSceneRenderer.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include "time/PacedTimelineView.h"
#include <QSizeF>
#include <QVariant>

#include <memory>
#include <optional>

class QPainter;
class QWidget;

namespace qv {

class CASceneController;
struct SceneModel;

// Plays a weather scene behind a tile: redraws the tile at the scene's frame
// rate while it runs (no timer while paused, hidden or off screen), with the
// scene time of its own clock (started at 137 s). The canvas back end draws
// the renderer with a cross-fade; the layer back end keeps a layer tree built
// once per scene and size and shows it at the layer clock's time.
class WeatherSceneStage : public QObject {
    Q_OBJECT
public:
    enum class BackEnd { layer, canvas };
    static constexpr double startTime = 137;

    explicit WeatherSceneStage(QWidget* view);
    ~WeatherSceneStage() override;

    // Takes effect at once; a changed frame rate or pause restarts the timer.
    void configure(const WeatherSceneRenderer& renderer, double fps, bool paused, BackEnd backEnd);
    // Paints the scene into (0, 0, size) at the current scene time.
    void paint(QPainter& painter, QSizeF size);
    // The scene as a tile body's canvas: paints into the canvas rectangle while this stage lives.
    kit::CanvasPaint painter();

    const WeatherSceneRenderer& renderer() const { return m_renderer; }
    BackEnd backEnd() const { return m_backEnd; }
    bool paused() const { return m_paused; }
    double interval() const;
    bool ticking() const;
    double sceneTime() const { return m_time; }
    // The ten scene fields of a tile: its shown sky and settings, and
    // thunder, fog, wind and twilight from the live reading it shows.
    static WeatherSceneSpec specFor(const WeatherScene& scene, const WeatherTileModel& model);
    static BackEnd backEndOf(const WeatherScene& scene)
    {
        return scene.backEnd == WeatherScene::BackEnd::layer ? BackEnd::layer : BackEnd::canvas;
    }

    // Scene frames painted by every stage of the process (for tests and measurements).
    static long long framesPainted();
    // The timer interval for a frame rate: 1 / fps, fps <= 1 as 1, 1 s while paused.
    static double intervalFor(double fps, bool paused);

private:
    void tick(double seconds);
    const SceneModel& rastered(const WeatherSceneSpec& spec, QSizeF size, double scale);
    void paintScene(QPainter& painter, QSizeF size);
    void paintCanvas(QPainter& painter, QSizeF size);
    void paintLayers(QPainter& painter, QSizeF size);

    QPointer<QWidget> m_view;
    WeatherSceneRenderer m_renderer;
    double m_fps = 0;
    bool m_paused = true;
    BackEnd m_backEnd = BackEnd::canvas;
    bool m_configured = false;
    SceneClock m_clock{startTime};
    double m_time = startTime;
    std::optional<double> m_frameMediaTime;
    // The layer frame last painted: a tick that would not change its pixels paints nothing.
    struct Shown {
        double mediaTime = 0;
        QSizeF size;
        double scale = 0;
    };
    std::optional<Shown> m_shown;
    // The layer scene's key for the renderer and scale it was made for: made
    // again only when either changes, not on every frame.
    QVariant m_layerKey;
    double m_layerKeyScale = 0;
    SceneChange m_change;
    QImage m_frame;
    QPointer<PacedTimelineView> m_timeline;
    std::shared_ptr<CASceneController> m_controller;
    struct Rastered;
    std::unique_ptr<Rastered> m_rastered[2];
};

} // namespace qv
