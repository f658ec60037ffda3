/*
 * Draws the starfield tile in one of two ways and switches between them as the environment, size
 * or options change. relayout() is the centre: it reads the options, asks pacing() for rate,
 * stillness and drawing path, then either configures a layer scene or lays out a canvas driven by
 * a paced timeline. scene() and frame() describe the same sky for the two paths. On the canvas
 * path each tick writes the shared scene time and requests a repaint, and the canvas reads that
 * time as it draws.
 */
#include "widgets/starfield/StarfieldWidgetView.h"

#include "kit/Drawing.h"
#include "kit/View.h"
#include "parts/TileTheme.h"
#include "scene/CASceneHostView.h"
#include "time/PacedTimelineView.h"
#include "widgets/starfield/StarfieldOptions.h"

#include <QPainter>

#include <algorithm>

namespace qv {

StarfieldWidgetView::StarfieldWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    relayout();
}

StarfieldWidgetView::~StarfieldWidgetView() = default;

StarfieldWidgetView::Pacing StarfieldWidgetView::pacing(const ViewEnvironment& env,
                                                        const StarfieldSky::Settings& settings)
{
    Pacing p;
    // Caps the rate at 18: a pace offering 60 gives 18, one offering 10 stays 10.
    p.fps = std::clamp(env.animationPace.fps(maximumRate), 0.0, maximumRate);
    // Written as !(fps > 0) so that a NaN rate also counts as still. A sky that is not still
    // therefore has a positive rate, which the division in relayout() relies on.
    p.still = env.reduceMotion || !(p.fps > 0) || !settings.animateAlways;
    const auto kind = env.animationPace.kind();
    // Snapshots stay on the canvas whatever the other flags say. Otherwise coreAnimationAtAnyPace
    // is enough by itself, and without it the surface must be live and the pace paused or smooth.
    p.layers = !env.snapshotMode
        && (env.coreAnimationAtAnyPace
            || (env.isLiveSurface && (kind == AnimationPace::Kind::paused || kind == AnimationPace::Kind::smooth)));
    return p;
}

StarfieldSky::Settings StarfieldWidgetView::settings() const
{
    return StarfieldOptions::read(instance(), m_env.tint.has_value());
}

StarfieldCAScene StarfieldWidgetView::scene() const
{
    const StarfieldSky::Settings s = settings();
    StarfieldCAScene scene;
    scene.size = m_size;
    scene.useAccent = s.useAccent;
    scene.accent = TileTheme::resolve(m_env).accent.toQColor();
    scene.density = s.density;
    scene.whitePlate = m_env.solidWhiteTile;
    scene.natural = s.natural;
    // Asks pacing() again rather than reading m_pacing, so the description fits the current
    // environment even when called outside relayout().
    scene.still = pacing(m_env, s).still;
    return scene;
}

StarfieldSky::Frame StarfieldWidgetView::frame() const
{
    const StarfieldSky::Settings s = settings();
    StarfieldSky::Frame f;
    f.widgetSize = m_size;
    f.settings = s;
    f.whitePlate = m_env.solidWhiteTile;
    f.inks = StarfieldSky::inks(TileTheme::resolve(m_env).accent.toQColor(), s.useAccent, f.whitePlate);
    f.still = pacing(m_env, s).still;
    return f;
}

void StarfieldWidgetView::setEnvironment(const ViewEnvironment& environment)
{
    // Must be stored before relayout(), which reads the options, pacing and colours through m_env.
    m_env = environment;
    relayout();
}

void StarfieldWidgetView::resizeEvent(QResizeEvent* event)
{
    LaidOutTileView::resizeEvent(event);
    relayout();
}

void StarfieldWidgetView::relayout()
{
    const StarfieldSky::Settings s = settings();
    const Pacing pacing = StarfieldWidgetView::pacing(m_env, s);
    // A plain resize leaves the pacing equal, so the existing child is kept and only reconfigured.
    // A changed pacing deletes both children; the QPointers then read null, and the branch taken
    // below creates what it needs.
    if (!m_chosen || !(pacing == m_pacing)) {
        delete m_paced;
        delete m_scene;
    }
    m_chosen = true;
    m_pacing = pacing;
    const QSizeF area(std::max(width(), 0), std::max(height(), 0));

    if (pacing.layers) {
        // The layer tree draws the whole sky; the tile's own body is empty.
        m_layout.run(kit::Spacer(0).frame(area.width(), area.height()), size());
        if (!m_scene) {
            m_scene = new LayerScene(this);
            m_scene->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        m_scene->setGeometry(rect());
        const StarfieldCAScene scene = this->scene();
        m_scene->configure(scene.key(), [scene](Layer& root, QSizeF sz, double scale) { scene.build(root, sz, scale); },
                           std::nullopt, m_env.animationPace, !pacing.still, true);
        // Evaluated on this machine's processor: never more often than the canvas would draw.
        if (pacing.fps > 0)
            m_scene->setFrameRate(pacing.fps);
        m_scene->show();
        update();
        return;
    }

    const StarfieldSky::Frame f = frame();
    // The frame is copied into the closure, but the time is shared by pointer, so ticks move the
    // sky without another layout run.
    m_layout.run(kit::Canvas([f, time = std::shared_ptr<const double>(m_sceneTime)](QPainter& p, const QRectF& r) {
                     // From the GUI thread the large soft fills went to Qt's thread pool in pieces each frame.
                     kit::paintAsOnePicture(p, r, [&](QPainter& q) {
                         q.translate(r.topLeft());
                         StarfieldSky::draw(q, r.size(), *time, f);
                     });
                 })
                     .id(QStringLiteral("sky"))
                     .frame(area.width(), area.height()),
                 size());
    if (!m_paced) {
        const bool paused = pacing.still;
        // A still sky takes an interval of 1.0 because its rate may be 0. A moving one at 18
        // frames a second gets about 0.056 s.
        m_paced = new PacedTimelineView(paused ? 1.0 : 1.0 / pacing.fps, paused, {}, this,
                                        [this, paused](const PacedContext& c) {
                                            const double seconds =
                                                c.date.isValid() ? c.date.toMSecsSinceEpoch() / 1000.0 : 0.0;
                                            *m_sceneTime = m_clock.time(seconds, paused);
                                            update();
                                        });
    }
    update();
}

} // namespace qv
