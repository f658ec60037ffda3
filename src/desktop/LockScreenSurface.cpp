/*
 * Paints a lock-screen arrangement into a view of any size, as the live overlay or as a preview.
 * The constructor resolves positions for one design size and builds an unshown host widget per
 * placed instance; painting then scales everything from that design to the actual view. Instances,
 * tiles, frames and space names are parallel lists, so they have to grow together. When the
 * surface paints its own backdrop, liquid tiles get cut-outs of a cached picture, which is rebuilt
 * when the desktop wallpaper changes.
 */
#include "desktop/LockScreenSurface.h"

#include "model/LockScreenLayout.h"
#include "model/LockScreenSystemUI.h"
#include "host/WidgetHostView.h"
#include "kit/Font.h"
#include "liquid/DesktopWallpaper.h"
#include "liquid/LiquidWallpaper.h"
#include "look/PreviewWallpaper.h"
#include "platform/ScreenProvider.h"
#include "settings/Localization.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace qv {

namespace {

const QString kSpace = QStringLiteral("lockscreen");

// The picture scaled to cover `size`, centred, the overflow cut off.
void drawCovering(QPainter& painter, const QImage& picture, const QSizeF& size)
{
    if (picture.isNull() || size.isEmpty())
        return;
    // The larger ratio wins, so no edge stays bare. A 4000 by 3000 picture on 1920 by 1080 has
    // ratios 0.48 and 0.36; at 0.48 it is drawn 1920 by 1440, from y -180.
    const double cover = std::max(size.width() / picture.width(), size.height() / picture.height());
    const QSizeF drawn = QSizeF(picture.size()) * cover;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(QRectF(QPointF(), size));
    painter.drawImage(QRectF(QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2), drawn),
                      picture);
    painter.restore();
}
// At four bytes a pixel, a square picture of this side takes 256 MiB.
constexpr double kMaxTileSide = 8192;
const QColor kRegion = QColor::fromRgbF(1, 0.72f, 0.2f);

// NaN fails the comparisons and infinity the finite checks, so a size that passes can be divided
// by.
bool positive(const QSizeF& s)
{
    return s.width() > 0 && s.height() > 0 && std::isfinite(s.width()) && std::isfinite(s.height());
}

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QColor black(double alpha)
{
    return QColor::fromRgbF(0, 0, 0, float(alpha));
}

// Draws `text` centred on `centre` in `font`; returns its size in points.
QSizeF textSize(const kit::Font& font, const QString& text)
{
    const kit::ResolvedFont rf = kit::resolveFont(font);
    if (!rf.valid)
        return {};
    // Metrics belong to the resolved font, so the advance is multiplied by rf.scale to get points.
    // An invalid font gives an empty size.
    return QSizeF(rf.metrics->horizontalAdvance(text) * rf.scale, rf.ascent + rf.descent);
}

void drawText(QPainter& painter, const kit::Font& font, const QString& text, const QPointF& centre, const QColor& colour)
{
    const kit::ResolvedFont rf = kit::resolveFont(font);
    if (!rf.valid)
        return;
    const double width = rf.metrics->horizontalAdvance(text) * rf.scale;
    const double height = rf.ascent + rf.descent;
    painter.save();
    // drawText starts at the baseline, so the origin is the top edge plus the ascent. With centre
    // y 100, ascent 12 and descent 4 the baseline is at 104. Moving before scaling keeps the
    // centre in unscaled points.
    painter.translate(centre.x() - width / 2, centre.y() - height / 2 + rf.ascent);
    painter.scale(rf.scale, rf.scale);
    painter.setFont(*rf.font);
    painter.setPen(colour);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

// A soft shadow under a rounded tile: stacked rounded rectangles whose alphas
// add up to the shadow's opacity at the centre and fade over `radius`.
void paintShadow(QPainter& painter, const QRectF& tile, double radius, const QPointF& offset, double corner)
{
    // Written as a negation so that NaN is turned away too.
    if (!(radius > 0))
        return;
    constexpr int steps = 8;
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < steps; ++i) {
        // Goes from the widest rectangle to the narrowest: with radius 14 the growth falls from
        // 8.4 to 1.05. The corner grows by the same amount, so the outlines stay parallel.
        const double grow = radius * (1 - double(i) / steps) * 0.6;
        const QRectF r = tile.translated(offset).adjusted(-grow, -grow, grow, grow);
        painter.setBrush(black(0.45 / steps));
        painter.drawRoundedRect(r, corner + grow, corner + grow);
    }
    painter.restore();
}

} // namespace

LockScreenSurface::LockScreenSurface(QList<WidgetInstance> instances, const Config& config,
                                     const ViewEnvironment& environment, const LockScreenContext& context,
                                     QWidget* parent)
    : QWidget(parent)
    , m_config(config)
    , m_context(context)
{
    // Promises Qt that paintEvent covers all pixels, which holds only when the backdrop is
    // painted. Without it Qt has to clear the view, or old tile pixels would remain in the
    // transparent parts.
    setAttribute(Qt::WA_OpaquePaintEvent, config.showsBackdrop);
    // Keeps the first instances in list order and drops the rest.
    if (instances.size() > maxWidgets)
        instances.resize(maxWidgets);
    // Without a usable design size no position can be resolved.
    if (positive(config.design))
        m_positions = LockScreenLayout::resolvedPositions(instances, config.design, context);

    ViewEnvironment env = paced(environment, config.fps);
    // Own cut-outs are made only if the caller gave no backdrop and there is a painted picture to
    // refract.
    const bool ownBackdrop = !env.liquidBackdrop && config.showsBackdrop;

    // Each tile is a window of its own that is never shown, at its design
    // size: rendering a window draws its children, and paintTiles draws it
    // scaled to its place in this view. Liquid glass refracts the part of the
    // backdrop the tile covers, in a coordinate space named after the tile.
    for (const WidgetInstance& instance : std::as_const(instances)) {
        // An instance without a resolved position gets no tile, so m_tiles can be shorter than the
        // list that was passed in.
        const auto at = m_positions.constFind(instance.id);
        if (at == m_positions.constEnd())
            continue;
        WidgetInstance copy = instance;
        copy.size = LockScreenLayout::size(instance, context);
        const QSizeF points = copy.pixelSize();
        const QPointF centre(at->x() * config.design.width(), at->y() * config.design.height());
        // Positions are fractions of the design size and mark the tile's centre. At 0.5 and 0.25
        // of a 1440 by 900 design, a 170 by 170 tile has its centre at 720, 225 and its corner at
        // 635, 140. Sizes are rounded up so that no edge is cut off.
        const QRect frame(QPoint(int(std::lround(centre.x() - points.width() / 2)),
                                 int(std::lround(centre.y() - points.height() / 2))),
                          QSize(int(std::ceil(points.width())), int(std::ceil(points.height()))));
        ViewEnvironment tileEnv = env;
        // The count is read before the tile is appended, so the number in the name equals the
        // tile's index.
        const QString space = kSpace + QString::number(m_tiles.size());
        if (ownBackdrop)
            tileEnv.liquidBackdrop = LiquidBackdropSource::fromImage(backdropPicture().copy(frame), 1, space);
        m_frames.append(frame);
        m_spaces.append(space);
        auto tile = std::make_unique<WidgetHostView>(copy, false, tileEnv);
        tile->setProperty("qvCoordinateSpace", space);
        tile->resize(frame.size());
        m_instances.append(copy);
        // m_tiles holds plain pointers for access by index; m_owned keeps the widgets alive, since
        // they have no parent.
        m_tiles.append(tile.get());
        m_owned.push_back(std::move(tile));
    }
    m_ownBackdrop = ownBackdrop;
    // With the app's wallpaper or without a backdrop, a change of the desktop picture cannot alter
    // this view, so nothing is watched.
    if (!config.usesAppWallpaper && config.showsBackdrop) {
        // The desktop's picture is watched (and polled) while this view shows it.
        LiquidWallpaper::shared().startWatching(true);
        connect(&LiquidWallpaper::shared(), &LiquidWallpaper::revisionChanged, this, [this] { wallpaperChanged(); });
    }
}

// Tries a thumbnail within the configured pixel cap, then the current picture. No result tells the
// callers to paint the preview wallpaper instead.
std::optional<QImage> LockScreenSurface::desktopPicture() const
{
    if (m_config.usesAppWallpaper)
        return std::nullopt;
    if (auto thumb = DesktopWallpaper::thumbnail(std::max(1, m_config.wallpaperPixelCap)))
        return thumb;
    return DesktopWallpaper::current();
}

void LockScreenSurface::wallpaperChanged()
{
    // Cached pictures are dropped before anything is read again; otherwise the new backdrop would
    // be built from the old image.
    DesktopWallpaper::dropCaches();
    m_backdrop = QImage();
    if (m_ownBackdrop) {
        for (qsizetype i = 0; i < m_tiles.size() && i < m_frames.size(); ++i) {
            ViewEnvironment env = m_tiles[i]->environment();
            // The first backdropPicture() call rebuilds the shared picture, and later rounds cut
            // from the same one. Just the backdrop in the tile's current environment is replaced;
            // pace and services stay as they were.
            env.liquidBackdrop = LiquidBackdropSource::fromImage(backdropPicture().copy(m_frames[i]), 1, m_spaces[i]);
            m_tiles[i]->setEnvironment(env);
        }
    }
    update();
}

LockScreenSurface::~LockScreenSurface() = default;

QSize LockScreenSurface::sizeHint() const
{
    return QSize(int(std::ceil(m_config.design.width())), int(std::ceil(m_config.design.height())));
}

// The design fitted into the view without distortion and centred. A 1440 by 900 design in 1920 by
// 1080 is scaled by 1.2, the smaller of 1.333 and 1.2, to 1728 by 1080, which leaves 96 points on
// either side. With an unusable size the whole view is returned.
QRectF LockScreenSurface::stage(const QSizeF& available, const QSizeF& design)
{
    if (!positive(available) || !positive(design))
        return QRectF(QPointF(), available);
    const double k = scale(available, design);
    const QSizeF fitted = design * k;
    return QRectF(QPointF((available.width() - fitted.width()) / 2, (available.height() - fitted.height()) / 2), fitted);
}

// The smaller ratio wins so that the whole design fits. Unusable sizes give 1, which keeps callers
// clear of a division by zero.
double LockScreenSurface::scale(const QSizeF& available, const QSizeF& design)
{
    if (!positive(available) || !positive(design))
        return 1;
    return std::min(available.height() / design.height(), available.width() / design.width());
}

double LockScreenSurface::scale(const QSizeF& available)
{
    return scale(available, referenceScreen);
}

QSizeF LockScreenSurface::designScreen()
{
    QList<QRectF> frames;
    for (const ScreenInfo& s : ScreenProvider::current().screens())
        frames.append(s.frame);
    return LockScreenLayout::designScreen(frames);
}

// Works on its own copy of the environment. A rate that is zero, negative or not finite pauses
// animations and switches transitions off, whatever the caller had set.
ViewEnvironment LockScreenSurface::paced(ViewEnvironment environment, double fps)
{
    const bool moves = std::isfinite(fps) && fps > 0;
    environment.animationPace = moves ? AnimationPace::capped(fps) : AnimationPace::paused();
    environment.allowsTransitions = moves;
    environment.isLiveSurface = false;
    return environment;
}

// The largest scale, which may be below 1: scales of 0.5 and 0.8 give 0.8. An empty arrangement
// gives 1 rather than 0.
double LockScreenSurface::magnification(const QList<WidgetInstance>& arrangement)
{
    double m = 0;
    for (const WidgetInstance& i : arrangement)
        m = std::max(m, i.scale());
    return arrangement.isEmpty() ? 1 : m;
}

// The results follow the order of m_instances, which paintTiles relies on to pair them with
// m_tiles.
QList<LockScreenSurface::Placement> LockScreenSurface::placements(const QSizeF& size) const
{
    const QSizeF design = m_config.design;
    const QRectF st = stage(size, design);
    // The lower bound of 1 avoids dividing by zero when there is no usable design width.
    const double k = st.width() / std::max(design.width(), 1.0);
    QList<Placement> out;
    for (const WidgetInstance& instance : m_instances) {
        const QPointF u = m_positions.value(instance.id);
        // Height and width are treated differently: y stays within the fitted stage, while x goes
        // through carry() with the full width of the view. With the 1.2 scale above, a y fraction
        // of 0.25 lands at 270 of 1080.
        const double x = LockScreenLayout::carry(u.x() * design.width(), design.width(), size.width(), k);
        const double y = st.top() + u.y() * st.height();
        out.append({instance.id, QPointF(x, y), instance.pixelSize(), k});
    }
    return out;
}

// Built on first use and kept until wallpaperChanged() clears it. It is as large as the design,
// not the view, because tile frames are in design points. The dimming is included, so glass shows
// the darkened picture. An unusable design leaves the image null.
const QImage& LockScreenSurface::backdropPicture()
{
    if (m_backdrop.isNull() && positive(m_config.design)) {
        // Liquid tiles refract the picture they lie on, in design points.
        m_backdrop = QImage(sizeHint(), QImage::Format_RGBA8888_Premultiplied);
        m_backdrop.fill(Qt::black);
        QPainter p(&m_backdrop);
        if (const auto picture = desktopPicture())
            drawCovering(p, *picture, m_config.design);
        else
            PreviewWallpaper::paint(p, m_config.design);
        p.fillRect(QRectF(QPointF(), m_config.design), black(std::clamp(m_config.dim, 0.0, 1.0)));
    }
    return m_backdrop;
}

// The order is the stacking: backdrop, imitated system interface, tiles, and last the region
// outlines, which must stay visible over the tiles.
void LockScreenSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = this->size();
    if (m_config.showsBackdrop)
        paintBackdrop(painter, size);
    if (m_config.showsSystemUI)
        paintSystemUI(painter, size);
    paintTiles(painter, size);
    if (m_config.showsSystemRegions)
        paintRegions(painter, size);
}

void LockScreenSurface::paintBackdrop(QPainter& painter, const QSizeF& size)
{
    // Black goes down first, so a picture with transparent parts still leaves the view opaque.
    painter.fillRect(QRectF(QPointF(), size), Qt::black);
    if (const auto picture = desktopPicture())
        drawCovering(painter, *picture, size);
    else
        PreviewWallpaper::paint(painter, size);
    // NaN would pass through clamp unchanged, so a value that is not finite is replaced before it
    // becomes an alpha.
    const double dim = std::isfinite(m_config.dim) ? std::clamp(m_config.dim, 0.0, 1.0) : 0.34;
    painter.fillRect(QRectF(QPointF(), size), black(dim));
    const QPointF centre(size.width() / 2, size.height() / 2);
    // Clear within 120 points of the centre, then darkening to 0.45 at 950 and staying there. In a
    // 1920 by 1080 view the corners are about 1101 points away and get the full darkening.
    QRadialGradient vignette(centre, 950);
    vignette.setColorAt(120.0 / 950.0, black(0));
    vignette.setColorAt(1, black(0.45));
    painter.fillRect(QRectF(QPointF(), size), vignette);
}

// Draws a fixed date and time, an avatar and a password-style field. Sizes are fractions of the
// view with lower limits, so small previews stay recognisable: the time is 135 points high at
// height 1080 and does not go below 28.
void LockScreenSurface::paintSystemUI(QPainter& painter, const QSizeF& size) const
{
    const double w = size.width();
    const double h = size.height();
    const QString date = L(QStringLiteral("lock.preview.weekday"), QStringLiteral("Thursday, 28 August"));
    const kit::Font dateFont = kit::Font::system(std::max(h * 0.021, 9.0), kit::Weight::Medium);
    const kit::Font timeFont = kit::Font::system(std::max(h * 0.125, 28.0), kit::Weight::Medium, kit::Design::Rounded);
    const QString time = QStringLiteral("9:41");
    const QSizeF dateSize = textSize(dateFont, date);
    const QSizeF timeSize = textSize(timeFont, time);

    double y = h * 0.055;
    drawText(painter, dateFont, date, QPointF(w / 2, y + dateSize.height() / 2), white(0.72));
    // y now marks the top of the time, two points below the date, so the measured date height has
    // to be added first.
    y += dateSize.height() + 2;
    // The time's shadow: a few offset copies approximate the soft blur.
    for (int i = 0; i < 3; ++i)
        drawText(painter, timeFont, time, QPointF(w / 2, y + timeSize.height() / 2 + 2 + i), black(0.4 / 3));
    drawText(painter, timeFont, time, QPointF(w / 2, y + timeSize.height() / 2), white(1));

    const double avatar = std::max(h * 0.069, 22.0);
    const double spacing = std::max(h * 0.018, 6.0);
    const QSizeF field(std::max(w * 0.15, 90.0), std::max(h * 0.036, 16.0));
    // The lower group is laid out from the bottom up. At height 1080 the field ends at 966.6 and
    // starts at 927.72; the avatar above it, after a gap of 19.44, starts at 833.76.
    const double bottom = h - h * 0.105;
    const QRectF fieldRect(QPointF(w / 2 - field.width() / 2, bottom - field.height()), field);
    const QRectF avatarRect(w / 2 - avatar / 2, fieldRect.top() - spacing - avatar, avatar, avatar);

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.2));
    painter.drawEllipse(avatarRect);
    // The person symbol: head and shoulders, as large as a glyph of the given size.
    const double glyph = std::max(h * 0.038, 12.0);
    const QPointF c = avatarRect.center();
    painter.setBrush(white(0.72));
    painter.drawEllipse(QPointF(c.x(), c.y() - glyph * 0.2), glyph * 0.22, glyph * 0.22);
    const QRectF body(c.x() - glyph * 0.4, c.y() + glyph * 0.08, glyph * 0.8, glyph * 0.7);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock, so this fills
    // the upper half of the ellipse as shoulders.
    painter.drawChord(body, 0, 180 * 16);

    const double radius = field.height() / 2;
    painter.setBrush(white(0.14));
    painter.drawRoundedRect(fieldRect, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(white(0.2), 1));
    // Moved in by half the pen width, so the one-point line stays inside the field.
    painter.drawRoundedRect(fieldRect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.restore();
}

// Renders the hidden tiles one by one into a picture and places that picture. Tiles are rendered
// anew at each paint, so they show their current content.
void LockScreenSurface::paintTiles(QPainter& painter, const QSizeF& size)
{
    const QList<Placement> list = placements(size);
    for (int i = 0; i < list.size() && i < m_tiles.size(); ++i) {
        const Placement& p = list[i];
        WidgetHostView* tile = m_tiles[i];
        painter.save();
        // Read from the last step back: the tile's middle is moved to the origin, scaled by k,
        // then moved to its centre in the view. From here on the painter works in design points.
        painter.translate(p.centre);
        painter.scale(p.k, p.k);
        painter.translate(-p.designSize.width() / 2, -p.designSize.height() / 2);
        const QRectF rect(QPointF(), p.designSize);
        // The shadow is specified in view points; the painter is in design points here.
        paintShadow(painter, rect, 14, QPointF(0, 5), 22);
        // Widgets render children only untransformed: the tile is drawn at
        // the pixel density it ends up with, then placed.
        // A tiny design blown up to a large view would ask for a picture of
        // gigabytes: the tile's picture stays within kMaxTileSide a side.
        const double wanted = painter.device()->devicePixelRatioF()
            * std::hypot(painter.transform().m11(), painter.transform().m12());
        // Below one pixel per point the tile's kept pictures (shadow, glass)
        // would be laid at full size and cut off: such a tile is drawn at one
        // and scaled down.
        const double largest = std::max({1, tile->width(), tile->height()});
        // For a 340-point tile at scale 1.2 on a display of ratio 2, the wanted density is 2.4,
        // far below the limit of about 24, so the picture is 816 pixels wide. At scale 0.5 and
        // ratio 1 the density is raised to 1. The inner max keeps the upper bound from falling
        // below the lower one, which clamp requires.
        const double density = std::clamp(wanted, 1.0, std::max(1.0, kMaxTileSide / largest));
        QImage image(QSize(int(std::ceil(tile->width() * density)), int(std::ceil(tile->height() * density))),
                     QImage::Format_ARGB32_Premultiplied);
        // The image is null if it could not be allocated; then the tile's content is left out and
        // its shadow remains.
        if (!image.isNull()) {
            // Set before painting starts, so that the tile draws in its own points while the
            // picture holds the extra pixels.
            image.setDevicePixelRatio(density);
            image.fill(Qt::transparent);
            {
                // The inner block ends this painter before the image is drawn below.
                QPainter tilePainter(&image);
                tilePainter.setRenderHints(painter.renderHints());
                // Drawing the children alone leaves out the window background, so the area around
                // a tile's rounded shape stays transparent.
                tile->render(&tilePainter, QPoint(), QRegion(), QWidget::DrawChildren);
            }
            painter.drawImage(QRectF(QPointF(), QSizeF(tile->size())), image);
        }
        painter.restore();
    }
}

void LockScreenSurface::paintRegions(QPainter& painter, const QSizeF& size) const
{
    // Outlines appear only if the context keeps these areas clear; otherwise they would mark
    // limits that do not apply.
    if (!m_context.keepSystemAreasClear)
        return;
    const double w = size.width();
    const double h = size.height();
    const kit::Font font = kit::Font::system(std::max(h * 0.016, 8.0), kit::Weight::Bold);
    painter.save();
    for (const LockScreenRegion& region : LockScreenSystemUI::allRegions(m_config.design)) {
        // Region rectangles are fractions, here spread over the whole view and not over the fitted
        // stage.
        const QRectF r(w * region.rect.left(), h * region.rect.top(), w * region.rect.width(), h * region.rect.height());
        QColor fill = kRegion;
        fill.setAlphaF(0.1f);
        QColor line = kRegion;
        line.setAlphaF(0.9f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(r, 10, 10);
        QPen dashed(line, 1.5);
        // Dash lengths are counted in pen widths. Dividing by 1.5 gives dashes of 6 points and
        // gaps of 4.
        dashed.setDashPattern({6 / 1.5, 4 / 1.5});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 9.25, 9.25);

        const QSizeF text = textSize(font, region.name);
        // The label sits above the region's top edge: 15.12 points at height 1080, at least 7 in
        // small views. The dark capsule goes down before the text, which keeps the name legible
        // over a bright picture.
        const QPointF centre(r.center().x(), r.top() - std::max(h * 0.014, 7.0));
        const QRectF capsule(centre.x() - text.width() / 2 - 5, centre.y() - text.height() / 2 - 1, text.width() + 10,
                             text.height() + 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(black(0.45));
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        drawText(painter, font, region.name, centre, kRegion);
    }
    painter.restore();
}

} // namespace qv
