#include "WhatsNewStage.h"

#include "kit/Drawing.h"
#include "look/PreviewWallpaper.h"
#include "scenes/UpdatePreviewScene.h"
#include "ui/guide/GuideMotion.h"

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
    connect(&m_frames, &QTimer::timeout, this, [this] {
        if (m_leaving && progress() >= 1)
            m_leaving.reset();
        update();
        updateTimer();
    });
}

WhatsNewStage::~WhatsNewStage() = default;

void WhatsNewStage::showPage(int page, UpdatePreviewSlide slide, int direction)
{
    if (page == m_page && m_scene)
        return;
    const bool animate = m_scene && !m_still;
    m_page = page;
    m_direction = direction > 0 ? 1 : -1;
    if (animate) {
        m_leaving = std::move(m_scene);
        m_move.start();
    } else {
        m_leaving.reset();
    }
    m_scene = std::make_unique<UpdatePreviewScene>(slide, m_theme, m_environment);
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
    return std::clamp(GuideMotion::spring(seconds, moveSeconds, moveDamping), 0.0, 1.0);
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
    QLinearGradient shade(QPointF(0, stageHeight - 110), QPointF(0, stageHeight));
    shade.setColorAt(0, Qt::transparent);
    shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.4f));
    // Each tile is drawn once a frame and laid down in every band.
    for (UpdatePreviewScene* scene : {m_scene.get(), m_leaving.get()})
        if (scene)
            scene->holdPictures(true);
    // The stage repaints many times a second: in short bands of lines, none of
    // its fills is handed to Qt's painting threads, which would wake each time.
    kit::paintInBands(
        painter,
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
}

void WhatsNewStage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void WhatsNewStage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

} // namespace qv
