/*
 * Draws the App Time tile and opens an app when its row is clicked. load() stores a summary from
 * the service, relayout() copies it with the theme and options into an AppUsageLayout, and that
 * builds the tree for the tile's size; click areas are then placed over the laid-out rows. Demo
 * mode replaces the service's figures with examples. Loads are started by showing the tile, by the
 * timer, and by changes that identity() notices. The tile retains the service only while on
 * screen, but listens to its revision signal while hidden too.
 */
#include "widgets/appusage/AppUsageView.h"
#include "kit/Symbol3D.h"

#include "kit/IsolatedText.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "platform/AppIconCache.h"
#include "platform/DesktopEntryIndex.h"
#include "services/appusage/AppUsageService.h"
#include "settings/Localization.h"
#include "widgets/appusage/AppUsageOptions.h"
#include "widgets/appusage/AppUsageWidget.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LauncherExamples.h"

#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

using namespace kit;
using AUW = AppUsageWidget;

namespace {

// Joins a row to its click area: the layout names row 2 "open.2", and placeAreas() asks for the
// frame under that same id.
const QString kOpen = QStringLiteral("open.");

// Rows that stand for a kind of use carry this prefix in their id and the raw category in their
// name. They have no app icon and cannot be opened.
bool isCategoryRow(const AppUsageRow& row) { return row.appID.startsWith(QLatin1String("cat:")); }

// An example icon without colour, for pictures drawn in uniform colours.
QImage withoutColour(const QImage& image)
{
    // The loop reads each pixel as a QRgb, which needs this 32-bit format. Its colours are not
    // premultiplied by alpha, so half-transparent edges get their true grey.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // qGray weighs the channels 11, 16 and 5 out of 32, so pure red (255, 0, 0) becomes
            // 2805 / 32 = 87. Alpha is carried over unchanged.
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

// Icon plates and bar fills raised (shadow and depth 1), bar tracks recessed (0).
void paintPlate(QPainter& p, const QRectF& r, const InsettableShape& shape, const QBrush& fill, bool raised)
{
    PlateMaterial{shape, fill, raised, raised ? 1.0 : 0.0, raised ? 1.0 : 0.0, p.device()->devicePixelRatioF()}.paintIn(p, r);
}

// Everything one layout pass needs, copied out of the view so that building the tree reads no
// widget state. relayout() drops it on return, before the tile is painted, which is why the
// canvases capture their colours and symbols by value.
struct AppUsageLayout {
    WidgetSize size = WidgetSize::large;
    Theme theme;
    const ThemeStore* store = nullptr;
    std::optional<Theme> widgetTheme;
    bool demo = true;
    bool uniform = false;
    AppUsageRange range = AppUsageRange::last24Hours;
    double total = 0;
    QList<AppUsageRow> rows;
    // Empty when the goal is off or the size does not show one; list() then leaves out the goal
    // row.
    std::optional<AppUsageView::Progress> progress;
    // Stays null in demo mode and when the environment offers no icon cache; icon() then falls
    // back to a plate.
    platform::AppIconCache* icons = nullptr;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor accent(int i) const { return AUW::accent(i, store, widgetTheme ? &*widgetTheme : nullptr); }

    // A square of `side`; a flexible one takes at most `side` of what its stack leaves.
    static View square(View content, double side, bool flexible)
    {
        return flexible ? content.aspectRatio(1).frame({.maxWidth = side, .maxHeight = side}) : content.frame(side, side);
    }

    View plate(double side, const QColor& colour, const QString& symbol, bool flexible = false) const
    {
        return square(Canvas([colour, symbol](QPainter& p, const QRectF& r) {
                   // The canvas may be handed a rectangle that is not square. In one of 40 × 30
                   // the plate is 30 wide and starts 5 points in, with a corner radius of 6.9 and
                   // a glyph of 15.
                   const double s = std::min(r.width(), r.height());
                   const QRectF square(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
                   paintPlate(p, square, InsettableShape::rounded(0.23 * s), QBrush(colour), true);
                   const double g = s * 0.5;
                   Symbol3DPictures::paint(p, symbol, g, QRectF(square.center().x() - g / 2, square.center().y() - g / 2, g, g),
                                           QBrush(Qt::white));
               }),
            side, flexible);
    }

    // Picks the picture in order: a category's plate, then the example or cached icon, then a
    // coloured plate when neither gave an image.
    View icon(const AppUsageRow& row, double side, bool flexible = false) const
    {
        if (isCategoryRow(row)) {
            // A category name that is not recognised is drawn as "other".
            const AppCategory c = AppCategories::fromRaw(row.name).value_or(AppCategory::other);
            return plate(side, accent(AUW::categoryIndex(c)), AUW::categorySymbol(c), flexible);
        }
        QImage image;
        if (demo) {
            image = LauncherExamples::icon(row.appID, int(std::ceil(side)));
            if (!image.isNull() && uniform)
                image = withoutColour(image);
        } else if (icons) {
            image = icons->icon(row.appID).value_or(QImage());
        }
        if (image.isNull()) {
            // A colour of its own for the run, from the id's hash.
            const size_t h = qHash(row.appID);
            // The hash is unsigned, so the remainder is within 0…5 and the same id keeps its
            // colour from one layout to the next. Two apps may share a colour.
            return plate(side, accent(int(h % 6)), QStringLiteral("app.fill"), flexible);
        }
        return square(Image(image).resizable(), side, flexible);
    }

    View bar(double height, double fraction, const QColor& colour) const
    {
        const QColor track = TileTheme::withOpacity(primary(), 0.10);
        // std::clamp would let a NaN through, and the fill would then have no usable width. A
        // fraction that is not finite counts as 0, and one of 1.7 fills the bar.
        const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
        return Canvas([track, colour, f](QPainter& p, const QRectF& r) {
                   // The track goes first because the fill is painted over it.
                   paintPlate(p, r, InsettableShape::capsule(), QBrush(track), false);
                   // Never narrower than 3 points, standing 1.5 points out above and below.
                   const QRectF fill(r.left(), r.top() - 1.5, std::max(r.width() * f, 3.0), r.height() + 3);
                   // In a bar 5 points high the fill is 8 high. At 200 points wide, a fraction of
                   // 0.01 would give 2 points and is widened to 3, and even a fraction of 0 leaves
                   // that stub.
                   paintPlate(p, fill, InsettableShape::capsule(), QBrush(colour), true);
               })
            .frame({.height = height, .maxWidth = kInfinity});
    }

    View empty() const
    {
        const bool narrow = size == WidgetSize::small || size == WidgetSize::tall;
        Views parts;
        // The small tile goes without the symbol, leaving its height to the two texts.
        if (size != WidgetSize::small)
            parts.push_back(Symbol3D(QStringLiteral("chart.bar.xaxis"), 26).foreground(TileTheme::withOpacity(secondary(), 0.7)));
        parts.push_back(Text(L(QStringLiteral("appusage.empty.title"), QStringLiteral("Collecting\u2026")))
                            .font(Font::system(narrow ? 11 : 12, Weight::Semibold))
                            .foreground(primary())
                            .lineLimit(narrow ? 2 : 1)
                            .minimumScaleFactor(0.75)
                            .id(QStringLiteral("empty")));
        parts.push_back(Text(narrow ? L(QStringLiteral("appusage.empty.short"), QStringLiteral("Shows up in a few minutes"))
                                    : L(QStringLiteral("appusage.empty.sub"), QStringLiteral("The most used apps appear after a few minutes.")))
                            .font(Font::system(10))
                            .foreground(secondary())
                            .lineLimit(3)
                            .minimumScaleFactor(0.8)
                            .id(QStringLiteral("emptySub")));
        return VStack(parts)
            .spacing(6)
            .multilineTextAlignment(TextAlign::Center)
            .padding(Edge::Horizontal, narrow ? 4 : 10)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View small(const AppUsageRow& row) const
    {
        // The icon gives way first when the texts need the height.
        return VStack({icon(row, 40, true),
                       Text(kit::isolatedName(AUW::visibleName(row))).font(Font::system(11, Weight::Semibold)).foreground(primary()).lineLimit(1).truncationMode(Truncation::Middle).minimumScaleFactor(0.7).id(QStringLiteral("name.0")),
                       Text(AUW::shortDuration(row.seconds))
                           .font(Font::system(14, Weight::Bold, Design::Rounded))
                           .foreground(primary())
                           .lineLimit(1)
                           .minimumScaleFactor(0.75)
                           .id(QStringLiteral("time.0")),
                       Text(AUW::smallCaption(range)).font(Font::system(9, Weight::Medium)).foreground(secondary()).lineLimit(1).minimumScaleFactor(0.7).id(QStringLiteral("caption"))})
            .spacing(4)
            .padding(Edge::Horizontal, 6)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View tall() const
    {
        Views cells;
        // At most three rows, fewer when fewer were counted. Their cells get no "open." id, as
        // placeAreas() makes nothing clickable at this size.
        for (int i = 0; i < std::min<qsizetype>(3, rows.size()); ++i) {
            const AppUsageRow& row = rows.at(i);
            const bool first = i == 0;
            cells.push_back(VStack({icon(row, first ? 34 : 28),
                                    Text(AUW::shortDuration(row.seconds))
                                        .font(Font::system(first ? 13 : 11.5, Weight::Bold, Design::Rounded).monospacedDigit())
                                        .foreground(primary())
                                        .lineLimit(1)
                                        .minimumScaleFactor(0.6)
                                        .id(QStringLiteral("time.") + QString::number(i)),
                                    Text(kit::isolatedName(AUW::visibleName(row))).font(Font::system(9, Weight::Medium)).foreground(secondary()).lineLimit(1).truncationMode(Truncation::Middle).minimumScaleFactor(0.7).id(QStringLiteral("name.") + QString::number(i))})
                                .spacing(2)
                                .frame({.maxWidth = kInfinity, .maxHeight = kInfinity}));
        }
        return VStack(cells).spacing(4).padding(Edge::Horizontal, 2).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View iconRow() const
    {
        const bool banner = size == WidgetSize::banner;
        Views cells;
        for (int i = 0; i < rows.size(); ++i) {
            const AppUsageRow& row = rows.at(i);
            const QString n = QString::number(i);
            // The "open." id sits on the whole cell, so the click area covers the icon and both
            // texts rather than the icon alone.
            cells.push_back(VStack({icon(row, banner ? 38 : 34),
                                    Text(AUW::shortDuration(row.seconds))
                                        .font(Font::system(11, Weight::Semibold, Design::Rounded).monospacedDigit())
                                        .foreground(primary())
                                        .lineLimit(1)
                                        .minimumScaleFactor(0.82)
                                        .id(QStringLiteral("time.") + n),
                                    Text(kit::isolatedName(AUW::visibleName(row))).font(Font::system(9.5, Weight::Medium)).foreground(secondary()).lineLimit(1).truncationMode(Truncation::Middle).minimumScaleFactor(0.78).id(QStringLiteral("name.") + n)})
                                .spacing(3)
                                .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                                .id(kOpen + n));
        }
        return HStack(cells).spacing(banner ? 10 : 5).padding(Edge::Horizontal, 2).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View goalRow(const AppUsageView::Progress& p) const
    {
        const AUW::GoalColor gc = AUW::goalColor({p.goal, p.seconds, p.target});
        // With a theme store the goal's colour is adapted to the theme; without one it is used as
        // it is.
        const QColor colour = store ? store->tint(gc.color, gc.shade, &theme) : gc.color;
        const bool focus = p.goal == AppUsageGoal::focus;
        // A target of 0 gives an empty bar instead of a division by zero. 4800 of 7200 seconds
        // fills two thirds, and time past the target stays at a full bar.
        const double fraction = p.target > 0 ? std::min(p.seconds / p.target, 1.0) : 0.0;
        return VStack({HStack({Symbol3D(focus ? QStringLiteral("target") : QStringLiteral("hourglass"), 9).foreground(colour),
                               Text(focus ? L(QStringLiteral("appusage.goal.focus"), QStringLiteral("Focus: Work"))
                                          : L(QStringLiteral("appusage.goal.limit"), QStringLiteral("Limit: Entertainment")))
                                   .font(Font::system(10, Weight::Semibold))
                                   .foreground(primary())
                                   .lineLimit(1)
                                   .minimumScaleFactor(0.7),
                               Spacer(4),
                               Text(AUW::goalProgressText({p.goal, p.seconds, p.target}))
                                   .font(Font::system(10, Weight::Medium).monospacedDigit())
                                   .foreground(secondary())
                                   .lineLimit(1)
                                   .fixedSize(Axes::Horizontal)
                                   .id(QStringLiteral("goalText"))})
                           .spacing(4),
                       bar(5, fraction, colour).id(QStringLiteral("goalBar"))})
            .spacing(2)
            .alignment(HAlign::Leading)
            .padding(Edge::Vertical, 2)
            .id(QStringLiteral("goal"));
    }

    View list() const
    {
        const bool huge = size == WidgetSize::huge || size == WidgetSize::grand || size == WidgetSize::extraLarge;
        const bool compact = size == WidgetSize::wideTall || size == WidgetSize::panorama;
        // Chooses among three densities: the first value for the huge group, the second for
        // wideTall and panorama, the third for the rest. An icon is thus 24, 18 or 20 points.
        const auto pick = [&](double h, double c, double o) { return huge ? h : compact ? c : o; };
        // wideTall is compact in its measures yet still spells its times out in full, so this
        // cannot be derived from the density alone.
        const bool longTimes = huge || size == WidgetSize::wideTall;
        Views header{Text(AUW::headerTitle(range))
                         .font(Font::system(huge ? 12 : 11, Weight::Semibold))
                         .foreground(secondary())
                         .lineLimit(1)
                         .minimumScaleFactor(0.8)
                         .id(QStringLiteral("title")),
                     Spacer(4)};
        if (size == WidgetSize::wideTall)
            header.push_back(Text(L(QStringLiteral("appusage.total"), QStringLiteral("%@ in total"), AUW::duration(total)))
                                 .font(Font::system(10, Weight::Medium).monospacedDigit())
                                 .foreground(secondary())
                                 .lineLimit(1)
                                 .id(QStringLiteral("total")));
        Views column{HStack(header)};
        if (progress)
            column.push_back(goalRow(*progress));
        // Bars are measured against the first row, not against the total: with 3600 and 1800
        // seconds the first is full and the second half full. This relies on the rows arriving
        // with the longest first. The lower limit of 1 second keeps the division below from having
        // a zero divisor.
        const double top = rows.isEmpty() ? 1 : std::max(rows.first().seconds, 1.0);
        for (int i = 0; i < rows.size(); ++i) {
            const AppUsageRow& row = rows.at(i);
            const QString n = QString::number(i);
            // The "open." id covers the name line and the bar together, so a click on either opens
            // the app.
            column.push_back(VStack({HStack({icon(row, pick(24, 18, 20)),
                                             Text(kit::isolatedName(AUW::visibleName(row)))
                                                 .font(Font::system(pick(13.5, 11, 12), Weight::Semibold))
                                                 .foreground(primary())
                                                 .lineLimit(1)
                                                 .truncationMode(Truncation::Middle)
                                                 .minimumScaleFactor(0.6)
                                                 .id(QStringLiteral("name.") + n),
                                             Spacer(4),
                                             Text(longTimes ? AUW::duration(row.seconds) : AUW::shortDuration(row.seconds))
                                                 .font(Font::system(pick(12, 10.5, 11), Weight::Medium).monospacedDigit())
                                                 .foreground(secondary())
                                                 .lineLimit(1)
                                                 .fixedSize(Axes::Horizontal)
                                                 .id(QStringLiteral("time.") + n)})
                                         .spacing(7),
                                     bar(pick(6, 4, 5), row.seconds / top, accent(i)).id(QStringLiteral("bar.") + n)})
                                 .spacing(pick(4, 2, 3))
                                 .alignment(HAlign::Leading)
                                 .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                                 .id(kOpen + n));
        }
        return VStack(column)
            .spacing(size == WidgetSize::wideTall ? 5 : 6)
            .alignment(HAlign::Leading)
            .padding(Edge::Horizontal, 3)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View body(bool showsEmpty) const
    {
        if (showsEmpty)
            return empty();
        switch (size) {
        // first() needs at least one row. showsEmpty() is true when there is none, so body() has
        // returned before this point.
        case WidgetSize::small: return small(rows.first());
        case WidgetSize::tall: return tall();
        case WidgetSize::wide:
        case WidgetSize::banner: return iconRow();
        default: return list();
        }
    }
};

// Outside text as a tooltip: escaped inside a rich-text frame, so "<b>" and
// "&" read as written.
QString plainTip(const QString& text) { return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>"); }

} // namespace

AppUsageView::AppUsageView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // Very coarse timers keep to whole seconds, which is ample for intervals counted in minutes.
    m_reload.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_reload, &QTimer::timeout, this, [this] { load(); });
    follow();
    // Nothing is loaded yet; showEvent() does that. Until then a live tile has no rows and is laid
    // out with its "Collecting…" message.
    relayout();
}

// The base destructors can no longer reach this class's hideEvent(), so the release has to happen
// here. After an ordinary hide nothing is held and the call does nothing.
AppUsageView::~AppUsageView()
{
    // Destroyed while shown: the count goes back all the same.
    hold(false);
}

AppUsageService* AppUsageView::service() const { return m_env.services.appUsage; }

// A missing service counts as demo mode, so code that has passed this check can rely on service()
// not being null.
bool AppUsageView::demoMode() const { return m_env.snapshotMode || m_env.showsDemoContent || !service(); }

// Names all that a load depends on: interval, range, grouping, goal and the service's revision.
// The goal is part of it because load() counts a different category for each goal. The goal's
// hours are not, since goalProgress() reads them afresh at every layout.
QString AppUsageView::identity() const
{
    const WidgetInstance* i = instance();
    const AppUsageGoal goal = AUW::goal(i);
    const char* goalText = goal == AppUsageGoal::focus ? "focus" : goal == AppUsageGoal::limit ? "limit" : "off";
    return QStringLiteral("%1-%2-%3-%4-%5")
        .arg(AUW::refreshMinutes(AppUsageOptions::every().stored(i)))
        .arg(AppUsageRanges::raw(AUW::range(i)), AUW::byCategory(i) ? QStringLiteral("true") : QStringLiteral("false"),
             QLatin1String(goalText))
        .arg(service() ? service()->revision() : 0);
}

void AppUsageView::follow()
{
    // In demo mode no service is followed, so switching to it also drops the old connection.
    AppUsageService* s = demoMode() ? nullptr : service();
    if (s == m_followed)
        return;
    // Without this, a replaced service would go on triggering reloads here.
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    m_followed = s;
    // A new revision changes identity(), so an unforced reload is enough to load. While the tile
    // is hidden, reload() returns before loading.
    if (s)
        connect(s, &AppUsageService::revisionChanged, this, [this] { reload(false); });
}

// Keeps this view's share of the service's retain count at one or none. Calls that change nothing
// return early, so retain() and release() stay paired however often this runs.
void AppUsageView::hold(bool shown)
{
    AppUsageService* wanted = shown && !demoMode() ? service() : nullptr;
    if (wanted == m_held)
        return;
    // A service handed over in place of another: the old one is let go first.
    if (m_held)
        m_held->release();
    m_held = wanted;
    if (m_held)
        m_held->retain();
}

void AppUsageView::reload(bool force)
{
    // Off screen or in demo mode there is nothing to refresh, so the timer must not go on firing.
    if (demoMode() || !m_onScreen) {
        m_reload.stop();
        return;
    }
    const QString id = identity();
    // An unchanged configuration leaves the timer alone as well; restarting it on every
    // environment change could put the next refresh off again and again.
    if (!force && m_loadedFor == id)
        return;
    m_loadedFor = id;
    load();
    // Starting a running timer begins its interval anew, so the next refresh is a full interval
    // after this load. 30 minutes gives 1800000 milliseconds.
    m_reload.start(AUW::refreshMinutes(AppUsageOptions::every().stored(instance())) * 60 * 1000);
}

// The timer calls this directly, past the identity check, because the counted time moves on even
// when no setting has changed.
void AppUsageView::load()
{
    AppUsageService* s = service();
    if (demoMode() || !s)
        return;
    ++m_loads;
    // Read once, so the list and the goal's seconds refer to the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const WidgetInstance* i = instance();
    m_summary = s->summary(6, AUW::range(i), AUW::byCategory(i), now);
    const AppUsageGoal goal = AUW::goal(i);
    // A focus goal counts today's work and a limit counts today's entertainment, whatever range
    // the list shows.
    m_goalSeconds = goal == AppUsageGoal::off
                        ? 0
                        : s->todaySeconds(goal == AppUsageGoal::focus ? AppCategory::work : AppCategory::entertainment, now);
    relayout();
}

void AppUsageView::setEnvironment(const ViewEnvironment& environment)
{
    // Has to come first: the calls below find the service and demo mode through m_env.
    m_env = environment;
    follow();
    hold(m_onScreen);
    reload(false);
    // reload() may have skipped loading, yet the theme or another part of the environment can
    // differ, so the tile is laid out again regardless.
    relayout();
}

void AppUsageView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    // Set before reload(), which would otherwise take the tile for hidden and only stop the timer.
    m_onScreen = true;
    hold(true);
    // Appearing loads at once.
    reload(true);
}

void AppUsageView::hideEvent(QHideEvent* event)
{
    LaidOutTileView::hideEvent(event);
    m_onScreen = false;
    m_reload.stop();
    // Forgets what was loaded, so figures from before the tile was hidden do not count as current.
    m_loadedFor.reset();
    hold(false);
}

void AppUsageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The figures are kept; only their arrangement depends on the tile's new extent.
    relayout();
}

std::optional<AppUsageView::Progress> AppUsageView::goalProgress() const
{
    const WidgetInstance* i = instance();
    const AppUsageGoal goal = AUW::goal(i);
    if (goal == AppUsageGoal::off || !AUW::showsGoal(m_size))
        return std::nullopt;
    // The example figures are 1 h 20 min of focus or 1 h 40 min towards a limit.
    const double seconds = demoMode() ? (goal == AppUsageGoal::focus ? 4800 : 6000) : m_goalSeconds;
    return Progress{goal, seconds, AUW::goalSeconds(AppUsageOptions::goalHours().stored(i))};
}

QList<AppUsageRow> AppUsageView::shownRows() const
{
    const WidgetInstance* i = instance();
    const AppUsageSummary summary = demoMode() ? AUW::demo(AUW::range(i), AUW::byCategory(i)) : m_summary;
    // The number of rows depends on whether a goal row shares the tile. mid() returns what there
    // is when fewer rows were counted.
    return summary.rows.mid(0, AUW::rowsShown(m_size, goalProgress().has_value()));
}

bool AppUsageView::showsEmpty() const
{
    if (shownRows().isEmpty())
        return true;
    // Less than a minute counted reads as nothing yet.
    return !demoMode() && m_summary.total < 60;
}

void AppUsageView::open(int row)
{
    // Areas outlive the rows they were made for, so an index can lie beyond the rows now shown.
    if (demoMode() || row < 0 || row >= m_shown.size())
        return;
    const QString& id = m_shown.at(row).appID;
    // Only an installed entry's own Exec line runs; an id that is a path, a
    // command line or unknown starts nothing.
    if (isCategoryRow(m_shown.at(row)) || id.startsWith(QLatin1Char('/')) || !m_env.services.applications)
        return;
    // The getter may return null, and then the click does nothing.
    if (platform::DesktopEntryIndex* apps = m_env.services.applications())
        apps->launch(id);
}

void AppUsageView::relayout()
{
    const WidgetInstance* i = instance();
    AppUsageLayout l;
    l.size = m_size;
    l.theme = TileTheme::resolve(m_env);
    l.store = m_env.themeStore;
    l.widgetTheme = m_env.widgetTheme;
    l.demo = demoMode();
    l.uniform = m_env.themeStore && m_env.themeStore->uniformColors();
    l.range = AUW::range(i);
    l.total = demoMode() ? AUW::demo(l.range, AUW::byCategory(i)).total : m_summary.total;
    l.rows = shownRows();
    l.progress = goalProgress();
    // Both the getter and its result are optional, so either one missing leaves the pointer null.
    l.icons = !l.demo && m_env.services.appIcons ? m_env.services.appIcons() : nullptr;
    const bool empty = showsEmpty();
    // Holds exactly the rows on the tile, in their order, so that an area's index finds the right
    // app. It is empty while the message is shown, which leaves nothing to click.
    m_shown = empty ? QList<AppUsageRow>() : l.rows;
    m_layout.run(l.body(empty).frame(std::max(double(width()), 0.0), std::max(double(height()), 0.0)), size());
    // Must follow run(), as the areas take their positions from the finished layout.
    placeAreas();
    update();
}

void AppUsageView::placeAreas()
{
    // These two sizes give their cells no "open." id, so there would be no frame to look up.
    const bool clickable = !demoMode() && m_size != WidgetSize::small && m_size != WidgetSize::tall;
    // Areas are added but not removed. Each is tied to a position rather than an app, so the same
    // area serves whichever row stands there after a later load.
    while (m_open.size() < m_shown.size()) {
        const int index = int(m_open.size());
        m_open << new DrawnButtonArea(this, kOpen + QString::number(index), [this, index] { open(index); });
    }
    for (int i = 0; i < m_open.size(); ++i) {
        const bool shown = clickable && i < m_shown.size() && !isCategoryRow(m_shown.at(i));
        // Surplus areas and category rows get an empty rectangle, so an area left over from a
        // longer list does not keep its old place.
        m_open[i]->place(shown ? m_layout.frame(kOpen + QString::number(i)).value_or(QRectF()) : QRectF());
        if (shown) {
            // Tooltip and accessible name are set on every pass, because the row at this position
            // may have become another app.
            const QString name = AUW::visibleName(m_shown.at(i));
            m_open[i]->setToolTip(plainTip(L(QStringLiteral("appusage.open"), QStringLiteral("Open %@"), name)));
            m_open[i]->setAccessibleName(name);
        }
    }
}

} // namespace qv
