/*
 * Looks up built-in badge pictures for display and, in a separate batch path, draws the badges and
 * writes them as PNG files. In that path a glyph is painted flat on black, its pixels are sorted
 * by brightness and hue into masks, the masks are traced into outlines, and the outlines become
 * reliefs on a coloured plate. The glyph painter and the colour lookup are replaceable functions
 * held in shared state under one mutex, so they should be installed before the batch starts.
 * Painting stays on the calling thread, while tracing, lighting and encoding run in a thread pool.
 */
#include "Badge3D.h"

#include "BadgeRenderer.h"
#include "ContourTracer.h"
#include "kit/SymbolLibrary.h"
#include "model/WidgetRegistry.h"
#include "settings/StoredFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <array>
#include <cmath>

namespace qv {

namespace {

// The lock is held while either function runs, not just while it is fetched. An installed function
// must therefore not call setSources(), color() or flatGlyph(), which would wait on the same
// non-recursive mutex; drawSymbol() takes no lock and may be used.
struct BadgeSources {
    QMutex lock;
    Badge3D::FlatGlyph glyph;
    Badge3D::BadgeColor color;
};

BadgeSources& badgeSources()
{
    static BadgeSources sources;
    return sources;
}

// Until the settings window's palette is installed every badge takes one blue.
const QColor kFallbackBadgeColor(0x3a, 0x7b, 0xf0);

const QString kBadgeResources = QStringLiteral(":/qv/Badges/");

// The ids with a built-in picture: every catalogue kind, the analogue clock
// and the sections. Nothing else may become a resource path. The catalogue is
// read each time: built kinds join it when their widget family installs them.
bool isBadgeId(const QString& id)
{
    if (id == QStringLiteral("analogclock"))
        return true;
    for (const auto& section : Badge3D::sections())
        if (section.first == id)
            return true;
    const auto& catalog = WidgetRegistry::catalog();
    return std::any_of(catalog.begin(), catalog.end(), [&](const auto& definition) { return definition->kind() == id; });
}

QImage loadScaled(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The scaled size has to be set before read(), so that the reader delivers the reduced
    // picture. A 1024 × 512 file comes out as 160 × 80; smaller pictures are not enlarged.
    if (size.isValid() && std::max(size.width(), size.height()) > Badge3D::kMaxImageSide)
        reader.setScaledSize(size.scaled(Badge3D::kMaxImageSide, Badge3D::kMaxImageSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        image = QImage(path);
    return image;
}

// One hue family of the flat glyph: its mask, made on first use, and its colour sums.
QByteArray encodePng(const QImage& image)
{
    // An empty array stands for failure, and renderAll() reports it as a badge not written.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGBA8888).save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace

void Badge3D::setSources(FlatGlyph glyph, BadgeColor color)
{
    BadgeSources& sources = badgeSources();
    QMutexLocker locked(&sources.lock);
    sources.glyph = std::move(glyph);
    sources.color = std::move(color);
}

bool Badge3D::isLive(const QString& kind)
{
    const WidgetBadge* own = WidgetRegistry::badge(kind);
    return own && own->live;
}

const QList<QPair<QString, QString>>& Badge3D::sections()
{
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("general"), QStringLiteral("gearshape.fill")},
        {QStringLiteral("lock"), QStringLiteral("lock.display")},
        {QStringLiteral("custom"), QStringLiteral("curlybraces")},
        {QStringLiteral("layouts"), QStringLiteral("rectangle.3.group.fill")},
        {QStringLiteral("updates"), QStringLiteral("arrow.triangle.2.circlepath")},
        {QStringLiteral("about"), QStringLiteral("info.circle.fill")},
        {QStringLiteral("appearance"), QStringLiteral("paintbrush.fill")},
    };
    return list;
}

QList<QPair<QString, QString>> Badge3D::renderList()
{
    QList<QPair<QString, QString>> list;
    for (const auto& definition : WidgetRegistry::all())
        list.append({definition->metadata.kind, definition->metadata.symbol});
    list.append({QStringLiteral("analogclock"), QStringLiteral("clock.fill")});
    list.append(sections());
    return list;
}

QImage Badge3D::image(const QString& id)
{
    // Unknown ids leave before the cache is touched, so arbitrary strings cannot make it grow.
    if (!isBadgeId(id))
        return {};
    static QMutex lock;
    static QHash<QString, QImage> cache;
    QMutexLocker locked(&lock);
    if (const auto it = cache.constFind(id); it != cache.constEnd())
        return *it;
    const QString path = kBadgeResources + id + QStringLiteral(".png");
    const QImage image = QFileInfo::exists(path) ? loadScaled(path) : QImage();
    // A null image is stored too, so a missing picture is looked for once and stays null for the
    // life of the process. The lock is held through the load, which keeps two threads from loading
    // the same id.
    cache.insert(id, image);
    return image;
}

void Badge3D::drawSymbol(QPainter& painter, const QString& symbol)
{
    // A symbol's em is 0.56 of the square, as a font size.
    const qreal em = kDesignPoints * 0.56;
    // Centres the em box: 512 × 0.56 = 286.72, leaving a margin of 112.64 on each side.
    const qreal offset = (kDesignPoints - em) / 2;
    SymbolLibrary::instance().draw(painter, symbol, QRectF(offset, offset, em, em), Qt::white);
}

QColor Badge3D::color(const QString& id)
{
    BadgeSources& sources = badgeSources();
    QMutexLocker locked(&sources.lock);
    const QColor c = sources.color ? sources.color(id) : kFallbackBadgeColor;
    return c.isValid() ? c : kFallbackBadgeColor;
}

QImage Badge3D::flatGlyph(const QString& id, const QString& symbol)
{
    QImage image(kGlyphPixels, kGlyphPixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // The black ground matters to glyphOutlines(), which drops pixels whose largest component is
    // 0.2 or less.
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(double(kGlyphPixels) / kDesignPoints, double(kGlyphPixels) / kDesignPoints);
    BadgeSources& sources = badgeSources();
    QMutexLocker locked(&sources.lock);
    if (sources.glyph)
        sources.glyph(painter, id, symbol);
    else
        drawSymbol(painter, symbol);
    return image;
}

Badge3D::Glyph Badge3D::glyphOutlines(const QImage& flat)
{
    Glyph glyph;
    // A live kind arrives here as a null image; the empty glyph it gets makes render() draw the
    // plate alone.
    if (flat.isNull())
        return glyph;
    const QImage rgba = flat.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const int w = rgba.width(), h = rgba.height();
    const size_t cells = size_t(w) * size_t(h);
    std::vector<uchar> bright(cells, 0), grey(cells, 0);
    std::array<HueFamily, 8> families;
    bool anyGrey = false;
    for (int y = 0; y < h; ++y) {
        const uchar* px = rgba.constScanLine(y);
        for (int x = 0; x < w; ++x, px += 4) {
            const double r = px[0] / 255.0, g = px[1] / 255.0, b = px[2] / 255.0;
            const double v = std::max({r, g, b});
            const double c = v - std::min({r, g, b});
            const size_t at = size_t(y) * size_t(w) + size_t(x);
            // Dark pixels belong to no mask, and skipping them also keeps v above zero for the
            // division below.
            if (v <= 0.2)
                continue;
            // Low saturation means white or grey. White goes to the bright mask, while a grey of
            // 0.4 goes to the detail mask only.
            if (c / v <= 0.3) {
                if (v < 0.62) {
                    grey[at] = 255;
                    anyGrey = true;
                } else {
                    bright[at] = 255;
                }
                continue;
            }
            if (v <= 0.55)
                continue;
            // A coloured pixel is entered twice, in the bright mask and in its hue family, so the
            // main shape continues beneath the accents. For example (0.9, 0.2, 0.2) has c / v =
            // 0.78 and joins family 0.
            bright[at] = 255;
            families[size_t(hueFamily(r, g, b, v, c))].add(at, cells, r, g, b);
        }
    }
    // Keeps stray coloured pixels from becoming accents: at 1024 × 1024 the limit is 1572.9, so a
    // family needs at least 1573 pixels.
    const double enough = 0.0015 * double(cells);
    for (size_t k = 0; k < families.size(); ++k) {
        const HueFamily& f = families[k];
        if (double(f.count) <= enough)
            continue;
        if (auto path = trace(f.mask.data(), w, h)) {
            std::optional<QColor> color;
            // Family 0, the reds, keeps no colour of its own, and render() gives it the darkened
            // plate colour instead.
            if (k != 0)
                color = f.mean();
            glyph.accents.append({*path, color});
        }
    }
    glyph.main = trace(bright.data(), w, h);
    if (anyGrey)
        glyph.detail = trace(grey.data(), w, h);
    return glyph;
}

int Badge3D::hueFamily(double r, double g, double b, double v, double c)
{
    // Requires c > 0, which the saturation test in glyphOutlines() ensures. When components tie
    // for largest, red is tested first, then green.
    const double sixths = v == r ? std::fmod((g - b) / c, 6.0) : v == g ? (b - r) / c + 2 : (r - g) / c + 4;
    double turn = sixths / 6;
    if (turn < 0)
        turn += 1;
    // Half a family's width is added so that hues just below a full turn wrap into family 0. For
    // (1, 0, 0.25) the turn is 0.958, shifted 1.021, fraction 0.021, family 0; pure blue has turn
    // 0.667 and lands in family 5.
    const double shifted = turn + 0.0625;
    return int(8 * (shifted - std::floor(shifted))) % 8;
}

void Badge3D::HueFamily::add(size_t at, size_t cells, double r, double g, double b)
{
    // The mask is allocated with the first pixel, so hues that do not occur cost no memory.
    if (mask.empty())
        mask.assign(cells, 0);
    mask[at] = 255;
    red += r;
    green += g;
    blue += b;
    ++count;
}

std::optional<QPainterPath> Badge3D::trace(const uchar* mask, int width, int height)
{
    return ContourTracer::trace(mask, width, height);
}

QImage Badge3D::render(const QColor& color, const Glyph& glyph, int pixels)
{
    std::vector<BadgeRenderer::Relief> reliefs;
    // Heights of the fronts above the plate's centre: each part's place plus half its depth.
    if (glyph.main) {
        // Fronts stand at 0.157 for the detail, 0.201 for the main shape and 0.221 for the first
        // accent, with 0.004 more for each later one. Without a main outline, no detail or accent
        // is added either.
        reliefs.push_back({*glyph.main, QColor::fromRgbF(0.985f, 0.985f, 0.985f), 0.42, 0.1635 + 0.075 / 2, 0.012});
        if (glyph.detail) {
            const QColor light = QColor::fromRgbF(float(color.redF() * 0.55 + 0.45), float(color.greenF() * 0.55 + 0.45),
                                                  float(color.blueF() * 0.55 + 0.45));
            reliefs.push_back({*glyph.detail, light, 0.45, 0.142 + 0.03 / 2, 0});
        }
        const QColor dark = QColor::fromRgbF(float(color.redF() * 0.88), float(color.greenF() * 0.88), float(color.blueF() * 0.88));
        for (qsizetype i = 0; i < glyph.accents.size(); ++i) {
            const Accent& accent = glyph.accents[i];
            reliefs.push_back({accent.path, accent.color.value_or(dark), 0.4, 0.211 + 0.004 * double(i) + 0.02 / 2, 0});
        }
    }
    return BadgeRenderer::render(color, reliefs, pixels);
}

bool Badge3D::renderAll(const QString& folder, int pixels, const std::function<void(const QString&)>& say)
{
    QDir().mkpath(folder);
    const QList<QPair<QString, QString>> list = renderList();
    // Where no folder could be made nothing can be written: say so without drawing.
    if (!QFileInfo(folder).isDir()) {
        for (const auto& [id, symbol] : list)
            say(QStringLiteral("failed: ") + id);
        say(QStringLiteral("rendered %1 badges to %2").arg(list.size()).arg(folder));
        return false;
    }
    struct Outcome {
        QByteArray png;
    };
    // Sized once before any task starts: each task writes only its own element, so no lock is
    // needed, but the vector must not be resized while the pool runs.
    std::vector<Outcome> outcomes(size_t(list.size()));
    // The flat glyphs are drawn here, one at a time, since their sources are
    // views' drawing code; tracing and lighting run on every core, with a few
    // glyphs waiting at most.
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    // A place is taken before a glyph is drawn and given back when its task ends. With 8 threads
    // at most 9 glyphs are in progress, which bounds the memory held by the large flat images.
    QSemaphore waiting(pool.maxThreadCount() + 1);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString id = list[i].first;
        waiting.acquire();
        const bool live = isLive(id);
        QImage flat = live ? QImage() : flatGlyph(id, list[i].second);
        const QColor plate = color(id);
        pool.start([&outcomes, &waiting, i, flat = std::move(flat), plate, pixels] {
            const QImage picture = render(plate, glyphOutlines(flat), pixels);
            if (!picture.isNull())
                outcomes[size_t(i)].png = encodePng(picture);
            // Released even when the picture is null, since otherwise the loop above could block
            // in acquire().
            waiting.release();
        });
    }
    // The tasks hold references to outcomes and waiting, so they must all finish before the
    // results are read or the function returns.
    pool.waitForDone();

    bool allWritten = true;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString& id = list[i].first;
        const QByteArray& png = outcomes[size_t(i)].png;
        // Files are written in list order on the calling thread, so say() is not called from the
        // pool. A failure is reported and the remaining badges are still written.
        if (png.isEmpty() || !StoredFile::writeAtomic(QDir(folder).filePath(id + QStringLiteral(".png")), png)) {
            say(QStringLiteral("failed: ") + id);
            allWritten = false;
        }
    }
    say(QStringLiteral("rendered %1 badges to %2").arg(list.size()).arg(folder));
    return allWritten;
}

} // namespace qv
