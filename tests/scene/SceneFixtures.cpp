/*
 * Builds scene models for the tests, renders them by two routes and measures how far two images
 * differ. sampleScene and busyScene fill a SceneModel with pictures and with groups whose elements
 * refer to those pictures by index. renderLayerPath turns a model into a layer tree and composites
 * it, while renderCanvasPath lets the model draw itself; both return premultiplied images of the
 * same size, so that compareImages can set them side by side. saveForReview writes an image into
 * the folder that framesDir picks and creates.
 */
#include "SceneFixtures.h"

#include "scene/Layer.h"
#include "scene/LayerRenderer.h"
#include "scene/SceneRandom.h"
#include "scene/SceneScript.h"
#include "support/PixelDifference.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace qv::test {

namespace {

ScenePicture glow(QColor color, double size)
{
    // The colour is captured by value because the drawing function is stored in the picture and
    // runs after this call has returned.
    return { QSizeF(size, size), [color](QPainter& p, QSizeF s) {
                QRadialGradient g(QPointF(s.width() / 2, s.height() / 2), s.width() / 2);
                g.setColorAt(0, color);
                // The outer stop differs in alpha alone. For a size of 40 the glow reaches zero 20
                // points from the centre, and the corners beyond that radius take the last stop,
                // so they stay transparent.
                QColor edge = color;
                edge.setAlpha(0);
                g.setColorAt(1, edge);
                p.fillRect(QRectF(QPointF(0, 0), s), g);
            } };
}

ScenePicture bar(QColor color, QSizeF size)
{
    return { size, [color](QPainter& p, QSizeF s) {
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                // A radius of half the height turns the ends into half circles: 4 points for a bar
                // 8 high.
                p.drawRoundedRect(QRectF(QPointF(0, 0), s), s.height() / 2, s.height() / 2);
            } };
}

} // namespace

SceneModel sampleScene()
{
    SceneModel m;
    m.size = QSizeF(160, 100);
    m.alpha = 0.9;
    // Elements name these by position, so a new picture belongs at the end of the list. Index 3
    // has no width and no drawing function, and serves the element with the empty picture.
    m.pictures = { glow(QColor(255, 200, 80), 40), bar(QColor(90, 160, 255), QSizeF(30, 8)),
        glow(QColor(255, 255, 255), 12), { QSizeF(0, 10), {} } };

    SceneGroup sky;
    sky.opacity = SceneTrack { { 0, 0.5, 1 }, { 1, 0.5, 1 } };
    sky.opacityDuration = 9;
    // The script is a moving pen: fields are changed first and record() then keeps them as a key.
    // A field left alone carries over, so a change made after record() shows in the next key.
    SceneScript sun(QPointF(20, 70));
    sun.record();
    sun.time = 3;
    sun.position = QPointF(80, 30);
    sun.scale = 1.4;
    sun.record();
    sun.time = 6;
    sun.position = QPointF(140, 60);
    sun.scale = 0.8;
    sun.opacity = 0.4;
    sun.record();
    sky.elements.push_back(sun.element(0, 0.1, QPointF(0.5, 0.5)));

    SceneScript drop(QPointF(30, 10), 1, 1, 1, 0.3);
    drop.record();
    drop.time = 2;
    drop.position = QPointF(50, 90);
    drop.stretch = 2.2;
    drop.rotation = 1.2;
    drop.record();
    // Nothing but the time has changed since the last key, so the drop rests for half a second
    // before its loop starts again.
    drop.time = 2.5;
    drop.record();
    sky.elements.push_back(drop.element(1, 0.3, QPointF(0, 0.5)));
    SceneElement bad;
    bad.picture = 7;
    sky.elements.push_back(bad); // no such picture
    SceneElement empty;
    empty.picture = 3;
    sky.elements.push_back(empty); // empty picture
    m.groups.push_back(sky);

    SceneGroup stars;
    // One full turn, so the end of the loop meets its start without a visible jump.
    stars.rotation = SceneTrack { { 0, 1 }, { 0, 2 * M_PI } };
    stars.rotationDuration = 40;
    // Fixed seed words give a repeatable sky. An extra draw inside the loop would shift the values
    // of the stars after it.
    SceneRandom r({ "sample", "stars" });
    for (int i = 0; i < 8; ++i) {
        SceneElement e;
        e.picture = 2;
        e.duration = 3 + r.unit() * 4;
        e.phase = r.unit();
        e.path.points = { QPointF(r.unit() * 160, r.unit() * 100) };
        e.opacity = SceneTrack { { 0, 0.5, 1 }, { 0.2, 1, 0.2 } };
        e.scale = SceneTrack { { 0, 0.5, 1 }, { 0.6, 1.2, 0.6 } };
        e.stretch = SceneTrack { { 0, 0.5, 1 }, { 1, 1.5, 1 } };
        stars.elements.push_back(e);
    }
    m.groups.push_back(stars);
    return m;
}

SceneModel busyScene(QSizeF size, int count)
{
    SceneModel m;
    m.size = size;
    m.pictures = { glow(QColor(255, 255, 255), 10), glow(QColor(180, 210, 255), 28), bar(QColor(200, 220, 255), QSizeF(2, 14)) };
    // The count is part of the seed, so a scene of 20 elements is not the first 20 elements of a
    // larger one.
    SceneRandom r({ "busy", QString::number(count) });
    SceneGroup group;
    group.opacity = SceneTrack::wander(0.6, 1, 4, r, true);
    group.opacityDuration = 30;
    for (int i = 0; i < count; ++i) {
        SceneScript s(QPointF(r.unit() * size.width(), r.unit() * size.height()), 0.2 + 0.8 * r.unit());
        s.record();
        for (int k = 0; k < 3; ++k) {
            // The draw lies between 1.5 and 4.5 seconds, so time moves forward at each of the
            // three steps and the four keys stay in order.
            s.time += r.around(3, 1.5) + 0.004;
            s.position += QPointF(r.around(0, 30), r.around(20, 10));
            s.opacity = r.unit();
            s.scale = 0.5 + r.unit();
            s.record();
        }
        group.elements.push_back(s.element(int(r.integer(0, 2)), r.unit(), QPointF(0.5, 0.5)));
    }
    m.groups.push_back(group);
    return m;
}

QImage renderLayerPath(const SceneModel& model, double sceneTime, double scale, bool painterOnly)
{
    auto root = Layer::create();
    root->setFrame(QRectF(QPointF(0, 0), model.size));
    root->masksToBounds = true;
    // Speed 0 with the offset at the scene time freezes the tree at that moment. That is why the
    // render call below can pass 0 as its time.
    root->speed = 0;
    root->timeOffset = sceneTime;
    model.build(*root, scale);
    // Rounding up keeps a partly covered last row or column: 33 points at scale 1.5 need 49.5
    // pixels and get 50.
    QImage img(int(std::ceil(model.size.width() * scale)), int(std::ceil(model.size.height() * scale)),
        QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // With the ratio set, the painter works in points, so models are drawn in the same coordinates
    // at any scale.
    img.setDevicePixelRatio(scale);
    QPainter p(&img);
    if (painterOnly)
        p.setClipRect(QRectF(QPointF(0, 0), model.size));
    LayerRenderer::render(p, *root, 0);
    return img;
}

QImage renderCanvasPath(const SceneModel& model, double sceneTime, double scale, ScenePictureSprites* sprites)
{
    QImage img(int(std::ceil(model.size.width() * scale)), int(std::ceil(model.size.height() * scale)),
        QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    img.setDevicePixelRatio(scale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    model.draw(p, sceneTime, sprites);
    return img;
}

ImageDifference compareImages(const QImage& a, const QImage& b)
{
    ImageDifference d;
    // Images that cannot be compared get the worst possible result, so a check for closeness fails
    // on them. Leaving here also keeps the pixel count below from being zero.
    if (a.size() != b.size() || a.isNull())
        return { 255, 1 };
    // Both sides are brought to one premultiplied format, so the rows can be read as QRgb and
    // fully transparent pixels match whatever colour they had.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    long off = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int diff = test::channelDifference(p[col], q[col]);
            sum += diff;
            if (diff > 48)
                ++off;
        }
    }
    const double n = double(x.width()) * x.height();
    d.mean = sum / n;
    d.outliers = off / n;
    return d;
}

void saveForReview(const QImage& image, const QString& name)
{
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    // The copy takes over the source's pixel ratio, so the image lands pixel for pixel and is not
    // rescaled.
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.fill(QColor(24, 30, 52));
    QPainter p(&out);
    p.drawImage(QPoint(0, 0), image);
    // Painting has to be finished before the image is written to disk.
    p.end();
    out.save(framesDir() + QLatin1Char('/') + name);
}

QString framesDir()
{
    const QString chosen = qEnvironmentVariable("QVX_SCENE_FRAMES_DIR");
    QDir dir(chosen.isEmpty() ? QDir::current().filePath(QStringLiteral("scene-frames")) : chosen);
    // Creates the folder itself along with missing parents, and does nothing when it already
    // exists. An empty variable counts as unset.
    dir.mkpath(QStringLiteral("."));
    return dir.path();
}

} // namespace qv::test
