/*
 * Connects a scene controller to a widget: content key, build function, size, pixel scale and
 * frame rate meet in refresh(), which hands them to the controller's prepare(). Layout, window and
 * screen changes, a new scale override and configure() lead there, and prepare() decides whether
 * the tree is really rebuilt. configure() then starts or stops the scene.
 */
#include "scene/CASceneHostView.h"

#include "scene/Layer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace qv {

CASceneHostView::CASceneHostView(std::shared_ptr<CASceneController> controller, QWidget* parent)
    : LayerView(parent)
    , m_controller(controller ? std::move(controller) : std::make_shared<CASceneController>())
{
    rootLayer()->masksToBounds = true;
    rootLayer()->addSublayer(m_controller->root());
}

CASceneHostView::~CASceneHostView() = default;

double CASceneHostView::contentsScale(double backingScale, double magnification)
{
    // NaN would pass through clamp, so a non-finite magnification counts as 1. Rounding to
    // quarters lets nearby values share one scale and so one build: at backing scale 2,
    // magnifications 1.2 and 1.3 both give 2.5.
    const double m = std::clamp(std::isfinite(magnification) ? magnification : 1.0, 1.0, 2.5);
    return std::round(backingScale * m * 4) / 4;
}

double CASceneHostView::backingScale() const
{
    if (m_backingOverride)
        return *m_backingOverride;
    const QWidget* top = window();
    if (top && top->windowHandle())
        return top->windowHandle()->devicePixelRatio();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->devicePixelRatio();
    return 2;
}

void CASceneHostView::setBackingScaleOverride(std::optional<double> scale)
{
    m_backingOverride = scale;
    refresh();
}

void CASceneHostView::refresh()
{
    if (!build || width() <= 1 || height() <= 1)
        return;
    const double scale = contentsScale(backingScale(), magnification);
    m_controller->root()->contentsScale = scale;
    m_controller->frameRate = sceneFrameRate;
    // prepare() compares only key and size, so scale and frame rate join the key to force a
    // rebuild when they change.
    const QVariantList compound { key, scale, sceneFrameRate };
    m_controller->prepare(compound, QSizeF(size()), scale, build);
    scheduleFrames();
    update();
}

void CASceneHostView::configure(const QVariant& newKey, CASceneController::Build newBuild,
    std::optional<double> instanceScale, const AnimationPace& pace, bool playing, bool clips)
{
    key = newKey;
    build = std::move(newBuild);
    magnification = instanceScale.value_or(1);
    // The build sees the cap itself, while the view's own rate is held to 1...120: a cap of 0.5
    // gives 0.5 here and 1 below.
    sceneFrameRate = pace.isCapped() && pace.cappedRate() >= 0 ? pace.cappedRate() : 0;
    // The compositor's own pace: a cap, the efficient budget, else the default.
    if (pace.isCapped())
        setFrameRate(std::clamp(pace.cappedRate(), 1.0, 120.0));
    else
        setFrameRate(pace.kind() == AnimationPace::Kind::efficient ? 8 : 0);
    rootLayer()->masksToBounds = clips;
    m_controller->root()->masksToBounds = clips;
    refresh();
    if (playing)
        m_controller->play();
    else
        m_controller->pause();
    scheduleFrames();
}

void CASceneHostView::layoutLayers()
{
    // Places the root before refresh(), since prepare() sets the root's size but keeps its
    // position.
    m_controller->root()->setFrame(QRectF(QPointF(0, 0), QSizeF(size())));
    refresh();
}

void CASceneHostView::windowChanged()
{
    QWidget* top = window();
    if (QWindow* handle = top ? top->windowHandle() : nullptr) {
        // Ends the earlier connection first, so that one screen change does not run refresh()
        // twice.
        disconnect(m_screenConnection);
        m_screenConnection = connect(handle, &QWindow::screenChanged, this, [this] { refresh(); });
    }
    refresh();
}

LayerScene::LayerScene(QWidget* parent)
    : CASceneHostView(std::make_shared<CASceneController>(startTime), parent)
{
}

} // namespace qv
