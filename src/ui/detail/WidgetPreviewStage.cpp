/*
 * Shows a widget's tile, live, on a small painted desktop, and lets the user drag it off. A
 * WidgetHostView in an off-screen holder does the real drawing; refresh() gives it the instance
 * and environment, fits the stage's height and sets the frame timer. Timer ticks ask for a repaint
 * of the tile's area, and paintEvent() takes one picture of the tile and paints the stage around
 * it in bands. While a demo player has a film, its instance replaces the model's and its layer is
 * painted over the tile. Drags go to the model in global cursor positions.
 */
#include "WidgetPreviewStage.h"

#include "WidgetDetailModel.h"
#include "host/InteractionDemoLayer.h"
#include "host/InteractionDemoPlayer.h"
#include "host/WidgetHostView.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "look/PreviewWallpaper.h"
#include "settings/AppSettings.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "ui/kit/PictureOnlyHolder.h"
#include "ui/kit/UIStyle.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double kOuterRadius = 19;
constexpr double kInnerRadius = 13;
constexpr double kBarHeight = WidgetDetailModel::mockBarHeight;
// Frames a second of the stage while the tile moves smoothly, and while it only
// changes now and then.
constexpr int kSmoothFrameMs = 33;
constexpr int kEfficientFrameMs = 1000;

QColor whiteAt(double alpha)
{
    QColor c(Qt::white);
    c.setAlphaF(float(alpha));
    return c;
}

QColor blackAt(double alpha)
{
    QColor c(Qt::black);
    c.setAlphaF(float(alpha));
    return c;
}

QFont stageFont(double points, QFont::Weight weight)
{
    QFont font;
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

} // namespace

// settings may be null: then no signals are connected and pace() stays at efficient. The final
// refresh() creates the host, so the members it uses must be set before it.
WidgetPreviewStage::WidgetPreviewStage(WidgetDetailModel& model, const ViewEnvironment& base, AppSettings* settings,
                                       QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_base(base)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("detailHero"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::OpenHandCursor);
    m_holder = std::make_unique<QWidget>();
    // Shown for Qt but never put on screen, so the host inside counts as visible. The holder has
    // no parent; m_holder owns it, and it owns m_host in turn.
    m_holder->setAttribute(Qt::WA_DontShowOnScreen);
    m_holder->show();
    // The tile is seen only through this stage, which draws it at its own
    // pace: painted in the holder too, every frame of it would be drawn twice.
    UI::paintOnlyThroughPictures(m_holder.get());
    connect(&m_frames, &QTimer::timeout, this, &WidgetPreviewStage::frame);
    if (m_settings) {
        connect(m_settings, &AppSettings::configWindowVisibleChanged, this, &WidgetPreviewStage::refresh);
        connect(m_settings, &AppSettings::energyModeChanged, this, &WidgetPreviewStage::refresh);
    }
    refresh();
}

WidgetPreviewStage::~WidgetPreviewStage() = default;

// Visibility comes before the energy mode: a hidden configuration window pauses the stage even at
// high. Balanced, and a missing settings object, both mean efficient.
AnimationPace WidgetPreviewStage::pace() const
{
    if (!m_settings)
        return AnimationPace::efficient();
    if (!m_settings->configWindowVisible())
        return AnimationPace::paused();
    switch (m_settings->energyMode()) {
    case EnergyMode::high:
        return AnimationPace::smooth();
    case EnergyMode::balanced:
        return AnimationPace::efficient();
    case EnergyMode::saver:
        return AnimationPace::paused();
    }
    return AnimationPace::efficient();
}

ViewEnvironment WidgetPreviewStage::environment() const
{
    ViewEnvironment env = m_base;
    env.isLiveSurface = true;
    env.showsDemoContent = true;
    // The tile moves at the pace the stage shows it: at one frame a second
    // its own frames between would be drawn for nobody.
    const AnimationPace shown = pace();
    // 1000.0 / 1000 caps the tile at 1 frame a second; smooth and paused pass through unchanged.
    env.animationPace = shown.kind() == AnimationPace::Kind::efficient
        ? AnimationPace::capped(1000.0 / kEfficientFrameMs)
        : shown;
    env.glassLiquidOverride = true;
    env.glassClearOverride = false;
    env.glassStrengthOverride.reset();
    env.glassTintOverride = m_base.isDark() ? GlassTint::dark : GlassTint::light;
    if (showsDemo()) {
        env.interactionDemo = true;
        env.demoPointerScale = WidgetDetailModel::stageFit(shownInstance(), stageRect().width(), m_viewportHeight).factor;
    }
    return env;
}

bool WidgetPreviewStage::showsDemo() const { return m_player && m_player->state().demo; }

// showsDemo() has to come first, since film.demo is dereferenced below. m_demoID is reused, so
// repeated calls within a film build instances with the same id.
WidgetInstance WidgetPreviewStage::shownInstance() const
{
    if (!showsDemo())
        return m_model.stageInstance();
    const DemoState& film = m_player->state();
    return WidgetInstance(m_demoID, m_model.kind(), film.demo->size, 0, 0, -1, -1, {}, {}, film.tileSettings());
}

// The old layer goes first in every case; passing null therefore just takes the layer away. The
// new layer is a child of the stage.
void WidgetPreviewStage::setDemoPlayer(InteractionDemoPlayer* player)
{
    m_player = player;
    delete m_layer;
    m_layer = player ? new InteractionDemoLayer(player, this) : nullptr;
    if (!player)
        return;
    connect(player, &InteractionDemoPlayer::changed, this, &WidgetPreviewStage::demoChanged);
    connect(m_layer, &InteractionDemoLayer::repaintNeeded, this, [this] { update(); });
}

void WidgetPreviewStage::demoChanged()
{
    const WidgetInstance shown = shownInstance();
    // A change that leaves the shown instance alone skips refresh() and only updates the layer.
    // The flag is compared too, because equal instances alone would not reveal that a film started
    // or ended.
    if (!m_host || !(m_host->instance() == shown) || m_host->environment().interactionDemo != showsDemo())
        refresh();
    // The layer aims at the tile as this change shows it.
    if (m_layer && m_host) {
        m_layer->setTile(m_host->tileSize(), m_host->demoAnchors());
        m_layer->follow();
    }
}

void WidgetPreviewStage::paintDemo(QPainter& painter) const
{
    if (!m_layer || !m_host || !showsDemo())
        return;
    const QRectF tile = tileRect();
    const QSizeF points = m_host->tileSize();
    if (points.isEmpty())
        return;
    // The layer paints in the tile's own points: a tile 170 wide shown 136 wide gives f = 0.8. The
    // empty check above keeps this from dividing by zero.
    const double f = tile.width() / points.width();
    painter.save();
    painter.translate(tile.topLeft());
    painter.scale(f, f);
    m_layer->paint(painter, f);
    painter.restore();
}

// Brings host, size, timer and pixels in line with the current state. The order matters, because
// the host's tileSize() is read after it has the new instance and environment.
void WidgetPreviewStage::refresh()
{
    const WidgetInstance preview = shownInstance();
    const ViewEnvironment env = environment();
    if (!m_host) {
        m_host = new WidgetHostView(preview, false, env, m_holder.get());
        m_host->show();
    } else {
        if (!(m_host->instance() == preview))
            m_host->setInstance(preview);
        m_host->setEnvironment(env);
    }
    const QSizeF tile = m_host->tileSize();
    m_host->setGeometry(0, 0, int(std::ceil(tile.width())), int(std::ceil(tile.height())));
    const auto fit = WidgetDetailModel::stageFit(preview, width() - 2 * padding, m_viewportHeight);
    const int wanted = int(std::ceil(fit.stageHeight + 2 * padding));
    // minimumHeight() is checked as well, since the height can happen to match while the fixed
    // constraint doesn't. Leaving a matching height alone spares a layout pass.
    if (height() != wanted || minimumHeight() != wanted)
        setFixedHeight(wanted);
    updateTimer();
    update();
}

void WidgetPreviewStage::setChrome(const Theme& chrome, bool dark)
{
    m_base.chrome = chrome;
    m_base.colorScheme = dark ? ColorScheme::dark : ColorScheme::light;
    refresh();
}

void WidgetPreviewStage::setViewportHeight(double height)
{
    if (m_viewportHeight == height)
        return;
    m_viewportHeight = height;
    refresh();
}

QString WidgetPreviewStage::barTime()
{
    // The pattern stops at minutes, which is why frame() can detect a new minute by comparing
    // strings.
    static const auto clock = Formatters::date(QStringLiteral("EEE HH:mm"));
    return clock->format(QDateTime::currentDateTime());
}

bool WidgetPreviewStage::behindSheet() const { return UI::behindSheet(this); }

void WidgetPreviewStage::frame()
{
    // Behind a sheet of its window (the first-run guide, What's New) the
    // stage holds still, and draws what it missed when the sheet goes.
    if (behindSheet()) {
        // The timer keeps running meanwhile, so the sheet's going is noticed at the next tick,
        // within about 33 ms or 1 s.
        m_heldBehindSheet = true;
        return;
    }
    if (m_heldBehindSheet) {
        m_heldBehindSheet = false;
        update();
        return;
    }
    // A frame draws the tile again, and the bar when its minute turned: the
    // card, the wallpaper and the rest of the bar stay as they are.
    const QRectF stage = stageRect();
    // m_barTime is left as it is: paintEvent() renews it once the bar's area is really repainted.
    if (barTime() != m_barTime)
        update(QRectF(stage.left(), stage.top(), stage.width(), kBarHeight).toAlignedRect());
    const QRectF tile = tileRect();
    if (!tile.isEmpty())
        update(tile.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void WidgetPreviewStage::updateTimer()
{
    const AnimationPace p = pace();
    if (!isVisible() || p.kind() == AnimationPace::Kind::paused) {
        m_frames.stop();
        return;
    }
    const int interval = p.kind() == AnimationPace::Kind::smooth ? kSmoothFrameMs : kEfficientFrameMs;
    // Starting a running timer begins its interval again, so refreshes arriving faster than the
    // interval would keep putting off the next frame.
    if (!m_frames.isActive() || m_frames.interval() != interval)
        m_frames.start(interval);
}

QSize WidgetPreviewStage::sizeHint() const { return {600, height()}; }

QSize WidgetPreviewStage::minimumSizeHint() const { return {120, height()}; }

QRectF WidgetPreviewStage::stageRect() const { return QRectF(rect()).adjusted(padding, padding, -padding, -padding); }

// Uses the instance the host holds, so the rectangle fits what is drawn. The centre moves down by
// half the bar: in a stage from 20 to 320 with a bar of 20, it goes from 170 to 180, the middle of
// the free 40 to 320.
QRectF WidgetPreviewStage::tileRect() const
{
    if (!m_host)
        return {};
    const auto fit = WidgetDetailModel::stageFit(m_host->instance(), stageRect().width(), m_viewportHeight);
    const QSizeF tile = m_host->tileSize() * fit.factor;
    const QRectF stage = stageRect();
    const QPointF centre = stage.center() + QPointF(0, kBarHeight / 2);
    return {centre.x() - tile.width() / 2, centre.y() - tile.height() / 2, tile.width(), tile.height()};
}

// An empty rectangle means no drag, and paintStage() then draws no hint. Text and font must match
// those there; 18 and 8 add 9 at each side and 4 above and below.
QRectF WidgetPreviewStage::dropHintRect() const
{
    if (!m_model.dragging())
        return {};
    const QString text = L(QStringLiteral("desktop.drop.hint"), QStringLiteral("Drop anywhere on your desktop"));
    const QFontMetricsF metrics(stageFont(10, QFont::DemiBold));
    const QSizeF size(metrics.horizontalAdvance(text) + 18, metrics.height() + 8);
    const QRectF stage = stageRect();
    return {stage.center().x() - size.width() / 2, stage.bottom() - dropHintLift - size.height(), size.width(),
            size.height()};
}

void WidgetPreviewStage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRectF stage = stageRect();
    // The bar's time is brought up to date where the bar is painted again.
    if (event->region().intersects(QRectF(stage.left(), stage.top(), stage.width(), kBarHeight).toAlignedRect()))
        m_barTime = barTime();
    // The painted wallpaper changes only with the stage's size: kept as a picture.
    const double dpr = painter.device()->devicePixelRatioF();
    const QSize pixels = (stage.size() * dpr).toSize();
    // The ratio is compared too, since equal pixel counts can belong to different ratios. A stage
    // of 600 by 300 at ratio 2 gives a picture of 1200 by 600 that still paints in stage units.
    if (m_wallpaper.size() != pixels || m_wallpaper.devicePixelRatio() != dpr) {
        m_wallpaper = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_wallpaper.setDevicePixelRatio(dpr);
        m_wallpaper.fill(Qt::transparent);
        QPainter wallpaper(&m_wallpaper);
        wallpaper.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        PreviewWallpaper::paint(wallpaper, stage.size());
        wallpaper.end();
        m_wallpaperOpaque = true;
        // Runs only after a rebuild and stops after the first line with a pixel below 255. Reading
        // a line as QRgb relies on the 32-bit format chosen above.
        for (int y = 0; y < m_wallpaper.height() && m_wallpaperOpaque; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(m_wallpaper.constScanLine(y));
            m_wallpaperOpaque = std::all_of(line, line + m_wallpaper.width(), [](QRgb p) { return qAlpha(p) == 255; });
        }
    }
    const QImage tile = tilePicture();
    // The stage repaints with every frame of its tile: in short bands of lines,
    // none of its fills is handed to Qt's painting threads.
    kit::paintInBands(painter, [&] { paintStage(painter, tile); }, bandRows);
}

void WidgetPreviewStage::paintStage(QPainter& painter, const QImage& tile) const
{
    const QRectF stage = stageRect();
    // A band of a frame wholly inside the stage, clear of its rounded corners
    // and its edge, shows the opaque wallpaper over everything the card lays
    // below it: only the wallpaper, the bar and the tile reach its pixels.
    const QRectF band = painter.clipBoundingRect();
    // The two rectangles together leave out the 15 by 15 corners (13 + 2) and a 2-wide edge. A
    // band 8 in from the left and far from top and bottom fails the first but passes the second. A
    // drag takes the full path, which alone draws the hint.
    const double edge = 2, corner = kInnerRadius + 2;
    if (m_wallpaperOpaque && painter.hasClipping() && !m_model.dragging()
        && (stage.adjusted(corner, edge, -corner, -edge).contains(band)
            || stage.adjusted(edge, corner, -edge, -corner).contains(band))) {
        painter.drawImage(stage.topLeft(), m_wallpaper);
        const QRectF bar(stage.left(), stage.top(), stage.width(), kBarHeight);
        if (band.intersects(bar))
            paintMockBar(painter, bar);
        if (!tile.isNull())
            painter.drawImage(tileRect(), tile);
        paintDemo(painter);
        return;
    }
    // The card: a dark rounded frame with a soft shadow under it.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -4.5);
    // Three shapes from large to small overlap, so darkness builds up towards the card: 6% at the
    // rim, about 17% where all three cover.
    for (int i = 3; i >= 1; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(blackAt(0.06));
        painter.drawRoundedRect(card.translated(0, 4).adjusted(-i, -i + 2, i, i), kOuterRadius + i, kOuterRadius + i);
    }
    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0, QColor::fromRgbF(0.26f, 0.26f, 0.26f));
    fill.setColorAt(1, QColor::fromRgbF(0.14f, 0.14f, 0.14f));
    painter.setBrush(fill);
    painter.drawRoundedRect(card, kOuterRadius, kOuterRadius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(whiteAt(0.08), 1));
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kOuterRadius - 0.5, kOuterRadius - 0.5);
    QPainterPath clip;
    clip.addRoundedRect(stage, kInnerRadius, kInnerRadius);
    painter.save();
    // IntersectClip keeps the band's own clip; replacing it would paint outside the band.
    // restore() brings the band's clip back for the edge and the hint.
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.drawImage(stage.topLeft(), m_wallpaper);
    // A band below the bar (a frame of the tile repaints only its rectangle)
    // would shape and clip away the bar's texts for nothing.
    const QRectF bar(stage.left(), stage.top(), stage.width(), kBarHeight);
    if (painter.clipBoundingRect().intersects(bar))
        paintMockBar(painter, bar);
    if (!tile.isNull())
        painter.drawImage(tileRect(), tile);
    paintDemo(painter);
    painter.restore();
    painter.setPen(QPen(whiteAt(0.1), 1));
    painter.drawRoundedRect(stage.adjusted(0.5, 0.5, -0.5, -0.5), kInnerRadius - 0.5, kInnerRadius - 0.5);

    const QRectF hint = dropHintRect();
    if (!hint.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(blackAt(0.55));
        painter.drawRoundedRect(hint, hint.height() / 2, hint.height() / 2);
        painter.setPen(Qt::white);
        painter.setFont(stageFont(10, QFont::DemiBold));
        painter.drawText(hint, Qt::AlignCenter,
                         L(QStringLiteral("desktop.drop.hint"), QStringLiteral("Drop anywhere on your desktop")));
    }
}

void WidgetPreviewStage::paintMockBar(QPainter& painter, const QRectF& bar) const
{
    painter.fillRect(bar, blackAt(0.2));
    const QColor ink = whiteAt(0.72);
    painter.setPen(ink);
    // A neutral desktop's bar: its menus, the status symbols and the time.
    double x = bar.left() + 10;
    const QFont menuFont = stageFont(8.5, QFont::Normal);
    painter.setFont(menuFont);
    const QFontMetricsF metrics(menuFont);
    for (const QString& item : {L(QStringLiteral("illus.finder.file"), QStringLiteral("File")),
                                L(QStringLiteral("illus.finder.edit"), QStringLiteral("Edit")),
                                L(QStringLiteral("illus.finder.view"), QStringLiteral("View"))}) {
        const double w = metrics.horizontalAdvance(item);
        painter.drawText(QRectF(x, bar.top(), w + 1, bar.height()), Qt::AlignVCenter | Qt::AlignLeft, item);
        x += w + 9;
    }
    const QString& time = m_barTime;
    const QFont timeFont = stageFont(8.5, QFont::Medium);
    painter.setFont(timeFont);
    const double tw = QFontMetricsF(timeFont).horizontalAdvance(time);
    double right = bar.right() - 10 - tw;
    painter.drawText(QRectF(right, bar.top(), tw + 1, bar.height()), Qt::AlignVCenter | Qt::AlignLeft, time);
    SymbolLibrary& symbols = SymbolLibrary::instance();
    const double side = 8 * SymbolLibrary::kBoxPerPoint;
    // Moves leftwards, so the battery sits next to the time and wifi beyond it. With the time at
    // 520 and a side of 10, they land at 501 and 482.
    for (const QString& name : {QStringLiteral("battery.75"), QStringLiteral("wifi")}) {
        right -= 9 + side;
        symbols.draw(painter, name, QRectF(right, bar.center().y() - side / 2, side, side), ink);
    }
}

// A null image means nothing to draw, and paintStage() tests for it. At a pixel ratio of 2, a host
// 170 wide shown 136 wide is drawn at scale 1.6, or 272 pixels for 136 points.
QImage WidgetPreviewStage::tilePicture() const
{
    if (!m_host)
        return {};
    const QRectF target = tileRect();
    const QSize tile = m_host->size();
    if (tile.isEmpty() || target.isEmpty())
        return {};
    // The tile is drawn at the resolution it ends up with, then placed.
    return m_host->picture(devicePixelRatioF() * target.width() / tile.width());
}

// The constructor's refresh() found the stage not yet visible and left the timer stopped; it
// starts here.
void WidgetPreviewStage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void WidgetPreviewStage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_frames.stop();
}

void WidgetPreviewStage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

void WidgetPreviewStage::mousePressEvent(QMouseEvent* event)
{
    // A film's tile is no copy of the user's: it is never dragged to the desktop.
    if (event->button() == Qt::LeftButton && tileRect().contains(event->position()) && !showsDemo())
        m_pressAt = event->position();
    QWidget::mousePressEvent(event);
}

void WidgetPreviewStage::mouseMoveEvent(QMouseEvent* event)
{
    // m_pressAt is set only by a left press on the tile, so moves from elsewhere are ignored.
    // Without a theme store no drag begins.
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton) || !m_base.themeStore)
        return;
    // Once dragging, the threshold no longer counts, so moving back near the press point doesn't
    // break the drag.
    if (!m_model.dragging() && !WidgetDetailModel::beyondDragThreshold(*m_pressAt, event->position()))
        return;
    m_model.dragMoved(QCursor::pos());
}

void WidgetPreviewStage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressAt.reset();
        // Global position, as the release may lie far outside the stage. The call is made on each
        // left release, whether or not a drag began.
        m_model.dragEnded(QCursor::pos());
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace qv
