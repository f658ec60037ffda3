#include "CustomWidgetPreviewBox.h"

#include "host/TileView.h"

#include "CustomCanvasOverlay.h"
#include "CustomWidgetsPaneModel.h"
#include "look/PreviewWallpaper.h"
#include "host/ViewEnvironment.h"
#include "look/ThemeStore.h"
#include "services/ApplicationTileServices.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "time/SnapshotClock.h"
#include "ui/kit/PictureOnlyHolder.h"

#include <QMouseEvent>
#include <QtMath>
#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {

// A draft's tile asks for a repaint (an edit, new values): the box draws its
// picture again at once. Other tiles are drawn again at the box's pace, and a
// paused box keeps its picture. Installed after the holder's own filter, so it
// sees the request before that filter drops it.
class TileRepaints : public QObject {
public:
    TileRepaints(CustomWidgetPreviewBox* box, QObject* parent) : QObject(parent), m_box(box) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && m_box && m_box->tile() && m_box->spec().draft && !m_queued) {
            m_queued = true;
            QMetaObject::invokeMethod(this, [this] {
                m_queued = false;
                if (m_box)
                    m_box->refreshTile();
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<CustomWidgetPreviewBox> m_box;
    bool m_queued = false;
};

} // namespace

CustomWidgetPreviewBox::CustomWidgetPreviewBox(Spec spec, Host host, QWidget* parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_host(host)
    , m_settings(host.settings)
{
    setFixedHeight(qRound(m_spec.height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(shown().name);
    if (m_settings) {
        connect(m_settings, &AppSettings::configWindowVisibleChanged, this, &CustomWidgetPreviewBox::updatePace);
        connect(m_settings, &AppSettings::energyModeChanged, this, &CustomWidgetPreviewBox::updatePace);
    }
    makeTile();
}

CustomWidgetPreviewBox::~CustomWidgetPreviewBox() = default;

void CustomWidgetPreviewBox::setSpec(Spec spec)
{
    m_spec = std::move(spec);
    setFixedHeight(qRound(m_spec.height));
    setAccessibleName(shown().name);
    if (m_tile && m_tile->spec().size == m_spec.size && m_tile->spec().definition.kind() == shown().kind()
        && m_tile->spec().sample == m_spec.sample
        && m_tile->spec().heldSourcesOnly == (m_spec.heldSourcesOnly || m_spec.draft.has_value())) {
        // The same tile takes the new definition: nothing is rebuilt while a draft is edited.
        m_picture = QImage();
        m_geometry = {};
        m_tile->setSpec(tileSpec());
        followTileRepaints();
        placeOverlay();
    } else {
        makeTile();
    }
    update();
}

ViewEnvironment CustomWidgetPreviewBox::environment() const
{
    ViewEnvironment env;
    env.themeStore = m_host.theme;
    env.tickerReference = tickerAt(pace());
    env.services = ApplicationTileServices::forPreviews();
    env.colorScheme = m_host.dark ? ColorScheme::dark : ColorScheme::light;
    env.snapshotMode = m_spec.sample;
    // A still shows the capture's time where one is pinned.
    if (m_spec.sample)
        env.pinnedTime = SnapshotClock::pinned();
    env.isLiveSurface = true;
    env.animationPace = pace();
    return env;
}

CustomDemoTile::Spec CustomWidgetPreviewBox::tileSpec()
{
    CustomDemoTile::Spec spec;
    spec.definition = shown();
    spec.size = m_spec.size;
    spec.sample = m_spec.sample;
    // The editor's draft is shown with what its sources answered; its address may be half typed.
    spec.heldSourcesOnly = m_spec.heldSourcesOnly || m_spec.draft.has_value();
    if (m_spec.canvas) {
        // Reported in the tile's points.
        QPointer<CustomWidgetPreviewBox> self(this);
        const auto note = [self](bool area, int index, const QRectF& r) {
            if (!self)
                return;
            QRectF& slot = area ? self->m_geometry.canvases[index] : self->m_geometry.rows[index];
            // A canvas area of no size still counts as 1 point.
            slot = QRectF(r.topLeft(), QSizeF(std::max(r.width(), 1.0), std::max(r.height(), 1.0)));
            if (!std::exchange(self->m_placeQueued, true))
                QMetaObject::invokeMethod(self, [self] {
                    if (!self)
                        return;
                    self->m_placeQueued = false;
                    self->placeOverlay();
                    self->refreshTile();
                }, Qt::QueuedConnection);
        };
        spec.rowReport = [note](int index, const QRectF& frame) { note(false, index, frame); };
        spec.areaReport = [note](int index, const QRectF& frame) { note(true, index, frame); };
    }
    return spec;
}

bool CustomWidgetPreviewBox::drawsLiveTile() const { return m_tile && !m_tile->showsMissingView(); }

QWidget* CustomWidgetPreviewBox::draftTile() const { return drawsLiveTile() ? m_tile->contentView() : nullptr; }

QStringList CustomWidgetPreviewBox::cutLabels() const
{
    const CustomDraftTiles& tiles = m_host.draftTiles ? m_host.draftTiles : CustomDraftTiles::installed();
    const TileView* view = drawsLiveTile() ? m_tile->contentView() : nullptr;
    return view && tiles.cutLabels ? tiles.cutLabels(view) : QStringList();
}

CustomCanvasOverlay* CustomWidgetPreviewBox::canvasOverlay() const { return m_overlay.data(); }

QRectF CustomWidgetPreviewBox::tileRect() const
{
    const qreal f = fitFactor();
    const QSizeF target = CustomWidgetsPaneModel::naturalTileSize(m_spec.size) * f;
    return QRectF(QRectF(rect()).center() - QPointF(target.width() / 2, target.height() / 2), target);
}

void CustomWidgetPreviewBox::placeOverlay()
{
    const qreal f = fitFactor();
    const bool on = m_spec.canvas && drawsLiveTile() && f > 0;
    CustomCanvasEditingModifier modifier(on ? m_spec.canvas : std::nullopt, f);
    modifier.apply(this, m_overlay, tileRect(), m_geometry, m_host.chrome);
}

void CustomWidgetPreviewBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
}

void CustomWidgetPreviewBox::refreshTile()
{
    // Drawn again at the next paint, which a box out of view never gets.
    m_picture = QImage();
    update();
    emit tileChanged();
}

void CustomWidgetPreviewBox::makeTile()
{
    m_picture = QImage();
    delete m_tile;
    m_tile = nullptr;
    m_geometry = {};
    if (!m_holder) {
        m_holder = std::make_unique<QWidget>();
        m_holder->setAttribute(Qt::WA_DontShowOnScreen);
        m_holder->show();
        // Seen only through this box, drawn at the box's own pace.
        UI::paintOnlyThroughPictures(m_holder.get());
        m_holder->installEventFilter(new TileRepaints(this, m_holder.get()));
    }
    m_tile = new CustomDemoTile(tileSpec(), environment(), m_holder.get(), m_host.draftTiles);
    m_tile->show();
    followTileRepaints();
    placeOverlay();
}

void CustomWidgetPreviewBox::followTileRepaints()
{
    // The holder's window never brings itself up to date (only the first of
    // its update requests arrives): the tile's views say when they change.
    if (!m_tile)
        return;
    for (TileView* view : m_tile->findChildren<TileView*>())
        connect(view, &TileView::repaintAsked, this, &CustomWidgetPreviewBox::refreshTile, Qt::UniqueConnection);
}

void CustomWidgetPreviewBox::updatePace()
{
    // No frames of its own: the tile asks for a repaint when what it shows
    // changes (a new value, the second a clock shows, a value's glide at a
    // smooth pace), and only then is its picture drawn again.
    const AnimationPace now = pace();
    if (m_tile) {
        ViewEnvironment env = m_tile->environment();
        if (!(env.animationPace == now) || env.tickerReference != tickerAt(now)) {
            env.animationPace = now;
            env.tickerReference = tickerAt(now);
            m_tile->setEnvironment(env);
        }
    }
}

void CustomWidgetPreviewBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updatePace();
}

void CustomWidgetPreviewBox::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updatePace();
}

qreal CustomWidgetPreviewBox::fitFactor() const
{
    return CustomWidgetsPaneModel::fit(QSizeF(width(), height()), CustomWidgetsPaneModel::naturalTileSize(m_spec.size));
}

TickCoordinator* CustomWidgetPreviewBox::tickerAt(const AnimationPace& pace) const
{
    // A paused live tile is not drawn again: it need not follow the clock
    // either (a still keeps it for its time).
    return pace.kind() == AnimationPace::Kind::paused && !m_spec.sample ? nullptr : m_host.ticker;
}

AnimationPace CustomWidgetPreviewBox::pace() const
{
    const bool visible = m_settings ? m_settings->configWindowVisible() : false;
    const bool onScreen = isVisible() && !visibleRegion().isEmpty();
    return CustomWidgetsPaneModel::pace(m_spec.animated && onScreen, visible,
                                        m_settings ? m_settings->energyMode() : EnergyMode::saver);
}

QSize CustomWidgetPreviewBox::sizeHint() const { return {236, qRound(m_spec.height)}; }
QSize CustomWidgetPreviewBox::minimumSizeHint() const { return {16, qRound(m_spec.height)}; }

void CustomWidgetPreviewBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    const QRectF box(rect());
    clip.addRoundedRect(box, 11, 11);
    p.setClipPath(clip);
    // The wallpaper depends only on the box: drawn once per size.
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (box.size() * dpr).toSize();
    if (m_wallpaper.size() != pixels) {
        m_wallpaper = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_wallpaper.setDevicePixelRatio(dpr);
        m_wallpaper.fill(Qt::transparent);
        QPainter w(&m_wallpaper);
        w.setRenderHint(QPainter::Antialiasing);
        PreviewWallpaper::paint(w, box.size());
    }
    p.drawImage(box, m_wallpaper);
    const qreal f = fitFactor();
    if (f > 0 && m_tile) {
        // The tile is laid out at its natural size; its picture is drawn at the
        // fit, at the pixels the box ends up with (a capture's too).
        const QTransform device = p.deviceTransform();
        const qreal ratio = std::hypot(device.m11(), device.m12()) * f;
        if (m_picture.isNull() || m_pictureRatio != ratio) {
            m_picture = m_tile->pictureFor(p, f);
            m_pictureRatio = ratio;
            ++m_picturesDrawn;
        }
        p.drawImage(tileRect(), m_picture);
    }
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
}

void CustomWidgetPreviewBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace qv
