#include "kit/Kit.h"
#include "kit/Spans.h"
#include "kit/TurnedPicture.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTransform>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <time.h>

// Counts heap allocations so the benchmark can show they do not grow with paints.
namespace {
std::atomic<long> g_allocations{0};
std::atomic<long> g_allocatedBytes{0};
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_allocatedBytes.fetch_add(long(size), std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace qv::kit;

namespace {

// A weather-like tile of 40 nodes: stacks, texts, symbols, shapes and modifiers.
// With `ids`, the texts a tick changes are marked for Layout::setTexts.
View tile(int tick, bool ids = false)
{
    const auto mark = [ids](View v, const QString& id) { return ids ? v.id(id) : v; };
    const QColor dim(255, 255, 255, 160);
    Views hours;
    for (int i = 0; i < 4; ++i)
        hours.push_back(VStack({mark(Text(QString::number((tick + i) % 24)).font(Font::caption2()), QString::number(i)),
                                Symbol("cloud.sun.fill").font(Font::system(11)),
                                Text(QStringLiteral("%1°").arg(18 + i)).font(Font::caption())})
                            .spacing(3));
    return VStack({
               HStack({Symbol("location.fill").font(Font::system(10)), Text("Berlin").font(Font::headline()), Spacer(),
                       Text("H 24° L 12°").font(Font::caption()).foreground(dim)})
                   .spacing(4),
               mark(Text(QStringLiteral("%1°").arg(20 + tick % 5))
                        .font(Font::system(46, Weight::Semibold).monospacedDigit())
                        .foreground(Fill::linear({QColor("#ffe08a"), QColor("#ff6f61")}))
                        .lineLimit(1)
                        .minimumScaleFactor(0.5),
                    "temp"),
               Spacer(0),
               HStack(hours).spacing(0).alignment(VAlign::Center).frame({.maxWidth = kInfinity}),
               ZStack({Capsule().fill(QColor(255, 255, 255, 40)),
                       Capsule().fill(QColor("#7ee8fa")).frame({.width = 180.0 * (tick % 100) / 100})})
                   .alignment(Alignment::Leading)
                   .frame({.height = 5}),
           })
        .alignment(HAlign::Leading)
        .spacing(6)
        .padding(12)
        .foreground(QColor(Qt::white))
        .background(RoundedRect(24).fill(Fill::linear({QColor("#2b3a67"), QColor("#121826")})));
}

void BM_TileBuildLayoutPaint(benchmark::State& state)
{
    QImage image(204, 204, QImage::Format_ARGB32_Premultiplied);
    Layout layout;
    int tick = 0;
    long maxAllocs = 0, minAllocs = std::numeric_limits<long>::max();
    long bytes = 0, counted = 0;
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        const long bytesBefore = g_allocatedBytes.load(std::memory_order_relaxed);
        image.fill(Qt::transparent);
        QPainter p(&image);
        layout.run(tile(tick++ % 4), QSizeF(204, 204));
        layout.paint(p);
        p.end();
        const long n = g_allocations.load(std::memory_order_relaxed) - before;
        if (tick > 8) {
            maxAllocs = std::max(maxAllocs, n);
            minAllocs = std::min(minAllocs, n);
            bytes += g_allocatedBytes.load(std::memory_order_relaxed) - bytesBefore;
            ++counted;
        }
    }
    state.counters["allocs_min"] = double(minAllocs);
    state.counters["allocs_max"] = double(maxAllocs);
    // Bytes asked of the heap: a build that zeroes less touches less memory.
    state.counters["alloc_bytes"] = counted ? double(bytes) / double(counted) : 0.0;
}
BENCHMARK(BM_TileBuildLayoutPaint)->Unit(benchmark::kMicrosecond);

void BM_TileBuildAndLayout(benchmark::State& state)
{
    Layout layout;
    int tick = 0;
    for (auto _ : state)
        layout.run(tile(tick++ % 4), QSizeF(204, 204));
}
BENCHMARK(BM_TileBuildAndLayout)->Unit(benchmark::kMicrosecond);

// A headline of 3,000,000 characters built, laid out in two lines and
// painted: the kit cuts it to a line's cap first (aim < 5 ms; unbounded,
// one measure of it alone takes over a second and 200 MB).
void BM_HugeTextLaidOutAndPainted(benchmark::State& state)
{
    const QString huge(3000000, QLatin1Char('x'));
    QImage image(204, 60, QImage::Format_ARGB32_Premultiplied);
    Layout layout;
    for (auto _ : state) {
        layout.run(Text(huge).font(Font::system(13)).lineLimit(2).frame(204, 60), QSizeF(204, 60));
        QPainter p(&image);
        layout.paint(p);
    }
}
BENCHMARK(BM_HugeTextLaidOutAndPainted)->Unit(benchmark::kMillisecond);

// The same tile kept, a tick changing its five texts in place.
void BM_TileTextsChangedInPlace(benchmark::State& state)
{
    Layout layout;
    layout.run(tile(0, true), QSizeF(204, 204));
    int tick = 1;
    for (auto _ : state) {
        const int t = tick++ % 4;
        std::vector<Layout::TextEdit> edits{{"temp", QStringLiteral("%1°").arg(20 + t % 5)}};
        for (int i = 0; i < 4; ++i)
            edits.push_back({QString::number(i), QString::number((t + i) % 24)});
        benchmark::DoNotOptimize(layout.setTexts(edits));
    }
}
BENCHMARK(BM_TileTextsChangedInPlace)->Unit(benchmark::kMicrosecond);

// The same, the big reading taking another width each tick: the kept tree
// is laid out again around it, its other texts in the places they had.
void BM_TileTextsMovedInPlace(benchmark::State& state)
{
    Layout layout;
    layout.run(tile(0, true), QSizeF(204, 204));
    int tick = 1;
    for (auto _ : state) {
        const int t = tick++;
        std::vector<Layout::TextEdit> edits{{"temp", t % 2 ? QStringLiteral("9°") : QStringLiteral("19°")}};
        for (int i = 0; i < 4; ++i)
            edits.push_back({QString::number(i), QString::number((t % 4 + i) % 24)});
        benchmark::DoNotOptimize(layout.setTexts(edits));
    }
}
BENCHMARK(BM_TileTextsMovedInPlace)->Unit(benchmark::kMicrosecond);

// Arg 1: painted as the painter's last use, as a tile's own paint event and
// its pool picture paint it (no save and restore of the painter's state).
void BM_TilePaintOnly(benchmark::State& state)
{
    QImage image(204, 204, QImage::Format_ARGB32_Premultiplied);
    Layout layout;
    layout.run(tile(3), QSizeF(204, 204));
    long allocs = 0, paints = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        const long before = g_allocations.load(std::memory_order_relaxed);
        if (state.range(0))
            layout.paintAsLast(p);
        else
            layout.paint(p);
        allocs += g_allocations.load(std::memory_order_relaxed) - before;
        ++paints;
    }
    state.counters["paint_allocs"] = paints ? double(allocs) / double(paints) : 0.0;
}
BENCHMARK(BM_TilePaintOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A tile's texts painted again as a second's repaint paints them: labels
// that stay, one reading that changes each paint (Arg 1) or stays (Arg 0),
// in whole and fractional sizes, one shrunk to fit.
void BM_TextsRepaint(benchmark::State& state)
{
    QImage image(344, 160, QImage::Format_ARGB32_Premultiplied);
    const QColor dim(255, 255, 255, 160);
    const auto tree = [&](int second) {
        return VStack({HStack({Text("Wired").font(Font::system(11, Weight::Semibold)), Spacer(),
                               Text("eth0").font(Font::caption()).foreground(dim)}),
                       HStack({Text(QString::number(second) + " KB/s").font(Font::system(20, Weight::Bold)),
                               Text("3.4 MB/s").font(Font::system(20, Weight::Bold))})
                           .spacing(10),
                       Text("Received today 12.3 GB").font(Font::system(12.5)).foreground(dim),
                       Text("Sent since the machine started 1.2 GB, peak 44 MB/s")
                           .font(Font::footnote())
                           .lineLimit(1)
                           .minimumScaleFactor(0.8)})
            .alignment(HAlign::Leading)
            .spacing(6)
            .padding(12)
            .foreground(QColor(Qt::white));
    };
    Layout layout;
    layout.run(tree(0), QSizeF(344, 160));
    int second = 0;
    long allocs = 0, paints = 0;
    for (auto _ : state) {
        if (state.range(0))
            layout.run(tree(++second), QSizeF(344, 160)); // a reading never seen
        image.fill(Qt::transparent);
        QPainter p(&image);
        const long before = g_allocations.load(std::memory_order_relaxed);
        layout.paint(p);
        allocs += g_allocations.load(std::memory_order_relaxed) - before;
        ++paints;
    }
    // The paint's own, apart from the painter's and the tree's.
    state.counters["paint_allocs"] = paints ? double(allocs) / double(paints) : 0.0;
}
BENCHMARK(BM_TextsRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A tile's usual lines (labels, units and figures) drawn again where they
// were, as a tile's picture is painted anew each second: at one and at two
// device pixels a point.
void BM_TextLinesRedrawn(benchmark::State& state)
{
    const int k = int(state.range(0));
    QImage image(QSize(204, 204) * k, QImage::Format_ARGB32_Premultiplied);
    const QColor white(Qt::white), dim(255, 255, 255, 160);
    struct Line {
        Font font;
        QString text;
        QColor colour;
        QPointF at;
    };
    const Line lines[] = {
        {Font::headline(), "Network", white, {12, 24}},
        {Font::caption(), "eth0", dim, {150.5, 24}},
        {Font::system(20, Weight::Bold), "12.3", white, {12, 56}},
        {Font::caption(), "KB/s", dim, {58.25, 56}},
        {Font::system(20, Weight::Bold), "3.4", white, {104, 56}},
        {Font::caption(), "MB/s", dim, {140.75, 56}},
        {Font::footnote(), "Received today", dim, {12, 150}},
        {Font::footnote(), "12.3 GB", white, {130, 150}},
        {Font::footnote(), "Sent today", dim, {12, 168}},
        {Font::footnote(), "1.2 GB", white, {136.5, 168}},
    };
    std::vector<ResolvedFont> fonts;
    for (const Line& line : lines)
        fonts.push_back(resolveFont(line.font));
    const int before = keptTextLines();
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        // As a tile's picture is painted: clipped to its own pixels.
        p.setClipRect(image.rect());
        p.scale(k, k);
        for (size_t i = 0; i < std::size(lines); ++i) {
            p.setPen(lines[i].colour);
            drawTextLine(p, fonts[i], lines[i].text, lines[i].at);
        }
    }
    state.counters["kept_share"] =
        double(keptTextLines() - before) / double(std::max<int64_t>(1, state.iterations() * int64_t(std::size(lines))));
}
BENCHMARK(BM_TextLinesRedrawn)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_CardShadowRepaint(benchmark::State& state)
{
    QImage image(204, 204, QImage::Format_ARGB32_Premultiplied);
    Layout layout;
    layout.run(RoundedRect(20).fill(Qt::white).padding(16).shadow(QColor(0, 0, 0, 80), 10, 0, 4), QSizeF(204, 204));
    for (auto _ : state) {
        QPainter p(&image);
        layout.paint(p);
    }
}
BENCHMARK(BM_CardShadowRepaint)->Unit(benchmark::kMicrosecond);

void BM_TextShadowRepaint(benchmark::State& state)
{
    QImage image(204, 204, QImage::Format_ARGB32_Premultiplied);
    Layout layout;
    for (auto _ : state) {
        QPainter p(&image);
        layout.run(VStack({Text("Lisbon").font(Font::headline()), Text("21°").font(Font::system(48, Weight::Bold))})
                       .foreground(QColor(Qt::white))
                       .shadow(QColor(0, 0, 0, 120), 6, 0, 2),
                   QSizeF(204, 204));
        layout.paint(p);
    }
}
BENCHMARK(BM_TextShadowRepaint)->Unit(benchmark::kMicrosecond);

// A large tile's body of text and a chart under one soft shadow, as the
// Network tile draws it each second: a canvas names no content, so every
// paint masks the shadow afresh (and blurs it again where that changed).
void BM_ChartShadowRepaint(benchmark::State& state)
{
    // 0: the readout and the chart's line change each paint; 1: the readout alone.
    const bool stillChart = state.range(0) == 1;
    QImage image(344, 344, QImage::Format_ARGB32_Premultiplied);
    Layout layout;
    int second = 0;
    for (auto _ : state) {
        ++second;
        const int shown = stillChart ? 0 : second;
        layout.run(VStack({Text("Wired").font(Font::system(11, Weight::Semibold)),
                           HStack({Text(QString::number(second) + " KB/s").font(Font::system(20, Weight::Bold)),
                                   Text("3 KB/s").font(Font::system(20, Weight::Bold))})
                               .spacing(10),
                           Canvas([shown](QPainter& p, const QRectF& r) {
                               QPainterPath line(r.bottomLeft());
                               for (int i = 0; i <= 60; ++i)
                                   line.lineTo(r.left() + r.width() * i / 60,
                                               r.bottom() - r.height() * (0.5 + 0.4 * std::sin((i + shown) / 5.0)));
                               p.setRenderHint(QPainter::Antialiasing);
                               p.setPen(QPen(Qt::white, 1.8));
                               p.drawPath(line);
                           }).frame({.maxWidth = kInfinity, .maxHeight = kInfinity})})
                       .spacing(8)
                       .padding(16)
                       .foreground(QColor(Qt::white))
                       .shadow(QColor(0, 0, 0, 56), 2, 0, 1),
                   QSizeF(344, 344));
        image.fill(Qt::transparent);
        QPainter p(&image);
        layout.paint(p);
    }
}
BENCHMARK(BM_ChartShadowRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);


// A chart's lines as the Network and System tiles stroke them each second:
// the readings move on, so each paint lays new strokes (a polyline, solid and
// dashed, and a sparkline of curves under a wider shadow).
void BM_ChartLinesLaid(benchmark::State& state)
{
    QImage image(312, 120, QImage::Format_ARGB32_Premultiplied);
    int second = 0;
    const auto value = [](int i) { return 0.5 + 0.3 * std::sin(i / 4.0) + 0.15 * std::sin(i * 1.7); };
    for (auto _ : state) {
        ++second;
        QPainterPath line, curve;
        for (int j = 0; j < 60; ++j) {
            const QPointF pt(3 + 306.0 * j / 59, 117 - 114 * value(j + second));
            j == 0 ? line.moveTo(pt) : line.lineTo(pt);
        }
        const double step = 312.0 / 29;
        const auto at = [&](int i) { return QPointF(i * step, 120 - 100 * value(i + second)); };
        curve.moveTo(at(0));
        for (int i = 1; i < 30; ++i)
            curve.quadTo(at(i - 1), (at(i - 1) + at(i)) / 2);
        curve.lineTo(at(29));
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        strokeKept(p, line, QPen(QColor(90, 160, 255), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPen dashed(QColor(255, 160, 90), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        dashed.setDashPattern({4 / 1.5, 3 / 1.5});
        strokeKept(p, line.translated(0, 2), dashed);
        strokeKept(p, curve, QPen(QColor(120, 220, 140, 40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QLinearGradient g(0, 0, 312, 0);
        g.setColorAt(0, QColor(200, 240, 210));
        g.setColorAt(1, QColor(120, 220, 140));
        strokeKept(p, curve, QPen(QBrush(g), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
}
BENCHMARK(BM_ChartLinesLaid)->Unit(benchmark::kMicrosecond);

// A chart's second as the Network tile paints it through strokeKept and
// fillKept: its area, its line and a dashed twin, each new each second but
// of the same bounds (flat with a spike moving along, its corners fixed), at
// 1x (0) and 2x (1). Second argument 1: from cold caches, as on the desktop
// (flushed untimed before each second).
void BM_ChartSecondKept(benchmark::State& state)
{
    const double scale = state.range(0) ? 2 : 1;
    const bool cold = state.range(1) != 0;
    std::vector<char> flush(cold ? 64 << 20 : 0);
    QImage image(QSize(190, 146) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(20, 30, 50));
    const QPen pen(QColor(90, 160, 255), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen dashed(QColor(255, 160, 90), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    dashed.setDashPattern({4 / 1.5, 3 / 1.5});
    QLinearGradient fade(0, 0, 0, 132);
    fade.setColorAt(0, QColor(90, 160, 255, 97));
    fade.setColorAt(1, QColor(90, 160, 255, 0));
    int second = 0;
    for (auto _ : state) {
        ++second;
        QPainterPath line, sent;
        for (int j = 0; j < 60; ++j) {
            const double reading = j == 59 - second % 60 ? 0.45 : j == 12 ? 0.2 : j == 0 ? 1 : 0.004 * (j % 3);
            const QPointF pt(3 + 170.0 * j / 59, 130 - 124 * reading);
            j == 0 ? line.moveTo(pt) : line.lineTo(pt);
            const QPointF low(pt.x(), 130 - 30 * (j == 0 ? 1 : j == 40 - second % 40 ? 0.5 : 0));
            j == 0 ? sent.moveTo(low) : sent.lineTo(low);
        }
        QPainterPath area = line;
        area.lineTo(173, 132);
        area.lineTo(3, 132);
        area.closeSubpath();
        if (cold) {
            state.PauseTiming();
            for (size_t i = 0; i < flush.size(); i += 64)
                flush[i] = char(flush[i] + 1);
            benchmark::DoNotOptimize(flush.data());
            state.ResumeTiming();
        }
        QPainter p(&image);
        p.scale(scale, scale);
        p.translate(6.5, 7.25);
        p.setRenderHint(QPainter::Antialiasing);
        fillKept(p, area, fade);
        strokeKept(p, line, pen);
        strokeKept(p, sent, dashed);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ChartSecondKept)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(300)->Unit(benchmark::kMicrosecond);

// One chart stroke laid straight onto its picture, as strokeKept lays a new
// one on the busy desktop: the Network chart's line (0) and its dashed twin
// (1) over a quiet minute (flat, one spike moving along), and the System
// tile's sparkline: its wide shadow (2) and its line in a gradient (3). A
// fixed count of strokes, so the instructions under callgrind are per stroke.
// Kinds 4 and 5: the line and dashed line as the desktop's large tile draws
// them, sixty points a few pixels apart over a quiet minute.
// Second argument 1: each stroke starts from cold caches, as on the desktop,
// where a chart's stroke comes once a second after other work (the caches
// are flushed and the picture cleared whole, as a new one is, untimed).
void BM_ThickLineLaid(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const bool cold = state.range(1) != 0;
    std::vector<char> flush(cold ? 64 << 20 : 0);
    const bool chart = kind < 2 || kind >= 4;
    const bool desk = kind >= 4;
    QImage picture = desk    ? QImage(304, 140, QImage::Format_ARGB32_Premultiplied)
                     : chart ? QImage(180, 132, QImage::Format_ARGB32_Premultiplied)
                             : QImage(196, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPen pen(QColor(90, 160, 255), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (kind == 1 || kind == 5) {
        pen.setWidthF(1.5);
        pen.setDashPattern({4 / 1.5, 3 / 1.5});
    } else if (kind == 2) {
        pen = QPen(QColor(120, 220, 140, 40), 4.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    } else if (kind == 3) {
        QLinearGradient g(0, 0, 184, 0);
        g.setColorAt(0, QColor(200, 240, 210));
        g.setColorAt(1, QColor(120, 220, 140));
        pen = QPen(QBrush(g), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    }
    const QTransform toPicture = chart ? QTransform::fromTranslate(1, 0.64) : QTransform::fromTranslate(6, -40.3);
    PictureInk ink;
    int second = 0;
    for (auto _ : state) {
        ++second;
        QPainterPath line;
        if (desk) {
            for (int j = 0; j < 60; ++j) {
                const double reading = j == 59 - second % 60 ? 0.6 : j % 11 == 3 ? 0.05 : 0.003 * (j % 4);
                const QPointF pt(2 + 5.05 * j, 135.4 - 132 * reading);
                j == 0 ? line.moveTo(pt) : line.lineTo(pt);
            }
        } else if (chart) {
            for (int j = 0; j < 21; ++j) {
                const double reading = j == 20 - second % 20 ? 0.45 : j == 4 ? 0.2 : 0.004 * (j % 3);
                const QPointF pt(3 + 8.6 * j, 127.36 - 124 * reading);
                j == 0 ? line.moveTo(pt) : line.lineTo(pt);
            }
        } else {
            const double step = 184.0 / 29;
            const auto at = [&](int i) {
                return QPointF(i * step, 52 - 6 * std::sin((i + second) / 5.0) - 2 * std::sin((i + second) * 1.3));
            };
            line.moveTo(at(0));
            for (int i = 1; i < 30; ++i)
                line.quadTo(at(i - 1), (at(i - 1) + at(i)) / 2);
            line.lineTo(at(29));
        }
        if (cold) {
            state.PauseTiming();
            for (size_t i = 0; i < flush.size(); i += 64)
                flush[i] = char(flush[i] + 1);
            benchmark::DoNotOptimize(flush.data());
            picture.fill(Qt::transparent);
            state.ResumeTiming();
        }
        layThickLine(picture, toPicture, line, pen, &ink);
        benchmark::DoNotOptimize(picture.constBits());
        // Cleared where laid, as a new picture would be.
        for (const PictureInk::Run& run : ink.runs)
            std::memset(picture.scanLine(run.row) + run.from * 4, 0, size_t(run.to - run.from + 1) * 4);
    }
}
BENCHMARK(BM_ThickLineLaid)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0}})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

// A chart's stroke laid by its ink over the pixels below, as strokeKept lays
// a new one: the Network chart's line (0: flat with a spike, as after a
// burst; 1: a busy minute, every pair apart) at 1x. A fixed count of lays.
void BM_StrokeInkLaid(benchmark::State& state)
{
    QImage picture(180, 132, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainterPath line;
    for (int j = 0; j < 60; ++j) {
        const double reading = state.range(0) ? 0.5 + 0.4 * std::sin(j * 0.9) : j == 30 ? 0.45 : j == 34 ? 0.2 : 0;
        const QPointF pt(3 + 172.0 * j / 59, 127.36 - 124 * reading);
        j == 0 ? line.moveTo(pt) : line.lineTo(pt);
    }
    PictureInk ink;
    layThickLine(picture, QTransform::fromTranslate(1, 0.64), line,
                 QPen(QColor(90, 160, 255), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), &ink);
    QImage under(200, 150, QImage::Format_ARGB32_Premultiplied);
    under.fill(QColor(20, 30, 50));
    QPainter p(&under);
    for (auto _ : state) {
        benchmark::DoNotOptimize(layInk(p, QPoint(6, 9), picture, ink));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StrokeInkLaid)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The area under a chart's line filled anew, as a reading that moves the
// line lays it: a large tile's chart at 2x in its fading gradient.
void BM_ChartAreaFilled(benchmark::State& state)
{
    QImage picture(624, 240, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const auto value = [](int i) { return 0.5 + 0.3 * std::sin(i / 4.0) + 0.15 * std::sin(i * 1.7); };
    QLinearGradient fade(0, 0, 0, 118);
    fade.setColorAt(0, QColor(74, 144, 226, 120));
    fade.setColorAt(1, QColor(74, 144, 226, 0));
    const QBrush brush(fade);
    PictureInk ink;
    int second = 0;
    for (auto _ : state) {
        ++second;
        QPainterPath area;
        for (int j = 0; j < 60; ++j) {
            const QPointF pt(3 + 306.0 * j / 59, 115 - 100 * value(j + second));
            j == 0 ? area.moveTo(pt) : area.lineTo(pt);
        }
        area.lineTo(309, 118);
        area.lineTo(3, 118);
        area.closeSubpath();
        benchmark::DoNotOptimize(layPolygon(picture, QTransform::fromScale(2, 2), area, brush, &ink));
        for (const PictureInk::Run& run : ink.runs)
            std::memset(picture.scanLine(run.row) + run.from * 4, 0, size_t(run.to - run.from + 1) * 4);
    }
}
BENCHMARK(BM_ChartAreaFilled)->Unit(benchmark::kMicrosecond);

// One area filled straight onto its picture, as fillKept lays a new one on the
// busy desktop: the Network chart's area under its line (0: 176 x 132, 60
// readings, flat with a spike moving along) and a System sparkline's area
// (1: 188 x 35, curves), each in its fading gradient, which stays the same
// reading after reading. A fixed count of fills, so the instructions under
// callgrind are per fill.
void BM_AreaFilled(benchmark::State& state)
{
    const bool chart = state.range(0) == 0;
    const double w = chart ? 176 : 188, h = chart ? 132 : 35;
    QImage picture(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QLinearGradient fade(0, 0, 0, h);
    fade.setColorAt(0, QColor(74, 144, 226, chart ? 97 : 66));
    fade.setColorAt(1, QColor(74, 144, 226, chart ? 0 : 5));
    const QBrush brush(fade);
    PictureInk ink;
    int second = 0;
    for (auto _ : state) {
        ++second;
        QPainterPath area;
        if (chart) {
            for (int j = 0; j < 60; ++j) {
                const double reading = j == 59 - second % 60 ? 0.45 : j == 12 ? 0.2 : 0.004 * (j % 3);
                const QPointF pt(3 + 170.0 * j / 59, h - 2 - (h - 4) * reading);
                j == 0 ? area.moveTo(pt) : area.lineTo(pt);
            }
        } else {
            const double step = (w - 2) / 29;
            const auto at = [&](int i) {
                return QPointF(1 + i * step, h / 2 - 6 * std::sin((i + second) / 5.0) - 2 * std::sin((i + second) * 1.3));
            };
            area.moveTo(at(0));
            for (int i = 1; i < 30; ++i)
                area.quadTo(at(i - 1), (at(i - 1) + at(i)) / 2);
            area.lineTo(at(29));
        }
        area.lineTo(area.currentPosition().x(), h);
        area.lineTo(chart ? 3 : 1, h);
        area.closeSubpath();
        benchmark::DoNotOptimize(layPolygon(picture, QTransform(), area, brush, &ink));
        for (const PictureInk::Run& run : ink.runs)
            std::memset(picture.scanLine(run.row) + run.from * 4, 0, size_t(run.to - run.from + 1) * 4);
    }
}
BENCHMARK(BM_AreaFilled)->DenseRange(0, 1)->Iterations(200)->Unit(benchmark::kMicrosecond);

// A large chart's kept pictures laid again, as a tile's content and its
// shadow's mask lay them between readings: a line across the chart, the
// gradient area under it and a dashed line, each a picture the chart's size
// that is mostly clear, over a chart-sized opaque background at 2x. Arg 1:
// clipped to the chart's well at whole device pixels, as a sparkline is.
void BM_KeptChartLaidAgain(benchmark::State& state)
{
    QImage image(1320, 620, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    const auto value = [](int i) { return 0.5 + 0.3 * std::sin(i / 4.0) + 0.15 * std::sin(i * 1.7); };
    QPainterPath line, area;
    for (int j = 0; j < 60; ++j) {
        const QPointF pt(4 + 652.0 * j / 59, 300 - 280 * value(j));
        j == 0 ? line.moveTo(pt) : line.lineTo(pt);
    }
    area = line;
    area.lineTo(656, 306);
    area.lineTo(4, 306);
    area.closeSubpath();
    QLinearGradient fade(0, 0, 0, 306);
    fade.setColorAt(0, QColor(74, 144, 226, 120));
    fade.setColorAt(1, QColor(74, 144, 226, 0));
    QPen dashed(QColor(255, 160, 90), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    dashed.setDashPattern({4 / 1.5, 3 / 1.5});
    for (auto _ : state) {
        image.fill(QColor(20, 30, 50));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (state.range(0))
            p.setClipRect(QRectF(2, 2, 656, 306));
        fillKept(p, area, fade);
        strokeKept(p, line, QPen(QColor(90, 160, 255), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        strokeKept(p, line.translated(0, 6), dashed);
    }
}
BENCHMARK(BM_KeptChartLaidAgain)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A ring's arc kept and copied each paint (a gauge between readings), and a
// picture painted on the pool and laid (a tile's body under its shadow).
void BM_RingAndPoolPictureLaid(benchmark::State& state)
{
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    const auto ring = [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QBrush(conicGradient({60, 60}, {{0, Qt::yellow}, {1, Qt::blue}})), 7, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(10, 10, 100, 100), 90 * 16, -250 * 16);
    };
    const auto body = [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.5));
        for (int i = 0; i < 6; ++i)
            p.drawLine(QPointF(140, 20 + i * 30), QPointF(280, 24 + i * 30));
    };
    for (auto _ : state) {
        image.fill(QColor(20, 30, 50));
        QPainter p(&image);
        drawKept(p, QStringLiteral("bench ring"), QRectF(5, 5, 110, 110), ring);
        paintAsOnePicture(p, QRectF(0, 0, 300, 200), body);
    }
}
BENCHMARK(BM_RingAndPoolPictureLaid)->Unit(benchmark::kMicrosecond);

// The cost of a picture handed to the pool and back (Arg 1) against the same
// picture painted on this thread (Arg 0): the whole process's CPU time an
// iteration, with the pool thread asleep before each, as when a desktop
// paints once a second. The drawing is a small fill, so what differs is the
// hand-off itself (the two wakes and the pool's locking). Arg 2: a picture
// of 24 lines through paintAsOnePicture, which paints it here.
void BM_PictureHandOff(benchmark::State& state)
{
    QImage image(480, 360, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    const auto draw = [](QPainter& q) { q.fillRect(QRectF(10, 10, 20, 20), QColor(90, 160, 255)); };
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
    };
    double spent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QThread::usleep(2000);
        state.ResumeTiming();
        const double before = cpu();
        QPainter p(&image);
        if (state.range(0)) {
            paintAsOnePicture(p, QRectF(0, 0, 240, state.range(0) == 2 ? 24 : 180), draw);
        } else {
            QImage picture(240, 180, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter q(&picture);
            draw(q);
            q.end();
            p.drawImage(0, 0, picture);
        }
        p.end();
        spent += cpu() - before;
    }
    state.counters["process_cpu_us"] = spent / double(state.iterations());
}
BENCHMARK(BM_PictureHandOff)->Arg(0)->Arg(1)->Arg(2)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A picture inked over most of it (a chart's card, 360 x 200) laid by
// paintAsOnePicture onto pixels that are translucent (Arg 0: blended by Qt)
// or clear (Arg 1: a tile's content rendered apart for its shadow, whose
// repainted part is cleared first). Under callgrind, PictureInPool::lay
// inclusive is the lay's own cost.
void BM_DensePictureLaid(benchmark::State& state)
{
    QImage image(400, 240, QImage::Format_ARGB32_Premultiplied);
    const auto draw = [](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(Qt::NoPen);
        q.setBrush(QColor(30, 60, 200, 180));
        q.drawRoundedRect(QRectF(4.5, 4.5, 350, 190), 14, 14);
    };
    for (auto _ : state) {
        state.PauseTiming();
        image.fill(state.range(0) ? QColor(Qt::transparent) : QColor(20, 30, 40, 128));
        state.ResumeTiming();
        QPainter p(&image);
        paintAsOnePicture(p, QRectF(0, 0, 360, 200), draw);
    }
}
BENCHMARK(BM_DensePictureLaid)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A one-colour turn of a large clock's second hand and its glow (about 15 x 85
// pixels) straight into a window's pixels, at a new angle each time as a
// sweep's frames and a minute's ticks turn it: the rows' spans and the eight
// pixels at a time laid over opaque pixels. Arg: 1, eight at a time; 0, four;
// 2, eight at a time with the caches cold, as on the desktop, where a frame
// or a tick wakes after other work (16 MB written between turns, untimed).
void BM_OneColourTurn(benchmark::State& state)
{
    QImage hand(17, 88, QImage::Format_ARGB32_Premultiplied);
    hand.fill(Qt::transparent);
    {
        QPainter p(&hand);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 60, 40, 90));
        p.drawRoundedRect(QRectF(1.5, 1.5, 14, 85), 7, 7);
        p.setBrush(QColor(230, 60, 40));
        p.drawRoundedRect(QRectF(7.8, 4.5, 1.4, 62), 0.7, 0.7);
        p.drawEllipse(QRectF(5, 64, 7, 7));
    }
    const OneColourPicture one = oneColour(hand);
    QImage window(160, 160, QImage::Format_RGB32);
    window.fill(QColor(200, 205, 210));
    allowEightLaneTurn(state.range(0) != 0);
    const bool cold = state.range(0) == 2;
    std::vector<char> elsewhere(cold ? 16 << 20 : 0);
    int frame = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            std::memset(elsewhere.data(), frame & 0xff, elsewhere.size());
            benchmark::DoNotOptimize(elsewhere.data());
            state.ResumeTiming();
        }
        QTransform to;
        to.translate(80, 80);
        to.rotate(360.0 * (frame++ % 480) / 480);
        to.translate(-8.5, -68);
        layTurned(window, one, to, QRegion(window.rect()));
        benchmark::DoNotOptimize(window.constBits());
    }
    allowEightLaneTurn(true);
}
BENCHMARK(BM_OneColourTurn)->Arg(1)->Arg(0)->Arg(2)->Iterations(480)->Unit(benchmark::kMicrosecond);

} // namespace
