/*
 * Draws the System tile, asks for its readings and turns pointer, key and screen reader input into
 * inspection. A two-second tick goes to the model; a granted request is sent to the data service,
 * then to the activity service if process leaders are wanted, and ends in finish(). An accepted
 * reading is first tried in place: the new texts and values are recorded without building views
 * and compared with those of the laid-out body. Where they do not fit, relayout() builds the body
 * or inspector anew. Charts read a shared record when they paint, so updating that record is
 * enough to redraw them, and invisible child widgets over the charts take the input.
 */
#include "widgets/system/SystemView.h"

#include "host/SurfaceCover.h"
#include "kit/Font.h"
#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "kit/Drawing.h"
#include "kit/View.h"
#include "look/ThemeColor.h"
#include "look/ThemeStore.h"
#include "parts/DialRing.h"
#include "parts/GradientRamp.h"
#include "parts/InsettableShape.h"
#include "parts/PlateMaterial.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/RollingNumber.h"
#include "parts/RingGauge.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"
#include "services/activity/ActivityService.h"
#include "services/system/SystemDataService.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/Cadence.h"
#include "time/SnapshotClock.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/MotionOverlayView.h"
#include "widgets/system/SystemCharts.h"
#include "widgets/system/SystemPlate.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

// Each reading's line only when QT_LOGGING_RULES asks: one every two seconds would fill the session's log.
Q_LOGGING_CATEGORY(lcSystemTile, "quorvane.system.tile", QtInfoMsg)

namespace qv {

using namespace kit;

namespace {

// Shown in place of a figure while waiting() holds: before the first reading, or for the GPU when
// the reading carries no value.
const QString systemDash = QStringLiteral("\u2014");

// placeControls() finds the chart frames by the "chart." prefix and cuts off those six characters
// to get the metric's raw name, so the prefix and the mid(6) there must change together.
QString chartId(SysMetric m)
{
    return QStringLiteral("chart.") + SystemMetrics::raw(m);
}

// The same id goes into the recorded text and onto the view, since takeReadingInPlace() asks the
// layout to replace a text by this id.
QString detailId(SysMetric m)
{
    return QStringLiteral("detail.") + SystemMetrics::raw(m);
}

// Shares the "chart." prefix so that placeControls() lays an input area over it too. What follows
// the prefix is not used as a metric there: this id is tested for and the inspected metric taken
// instead.
const QString historyChartId = QStringLiteral("chart.history");

// How far past its frame a leaf of the body may draw (a plate's rim and
// depth, a glyph's reach): a repaint of a part draws only what reaches it.
constexpr int cullMargin = 8;
// Has no "chart." prefix, so the search for tile charts passes over it; it is wanted only while
// the user's inspector is open.
const QString graphId = QStringLiteral("inspect.graph");
// The cards' plate, which their details read on.
const QColor systemCardFill = QColor::fromRgbF(1, 1, 1, 0.055f);

// The integer part of a percentage, for a finite value.
qint64 percentCut(double fraction)
{
    // The bound of a million keeps the conversion to qint64 in range. 0.999 gives 99 and not 100,
    // as the fraction is cut rather than rounded; NaN and infinity give 0.
    return std::isfinite(fraction) ? qint64(std::clamp(std::trunc(fraction * 100), -1e6, 1e6)) : 0;
}

QString readoutText(const SystemHistoryPoint& p, SysMetric m)
{
    // The time is the metric's own, which need not be the moment the whole reading was sampled:
    // inspector() compares the two before it shows processes.
    return Formatters::percent(p.value(m)) + QStringLiteral(" \u00B7 ")
        + Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::mediumStyle)->format(p.time(m));
}

// Serves as both tooltip and accessible name of a chart's input area, and as the name of the
// inspector's graph.
QString chartTip(SysMetric m)
{
    return L(QStringLiteral("system.inspect.chart"), QStringLiteral("Inspect %@ history"), SystemMetrics::label(m));
}

View systemPlate(double radius, const QColor& colour, double depth, double strength = 1)
{
    // The plate is captured by value because the canvas runs later, when the tile paints.
    return Canvas([plate = SystemPlate{radius, colour, depth, strength}](QPainter& p, const QRectF& r) { plate.paint(p, r); });
}

} // namespace

// What a laid-out body shows that a reading changes: its texts in order
// (with their fonts) and what its rings and charts draw, which they read as
// they paint. A reading that changes only the drawn values, and texts to
// others of the same widths, is taken by the laid-out body in place.
struct SysShown {
    // What one metric's ring and sparkline draw. Samples are filled only where the tile is
    // interactive, and the marker is an index into them, so an empty sample list means no marker
    // and no badge.
    struct Drawn {
        double ring = 0;
        QList<double> values;
        QList<SystemHistoryPoint> samples;
        std::optional<int> marker;
    };
    // One text as it was laid out. Two records are compared position by position, so a text must
    // be recorded at the same place by the body and by record().
    struct Shown {
        QString text;
        Font font;
        bool rolls = false; // a rolling number, which draws its own new text
        QString id; // the frame it lies in; none where a reading never changes it
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    // The dashboard's history chart: the metrics every kept point carries.
    struct Overlay {
        // The metrics, tints and points run in parallel: entry i of each list belongs to the same
        // metric, and the painting loop indexes them together.
        QList<SysMetric> metrics;
        QList<QColor> tints;
        QList<QList<double>> points;
        QList<SystemHistoryPoint> samples;
        std::optional<int> marker;
        // Stays at cpu when no metric is charted; the samples are then empty and the marker is
        // unset, so the value is not drawn from.
        SysMetric inspected = SysMetric::cpu;
        friend bool operator==(const Overlay&, const Overlay&) = default;
    };
    // Keyed by the metric's integer value.
    QHash<int, Drawn> drawn;
    // The order is part of the contract: takeReadingInPlace() compares entry i of the old record
    // with entry i of the new one.
    std::vector<Shown> texts;
    // The dashboard's breakdown bars by id: their used shares.
    QHash<QString, double> tracks;
    Overlay overlay;
    // What else the body's shape follows.
    QList<SysMetric> metrics;
    std::optional<SysMetric> spark;
    bool interactive = false;

    // A metric that was not recorded gives a default entry: an empty ring, no values, no samples
    // and no marker.
    Drawn at(SysMetric m) const { return drawn.value(int(m)); }
};

namespace {

// Everything one drawing of the tile needs.
struct SysLayout {
    // Held by reference, so a layout must not outlive the model. The canvases it makes do outlive
    // it; they capture copies and the shared record, not the layout itself.
    const SystemTileModel& model;
    Theme theme;
    // May be null; colour() then falls back on the metric's base tint.
    const ThemeStore* store = nullptr;
    Motion* motion = nullptr; // the tile's rolling numbers; none for a one-off layout
    // Colours the bars of the wide body in shades of the metric's own tint instead of the
    // utilization ramp.
    bool uniform = false;
    bool keepPicked = false;
    bool interactive = false;
    double width = 0, height = 0; // the tile's
    // Filled as the body is built; its rings and charts draw from it.
    std::shared_ptr<SysShown> shown = std::make_shared<SysShown>();

    // `id`: the frame the caller puts the text in, where a reading changes it.
    View text(const QString& s, const Font& font, const QString& id = {}) const
    {
        // Recording and building happen in one call, so the texts are listed in the order the body
        // is built.
        note(s, font, id);
        return Text(s).font(font);
    }
    // Records without building, for record() and for builders that make their Text views
    // themselves. Calling this and text() for the same view would list it twice and shift the
    // entries after it.
    void note(const QString& s, const Font& font, const QString& id = {}) const { shown->texts.push_back({s, font, false, id}); }

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    // A detail's ink on its card, found once a drawing.
    QColor detailInk() const
    {
        if (!detailInkFound)
            detailInkFound = TileTheme::inkOn(theme, secondary(), systemCardFill, keepPicked);
        return *detailInkFound;
    }
    // Mutable since the functions that build the body are const and the first detail fills it in.
    mutable std::optional<QColor> detailInkFound = {};
    QColor colour(SysMetric m) const
    {
        const QColor base = SystemMetrics::baseTint(m);
        return store ? store->tint(base, SystemMetrics::shade(m), &theme) : base;
    }
    QColor ink(SysMetric m) const { return theme.labelInk(ThemeColor::fromQColor(colour(m)), keepPicked).toQColor(); }
    bool waiting(SysMetric m) const { return model.waiting(m); }
    // The bare figure without a percent sign, as rings and the dial show it: 0.427 gives "42".
    QString number(SysMetric m) const { return waiting(m) ? systemDash : QString::number(percentCut(model.value(m))); }

    // What a ring shows: its arc and its rolling number, which take their new
    // values here (the arc glides on the tile's motion, like the number).
    struct RingParts {
        View arc, digits;
    };
    // Records the ring and also makes its moving parts, which is how the motion gets the new arc
    // and figure. record() calls it for that effect and drops the returned views.
    RingParts noteRing(SysMetric m, double dim) const
    {
        // A waiting metric draws an empty arc around the dash, not its last or default value.
        const double fraction = waiting(m) ? 0 : RingGauge::fraction(model.value(m));
        shown->drawn[int(m)].ring = fraction;
        // The line follows the ring's size: a card's ring of 40 gets 5, the large body's ring of
        // 34 gets 4.
        const double line = dim >= 44 ? 6 : dim >= 36 ? 5 : 4;
        const QColor tint = colour(m), track = TileTheme::withOpacity(secondary(), 0.18);
        const Font font = Font::system(dim * 0.3, Weight::Bold);
        const QString numberId = QStringLiteral("number.") + SystemMetrics::raw(m);
        const QString shows = number(m);
        // Marked as rolling: the layout holds this text in its font's monospaced digits, and the
        // later comparison has to measure it the same way.
        shown->texts.push_back({shows, font, true, numberId});
        return {RingGauge::gliding(motion, QStringLiteral("arc.") + SystemMetrics::raw(m), fraction, line, tint, track),
                RollingNumber::view(motion, numberId, shows, font, {}, 0.5)};
    }

    View ring(SysMetric m, double dim) const
    {
        // noteRing() is called once for each ring, so the ring's figure is listed once. The frame
        // carries the metric's id, apart from the ids of the arc and the number inside it.
        RingParts parts = noteRing(m, dim);
        return ZStack({std::move(parts.arc), parts.digits.foreground(primary())})
            .frame(dim, dim)
            .id(QStringLiteral("ring.") + SystemMetrics::raw(m));
    }

    static Font nameFont(double size) { return Font::system(size, Weight::Semibold); }
    static Font detailFont(double size) { return Font::system(size, Weight::Medium); }
    // Must list the same two texts as labelBlock(), in the same order and with the same fonts, or
    // a reading would be compared with the wrong entries. The default name size is 11 in both for
    // that reason.
    void noteLabel(SysMetric m, double detailSize, double nameSize = 11) const
    {
        note(SystemMetrics::label(m), nameFont(nameSize));
        note(model.detail(m), detailFont(detailSize), detailId(m));
    }

    View labelBlock(SysMetric m, double detailSize, double minScale, double nameSize = 11, double nameMin = 1) const
    {
        // The name is recorded without an id because a reading does not change it; the detail has
        // one so that it can be replaced in place. The scale factors let a long text shrink before
        // it is cut.
        return VStack({text(SystemMetrics::label(m), nameFont(nameSize)).foreground(primary()).lineLimit(1).minimumScaleFactor(nameMin),
                       text(model.detail(m), detailFont(detailSize), detailId(m))
                           .foreground(detailInk())
                           .lineLimit(1)
                           .minimumScaleFactor(minScale)
                           .id(detailId(m))})
            .alignment(HAlign::Leading)
            .spacing(1);
    }

    // The marker and pill drawn over an interactive chart.
    static void paintMarker(QPainter& p, const QRectF& r, const QList<SystemHistoryPoint>& samples, SysMetric m, int index)
    {
        // The index may come from an earlier hover, so one outside the samples draws nothing.
        const int n = int(samples.size());
        if (index < 0 || index >= n)
            return;
        // x is measured from the chart's left edge. The line is centred on it, from x − 0.5 to x +
        // 0.5.
        const double x = SystemCharts::markerX(index, n, r.width());
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(r.left() + x - 0.5, r.top(), 1, r.height()), QColor::fromRgbF(1, 1, 1, 0.5f));
        QFont f;
        f.setPixelSize(9);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        const QString text = readoutText(samples[index], m);
        const QFontMetricsF fm(f);
        // The pill is the text plus 5 px on each side, and its ends are half circles, as the
        // radius is half its height.
        const double w = fm.horizontalAdvance(text) + 10, h = fm.height() + 3;
        // The pill has a centre of its own, worked out from the marker's place and the chart's
        // width, so it can differ from the line's x.
        const double cx = r.left() + SystemCharts::pillCentre(x, r.width());
        const QRectF pill(cx - w / 2, r.top() + 7 - h / 2, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.55f));
        p.drawRoundedRect(pill, h / 2, h / 2);
        p.setPen(Qt::white);
        p.drawText(pill, Qt::AlignCenter, text);
        p.restore();
    }

    std::optional<int> markerIndex(SysMetric m, int count) const
    {
        // A pointer's hover wins over the seeded one. A hover on another metric hides the marker
        // here, and the seed is not tried then, as it stands in only when there is no hover at
        // all.
        auto hover = model.hoverPoint();
        if (!hover)
            hover = model.seededHover(m, count);
        if (hover && hover->first == m && hover->second >= 0 && hover->second < count)
            return hover->second;
        return std::nullopt;
    }

    // What one metric's sparkline draws: its values, and its samples and
    // marker where the tile is interactive.
    void noteSparkline(SysMetric m) const
    {
        // The record's entry for this metric is shared with noteRing(), which fills its ring; only
        // the chart's part is written here.
        SysShown::Drawn& drawn = shown->drawn[int(m)];
        drawn.values = model.history(m);
        drawn.samples = interactive ? model.samples(m) : QList<SystemHistoryPoint>{};
        // Counted from the samples and not from the values: with one kept point there are two
        // values but one sample.
        drawn.marker = drawn.samples.isEmpty() ? std::nullopt : markerIndex(m, int(drawn.samples.size()));
    }

    // One metric's sparkline, made interactive where the tile is.
    View sparkline(SysMetric m) const
    {
        const QColor tint = colour(m);
        const QColor badge = secondary();
        // Recorded before the canvas is made, but the canvas does not copy the values: it holds
        // the shared record and looks them up on each paint. A reading taken in place therefore
        // shows without a new canvas.
        noteSparkline(m);
        return Canvas([s = shown, tint, m, badge](QPainter& p, const QRectF& r) {
                   // A copy for the length of this paint. Empty samples mean a chart that is not
                   // interactive, which gets neither the badge nor a marker.
                   const SysShown::Drawn d = s->at(m);
                   SystemCharts::paintSparkline(p, r, d.values, tint);
                   if (d.samples.isEmpty())
                       return;
                   SymbolLibrary::instance().draw(p, QStringLiteral("scope"), QRectF(r.right() - 12, r.top() + 2, 10, 10), QBrush(TileTheme::withOpacity(badge, 0.8)));
                   if (d.marker)
                       paintMarker(p, r, d.samples, m, *d.marker);
               })
            .id(chartId(m));
    }

    View small() const
    {
        // The dial shows the first metric alone, so the list must not be empty.
        const SysMetric m = model.metrics().first();
        const bool wait = waiting(m);
        const double v = wait ? 0 : model.value(m);
        const QColor tint = colour(m), track = TileTheme::withOpacity(secondary(), 0.22);
        // The dial is the largest square in the tile with 1 px to spare on each side, and at least
        // 1 px so that font sizes stay above zero. For d = 100 the figure is 27 px and the percent
        // sign 13 px; the sign does not go below 8 px.
        const double d = std::max(std::min(width, height) - 2, 1.0);
        // These texts are not recorded. That is why recordsAllItShows() leaves this size out and a
        // reading lays the dial out anew.
        Views digits{RollingNumber::view(motion, QStringLiteral("dial.value"), number(m), Font::system(d * 0.27, Weight::Semibold, Design::Rounded))
                         .foreground(primary())
                         .fixedSize()};
        if (!wait)
            digits.push_back(Text(QStringLiteral("%")).font(Font::system(std::max(d * 0.13, 8.0), Weight::Semibold, Design::Rounded)).foreground(secondary()).fixedSize());
        return ZStack({Canvas([v, tint, track, d](QPainter& p, const QRectF& r) {
                           const QRectF square(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
                           DialRing::paint(p, square, v, tint, track, false, 0.35);
                       }),
                       VStack({HStack(digits).alignment(VAlign::FirstTextBaseline).spacing(1),
                               Text(SystemMetrics::label(m)).font(Font::system(std::max(d * 0.10, 8.0), Weight::Bold, Design::Rounded).tracking(0.8)).foreground(ink(m)).lineLimit(1).fixedSize()})
                           .spacing(0)})
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
            .id(QStringLiteral("dial"));
    }

    View barRow(SysMetric m) const
    {
        const bool wait = waiting(m);
        // The bar's length and its figure both come from this bounded fraction, so they agree with
        // each other.
        const double f = wait ? 0 : RingGauge::fraction(model.value(m));
        Views head{Text(SystemMetrics::label(m)).font(Font::system(9.5, Weight::Bold).tracking(0.8)).foreground(ink(m)).lineLimit(1).fixedSize(),
                   Spacer(0)};
        // For CPU and GPU the detail is the percentage itself, which the rolling number beside it
        // already shows.
        if (m == SysMetric::ram || m == SysMetric::disk)
            head.push_back(Text(model.detail(m)).font(Font::system(8.5, Weight::Medium)).foreground(secondary()).lineLimit(1).minimumScaleFactor(0.7));
        const QString value = QStringLiteral("value.") + SystemMetrics::raw(m);
        head.push_back(RollingNumber::view(motion, value, wait ? systemDash : QString::number(percentCut(f)) + u'%',
                                           Font::system(15, Weight::Semibold, Design::Rounded))
                           .foreground(primary())
                           .fixedSize());
        const QColor tint = colour(m), track = TileTheme::withOpacity(secondary(), 0.18);
        // With uniform colours the ramp runs from a lighter shade to the tint; otherwise it is the
        // part of the utilization ramp that reaches up to the current value.
        QList<QColor> ramp;
        if (uniform)
            ramp = {ThemeColor::mix(tint, QColor(Qt::white), 0.29), tint};
        else
            ramp = GradientRamp::utilization().portion(f).colors;
        View bar = Canvas([f, tint, track, ramp](QPainter& p, const QRectF& r) {
                       const double dpr = p.device() ? p.device()->devicePixelRatioF() : 2;
                       p.save();
                       p.setRenderHint(QPainter::Antialiasing);
                       p.translate(r.topLeft());
                       PlateMaterial{InsettableShape::capsule(), QBrush(track), false, 1, 1, dpr, true}.paint(p, r.size());
                       const double w = r.width() * f;
                       // A fill of half a pixel or less is left out, so an idle metric shows the
                       // bare track.
                       if (w > 0.5) {
                           QLinearGradient g(0, 0, w, 0);
                           // The stops are spread evenly: three colours lie at 0, 0.5 and 1. A
                           // single colour goes to 0, which also avoids dividing by zero.
                           for (int i = 0; i < ramp.size(); ++i)
                               g.setColorAt(ramp.size() < 2 ? 0 : double(i) / double(ramp.size() - 1), ramp[i]);
                           // The fill is 3 px taller than the track, so moving up by 1.5 px
                           // centres it: a 6 px track carries a 9 px fill.
                           p.translate(0, -1.5);
                           p.setPen(Qt::NoPen);
                           p.setBrush(TileTheme::withOpacity(tint, 0.25));
                           p.drawRoundedRect(QRectF(-1, 0, w + 2, r.height() + 3), (r.height() + 3) / 2, (r.height() + 3) / 2);
                           // The fill is at least as wide as it is tall, so a small value draws a
                           // round bead: with a 6 px track, 4 px of fill are drawn as 9 by 9.
                           PlateMaterial{InsettableShape::capsule(), QBrush(g), true, 1, 1, dpr}.paint(p, QSizeF(std::max(w, r.height() + 3), r.height() + 3));
                       }
                       p.restore();
                   })
                       .frame({.height = 6, .maxWidth = kInfinity})
                       .id(QStringLiteral("bar.") + SystemMetrics::raw(m));
        return VStack({HStack(head).alignment(VAlign::FirstTextBaseline), bar}).spacing(3).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View wide() const
    {
        Views rows;
        // There is room for two bars, so metrics after the second are not shown in this size.
        for (SysMetric m : model.metrics().mid(0, 2))
            rows.push_back(barRow(m));
        return VStack(rows).spacing(10).padding(Edge::Horizontal, 4);
    }

    // Title and font are functions because header() and record() both use them; a difference
    // between the two would make a reading fail the comparison.
    static QString title() { return L(QStringLiteral("system.title"), QStringLiteral("System")); }
    static Font titleFont() { return Font::system(12, Weight::Bold); }

    View header() const
    {
        return HStack({Symbol3D(QStringLiteral("cpu"), 11).foreground(theme.accent.toQColor()),
                       text(title(), titleFont()).foreground(primary()).lineLimit(1).fixedSize(),
                       Spacer(0)})
            .spacing(7);
    }

    // Cells of two equal columns.
    static View grid(const Views& cells, double spacing)
    {
        Views rows;
        for (size_t i = 0; i < cells.size(); i += 2) {
            Views row{cells[i].frame({.minWidth = 10, .maxWidth = kInfinity})};
            // An odd last cell is paired with a spacer of the same limits, so it keeps half the
            // width instead of spreading over the row.
            row.push_back(i + 1 < cells.size() ? cells[i + 1].frame({.minWidth = 10, .maxWidth = kInfinity})
                                               : Spacer(0).frame({.minWidth = 10, .maxWidth = kInfinity}));
            rows.push_back(HStack(row).spacing(spacing));
        }
        return VStack(rows).spacing(spacing);
    }

    // The large body's cells: a ring and the label block beside it.
    static constexpr double largeRing = 34, largeDetail = 8.5;
    // Fonts used by both a builder and record() are made in one place, as a text whose font
    // differs from the recorded one forces a new layout.
    static Font sparkLabelFont() { return Font::system(7.5, Weight::Bold).tracking(0.6); }

    View large() const
    {
        // The cells are built before header() is called, so the record lists rings and labels
        // first, then the title, then the sparkline's label. The default case of record() follows
        // this order, not the order on screen.
        Views cells;
        for (SysMetric m : model.metrics())
            cells.push_back(HStack({ring(m, largeRing), labelBlock(m, largeDetail, 0.65).layoutPriority(1), Spacer(0)})
                                .spacing(5)
                                .padding(Edge::All, 4)
                                .background(systemPlate(11, TileTheme::withOpacity(colour(m), 0.08), 2)));
        Views column{header(), grid(cells, 6)};
        // The sparkline takes the height left under the grid. Without a metric to chart, the
        // column ends with the cells.
        if (const auto m = model.largeSparkMetric()) {
            column.push_back(VStack({text(SystemMetrics::label(*m).toUpper(), sparkLabelFont())
                                         .foreground(TileTheme::quietInk(theme, secondary(), 0.8, keepPicked))
                                         .lineLimit(1)
                                         .fixedSize(),
                                     sparkline(*m).frame({.maxWidth = kInfinity, .maxHeight = kInfinity})})
                                 .alignment(HAlign::Leading)
                                 .spacing(2)
                                 .frame({.maxWidth = kInfinity, .maxHeight = kInfinity}));
        }
        return VStack(column).alignment(HAlign::Leading).spacing(8);
    }

    // The rows' ring: as tall as a row of the metrics shown leaves room for.
    double rowRing() const
    {
        const double n = double(model.metrics().size());
        // 184 is shared out after 5 of spacing between rows, and each row gives up 10. Four
        // metrics give (184 − 15) / 4 − 10 = 32.25; three would give 48 and are held at 40.
        return std::min((184 - 5 * (n - 1)) / n - 10, 40.0);
    }
    static constexpr double rowDetail = 9;

    View rows() const
    {
        // One height for all rows. Ring and label have fixed widths, so the sparklines start at
        // the same x and can be compared from row to row.
        const double h = rowRing();
        Views list;
        for (SysMetric m : model.metrics())
            list.push_back(HStack({ring(m, h),
                                   labelBlock(m, rowDetail, 0.7).frame({.width = 64, .alignment = Alignment::Leading}),
                                   sparkline(m).padding(Edge::Vertical, 3).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).layoutPriority(1)})
                               .spacing(10)
                               .padding(Edge::Horizontal, 5)
                               .padding(Edge::Vertical, 2)
                               .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                               .background(systemPlate(11, TileTheme::withOpacity(colour(m), 0.07), 2)));
        return VStack(list).spacing(5);
    }

    // A card's plate and rim, kept as pixels under the card's own metric: each
    // card is drawn in place the first time (a copy of another card's pixels
    // would blend a level apart over the tile) and copied on later repaints.
    View cardSurface(View content, SysMetric m) const
    {
        // The key names the metric, and the size is added below, so a resized card is drawn afresh
        // and not taken from pixels of another size.
        const QString key = QStringLiteral("system.card|") + SystemMetrics::raw(m);
        return content.background(Canvas([key](QPainter& p, const QRectF& r) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(r.topLeft());
            const QSizeF size = r.size();
            const double scale = p.device() ? p.device()->devicePixelRatioF() : 2;
            // The kept area reaches 2 px past the card at the left, top and right and 5 px at the
            // bottom, to hold what the plate draws beyond its frame. A tighter area would cut that
            // off.
            drawKept(p, key + QStringLiteral("|%1x%2").arg(size.width()).arg(size.height()), QRectF(QPointF(0, 0), size).adjusted(-2, -2, 2, 5),
                     [size, scale](QPainter& q) {
                         q.save();
                         PlateMaterial{InsettableShape::rounded(11), QBrush(systemCardFill), true, 2, 1, scale}.paint(q, size);
                         q.setRenderHint(QPainter::Antialiasing);
                         q.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.10f), 1));
                         q.setBrush(Qt::NoBrush);
                         // The rim runs half a pixel inside the card so that its 1 px line covers
                         // whole pixels; its radius is the plate's 11 less that half.
                         q.drawPath(InsettableShape::continuousRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 10.5));
                         q.restore();
                     });
            p.restore();
        }));
    }

    // Shared by metricCard() and record(), so that the recorded fonts and ring size match the
    // built ones.
    static constexpr double cardRing = 40, cardDetail = 8.5;

    View metricCard(SysMetric m) const
    {
        return cardSurface(VStack({HStack({ring(m, cardRing), labelBlock(m, cardDetail, 0.5, 11, 0.55), Spacer(0)}).spacing(9),
                                   sparkline(m).frame({.maxWidth = kInfinity, .maxHeight = kInfinity})})
                               .alignment(HAlign::Leading)
                               .spacing(6)
                               .padding(9)
                               .frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                           m);
    }

    View cardGrid() const
    {
        const QList<SysMetric> metrics = model.metrics();
        Views rows;
        // Two cards to a row, built in the order of the metrics, which is the order record() lists
        // them in. With three metrics the third shares its row with a spacer and stays half as
        // wide as the tile's inner width allows.
        for (qsizetype i = 0; i < metrics.size(); i += 2) {
            Views row{metricCard(metrics[i])};
            row.push_back(i + 1 < metrics.size() ? metricCard(metrics[i + 1]) : Spacer(0).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}));
            rows.push_back(HStack(row).spacing(10).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}));
        }
        return VStack(rows).spacing(10).padding(12);
    }

    View metricRowCard(SysMetric m) const
    {
        // The ring, label and chart are recorded by the calls nested here, in that order. The
        // label's fixed width of 78 lines up the charts of all cards.
        return cardSurface(HStack({ring(m, rowCardRing),
                                   labelBlock(m, rowCardDetail, 0.7, rowCardName, 0.7).frame({.width = 78, .alignment = Alignment::Leading}),
                                   sparkline(m).padding(Edge::Vertical, 4).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).layoutPriority(1)})
                               .spacing(11)
                               .padding(Edge::Horizontal, 10)
                               .padding(Edge::Vertical, 7)
                               .frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                           m);
    }

    // One breakdown bar of the dashboard: what it shows, recorded as it is built.
    struct Breakdown {
        // The used and free texts are finished strings with their unit; the fraction is what the
        // bar draws. The id names the bar's frame and, with ".used" and ".free" added, those of
        // the two texts.
        QString title, used, free;
        double fraction = 0;
        QColor tint;
        QString id;
    };
    QList<Breakdown> breakdowns() const
    {
        const SystemSnapshot& r = model.displayed();
        // Memory counts in 2^30 bytes and disk in 10^9, so the two need separate formatters.
        const auto memory = [](double bytes) { return SystemTileModel::memoryGigabytes(bytes) + QStringLiteral(" GB"); };
        const auto disk = [](double bytes) { return SystemTileModel::diskGigabytes(bytes) + QStringLiteral(" GB"); };
        QList<Breakdown> list;
        // A total of zero leaves the bar out, which also keeps the division below from running on
        // zero. With 12 of 16 GB used the bar gets 0.75 and the free text "4.0 GB"; used memory
        // above the total would show 0.0 free, not a negative figure.
        if (r.ramTotal > 0)
            list.push_back({L(QStringLiteral("system.memory"), QStringLiteral("Memory")), memory(r.ramUsed), memory(std::max(r.ramTotal - r.ramUsed, 0.0)),
                            r.ramUsed / r.ramTotal, colour(SysMetric::ram), QStringLiteral("breakdown.memory")});
        if (r.diskTotal > 0)
            list.push_back({L(QStringLiteral("system.storage"), QStringLiteral("Storage")), disk(r.diskTotal - r.diskFree), disk(r.diskFree),
                            (r.diskTotal - r.diskFree) / r.diskTotal, colour(SysMetric::disk), QStringLiteral("breakdown.storage")});
        return list;
    }
    static Font smallCapsFont() { return Font::system(7.5, Weight::Bold).tracking(0.8); }
    static Font usedFont() { return Font::system(9, Weight::Semibold); }
    static Font freeFont() { return Font::system(9); }
    static QString freeText(const Breakdown& b) { return b.free + u' ' + L(QStringLiteral("system.free"), QStringLiteral("free")); }
    // Lists title, used and free in this order for both breakdown() and record(), and stores the
    // bar's share under its id, where the bar's canvas looks it up.
    void noteBreakdown(const Breakdown& b) const
    {
        note(b.title.toUpper(), smallCapsFont());
        shown->tracks[b.id] = b.fraction;
        note(b.used, usedFont(), b.id + QStringLiteral(".used"));
        note(freeText(b), freeFont(), b.id + QStringLiteral(".free"));
    }

    View breakdown(const Breakdown& b) const
    {
        const Theme t = theme;
        const QColor tint = b.tint;
        const QString id = b.id;
        // Everything is recorded here, so the views below are made with Text() and not with
        // text(), which would list them again.
        noteBreakdown(b);
        return VStack({Text(b.title.toUpper()).font(smallCapsFont()).foreground(secondary()).lineLimit(1),
                       Canvas([s = shown, id, tint, t](QPainter& p, const QRectF& r) {
                           // Looked up on each paint, so a new share shows without a new canvas.
                           // An id that is not in the table gives 0.
                           SystemCharts::paintBreakdownTrack(p, r, s->tracks.value(id), tint, t);
                       })
                           .frame({.height = 7, .maxWidth = kInfinity})
                           .id(id),
                       HStack({Canvas([tint](QPainter& p, const QRectF& r) { Sphere3D::paint(p, r, QBrush(tint)); }).frame(4, 4),
                               Text(b.used).font(usedFont()).foreground(primary()).lineLimit(1).minimumScaleFactor(0.7).id(id + QStringLiteral(".used")),
                               Spacer(2),
                               Text(freeText(b))
                                   .font(freeFont())
                                   .foreground(secondary())
                                   .lineLimit(1)
                                   .minimumScaleFactor(0.7)
                                   .id(id + QStringLiteral(".free"))})
                           .spacing(4)})
            .alignment(HAlign::Leading)
            .spacing(4);
    }

    // A peak row's figures: the highest and the mean of the kept history.
    std::pair<QString, QString> peakFigures(SysMetric m) const
    {
        // Works on the trailing run of kept points. For 0.25, 0.5 and 0.75 the peak is "75%" and
        // the mean "· 50%". A single point that history() doubles changes neither figure, and an
        // empty history gives 0 for both.
        const QList<double> values = model.history(m);
        double peak = 0, sum = 0;
        for (double v : values) {
            peak = std::max(peak, v);
            sum += v;
        }
        const double average = values.isEmpty() ? 0 : sum / double(values.size());
        return {QString::number(percentCut(peak)) + u'%', QStringLiteral("\u00B7 ") + QString::number(percentCut(average)) + u'%'};
    }
    static Font peakNameFont() { return Font::system(9.5, Weight::Semibold); }
    static Font peakWordFont() { return Font::system(8); }
    static Font peakFont() { return Font::system(9.5, Weight::Bold, Design::Monospaced); }
    static Font averageFont() { return Font::system(9, Weight::Regular, Design::Monospaced); }
    static QString peakWord() { return L(QStringLiteral("system.peak"), QStringLiteral("peak")); }
    // The name and the word "peak" have no id, as a reading leaves them alone; the two figures
    // have one each.
    void notePeakRow(SysMetric m) const
    {
        const auto [peak, average] = peakFigures(m);
        note(SystemMetrics::label(m), peakNameFont());
        note(peakWord(), peakWordFont());
        note(peak, peakFont(), QStringLiteral("peak.") + SystemMetrics::raw(m));
        note(average, averageFont(), QStringLiteral("average.") + SystemMetrics::raw(m));
    }

    View peakRow(SysMetric m) const
    {
        const auto [peak, average] = peakFigures(m);
        // Records the row once for the views below, which are plain Text() views carrying the same
        // ids.
        notePeakRow(m);
        const QColor tint = colour(m);
        return HStack({Canvas([tint](QPainter& p, const QRectF& r) {
                           p.save();
                           p.translate(r.topLeft());
                           PlateMaterial{InsettableShape::capsule(), QBrush(tint), true, 1, 1, p.device() ? p.device()->devicePixelRatioF() : 2, true}.paint(p, r.size());
                           p.restore();
                       }).frame(3, 11),
                       Text(SystemMetrics::label(m)).font(peakNameFont()).foreground(primary()).lineLimit(1).minimumScaleFactor(0.7).frame({.width = 40, .alignment = Alignment::Leading}),
                       Text(peakWord()).font(peakWordFont()).foreground(TileTheme::quietInk(theme, secondary(), 0.8, keepPicked)).fixedSize(),
                       Text(peak).font(peakFont()).foreground(primary()).fixedSize().id(QStringLiteral("peak.") + SystemMetrics::raw(m)),
                       Spacer(0),
                       Text(average)
                           .font(averageFont())
                           .foreground(secondary())
                           .fixedSize()
                           .id(QStringLiteral("average.") + SystemMetrics::raw(m))})
            .spacing(6);
    }

    // The metrics the history chart draws: those every kept point carries.
    QList<SysMetric> overlayMetrics() const
    {
        // A metric is charted when its trailing run covers every kept point. If the GPU is missing
        // from the oldest of 30 points, its run has 29 and it is left out. All series therefore
        // have the same length, and one index means the same point in each.
        const qsizetype kept = model.sourcePoints().size();
        QList<SysMetric> list;
        for (SysMetric m : model.metrics())
            if (kept > 0 && model.samples(m).size() == kept)
                list.push_back(m);
        return list;
    }

    std::optional<SysMetric> overlayInspected() const
    {
        // The history chart draws several metrics but a click inspects one: CPU if it is charted,
        // else RAM, else the first. placeControls() asks here too, so the marker and the click
        // agree.
        const QList<SysMetric> charted = overlayMetrics();
        if (charted.isEmpty())
            return std::nullopt;
        if (charted.contains(SysMetric::cpu))
            return SysMetric::cpu;
        if (charted.contains(SysMetric::ram))
            return SysMetric::ram;
        return charted.first();
    }

    static QString historyTitle() { return L(QStringLiteral("system.history"), QStringLiteral("History")).toUpper(); }

    // What the history chart draws: its series, and the inspected metric's
    // samples and marker where the tile is interactive.
    void noteOverlay() const
    {
        SysShown::Overlay& o = shown->overlay;
        // Emptied first, because the lists below are appended to.
        o = {};
        o.metrics = overlayMetrics();
        for (SysMetric m : o.metrics) {
            o.tints.push_back(colour(m));
            o.points.push_back(model.history(m));
        }
        const auto inspected = overlayInspected();
        if (interactive && inspected)
            o.samples = model.samples(*inspected);
        // Samples are filled only when an inspected metric exists, so it can be read without a
        // test where they are not empty.
        o.marker = o.samples.isEmpty() ? std::nullopt : markerIndex(*inspected, int(o.samples.size()));
        o.inspected = inspected.value_or(SysMetric::cpu);
    }

    View overlay() const
    {
        noteOverlay();
        const Theme t = theme;
        return Canvas([s = shown, t](QPainter& p, const QRectF& r) {
                   // Read from the shared record on each paint, like the sparklines, so that new
                   // points show without a new layout.
                   const SysShown::Overlay& o = s->overlay;
                   QList<SystemCharts::Series> series;
                   for (qsizetype i = 0; i < o.metrics.size(); ++i)
                       series.push_back({o.tints[i], o.points[i]});
                   SystemCharts::paintOverlay(p, r, series, t);
                   if (o.marker)
                       paintMarker(p, r, o.samples, o.inspected, *o.marker);
               })
            .id(historyChartId);
    }

    static constexpr double rowCardRing = 40, rowCardDetail = 9, rowCardName = 11.5;

    View dashboard() const
    {
        // The build order is cards, breakdown bars, peak rows, title, history chart. record()
        // repeats it for the two dashboard sizes, so a row added or moved here has to be added or
        // moved there.
        Views left;
        for (SysMetric m : model.metrics())
            left.push_back(metricRowCard(m));
        Views right;
        for (const Breakdown& b : breakdowns())
            right.push_back(breakdown(b));
        right.push_back(Color(QColor::fromRgbF(1, 1, 1, 0.12f)).frame({.height = 1, .maxWidth = kInfinity}));
        for (SysMetric m : model.metrics())
            right.push_back(peakRow(m));
        note(historyTitle(), smallCapsFont());
        right.push_back(VStack({Text(historyTitle())
                                    .font(smallCapsFont())
                                    .foreground(secondary())
                                    .id(QStringLiteral("history.title")),
                                overlay().frame({.maxWidth = kInfinity, .maxHeight = kInfinity})})
                            .alignment(HAlign::Leading)
                            .spacing(4)
                            .padding(Edge::Top, 2)
                            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity}));
        return HStack({VStack(left).spacing(9).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                       VStack(right).alignment(HAlign::Leading).spacing(9).frame({.width = 150, .maxHeight = kInfinity})})
            .spacing(11)
            .padding(12);
    }

    View leader(const QString& label, const std::optional<ActivityProcess>& process, const QColor& tint, const QString& value,
                const QString& id) const
    {
        // Without a process the row says that there is no reading and the value is left out, so
        // the caller may pass an empty one.
        Views row{Canvas([tint](QPainter& p, const QRectF& r) {
                      p.save();
                      p.setRenderHint(QPainter::Antialiasing);
                      p.setPen(Qt::NoPen);
                      p.setBrush(tint);
                      p.drawEllipse(r);
                      p.restore();
                  }).frame(4, 4),
                  Text(process ? process->name : L(QStringLiteral("system.inspect.unavailable"), QStringLiteral("No process reading")))
                      .font(Font::system(11, Weight::Medium))
                      .foreground(primary())
                      .lineLimit(1)
                      .id(id + QStringLiteral(".name")),
                  Spacer(2)};
        if (process)
            row.push_back(Text(value).font(Font::system(10, Weight::Semibold, Design::Rounded).monospacedDigit()).foreground(primary()).fixedSize().id(id + QStringLiteral(".value")));
        return VStack({Text(label).font(Font::system(9, Weight::Semibold)).foreground(secondary()).id(id), HStack(row).spacing(3)})
            .alignment(HAlign::Leading)
            .spacing(1);
    }

    View inspector(const SystemHistorySelection& s) const
    {
        const SystemHistoryPoint* point = s.point();
        // An index outside the points gives an empty view; relayout() sees that and logs it.
        if (!point)
            return View();
        const SysMetric m = s.metric;
        const QString time = Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::mediumStyle)->format(point->time(m));
        const QString percent = Formatters::percent(point->value(m));
        const int n = int(s.points.size());
        // Draws a step button only. The click is taken by the child widgets that placeControls()
        // lays over the frames with these ids, and the faded colour marks an end at which no such
        // widget is placed.
        const auto step = [this](const QString& symbol, const QString& id, bool enabled) {
            return Symbol(symbol)
                .font(Font::system(8, Weight::Bold))
                .foreground(enabled ? primary() : TileTheme::withOpacity(primary(), 0.35))
                .frame(20, 17)
                .background(Fill(TileTheme::withOpacity(secondary(), 0.12)), Shape::capsule())
                .id(id);
        };
        Views metricRow{Text(SystemMetrics::label(m)).font(Font::system(10, Weight::Bold)).foreground(primary()),
                        Text(percent).font(Font::system(10, Weight::Medium).monospacedDigit()).foreground(primary()).id(QStringLiteral("inspect.percent")),
                        Spacer(0)};
        // A single point has nowhere to step to, so the arrows are left out.
        if (n >= 2) {
            metricRow.push_back(step(QStringLiteral("chevron.left"), QStringLiteral("inspect.previous"), s.index > 0));
            metricRow.push_back(step(QStringLiteral("chevron.right"), QStringLiteral("inspect.next"), s.index < n - 1));
        }
        QList<double> values;
        for (const SystemHistoryPoint& p : s.points)
            values.push_back(p.value(m));
        // Doubled so that the line has two ends; n stays 1, which the cursor below relies on.
        if (values.size() == 1)
            values.push_back(values.first());
        const QColor tint = SystemMetrics::baseTint(m), cursor = primary();
        const int index = s.index;
        const double v = point->value(m);
        View graph = Canvas([values, tint, cursor, index, n, v](QPainter& p, const QRectF& r) {
                         SystemCharts::paintSparkline(p, r, values, tint);
                         // Points are spread from edge to edge: index 3 of 5 in a width of 100
                         // lies at 100 · 3 / 4 = 75. A single point goes to the middle, which also
                         // avoids dividing by zero.
                         const double x = n == 1 ? r.width() / 2 : r.width() * index / double(n - 1);
                         p.save();
                         p.setRenderHint(QPainter::Antialiasing);
                         p.fillRect(QRectF(r.left() + x - 0.5, r.top(), 1, r.height()), TileTheme::withOpacity(cursor, 0.65));
                         // The dot, 5 px across, is centred at the height of the inspected value,
                         // on the cursor line's x.
                         const QPointF dot = SystemCharts::cursorDot(x, v, r.size());
                         p.setPen(Qt::NoPen);
                         p.setBrush(cursor);
                         p.drawEllipse(QRectF(r.left() + dot.x() - 2.5, r.top() + dot.y() - 2.5, 5, 5));
                         p.restore();
                     })
                         .frame({.maxWidth = kInfinity, .minHeight = 15, .maxHeight = 80})
                         .id(graphId);
        // Processes show only when they were sampled at the inspected value's moment.
        const bool sameMoment = point->time(m) == point->reading.sampledAt;
        // The leaders belong to the reading's moment. When the metric's value was measured at
        // another time, both rows say that there is no process reading instead of pairing figures
        // from two moments.
        const auto cpu = sameMoment ? point->cpuLeader : std::nullopt;
        const auto memory = sameMoment ? point->memoryLeader : std::nullopt;
        return VStack({HStack({Symbol(QStringLiteral("scope")).font(Font::system(11)).foreground(theme.labelInk(theme.accent, keepPicked).toQColor()),
                               Text(time).font(Font::system(13, Weight::Semibold, Design::Rounded).monospacedDigit()).foreground(primary()).lineLimit(1).id(QStringLiteral("inspect.time")),
                               Spacer(0),
                               Symbol(QStringLiteral("xmark")).font(Font::system(9, Weight::Semibold)).foreground(primary()).frame(22, 22).id(QStringLiteral("inspect.close"))})
                           .spacing(5),
                       HStack(metricRow).spacing(5),
                       graph,
                       leader(L(QStringLiteral("system.inspect.cpu"), QStringLiteral("Highest CPU")), cpu, QColor::fromRgbF(0.3f, 0.7f, 1.0f),
                              cpu ? Formatters::percent(cpu->cpu) : QString(), QStringLiteral("inspect.cpu")),
                       leader(L(QStringLiteral("system.inspect.memory"), QStringLiteral("Most resident memory")), memory,
                              QColor::fromRgbF(0.3f, 0.85f, 0.62f), memory ? Formatters::byteCount(double(memory->memory)) : QString(),
                              QStringLiteral("inspect.memory")),
                       Text(L(QStringLiteral("system.inspect.scope"), QStringLiteral("Visible processes grouped by name. Process CPU is relative to one core.")))
                           .font(Font::system(9))
                           .foreground(secondary())
                           .lineLimit(3)
                           .fixedSize(Axes::Vertical)})
            .alignment(HAlign::Leading)
            .spacing(5)
            .padding(5)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
    }

    // Whether the body at `size` changes with a reading only in the texts and
    // drawings it records (the dial and the bars show more).
    static bool recordsAllItShows(WidgetSize size)
    {
        using S = WidgetSize;
        // The dial and the bars build texts that they do not record, so comparing records would
        // miss their changes. takeReadingInPlace() refuses these sizes and they are laid out anew.
        return size != S::small && size != S::wide;
    }

    // Records what body(size) shows, in the same order, without building it:
    // a reading compares it with what the laid-out body shows. Only for the
    // sizes that record all they show; its rolling numbers take their texts.
    void record(WidgetSize size) const
    {
        using S = WidgetSize;
        // Calls the same note functions as the builders, with the same sizes. A call left out or
        // out of order here makes the comparison fail or pair the wrong texts.
        const QList<SysMetric>& metrics = model.metrics();
        switch (size) {
        case S::wideTall:
            for (SysMetric m : metrics) {
                noteRing(m, rowRing());
                noteLabel(m, rowDetail);
                noteSparkline(m);
            }
            return;
        case S::huge:
            for (SysMetric m : metrics) {
                noteRing(m, cardRing);
                noteLabel(m, cardDetail);
                noteSparkline(m);
            }
            return;
        case S::grand:
        case S::extraLarge:
            for (SysMetric m : metrics) {
                noteRing(m, rowCardRing);
                noteLabel(m, rowCardDetail, rowCardName);
                noteSparkline(m);
            }
            for (const Breakdown& b : breakdowns())
                noteBreakdown(b);
            for (SysMetric m : metrics)
                notePeakRow(m);
            note(historyTitle(), smallCapsFont());
            noteOverlay();
            return;
        // Stands for large() and so must cover each size that body() sends there by its own
        // default case.
        default:
            for (SysMetric m : metrics) {
                noteRing(m, largeRing);
                noteLabel(m, largeDetail);
            }
            note(title(), titleFont());
            if (const auto m = model.largeSparkMetric()) {
                note(SystemMetrics::label(*m).toUpper(), sparkLabelFont());
                noteSparkline(*m);
            }
            return;
        }
    }

    View body(WidgetSize size) const
    {
        using S = WidgetSize;
        // A size without a case of its own gets the large body. A new case here needs its
        // counterpart in record(), or an exclusion in recordsAllItShows().
        switch (size) {
        case S::small: return small();
        case S::wide: return wide();
        case S::wideTall: return rows();
        case S::huge: return cardGrid();
        case S::grand:
        case S::extraLarge: return dashboard();
        default: return large();
        }
    }
};

} // namespace

namespace {

// A chart to screen readers: the inspector's graph is a slider over the
// points, a tile's chart a button that opens the inspector at its peak.
class SystemChartAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SystemChartAccessible(SystemChartArea* area)
        : QAccessibleWidget(area, area->slider ? QAccessible::Slider : QAccessible::Button)
    {
    }
    SystemChartArea* area() const { return static_cast<SystemChartArea*>(widget()); }
    // Read from the area on each call, since placeControls() sets slider after it has created and
    // shown the area; the role given to the constructor may be older than that.
    QAccessible::Role role() const override { return area()->slider ? QAccessible::Slider : QAccessible::Button; }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the graph offers a value to read and set; a tile's chart answers as a plain button.
        if (type == QAccessible::ValueInterface && area()->slider)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        // For the inspector's graph the description holds the time and percentage of the selected
        // point, so that is read out instead of a bare index.
        if (t == QAccessible::Value)
            return area()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return area()->index; }
    void setCurrentValue(const QVariant& value) override
    {
        bool ok = false;
        const double v = value.toDouble(&ok);
        // Without points the upper bound would lie below the lower one, which std::clamp does not
        // allow, hence the test on count.
        if (!ok || !std::isfinite(v) || area()->count <= 0 || !area()->onStep)
            return;
        // Screen readers may send fractions or values past the end: with 5 points, 9 becomes 4 and
        // 2.4 becomes 2.
        area()->onStep(int(std::round(std::clamp(v, 0.0, double(area()->count - 1)))));
    }
    QVariant maximumValue() const override { return std::max(area()->count - 1, 0); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
    QStringList actionNames() const override { return area()->slider ? QStringList{} : QStringList{pressAction()}; }
    void doAction(const QString& name) override
    {
        // A tile's chart opens the inspector at its peak and ignores the number, so 0 is a filler.
        // The slider has no press action.
        if (name == pressAction() && !area()->slider && area()->onStep)
            area()->onStep(0);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* systemChartAccessible(const QString& className, QObject* object)
{
    // Qt asks by the name in the meta object, which includes the namespace; renaming the class or
    // moving it breaks this match. Returning null leaves other widgets to other factories.
    if (className == QLatin1String("qv::SystemChartArea") && object && object->isWidgetType())
        return new SystemChartAccessible(static_cast<SystemChartArea*>(object));
    return nullptr;
}

} // namespace

SystemChartArea::SystemChartArea(QWidget* parent)
    : QWidget(parent)
{
    // A function-local static runs this once for all areas. Installing the factory in each
    // constructor would repeat the work for every chart.
    static const bool installed = [] {
        QAccessible::installFactory(systemChartAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    // Without tracking, Qt sends move events only while a button is held, and the marker would not
    // follow the pointer.
    setMouseTracking(true);
    // Tab reaches the area, while a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    ReceivesOwnClicks::receivesOwnClicks(this, true);
    setCursor(Qt::PointingHandCursor);
}

void SystemChartArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && onClick)
        onClick(event->position().x(), width());
    // Accepted for other buttons too, so a press over a chart does not travel on to the parent.
    event->accept();
}

void SystemChartArea::mouseMoveEvent(QMouseEvent* event)
{
    if (onHover)
        onHover(event->position().x(), width());
    QWidget::mouseMoveEvent(event);
}

void SystemChartArea::leaveEvent(QEvent* event)
{
    if (onLeave)
        onLeave();
    QWidget::leaveEvent(event);
}

void SystemChartArea::keyPressEvent(QKeyEvent* event)
{
    // The slider screen readers and the keyboard move along the points.
    if (onStep && count > 0 && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // Stops at both ends: at index 0, Left gives 0 again. On a tile's chart the number is
        // ignored and either arrow opens the inspector at the peak.
        onStep(std::clamp(index + (event->key() == Qt::Key_Left ? -1 : 1), 0, count - 1));
        event->accept();
        return;
    }
    // Other keys go on to the base class, so Tab and shortcuts keep working.
    QWidget::keyPressEvent(event);
}

SystemView::SystemView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
    , m_model(size, environment)
    , m_data(environment.services.systemData)
    , m_activity(environment.services.activity)
{
    // The cull margin set next must cover what a leaf draws outside its frame, or a partial
    // repaint would leave the edges of plates and glyphs stale.
    setPaintsInPool(true);
    m_layout.setCullMargin(cullMargin);
    m_close = new DrawnButtonArea(this, QStringLiteral("systemInspectorClose"), [this] {
        m_model.closeInspection();
        relayout();
    });
    m_close->setAccessibleName(L(QStringLiteral("menu.close"), QStringLiteral("Close")));
    m_previous = new DrawnButtonArea(this, QStringLiteral("systemInspectorPrevious"), [this] {
        // The step may run past an end; select() ignores an index outside the points, so no test
        // is needed here.
        if (const auto& s = m_model.inspection())
            m_model.select(s->index - 1);
        relayout();
    });
    m_previous->setAccessibleName(L(QStringLiteral("controls.previous"), QStringLiteral("Previous")));
    m_next = new DrawnButtonArea(this, QStringLiteral("systemInspectorNext"), [this] {
        if (const auto& s = m_model.inspection())
            m_model.select(s->index + 1);
        relayout();
    });
    m_next->setAccessibleName(L(QStringLiteral("common.next"), QStringLiteral("Next")));
    for (QWidget* b : {static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_previous), static_cast<QWidget*>(m_next)})
        b->hide();
    // The clock is shared and ticks on; the model decides in deliver() which ticks lead to a
    // sample.
    connect(&Cadence::shared(), &Cadence::twoSeconds, this, &SystemView::deliver);
    // Numbers roll only where motion is allowed: still in pictures and under Reduce Motion.
    m_motion.setHeld(!m_env.allowsMotion());
    // Lays out a first body from the model alone, so there is something to paint before a reading
    // arrives.
    relayout();
}

SystemView::~SystemView()
{
    // The request for process readings is registered under this view's address, so it has to be
    // withdrawn before the address goes out of use.
    wantLeaders(false);
}

void SystemView::useServices(SystemDataService* data, ActivityService* activity)
{
    // Withdrawn from the old service before the pointer changes; afterwards it could no longer be
    // reached from here. The new service hears of this tile with the next granted request.
    wantLeaders(false);
    m_data = data;
    m_activity = activity;
}

void SystemView::wantLeaders(bool want)
{
    // The leaders come from the process list, which the service reads only at
    // the pace of the tiles that show one: this tile's readings come every 2 s.
    if (m_activity)
        m_activity->setProgramPace(this, want ? 2000 : 0);
}

QWidget* SystemView::inspectorButton(const QString& name) const
{
    if (name == QLatin1String("close"))
        return m_close;
    if (name == QLatin1String("previous"))
        return m_previous;
    if (name == QLatin1String("next"))
        return m_next;
    return nullptr;
}

void SystemView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    // The model comes before the layout: it reads the options anew and may close the inspector,
    // and relayout() draws what it finds there. The services in the environment are not taken over
    // here; that is the part of useServices().
    m_model.configure(m_size, environment);
    m_motion.setHeld(!m_env.allowsMotion());
    relayout();
}

MotionOverlayView* SystemView::rollingLayer() const { return m_rolls; }

void SystemView::motionFrame()
{
    // On the live desktop a roll's frames are drawn above the content, over
    // the number's own pixels; elsewhere the moving numbers' rectangles alone.
    if (!m_rolls && m_env.isLiveSurface)
        m_rolls = new MotionOverlayView(this, &m_motion);
    // The layer repaints the whole tile while it is not lifted: not asked then.
    if (m_rolls && (m_rolls->isAbove() || m_motion.isDrawnAbove())) {
        // The layer draws the moving numbers itself, so the tile's own content need not be
        // repainted.
        m_rolls->frame();
        return;
    }
    // Each moving part is repainted with 2 px around it for antialiased edges. An id without a
    // frame in the current layout is passed over.
    for (const QString& id : m_motion.ids())
        if (const auto frame = m_layout.frame(id))
            update(frame->toAlignedRect().adjusted(-2, -2, 2, 2));
}

void SystemView::resolveWindow()
{
    // The filter is moved only when the native window has changed, so repeated calls cost little.
    // A window that has no native handle yet leaves the filter off; a later call from showEvent(),
    // a parent change or a tick puts it on.
    m_window = window();
    QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    if (handle == m_handle)
        return;
    // Taken off the old window first, or its expose events would go on reaching this view.
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    if (m_handle)
        m_handle->installEventFilter(this);
}

bool SystemView::eventFilter(QObject* watched, QEvent* event)
{
    // The first reading as soon as the window can be seen, not a boundary later.
    if (watched == m_handle && event->type() == QEvent::Expose && m_model.snap().isPlaceholder())
        QTimer::singleShot(0, this, [this] {
            // Checked again because the timer runs after the event: showEvent() may have started
            // the first sample meanwhile, and one expose can follow another.
            if (m_model.snap().isPlaceholder() && !m_model.isSampling())
                deliver(SnapshotClock::systemNow());
        });
    return LaidOutTileView::eventFilter(watched, event);
}

SystemTileModel::Window SystemView::windowState() const
{
    SystemTileModel::Window w;
    const QWidget* top = m_window.data();
    // Without a window all flags stay false, and the model refuses to sample.
    if (!top)
        return w;
    w.present = true;
    // Both must be visible: the tile may be hidden inside a window that is shown.
    w.visible = top->isVisible() && isVisible();
    // A window the window manager unmapped (a desktop panel is never iconified,
    // it is unmapped) is no longer exposed: hidden as a minimised one.
    const QWindow* handle = top->windowHandle();
    w.minimized = top->isMinimized() || (handle && !handle->isExposed());
    w.covered = SurfaceCover::isCovered(top);
    return w;
}

void SystemView::deliver(const QDateTime& t)
{
    if (!m_data)
        return; // a tile its host hands no readings (a preview) keeps its demo
    // An ancestor moved into another window tells this view nothing: look again.
    if (m_window != window())
        resolveWindow();
    // The model has marked the request as in flight when this returns. From here on it must end in
    // finish() or in cancel(), as no other request is granted before that.
    const auto request = m_model.deliver(t, windowState());
    if (!request)
        return;
    // Set with each request, so a tile that becomes covered or stops being interactive gives up
    // the process list with its next sample.
    wantLeaders(request->wantsLeaders);
    ++m_samplesStarted;
    qCDebug(lcSystemTile, "system sample %d (%s)", m_samplesStarted, windowState().covered ? "covered" : "visible");
    SystemDataService* data = m_data.data();
    // The answer may come after the view is gone, so the callbacks hold a guarded pointer and test
    // it. The request is copied for them as well, since the local one ends with this function.
    QPointer<SystemView> self(this);
    const SystemTileModel::Request r = *request;
    data->snapshot(r.at, [self, r](const SystemSnapshot& reading) {
        if (!self)
            return;
        // The process list is asked for only if the reading has a value that the charts can use;
        // otherwise the point would have nothing to attach the leaders to.
        if (self->m_activity && self->m_model.leadersFor(r, reading)) {
            // A second wait under the same generation. If the tile is hidden meanwhile, cancel()
            // makes accept() refuse the result.
            self->m_activity->latestSnapshot(r.at, [self, r, reading](const ActivitySnapshot& activity) {
                if (self)
                    self->finish(r.generation, SystemHistoryPoint(reading, &activity));
            });
            return;
        }
        self->finish(r.generation, SystemHistoryPoint(reading, nullptr));
    }, r.wantsLeaders ? m_activity.data() : nullptr, r.freshMs);
}

void SystemView::finish(quint64 generation, const SystemHistoryPoint& point)
{
    // A late or repeated reading is refused by the model and causes no drawing at all.
    if (m_model.accept(generation, point))
        takeReading();
}

namespace {

// The rectangles of `region` gathered where they lie within `reach` of one
// another, as rectangles apart: a drawing across several of them (a cell's
// plate under its ring and detail, a chart split into bands) is drawn once.
QList<QRect> gatheredParts(const QRegion& region, int reach)
{
    // Two rectangles are joined when one, widened by reach, touches the other: with a reach of 8,
    // parts spanning x 0–9 and 15–24 become 0–24.
    QList<QRect> parts(region.begin(), region.end());
    for (bool joined = true; joined;) {
        joined = false;
        for (qsizetype i = 0; i < parts.size() && !joined; ++i)
            for (qsizetype j = i + 1; j < parts.size() && !joined; ++j)
                if (parts[i].adjusted(-reach, -reach, reach, reach).intersects(parts[j])) {
                    // The search starts over after each join, since the grown rectangle may now
                    // reach one that was already passed. Each join removes a part, so the loop
                    // ends.
                    parts[i] |= parts[j];
                    parts.removeAt(j);
                    joined = true;
                }
    }
    return parts;
}

} // namespace

void SystemView::paintEvent(QPaintEvent* event)
{
    const QRegion region = event->region();
    // A single rectangle needs no gathering, and the empty list then leads to the ordinary
    // painting below.
    const QList<QRect> parts = region.rectCount() < 2 ? QList<QRect>{} : gatheredParts(region, cullMargin);
    // Parts that all joined into one gain nothing from separate passes, and pictures or tiles off
    // the live desktop are painted the ordinary way.
    if (parts.size() < 2 || !m_env.isLiveSurface || m_env.snapshotMode) {
        LaidOutTileView::paintEvent(event);
        return;
    }
    // A reading's parts far apart (a ring, the chart): one picture over them
    // all, each part drawn alone, not everything between them. Only the
    // region's pixels of the picture are laid down. Each part inside the
    // picture is its one clip rectangle, as the picture's own would be: kept
    // drawings copy only under a plain rectangle.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintAsOnePicture(p, QRectF(event->rect()), [this, parts](QPainter& q) {
        for (const QRect& part : parts) {
            q.save();
            // ReplaceClip sets the part as the whole clip; intersecting instead could leave a
            // region of several rectangles. The restore below undoes it before the next part.
            q.setClipRect(part, Qt::ReplaceClip);
            m_layout.paint(q);
            q.restore();
        }
    });
}

void SystemView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The views are laid out for a fixed width and height, so a new size needs a new body.
    relayout();
}

void SystemView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    resolveWindow();
    // The first reading comes at once rather than on the next boundary.
    QTimer::singleShot(0, this, [this] {
        // Tested when the timer fires, as the expose event may have brought the first reading by
        // then. If that sample is still under way, the model refuses a second one.
        if (m_model.snap().isPlaceholder())
            deliver(SnapshotClock::systemNow());
    });
}

void SystemView::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    // The pending request is dropped, so its answer is ignored and the next show can ask at once
    // instead of waiting for it.
    m_model.cancel();
    wantLeaders(false);
}

bool SystemView::event(QEvent* event)
{
    // A new parent can mean a new window, whose expose events are then the ones to watch. The
    // return below still hands the event on.
    if (event->type() == QEvent::ParentChange)
        resolveWindow();
    return LaidOutTileView::event(event);
}

namespace {

SysLayout tileLayout(const SystemTileModel& model, const ViewEnvironment& env, Motion* motion, double w, double h)
{
    // One function fills the layout for both relayout() and takeReadingInPlace(), so the two
    // records differ through the reading and not through how they were set up.
    SysLayout l{model, TileTheme::resolve(env)};
    l.store = env.themeStore;
    l.uniform = env.themeStore && env.themeStore->uniformColors();
    l.keepPicked = TileTheme::keepsPickedColors(env);
    l.interactive = model.interactive();
    l.motion = motion;
    l.width = w;
    l.height = h;
    // Noted because the body's shape depends on them: a change in any of the three rules out an
    // update in place.
    l.shown->metrics = model.metrics();
    l.shown->spark = model.largeSparkMetric();
    l.shown->interactive = l.interactive;
    return l;
}

} // namespace

void SystemView::takeReading()
{
    // The cheap way first; a refusal may leave some texts already replaced, and the full layout
    // then overwrites them.
    if (!takeReadingInPlace())
        relayout();
}

bool SystemView::takeReadingInPlace()
{
    // Nothing has been laid out yet, the inspector covers the body, or the size does not record
    // all it shows: there is nothing to compare with in these cases.
    if (!m_shown || m_model.shownInspection() || !SysLayout::recordsAllItShows(m_size))
        return false;
    // Starts a record of its own. The one in m_shown stays untouched until the end, as the
    // canvases paint from it and the comparison needs it.
    SysLayout l = tileLayout(m_model, m_env, &m_motion, std::max(double(width()), 0.0), std::max(double(height()), 0.0));
    // Recorded, not built: what it shows, and its rolling numbers take their new texts.
    l.record(m_size);
    const SysShown& was = *m_shown;
    const SysShown& now = *l.shown;
    // Texts are paired by position, so a different count or set of metrics leaves nothing to pair.
    if (now.texts.size() != was.texts.size() || now.metrics != was.metrics || now.spark != was.spark
        || now.interactive != was.interactive)
        return false;
    // The frames whose drawing changed; the whole tile where a change lies in none.
    QStringList changed;
    bool whole = false;
    // A text of another width (a detail's new figures, a ring's number of
    // another count of digits: its resting text) is laid again where it lies,
    // through its id; one of the same width takes the old one's place.
    std::vector<Layout::TextEdit> edits;
    std::vector<size_t> same;
    for (size_t i = 0; i < now.texts.size(); ++i) {
        const SysShown::Shown &a = was.texts[i], &b = now.texts[i];
        if (a == b)
            continue;
        // The layout can swap strings but not fonts here, and a rolling number cannot become a
        // plain text in place.
        if (!(a.font == b.font) || a.rolls != b.rolls)
            return false;
        // A rolling number's resting text is laid in its digits' font.
        const Font font = a.rolls ? a.font.monospacedDigit() : a.font;
        // Widths are measured in the font the text was laid in. "42 %" and "57 %" usually differ
        // in a proportional font but not with monospaced digits, which is why the digit setting is
        // passed along.
        const ResolvedFont rf = resolveFont(font);
        const bool mono = font.isMonospacedDigit();
        if (!b.id.isEmpty() && rf.valid && textAdvance(rf, a.text, mono) != textAdvance(rf, b.text, mono))
            edits.push_back({b.id, b.text});
        else
            same.push_back(i);
    }
    // The layout finds a text of the same width by what it shows: it must
    // show it once, and no text given its string before may show it (it would
    // be retexted too). Where one cannot be found so (two rings at the same
    // figure, a number taking another's old one), each is given by its id.
    QStringList given;
    for (const Layout::TextEdit& e : edits)
        given << e.text;
    for (const size_t i : same) {
        const SysShown::Shown &a = was.texts[i], &b = now.texts[i];
        const auto shows = [&](const SysShown::Shown& t) { return t.text == a.text; };
        // If CPU goes from "42" to "57" and RAM from "57" to "60", replacing 42 first would make
        // two texts read "57", and the second step would change both. The old "57" is already in
        // the given list, so ids are used.
        if (std::count_if(was.texts.begin(), was.texts.end(), shows) != 1 || given.contains(a.text)) {
            // All texts of this kind switch to ids together. None has been replaced yet at this
            // point, so the switch loses nothing; one text without an id makes it impossible.
            for (const size_t j : same) {
                if (now.texts[j].id.isEmpty())
                    return false;
                edits.push_back({now.texts[j].id, now.texts[j].text});
            }
            same.clear();
            break;
        }
        given << b.text;
    }
    std::optional<QRegion> relaid;
    if (!edits.empty()) {
        // Gives the area that was laid again, or nothing if the layout could not take the edits.
        relaid = m_layout.setTexts(edits);
        if (!relaid)
            return false;
    }
    for (const size_t i : same) {
        const SysShown::Shown &a = was.texts[i], &b = now.texts[i];
        if (!m_layout.retext(a.text, b.text, a.rolls ? a.font.monospacedDigit() : a.font))
            return false; // laid out anew, whatever was retexted
        // Without an id there is no frame to name, so the change counts against the whole tile.
        if (b.id.isEmpty())
            whole = true;
        else
            changed << b.id;
    }
    // A breakdown bar that comes or goes moves the dashboard's rows.
    if (now.tracks.size() != was.tracks.size())
        return false;
    // The counts are equal here, so finding every new id among the old ones proves that the same
    // bars are shown. A bar replaced by another needs a new layout.
    for (auto it = now.tracks.cbegin(); it != now.tracks.cend(); ++it) {
        const auto at = was.tracks.constFind(it.key());
        if (at == was.tracks.cend())
            return false;
        if (*at != *it)
            changed << it.key();
    }
    if (!(now.overlay == was.overlay))
        changed << historyChartId;
    for (SysMetric m : now.metrics) {
        const SysShown::Drawn a = was.at(m), b = now.at(m);
        // Exact comparison is enough: equal values draw the same arc, and any difference calls for
        // a repaint.
        if (a.ring != b.ring)
            changed << QStringLiteral("ring.") + SystemMetrics::raw(m);
        // A marker's pill reads its sample: while one shows, every change of the samples.
        const bool marked = a.marker || b.marker;
        if (a.values != b.values || a.marker != b.marker || a.samples.isEmpty() != b.samples.isEmpty()
            || (marked && a.samples != b.samples))
            changed << chartId(m);
    }
    *m_shown = now;
    // The frames may have moved and the number of samples may have grown, so the input areas are
    // matched again. Only now does the shared record hold the new values, which the charts read
    // when they paint.
    placeControls(std::nullopt);
    if (m_rolls && m_motion.isMoving())
        motionFrame();
    // Repainted whole where anything it draws changed.
    if (whole || !changed.isEmpty() || (relaid && !relaid->isEmpty()))
        update();
    // The view has been brought up to date, whether or not anything needed a repaint.
    return true;
}

void SystemView::relayout(std::optional<QRectF> dirty)
{
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    SysLayout l = tileLayout(m_model, m_env, &m_motion, w, h);
    // The view and the new canvases now share this one record. Later readings overwrite its
    // contents and not the pointer, or the canvases would go on painting the old one.
    m_shown = l.shown;
    ++m_layouts;
    const auto inspector = m_model.shownInspection();
    // The inspector takes the body's place. The body is then not recorded, and
    // takeReadingInPlace() refuses to work while an inspector is shown.
    View body = inspector ? l.inspector(*inspector) : l.body(m_size);
    if (inspector && body.isEmpty()) {
        // Static, so the warning appears once for the whole process and not on every layout.
        static bool reported = false;
        if (!std::exchange(reported, true))
            qCWarning(lcSystemTile, "inspector index %d outside %d points: nothing drawn", inspector->index, int(inspector->points.size()));
    }
    // Must come before placeControls(), hoverRegion() and motionFrame(), which look up the frames
    // this run sets.
    m_layout.run(body.frame(w, h), size());
    // Logged when the inspector opens or closes, not on each step inside it.
    if (inspector.has_value() != m_inspectorShown) {
        m_inspectorShown = inspector.has_value();
        // What the inspector says, for the live checks; never the process names.
        if (m_inspectorShown)
            qCDebug(lcSystemTile).noquote() << "system inspector:" << m_layout.textLines(QStringLiteral("inspect.time")).join(u' ') << "|"
                                            << m_layout.textLines(QStringLiteral("inspect.cpu")).join(u' ') << "|"
                                            << m_layout.textLines(QStringLiteral("inspect.memory")).join(u' ');
        else
            qCDebug(lcSystemTile, "system inspector closed");
    }
    // The child widgets follow the new frames, so that clicks land where the controls are now
    // drawn.
    placeControls(inspector);
    // A roll begun by this body is placed where this layout put it.
    if (m_rolls && m_motion.isMoving())
        motionFrame();
    // A caller that knows what changed passes the area; it grows by 2 px for antialiased edges.
    // Without one the whole tile is repainted.
    if (dirty)
        update(dirty->toAlignedRect().adjusted(-2, -2, 2, 2));
    else
        update();
}

std::optional<QRectF> SystemView::hoverRegion(const std::optional<SystemTileModel::Hover>& before,
                                              const std::optional<SystemTileModel::Hover>& after) const
{
    // Joins the charts that lose the marker with those that gain it. If none has a frame, nothing
    // is returned and relayout() repaints everything.
    QRectF region;
    for (const auto& hover : {before, after}) {
        if (!hover)
            continue;
        // The overlay chart may show the same metric's marker.
        for (const QString& id : {chartId(hover->first), historyChartId})
            if (const auto frame = m_layout.frame(id))
                region |= *frame;
    }
    if (region.isEmpty())
        return std::nullopt;
    return region;
}

void SystemView::placeControls(const std::optional<SystemHistorySelection>& inspector)
{
    QStringList wanted;
    const bool live = !m_env.snapshotMode;
    if (inspector) {
        // An inspector opened by the demo seed is a picture of one: it gets no buttons and no
        // slider, since there is no selection of the user's to change.
        const bool user = !m_model.filmInspection();
        const auto frame = [this](const QString& id) { return m_layout.frame(id).value_or(QRectF()); };
        // A button that does not apply gets an empty rectangle in place of the drawn control's
        // frame.
        m_close->place(user && live ? frame(QStringLiteral("inspect.close")) : QRectF());
        const int n = int(inspector->points.size());
        // Both arrows follow the index: at 0 there is no previous point, at n − 1 no next one.
        m_previous->place(user && live && inspector->index > 0 ? frame(QStringLiteral("inspect.previous")) : QRectF());
        m_next->place(user && live && inspector->index < n - 1 ? frame(QStringLiteral("inspect.next")) : QRectF());
        if (user && live)
            wanted << graphId;
    } else {
        m_close->place({});
        m_previous->place({});
        m_next->place({});
        if (live && m_model.interactive())
            for (const auto& f : m_layout.frames())
                if (f.id.startsWith(QStringLiteral("chart.")))
                    wanted << f.id;
    }
    // Areas whose chart is no longer laid out are removed first; those still wanted are kept and
    // updated below, so focus and hover survive a reading.
    for (auto it = m_charts.begin(); it != m_charts.end();) {
        if (!wanted.contains(it.key())) {
            delete it.value();
            it = m_charts.erase(it);
        } else {
            ++it;
        }
    }
    for (const QString& id : wanted) {
        const auto frame = m_layout.frame(id);
        if (!frame)
            continue;
        // A reference into the table: an id seen for the first time gives a null pointer, and the
        // new area is stored through it.
        SystemChartArea*& area = m_charts[id];
        if (!area) {
            area = new SystemChartArea(this);
            area->setObjectName(id);
        }
        area->setGeometry(frame->toAlignedRect());
        area->show();
        // Set on every pass, as it decides the role and actions that screen readers are told.
        area->slider = id == graphId;
        if (id == graphId) {
            area->count = int(inspector->points.size());
            area->index = inspector->index;
            const QString time = Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::mediumStyle)
                                     ->format(inspector->points[inspector->index].time(inspector->metric));
            area->setAccessibleName(chartTip(inspector->metric));
            area->setAccessibleDescription(time + QStringLiteral(", ") + Formatters::percent(inspector->points[inspector->index].value(inspector->metric)));
            area->setToolTip(QString());
            // The layout after the step comes back to this function and gives the area its new
            // index and description.
            const auto pick = [this](int index) {
                m_model.select(index);
                relayout();
            };
            area->onStep = pick;
            // Looks the inspection up at the time of the click and not when the handler was set,
            // so the count of points is the current one.
            area->onClick = [this, pick](double x, double width) {
                if (const auto& s = m_model.inspection())
                    if (const auto i = SystemCharts::indexAtX(x, width, int(s->points.size())))
                        pick(*i);
            };
            // The graph has no hover marker; its cursor is the selected point.
            area->onHover = nullptr;
            area->onLeave = nullptr;
            continue;
        }
        // A sparkline of one metric, or the history chart of several.
        std::optional<SysMetric> metric = SystemMetrics::fromRaw(QStringView(id).mid(6));
        if (id == historyChartId) {
            // A layout made only to ask which metric the history chart inspects; nothing is built
            // with it. Without a charted metric the result is empty and the area is hidden below.
            SysLayout l{m_model, TileTheme::resolve(m_env)};
            metric = l.overlayInspected();
        }
        // Before the first reading there is nothing to inspect. The area is hidden but kept, and
        // shows again once samples arrive.
        if (!metric || m_model.samples(*metric).isEmpty()) {
            area->hide();
            continue;
        }
        const SysMetric m = *metric;
        // Each set sends the area an event: a reading leaves them as they were.
        const QString tip = chartTip(m);
        if (area->toolTip() != tip)
            area->setToolTip(tip);
        if (area->accessibleName() != tip)
            area->setAccessibleName(tip);
        // Refreshed with each reading, as keys and screen readers act only where the count is
        // above zero.
        area->count = int(m_model.samples(m).size());
        area->onClick = [this, m](double x, double width) {
            // Read at the click, so the points are the latest. The selection takes its own copy of
            // the list, and the model stops sampling while it is open, so the inspected points
            // stay put.
            const QList<SystemHistoryPoint> samples = m_model.samples(m);
            if (const auto i = SystemCharts::indexAtX(x, width, int(samples.size()))) {
                m_model.inspect(SystemHistorySelection{samples, m, *i});
                relayout();
            }
        };
        // The number passed in is ignored: from the keyboard or a screen reader, the inspector
        // opens at the highest point.
        area->onStep = [this, m](int) {
            m_model.inspect(SystemHistorySelection::atPeak(m_model.samples(m), m));
            relayout();
        };
        area->onHover = [this, m, area](double x, double width) {
            const auto i = SystemCharts::indexAtX(x, width, int(m_model.samples(m).size()));
            if (!i)
                return;
            const SystemTileModel::Hover hover{m, *i};
            // Many pointer moves fall on the same point; without this test each of them would
            // cause a new layout.
            if (m_model.hoverPoint() == hover)
                return;
            // Only the charts change with the pointer: the marker's old and new chart.
            const auto before = m_model.hoverPoint();
            // The old hover was copied above because hoverPoint() returns a reference, which this
            // call overwrites.
            m_model.setHover(hover);
            relayout(hoverRegion(before, hover));
        };
        area->onLeave = [this, m] {
            // Cleared only if the marker is still this metric's. When the pointer has moved on and
            // another chart has set its own hover, that one must stay.
            if (m_model.hoverPoint() && m_model.hoverPoint()->first == m) {
                const auto before = m_model.hoverPoint();
                m_model.setHover(std::nullopt);
                relayout(hoverRegion(before, std::nullopt));
            }
        };
    }
}

} // namespace qv
