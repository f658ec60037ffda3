/*
 * Draws one frame of the lock film and writes it as a picture. A colour mesh worked out from the
 * scene time is rasterised cell by cell into an image, which an off-screen widget paints beneath a
 * lock surface with its demo tiles. The writing function sets the order: stores, glass on their
 * theme, an environment pointing into those stores, then the frame, its rendering and the laptop
 * composition. The environment only borrows the theme and clock, so the stores have to outlive the
 * frame. A null image or false stops the chain before anything later runs.
 */
#include "tools/FilmLock.h"

#include "desktop/LockScreenSurface.h"
#include "look/GlassStyle.h"
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "model/LockScreenContext.h"
#include "model/LockScreenLayout.h"
#include "model/WidgetShowcase.h"
#include "services/ApplicationTileServices.h"
#include "time/SceneClock.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "tools/WhatsNewFilm.h"

#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <QUuid>
#include <cmath>

namespace qv {

namespace FilmLockBackdrop {

namespace {

// Quadratic Lagrange weights for the nodes 0, ½ and 1: smooth, and exact at the nodes.
std::array<double, 3> weights(double s)
{
    // The three weights add up to 1 for every s, so equal node values stay flat. At s = 0.25 they
    // are 0.375, 0.75 and -0.125; the negative one is why a blended colour can leave 0…1 and is
    // clamped by the caller.
    return {2 * (s - 0.5) * (s - 1), -4 * s * (s - 1), 2 * s * (s - 0.5)};
}

constexpr int kColumns = 128;
constexpr int kRows = 96;

} // namespace

Mesh mesh(double t)
{
    // Worked out in double precision and kept in single precision.
    const float p = float(std::sin(0.38 * t + 1.3) * 0.08);
    const float q = float(std::cos(0.47 * t) * 0.1);
    const float r = float(std::sin(0.55 * t) * 0.1);
    Mesh m;
    // Corners never move, and the middle point of each edge slides only along its own edge, so the
    // patch keeps filling the whole unit square. At t = 0, q is 0.1 and r is 0: the left edge's
    // middle sits at 0.55 and the centre at (0.52, 0.4).
    m.points = {QPointF(0, 0),          QPointF(0.5f + p, 0),          QPointF(1, 0),
                QPointF(0, 0.45f + q),  QPointF(0.52f + r, 0.5f - q),  QPointF(1, 0.55f + r),
                QPointF(0, 1),          QPointF(0.48f - p, 1),         QPointF(1, 1)};
    const auto c = [](double red, double green, double blue) { return QColor::fromRgbF(float(red), float(green), float(blue)); };
    m.colours = {c(0.2, 0.1, 0.48),   c(0.1, 0.08, 0.3),   c(0.05, 0.3, 0.62),
                 c(0.62, 0.16, 0.62), c(0.26, 0.12, 0.52), c(0.06, 0.52, 0.66),
                 c(0.96, 0.46, 0.3),  c(0.7, 0.2, 0.46),   c(0.22, 0.2, 0.64)};
    return m;
}

QImage render(const QSizeF& size, double scale, double t)
{
    // The finite test is needed on its own, because NaN would pass the `scale <= 0` comparison.
    if (!std::isfinite(scale) || scale <= 0 || size.isEmpty())
        return {};
    // Rounded up so that a partial last pixel is kept: 1512 × 982 at scale 1.25 is 1890 × 1227.5
    // and becomes 1890 × 1228.
    const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    if (pixels.width() > PictureWriter::MaxPixelSide || pixels.height() > PictureWriter::MaxPixelSide)
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    const Mesh m = mesh(t);
    // Blends all nine nodes, with i running across and j down, the same order as the mesh arrays.
    // At u = v = 0.5 only node 4 has a weight other than 0, so the result is exactly the centre
    // point and its colour.
    const auto at = [&](double u, double v) {
        const auto wu = weights(u), wv = weights(v);
        QPointF point;
        double rgb[3] = {0, 0, 0};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const double w = wu[size_t(i)] * wv[size_t(j)];
                point += w * m.points[size_t(j * 3 + i)];
                const QColor& c = m.colours[size_t(j * 3 + i)];
                rgb[0] += w * c.redF();
                rgb[1] += w * c.greenF();
                rgb[2] += w * c.blueF();
            }
        return std::pair{QPointF(point.x() * pixels.width(), point.y() * pixels.height()),
                         QColor::fromRgbF(float(std::clamp(rgb[0], 0.0, 1.0)), float(std::clamp(rgb[1], 0.0, 1.0)),
                                          float(std::clamp(rgb[2], 0.0, 1.0)))};
    };
    {
        // Opened while the image still has a pixel ratio of 1, so the cells are drawn in pixels,
        // as `at` returns them. The block ends the painter before the ratio changes and the image
        // is returned.
        QPainter painter(&image);
        // Small cells of the patch, each in the colour at its middle; their
        // outlines close the seams between neighbours.
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x) {
                // The right edge of one cell and the left edge of the next come from the same
                // fraction, so their corners coincide.
                const double u0 = double(x) / kColumns, u1 = double(x + 1) / kColumns;
                const double v0 = double(y) / kRows, v1 = double(y + 1) / kRows;
                const QColor colour = at((u0 + u1) / 2, (v0 + v1) / 2).second;
                const QPolygonF cell{at(u0, v0).first, at(u1, v0).first, at(u1, v1).first, at(u0, v1).first};
                painter.setPen(QPen(colour, 1.5));
                painter.setBrush(colour);
                painter.drawPolygon(cell);
            }
        // From here on the painter counts in points, which keeps the vignette the same size at
        // every scale. On 1512 × 982 points a corner lies about 901 from the centre, so it gets
        // roughly 0.33 black.
        painter.scale(scale, scale);
        const QPointF centre(size.width() / 2, size.height() / 2);
        QRadialGradient vignette(centre, 1000);
        vignette.setColorAt(0, QColor(0, 0, 0, 0));
        vignette.setColorAt(0.2, QColor(0, 0, 0, 0));
        vignette.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.38f));
        painter.fillRect(QRectF(QPointF(), size), vignette);
    }
    // Set last: a painter opened on an image with this ratio would already be scaled, and the
    // cells would land in the wrong place.
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace FilmLockBackdrop

namespace FilmLock {

namespace {

QSizeF extent(const WidgetInstance& instance)
{
    return instance.pixelSize();
}

// Every call draws a new id, so two tiles of a layout do not share one. The settings depend on the
// kind alone.
WidgetInstance demo(const char* kind, WidgetSize size)
{
    const QString name = QString::fromLatin1(kind);
    return WidgetInstance(QUuid::createUuid(), name, size, 0, 0, -1, -1, {}, {}, WidgetShowcase::filmSettings(name));
}

// The backdrop at the frame's scene time with the lock surface over it.
class LockFilmScreen : public QWidget {
public:
    LockFilmScreen(double t, double scale, QList<WidgetInstance> instances, const LockScreenSurface::Config& config,
                   const ViewEnvironment& environment, const LockScreenContext& context)
        : m_backdrop(FilmLockBackdrop::render(laptopScreen, scale, t))
    {
        setAttribute(Qt::WA_DontShowOnScreen);
        resize(sizeHint());
        // Made after the resize, because it takes its geometry from rect(). The widget is its
        // parent and deletes it.
        auto* surface = new LockScreenSurface(std::move(instances), config, environment, context, this);
        surface->setGeometry(rect());
    }
    QSize sizeHint() const override { return laptopScreen.toSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The target is given in points, so an image whose pixel size was rounded up is still
        // fitted to the exact screen area.
        p.drawImage(QRectF(QPointF(), laptopScreen), m_backdrop);
    }

private:
    QImage m_backdrop;
};

} // namespace

QList<WidgetInstance> filmLockPlaced(const QSizeF& screenSize)
{
    using S = WidgetSize;
    // Nested as column, row, tile. The order here is also the order of the returned list.
    const QList<QList<QList<WidgetInstance>>> columns = {
        {{demo("weather", S::wideTall)}, {demo("battery", S::wide), demo("crypto", S::small)}, {demo("network", S::banner)}},
        {{demo("system", S::wideTall)}, {demo("countdown", S::wide)}, {demo("currency", S::wide), demo("clock", S::small)}},
    };
    const double w = screenSize.width(), h = screenSize.height();
    QList<WidgetInstance> placed;
    for (int c = 0; c < columns.size(); ++c) {
        double y = 150;
        for (const QList<WidgetInstance>& row : columns[c]) {
            // A row narrower than the column (a wide countdown) stands in its middle.
            double rowWidth = -12;
            // Starting at -12 cancels the gap counted after the last tile: two tiles of widths a
            // and b give a + b + 12.
            for (const WidgetInstance& instance : row)
                rowWidth += extent(instance).width() + 12;
            // A column is 312 points wide and 72 from its side, so on a 1512-point screen the
            // right one starts at 1128. A row 204 wide moves in by 54; one wider than the column
            // keeps the column's left edge.
            double x = (c == 0 ? 72 : w - 72 - 312) + std::max(0.0, (312 - rowWidth) / 2);
            double rowHeight = 0;
            // Taken by value, since the position is written into the copy while `columns` is
            // const.
            for (WidgetInstance instance : row) {
                const QSizeF tile = extent(instance);
                // The centre is stored, not the corner: a tile 312 wide at x = 72 gives (72 + 156)
                // / 1512, written as "0.1508". The screen size must not be zero.
                instance.setSetting(LockScreenLayout::xKey, QString::asprintf("%.4f", (x + tile.width() / 2) / w));
                instance.setSetting(LockScreenLayout::yKey, QString::asprintf("%.4f", (y + tile.height() / 2) / h));
                placed << instance;
                rowHeight = std::max(rowHeight, tile.height());
                x += tile.width() + 12;
            }
            // The tallest tile of the row sets the step, so a shorter neighbour cannot pull the
            // next row up into it.
            y += rowHeight + 16;
        }
    }
    return placed;
}

void applyGlass(ThemeStore& theme, bool clear, std::optional<double> strength)
{
    theme.setGlassClear(clear);
    // With clear glass the theme's tint and strength are left as they were; otherwise both are
    // overwritten, even when no strength was given.
    if (!clear) {
        theme.setGlassTint(GlassTint::dark);
        theme.setGlassStrength(std::clamp(strength.value_or(0.0), 0.0, 1.0));
    }
}

bool writeLockFilm(const QString& path, const std::optional<QString>& themeID, double scale, double fps, bool clear,
                   std::optional<double> strength, QString* why)
{
    CaptureStores::Spec spec;
    spec.themeID = themeID;
    auto stores = CaptureStores::make(spec, why);
    if (!stores)
        return false;
    // Done before the theme is handed to the environment, so the surface is built with the film's
    // glass already in place.
    applyGlass(*stores->theme, clear, strength);

    ViewEnvironment environment;
    environment.snapshotMode = true;
    environment.themeStore = stores->theme.get();
    environment.tickerReference = stores->clock.get();
    environment.services = ApplicationTileServices::forPreviews();
    environment.pinnedTime = SnapshotClock::pinned();
    environment.chrome = Theme::appChromeDark();
    environment.colorScheme = ColorScheme::dark;

    LockScreenSurface::Config config;
    config.showsSystemUI = true;
    config.showsSystemRegions = false;
    // The frame widget paints the backdrop itself, beneath the surface.
    config.showsBackdrop = false;
    config.dim = 0.34;
    config.usesAppWallpaper = true;
    config.design = laptopScreen;
    config.wallpaperPixelCap = 3200;
    config.fps = fps;
    const LockScreenContext context =
        LockScreenContext::fromPreferences({QRectF(QPointF(), laptopScreen)}, &LockScreenContext::registryAllowedSizes);
    // Without a scene time the mesh is drawn for t = 0. Declared after the stores, the frame is
    // destroyed before the theme and clock it refers to.
    LockFilmScreen frame(SceneClock::snapshotTime().value_or(0), scale, filmLockPlaced(), config, environment, context);
    const QImage screen = PictureWriter::render(&frame, scale, true, why);
    if (screen.isNull())
        return false;
    // The screen was rendered at this same scale, which the laptop composition needs to place it.
    return PictureWriter::writeImage(SnapshotFilm::inLaptop(screen, scale), path, false, why);
}

} // namespace FilmLock
} // namespace qv
