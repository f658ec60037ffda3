#include "parts/Sphere3D.h"

#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QImage clear(int dpr, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(60 * dpr, 40 * dpr, format);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

QImage inPlace(const QRectF& frame, const QColor& fill, int dpr)
{
    QImage image = clear(dpr);
    QPainter p(&image);
    Sphere3D::paint(p, frame, fill);
    return image;
}

QImage ontoClear(const QRectF& frame, const QColor& fill, int dpr, const QRect& clip = {})
{
    QImage image = clear(dpr);
    QPainter p(&image);
    if (!clip.isNull())
        p.setClipRect(clip);
    Sphere3D::paintOntoClear(p, frame, fill);
    return image;
}

} // namespace

// A ball laid from the pixels it left is the ball painted in place, level
// for level, at every sub-pixel placement and scale: its gradients are
// worked out at the device pixels it lies on, not at a picture's corner.
TEST(Sphere3D, ABallPaintedAgainOntoClearPixelsIsLaidLevelForLevelAsPaintedInPlace)
{
    const QColor colours[] = {QColor::fromRgbF(0.36f, 0.62f, 0.96f), QColor(250, 90, 60, 170)};
    for (const int dpr : {1, 2})
        for (const double side : {4.0, 5.0, 6.0, 7.5})
            for (int k = 0; k < 12; ++k) {
                const QRectF frame(11 + 2 * k + k / 12.0, 7 + k + (11 - k) / 13.0, side, side);
                const QColor& fill = colours[k % 2];
                SCOPED_TRACE(QStringLiteral("dpr %1 side %2 at %3,%4").arg(dpr).arg(side).arg(frame.x()).arg(frame.y()).toStdString());
                const QImage wanted = inPlace(frame, fill, dpr);
                const int copies = Sphere3D::keptBalls();
                EXPECT_EQ(ontoClear(frame, fill, dpr), wanted);
                EXPECT_EQ(ontoClear(frame, fill, dpr), wanted);
                EXPECT_EQ(Sphere3D::keptBalls(), copies + 1) << "the second laid from kept pixels";
            }
}

// Under a clip through the ball, only its clipped pixels are laid; another
// colour or place is a ball of its own.
TEST(Sphere3D, AKeptBallIsLaidWithinTheClipAndOnlyForItsOwnColourAndPlace)
{
    const QRectF frame(20.3, 10.6, 6, 6);
    const QColor blue = QColor::fromRgbF(0.36f, 0.62f, 0.96f);
    ontoClear(frame, blue, 2);
    const QImage wanted = inPlace(frame, blue, 2);
    const QRect clip(0, 0, 23, 40); // logical: through the ball's middle
    const QImage clipped = ontoClear(frame, blue, 2, clip);
    for (int y = 0; y < clipped.height(); ++y)
        for (int x = 0; x < clipped.width(); ++x)
            ASSERT_EQ(clipped.pixel(x, y), x < 46 ? wanted.pixel(x, y) : 0u) << x << "," << y;

    EXPECT_EQ(ontoClear(frame, Qt::red, 2), inPlace(frame, Qt::red, 2));
    EXPECT_EQ(ontoClear(frame.translated(0.25, 0), blue, 2), inPlace(frame.translated(0.25, 0), blue, 2));
}

// Where a laid copy could differ from the ball painted in place, it is
// painted in place: a turned painter, one that blends otherwise or not
// fully, a picture without an alpha channel. A pixmap is laid onto as an
// image is.
TEST(Sphere3D, ABallIsPaintedInPlaceWhereACopyCouldDiffer)
{
    const QRectF frame(20.3, 10.6, 6, 6);
    const QColor blue = QColor::fromRgbF(0.36f, 0.62f, 0.96f);
    // Twice onto clear pixels alike (`first`, then `kept`), and once in place.
    const auto both = [&](QPaintDevice& first, QPaintDevice& kept, QPaintDevice& painted, const std::function<void(QPainter&)>& set) {
        for (QPaintDevice* d : {&first, &kept}) {
            QPainter p(d);
            set(p);
            Sphere3D::paintOntoClear(p, frame, blue);
        }
        QPainter p(&painted);
        set(p);
        Sphere3D::paint(p, frame, blue);
    };
    const auto same = [&](const char* what, const std::function<void(QPainter&)>& set, bool copies,
                          QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
        SCOPED_TRACE(what);
        QImage first = clear(2, format), kept = clear(2, format), painted = clear(2, format);
        const int before = Sphere3D::keptBalls();
        both(first, kept, painted, set);
        EXPECT_EQ(Sphere3D::keptBalls() > before, copies);
        EXPECT_EQ(kept, painted);
    };
    same("turned", [](QPainter& p) { p.rotate(10); }, false);
    same("translucent", [](QPainter& p) { p.setOpacity(0.5); }, false);
    same("another blend", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Plus); }, false);
    same("no alpha channel", [](QPainter&) {}, false, QImage::Format_RGB32);

    QPixmap first(120, 80), kept(120, 80), painted(120, 80);
    for (QPixmap* pixmap : {&first, &kept, &painted}) {
        pixmap->setDevicePixelRatio(2);
        pixmap->fill(Qt::transparent);
    }
    const int before = Sphere3D::keptBalls();
    both(first, kept, painted, [](QPainter&) {});
    EXPECT_GT(Sphere3D::keptBalls(), before);
    EXPECT_EQ(kept.toImage(), painted.toImage());
}
