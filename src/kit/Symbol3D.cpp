#include "kit/Symbol3D.h"

#include "kit/OncePainter.h"
#include "kit/Font.h"
#include "kit/Nodes.h"
#include "kit/SymbolLibrary.h"

#include <QCache>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace qv::kit {

namespace {

bool nameFitsAResource(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(u'\\');
}

QString resourceOf(const QString& name)
{
    return QStringLiteral(":/Symbols3D/") + name + QStringLiteral(".png");
}

QImage symbolDarkness(const QImage& picture)
{
    QImage out = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            double a = qAlpha(c) / 255.0;
            if (a > 0) {
                const double d = 1 - (0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)) / 255.0 / a;
                if (d < 1)
                    a *= std::max(d, 0.0);
            }
            line[x] = qRgba(0, 0, 0, int(std::lround(255 * a)));
        }
    }
    return out;
}

// A relief as laid: its symbol, its pixels, where the symbol's square falls in
// them and what fills it. Equal keys make equal pixels.
struct ReliefKey {
    QString name;
    QSize size;
    std::array<qreal, 9> toLayer{};
    std::array<qreal, 4> square{};
    QBrush foreground;
    bool operator==(const ReliefKey& o) const
    {
        return name == o.name && size == o.size && toLayer == o.toLayer && square == o.square
               && foreground == o.foreground;
    }
};

size_t qHash(const ReliefKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.size.width(), key.size.height(), key.toLayer[6], key.toLayer[7],
                      key.square[2], int(key.foreground.style()), key.foreground.color().rgba());
}

// Tiles draw a symbol's relief at 12 to 40 points, a few kilobytes each: the
// reliefs are kept, and the 192-pixel pictures they come from are decoded for
// a relief and let go, but for the last few (an animated colour or size makes
// a relief each frame), held one byte a pixel. Tiles paint on the paint
// pool's threads too.
constexpr int kKeptReliefBytes = 1 << 20;
constexpr size_t kRecentPictures = 4;

// The picture's coverage and its shade, both Format_Alpha8: a relief uses no
// more of them.
struct SymbolSources {
    QString name;
    QImage coverage, shade;
};

struct KeptReliefs {
    std::mutex lock;
    QCache<ReliefKey, QImage> reliefs{kKeptReliefBytes};
    std::vector<SymbolSources> recent; // newest first
};

KeptReliefs& keptReliefs()
{
    static KeptReliefs kept;
    return kept;
}

SymbolSources sourcesOf(const QString& name)
{
    KeptReliefs& kept = keptReliefs();
    // Brought to the front when found; the caller holds the lock.
    const auto recent = [&]() -> const SymbolSources* {
        const auto found = std::find_if(kept.recent.begin(), kept.recent.end(),
                                        [&](const SymbolSources& s) { return s.name == name; });
        if (found == kept.recent.end())
            return nullptr;
        std::rotate(kept.recent.begin(), found, found + 1);
        return &kept.recent.front();
    };
    {
        std::lock_guard locked(kept.lock);
        if (const SymbolSources* found = recent())
            return *found;
    }
    const QImage picture = Symbol3DPictures::image(name);
    if (picture.isNull())
        return {};
    SymbolSources made{name, picture.convertToFormat(QImage::Format_Alpha8),
                       symbolDarkness(picture).convertToFormat(QImage::Format_Alpha8)};
    std::lock_guard locked(kept.lock);
    // Another thread may have decoded it meanwhile.
    if (const SymbolSources* found = recent())
        return *found;
    kept.recent.insert(kept.recent.begin(), made);
    if (kept.recent.size() > kRecentPictures)
        kept.recent.pop_back();
    return made;
}

// The picture's coverage filled with the foreground, its shade above; null
// when the picture does not decode.
QImage makeRelief(const QString& name, QSize size, const QTransform& toLayer, const QRectF& square, const QBrush& foreground)
{
    const SymbolSources sources = sourcesOf(name);
    if (sources.coverage.isNull())
        return {};
    // In the decoded picture's format, scaled as it is: as a mask the
    // picture lends only its alpha.
    const QImage coverage = sources.coverage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage dark = sources.shade.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        OncePainter painting(layer);
        QPainter& lp = *painting;
        lp.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF local(QPointF(0, 0), QSizeF(size));
        lp.setTransform(toLayer);
        lp.fillRect(square, foreground);
        lp.resetTransform();
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(local, coverage);
        lp.setCompositionMode(QPainter::CompositionMode_SourceOver);
        lp.drawImage(local, dark);
    }
    return layer;
}

// A colour picture laid at the device's pixels as it is, untinted and unshaded.
QImage makeColourLayer(const QString& picture, QSize size, const QTransform& toLayer, const QRectF& square)
{
    const QImage source = Symbol3DPictures::image(picture);
    if (source.isNull())
        return {};
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        OncePainter painting(layer);
        QPainter& lp = *painting;
        lp.setRenderHint(QPainter::SmoothPixmapTransform);
        lp.setTransform(toLayer);
        lp.drawImage(square, source);
    }
    return layer;
}

// The relief kept from an earlier paint with the same key, else made (and
// kept); a colour picture is kept the same way, with no foreground.
QImage relief(const QString& name, QSize size, const QTransform& toLayer, const QRectF& square, const QBrush& foreground,
              bool colour = false)
{
    ReliefKey key{colour ? QStringLiteral("colour:") + name : name,
                  size,
                  {toLayer.m11(), toLayer.m12(), toLayer.m13(), toLayer.m21(), toLayer.m22(), toLayer.m23(),
                   toLayer.m31(), toLayer.m32(), toLayer.m33()},
                  {square.x(), square.y(), square.width(), square.height()},
                  colour ? QBrush() : foreground};
    // A key with NaN would never be found again; one with a texture would hold it.
    const auto finite = [](qreal v) { return std::isfinite(v); };
    const bool keepable = std::all_of(key.toLayer.begin(), key.toLayer.end(), finite)
                          && std::all_of(key.square.begin(), key.square.end(), finite)
                          && foreground.style() != Qt::TexturePattern;
    KeptReliefs& kept = keptReliefs();
    if (keepable) {
        std::lock_guard locked(kept.lock);
        if (const QImage* found = kept.reliefs.object(key))
            return *found;
    }
    QImage made = colour ? makeColourLayer(name, size, toLayer, square) : makeRelief(name, size, toLayer, square, foreground);
    if (keepable && !made.isNull()) {
        std::lock_guard locked(kept.lock);
        kept.reliefs.insert(std::move(key), new QImage(made), int(made.sizeInBytes()));
    }
    return made;
}

} // namespace

QImage Symbol3DPictures::image(const QString& name)
{
    QImage picture;
    if (nameFitsAResource(name)) {
        // Read by Qt's own PNG reader: guessing the format would first load
        // every image plugin installed (and the libraries under them) to ask each.
        QImageReader reader(resourceOf(name), "png");
        reader.setAutoDetectImageFormat(false);
        picture = reader.read();
    }
    if (!picture.isNull())
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

QImage Symbol3DPictures::shade(const QString& name)
{
    const QImage picture = image(name);
    return picture.isNull() ? QImage() : symbolDarkness(picture);
}

bool Symbol3DPictures::has(const QString& name)
{
    return nameFitsAResource(name) && QFile::exists(resourceOf(name));
}

namespace {

// Lays the picture `name` (a relief in the foreground, or in its own colours)
// at `size` points centred on `box`; false when nothing was laid.
bool layPicture(QPainter& painter, const QString& name, qreal size, const QRectF& box, const QBrush& foreground, bool colour)
{
    const qreal side = size / Symbol3DPictures::kEmShare;
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // Made at the device's pixels (a display's several pixels a point included).
    const QTransform toDevice = painter.deviceTransform();
    const QRect device = toDevice.mapRect(square).toAlignedRect();
    if (device.isEmpty() || device.width() > 2048 || device.height() > 2048)
        return true;
    const QImage layer =
        relief(name, device.size(), toDevice * QTransform::fromTranslate(-device.x(), -device.y()), square, foreground, colour);
    if (layer.isNull())
        return false;
    painter.save();
    painter.resetTransform();
    // What is left maps to the device by its pixel ratio, a viewport or a
    // redirection: the layer is laid back over the device pixels it was made for.
    const QTransform base = painter.deviceTransform();
    painter.drawImage(base.inverted().mapRect(QRectF(device)), layer);
    painter.restore();
    return true;
}

} // namespace

void Symbol3DPictures::paint(QPainter& painter, const QString& name, qreal size, const QRectF& box, const QBrush& foreground)
{
    if (!(size >= kSmallest) || !has(name) || !layPicture(painter, name, size, box, foreground, false))
        SymbolLibrary::instance().draw(painter, name, box, foreground);
}

QString Symbol3DPictures::colourName(const QString& name) { return name + QStringLiteral("~mc"); }

void Symbol3DPictures::paintInColour(QPainter& painter, const QString& name, qreal size, const QRectF& box,
                                     const QBrush& foreground)
{
    if (size >= kSmallest) {
        const QString picture = has(colourName(name)) ? colourName(name) : name;
        if (has(picture) && layPicture(painter, picture, size, box, QBrush(), true))
            return;
    }
    if (!SymbolLibrary::instance().drawInColour(painter, name, box))
        SymbolLibrary::instance().draw(painter, name, box, foreground);
}

View Symbol3D(const QString& name, qreal size, bool multicolor)
{
    const qreal s = std::isfinite(size) ? std::max(size, 0.0) : 0.0;
    const bool picture = s >= Symbol3DPictures::kSmallest
        && (Symbol3DPictures::has(name) || (multicolor && Symbol3DPictures::has(Symbol3DPictures::colourName(name))));
    View face;
    if (picture) {
        auto node = std::make_shared<ImageNode>();
        node->symbol = name;
        node->isSymbol = true;
        node->reliefSize = s;
        node->multicolor = multicolor;
        face = ImageView(std::move(node)).frame(s / Symbol3DPictures::kEmShare, s / Symbol3DPictures::kEmShare);
    } else if (multicolor) {
        face = Symbol(name).multicolor().font(Font::system(s));
    } else {
        face = Symbol(name).font(Font::system(s));
    }
    return face.frame(1.15 * s, 1.05 * s);
}

} // namespace qv::kit
