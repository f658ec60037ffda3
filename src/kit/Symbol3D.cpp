#include "kit/Symbol3D.h"

#include "kit/Font.h"
#include "kit/Nodes.h"
#include "kit/SymbolLibrary.h"

#include <QHash>
#include <QPainter>
#include <mutex>

namespace qv::kit {

namespace {

// Tiles paint on the paint pool's threads too.
struct Symbol3DCache {
    std::mutex lock;
    QHash<QString, QImage> images, shades;
};

Symbol3DCache& symbol3DCache()
{
    static Symbol3DCache cache;
    return cache;
}

bool nameFitsAResource(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(u'\\');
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

} // namespace

QImage Symbol3DPictures::image(const QString& name)
{
    Symbol3DCache& cache = symbol3DCache();
    std::lock_guard locked(cache.lock);
    if (const auto it = cache.images.constFind(name); it != cache.images.constEnd())
        return *it;
    QImage picture;
    if (nameFitsAResource(name))
        picture.load(QStringLiteral(":/Symbols3D/") + name + QStringLiteral(".png"));
    if (!picture.isNull())
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cache.images.insert(name, picture);
    return picture;
}

QImage Symbol3DPictures::shade(const QString& name)
{
    const QImage picture = image(name);
    Symbol3DCache& cache = symbol3DCache();
    std::lock_guard locked(cache.lock);
    if (const auto it = cache.shades.constFind(name); it != cache.shades.constEnd())
        return *it;
    const QImage out = picture.isNull() ? QImage() : symbolDarkness(picture);
    cache.shades.insert(name, out);
    return out;
}

void Symbol3DPictures::paint(QPainter& painter, const QString& name, qreal size, const QRectF& box, const QBrush& foreground)
{
    const QImage picture = size >= kSmallest ? image(name) : QImage();
    const QImage dark = picture.isNull() ? QImage() : shade(name);
    if (dark.isNull()) {
        SymbolLibrary::instance().draw(painter, name, box, foreground);
        return;
    }
    const qreal side = size / kEmShare;
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // The picture's coverage filled with the foreground, its shade above, made
    // at the device's pixels (a display's several pixels a point included).
    const QTransform toDevice = painter.deviceTransform();
    const QRect device = toDevice.mapRect(square).toAlignedRect();
    if (device.isEmpty() || device.width() > 2048 || device.height() > 2048)
        return;
    QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF local(QPointF(0, 0), QSizeF(device.size()));
        lp.setTransform(toDevice * QTransform::fromTranslate(-device.x(), -device.y()));
        lp.fillRect(square, foreground);
        lp.resetTransform();
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(local, picture);
        lp.setCompositionMode(QPainter::CompositionMode_SourceOver);
        lp.drawImage(local, dark);
    }
    painter.save();
    painter.resetTransform();
    // What is left maps to the device by its pixel ratio, a viewport or a
    // redirection: the layer is laid back over the device pixels it was made for.
    const QTransform base = painter.deviceTransform();
    painter.drawImage(base.inverted().mapRect(QRectF(device)), layer);
    painter.restore();
}

View Symbol3D(const QString& name, qreal size)
{
    const qreal s = std::isfinite(size) ? std::max(size, 0.0) : 0.0;
    View face;
    if (s >= Symbol3DPictures::kSmallest && !Symbol3DPictures::shade(name).isNull())
    {
        auto node = std::make_shared<ImageNode>();
        node->symbol = name;
        node->isSymbol = true;
        node->reliefSize = s;
        face = ImageView(std::move(node)).frame(s / Symbol3DPictures::kEmShare, s / Symbol3DPictures::kEmShare);
    }
    else
        face = Symbol(name).font(Font::system(s));
    return face.frame(1.15 * s, 1.05 * s);
}

} // namespace qv::kit
