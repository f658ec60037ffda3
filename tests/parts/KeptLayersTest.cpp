#include "parts/InsettableShape.h"
#include "parts/KeptLayers.h"
#include "parts/PlateMaterial.h"
#include "support/PixelDifference.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace qv;

namespace {

// A chart's well of plain colours: a face, a thin rim (stroked a segment at
// a time, so kept in place) and grid lines, drawn at `well` in painter
// coordinates.
std::vector<KeptLayer> wellLayers(const QRectF& well, double scale)
{
    const double px = 1 / scale;
    const auto ink = [](double a) { return QColor::fromRgbF(1, 1, 1, float(a)); };
    const QRectF local(QPointF(0, 0), well.size());
    return {
        {[=](QPainter& q) {
             q.setRenderHint(QPainter::Antialiasing);
             q.translate(well.topLeft());
             q.fillPath(InsettableShape::continuousRoundedRect(local, 8), ink(0.035));
         }},
        {[=](QPainter& q) {
             q.setRenderHint(QPainter::Antialiasing);
             q.translate(well.topLeft());
             QLinearGradient border(0, 0, 0, 1);
             border.setCoordinateMode(QGradient::ObjectBoundingMode);
             border.setColorAt(0, ink(0.1));
             border.setColorAt(1, ink(0.22));
             q.setPen(QPen(QBrush(border), px));
             q.drawPath(InsettableShape::rounded(8).path(local, px / 2));
         },
         true},
        {[=](QPainter& q) {
             q.setRenderHint(QPainter::Antialiasing);
             q.translate(well.topLeft());
             q.setPen(QPen(ink(0.07), px, Qt::SolidLine, Qt::FlatCap));
             for (double f : {0.25, 0.5, 0.75})
                 q.drawLine(QPointF(6, f * local.height()), QPointF(local.width() - 6, f * local.height()));
         }},
    };
}

// A row of separate rounded bars shaded by one gradient, inside `well`.
KeptLayer gradientBars(const QRectF& well)
{
    return {[=](QPainter& q) {
             q.setRenderHint(QPainter::Antialiasing);
             q.setPen(Qt::NoPen);
             const QRectF row = well.adjusted(4, 4, -4, -4);
             QLinearGradient shade(0, row.top(), 0, row.bottom());
             shade.setColorAt(0, QColor(255, 200, 120, 90));
             shade.setColorAt(0.3, QColor(90, 160, 255, 60));
             shade.setColorAt(1, QColor(90, 160, 255, 20));
             q.setBrush(shade);
             const int n = 9;
             const double gap = 3, w = (row.width() - gap * (n - 1)) / n;
             for (int i = 0; i < n; ++i)
                 q.drawRoundedRect(QRectF(row.left() + i * (w + gap), row.top(), w, row.height()), 2, 2);
         }};
}

// The kept layers are the process's: what an earlier test (or this one
// repeated) kept would be copied from the first paint.
void withNothingKept(const std::function<void()>& test)
{
    forgetKeptLayers();
    test();
}

} // namespace

// Layers of plain colours land on the same bytes whether painted in place (the first paint),
// into their pictures (the second) or copied from them (the third and later),
// over any pixels; where a copy could round apart (a shaped clip, a device
// the blend differs on) they are painted in place every time.
TEST(KeptLayers, CopiesLandOnTheBytesPaintedInPlace)
{
    withNothingKept([] {
        struct Case {
            const char* name;
            double scale;
            QPointF at;
            int clip; // 0 none, 1 a rectangle at whole pixels, 2 a rounded one
            bool copies;
            QImage::Format format = QImage::Format_ARGB32_Premultiplied;
        };
        const std::vector<Case> cases = {
            {"scale 2, whole points", 2, {10, 8}, 0, true},
            {"scale 1, fraction of a pixel", 1, {10.37, 7.61}, 0, true},
            {"scale 1.5, rectangular clip at pixels (a pool picture)", 1.5, {6.25, 4}, 1, true},
            {"scale 2, rounded clip", 2, {10, 8}, 2, false},
            {"scale 1, fraction, a soft shadow's alpha mask", 1, {4.6, 3.1}, 0, false, QImage::Format_Alpha8},
            {"scale 2, not premultiplied", 2, {10, 8}, 0, false, QImage::Format_ARGB32},
        };
        const QSize size(200, 90);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const QRectF well(c.at, QSizeF(171.3, 64.5));
            const std::vector<KeptLayer> layers = wellLayers(well, c.scale);
            const auto paint = [&](QImage& img) {
                QPainter p(&img);
                // As a pool picture is painted: clipped to whole pixels, then scaled.
                if (c.clip == 1)
                    p.setClipRect(QRect(40, 20, 300, 100));
                p.scale(c.scale, c.scale);
                if (c.clip == 2) {
                    QPainterPath round;
                    round.addRoundedRect(QRectF(25, 12, 150, 60), 20, 20);
                    p.setClipPath(round);
                }
                // A canvas is painted moved to its place.
                p.translate(1, 2);
                paintKeptLayers(p, QStringLiteral("well"), well, layers);
            };
            const QImage below = test::translucentNoise(size * c.scale).convertToFormat(c.format);
            QImage inPlace = below, made = below, copied = below, again = below;
            const int before = keptLayerCopies();
            paint(inPlace);
            paint(made);
            paint(copied);
            paint(again);
            EXPECT_NE(inPlace, below);
            EXPECT_EQ(test::differences(made, inPlace), "");
            EXPECT_EQ(test::differences(copied, inPlace), "");
            EXPECT_EQ(test::differences(again, inPlace), "");
            EXPECT_EQ(keptLayerCopies() - before, c.copies ? 2 : 0);
        }
    });
}

// The placement and the key both decide: layers moved by a fraction of a
// pixel or by whole points, or another size under the same key, are not the
// kept ones.
TEST(KeptLayers, AnotherPlaceOrSizeIsPaintedAfresh)
{
    withNothingKept([] {
        const QImage below = test::translucentNoise(QSize(320, 160));
        const auto paintAt = [&](QImage& img, const QRectF& r) {
            QPainter p(&img);
            p.scale(2, 2);
            paintKeptLayers(p, QStringLiteral("well|%1x%2").arg(r.width()).arg(r.height()), r, wellLayers(r, 2));
        };
        const std::vector<QRectF> others = {QRectF(10.25, 10, 120, 50), QRectF(10, 10, 120, 50.5), QRectF(11, 10, 120, 50)};
        // Painted in place, with nothing kept.
        std::vector<QImage> references;
        for (const QRectF& r : others) {
            references.push_back(below);
            paintAt(references.back(), r);
        }
        forgetKeptLayers();
        QImage warm = below;
        paintAt(warm, QRectF(10, 10, 120, 50));
        paintAt(warm, QRectF(10, 10, 120, 50));
        for (size_t i = 0; i < others.size(); ++i) {
            const QRectF& r = others[i];
            const QImage& reference = references[i];
            QImage kept = below;
            const int before = keptLayerCopies();
            paintAt(kept, r);
            EXPECT_EQ(keptLayerCopies(), before) << r.x() << " " << r.height();
            EXPECT_EQ(test::differences(kept, reference), "") << r.x() << " " << r.height();
        }
    });
}

// A gradient's position is worked out from each pixel's place on its device,
// which rounds apart by a trace on a picture: its copies are within a level
// of it painted in place, where a pixel's position falls on a step of the
// gradient's table.
TEST(KeptLayers, GradientCopiesAreWithinALevel)
{
    withNothingKept([] {
        for (const double scale : {1.0, 2.0}) {
            const QRectF well(QPointF(10.3, 6), QSizeF(171.3, 64.5));
            const std::vector<KeptLayer> layers = {gradientBars(well)};
            const QImage below = test::translucentNoise(QSize(200, 90) * scale);
            QImage inPlace = below, made = below, copied = below;
            const int before = keptLayerCopies();
            for (QImage* img : {&inPlace, &made, &copied}) {
                QPainter p(img);
                p.scale(scale, scale);
                paintKeptLayers(p, QStringLiteral("bars"), well, layers);
            }
            EXPECT_EQ(keptLayerCopies() - before, 1) << scale;
            EXPECT_NE(inPlace, below);
            EXPECT_LE(test::largestDifference(made, inPlace), 1) << scale;
            EXPECT_LE(test::largestDifference(copied, inPlace), 1) << scale;
        }
    });
}

// A chart's well, painted again every reading, is copied from its kept face
// and grid lines with the rim painted between them: the same bytes as painted
// in place, at either scale and on a white plate.
TEST(KeptLayers, AChartWellCopiedIsTheWellPaintedInPlace)
{
    withNothingKept([] {
        for (const ChartWell well : {ChartWell{8, 1, false}, ChartWell{6, 2, true}}) {
            const QRectF r(3.4, 5.25, 181.7, 71.5);
            const QImage below = test::translucentNoise(QSize(200, 90) * well.scale);
            const auto paint = [&](QImage& img) {
                QPainter p(&img);
                p.scale(well.scale, well.scale);
                well.paint(p, r);
            };
            // In place: with nothing kept.
            QImage reference = below;
            paint(reference);
            forgetKeptLayers();
            const int before = keptLayerCopies();
            // The rim copied, its twice-blended joins round a level apart, at a
            // few dozen pixels; anything more is a layer out of place.
            for (int i = 0; i < 3; ++i) {
                QImage img = below;
                paint(img);
                EXPECT_LE(test::largestDifference(img, reference), i == 0 ? 0 : 1) << well.scale << " paint " << i;
                int apart = 0;
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x)
                        apart += img.pixel(x, y) != reference.pixel(x, y);
                EXPECT_LE(apart, 48) << well.scale << " paint " << i;
            }
            EXPECT_EQ(keptLayerCopies() - before, 1) << well.scale;
        }
    });
}

// Layers kept by one thread are copied by the next that paints them, as a
// tile's pool picture is painted on any of the pool's threads: the very bytes
// of the first thread's copies (a gradient painted in place would round a
// level apart), while threads paint the same and other layers at once.
TEST(KeptLayers, AnotherThreadCopiesTheKeptLayers)
{
    withNothingKept([] {
        const QImage below = test::translucentNoise(QSize(400, 180));
        const auto paint = [&](const QRectF& well) {
            QImage img = below;
            QPainter p(&img);
            p.scale(2, 2);
            paintKeptLayers(p, QStringLiteral("bars|%1").arg(well.x()), well, {gradientBars(well)});
            return img;
        };
        const QRectF well(10.3, 6, 171.3, 64.5);
        paint(well);
        const QImage copied = paint(well);
        int copies = 0;
        std::thread([&] {
            const QImage there = paint(well);
            copies = keptLayerCopies();
            EXPECT_EQ(test::differences(there, copied), "");
        }).join();
        EXPECT_EQ(copies, 1);

        // Each thread's copies of the shared well, and of wells of its own kept beside it.
        std::vector<std::thread> painters;
        std::vector<int> apart(4, 0);
        for (int t = 0; t < 4; ++t)
            painters.emplace_back([&, t] {
                const QRectF own(12.5 + t, 6, 171.3, 64.5);
                const QImage ownFirst = paint(own);
                for (int i = 0; i < 20; ++i) {
                    apart[t] += paint(well) != copied;
                    paint(own);
                }
                apart[t] += test::largestDifference(paint(own), ownFirst) > 1;
            });
        for (std::thread& t : painters)
            t.join();
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(apart[t], 0) << "thread " << t;
    });
}
