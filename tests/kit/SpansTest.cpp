#include "kit/Spans.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTransform>

#include "support/PixelDifference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace qv;
using namespace qv::kit;

namespace {

QImage clear(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

qint64 ink(const QImage& image)
{
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

} // namespace

TEST(Spans, APolylineLiesWhereQtStrokesItWithinAFewLevels)
{
    // A chart's line: steps not whole pixels, spikes whose sides come within a
    // pixel of each other, flat runs, and its dashed twin.
    // A sparkline: quadratic curves through the midpoints of its samples.
    QPainterPath spiky, flat, curved;
    QPointF last;
    for (int i = 0; i < 60; ++i) {
        const QPointF at(3 + i * 3.27, 40 + 30 * std::sin(i * 1.9) * (i % 3 ? 1 : 0.2));
        i == 0 ? spiky.moveTo(at) : spiky.lineTo(at);
        const QPointF low(3 + i * 3.27, i % 4 ? 74.6 : 70.2);
        i == 0 ? flat.moveTo(low) : flat.lineTo(low);
        const QPointF sample(3 + i * 3.27, 45 + 25 * std::sin(i * 0.45) + 9 * std::cos(i * 1.3));
        i == 0 ? curved.moveTo(sample) : curved.quadTo(last, (last + sample) / 2);
        last = sample;
    }
    curved.lineTo(last);
    QLinearGradient across(3, 0, 196, 0);
    across.setColorAt(0, QColor(140, 220, 255));
    across.setColorAt(1, QColor(40, 120, 230));
    const QPen fading(QBrush(across), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen solid(QColor(46, 204, 113), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen dashed(QColor(74, 144, 226, 230), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    dashed.setDashPattern({4 / 1.5, 3 / 1.5});
    QPen offset = dashed;
    offset.setDashOffset(1.7);
    struct Case {
        const char* name;
        const QPainterPath* path;
        const QPen* pen;
        QTransform device;
    };
    const Case cases[] = {
        {"solid 1x", &spiky, &solid, QTransform::fromTranslate(0.3, 0.6)},
        {"solid 2x", &spiky, &solid, QTransform::fromScale(2, 2)},
        {"dashed 1x", &spiky, &dashed, QTransform()},
        {"dashed flat 2x", &flat, &dashed, QTransform(2, 0, 0, 2, 0.5, 1)},
        {"dashed from an offset", &flat, &offset, QTransform()},
        {"mirrored", &spiky, &solid, QTransform(-1.5, 0, 0, 1.5, 300, 0)},
        {"curved 2x", &curved, &solid, QTransform::fromScale(2, 2)},
        {"curved in a gradient 1x", &curved, &fading, QTransform::fromTranslate(0.5, 0.25)},
        {"curved in a gradient 2x", &curved, &fading, QTransform::fromScale(2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size = c.device.mapRect(QRectF(0, 0, 205, 90)).toAlignedRect().size() + QSize(4, 4);
        QImage ours = clear(size), qt = clear(size);
        ASSERT_TRUE(layThickLine(ours, c.device, *c.path, *c.pen));
        {
            QPainter p(&qt);
            p.setRenderHint(QPainter::Antialiasing);
            p.setTransform(c.device);
            p.strokePath(*c.path, *c.pen);
        }
        // The same ink, the same colour where fully covered, and only edges
        // apart: a dash out of phase or a lost cap differs by whole levels.
        EXPECT_NEAR(double(ink(ours)) / double(ink(qt)), 1.0, 0.03);
        int apart = 0, far = 0, edges = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = qt.pixel(x, y);
                edges += qAlpha(a) || qAlpha(b);
                const int d = test::channelDifference(a, b);
                apart += d > 24;
                far += d > 96;
                // A gradient's colour steps where Qt's own sum along a span
                // lands it: a level apart at most.
                if (qAlpha(b) == 255 && qAlpha(a) == 255) {
                    EXPECT_LE(d, c.pen->brush().style() == Qt::SolidPattern ? 0 : 1) << x << "," << y;
                }
            }
        // Only in the gaps of spikes, where two sides share a pixel, is a
        // pixel apart by more than a third.
        EXPECT_LT(apart, edges / 25) << apart << " of " << edges;
        EXPECT_LE(far, edges / 200) << far << " of " << edges;
        EXPECT_LE(test::largestDifference(ours, qt), 128);
    }
}

TEST(Spans, StraightWideAndPointLikeLinesLieWhereQtStrokesThem)
{
    // Pieces level with a row or a column, a line wider than the samples it
    // crosses (whose core is laid whole) and a line that is a single point
    // almost a single point (its round caps make a dot): each reach and core
    // bound found where a row crosses the piece.
    QPainterPath level(QPointF(4.3, 20.5)), upright(QPointF(20.25, 3)), steep(QPointF(6, 4)), dot(QPointF(15.4, 16.6));
    level.lineTo(36.7, 20.5);
    upright.lineTo(20.25, 37.5);
    steep.lineTo(9, 36);
    steep.lineTo(34, 30);
    dot.lineTo(15.41, 16.6);
    struct Case {
        const char* name;
        const QPainterPath* path;
        qreal width;
        qreal scale;
    };
    const Case cases[] = {
        {"level", &level, 1.8, 1},       {"level and wide", &level, 9, 1.5}, {"upright", &upright, 1.5, 2},
        {"upright and wide", &upright, 12, 1}, {"steep and bent", &steep, 4.6, 1}, {"steep and bent 3x", &steep, 1.6, 3},
        {"almost a point", &dot, 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPen pen(QColor(46, 204, 113), c.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        const QTransform device = QTransform::fromScale(c.scale, c.scale);
        const QSize size = QSize(42, 42) * c.scale;
        QImage ours = clear(size), qt = clear(size);
        ASSERT_TRUE(layThickLine(ours, device, *c.path, pen));
        {
            QPainter p(&qt);
            p.setRenderHint(QPainter::Antialiasing);
            p.setTransform(device);
            p.strokePath(*c.path, pen);
        }
        EXPECT_NEAR(double(ink(ours)) / double(ink(qt)), 1.0, 0.03);
        int inner = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = qt.pixel(x, y);
                if (qAlpha(a) == 255 && qAlpha(b) == 255) {
                    ++inner;
                    EXPECT_EQ(a, b) << x << "," << y;
                }
            }
        EXPECT_GT(inner, 0);
        EXPECT_LE(test::largestDifference(ours, qt), 64);
    }
}

// What a stroke lays, pixels and ink, folded into one number (FNV-1a).
quint64 fingerprint(const QImage& image, const PictureInk& ink)
{
    quint64 h = 1469598103934665603ull;
    const auto fold = [&h](const void* data, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i)
            h = (h ^ static_cast<const uchar*>(data)[i]) * 1099511628211ull;
    };
    for (int y = 0; y < image.height(); ++y)
        fold(image.constScanLine(y), size_t(image.width()) * 4);
    for (const PictureInk::Run& run : ink.runs)
        fold(&run, sizeof run);
    return h;
}

TEST(Spans, LinesLayTheVeryPixelsTheyLaidBefore)
{
    // The filler's faster paths lay the same pixels as its plain one to the
    // level: the fingerprints of a chart's strokes as the plain filler laid
    // them (steep spikes and flat runs, solid and dashed, 1x and 2x, a curve
    // in a gradient, wide and thin pens, a line running far off the picture).
    QPainterPath spiky, flat, curved, far(QPointF(-4e8, 30));
    QPointF last;
    for (int i = 0; i < 60; ++i) {
        const QPointF at(3 + i * 5.17, 60 - 55 * std::abs(std::sin(i * 1.9)) * (i % 3 ? 1 : 0.1));
        i == 0 ? spiky.moveTo(at) : spiky.lineTo(at);
        const QPointF low(3 + i * 5.17, i % 4 ? 114.6 : 100.2);
        i == 0 ? flat.moveTo(low) : flat.lineTo(low);
        const QPointF sample(3 + i * 5.17, 60 + 40 * std::sin(i * 0.45) + 9 * std::cos(i * 1.3));
        i == 0 ? curved.moveTo(sample) : curved.quadTo(last, (last + sample) / 2);
        last = sample;
    }
    curved.lineTo(last);
    far.lineTo(150, 70);
    far.lineTo(170, 4e8);
    QLinearGradient across(3, 0, 310, 0);
    across.setColorAt(0, QColor(140, 220, 255));
    across.setColorAt(1, QColor(40, 120, 230, 200));
    const QPen solid(QColor(46, 204, 113), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen wide(QColor(46, 204, 113, 90), 6.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen thin(QColor(255, 160, 90), 0.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen fading(QBrush(across), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen dashed(QColor(74, 144, 226, 230), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    dashed.setDashPattern({4 / 1.5, 3 / 1.5});
    struct Case {
        const char* name;
        const QPainterPath* path;
        const QPen* pen;
        QTransform device;
        quint64 expected;
    };
    const Case cases[] = {
        {"solid 1x", &spiky, &solid, QTransform::fromTranslate(0.3, 0.6), 0x93731fd165aafd1dull},
        {"solid 2x", &spiky, &solid, QTransform::fromScale(2, 2), 0x310352cd41b8c1fbull},
        {"dashed 1x", &spiky, &dashed, QTransform(), 0x38f50ab9a71e06eull},
        {"dashed flat 2x", &flat, &dashed, QTransform(2, 0, 0, 2, 0.5, 1), 0xd3478f8276a57a53ull},
        {"mirrored", &spiky, &solid, QTransform(-1.5, 0, 0, 1.5, 470, 0), 0x7a42b3da4f55ce00ull},
        {"wide", &spiky, &wide, QTransform::fromScale(1.25, 1.25), 0x2942f08bffc60544ull},
        {"thin", &spiky, &thin, QTransform(), 0x4f4ecab8f1f556aaull},
        {"curved in a gradient 2x", &curved, &fading, QTransform::fromScale(2, 2), 0x3d327ad62a72a12eull},
        {"far off", &far, &solid, QTransform(), 0x10653185c752ef74ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = clear(c.device.mapRect(QRectF(0, 0, 312, 120)).toAlignedRect().size() + QSize(4, 4));
        PictureInk laid;
        ASSERT_TRUE(layThickLine(image, c.device, *c.path, *c.pen, &laid));
        EXPECT_EQ(fingerprint(image, laid), c.expected) << std::hex << fingerprint(image, laid);
    }
}

TEST(Spans, AwkwardLinesLayTheVeryPixelsTheyLaidBefore)
{
    // Where a filler that skips work could go wrong: a line that doubles
    // back over itself, one leaving the picture on every side, dashes shorter
    // than a sample, a gradient, pieces shorter than a sample, a line along a
    // row and along a column, a dot, a pen wider than many samples and one
    // too thin to have a core, at 1x and 2x (fingerprints as laid before).
    QPainterPath back(QPointF(10, 60)), leaving(QPointF(-20, 50)), jitter(QPointF(40, 40)), row(QPointF(5, 30)),
        column(QPointF(40, 3)), dot(QPointF(50.3, 50.6)), slope(QPointF(2, 60)), fine;
    back.lineTo(60, 10);
    back.lineTo(12, 58);
    back.lineTo(90, 20);
    back.lineTo(30, 20);
    back.lineTo(100, 20.4);
    leaving.lineTo(150, -30);
    leaving.lineTo(340, 140);
    leaving.lineTo(160, 200);
    leaving.lineTo(170, 60);
    for (int i = 1; i < 200; ++i)
        jitter.lineTo(40 + i * 0.21, 40 + 0.35 * std::sin(i * 2.3) + (i % 7) * 0.04);
    row.lineTo(300, 30);
    column.lineTo(40, 120);
    dot.lineTo(50.32, 50.61);
    slope.lineTo(310, 62);
    fine.moveTo(5, 100);
    for (int i = 0; i < 12; ++i)
        fine.cubicTo(15 + i * 25, 20, 20 + i * 25, 120, 30 + i * 25, 100 - i * 6);
    QLinearGradient across(0, 0, 316, 0);
    across.setColorAt(0, QColor(140, 220, 255));
    across.setColorAt(0.5, QColor(250, 120, 40, 120));
    across.setColorAt(1, QColor(40, 120, 230, 200));
    const QPen solid(QColor(46, 204, 113), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen wide(QColor(46, 204, 113, 200), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen thin(QColor(255, 160, 90), 0.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen fading(QBrush(across), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen dashed(QColor(74, 144, 226, 230), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    dashed.setDashPattern({4 / 1.5, 3 / 1.5});
    dashed.setDashOffset(0.9);
    QPen specks = solid;
    specks.setDashPattern({0.1, 0.3});
    QPen fadingDashes = fading;
    fadingDashes.setDashPattern({3, 1.5});
    struct Case {
        const char* name;
        const QPainterPath* path;
        const QPen* pen;
        qreal scale;
        quint64 expected;
    };
    const Case cases[] = {
        {"doubling back 1x", &back, &solid, 1, 0x2a6228937cf0c777ull},
        {"doubling back 2x", &back, &solid, 2, 0xf69eb72160333d73ull},
        {"doubling back wide", &back, &wide, 1, 0xe07c3afc572141e0ull},
        {"leaving 1x", &leaving, &solid, 1, 0x8aad36952ba39e17ull},
        {"leaving 2x wide", &leaving, &wide, 2, 0xe5075dbdd9ab6e9eull},
        {"leaving in a gradient", &leaving, &fading, 1, 0x74a69d30e0757a52ull},
        {"dashed 2x", &back, &dashed, 2, 0xc55bb841be1cb850ull},
        {"specks", &fine, &specks, 1, 0xafa5388ab7c5c715ull},
        {"gradient dashes 2x", &fine, &fadingDashes, 2, 0x5b20488ecddf59caull},
        {"short pieces 1x", &jitter, &solid, 1, 0xb0d40cf7f6bb7d05ull},
        {"short pieces 2x thin", &jitter, &thin, 2, 0xffa894e102028deaull},
        {"curves 2x", &fine, &solid, 2, 0xce42cd800d27c2f5ull},
        {"curves thin", &fine, &thin, 1, 0x6129c0dc336f6501ull},
        {"along a row 1x", &row, &solid, 1, 0xc27b3c2e1a758c00ull},
        {"along a row 2x", &row, &thin, 2, 0x15030223d1bed560ull},
        {"along a column 1x", &column, &wide, 1, 0x9186119c542c32full},
        {"along a column 2x", &column, &solid, 2, 0xd4df166c45f4ce92ull},
        {"a dot", &dot, &wide, 1, 0x992d7e6809ed3b7cull},
        {"a dot 2x", &dot, &solid, 2, 0x7830394b4992cfa3ull},
        {"a long gentle slope", &slope, &solid, 1, 0xf0be17a43ccbd3a8ull},
        {"a long gentle slope 2x", &slope, &fading, 2, 0x1632e9a06b977ef1ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTransform device = QTransform::fromScale(c.scale, c.scale);
        QImage image = clear(QSize(316, 124) * c.scale);
        PictureInk laid;
        ASSERT_TRUE(layThickLine(image, device, *c.path, *c.pen, &laid));
        EXPECT_EQ(fingerprint(image, laid), c.expected) << std::hex << "0x" << fingerprint(image, laid) << "ull";
    }
}

TEST(Spans, RandomLinesLayTheVeryPixelsTheyLaidBefore)
{
    // Many strokes of random points, pens and scales, folded into one
    // fingerprint as laid before: a rounding apart in any sample of any of
    // them shows.
    quint64 state = 0x2545f4914f6cdd1dull;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) / double(1ull << 53);
    };
    quint64 all = 0;
    for (int i = 0; i < 240; ++i) {
        const int points = 2 + int(next() * 40);
        const double step = 0.2 + next() * 12, swing = next() * 60;
        QPainterPath path(QPointF(-5 + next() * 20, next() * 80));
        for (int j = 1; j < points; ++j) {
            const QPointF at(path.currentPosition().x() + (next() - 0.15) * step,
                             std::clamp(path.currentPosition().y() + (next() - 0.5) * swing, -8.0, 88.0));
            if (next() < 0.2)
                path.quadTo(at + QPointF(next() * 6 - 3, next() * 10 - 5), at + QPointF(step / 2, 0));
            else
                path.lineTo(at);
        }
        const double scales[] = {1, 1.25, 1.5, 2, 3};
        const double scale = scales[int(next() * 5)];
        QPen pen(QColor(int(next() * 255), 120, 200, 40 + int(next() * 215)), 0.2 + next() * next() * 9, Qt::SolidLine,
                 Qt::RoundCap, Qt::RoundJoin);
        if (next() < 0.25) {
            QLinearGradient across(0, 0, 120, 0);
            across.setColorAt(0, QColor(140, 220, 255));
            across.setColorAt(1, QColor(40, 120, 230, 160));
            pen.setBrush(across);
        }
        if (next() < 0.25) {
            pen.setDashPattern({0.2 + next() * 4, 0.2 + next() * 3});
            pen.setDashOffset(next() * 3);
        }
        const QTransform device = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(next(), next());
        QImage image = clear(QSize(120, 80) * scale);
        PictureInk laid;
        ASSERT_TRUE(layThickLine(image, device, path, pen, &laid)) << i;
        all = all * 31 + fingerprint(image, laid);
    }
    EXPECT_EQ(all, 0x9c8067a22e62b410ull) << std::hex << "0x" << all << "ull";
}

TEST(Spans, LinesAcrossAVeryWidePictureLayTheVeryPixelsTheyLaidBefore)
{
    // Thousands of pixels across, where the filler's bookkeeping of what a
    // row reached runs out of room for a mark of its own for every part of
    // the row: a zigzag over the whole width, dense past 4000 pixels, and a
    // flat line along it (fingerprints as laid before).
    QPainterPath zigzag(QPointF(1, 30)), flat(QPointF(2, 9.4));
    for (int i = 1; i < 120; ++i) {
        const double x = i < 100 ? i * 40.3 : 3990 + (i - 100) * 13.7;
        zigzag.lineTo(x, i % 2 ? 4 : 36 - (i % 5));
    }
    flat.lineTo(4290, 9.7);
    const QPen solid(QColor(46, 204, 113), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen dashed(QColor(74, 144, 226, 230), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    dashed.setDashPattern({4 / 1.5, 3 / 1.5});
    struct Case {
        const char* name;
        const QPainterPath* path;
        const QPen* pen;
        quint64 expected;
    };
    const Case cases[] = {
        {"zigzag", &zigzag, &solid, 0xbf669265c2955860ull},
        {"zigzag dashed", &zigzag, &dashed, 0x62e841fd05f24701ull},
        {"flat", &flat, &solid, 0xac4666bc11369d7cull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = clear(QSize(4300, 40));
        PictureInk laid;
        ASSERT_TRUE(layThickLine(image, QTransform(), *c.path, *c.pen, &laid));
        EXPECT_EQ(fingerprint(image, laid), c.expected) << std::hex << "0x" << fingerprint(image, laid) << "ull";
    }
}

TEST(Spans, EachStrokeAndFillLeavesNothingForTheNext)
{
    // The fillers keep their scratch between calls and clear what they read:
    // a stroke or fill laid after a larger, different one is laid as alone.
    QPainterPath big(QPointF(2, 70)), small(QPointF(3, 12)), bigArea, smallArea;
    for (int i = 1; i < 40; ++i)
        big.lineTo(2 + i * 4.1, 40 + 30 * std::sin(i * 0.9));
    small.lineTo(10, 4);
    small.lineTo(18, 14);
    bigArea = big;
    bigArea.lineTo(162, 79);
    bigArea.lineTo(2, 79);
    bigArea.closeSubpath();
    smallArea = small;
    smallArea.lineTo(18, 19);
    smallArea.lineTo(3, 19);
    smallArea.closeSubpath();
    const QPen pen(QColor(74, 144, 226), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QBrush brush(QColor(74, 144, 226, 120));
    const auto stroke = [&](const QPainterPath& path, QSize size) {
        QImage image = clear(size);
        EXPECT_TRUE(layThickLine(image, QTransform::fromScale(1.5, 1.5), path, pen));
        return image;
    };
    const auto fill = [&](const QPainterPath& path, QSize size) {
        QImage image = clear(size);
        EXPECT_TRUE(layPolygon(image, QTransform::fromScale(1.5, 1.5), path, brush));
        return image;
    };
    const QImage alone = stroke(small, QSize(30, 30)), aloneArea = fill(smallArea, QSize(30, 30));
    stroke(big, QSize(250, 125));
    EXPECT_EQ(stroke(small, QSize(30, 30)), alone);
    fill(bigArea, QSize(250, 125));
    EXPECT_EQ(fill(smallArea, QSize(30, 30)), aloneArea);
}

TEST(Spans, OtherStrokesAreLeftToQt)
{
    QPainterPath line(QPointF(2, 2));
    line.lineTo(30, 20);
    QPainterPath two = line;
    two.moveTo(5, 25);
    two.lineTo(20, 25);
    const QPen round(Qt::red, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    struct Case {
        const char* name;
        const QPainterPath* path;
        QPen pen;
        QTransform device;
        QImage::Format format;
    };
    const Case cases[] = {
        {"flat caps", &line, QPen(Qt::red, 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin), {}, QImage::Format_ARGB32_Premultiplied},
        {"miter joins", &line, QPen(Qt::red, 2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin), {}, QImage::Format_ARGB32_Premultiplied},
        {"a slanted gradient", &line, QPen(QBrush(QLinearGradient(0, 0, 9, 9)), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
         {}, QImage::Format_ARGB32_Premultiplied},
        {"a radial gradient", &line, QPen(QBrush(QRadialGradient(10, 10, 5)), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
         {}, QImage::Format_ARGB32_Premultiplied},
        {"two subpaths", &two, round, {}, QImage::Format_ARGB32_Premultiplied},
        {"uneven scale", &line, round, QTransform::fromScale(1, 2), QImage::Format_ARGB32_Premultiplied},
        {"turned", &line, round, QTransform().rotate(20), QImage::Format_ARGB32_Premultiplied},
        {"not premultiplied", &line, round, {}, QImage::Format_ARGB32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(40, 40, c.format);
        image.fill(Qt::transparent);
        const QImage before = image;
        EXPECT_FALSE(layThickLine(image, c.device, *c.path, c.pen));
        EXPECT_EQ(image, before);
    }
}

namespace {

// A chart's area under its line and a sparkline's under its curves, both
// down to the chart's foot.
std::pair<QPainterPath, QPainterPath> chartAreas()
{
    QPainterPath area, curved;
    QPointF last;
    for (int i = 0; i < 60; ++i) {
        const QPointF at(3 + i * 3.27, 40 + 30 * std::sin(i * 1.9) * (i % 3 ? 1 : 0.2));
        i == 0 ? area.moveTo(at) : area.lineTo(at);
        const QPointF sample(3 + i * 3.27, 45 + 25 * std::sin(i * 0.45) + 9 * std::cos(i * 1.3));
        i == 0 ? curved.moveTo(sample) : curved.quadTo(last, (last + sample) / 2);
        last = sample;
    }
    for (QPainterPath* a : {&area, &curved}) {
        a->lineTo(3 + 59 * 3.27, 86);
        a->lineTo(3, 86);
        a->closeSubpath();
    }
    return {area, curved};
}

// The chart area's fading gradient, down to its foot.
QBrush chartFade()
{
    QLinearGradient fade(0, 0, 0, 86);
    fade.setColorAt(0, QColor(46, 204, 113, 97));
    fade.setColorAt(1, QColor(46, 204, 113, 0));
    return fade;
}

} // namespace

TEST(Spans, TheAreaUnderALineIsFilledAsQtFillsIt)
{
    // The area under a chart's line, down to its foot, in a plain colour and
    // in the chart's fading gradient.
    // The same under a sparkline's curves.
    const auto [area, curved] = chartAreas();
    const QBrush fade = chartFade(), plain(QColor(74, 144, 226, 200));
    struct Case {
        const char* name;
        const QPainterPath* area;
        QBrush brush;
        QTransform device;
        int levels;
    };
    // Curves are laid as finer chords than Qt's: up to a tenth apart where they bend most.
    const Case cases[] = {
        {"gradient 1x", &area, fade, QTransform::fromTranslate(0.3, 0.6), 2},
        {"gradient 2x", &area, fade, QTransform(2, 0, 0, 2, 1, 0.5), 2},
        {"plain 1.5x", &area, plain, QTransform::fromScale(1.5, 1.5), 2},
        {"curved gradient 2x", &curved, fade, QTransform::fromScale(2, 2), 24},
        {"curved plain 1x", &curved, plain, QTransform(), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size = c.device.mapRect(QRectF(0, 0, 205, 90)).toAlignedRect().size() + QSize(4, 4);
        QImage ours = clear(size), qt = clear(size);
        ASSERT_TRUE(layPolygon(ours, c.device, *c.area, c.brush));
        {
            QPainter p(&qt);
            p.setRenderHint(QPainter::Antialiasing);
            p.setTransform(c.device);
            p.fillPath(*c.area, c.brush);
        }
        EXPECT_LE(test::largestDifference(ours, qt), c.levels) << test::differences(ours, qt);
    }
}

TEST(Spans, AreasLayTheVeryPixelsTheyLaidBefore)
{
    // The fingerprints, pixels and ink, of areas as the filler laid them
    // before its rows were found in order: a chart's area at 1x and 2x, one
    // whose saw teeth cross each row many times (edges beginning at the same
    // pixel), one reaching the picture's edges, one mirrored, a curve in a
    // gradient and a sliver a few pixels high.
    const auto [chart, curved] = chartAreas();
    QPainterPath saw, edges, sliver;
    saw.moveTo(4, 80);
    for (int i = 0; i < 24; ++i) {
        saw.lineTo(8 + i * 8, 6 + (i % 5));
        saw.lineTo(8 + i * 8 + 4, 80 - (i % 3) * 0.37);
    }
    saw.lineTo(4, 86);
    saw.closeSubpath();
    edges.moveTo(0, 0);
    edges.lineTo(205, 0);
    edges.lineTo(120.4, 44.7);
    edges.lineTo(205, 90);
    edges.lineTo(0, 90);
    edges.closeSubpath();
    sliver.moveTo(10.2, 50.1);
    sliver.lineTo(190.7, 51.9);
    sliver.lineTo(190.7, 53.3);
    sliver.lineTo(10.2, 52.2);
    sliver.closeSubpath();
    const QBrush fade = chartFade(), plain(QColor(74, 144, 226, 200));
    struct Case {
        const char* name;
        const QPainterPath* area;
        QBrush brush;
        QTransform device;
        quint64 expected;
    };
    const Case cases[] = {
        {"chart 1x", &chart, fade, QTransform::fromTranslate(0.3, 0.6), 0x26b6be0be73f37edull},
        {"chart 2x", &chart, plain, QTransform(2, 0, 0, 2, 1, 0.5), 0x8571942388b170b4ull},
        {"saw", &saw, plain, QTransform::fromScale(1.5, 1.5), 0x38835620caf30c37ull},
        {"edges", &edges, fade, QTransform(), 0xb608d77b47e030fbull},
        {"mirrored", &chart, plain, QTransform(-1.5, 0, 0, 1.5, 310, 0), 0x3b6237503f1d37d8ull},
        {"curved 2x", &curved, fade, QTransform::fromScale(2, 2), 0x56d9a87c1f320192ull},
        {"sliver", &sliver, plain, QTransform::fromTranslate(0.2, 0.1), 0x6c9c06c017a6adcull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = clear(c.device.mapRect(QRectF(0, 0, 205, 90)).toAlignedRect().size() + QSize(4, 4));
        PictureInk laid;
        ASSERT_TRUE(layPolygon(image, c.device, *c.area, c.brush, &laid));
        EXPECT_EQ(fingerprint(image, laid), c.expected) << std::hex << fingerprint(image, laid);
    }
}

TEST(Spans, RandomAreasLayTheVeryPixelsTheyLaidBefore)
{
    // Many areas of random points folded into one fingerprint as laid
    // before: charts' areas, stars and saw teeth, plain and in gradients
    // (the same gradient again, or one a stop's colour or the transform
    // apart), mirrored, at 1x to 3x, some reaching the picture's edges.
    quint64 state = 0x9e3779b97f4a7c15ull;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) / double(1ull << 53);
    };
    quint64 all = 0;
    QLinearGradient fade(0, 0, 0, 80);
    for (int i = 0; i < 200; ++i) {
        const double scales[] = {1, 1.5, 2, 3};
        const double scale = scales[int(next() * 4)], foot = 60 + next() * 19;
        const int points = 2 + int(next() * 50), shape = int(next() * 3);
        QPainterPath area;
        if (shape == 0) {
            for (int j = 0; j < points; ++j) {
                const QPointF at(0.5 + j * 118.0 / points + next() * 0.3, std::clamp(40 + (next() - 0.5) * next() * 80, 2.0, foot));
                if (j > 0 && next() < 0.2)
                    area.quadTo(at + QPointF(-1, next() * 4 - 2), at);
                else
                    j == 0 ? area.moveTo(at) : area.lineTo(at);
            }
            area.lineTo(area.currentPosition().x(), foot);
            area.lineTo(0.5, foot);
        } else if (shape == 1) {
            const double cx = 20 + next() * 79, cy = 20 + next() * 39;
            for (int j = 0; j < points + 2; ++j) {
                const double turn = 2 * M_PI * j / (points + 2), r = 3 + next() * 16;
                const QPointF at(cx + r * std::cos(turn), cy + r * std::sin(turn));
                j == 0 ? area.moveTo(at) : area.lineTo(at);
            }
        } else {
            area.moveTo(next() * 4, foot);
            for (int j = 0; j < points; ++j) {
                area.lineTo(4 + j * 110.0 / points, next() * 30);
                area.lineTo(4 + (j + 0.5) * 110.0 / points, foot - next() * 4);
            }
            area.lineTo(next() * 4, foot + 0.05);
        }
        area.closeSubpath();
        const double change = next();
        if (i == 0 || change < 0.3) {
            fade = QLinearGradient(0, 0, 0, foot);
            fade.setColorAt(0, QColor(46, 204, 113, int(next() * 255)));
            fade.setColorAt(1, QColor(46, 204, 113, 0));
        } else if (change < 0.45) {
            fade.setColorAt(1, QColor(46, 204, 113, int(next() * 40)));
        }
        const QBrush brush = next() < 0.6 ? QBrush(fade) : QBrush(QColor(74, 144, 226, int(next() * 256)));
        const double mirror = next() < 0.2 ? -1 : 1;
        QTransform device(mirror * scale, 0, 0, scale, mirror < 0 ? 120 * scale : int(next() * 3) * 0.3, int(next() * 3) * 0.3);
        if (next() < 0.15)
            device = QTransform::fromScale(scale, scale);
        QImage image = clear(QSize(120, 80) * scale);
        PictureInk laid;
        ASSERT_TRUE(layPolygon(image, device, area, brush, &laid)) << i;
        all = all * 31 + fingerprint(image, laid);
    }
    EXPECT_EQ(all, 0x4f6aefc39389c265ull) << std::hex << "0x" << all << "ull";
}

TEST(Spans, OtherFillsAreLeftToQt)
{
    QPainterPath triangle(QPointF(2, 2));
    triangle.lineTo(30, 20);
    triangle.lineTo(2, 30);
    triangle.closeSubpath();
    QPainterPath two = triangle;
    two.addRect(5, 5, 3, 3);
    const QBrush red(Qt::red);
    struct Case {
        const char* name;
        const QPainterPath* path;
        QBrush brush;
        QTransform device;
    };
    const Case cases[] = {
        {"two subpaths", &two, red, {}},
        {"a slanted gradient", &triangle, QBrush(QLinearGradient(0, 0, 9, 9)), {}},
        {"a radial gradient", &triangle, QBrush(QRadialGradient(10, 10, 5)), {}},
        {"a pattern", &triangle, QBrush(Qt::Dense4Pattern), {}},
        {"reaching past the picture", &triangle, red, QTransform::fromTranslate(20, 0)},
        {"turned", &triangle, red, QTransform().rotate(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = clear(QSize(40, 40));
        const QImage before = image;
        EXPECT_FALSE(layPolygon(image, c.device, *c.path, c.brush));
        EXPECT_EQ(image, before);
    }
}

namespace {

// Whether every pixel of `picture` that is not clear lies in a run of `ink`,
// and the runs lie in order within the picture.
bool inkHolds(const QImage& picture, const PictureInk& ink)
{
    QImage marked = picture.copy();
    int row = -1, after = -1;
    for (const PictureInk::Run& r : ink.runs) {
        if (r.row < 0 || r.row >= picture.height() || r.from < 0 || r.to >= picture.width() || r.from > r.to
            || r.row < row || (r.row == row && r.from <= after))
            return false;
        row = r.row;
        after = r.to;
        for (int x = r.from; x <= r.to; ++x)
            marked.setPixel(x, r.row, 0);
    }
    return marked == clear(picture.size());
}

} // namespace

TEST(Spans, APictureLaidByItsInkIsThePictureLaidWhole)
{
    // A chart's picture, mostly clear: a line and a band of area below it,
    // soft edges, an opaque block, and lone pixels at the edges and past the
    // last block of eight.
    QImage picture = clear(QSize(203, 61));
    QPainterPath line(QPointF(4, 40)), area;
    for (int i = 1; i <= 30; ++i)
        line.lineTo(4 + i * 6.4, 30 + 22 * std::sin(i * 0.7));
    area = line;
    for (int i = 30; i >= 0; --i)
        area.lineTo(4 + i * 6.4, 35 + 22 * std::sin(i * 0.7));
    area.closeSubpath();
    QLinearGradient fade(0, 0, 0, 61);
    fade.setColorAt(0, QColor(74, 144, 226, 160));
    fade.setColorAt(1, QColor(74, 144, 226, 0));
    const QPen pen(QColor(250, 200, 90), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(area, fade);
        p.strokePath(line, pen);
        p.fillRect(QRect(60, 2, 9, 5), QColor(20, 200, 120));
    }
    for (const QPoint at : {QPoint(0, 0), QPoint(202, 0), QPoint(201, 60), QPoint(0, 60), QPoint(100, 10)})
        picture.setPixel(at, qRgba(40, 10, 0, 90));
    PictureInk ink;
    findInk(picture, ink);
    EXPECT_TRUE(inkHolds(picture, ink));
    EXPECT_LT(ink.runs.size(), size_t(4 * 61)); // runs join across short gaps

    // The ink the fillers give is where they laid.
    QImage stroke;
    PictureInk strokeInk;
    for (int filler = 0; filler < 2; ++filler) {
        QImage laid = clear(QSize(203, 61));
        PictureInk given;
        ASSERT_TRUE(filler ? layPolygon(laid, QTransform(), area, fade, &given)
                           : layThickLine(laid, QTransform(), line, pen, &given));
        EXPECT_TRUE(inkHolds(laid, given)) << filler;
        if (!filler) {
            stroke = laid;
            strokeInk = given;
        }
    }
    // Tight runs a row, a clear pixel or a few apart, of every length up to
    // past eight, touching the picture's ends: each blended once, the clear
    // pixels beside them left as they are.
    QImage runs = clear(QSize(45, 4));
    PictureInk runsInk;
    const std::vector<std::vector<std::pair<int, int>>> rows = {
        {{0, 2}, {4, 6}, {8, 8}, {11, 19}, {21, 21}, {24, 37}, {39, 44}},
        {{3, 3}, {5, 12}, {14, 14}},
        {{1, 7}, {9, 15}, {17, 23}, {26, 26}, {35, 44}},
        {{44, 44}}};
    for (int y = 0; y < int(rows.size()); ++y)
        for (const auto& [from, to] : rows[size_t(y)]) {
            runsInk.add(y, from, to);
            for (int x = from; x <= to; ++x)
                runs.setPixel(x, y, qPremultiply(qRgba(200, 40 + x * 4, 90, x % 3 ? 140 : 255)));
        }
    ASSERT_TRUE(inkHolds(runs, runsInk));

    const auto background = [](QImage::Format format) {
        QImage under(180, 90, format);
        for (int y = 0; y < under.height(); ++y)
            for (int x = 0; x < under.width(); ++x) {
                const int a = format == QImage::Format_RGB32 ? 255 : (x * 7 + y * 3) % 256;
                under.setPixel(x, y, qPremultiply(qRgba((x * 5) % 256, (y * 11) % 256, (x * y) % 256, a)));
            }
        return under;
    };
    struct Case {
        QImage::Format format;
        QPoint at;
        QRegion deviceClip; // none: the whole device
    };
    const Case cases[] = {
        {QImage::Format_ARGB32_Premultiplied, QPoint(7, 12), QRect()},
        {QImage::Format_RGB32, QPoint(7, 12), QRect()},
        {QImage::Format_ARGB32_Premultiplied, QPoint(-31, 50), QRect()}, // partly outside
        {QImage::Format_ARGB32_Premultiplied, QPoint(3, 5), QRegion(20, 9, 77, 40) + QRegion(100, 30, 50, 50)},
    };
    for (const Case& c : cases) {
        QImage whole = background(c.format), inked = whole;
        // A widget's repaint of part of itself: the device's own clip, set
        // before the painter begins as Qt sets it.
        whole.paintEngine()->setSystemClip(c.deviceClip);
        {
            QPainter p(&whole);
            p.drawImage(c.at, picture);
        }
        inked.paintEngine()->setSystemClip(c.deviceClip);
        {
            QPainter p(&inked);
            EXPECT_TRUE(layInk(p, c.at, picture, ink));
        }
        EXPECT_EQ(inked, whole) << int(c.format) << " at " << c.at.x() << "," << c.at.y();
        // Pictures with runs to the pixel: a stroke's own, and the runs
        // above laid here and at the device's edges.
        const std::vector<std::pair<QPoint, std::pair<const QImage*, const PictureInk*>>> tight = {
            {c.at, {&stroke, &strokeInk}}, {c.at, {&runs, &runsInk}}, {c.at + QPoint(80, 20), {&runs, &runsInk}},
            {QPoint(-7, 1), {&runs, &runsInk}}, {QPoint(180 - 41, 86), {&runs, &runsInk}}};
        for (const auto& [at, laid] : tight) {
            QImage under = background(c.format), over = under;
            under.paintEngine()->setSystemClip(c.deviceClip);
            {
                QPainter p(&under);
                p.drawImage(at, *laid.first);
            }
            over.paintEngine()->setSystemClip(c.deviceClip);
            {
                QPainter p(&over);
                EXPECT_TRUE(layInk(p, at, *laid.first, *laid.second));
            }
            EXPECT_EQ(over, under) << int(c.format) << " " << laid.first->width() << " at " << at.x() << "," << at.y();
        }
    }

    // A picture mostly inked is Qt's to lay. Any clip of the painter's own
    // (a rectangle's edge can round apart), a translucent painter and an
    // 8-bit image are left to Qt too, untouched.
    QImage full = clear(QSize(40, 40));
    full.fill(QColor(30, 60, 90, 120));
    PictureInk fullInk;
    findInk(full, fullInk);
    QImage under = background(QImage::Format_ARGB32_Premultiplied);
    const QImage before = under;
    QPainter p(&under);
    QPainterPath round;
    round.addEllipse(QRectF(10, 10, 80, 50));
    EXPECT_FALSE(layInk(p, QPoint(), full, fullInk));
    p.setClipPath(round);
    EXPECT_FALSE(layInk(p, QPoint(), picture, ink));
    p.setClipRect(QRect(20, 9, 77, 40));
    EXPECT_FALSE(layInk(p, QPoint(), picture, ink));
    p.setClipping(false);
    p.setOpacity(0.5);
    EXPECT_FALSE(layInk(p, QPoint(), picture, ink));
    p.end();
    EXPECT_EQ(under, before);
    QImage mask(50, 50, QImage::Format_Alpha8);
    mask.fill(0);
    QPainter m(&mask);
    EXPECT_FALSE(layInk(m, QPoint(), picture, ink));
}

TEST(Spans, AMaskBlendedInItsColourIsItsColouredPictureBlendedByQt)
{
    // Every level of a mask, coloured as a shadow's tint colours it, over
    // every kind of pixel (clear, opaque, translucent), eight at a step and
    // the few left, as Qt blends the coloured picture.
    const QRgb colours[] = {qRgba(0, 0, 0, 50), qRgba(200, 40, 10, 170), qRgba(255, 255, 255, 255), qRgba(30, 90, 250, 1)};
    const int width = 256 + 5; // each level once, then a few in the slow loop
    QImage mask(width, 3, QImage::Format_Alpha8);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < width; ++x)
            mask.scanLine(y)[x] = uchar((x * (y + 1) * 37 + y) % 256);
    QImage below(width + 4, 6, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < below.height(); ++y)
        for (int x = 0; x < below.width(); ++x) {
            const int a = y == 0 ? 0 : y == 1 ? 255 : (x * 11 + y * 53) % 256;
            below.setPixel(x, y, qPremultiply(qRgba((x * 7) % 256, (x * 13 + y) % 256, (x * 29) % 256, a)));
        }
    for (const QRgb colour : colours) {
        SCOPED_TRACE(testing::Message() << std::hex << colour);
        QImage coloured(mask.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < width; ++x)
                coloured.setPixel(x, y, qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour),
                                                           mask.constScanLine(y)[x] * qAlpha(colour) / 255)));
        for (const QPoint at : {QPoint(0, 0), QPoint(3, 2)}) {
            QImage qt = below, blended = below;
            QPainter(&qt).drawImage(at, coloured);
            qv::kit::blendTinted(reinterpret_cast<unsigned*>(blended.bits()), blended.bytesPerLine(),
                                 QRect(at, mask.size()) & blended.rect(), at, mask, colour);
            EXPECT_EQ(blended, qt) << at.x() << "," << at.y();
        }
    }
}
