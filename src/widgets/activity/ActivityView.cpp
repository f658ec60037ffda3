#include "widgets/activity/ActivityView.h"

#include "kit/AnimatedValue.h"
#include "kit/Spring.h"

#include "kit/Drawing.h"
#include "kit/Font.h"
#include "kit/Symbol3D.h"
#include "kit/View.h"
#include "host/TileContentShadow.h"
#include "look/ThemeStore.h"
#include "parts/KeptLayers.h"
#include "parts/PlateMaterial.h"
#include "parts/RollingNumber.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"
#include "parts/WidgetWaiting.h"
#include "platform/SystemMonitor.h"
#include "services/activity/ActivityService.h"
#include "settings/Localization.h"
#include "time/PacedTimelineView.h"
#include "widgets/activity/ActivitySampling.h"
#include "widgets/activity/ActivityWidget.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"

#include <QHelpEvent>
#include <QLoggingCategory>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

using namespace kit;

namespace {
// How far a leaf of the tile draws past its frame (glyphs, a plate's rim).
constexpr int cullMargin = 8;

// Whether a drawing within `reach` (painter coordinates) would be clipped
// away whole: outside each rectangle of the paint's region, not only
// outside their bounding rectangle as the layout's culling sees it. A
// reading repaints a few parts apart (the bars, a figure, the memory bar's
// ends); the dearer drawings between them are then skipped.
bool paintsNothingIn(const QPainter& p, const QRectF& reach)
{
    const QTransform device = p.deviceTransform();
    // A device pixel round it: antialiasing reaches into the pixels next to
    // those the reach touches (a shape at y 160.2 inks row 159).
    const double sx = std::hypot(device.m11(), device.m12()), sy = std::hypot(device.m21(), device.m22());
    const double mx = sx > 0 && sx < 1 ? 1 / sx : 1, my = sy > 0 && sy < 1 ? 1 / sy : 1;
    if (kit::outsidePainted(p, reach.adjusted(-mx, -my, mx, my)))
        return true;
    const QPaintEngine* engine = p.paintEngine();
    if (!engine || device.type() > QTransform::TxScale)
        return false;
    const QRegion clip = engine->systemClip();
    // A pixel round it: antialiasing reaches into the pixels the reach touches.
    return !clip.isEmpty() && !clip.intersects(device.mapRect(reach).toAlignedRect().adjusted(-1, -1, 1, 1));
}
} // namespace

// The live check counts the readings a tile shows.
Q_LOGGING_CATEGORY(lcActivityTile, "quorvane.activity.tile", QtWarningMsg)

// The colours a reading gives its drawings, read at paint time: a reading
// that turns a bar or the ring another colour changes no layout.
struct ActivityPaints {
    QList<QColor> cores;
    QColor ring, pressure;
    // Painted onto clear pixels (the content's own layer under its shadow),
    // where a kept plate's copy lands as the plate painted in place.
    bool ontoClear = false;
};

namespace {

struct MemorySegment {
    QString id, key, english;
    QColor color;
    int shade;
};

QList<MemorySegment> memorySegments()
{
    return {{QStringLiteral("app"), QStringLiteral("activity.app"), QStringLiteral("App"), QColor::fromRgbF(0.36f, 0.62f, 0.96f), 0},
            {QStringLiteral("wired"), QStringLiteral("activity.wired"), QStringLiteral("Wired"), QColor::fromRgbF(0.96f, 0.62f, 0.25f), 1},
            {QStringLiteral("compressed"), QStringLiteral("activity.compressed"), QStringLiteral("Compressed"),
             QColor::fromRgbF(0.78f, 0.45f, 0.92f), 2}};
}

double memorySegmentValue(const ActivitySnapshot& s, int i)
{
    return i == 0 ? s.memApp : i == 1 ? s.memWired : s.memCompressed;
}

// Where the memory bar at `bar` paints otherwise for `now` than for `before`:
// the segments are plain fills, so only around the ends that moved (and the
// whole of a segment that came or went), each a column across the bar.
QList<QRectF> segmentEdgesMoved(const ActivitySnapshot& before, const ActivitySnapshot& now, const QRectF& bar)
{
    const auto a = ActivityWidget::segmentWidths(before, bar.width()), b = ActivityWidget::segmentWidths(now, bar.width());
    QList<QRectF> columns;
    const auto column = [&](double from, double to) {
        columns << QRectF(bar.left() + std::min(from, to) - 1, bar.top(), std::abs(to - from) + 2, bar.height());
    };
    double xa = 0, xb = 0; // each segment's start, as the bar lays them: one point apart
    for (size_t i = 0; i < 3; ++i) {
        const bool shownA = a[i] > 0, shownB = b[i] > 0;
        if (shownA != shownB) {
            if (shownA)
                column(xa, xa + a[i]);
            if (shownB)
                column(xb, xb + b[i]);
        } else if (shownA) {
            if (xa != xb)
                column(xa, xb);
            if (xa + a[i] != xb + b[i])
                column(xa + a[i], xb + b[i]);
        }
        xa += a[i] + 1;
        xb += b[i] + 1;
    }
    return columns;
}

// Where the core bars lie in their frame: one home for the drawing and for
// the parts a reading repaints.

struct CoreBarGeometry {
    static constexpr double gap = 3, radius = 2;
    QRectF frame;
    qsizetype count = 0;

    double width() const { return count > 0 ? std::max((frame.width() - gap * double(count - 1)) / double(count), 0.5) : 0; }
    double left(qsizetype i) const { return frame.left() + double(i) * (width() + gap); }
    // A bar's height for a load: none at no load, else at least a pixel.
    double height(double load) const
    {
        load = std::clamp(load, 0.0, 1.0);
        return load > 0 ? std::max(load * frame.height(), 1.0) : 0.0;
    }
    QRectF well(qsizetype i) const { return QRectF(left(i), frame.top(), width(), frame.height()); }
    QRectF bar(qsizetype i, double high) const { return QRectF(left(i), frame.bottom() - high, width(), high); }
    // A bar of `high` less what lies below `low` and its rounded corner.
    QRectF band(qsizetype i, double high, double low) const
    {
        return QRectF(left(i), frame.bottom() - high, width(), high - low + radius);
    }
};

struct ActivityTileLayout {
    WidgetSize size;
    Theme theme;
    const ThemeStore* store = nullptr;
    const ActivitySnapshot* snapshot = nullptr;
    std::shared_ptr<const QList<double>> history; // the load's history drawn, read at paint time
    std::shared_ptr<const double> arc; // the ring's share drawn now, read at paint time
    std::shared_ptr<const QList<double>> bars; // each core's bar drawn now, read at paint time
    std::shared_ptr<const ActivitySnapshot> drawn; // the reading the memory bar draws, read at paint time
    std::shared_ptr<const ActivityPaints> paints; // its colours, read at paint time
    bool processes = true;
    bool byMemory = false;
    bool flipped = false; // the list's ranking just flipped: its rows fade in
    double width = 0;
    kit::Motion* motion = nullptr;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor tint(const QColor& c, int shade) const { return store ? store->tint(c, shade, &theme) : c; }

    ActivityPaints paintsOf() const
    {
        ActivityPaints p;
        for (double c : snapshot->cores)
            p.cores << tint(ActivityWidget::loadColor(c), 0);
        p.ring = tint(ActivityWidget::loadColor(snapshot->total()), 0);
        p.pressure = tint(ActivityWidget::pressureColor(snapshot->pressure), 0);
        return p;
    }

    // A dot of the same colour at the same place every reading: onto the
    // content's own clear layer it is laid from the pixels it left there.
    static void paintDot(QPainter& p, const QRectF& r, const QColor& c, bool ontoClear)
    {
        if (paintsNothingIn(p, r))
            return;
        if (ontoClear)
            Sphere3D::paintOntoClear(p, r, c);
        else
            Sphere3D::paint(p, r, c);
    }

    View dot(const QColor& c, double side) const
    {
        return Canvas([c, paints = paints](QPainter& p, const QRectF& r) { paintDot(p, r, c, paints->ontoClear); })
            .frame(side, side);
    }

    // The texts a reading changes, each under its id (one home for the tree and a change in place).
    QString ramText() const { return ActivityWidget::percent(ActivityWidget::usedFraction(*snapshot)) + QStringLiteral(" RAM"); }
    QString ringNumber() const
    {
        const double total = snapshot->total();
        return std::isfinite(total) && total >= 0 && total < 1e10 ? QString::number(std::llround(total * 100))
                                                                  : QStringLiteral("\u2014");
    }
    QString headerValue() const { return ActivityWidget::percent(snapshot->total()); }
    QString memoryUsed() const
    {
        return ActivityWidget::gb(snapshot->memApp + snapshot->memWired + snapshot->memCompressed);
    }
    static QString processValue(const ActivityProcess& process, bool memory)
    {
        return memory ? ActivityWidget::memory(process.memory, Localization::locale()) : ActivityWidget::percent(process.cpu);
    }
    // A listed program's row by its place, so that programs trading places change only texts.
    static QString rowId(const char* list, int i) { return QLatin1String(list) + u'.' + QString::number(i); }

    // How many programs each list shows at this size: the one list, or each of the two tables.
    int listedRows() const
    {
        using S = WidgetSize;
        if (!processes || size == S::small || size == S::tall || size == S::wide || size == S::banner)
            return 0;
        if (size == S::large)
            return 3;
        return tables() ? 4 : 5;
    }
    bool tables() const { return size == WidgetSize::wideTall || size == WidgetSize::panorama; }

    // Everything a kept tree holds of a reading but its texts and what its
    // drawings read at paint time (bars, ring, colours, the memory bar): the
    // same for two readings, the second changes the first's texts in place.
    QString structure() const
    {
        QString key = QString::number(int(size)) + u'|' + QString::number(width) + u'|' + QString::number(processes)
            + QString::number(byMemory) + u'|' + QString::number(snapshot->cores.size());
        for (bool memory : {false, true})
            if (memory == byMemory || tables())
                key += u'|' + QString::number(std::min<int>(listedRows(), ranking(memory).size()));
        return key;
    }

    std::vector<kit::Layout::TextEdit> edits() const
    {
        // The ring's and the header's numbers also roll: their parts take their new texts (`rolls`).
        std::vector<kit::Layout::TextEdit> e{{QStringLiteral("ram"), ramText()},
                                             {QStringLiteral("ring.value"), ringNumber()},
                                             {QStringLiteral("header.value"), headerValue()},
                                             {QStringLiteral("memory.used"), memoryUsed()},
                                             {QStringLiteral("pressure.title"), ActivityWidget::pressureTitle(snapshot->pressure)}};
        for (bool memory : {false, true}) {
            if (memory != byMemory && !tables())
                continue;
            const char* list = !tables() ? "program" : memory ? "memory" : "cpu";
            const auto& programs = ranking(memory);
            for (int i = 0; i < std::min<int>(listedRows(), programs.size()); ++i) {
                e.push_back({rowId(list, i) + QStringLiteral(".name"), programs[i].name});
                e.push_back({rowId(list, i) + QStringLiteral(".value"), processValue(programs[i], memory)});
            }
        }
        return e;
    }

    // The rolling numbers and what they show now.
    std::vector<std::pair<QString, QString>> rolls() const
    {
        return {{QStringLiteral("ring.value"), ringNumber()}, {QStringLiteral("header.value"), headerValue()}};
    }

    View pressureDot() const
    {
        return Canvas([paints = paints](QPainter& p, const QRectF& r) { paintDot(p, r, paints->pressure, paints->ontoClear); })
            .frame(6, 6)
            .id(QStringLiteral("pressure"));
    }

    View ramRow() const
    {
        return HStack({pressureDot(),
                       Text(ramText())
                           .font(Font::system(9.5, Weight::Medium))
                           .foreground(secondary())
                           .lineLimit(1)
                           .id(QStringLiteral("ram"))})
            .spacing(4);
    }

    View totalRing() const
    {
        const double total = snapshot->total();
        const std::shared_ptr<const double> share = this->arc;
        const double reading = ActivityWidget::drawn(total);
        const QColor track = TileTheme::withOpacity(primary(), 0.1);
        View ring = Canvas([share, reading, paints = paints, track](QPainter& p, const QRectF& r) {
                        const QColor& arc = paints->ring;
                        const double shown = share && *share >= 0 ? std::clamp(*share, 0.0, 1.0) : reading;
                        const double side = std::min(r.width(), r.height()) - 7;
                        if (side <= 0)
                            return;
                        const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
                        p.save();
                        p.setRenderHint(QPainter::Antialiasing);
                        p.setBrush(Qt::NoBrush);
                        p.setPen(QPen(track, 7, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
                        p.drawEllipse(box);
                        if (shown > 0) {
                            p.setPen(QPen(arc, 7, Qt::SolidLine, Qt::RoundCap));
                            // From the top, clockwise.
                            p.drawArc(box, 90 * 16, -int(std::lround(360 * 16 * shown)));
                        }
                        p.restore();
                    }).id(QStringLiteral("ring.arc"));
        return ZStack({ring, VStack({RollingNumber::view(motion, QStringLiteral("ring.value"), ringNumber(),
                                                         Font::system(20, Weight::Bold, Design::Rounded).monospacedDigit(),
                                                         {}, 0.5)
                                         .foreground(primary())
                                         .id(QStringLiteral("ring.value")),
                                     Text(QStringLiteral("% CPU")).font(Font::system(8.5, Weight::Semibold)).foreground(secondary())})
                                 .spacing(-1)})
            .padding(4)
            .id(QStringLiteral("ring"));
    }

    View header() const
    {
        return HStack({Text(L(QStringLiteral("activity.cpu"), QStringLiteral("CPU")))
                           .font(Font::system(11, Weight::Bold))
                           .foreground(secondary())
                           .fixedSize(),
                       RollingNumber::view(motion, QStringLiteral("header.value"), headerValue(),
                                           Font::system(18, Weight::Bold, Design::Rounded).monospacedDigit(), {}, 1)
                           .foreground(primary())
                           .fixedSize()
                           .id(QStringLiteral("header.value")),
                       Spacer(0),
                       Symbol3D(QStringLiteral("arrow.up.forward.app"), 10)
                           .foreground(TileTheme::withOpacity(secondary(), 0.7))})
            .spacing(6)
            .frame({.maxWidth = kInfinity})
            .id(QStringLiteral("header"));
    }

    View coreBars(const FrameSpec& frame) const
    {
        QList<double> loads;
        for (double c : snapshot->cores)
            loads << ActivityWidget::drawn(c);
        const QColor track = TileTheme::withOpacity(primary(), 0.09);
        const std::shared_ptr<const QList<double>> moving = bars;
        return Canvas([reading = loads, moving, paints = paints, track](QPainter& p, const QRectF& r) {
                   const QList<double>& loads = moving && moving->size() == reading.size() ? *moving : reading;
                   const QList<QColor>& colours = paints->cores;
                   const int n = int(std::min(loads.size(), colours.size()));
                   if (n == 0 || r.height() <= 0)
                       return;
                   const CoreBarGeometry bars{r, n};
                   // Plain rounded shapes shaded by gradients: a bar per core, many cores, redrawn every reading.
                   // The wells stand still: kept as one layer (they do not touch) and copied (within a
                   // level of painted in place), under the bars painted in place. A bar lies inside its
                   // well's column, so the order of the two passes changes no pixel.
                   const auto wells = [&](QPainter& q) {
                       QLinearGradient well(0, r.top(), 0, r.bottom());
                       QColor rim = track;
                       rim.setAlphaF(std::min(1.0f, track.alphaF() * 1.8f));
                       well.setColorAt(0, rim);
                       well.setColorAt(0.15, track);
                       well.setColorAt(1, track);
                       q.setRenderHint(QPainter::Antialiasing);
                       q.setPen(Qt::NoPen);
                       q.setBrush(well);
                       for (int i = 0; i < n; ++i)
                           q.drawRoundedRect(bars.well(i), CoreBarGeometry::radius, CoreBarGeometry::radius);
                   };
                   const auto raised = [&](QPainter& q) {
                       q.setRenderHint(QPainter::Antialiasing);
                       q.setPen(Qt::NoPen);
                       for (int i = 0; i < n; ++i) {
                           const double h = bars.height(loads[i]);
                           if (!(h > 0))
                               continue;
                           const QRectF bar = bars.bar(i, h);
                           if (paintsNothingIn(q, bar))
                               continue;
                           const QColor& c = colours[i];
                           QLinearGradient shade(0, bar.top(), 0, bar.bottom());
                           shade.setColorAt(0, TileTheme::mix(c, Qt::white, 0.25));
                           shade.setColorAt(0.3, c);
                           shade.setColorAt(1, TileTheme::mix(c, Qt::black, 0.12));
                           q.setBrush(shade);
                           q.drawRoundedRect(bar, CoreBarGeometry::radius, CoreBarGeometry::radius);
                       }
                   };
                   const QString key = kit::keptKey(QLatin1StringView("cores|"), n, track.rgba(), r.width(), r.height());
                   paintKeptLayers(p, key, r, {{wells}, {raised, true}});
               })
            .frame(frame)
            .id(QStringLiteral("cores"));
    }

    View historyLine(double height) const
    {
        const QColor accent = theme.accent.toQColor();
        return Canvas([history = history, accent](QPainter& p, const QRectF& r) {
                   static const QList<double> none;
                   const QList<double>& values = history ? *history : none;
                   const double scale = p.device() ? p.device()->devicePixelRatioF() : 2;
                   ChartWell{6, scale}.paint(p, r);
                   const QRectF chart = r.adjusted(ChartWell::outset, ChartWell::outset, -ChartWell::outset, -ChartWell::outset);
                   const QVector<QPointF> points = ActivityWidget::historyPoints(values, chart.width(), chart.height());
                   if (points.size() < 2)
                       return;
                   p.save();
                   p.translate(chart.topLeft());
                   p.setRenderHint(QPainter::Antialiasing);
                   QPainterPath line(points.first());
                   for (int i = 1; i < points.size(); ++i)
                       line.lineTo(points[i]);
                   QPainterPath fill(QPointF(points.first().x(), chart.height()));
                   for (const QPointF& pt : points)
                       fill.lineTo(pt);
                   fill.lineTo(points.last().x(), chart.height());
                   fill.closeSubpath();
                   QLinearGradient g(0, 0, 0, chart.height());
                   g.setColorAt(0, TileTheme::withOpacity(accent, 0.3));
                   g.setColorAt(1, QColor(0, 0, 0, 0));
                   // The kit's filler lays the area for a fraction of Qt's fill.
                   kit::fillKept(p, fill, g);
                   QPen pen(accent, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
                   pen.setMiterLimit(10);
                   p.strokePath(line, pen);
                   p.restore();
               })
            .frame({.height = height, .maxWidth = kInfinity})
            .id(QStringLiteral("history"));
    }

    View legend() const
    {
        struct Variant {
            double spacing, text;
            bool ideal;
        };
        Views variants;
        for (const Variant& v : {Variant{7, 9.5, true}, Variant{5, 8.5, true}, Variant{5, 7.5, true}, Variant{5, 7.5, false}}) {
            Views items;
            const QList<MemorySegment> all = memorySegments();
            for (int i = 0; i < all.size(); ++i) {
                const MemorySegment& s = all[i];
                items.push_back(HStack({dot(tint(s.color, s.shade), 5),
                                        Text(L(s.key, s.english))
                                            .font(Font::system(v.text, Weight::Medium))
                                            .foreground(secondary())
                                            .lineLimit(1)
                                            .minimumScaleFactor(0.8)})
                                    .spacing(3)
                                    .id(QStringLiteral("legend.") + s.id));
            }
            View row = HStack(items).spacing(v.spacing);
            variants.push_back(v.ideal ? row.fixedSize(Axes::Horizontal) : row);
        }
        return FirstThatFits(variants, Axes::Horizontal).id(QStringLiteral("legend"));
    }

    View memoryBar(bool withLegend) const
    {
        const ActivitySnapshot& s = *snapshot;
        Views top;
        if (withLegend)
            top.push_back(Text(L(QStringLiteral("activity.memory"), QStringLiteral("Memory")))
                              .font(Font::system(10.5, Weight::Semibold))
                              .foreground(secondary())
                              .lineLimit(1)
                              .fixedSize());
        else
            top.push_back(pressureDot());
        top.push_back(Text(memoryUsed())
                          .font(Font::system(10.5, Weight::Semibold).monospacedDigit())
                          .foreground(primary())
                          .lineLimit(1)
                          .fixedSize()
                          .id(QStringLiteral("memory.used")));
        top.push_back(Spacer(4));
        if (withLegend) {
            top.push_back(pressureDot());
            top.push_back(Text(ActivityWidget::pressureTitle(s.pressure))
                              .font(Font::system(10, Weight::Medium))
                              .foreground(secondary())
                              .lineLimit(1)
                              .fixedSize()
                              .id(QStringLiteral("pressure.title")));
        }
        QList<QColor> colours;
        for (const MemorySegment& seg : memorySegments())
            colours << tint(seg.color, seg.shade);
        const QColor back = TileTheme::withOpacity(primary(), 0.1);
        View bar = Canvas([drawn = drawn, paints = paints, colours, back](QPainter& p, const QRectF& r) {
                       const double scale = p.device() ? p.device()->devicePixelRatioF() : 2;
                       p.save();
                       p.setRenderHint(QPainter::Antialiasing);
                       p.translate(r.topLeft());
                       // Kept onto clear pixels: the plate stands still under
                       // segments that move a little every reading.
                       PlateMaterial{InsettableShape::capsule(), QBrush(back), true, 1, 1, scale, paints->ontoClear}.paint(p, r.size());
                       QPainterPath clip;
                       clip.addRoundedRect(QRectF(QPointF(), r.size()), r.height() / 2, r.height() / 2);
                       p.setClipPath(clip, Qt::IntersectClip);
                       const auto widths = ActivityWidget::segmentWidths(*drawn, r.width());
                       double x = 0;
                       for (int i = 0; i < 3; ++i) {
                           const double w = widths[size_t(i)];
                           if (w > 0)
                               p.fillRect(QRectF(x, 0, w, r.height()), colours[i]);
                           x += w + 1;
                       }
                       p.restore();
                   })
                       .frame({.height = 6, .maxWidth = kInfinity})
                       .id(QStringLiteral("memory.bar"));
        Views rows{HStack(top).spacing(5).frame({.maxWidth = kInfinity}), bar};
        if (withLegend)
            rows.push_back(legend());
        return VStack(rows).alignment(HAlign::Leading).spacing(3).id(QStringLiteral("memory"));
    }

    const QList<ActivityProcess>& ranking(bool memory) const { return memory ? snapshot->byMemory : snapshot->byCPU; }

    static QString title(bool memory)
    {
        return memory ? L(QStringLiteral("activity.byMemory"), QStringLiteral("Most memory"))
                      : L(QStringLiteral("activity.byCPU"), QStringLiteral("Busiest"));
    }

    View programRow(const ActivityProcess& process, bool memory, bool shrinks, const QString& id) const
    {
        View name = Text(process.name).font(Font::system(11, Weight::Medium)).foreground(primary()).lineLimit(1);
        if (shrinks)
            name = name.minimumScaleFactor(0.8);
        return HStack({name.id(id + QStringLiteral(".name")), Spacer(4),
                       Text(processValue(process, memory))
                           .font(Font::system(11, Weight::Semibold).monospacedDigit())
                           .foreground(secondary())
                           .lineLimit(1)
                           .fixedSize()
                           .id(id + QStringLiteral(".value"))})
            .spacing(6)
            .frame({.maxWidth = kInfinity})
            .id(id);
    }

    View processList(int rows) const
    {
        Views lines{HStack({Text(title(byMemory)).font(Font::system(10, Weight::Bold)).foreground(secondary()).id(QStringLiteral("list.title")),
                            Symbol(QStringLiteral("arrow.triangle.2.circlepath"))
                                .font(Font::system(8))
                                .foreground(TileTheme::withOpacity(secondary(), 0.6))})
                        .spacing(4)};
        const auto& list = ranking(byMemory);
        for (int i = 0; i < std::min<int>(rows, list.size()); ++i)
            lines.push_back(programRow(list[i], byMemory, false, rowId("program", i)));
        // A flip eases the other ranking in over 0.15 s.
        if (flipped && motion)
            kit::AnimatedValue::to(motion, QStringLiteral("flip"), 0, ValueMotion::ease(0));
        return Faded(motion, QStringLiteral("flip"), 1, ValueMotion::ease(0.15, QEasingCurve::InOutQuad),
                     VStack(lines).alignment(HAlign::Leading).spacing(3).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}))
            .id(QStringLiteral("processes"));
    }

    View processTable(bool memory, int rows) const
    {
        Views lines{Text(title(memory))
                        .font(Font::system(10, Weight::Bold))
                        .foreground(secondary())
                        .lineLimit(1)
                        .minimumScaleFactor(0.7)
                        .id(memory ? QStringLiteral("table.memory") : QStringLiteral("table.cpu"))};
        const auto& list = ranking(memory);
        for (int i = 0; i < std::min<int>(rows, list.size()); ++i)
            lines.push_back(programRow(list[i], memory, true, rowId(memory ? "memory" : "cpu", i)));
        return VStack(lines).alignment(HAlign::Leading).spacing(3).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading});
    }

    View body() const
    {
        using S = WidgetSize;
        const auto full = [](View v) { return v.frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}); };
        switch (size) {
        case S::small:
            return VStack({totalRing().frame(62, 62), ramRow()}).spacing(3);
        case S::tall:
            return VStack({totalRing().frame(72, 72), coreBars({.maxWidth = kInfinity, .minHeight = 4, .maxHeight = kInfinity}),
                           memoryBar(false), ramRow()})
                .spacing(6)
                .padding(Edge::Vertical, 2);
        case S::wide:
        case S::banner:
            return HStack({totalRing().frame(72, 72),
                           full(VStack({coreBars({.height = 34, .maxWidth = kInfinity}), memoryBar(false)})
                                    .alignment(HAlign::Leading)
                                    .spacing(6))})
                .spacing(12)
                .padding(Edge::Horizontal, 6);
        case S::large: {
            Views column{header(), coreBars({.height = 40, .maxWidth = kInfinity}), memoryBar(true)};
            if (processes)
                column.push_back(processList(listedRows()));
            return VStack(column).alignment(HAlign::Leading).spacing(7).padding(Edge::Horizontal, 3).padding(Edge::Bottom, 2);
        }
        case S::wideTall:
        case S::panorama: {
            Views row{full(VStack({header(), coreBars({.height = 44, .maxWidth = kInfinity}), historyLine(34), memoryBar(true)})
                               .alignment(HAlign::Leading)
                               .spacing(8))};
            if (processes)
                row.push_back(VStack({processTable(false, listedRows()), processTable(true, listedRows())})
                                  .alignment(HAlign::Leading)
                                  .spacing(9)
                                  .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading})
                                  .id(QStringLiteral("tables")));
            return HStack(row).alignment(VAlign::Top).spacing(14).padding(Edge::Horizontal, 8);
        }
        default: {
            Views column{header(), coreBars({.maxWidth = kInfinity, .minHeight = 40, .maxHeight = kInfinity}), historyLine(46),
                         memoryBar(true)};
            if (processes)
                column.push_back(processList(listedRows()));
            return VStack(column).alignment(HAlign::Leading).spacing(7).padding(Edge::Horizontal, 3).padding(Edge::Bottom, 2);
        }
        }
    }
};

} // namespace

ActivityView::ActivityView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
    , m_openMonitor([] { return platform::SystemMonitor::open(); })
{
    m_paints = std::make_shared<ActivityPaints>();
    m_header = new DrawnButtonArea(this, QStringLiteral("activityMonitor"), [this] { openMonitor(); });
    m_header->setToolTip(L(QStringLiteral("activity.open"), QStringLiteral("Open System Monitor")));
    m_header->hide();
    m_list = new DrawnButtonArea(this, QStringLiteral("activityPrograms"), [this] { flipRanking(); });
    m_list->setToolTip(L(QStringLiteral("activity.flip"), QStringLiteral("Click to switch between CPU and memory")));
    m_list->hide();
    // A reading's part repainted draws only the leaves near it.
    m_layout.setCullMargin(cullMargin);
    followEnvironment(m_motion, m_env);
    bindService();
    readOptions();
    relayout();
}

ActivityView::~ActivityView() = default;

WidgetWaiting* ActivityView::waiting() const
{
    return m_waiting;
}

ActivityService* ActivityView::service() const
{
    return m_service;
}

void ActivityView::bindService()
{
    ActivityService* wanted = m_env.services.activity;
    if (m_sampling && wanted == m_service)
        return;
    if (m_service)
        disconnect(m_service, nullptr, this, nullptr);
    m_service = wanted;
    delete m_sampling;
    m_sampling = new ActivitySampling(m_service, {}, this);
    m_sampling->onPass = [this] {
        // A reading this pass started is shown when it comes, whenever that is.
        m_passReads = m_service && m_service->isReading();
        if (m_readingWaits && !m_passReads)
            relayout();
    };
    if (m_service)
        connect(m_service, &ActivityService::snapshotChanged, this, &ActivityView::takeReading);
}

void ActivityView::takeReading()
{
    if (demo())
        return;
    // Another tile (System's) may have the shared service read every 2 s: at
    // rest this one still shows one reading a pass of its own (every 5 s),
    // the latest; the first at once, and every one at the smooth pace or
    // without a loop of its own. A hidden tile lays out the latest when shown.
    constexpr int early = 250; // a reading this much before the pass is its own
    const bool paced = m_sampling->isRunning() && !m_sampling->isSmooth();
    if (m_shownAt.isValid() && !std::exchange(m_passReads, false)
        && (!isVisible() || (paced && m_shownAt.elapsed() < ActivitySampling::restMs - early)))
        m_readingWaits = true;
    else
        relayout();
}

const ActivitySnapshot& ActivityView::shownSnapshot() const
{
    static const ActivitySnapshot none;
    if (demo())
        return ActivitySnapshot::demo();
    if (const ActivityService* s = service())
        return s->snapshot();
    return none;
}

const QList<double>& ActivityView::shownHistory() const
{
    static const QList<double> none;
    if (demo())
        return ActivityWidget::demoHistory();
    if (const ActivityService* s = service())
        return s->history();
    return none;
}

void ActivityView::flipRanking()
{
    // Pictures flip too: only the user's click ever gets here.
    m_byMemory = !m_byMemory;
    m_flipped = true;
    updateSampling();
    relayout();
    // A memory ranking the last reading did not read is read at once.
    if (m_byMemory && !demo() && m_sampling->isRunning() && shownSnapshot().memoryKept)
        m_sampling->pass();
}

void ActivityView::openMonitor()
{
    if (demo() || !m_openMonitor)
        return;
    // Fire and forget: a desktop without a monitor gets nothing.
    m_openMonitor();
}

void ActivityView::readOptions()
{
    m_showsProcesses = ActivityWidget::showsProcesses(instance());
}

void ActivityView::updateSampling()
{
    const bool runs = isVisible() && !demo() && m_env.hardwareSamplingAllowed;
    const WidgetSize size = widgetSize();
    const bool lists = m_showsProcesses && size != WidgetSize::small && size != WidgetSize::tall && size != WidgetSize::wide
        && size != WidgetSize::banner;
    // The tables show both rankings; the list the one it is flipped to.
    const bool tables = size == WidgetSize::wideTall || size == WidgetSize::panorama;
    m_sampling->setListsPrograms(lists, lists && (tables || m_byMemory));
    m_sampling->setRunning(runs, m_env.animationPace.kind() == AnimationPace::Kind::smooth);
}

void ActivityView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    followEnvironment(m_motion, m_env);
    m_laidStructure.clear(); // a new look or setting builds the tree anew
    bindService();
    if (m_waiting)
        m_waiting->setEnvironment(m_env);
    readOptions();
    updateSampling();
    relayout();
}

bool ActivityView::isEasing() const
{
    return m_arcTimeline && !m_arcTimeline->paused();
}

void ActivityView::easeArcTo(double target, const QList<double>& cores)
{
    const double fps = m_env.animationPace.fps(30);
    if (*m_arc < 0 || !m_env.allowsMotion() || demo() || !(fps > 0) || cores.size() != m_cores->size()) {
        // Pictures, demos, reduced motion, the first reading and another count of cores: all stand at the reading.
        *m_arc = target;
        m_arcTo = target;
        *m_cores = cores;
        m_coresTo = cores;
        if (m_arcTimeline)
            m_arcTimeline->setPaused(true);
        return;
    }
    if (target == m_arcTo && cores == m_coresTo)
        return;
    m_arcFrom = *m_arc;
    m_arcTo = target;
    m_coresFrom = *m_cores;
    m_coresTo = cores;
    m_arcStart = QDateTime::currentDateTimeUtc();
    if (!m_arcTimeline)
        m_arcTimeline = new PacedTimelineView(1.0 / fps, true, {}, this, [this](const PacedContext& c) {
            Q_UNUSED(c);
            arcFrame(QDateTime::currentDateTimeUtc());
        });
    m_arcTimeline->setInterval(1.0 / fps);
    m_arcTimeline->setPaused(false);
}

void ActivityView::arcFrame(const QDateTime& now)
{
    if (!m_arcStart.isValid() || !m_arcTimeline || m_arcTimeline->paused())
        return;
    const double t = std::clamp(m_arcStart.msecsTo(now) / (easeSeconds * 1000), 0.0, 1.0);
    const double eased = 1 - (1 - t) * (1 - t) * (1 - t);
    *m_arc = m_arcFrom + (m_arcTo - m_arcFrom) * eased;
    // The bars spring (response 0.45 s, damping 0.8): past the reading a little, then settling on it.
    const kit::Spring bars{0.45, 0.8};
    const double seconds = m_arcStart.msecsTo(now) / 1000.0;
    const double sprung = bars.progressAt(seconds);
    for (qsizetype i = 0; i < m_cores->size() && i < m_coresFrom.size() && i < m_coresTo.size(); ++i)
        (*m_cores)[i] = m_coresFrom[i] + (m_coresTo[i] - m_coresFrom[i]) * sprung;
    if (t >= 1 && seconds >= bars.settleTime())
        m_arcTimeline->setPaused(true);
    // Only the ring and the bars repaint.
    for (const QString& id : {QStringLiteral("ring"), QStringLiteral("cores")})
        if (const auto r = m_layout.frame(id))
            update(r->toAlignedRect().adjusted(-2, -2, 2, 2));
}

bool ActivityView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const ActivitySnapshot& s = shownSnapshot();
        const QList<MemorySegment> all = memorySegments();
        for (int i = 0; i < all.size(); ++i) {
            const auto r = m_layout.frame(QStringLiteral("legend.") + all[i].id);
            if (r && r->contains(help->pos())) {
                QToolTip::showText(help->globalPos(), L(all[i].key, all[i].english) + QStringLiteral(" \u00b7 ")
                                                          + ActivityWidget::gb(memorySegmentValue(s, i)),
                                   this, r->toAlignedRect());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return LaidOutTileView::event(event);
}

void ActivityView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ActivityView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    updateSampling();
    if (m_readingWaits)
        relayout();
}

void ActivityView::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    m_sampling->setRunning(false, false);
}

void ActivityView::relayout()
{
    const ActivitySnapshot& snapshot = shownSnapshot();
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    const Theme theme = TileTheme::resolve(m_env);
    if (!snapshot.sampledAt.isValid()) {
        // Before the first reading.
        m_layout.run(View(), size());
        m_laidStructure.clear();
        if (!m_waiting) {
            m_waiting = new WidgetWaiting({QStringLiteral("chart.bar.xaxis"),
                                           L(QStringLiteral("activity.loading"), QStringLiteral("Measuring\u2026")), theme, 26,
                                           false, std::nullopt},
                                          m_env, this);
            m_waiting->show();
        }
        m_waiting->setGeometry(rect().adjusted(8, 8, -8, -8));
    } else {
        delete m_waiting;
        if (snapshot.sampledAt != m_loggedAt) {
            m_loggedAt = snapshot.sampledAt;
            qCDebug(lcActivityTile, "activity shows the reading of %s: %s", qPrintable(snapshot.sampledAt.toString(u"hh:mm:ss.zzz")),
                    qPrintable(ActivityWidget::percent(snapshot.total())));
        }
        m_shownAt.start();
        m_readingWaits = false;
        m_passReads = false;
        // What the drawings read at paint time showed before this reading.
        const double arcBefore = *m_arc;
        const QList<double> coresBefore = *m_cores;
        const ActivityPaints paintsBefore = *m_paints;
        const ActivitySnapshot drawnBefore = *m_drawn;
        const QList<double> historyBefore = *m_history;
        ActivityTileLayout l;
        l.size = m_size;
        l.theme = theme;
        l.store = m_env.themeStore;
        l.snapshot = &snapshot;
        *m_history = shownHistory();
        l.history = m_history;
        QList<double> cores;
        for (double c : snapshot.cores)
            cores << ActivityWidget::drawn(c);
        easeArcTo(ActivityWidget::drawn(snapshot.total()), cores);
        l.arc = m_arc;
        l.bars = m_cores;
        l.processes = m_showsProcesses;
        l.byMemory = m_byMemory;
        l.flipped = std::exchange(m_flipped, false);
        l.motion = &m_motion;
        l.width = w;
        *m_drawn = snapshot;
        l.drawn = m_drawn;
        {
            const bool ontoClear = m_paints->ontoClear;
            *m_paints = l.paintsOf();
            m_paints->ontoClear = ontoClear;
        }
        l.paints = m_paints;
        // A reading that changes only numbers changes them in the kept tree,
        // laid out again only where they changed.
        const QString structure = l.structure() + u'|' + QString::number(h);
        std::optional<QRegion> changed;
        if (structure == m_laidStructure && !l.flipped) {
            // A number of another length lays the tree out again; one of the same rolls in place.
            bool rollsInPlace = true;
            for (const auto& [id, text] : l.rolls()) {
                const auto part = std::dynamic_pointer_cast<RollingNumber>(m_motion.existing(id));
                if (part && m_layout.frame(id) && part->text().size() != text.size())
                    rollsInPlace = false;
            }
            if (rollsInPlace)
                changed = m_layout.setTexts(l.edits());
            if (changed)
                for (const auto& [id, text] : l.rolls())
                    if (const auto part = std::dynamic_pointer_cast<RollingNumber>(m_motion.existing(id));
                        part && part->text() != text) {
                        part->retext(text);
                        if (const auto f = m_layout.frame(id))
                            *changed += f->toAlignedRect().adjusted(-2, -2, 2, 2);
                    }
        }
        if (!changed) {
            m_layout.run(l.body().frame(w, h), size());
            m_laidStructure = structure;
            ++m_layouts;
        } else {
            // The drawings read their reading at paint time: a repaint only
            // where one of them or a text shows another.
            QList<QRect> inside; // changes in place: marked alone, the ring around repainted where the shadow changes
            QList<QRect> around; // coverage moving across a band: the shadow around follows at once
            for (const QRect& r : *changed)
                inside << r;
            const auto mark = [this](const QString& id, QList<QRect>& into) {
                if (const auto f = m_layout.frame(id))
                    into << f->toAlignedRect().adjusted(-2, -2, 2, 2);
            };
            if (*m_arc != arcBefore || m_paints->ring != paintsBefore.ring)
                mark(QStringLiteral("ring"), inside);
            if (m_paints->pressure != paintsBefore.pressure)
                for (const kit::Layout::Frame& f : m_layout.frames())
                    if (f.id == QLatin1String("pressure"))
                        inside << f.rect.toAlignedRect().adjusted(-2, -2, 2, 2);
            if (const auto memoryBar = m_layout.frame(QStringLiteral("memory.bar")))
                for (const QRectF& column : segmentEdgesMoved(drawnBefore, *m_drawn, *memoryBar))
                    inside << column.toAlignedRect().adjusted(-2, -2, 2, 2);
            if (*m_history != historyBefore)
                mark(QStringLiteral("history"), around);
            if (const auto bars = m_layout.frame(QStringLiteral("cores")); bars && !bars->isEmpty()) {
                // Each core's bar on its own, as the bars lay them out, only
                // as high as the taller of its two readings (the wells above
                // stand still). An opaque bar keeps its coverage below both
                // of its tops and their rounded corners: only the band
                // between the tops takes the shadow around, the rest
                // repaints inside.
                const qsizetype n = std::min(m_cores->size(), m_paints->cores.size());
                const bool same = coresBefore.size() == n && paintsBefore.cores.size() == n;
                const CoreBarGeometry geometry{*bars, n};
                // A fill's ink stays within the pixels its rectangle touches
                // and their antialiased neighbours: a pixel round them, so
                // that the part ends before the memory row's pressure dot.
                const auto part = [](const QRectF& r) { return r.toAlignedRect().adjusted(-1, -1, 1, 1); };
                QRect columns, bands;
                for (qsizetype i = 0; i < n; ++i) {
                    if (!same) {
                        bands |= part(geometry.well(i));
                        continue;
                    }
                    // A bar is drawn from its height and colour alone: a load
                    // that moves within the least height (an idle core's tick
                    // or two) leaves it as it was.
                    const double hBefore = geometry.height(coresBefore[i]), hNow = geometry.height((*m_cores)[i]);
                    if (hBefore == hNow && m_paints->cores[i] == paintsBefore.cores[i])
                        continue;
                    const double high = std::max(hBefore, hNow), low = std::min(hBefore, hNow);
                    if (!(high > 0))
                        continue;
                    const QRect drawn = part(geometry.bar(i, high));
                    // A bar under twice its radius rounds its bottom by its height too.
                    if (paintsBefore.cores[i].alpha() != 255 || m_paints->cores[i].alpha() != 255 || low < 2 * CoreBarGeometry::radius) {
                        bands |= drawn;
                        continue;
                    }
                    columns |= drawn;
                    if (high != low)
                        bands |= part(geometry.band(i, high, low));
                }
                if (!bands.isEmpty())
                    around << bands;
                if (!columns.isEmpty())
                    inside << columns;
            }
            placeButtons();
            if (!inside.isEmpty() || !around.isEmpty())
                repaintParts(inside, around);
            return;
        }
    }
    placeButtons();
    update();
}

void ActivityView::paintEvent(QPaintEvent* event)
{
    // Under the content's shadow the tile paints onto its own clear layer.
    const QGraphicsEffect* effect = graphicsEffect();
    m_paints->ontoClear = m_env.isLiveSurface && !m_env.snapshotMode && qobject_cast<const TileContentShadow*>(effect)
        && effect->isEnabled();
    LaidOutTileView::paintEvent(event);
}

void ActivityView::placeButtons()
{
    const auto header = m_layout.frame(QStringLiteral("header"));
    m_header->place(header.value_or(QRectF()));
    const auto list = m_layout.frame(QStringLiteral("processes"));
    m_list->place(list.value_or(QRectF()));
}

void ActivityView::repaintParts(const QList<QRect>& inside, const QList<QRect>& around)
{
    // Parts over much of the tile cost more apart (the shadow's ring around
    // each) than the few drawings between them: the whole then.
    QRegion covered;
    for (const QList<QRect>* parts : {&inside, &around})
        for (const QRect& r : *parts)
            covered |= r & rect();
    qint64 area = 0;
    for (const QRect& r : covered)
        area += qint64(r.width()) * r.height();
    if (area * 2 > qint64(width()) * height()) {
        update();
        return;
    }
    // Each part on its own: one mark of a region would be taken as its
    // bounding rectangle.
    for (const QRect& r : around)
        TileContentShadow::updateContent(this, r);
    for (const QRect& r : inside)
        TileContentShadow::updateContentInside(this, r);
}

} // namespace qv
