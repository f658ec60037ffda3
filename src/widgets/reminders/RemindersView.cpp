/*
 * Draws the Reminders tile and lets its rows be ticked, moved to tomorrow and undone. relayout()
 * is the hub: ticks, service signals, resizes and edits lead to it, and it either places a waiting
 * or notice widget or lays out a view tree built by RemindersLayout. Clickable areas are then put
 * over the frames found in that layout by id. A live tile reads and writes through the service,
 * while other tiles show samples, with edits held in m_mockEdits. m_inFlight lets one write run at
 * a time, and a successful edit leaves a single undo that expires.
 */
#include "widgets/reminders/RemindersView.h"

#include "kit/AnimatedValue.h"
#include "kit/Font.h"
#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/PlateMaterial.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"
#include "widgets/reminders/RemindersOptions.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QSet>
#include <cmath>
#include <limits>
#include <utility>

namespace qv {

// What a live tile shows, counted, never named: the line the live checks wait for.
Q_LOGGING_CATEGORY(lcRemindersTile, "quorvane.widgets.reminders", QtWarningMsg)

using namespace kit;
using Status = RemindersWidget::Status;

namespace {

// Put before a reminder's id to name its parts. The same names tag views in the layout, look up
// their frames and identify the button areas, so a view and its area must use the same one.
const QString kRow = QStringLiteral("row.");
const QString kCheck = QStringLiteral("check.");
const QString kTomorrow = QStringLiteral("tomorrow.");
const QString kUndo = QStringLiteral("undo");

// Whole minutes since the epoch, so two times compare equal within one minute: 60000 ms and 119999
// ms both give 1. An invalid time gives -1, which differs from the minute of a present-day time.
qint64 minuteOf(const QDateTime& t) { return t.isValid() ? t.toMSecsSinceEpoch() / 60000 : -1; }

// What a size draws its list with.
struct Look {
    // These defaults are what lookFor() returns for a size it has no case for.
    double outer = 5, padding = 3, rowSpacing = 4, title = 13, due = 10.5, list = 9;
    double padH = 6, padV = 3.5, corner = 9, fill = 0.05, depth = 1.5;
};

// The values are positional and follow the order of the fields in Look: outer, padding,
// rowSpacing, title, due, list, padH, padV, corner, fill, depth. A field added in the middle would
// shift them all. Zeros stand where a size does not use the value: a wide tile draws denseRow(),
// which has its own padding and no plate.
Look lookFor(WidgetSize size)
{
    using S = WidgetSize;
    switch (size) {
    case S::tall:
        return {4, 4, 3, 10.5, 8.5, 0, 4, 3, 7, 0.05, 1.5};
    case S::wide:
        return {0, 8, 4, 11.5, 9.5, 0, 2, 3, 0, 0, 0};
    case S::huge:
    case S::grand:
    case S::extraLarge:
        return {5, 3, 5, 14, 11, 10, 10, 7, 10, 0.06, 2};
    default:
        return {};
    }
}

// A raised plate of `shape` over the whole frame.
View plate(InsettableShape shape, const QColor& fill, double depth, double strength = 1)
{
    // The values are captured by copy because the painter runs after the calling method has
    // returned. The material paints from the origin, so the painter is first moved to the frame's
    // corner.
    return Canvas([shape, fill, depth, strength](QPainter& p, const QRectF& r) {
        if (r.isEmpty())
            return;
        p.save();
        p.translate(r.topLeft());
        PlateMaterial{shape, QBrush(fill), true, depth, strength, p.device()->devicePixelRatioF(), true}.paint(p, r.size());
        p.restore();
    });
}

// One pass's worth of input, filled by relayout(), and the methods that turn it into views.
// seededDone and mayMoveToTomorrow must be set before a row is built, as calling an empty
// std::function throws. The items are expected in display order; nothing here sorts them.
struct RemindersLayout {
    WidgetSize size = WidgetSize::large;
    Theme theme;
    bool keepPicked = false;
    const ThemeStore* store = nullptr;
    kit::Motion* motion = nullptr;
    QSet<QString> leaving; // a demo's rows "_gone" took: they fade out (0.3 s) before they go
    QDateTime now;
    QList<ReminderItem> items;
    std::function<bool(const QString&)> seededDone;
    std::function<bool(const ReminderItem&)> mayMoveToTomorrow;
    bool hasUndo = false;
    std::optional<QString> editError;
    double contentHeight = 0;
    double rowHeight = 0;

    bool compact() const { return size == WidgetSize::tall; }
    // Relies on the order of WidgetSize: the sizes declared after large also show the name of a
    // reminder's list.
    bool showList() const { return size > WidgetSize::large; }
    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor accent() const { return theme.accent.toQColor(); }
    QColor accentInk() const { return theme.labelInk(theme.accent, keepPicked).toQColor(); }
    // Text on a row's plate reads against the plate.
    QColor onRow(const QColor& ink) const
    {
        return TileTheme::inkOn(theme, ink, TileTheme::withOpacity(primary(), lookFor(size).fill), keepPicked);
    }
    QColor tint(const QColor& c) const { return store ? store->tint(c, 0, &theme) : c; }
    // A sample counts as done either by its own field or by the "_done" seed, so drawing code asks
    // here and not isCompleted alone.
    bool done(const ReminderItem& i) const { return i.isCompleted || seededDone(i.id); }
    bool overdue(const ReminderItem& i) const { return RemindersWidget::isOverdue(i, now, seededDone(i.id)); }
    bool dueToday(const ReminderItem& i) const { return i.dueDate && RemindersWidget::sameDay(*i.dueDate, now); }

    View checkbox(const ReminderItem& item, bool compactBox) const
    {
        const bool checked = done(item);
        const QColor t = tint(item.calendarColor);
        const double diameter = compactBox ? 13 : (size == WidgetSize::huge || size == WidgetSize::grand || size == WidgetSize::extraLarge) ? 20 : 18;
        const double ring = compactBox ? 1.5 : 1.8;
        const double mark = compactBox ? 6.5 : 8.5;
        // The frame is larger than the circle, 22 around 18 or 20, or 16 around 13. placeButtons()
        // uses this frame as the click area, so the target is a little wider than what is drawn.
        const double side = compactBox ? 16 : 22;
        // The check springs in (response 0.3 s, damping 0.7) and shrinks away when unticked.
        const auto spring = AnimatedValue::to(motion, kCheck + item.id, checked ? 1 : 0, ValueMotion::springing(0.3, 0.7));
        // The painter may read locals only. This object lives on the stack of relayout() and is
        // gone by the time the tile is painted, so using a member here would read freed memory.
        return Canvas([=](QPainter& p, const QRectF& r) {
                   // Read while painting and not while building the view, so a repaint shows the
                   // spring's current value without a new layout.
                   const double shown = spring->value();
                   const QRectF c(r.center().x() - diameter / 2, r.center().y() - diameter / 2, diameter, diameter);
                   p.save();
                   p.setRenderHint(QPainter::Antialiasing);
                   p.translate(c.topLeft());
                   const double scale = p.device()->devicePixelRatioF();
                   PlateMaterial{InsettableShape::circle(), QBrush(TileTheme::withOpacity(t, 0.16)), true, 1.5, 1, scale, true}.paint(p, c.size());
                   p.setPen(QPen(checked ? t : TileTheme::withOpacity(t, 0.9), ring));
                   p.setBrush(Qt::NoBrush);
                   // Inset by half the pen width so the stroke stays within the diameter: with 18
                   // and 1.8 the path runs from 0.9 to 17.1 and the ink from 0 to 18.
                   p.drawEllipse(QRectF(ring / 2, ring / 2, diameter - ring, diameter - ring));
                   if (shown > 0.01) {
                       // The filled plate fades in at its own size (kept once it shows whole, as the ring's plate is); the mark springs in scale.
                       p.setOpacity(p.opacity() * std::min(shown, 1.0));
                       PlateMaterial{InsettableShape::circle(), QBrush(t), true, 1, 1, scale, shown >= 1}.paint(p, c.size());
                       // A spring can overshoot 1. The opacity is capped, but the mark is allowed
                       // to grow past its size for a moment: 8.5 at 1.1 is 9.35. It stays centred
                       // because its corner is worked out from m.
                       const double m = mark * shown;
                       SymbolLibrary::instance().draw(p, QStringLiteral("checkmark"), QRectF((diameter - m) / 2, (diameter - m) / 2, m, m),
                                                      QBrush(Qt::white));
                   }
                   p.restore();
               })
            .frame(side, side)
            .id(kCheck + item.id)
            .id(QStringLiteral("check-") + item.id); // where a film clicks it
    }

    View tomorrowButton(const ReminderItem& item) const
    {
        // A reminder that may not be moved keeps a dimmed symbol, so the rows stay aligned.
        // placeButtons() applies the same test and gives it no click area.
        const bool enabled = mayMoveToTomorrow(item);
        return Symbol(QStringLiteral("calendar.badge.clock"))
            .font(Font::system(12.5, Weight::Medium))
            .foreground(accentInk())
            .frame(22, 22)
            .opacity(enabled ? 1 : 0.35)
            .id(kTomorrow + item.id);
    }

    // Used in the header, and over the empty state, which has no header. Small and wide tiles with
    // items build neither, so there the layout has no frame for this id and placeButtons() adds no
    // area.
    View undoButton() const
    {
        return HStack({Symbol(QStringLiteral("arrow.uturn.backward")), Text(L(QStringLiteral("reminders.undo"), QStringLiteral("Undo")))})
            .spacing(3)
            .font(Font::system(10, Weight::Semibold))
            .foreground(accentInk())
            .lineLimit(1)
            .padding(Edge::Horizontal, 5)
            .frame({.height = 22})
            .id(kUndo);
    }

    View title(const ReminderItem& item, double points, int lines, double shrink) const
    {
        const bool d = done(item);
        View text = Text(item.title)
                        .font(Font::system(points, d ? Weight::Medium : Weight::Semibold))
                        .foreground(d ? TileTheme::withOpacity(secondary(), 0.6) : primary())
                        .lineLimit(lines)
                        .minimumScaleFactor(shrink);
        if (!d)
            return text;
        // Struck through in the secondary ink at half strength.
        const QColor line = TileTheme::withOpacity(secondary(), 0.5);
        // A single line at half the height of the whole text frame, however many lines the title
        // takes.
        return text.overlay(Canvas([line](QPainter& p, const QRectF& r) {
            p.save();
            p.setPen(QPen(line, 1));
            p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            p.restore();
        }));
    }

    View dueText(const ReminderItem& item, bool compactRow) const
    {
        const QString text = RemindersWidget::dueString(item, compactRow, now);
        const Look look = lookFor(size);
        const bool late = overdue(item);
        if (compactRow)
            return Text(text)
                .font(Font::system(8.5, late ? Weight::Bold : Weight::Medium))
                .foreground(late ? tint(QColor::fromRgbF(1, 0.23f, 0.19f)) : secondary());
        // Overdue is tested before today, so a reminder that is both gets the overdue colour.
        if (late)
            return Text(text).font(Font::system(look.due, Weight::Semibold)).foreground(onRow(RemindersWidget::overdueColor(theme, keepPicked)));
        if (dueToday(item))
            return Text(text).font(Font::system(look.due, Weight::Semibold)).foreground(onRow(accentInk()));
        return Text(text).font(Font::system(look.due, Weight::Medium)).foreground(onRow(secondary()));
    }

    View row(const ReminderItem& item) const
    {
        if (size == WidgetSize::wide)
            return denseRow(item);
        const Look look = lookFor(size);
        const bool c = compact();
        const bool d = done(item);
        // The second line of the row: the due text, followed by the list's name on sizes that show
        // it and when the name is not empty.
        Views detail{dueText(item, c)};
        if (showList() && !item.listName.isEmpty() && !c)
            detail.push_back(Text(QStringLiteral("\u2022 ") + item.listName)
                                 .font(Font::system(look.list, Weight::Medium))
                                 .foreground(onRow(TileTheme::withOpacity(secondary(), 0.75))));
        Views parts{checkbox(item, c),
                    VStack({title(item, look.title, c ? 2 : 1, c ? 0.85 : 0.7),
                            HStack(detail).spacing(4).lineLimit(1).minimumScaleFactor(c ? 0.6 : 0.7)})
                        .alignment(HAlign::Leading)
                        .spacing(2)
                        .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})};
        if (!d)
            parts.push_back(tomorrowButton(item));
        // A row ticked or unticked fades to its new opacity with a 0.25 s ease-out.
        const bool leaves = leaving.contains(item.id);
        // A leaving row fades to 0 even if it is done, since that test comes first; otherwise a
        // done row rests at 0.65 and an open one at 1. The key is also the one relayout() uses to
        // find which rows were laid out.
        return Faded(motion, kRow + item.id, leaves ? 0 : d ? 0.65 : 1,
                     leaves ? ValueMotion::ease(RemindersView::goneSeconds, QEasingCurve::InOutQuad)
                            : ValueMotion::ease(0.25, QEasingCurve::OutCubic),
                     HStack(parts)
                         .spacing(c ? 4 : 5)
                         .padding({look.padV, look.padH, look.padV, look.padH})
                         .background(plate(InsettableShape::rounded(look.corner), TileTheme::withOpacity(primary(), look.fill),
                                           look.depth)));
    }

    // One line per reminder, for wide tiles. The due text has a fixed size and the title a higher
    // layout priority, so when space is short the title shrinks to 0.85 and is then cut, while the
    // due text stays whole.
    View denseRow(const ReminderItem& item) const
    {
        const bool d = done(item);
        const bool late = overdue(item);
        const QColor dueColor = late ? RemindersWidget::overdueColor(theme, keepPicked) : dueToday(item) ? onRow(accentInk()) : secondary();
        Views parts{checkbox(item, true),
                    title(item, 11.5, 1, 0.85).layoutPriority(1),
                    Spacer(4),
                    Text(RemindersWidget::dueString(item, true, now))
                        .font(Font::system(9.5, late || dueToday(item) ? Weight::Semibold : Weight::Medium))
                        .foreground(dueColor)
                        .lineLimit(1)
                        .fixedSize()};
        if (!d)
            parts.push_back(tomorrowButton(item));
        const QColor hairline = TileTheme::withOpacity(theme.separator.toQColor(), 0.35);
        return HStack(parts)
            .spacing(6)
            .padding({3, 2, 3, 2})
            .overlay(Color(hairline).frame({.height = 0.5}), Alignment::Bottom)
            .opacity(d ? 0.65 : 1)
            .id(kRow + item.id);
    }

    View header(int count) const
    {
        const bool c = compact();
        View lead = c ? Symbol3D(QStringLiteral("checklist"), 11).foreground(accent())
                      : Text(L(QStringLiteral("reminders.title"), QStringLiteral("Reminders")))
                            .font(Font::system(16, Weight::Bold, Design::Rounded))
                            .foreground(primary())
                            .lineLimit(1)
                            .minimumScaleFactor(0.6);
        const QColor fill = TileTheme::chipFill(theme, accent(), 0.2, keepPicked);
        // The count's ink is worked out against the chip's fill, not the tile's background, so it
        // has to follow the fill above.
        View badge = Text(QString::number(count))
                         .font(Font::system(c ? 10.5 : 13, Weight::Bold, Design::Rounded).monospacedDigit())
                         .foreground(TileTheme::inkOn(theme, accentInk(), fill, keepPicked))
                         .padding({c ? 1.0 : 2.0, c ? 5.0 : 8.0, c ? 1.0 : 2.0, c ? 5.0 : 8.0})
                         .background(plate(InsettableShape::capsule(), fill, 1.5));
        // The empty View() keeps the place of the undo button in the list of children when there
        // is nothing to undo.
        return HStack({lead, Spacer(4), hasUndo ? undoButton() : View(), badge})
            .alignment(VAlign::Center)
            .spacing(c ? 4 : 6)
            .frame({.height = c ? 18.0 : 22.0});
    }

    View list() const
    {
        const Look look = lookFor(size);
        const bool c = compact();
        // The number of rows comes from the heights relayout() measured. With 12 reminders and 8
        // that fit, the header still counts 12 and the last line says "+4 more". A wide tile has
        // neither of these lines.
        const int shownCount = RemindersWidget::fittingRows(size, int(items.size()), c, contentHeight, rowHeight);
        const int overflow = int(items.size()) - shownCount;
        Views rows;
        // The second bound keeps the index valid should the fitting count be larger than the list.
        for (int i = 0; i < shownCount && i < int(items.size()); ++i)
            rows.push_back(row(items[i]));
        // spread() is given the same heights as fittingRows() and adds its result to the gap
        // between rows.
        const double gap = look.rowSpacing + RemindersWidget::spread(size, shownCount, overflow, c, contentHeight, rowHeight);
        Views column;
        if (size != WidgetSize::wide)
            column.push_back(header(int(items.size())));
        column.push_back(VStack(rows).spacing(gap));
        column.push_back(Spacer(0));
        if (size != WidgetSize::wide && overflow >= 1)
            column.push_back(Text(L(QStringLiteral("reminders.more"), QStringLiteral("+%d more"), overflow))
                                 .font(Font::system(9.5, Weight::Semibold))
                                 .foreground(secondary())
                                 .padding(Edge::Vertical, 3)
                                 .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
                                 .id(QStringLiteral("more")));
        return VStack(column)
            .alignment(HAlign::Leading)
            .spacing(look.outer)
            .padding(look.padding)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
    }

    View small() const
    {
        // Only open reminders are counted: five items with two done show 3. If all are done the
        // tile shows 0 and leaves out the line for the next one.
        QList<ReminderItem> open;
        for (const ReminderItem& i : items)
            if (!done(i))
                open.append(i);
        Views parts{Text(QString::number(open.size()))
                        .font(Font::system(38, Weight::Semibold, Design::Rounded).monospacedDigit())
                        .foreground(primary())
                        .lineLimit(1)
                        .minimumScaleFactor(0.6),
                    Text(L(QStringLiteral("reminders.title"), QStringLiteral("Reminders")).toUpper())
                        .font(Font::system(8.5, Weight::Bold).tracking(1.2))
                        .foreground(accentInk())
                        .lineLimit(1)
                        .minimumScaleFactor(0.6)};
        if (!open.isEmpty()) {
            // The items are already sorted, so the first open one is next in the order the user
            // chose.
            const ReminderItem& next = open.first();
            const QColor dot = overdue(next) ? tint(QColor(Qt::red)) : tint(next.calendarColor);
            parts.push_back(HStack({Canvas([dot](QPainter& p, const QRectF& r) { Sphere3D::paint(p, r, QBrush(dot)); }).frame(5, 5),
                                    Text(next.title)
                                        .font(Font::system(9.5, Weight::Semibold))
                                        .foreground(TileTheme::withOpacity(primary(), 0.85))
                                        .lineLimit(1)
                                        .minimumScaleFactor(0.75)})
                                .spacing(4)
                                .padding(Edge::Top, 6));
        }
        return VStack(parts).spacing(2).padding(6).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View empty() const
    {
        const bool tall = size == WidgetSize::tall;
        // The check mark is 0.45 of the badge: 14.4 points in the tall tile's 32, 18.9 in the
        // others' 42.
        const double d = tall ? 32 : 42;
        const QColor a = accent();
        View badge = ZStack({Canvas([a](QPainter& p, const QRectF& r) {
                                 p.save();
                                 p.translate(r.topLeft());
                                 PlateMaterial{InsettableShape::circle(), QBrush(TileTheme::withOpacity(a, 0.16)), true, 1, 1,
                                               p.device()->devicePixelRatioF()}
                                     .paint(p, r.size());
                                 p.restore();
                             }),
                             Symbol3D(QStringLiteral("checkmark"), 0.45 * d).foreground(a)})
                         .frame(d, d);
        return VStack({badge,
                       Text(L(QStringLiteral("reminders.allDone"), QStringLiteral("All done")))
                           .font(Font::system(tall ? 12 : 13, Weight::Semibold))
                           .foreground(primary())
                           .lineLimit(1)
                           .minimumScaleFactor(0.7),
                       Text(L(QStringLiteral("reminders.nothingDue"), QStringLiteral("Nothing due")))
                           .font(Font::system(10, Weight::Medium))
                           .foreground(secondary())
                           .lineLimit(1)
                           .minimumScaleFactor(0.7)})
            .spacing(6)
            .padding(12)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View body() const
    {
        // The empty test comes first, so a small tile with no items at all says "All done" and
        // does not show a 0.
        View main = items.isEmpty() ? empty() : size == WidgetSize::small ? small() : list();
        // With no items there is no header to hold the undo button. Ticking the last reminder can
        // empty the list, and without this overlay that edit could not be undone.
        if (items.isEmpty() && hasUndo)
            main = main.overlay(undoButton().padding(4), Alignment::TopTrailing);
        if (editError)
            main = main.overlay(Text(*editError)
                                    .font(Font::system(10, Weight::Medium))
                                    .foreground(primary())
                                    .multilineTextAlignment(TextAlign::Center)
                                    .lineLimit(3)
                                    .padding(6)
                                    .background(Fill(TileTheme::withOpacity(theme.surface.toQColor(), 0.92)), Shape::roundedRect(7))
                                    .padding(6)
                                    .id(QStringLiteral("editError")),
                                Alignment::Bottom);
        return main;
    }
};

} // namespace

RemindersView::RemindersView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
    , m_filter(RemindersWidget::filter(instance()))
    , m_wasLive(false)
{
    followEnvironment(m_motion, m_env);
    // A frame of a checkmark or a row repaints only what reaches its place (plates stay within a few points).
    m_layout.setCullMargin(8);
    m_undoExpiry.setSingleShot(true);
    m_noticeExpiry.setSingleShot(true);
    m_noticeExpiry.setInterval(RemindersWidget::noticeMs);
    connect(&m_noticeExpiry, &QTimer::timeout, this, [this] { setEditError(std::nullopt); });
    // A pinned time wins, then the ticker's clock, then the snapshot clock if that one is invalid.
    // It has to be set before relayout(), which compares due dates with it.
    m_now = m_env.pinnedTime ? *m_env.pinnedTime : TickCoordinator::orDetached(m_env.tickerReference).now();
    if (!m_now.isValid())
        m_now = SnapshotClock::now();
    // Recorded here so that the first setEnvironment() sees a change only if the tile really
    // turned live or stopped being so.
    m_wasLive = isLive();
    follow();
    relayout();
}

RemindersView::~RemindersView() = default;

WidgetNotice* RemindersView::notice() const { return m_notice.data(); }
WidgetWaiting* RemindersView::waiting() const { return m_waiting.data(); }

RemindersService* RemindersView::service() const
{
    return m_env.services.reminders ? m_env.services.reminders() : nullptr;
}

// Tests that a way to get the service exists, not that it returns one. Callers that need the
// service still have to check service() for null.
bool RemindersView::isLive() const
{
    return m_env.isLiveSurface && !m_env.snapshotMode && !m_env.showsDemoContent && m_env.services.reminders;
}

// The state seed counts only in snapshot mode, so a value left in the settings has no effect on a
// tile on screen.
std::optional<QString> RemindersView::seededState() const
{
    if (!m_env.snapshotMode)
        return std::nullopt;
    return RemindersOptions::stateSeed().stored(instance());
}

bool RemindersView::seededDone(const QString& id) const
{
    if (!m_env.interactionDemo)
        return false;
    const auto seed = RemindersOptions::doneSeed().stored(instance());
    // The seed is a comma-separated list matched exactly. "a,,b" gives a and b, but "a, b" gives
    // "a" and " b", and the second does not match the id b.
    return seed && seed->split(QLatin1Char(','), Qt::SkipEmptyParts).contains(id);
}

// An empty result means there is content to show; otherwise the state view covers the tile.
// Without a service a default state and no last reading are passed on, so a seeded state still
// works in pictures.
std::optional<Status> RemindersView::status() const
{
    RemindersService* s = isLive() ? service() : nullptr;
    const RemindersService::Filter f = filter();
    return RemindersWidget::status(seededState(), s != nullptr, s ? s->state(f) : RemindersService::State{},
                                   s ? s->lastGood(f) : std::nullopt);
}

bool RemindersView::showsConsent() const
{
    if (const auto seed = seededState())
        return *seed == QLatin1String("consent");
    RemindersService* s = isLive() ? service() : nullptr;
    return s && s->needsConsent();
}

// Picks one of three sources: the demo's samples less the rows that are gone, the service's
// reading, or the samples with the edits made on them. Each is sorted the same way before it is
// returned.
QList<ReminderItem> RemindersView::items() const
{
    const bool byPriority = RemindersWidget::sortsByPriority(instance());
    if (m_env.interactionDemo) {
        QList<ReminderItem> samples = RemindersWidget::mockItems(m_now);
        const QSet<QString> ids = goneIDs();
        // Rows just gone stay while they fade out.
        samples.removeIf([&](const ReminderItem& i) { return ids.contains(i.id) && !m_leaving.contains(i.id); });
        return RemindersWidget::sorted(samples, byPriority);
    }
    if (RemindersService* s = isLive() ? service() : nullptr) {
        // Without a reading the state view covers the tile: samples never show on a live one.
        const RemindersService::Filter f = filter();
        const auto live = RemindersWidget::liveItems(true, s->state(f), s->lastGood(f));
        return live ? RemindersWidget::sorted(*live, byPriority) : QList<ReminderItem>();
    }
    return RemindersWidget::sorted(RemindersWidget::withEdits(RemindersWidget::mockItems(m_now), m_mockEdits, filter().includeCompleted),
                                   byPriority);
}

void RemindersView::follow()
{
    // setEnvironment() calls this again and again, and without dropping the old subscription each
    // tick would run the handler several times.
    QObject::disconnect(m_tick);
    // The time moves in whole minutes; every tick lets the service decide whether to read.
    m_tick = TickCoordinator::orDetached(m_env.tickerReference).subscribe(this, [this](const QDateTime& now) {
        // A hidden tile skips ticks; showEvent() brings the time up to date when it comes back.
        if (!isVisible() || !now.isValid())
            return;
        if (!m_env.pinnedTime && minuteOf(now) != minuteOf(m_now)) {
            m_now = now;
            relayout();
        }
        if (isLive())
            refresh(now);
    });
    RemindersService* s = isLive() ? service() : nullptr;
    // The signals are connected again only when the service itself has changed, so repeated calls
    // do not add a second connection and a second relayout for each signal.
    if (m_followed != s) {
        if (m_followed)
            disconnect(m_followed, nullptr, this, nullptr);
        m_followed = s;
        if (s) {
            connect(s, &RemindersService::readingsChanged, this, [this] { relayout(); });
            connect(s, &RemindersService::needsConsentChanged, this, [this] { relayout(); });
        }
    }
}

void RemindersView::refresh(const QDateTime& now)
{
    // An invalid time falls back to the system clock. The service is given UTC in both cases.
    if (RemindersService* s = isLive() ? service() : nullptr)
        s->refreshIfStale(filter(), now.isValid() ? now.toUTC() : SnapshotClock::systemNow().toUTC());
}

void RemindersView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    followEnvironment(m_motion, m_env);
    // The filter is kept as a member, so it has to be read again before relayout(), which compares
    // it with the last one asked for.
    m_filter = RemindersWidget::filter(instance());
    if (m_env.pinnedTime)
        m_now = *m_env.pinnedTime;
    const bool live = isLive();
    if (live != m_wasLive) {
        // Switching between the user's reminders and the samples retires any undo and notice.
        m_wasLive = live;
        setLastEdit(std::nullopt);
        setEditError(std::nullopt);
    }
    follow();
    if (m_waiting)
        m_waiting->setEnvironment(m_env);
    relayout();
}

void RemindersView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void RemindersView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    if (!m_env.pinnedTime) {
        const QDateTime clock = TickCoordinator::orDetached(m_env.tickerReference).now();
        // Ticks were ignored while hidden, so the minute may be old by now, and with it what
        // counts as overdue or due today.
        if (clock.isValid() && minuteOf(clock) != minuteOf(m_now)) {
            m_now = clock;
            relayout();
        }
    }
    // Forgetting the last filter makes the relayout() below ask the service once more on each
    // showing, even if the filter is the same.
    m_refreshKey.reset();
    relayout();
}

// Brings the tile in line with its current state: asks for data if needed, works out the status,
// then shows either a state view or the content. Calling it again without a change is harmless, as
// the widgets and button areas are reused by key and name.
void RemindersView::relayout()
{
    const Theme theme = TileTheme::resolve(m_env);
    // Asked once when it comes on screen live and whenever the filter changes.
    const std::optional<RemindersService::Filter> key = isLive() ? std::optional(filter()) : std::nullopt;
    if (key != m_refreshKey && isVisible()) {
        // Stored before the request, so that a relayout() set off by the service during the call
        // finds the key unchanged and does not ask again. While the tile is hidden the key is not
        // stored, and the request waits until it is shown.
        m_refreshKey = key;
        if (key)
            refresh(SnapshotClock::systemNow());
    }
    const auto st = status();
    placeStateView(st, theme);
    if (isLive()) {
        QString shown;
        if (!st) {
            const QList<ReminderItem> all = items();
            const auto completed = std::count_if(all.begin(), all.end(), [](const ReminderItem& i) { return i.isCompleted; });
            shown = QStringLiteral("state=ready rows=%1 completed=%2").arg(all.size()).arg(completed);
        } else if (st->kind == Status::Kind::denied) {
            shown = showsConsent() ? QStringLiteral("state=consent") : QStringLiteral("state=denied");
        } else {
            shown = st->kind == Status::Kind::loading ? QStringLiteral("state=loading") : QStringLiteral("state=error");
        }
        if (shown != m_logged) {
            m_logged = shown;
            qCInfo(lcRemindersTile).noquote() << "Reminders tile" << shown;
        }
    }
    if (st) {
        // Running an empty view drops the old frames. placeButtons() then finds none, not even for
        // a pending undo, and removes the areas that would lie under the state view.
        m_layout.run(View(), size());
        placeButtons({});
        // The state view draws itself over a body that paints nothing: a
        // minute that keeps it so finds the body unchanged and repaints nothing.
        updateIfChanged();
        return;
    }

    RemindersLayout l;
    l.size = m_size;
    l.theme = theme;
    l.keepPicked = TileTheme::keepsPickedColors(m_env);
    l.store = m_env.themeStore;
    l.motion = &m_motion;
    l.now = m_now;
    // Must come before items(), which keeps a gone row only while it is in m_leaving. The other
    // way round, a row would vanish for one layout before its fade began.
    followGone();
    l.leaving = m_leaving;
    l.items = items();
    l.seededDone = [this](const QString& id) { return seededDone(id); };
    const QDateTime now = m_now;
    l.mayMoveToTomorrow = [now](const ReminderItem& i) {
        // The due date is taken from the editable fields, the ones an edit would change. Without
        // them the date counts as not set.
        return i.canEdit && !ReminderEdit::isTomorrow(i.editFields ? i.editFields->due : std::nullopt, now, QTimeZone::systemTimeZone());
    };
    l.hasUndo = m_lastEdit.has_value();
    l.editError = m_editError;
    l.contentHeight = m_contentHeight;
    l.rowHeight = m_rowHeight;
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    // The rows that fit follow the measured heights: the list's only when it
    // moved by more than half a point, a row's (as it lays out alone, never
    // squeezed) only when it grew.
    if (!l.items.isEmpty() && m_size != WidgetSize::small) {
        if (std::abs(h - m_contentHeight) > 0.5)
            m_contentHeight = h;
        // Rows are measured at the width they will have inside the list's padding, since a title
        // that wraps makes its row taller.
        const double rowWidth = std::max(0.0, w - 2 * lookFor(m_size).padding);
        kit::Layout measure;
        // The height decides how many rows fit, and the rows that fit decide the height. Starting
        // from 0, the first pass may find 40 and store it; the second fits again with 40, finds
        // nothing taller than 40.5 and stops. Two passes bound the work even if the height keeps
        // growing.
        for (int pass = 0; pass < 2; ++pass) {
            const int fit = RemindersWidget::fittingRows(m_size, int(l.items.size()), l.compact(), m_contentHeight, m_rowHeight);
            double tallest = 0;
            for (int i = 0; i < fit && i < int(l.items.size()); ++i) {
                // A height of 1e6 leaves the row free to take what it needs, so the result is its
                // natural height.
                measure.run(l.row(l.items[i]).frame({.width = rowWidth}), QSizeF(rowWidth, 1e6));
                tallest = std::max(tallest, measure.rootRect().height());
            }
            if (tallest <= m_rowHeight + 0.5)
                break;
            m_rowHeight = tallest;
        }
        l.contentHeight = m_contentHeight;
        l.rowHeight = m_rowHeight;
    }
    m_layout.run(l.body().frame(w, h), size());
    // Only rows that received a frame get button areas; the reminders behind "+4 more" have none.
    QList<ReminderItem> shown;
    for (const ReminderItem& i : l.items)
        if (m_layout.frame(kRow + i.id))
            shown.append(i);
    placeButtons(shown);
    updateIfChanged();
}

QSet<QString> RemindersView::goneIDs() const
{
    if (!m_env.interactionDemo)
        return {};
    const auto gone = RemindersOptions::goneSeed().stored(instance());
    const QStringList ids = gone ? gone->split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList();
    return QSet<QString>(ids.begin(), ids.end());
}

// Compares the "_gone" seed with the one from the last call and starts a fade for ids that are new
// in it. The first call only records the seed, because m_goneKnown is still false, so rows already
// gone at the start do not fade out.
void RemindersView::followGone()
{
    const QSet<QString> gone = goneIDs();
    // In a demo with motion playing, a row the seed takes away fades out first; otherwise it goes at once.
    if (m_env.interactionDemo && !m_env.reduceMotion && !m_motion.isHeld())
        for (const QString& id : gone)
            if (!m_gone.contains(id) && m_goneKnown) {
                m_leaving.insert(id);
                // Ends the fade. remove() returns false if the row came back in the meantime and
                // was taken out of the set, and then no layout is needed.
                QTimer::singleShot(int(goneSeconds * 1000), this, [self = QPointer<RemindersView>(this), id] {
                    if (self && self->m_leaving.remove(id))
                        self->relayout();
                });
            }
    // A row the seed no longer lists is back for good, so it must stop fading.
    for (auto it = m_leaving.begin(); it != m_leaving.end();)
        it = gone.contains(*it) ? std::next(it) : m_leaving.erase(it);
    // Updated last, as the loop above needs the previous set to tell which ids are new.
    m_gone = gone;
    m_goneKnown = true;
}

// Keeps at most one state widget: the waiting view while loading, a notice for the other states,
// none when there is content. The one that does not fit the state is deleted first, and one that
// does is kept and only given its new geometry.
void RemindersView::placeStateView(const std::optional<Status>& st, const Theme& theme)
{
    const double s = m_size == WidgetSize::tall ? 18 : 22;
    if (!st || st->kind != Status::Kind::loading)
        delete m_waiting;
    if (!st || st->kind == Status::Kind::loading) {
        delete m_notice;
        // Cleared together with the notice, so that the same state coming back later counts as new
        // and builds a notice again.
        m_noticeKey.clear();
    }
    if (!st)
        return;
    if (st->kind == Status::Kind::loading) {
        if (!m_waiting) {
            m_waiting = new WidgetWaiting({QStringLiteral("checklist"), std::nullopt, theme, s, m_env.snapshotMode, std::nullopt}, m_env, this);
            m_waiting->setObjectName(QStringLiteral("remindersWaiting"));
            m_waiting->show();
        }
        m_waiting->setGeometry(rect());
        return;
    }
    WidgetNotice::Content c;
    c.theme = theme;
    c.size = s;
    c.layout = WidgetNotice::Layout::column;
    QString key;
    if (st->kind == Status::Kind::denied && showsConsent()) {
        c.symbol = QStringLiteral("checklist");
        c.title = L(QStringLiteral("perm.rem.title"), QStringLiteral("Show your reminders?"));
        c.message = L(QStringLiteral("perm.rem.sub"), QStringLiteral("They are read on this computer only."));
        c.tint = theme.accent.toQColor();
        c.actionTitle = L(QStringLiteral("perm.allow"), QStringLiteral("Allow access"));
        QPointer<RemindersView> self(this);
        // Everything is checked again at the click, because the tile may have stopped being live
        // since the notice was made.
        c.action = [self] {
            if (self && self->isLive())
                if (RemindersService* s = self->service())
                    s->allowAccess();
        };
        key = QStringLiteral("consent");
    } else if (st->kind == Status::Kind::denied) {
        // This computer's reminders never refuse access, so there is no settings page to open.
        c.symbol = QStringLiteral("lock.fill");
        c.title = L(QStringLiteral("reminders.state.denied"), QStringLiteral("Reminders Access Off"));
        c.message = L(QStringLiteral("reminders.state.denied.sub"),
                      QStringLiteral("Allow access to your reminders in this widget, or open this widget\u2019s settings."));
        const QColor orange = QColor::fromRgbF(1.0f, 0.58f, 0.0f);
        c.tint = m_env.themeStore ? m_env.themeStore->tint(orange, 0, &theme) : orange;
        key = QStringLiteral("denied");
    } else {
        c.symbol = QStringLiteral("exclamationmark.triangle.fill");
        c.title = L(QStringLiteral("reminders.state.error"), QStringLiteral("Reminders Unavailable"));
        c.message = st->message;
        key = QStringLiteral("error:") + st->message;
    }
    // The key holds what the notice was built from: its kind, the message of an error, and the two
    // theme colours. A relayout with the same key leaves the notice as it is; a new accent or text
    // colour replaces it.
    key += QLatin1Char('|') + theme.accent.toQColor().name(QColor::HexArgb) + theme.textPrimary.toQColor().name(QColor::HexArgb);
    if (key != m_noticeKey) {
        delete m_notice;
        m_notice = new WidgetNotice(c, this);
        m_notice->setObjectName(QStringLiteral("remindersNotice"));
        m_notice->show();
        m_noticeKey = key;
    }
    m_notice->setGeometry(rect());
    // Logs where the notice's button is, in window coordinates, and only when that has changed. A
    // notice without a button gives an empty line.
    if (isLive() && lcRemindersTile().isInfoEnabled()) {
        QString line;
        if (const auto button = m_notice->actionFrame()) {
            const QPoint c = m_notice->mapTo(m_notice->window(), button->center().toPoint());
            line = QStringLiteral("allow=%1,%2").arg(c.x()).arg(c.y());
        }
        if (line != m_loggedControls) {
            m_loggedControls = line;
            qCInfo(lcRemindersTile).noquote() << "Reminders tile controls" << line;
        }
    }
}

// Puts a click area over each drawn control that has a frame. Areas are found by name and reused
// from one layout to the next, and those not placed this time are dropped at the end.
void RemindersView::placeButtons(const QList<ReminderItem>& shown)
{
    QSet<QString> placed;
    const auto put = [&](const QString& name, std::optional<QRectF> frame, std::function<void()> action, const QString& label) {
        if (!frame)
            return;
        // The action is handed over afresh each time. It carries only the reminder's id, so a
        // click looks up the reminder as it is then, not as it was at layout.
        DrawnButtonArea* area = m_buttons.area(name, std::move(action));
        area->place(*frame);
        area->setAccessibleName(label);
        // Qt renders a tool tip as rich text when it looks like markup. Escaping makes a title
        // such as "<b>Milk" appear as typed.
        area->setToolTip(label.toHtmlEscaped());
        placed.insert(name);
    };
    const QTimeZone local = QTimeZone::systemTimeZone();
    for (const ReminderItem& item : shown) {
        const QString id = item.id;
        if (item.canEdit)
            put(kCheck + id, m_layout.frame(kCheck + id), [this, id] { edit(id, ReminderEdit::Action::toggle); }, item.title);
        const bool done = item.isCompleted || seededDone(id);
        // Matches the test for the symbol in tomorrowButton(). If the two differed, a dimmed
        // symbol could be clicked or a bright one would do nothing.
        if (!done && item.canEdit && !ReminderEdit::isTomorrow(item.editFields ? item.editFields->due : std::nullopt, m_now, local))
            put(kTomorrow + id, m_layout.frame(kTomorrow + id), [this, id] { edit(id, ReminderEdit::Action::tomorrow); },
                L(QStringLiteral("reminders.moveTomorrow"), QStringLiteral("Move %@ to tomorrow"), item.title));
    }
    if (m_lastEdit)
        put(kUndo, m_layout.frame(kUndo), [this] { undo(); }, L(QStringLiteral("reminders.undo"), QStringLiteral("Undo")));
    // While a notice or waiting view is up this stays silent, as placeStateView() writes the
    // controls line for a notice and both share m_loggedControls.
    if (isLive() && lcRemindersTile().isInfoEnabled() && !m_notice && !m_waiting) {
        // Where the first row's controls are in the tile's window, for the live checks.
        QStringList where;
        const auto at = [&](const QString& label, const QString& name) {
            if (DrawnButtonArea* area = m_buttons.value(name); area && placed.contains(name) && !area->isHidden()) {
                const QPoint c = area->mapTo(area->window(), area->rect().center());
                where << QStringLiteral("%1=%2,%3").arg(label).arg(c.x()).arg(c.y());
            }
        };
        if (!shown.isEmpty()) {
            at(QStringLiteral("check"), kCheck + shown.first().id);
            at(QStringLiteral("tomorrow"), kTomorrow + shown.first().id);
        }
        at(QStringLiteral("undo"), kUndo);
        const QString line = where.join(u' ');
        if (line != m_loggedControls) {
            m_loggedControls = line;
            qCInfo(lcRemindersTile).noquote() << "Reminders tile controls" << line;
        }
    }
    m_buttons.dropOthers(placed);
}

void RemindersView::setEditError(const std::optional<QString>& text)
{
    // The same text again does not lengthen its five seconds.
    if (text == m_editError)
        return;
    m_editError = text;
    if (text)
        m_noticeExpiry.start();
    else
        m_noticeExpiry.stop();
    // A change of text, also to none, is laid out here, so callers need no relayout of their own
    // for it.
    relayout();
}

// Replaces the pending undo, or clears it, and sets the timer that ends it. It does not lay out
// the tile; callers do that afterwards to show or remove the button.
void RemindersView::setLastEdit(const std::optional<ReminderEdit>& edit)
{
    m_lastEdit = edit;
    m_undoExpiry.stop();
    // The handler is bound to one edit's id, so the previous one is removed; otherwise a handler
    // would pile up with each edit.
    disconnect(&m_undoExpiry, nullptr, this, nullptr);
    if (edit) {
        // Measured on the monotonic clock from what is left of its wall-clock time.
        const qint64 left = std::max<qint64>(0, SnapshotClock::systemNow().msecsTo(edit->expires));
        const QUuid id = edit->id;
        connect(&m_undoExpiry, &QTimer::timeout, this, [this, id] {
            // Only the edit this timer was started for is dropped.
            if (m_lastEdit && m_lastEdit->id == id) {
                m_lastEdit.reset();
                relayout();
            }
        });
        // The timer takes an int, so a longer time is cut to the largest one. An edit that has
        // already expired gives 0 and ends on the next turn of the event loop.
        m_undoExpiry.start(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
    }
}

void RemindersView::showFailure(ReminderFailure failure)
{
    // Indexed by the value of ReminderFailure, so the names must keep the order of that enum and a
    // new failure needs a name here.
    static constexpr const char* names[] = {"changed", "unavailable", "expired", "save"};
    qCInfo(lcRemindersTile) << "Reminders tile edit failed:" << names[int(failure)];
    setEditError(RemindersWidget::failureText(failure));
}

// Finds the reminder among the current items. If it went away between layout and click, nothing
// happens.
void RemindersView::edit(const QString& id, ReminderEdit::Action action)
{
    for (const ReminderItem& item : items())
        if (item.id == id) {
            edit(item, action);
            return;
        }
}

// Applies one action and leaves an undo for it. Samples are changed at once in m_mockEdits; a live
// reminder is written through the service and the tile follows in the callback.
void RemindersView::edit(const ReminderItem& item, ReminderEdit::Action action)
{
    // A click during a running write is dropped, not queued.
    if (m_inFlight)
        return;
    const QDateTime now = SnapshotClock::systemNow();
    if (!isLive()) {
        if (!item.editFields) {
            setEditError(std::nullopt);
            return;
        }
        const auto target = RemindersWidget::target(item, action, now);
        if (!target.ok()) {
            showFailure(target.failure());
            return;
        }
        // The latest fields known for this sample: its last edit, or its own fields if it has
        // none. If the item passed in differs, it is out of date and the edit is refused as
        // changed.
        const ReminderFields base = m_mockEdits.value(item.id, *item.editFields);
        if (base != *item.editFields) {
            showFailure(ReminderFailure::changed);
            return;
        }
        m_mockEdits.insert(item.id, target.value());
        setLastEdit(ReminderEdit{QUuid::createUuid(), item.id, *item.editFields, target.value(),
                                 now.addSecs(RemindersWidget::undoSeconds)});
        // Cleared directly and not through setEditError(), which would lay out the tile a second
        // time.
        m_editError.reset();
        m_noticeExpiry.stop();
        relayout();
        return;
    }
    RemindersService* s = service();
    if (!s || !item.editFields) {
        showFailure(ReminderFailure::unavailable);
        return;
    }
    const auto target = RemindersWidget::target(item, action, now);
    if (!target.ok()) {
        showFailure(target.failure());
        return;
    }
    // Set before the call: if the callback ran during write(), setting it afterwards would leave
    // it true and block all later edits.
    m_inFlight = true;
    // The reference points into the caller's temporary list, which may be gone when the callback
    // runs, so the reminder is copied.
    const ReminderItem edited = item;
    s->write(item.id, *item.editFields, target.value(), this,
             [this, edited, now](const ReminderResult<ReminderFields>& result) {
                 m_inFlight = false;
                 // The tile may have stopped being live during the write. A successful result is
                 // then reported as unavailable and leaves no undo.
                 RemindersService* s = isLive() ? service() : nullptr;
                 if (!result.ok() || !s) {
                     showFailure(result.ok() ? ReminderFailure::unavailable : result.failure());
                     return;
                 }
                 // The undo records the fields the service returned, not the ones asked for, since
                 // undo() passes them back as the expected state. Its time runs from the click, so
                 // a slow write uses up part of it.
                 setLastEdit(ReminderEdit{QUuid::createUuid(), edited.id, *edited.editFields, result.value(),
                                          now.addSecs(RemindersWidget::undoSeconds)});
                 s->applyEdit(edited.id, result.value());
                 s->forceRefreshAll();
                 m_editError.reset();
                 m_noticeExpiry.stop();
                 relayout();
             });
}

void RemindersView::undoFailed(ReminderFailure failure)
{
    // A refused save keeps the undo for another try.
    if (failure != ReminderFailure::save)
        setLastEdit(std::nullopt);
    showFailure(failure);
    // Needed even though showFailure() may lay out the tile: setEditError() returns early for a
    // text already on show, and the undo button removed above would stay.
    relayout();
}

// Takes back the last edit by putting its earlier fields in place, provided the reminder still has
// the fields the edit left.
void RemindersView::undo()
{
    if (!m_lastEdit || m_inFlight)
        return;
    // A copy, because setLastEdit() clears the member while these values are still needed.
    const ReminderEdit pending = *m_lastEdit;
    // Checked against the wall clock as well as by the timer, which can lag behind it, for example
    // after the clock was set forward.
    if (SnapshotClock::systemNow() >= pending.expires) {
        undoFailed(ReminderFailure::expired);
        return;
    }
    if (!isLive()) {
        // The sample must still be as the edit left it, or the undo would overwrite a later
        // change.
        if (m_mockEdits.value(pending.reminderID) != pending.after) {
            undoFailed(ReminderFailure::changed);
            return;
        }
        m_mockEdits.insert(pending.reminderID, pending.before);
        setLastEdit(std::nullopt);
        m_editError.reset();
        m_noticeExpiry.stop();
        relayout();
        return;
    }
    RemindersService* s = service();
    if (!s) {
        undoFailed(ReminderFailure::unavailable);
        return;
    }
    m_inFlight = true;
    // The same write as for an edit with the two states swapped: after is what is expected now,
    // before is what to restore.
    s->write(pending.reminderID, pending.after, pending.before, this, [this, pending](const ReminderResult<ReminderFields>& result) {
        m_inFlight = false;
        RemindersService* s = isLive() ? service() : nullptr;
        if (!result.ok() || !s) {
            undoFailed(result.ok() ? ReminderFailure::unavailable : result.failure());
            return;
        }
        s->applyEdit(pending.reminderID, result.value());
        s->forceRefreshAll();
        // The undo may have expired or been cleared while the write ran, so it is removed only if
        // it is still the one taken back.
        if (m_lastEdit && m_lastEdit->id == pending.id)
            setLastEdit(std::nullopt);
        m_editError.reset();
        m_noticeExpiry.stop();
        relayout();
    });
}

} // namespace qv
