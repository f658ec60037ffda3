#include "WhatsNewStage.h"

#include "WhatsNewFocusRing.h"
#include "scenes/ShowMeScene.h"
#include "settings/Localization.h"

#include "kit/Drawing.h"
#include "look/PreviewWallpaper.h"
#include "scenes/UpdatePreviewScene.h"
#include "ui/kit/Tween.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QPaintEngine>
#include <QPainter>

namespace qv {

namespace {
// Frames while a move runs, while the tiles run, and with reduce motion
// (the clocks still step). The tiles' motion at rest is slow (a hand's sweep,
// a reading): ten frames a second show it, each drawing every tile again.
constexpr int kMoveFrameMs = 16;
constexpr int kSceneFrameMs = 100;
constexpr int kQuietFrameMs = 1000;
} // namespace

// The card's drawn button stays the scene's picture; this control over it
// takes the clicks, the Tab focus and Space, and tells screen readers what
// it does now ("Stop" while the film plays, else "Show me").
class WhatsNewShowMeButton : public WhatsNewFocusButton {
public:
    explicit WhatsNewShowMeButton(QWidget* parent) : WhatsNewFocusButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!showsFocusRing())
            return;
        QPainter p(this);
        WhatsNewFocusRing::paint(p, QRectF(rect()), height() / 2.0, Qt::white);
    }
};

WhatsNewStage::WhatsNewStage(const Theme& theme, const ViewEnvironment& environment, bool reduceMotion, bool still,
                             QWidget* parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_environment(environment)
    , m_reduceMotion(reduceMotion)
    , m_still(still)
{
    setObjectName(QStringLiteral("WhatsNewStage"));
    setFixedSize(stageWidth, stageHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_showMe = new WhatsNewShowMeButton(this);
    connect(m_showMe, &QAbstractButton::clicked, this, [this] {
        if (m_scene && m_scene->toggleShowMe())
            syncShowMe();
    });
    connect(&m_frames, &QTimer::timeout, this, [this] {
        if (m_leaving && progress() >= 1) {
            m_leaving.reset();
            if (m_scene)
                m_scene->keepPictures(true);
            m_composeAll = true;
        }
        if (m_leaving || m_composeAll || m_composed.isNull())
            update();
        else
            refreshTiles();
        updateTimer();
    });
}

WhatsNewStage::~WhatsNewStage() = default;

QAbstractButton* WhatsNewStage::showMeControl() const { return m_showMe; }

void WhatsNewStage::syncShowMe()
{
    const ShowMeScene* film = m_scene && !m_still ? m_scene->showMe() : nullptr;
    const QRect drawn = film && film->hasFilm() ? m_scene->showMeButton().toAlignedRect() : QRect();
    if (drawn.isEmpty()) {
        // Focus on a control going away moves on, not out of the window.
        if (m_showMe->hasFocus())
            focusNextChild();
        m_showMe->hide();
        return;
    }
    const QString label = film->isPlaying() ? L(QStringLiteral("interact.demo.stop"), QStringLiteral("Stop"))
                                            : L(QStringLiteral("interact.demo.play"), QStringLiteral("Show me"));
    if (m_showMe->text() != label) {
        m_showMe->setText(label);
        m_showMe->setAccessibleName(label);
    }
    if (m_showMe->geometry() != drawn)
        m_showMe->setGeometry(drawn);
    m_showMe->show();
}

void WhatsNewStage::showPage(int page, const WhatsNewPage& shown, int direction)
{
    if (page == m_page && m_scene)
        return;
    const bool animate = m_scene && !m_still;
    m_page = page;
    m_direction = direction > 0 ? 1 : -1;
    if (m_scene)
        m_scene->setShown(false);
    if (animate) {
        m_leaving = std::move(m_scene);
        m_leaving->setRepaint({});
        m_leaving->keepPictures(false);
        m_move.start();
    } else {
        m_leaving.reset();
    }
    m_scene = std::make_unique<UpdatePreviewScene>(shown, m_theme, m_environment);
    // A film or a video redraws the whole stage at its own pace.
    m_scene->setRepaint([this] {
        m_composeAll = true;
        update();
    });
    // Its button is placed once the new scene is first drawn.
    syncShowMe();
    m_scene->setShown(isVisible() && !m_still);
    // Only the calendar page's tile follows the pointer.
    setMouseTracking(m_scene->takesPointer());
    // Moving, every frame draws the tiles afresh; at rest they are kept.
    m_scene->keepPictures(!m_leaving);
    m_composeAll = true;
    update();
    updateTimer();
}

double WhatsNewStage::progress() const
{
    if (!m_leaving || !m_move.isValid())
        return 1;
    const double seconds = m_move.elapsed() / 1000.0;
    if (m_reduceMotion)
        return std::clamp(seconds / 0.25, 0.0, 1.0);
    if (seconds > 1.2)
        return 1;
    return std::clamp(UI::springProgress(seconds, moveSeconds, moveDamping), 0.0, 1.0);
}

void WhatsNewStage::updateTimer()
{
    // A still scene (no tiles) needs no frames once a move ended.
    const bool moving = m_scene && !m_scene->hosts().isEmpty();
    int interval = 0;
    if (isVisible() && !m_still) {
        if (m_leaving)
            interval = kMoveFrameMs;
        else if (moving)
            interval = m_reduceMotion ? kQuietFrameMs : kSceneFrameMs;
    }
    if (interval == 0)
        m_frames.stop();
    else if (!m_frames.isActive() || m_frames.interval() != interval)
        m_frames.start(interval);
}

void WhatsNewStage::compose(QPainter& painter, const QRegion& deviceRegion, double u)
{
    const QSizeF size(stageWidth, stageHeight);
    QLinearGradient shade(QPointF(0, stageHeight - 110), QPointF(0, stageHeight));
    shade.setColorAt(0, Qt::transparent);
    shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.4f));
    // Each tile is drawn once a frame and laid down in every band.
    for (UpdatePreviewScene* scene : {m_scene.get(), m_leaving.get()})
        if (scene)
            scene->holdPictures(true);
    // In short bands of lines, none of the stage's fills is handed to Qt's
    // painting threads, which would wake each time.
    kit::paintInBands(
        painter, deviceRegion,
        [&] {
            painter.drawImage(QPointF(0, 0), m_wallpaper);
            if (m_leaving && u < 1) {
                // The old scene leaves the way the new one pushes it, both fading.
                const double travel = m_reduceMotion ? 0 : stageWidth;
                painter.save();
                painter.translate(-m_direction * travel * u, 0);
                painter.setOpacity(1 - u);
                m_leaving->paint(painter, size);
                painter.restore();
                painter.save();
                painter.translate(m_direction * travel * (1 - u), 0);
                painter.setOpacity(u);
                if (m_scene)
                    m_scene->paint(painter, size);
                painter.restore();
            } else if (m_scene) {
                m_scene->paint(painter, size);
            }
            painter.fillRect(QRectF(0, stageHeight - 110, stageWidth, 110), shade);
        },
        bandRows);
    for (UpdatePreviewScene* scene : {m_scene.get(), m_leaving.get()})
        if (scene)
            scene->holdPictures(false);
    syncShowMe();
}

void WhatsNewStage::refreshTiles()
{
    if (!m_scene)
        return;
    const QList<QRectF> changed = m_scene->retakePictures();
    if (changed.isEmpty())
        return;
    QRegion dirty;
    for (const QRectF& frame : changed)
        dirty += frame.toAlignedRect().adjusted(-1, -1, 1, 1) & rect();
    QPainter painter(&m_composed);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipRegion(dirty);
    QRegion device;
    for (const QRect& r : dirty)
        device += painter.deviceTransform().mapRect(QRectF(r)).toAlignedRect();
    compose(painter, device, 1);
    painter.end();
    update(dirty);
}

void WhatsNewStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QSizeF size(stageWidth, stageHeight);
    const double dpr = painter.device()->devicePixelRatioF();
    const QSize pixels = (size * dpr).toSize();
    if (m_wallpaper.size() != pixels) {
        m_wallpaper = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_wallpaper.setDevicePixelRatio(dpr);
        m_wallpaper.fill(Qt::black);
        QPainter wallpaper(&m_wallpaper);
        wallpaper.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        PreviewWallpaper::paint(wallpaper, size);
    }
    const double u = progress();
    QPaintEngine* engine = painter.paintEngine();
    const QRegion clip = engine ? engine->systemClip() : QRegion();
    // At rest the stage is laid down from its kept picture, one to one on the
    // device's pixels, made in the device's own format so that it shows the
    // same pixels as drawn in place. Through another transform, and while a
    // move runs, it is drawn in place.
    const QTransform device = painter.deviceTransform();
    const double scale = device.m11();
    const QPointF origin = device.map(QPointF(0, 0));
    const bool oneToOne = device.type() <= QTransform::TxScale && scale > 0 && device.m22() == scale
        && origin == QPointF(origin.toPoint());
    if (!oneToOne || (m_leaving && u < 1)) {
        compose(painter, clip, u);
        return;
    }
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    if (painter.device()->devType() == QInternal::Image) {
        const QImage::Format own = static_cast<const QImage*>(painter.device())->format();
        if (own == QImage::Format_RGB32)
            format = own;
    }
    const QSize composedPixels = (size * scale).toSize();
    if (m_composeAll || m_composed.size() != composedPixels || m_composed.devicePixelRatio() != scale
        || m_composed.format() != format) {
        m_composed = QImage(composedPixels, format);
        m_composed.setDevicePixelRatio(scale);
        m_composed.fill(Qt::black);
        QPainter whole(&m_composed);
        whole.setRenderHints(painter.renderHints());
        compose(whole, QRegion(m_composed.rect()), u);
        whole.end();
        m_composeAll = false;
    }
    const QImage pixelsOnly(m_composed.constBits(), m_composed.width(), m_composed.height(), m_composed.bytesPerLine(),
                            m_composed.format());
    painter.setWorldTransform(QTransform::fromTranslate(origin.x(), origin.y()) * device.inverted());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    kit::paintInBands(painter, clip.isEmpty() ? QRegion(QRect(origin.toPoint(), composedPixels)) : clip,
                      [&] { painter.drawImage(QPoint(0, 0), pixelsOnly); });
}

void WhatsNewStage::mousePressEvent(QMouseEvent* event)
{
    if (m_scene && (m_scene->click(event->position()) || m_scene->pointer(event, event->position()))) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WhatsNewStage::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_scene && m_scene->pointer(event, event->position()))
        event->accept();
    else
        QWidget::mouseReleaseEvent(event);
}

void WhatsNewStage::mouseMoveEvent(QMouseEvent* event)
{
    if (m_scene && m_scene->pointer(event, event->position()))
        event->accept();
    else
        QWidget::mouseMoveEvent(event);
}

void WhatsNewStage::wheelEvent(QWheelEvent* event)
{
    if (m_scene && m_scene->pointer(event, event->position()))
        event->accept();
    else
        QWidget::wheelEvent(event);
}

void WhatsNewStage::leaveEvent(QEvent* event)
{
    if (m_scene)
        m_scene->pointer(event, QPointF(-1, -1));
    QWidget::leaveEvent(event);
}

void WhatsNewStage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_scene)
        m_scene->setShown(!m_still);
    // Tiles moved on while the stage was hidden.
    m_composeAll = true;
    updateTimer();
}

void WhatsNewStage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_scene)
        m_scene->setShown(false);
    updateTimer();
}

} // namespace qv
