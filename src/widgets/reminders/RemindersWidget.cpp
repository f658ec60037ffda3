/*
 * Turns settings, service state and the current time into what a Reminders tile shows: which list,
 * in what order, how many rows, with what spacing and texts. For a live tile, status and liveItems
 * read the same service state and last good list, and between them decide whether a state view or
 * rows appear. For the samples, mockItems builds the rows, target works out the fields an edit
 * leads to, and withEdits lays such fields over the samples. fittingRows and spread share metrics,
 * so both need the same size, compact flag and measured heights. Apart from the definition and the
 * title collator nothing is kept between calls; callers pass in the time and the last good list.
 */
#include "widgets/reminders/RemindersWidget.h"

#include "look/Theme.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/reminders/RemindersOptions.h"
#include "widgets/reminders/RemindersSettingsView.h"
#include "widgets/reminders/RemindersView.h"

#include <QCollator>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

using State = RemindersService::State;

const WidgetDefinition& RemindersWidget::definition()
{
    // Built once on the first call and then shared, so the returned reference stays valid for the
    // rest of the run. The tile is created without a parent.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new RemindersView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* {
            // The service getter is itself optional: calling an empty std::function would throw,
            // so the settings view gets a null service instead.
            return new RemindersSettingsView(instance, instance.services.reminders ? instance.services.reminders() : nullptr,
                                             chrome);
        },
    };
    return definition;
}

RemindersService::Filter RemindersWidget::filter(const WidgetInstance* instance)
{
    RemindersService::Filter f;
    // The list ID is read only while the scope is "list". A list picked earlier and still stored
    // therefore has no effect under another scope.
    if (RemindersOptions::scope().is(instance, QStringLiteral("list")))
        f.listID = RemindersOptions::listID().stored(instance);
    f.includeCompleted = RemindersOptions::showCompleted().stored(instance) == QStringLiteral("on");
    return f;
}

bool RemindersWidget::sortsByPriority(const WidgetInstance* instance)
{
    return RemindersOptions::sort().is(instance, QStringLiteral("priority"));
}

// Returns the state view that should replace the rows, or nothing when rows can be shown. A seeded
// state wins over everything, even on a tile that is not live; a seed with another text falls
// through to the normal rules.
std::optional<RemindersWidget::Status> RemindersWidget::status(const std::optional<QString>& seededState, bool live,
                                                               const State& state,
                                                               const std::optional<QList<ReminderItem>>& lastGood)
{
    using K = Status::Kind;
    if (seededState) {
        if (*seededState == QLatin1String("loading"))
            return Status{K::loading, {}};
        if (*seededState == QLatin1String("denied") || *seededState == QLatin1String("consent"))
            return Status{K::denied, {}};
        if (*seededState == QLatin1String("error"))
            return Status{K::error, L(QStringLiteral("data.offline"), QStringLiteral("No connection"))};
    }
    if (!live)
        return std::nullopt;
    switch (state.kind) {
    case State::Kind::ready:
        return std::nullopt;
    case State::Kind::error:
        // A failed read does not take away rows that were read before: the error shows only when
        // there is no last good list. The denied state below makes no such exception, because a
        // list must not stay on screen once access is gone.
        return lastGood ? std::nullopt : std::optional<Status>(Status{K::error, state.message});
    case State::Kind::denied:
        return Status{K::denied, {}};
    case State::Kind::idle:
    case State::Kind::loading:
        break;
    }
    // Idle and loading both end here, so a reload keeps the old rows and only the very first read
    // shows the loading view.
    return lastGood ? std::nullopt : std::optional<Status>(Status{K::loading, {}});
}

// Nothing returned means there is no live list to show, which differs from an empty list: a ready
// state with no reminders returns an empty list. While loading or after an error the last good
// list stands in, matching the cases where status returns nothing.
std::optional<QList<ReminderItem>> RemindersWidget::liveItems(bool live, const State& state,
                                                              const std::optional<QList<ReminderItem>>& lastGood)
{
    if (!live)
        return std::nullopt;
    if (state.kind == State::Kind::ready)
        return state.items;
    if (state.kind == State::Kind::denied)
        return std::nullopt;
    return lastGood;
}

QList<ReminderItem> RemindersWidget::sorted(QList<ReminderItem> items, bool byPriority)
{
    // Titles as a file manager orders names: runs of digits by their value.
    static QCollator collator = [] {
        QCollator c(Localization::locale());
        c.setNumericMode(true);
        return c;
    }();
    // Reminders without a due date count as the latest possible moment and so come last. Equal
    // moments fall back to the title and then to the ID, which keeps the order the same from one
    // refresh to the next.
    const auto dueBefore = [](const ReminderItem& a, const ReminderItem& b) {
        const qint64 da = a.dueDate ? a.dueDate->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
        const qint64 db = b.dueDate ? b.dueDate->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
        if (da != db)
            return da < db;
        if (const int c = collator.compare(a.title, b.title); c != 0)
            return c < 0;
        return a.id < b.id;
    };
    // Priority 0 means none and must not sort ahead of 1, so it becomes the largest rank. The
    // samples, with priorities 1, 5, 0 and 0, keep that order, the last two being settled by due
    // date.
    const auto rank = [](int priority) { return priority == 0 ? std::numeric_limits<int>::max() : priority; };
    std::stable_sort(items.begin(), items.end(), [&](const ReminderItem& a, const ReminderItem& b) {
        if (byPriority && rank(a.priority) != rank(b.priority))
            return rank(a.priority) < rank(b.priority);
        return dueBefore(a, b);
    });
    return items;
}

// The nominal measures for a size, in three steps whose order matters: the size's own values, then
// the compact ones, then those of the wide size. Compact replaces the huge size's row spacing of 5
// with 3, and the wide step must come last to take back the header and padding that compact has
// just set.
RemindersWidget::ListMetrics RemindersWidget::metrics(WidgetSize size, bool compact)
{
    using S = WidgetSize;
    ListMetrics m;
    switch (size) {
    case S::small:
    case S::banner:
        m.listHeight = 76;
        break;
    case S::wide:
        m.listHeight = 76;
        m.rowHeight = 23;
        m.spreadCap = std::nullopt;
        break;
    case S::huge:
    case S::grand:
    case S::extraLarge:
        m.listHeight = 292;
        m.rowHeight = 46;
        m.rowSpacing = 5;
        m.spreadCap = 18;
        break;
    default: // tall, large, wideTall, panorama
        break;
    }
    if (compact) {
        m.padding = 8;
        m.header = 18;
        m.further = 4;
        m.rowSpacing = 3;
    }
    if (size == S::wide) {
        m.padding = 16;
        m.header = 0;
        m.further = 0;
        m.more = 0;
        m.rowSpacing = compact ? 3 : 4;
    }
    return m;
}

namespace {
// The smallest gap two rows may be squeezed to. Subtracting the normal row spacing from it gives
// the largest allowed change: with a spacing of 3 that is -2.
constexpr double kTightestGap = 1;

// The change of each gap between `rows` rows that makes them fill `height`
// exactly: below zero when they overflow it.
double closingGap(const RemindersWidget::ListMetrics& m, int rows, double height, double row)
{
    // Needs at least two rows, since the slack is divided among the gaps between them; both
    // callers check this first.
    const double slack = height - (m.rowSpacing * (rows - 1) + m.header + m.padding + m.further + row * rows);
    return slack / (rows - 1);
}
} // namespace

// Returns how many of the total rows to show; a result below the total leaves room for the line
// that counts the rest. Example for compact huge, rows of 46 and a height of 220: (3 + 220 - 30) /
// 49 gives 3 whole rows. Four rows need 223, so each of the three gaps would shrink by 1, within
// the allowed 2, and a total of 4 is shown in full.
int RemindersWidget::fittingRows(WidgetSize size, int total, bool compact, double contentHeight, double rowHeight)
{
    const ListMetrics m = metrics(size, compact);
    // Before the tile has been measured the heights are zero, and the nominal ones from metrics
    // stand in.
    const double height = contentHeight > 0 ? contentHeight : m.listHeight;
    const double row = rowHeight > 0 ? rowHeight : m.rowHeight;
    const double step = m.rowSpacing + row;
    // The last row has no gap after it, so one spacing is added to the height before dividing by
    // row plus gap.
    const int fit = int(std::trunc((m.rowSpacing + height - m.padding - m.header - m.further) / step));
    // A single reminder is shown even where less than one row fits, and a negative total becomes
    // 0.
    if ((fit >= 1 && total <= fit) || (fit < 1 && total <= 1))
        return std::max(total, 0);
    // Every row fits when the gaps close up (to a point each): better than a
    // "+1 more" line standing in the room the last row would take.
    if (total >= 2 && contentHeight > 0 && rowHeight > 0
        && closingGap(m, total, height, row) >= kTightestGap - m.rowSpacing)
        return total;
    const int beside = int(std::trunc((m.rowSpacing + height - m.more - m.padding - m.header - m.further) / step));
    // At least one row stays, however little room the counting line leaves.
    return std::max(beside, 1);
}

// Returns the change to the normal row spacing, negative when the gaps must close. Compact huge
// with four rows of 46: a height of 220 is 3 short, giving -1 for each of three gaps; a height of
// 300 leaves 77, or 19.25 a row, which the cap cuts to 18. Hidden rows, fewer than two rows or
// unmeasured heights give 0.
double RemindersWidget::spread(WidgetSize size, int shown, int overflow, bool compact, double contentHeight, double rowHeight)
{
    if (overflow != 0 || shown < 2 || size == WidgetSize::wide || contentHeight <= 0 || rowHeight <= 0)
        return 0;
    const ListMetrics m = metrics(size, compact);
    const double slack = contentHeight - (m.rowSpacing * (shown - 1) + m.header + m.padding + m.further + rowHeight * shown);
    if (slack < 0)
        return std::max(closingGap(m, shown, contentHeight, rowHeight), kTightestGap - m.rowSpacing);
    // Spare room is shared among the rows, not the gaps as in the overflowing case, so one share
    // is left over beyond the gaps.
    const double each = slack / shown;
    if (each <= 0)
        return 0;
    return m.spreadCap ? std::min(each, *m.spreadCap) : each;
}

// Compares dates in local time, so two moments given in different zones are matched by the user's
// own calendar. An invalid moment matches nothing, not even another invalid one.
bool RemindersWidget::sameDay(const QDateTime& a, const QDateTime& b)
{
    return a.isValid() && b.isValid() && a.toLocalTime().date() == b.toLocalTime().date();
}

// A reminder with a time is overdue as soon as that moment has passed; one with only a date stays
// on time through its whole day and turns overdue at the next local midnight.
bool RemindersWidget::isOverdue(const ReminderItem& item, const QDateTime& now, bool seededDone)
{
    if (!item.dueDate || item.isCompleted || seededDone)
        return false;
    if (item.dueHasTime)
        return *item.dueDate < now;
    return item.dueDate->toLocalTime().date() < now.toLocalTime().date();
}

namespace {

// The short time in this computer's zone as it is now, not as it was when the
// formatter was first made.
QString shortTime(const QDateTime& moment)
{
    return Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::shortStyle,
                            QString::fromUtf8(QTimeZone::systemTimeZoneId()))
        ->format(moment);
}

} // namespace

QString RemindersWidget::relative(const QDateTime& due, const QDateTime& now)
{
    if (sameDay(due, now)) {
        const QString time = shortTime(due);
        return L(QStringLiteral("reminders.today"), QStringLiteral("Today %@"), time);
    }
    // A day or more away counts calendar days: the day after tomorrow at 08:00
    // is "in 2 days" even when fewer than 48 hours remain.
    const qint64 seconds = now.secsTo(due);
    const qint64 days = now.toLocalTime().date().daysTo(due.toLocalTime().date());
    // Nearer than 24 hours the real moment is used: at 20:00, something due at 09:00 tomorrow is
    // 13 hours off, not a day. From seven calendar days on the real moment is used as well.
    if (std::abs(seconds) >= 86400 && days != 0 && std::abs(days) < 7)
        return Formatters::relativeShort(now.addSecs(days * 86400), now);
    return Formatters::relativeShort(due, now);
}

QString RemindersWidget::dueString(const ReminderItem& item, bool compact, const QDateTime& now)
{
    if (!item.dueDate)
        return L(QStringLiteral("reminders.noDueDate"), QStringLiteral("No due date"));
    if (!item.dueHasTime)
        return Formatters::relativeDay(item.dueDate->toLocalTime().date(), now.toLocalTime().date());
    // The compact form drops the word for today and leaves the bare time; on other days it reads
    // the same as the full form.
    if (compact && sameDay(*item.dueDate, now))
        return shortTime(*item.dueDate);
    return relative(*item.dueDate, now);
}

// The sample dates are counted from the given time, so the tile looks current on whatever day it
// is shown. The first sample, due yesterday at 09:00, is always overdue, and the second turns
// overdue once 18:00 today has passed.
QList<ReminderItem> RemindersWidget::mockItems(const QDateTime& now)
{
    struct Sample {
        const char* id;
        const char* titleKey;
        const char* title;
        int dayOffset;
        int hour;
        const char* listKey;
        const char* list;
        float r, g, b;
        int priority;
    };
    static constexpr Sample samples[] = {
        {"mock-1", "reminders.mock.1", "Reply to Maya", -1, 9, "reminders.mock.list.personal", "Personal", 1, 0.27f, 0.23f, 1},
        {"mock-2", "reminders.mock.2", "Pick up groceries", 0, 18, "reminders.mock.list.home", "Home", 0.2f, 0.6f, 1, 5},
        {"mock-3", "reminders.mock.3", "Submit expense report", 1, 12, "reminders.mock.list.work", "Work", 1, 0.72f, 0.2f, 0},
        {"mock-4", "reminders.mock.4", "Water the plants", 2, 8, "reminders.mock.list.home", "Home", 0.3f, 0.78f, 0.4f, 0},
    };
    const QTimeZone local = QTimeZone::systemTimeZone();
    const QDate today = now.toTimeZone(local).date();
    QList<ReminderItem> out;
    for (const Sample& s : samples) {
        QDate day = today.addDays(s.dayOffset);
        if (!day.isValid())
            day = today;
        const auto due = ReminderEdit::resolve(day, QTime(s.hour, 0), local);
        // The day and time are read back from the resolved moment, so the edit fields agree with
        // the due date even if resolving moved it.
        const QDate dueDay = due ? due->toTimeZone(local).date() : day;
        ReminderItem item;
        item.id = QString::fromLatin1(s.id);
        item.title = L(QString::fromLatin1(s.titleKey), QString::fromLatin1(s.title));
        item.dueDate = due ? due : std::optional<QDateTime>(day.startOfDay(local));
        item.calendarColor = QColor::fromRgbF(s.r, s.g, s.b, 1);
        item.listName = L(QString::fromLatin1(s.listKey), QString::fromLatin1(s.list));
        item.priority = s.priority;
        item.dueHasTime = true;
        item.canEdit = true;
        const QTime dueTime = due ? due->toTimeZone(local).time() : QTime(s.hour, 0);
        // The samples carry edit fields because target refuses an item without them; with these,
        // checking and moving work on samples too.
        item.editFields = ReminderFields{DueComponents{dueDay.year(), dueDay.month(), dueDay.day(), dueTime.hour(),
                                                       dueTime.minute(), std::nullopt, std::nullopt},
                                         false, std::nullopt, std::nullopt};
        out.append(item);
    }
    return out;
}

// An edit replaces all of a sample's fields, and the shown values are derived from them again so
// the two cannot drift apart. Edits for an unknown ID are ignored.
QList<ReminderItem> RemindersWidget::withEdits(QList<ReminderItem> samples, const QHash<QString, ReminderFields>& edits,
                                               bool includeCompleted)
{
    const QTimeZone local = QTimeZone::systemTimeZone();
    for (ReminderItem& item : samples) {
        const auto it = edits.constFind(item.id);
        if (it == edits.constEnd())
            continue;
        item.editFields = *it;
        item.isCompleted = it->completed;
        item.dueDate = ReminderEdit::date(it->due, local);
        item.dueHasTime = it->due && it->due->hasTime();
    }
    // Filtering comes after the edits, so a sample that was just checked off disappears too unless
    // completed ones are included.
    if (!includeCompleted)
        samples.removeIf([](const ReminderItem& i) { return i.isCompleted; });
    return samples;
}

// Computes the complete fields an edit should lead to and stores nothing itself. It starts from a
// copy of the present fields, so whatever the action does not touch is carried over unchanged.
ReminderResult<ReminderFields> RemindersWidget::target(const ReminderItem& item, ReminderEdit::Action action, const QDateTime& now)
{
    if (!item.editFields)
        return ReminderFailure::unavailable;
    ReminderFields target = *item.editFields;
    if (action == ReminderEdit::Action::tomorrow) {
        // A completed reminder cannot be moved to tomorrow; it is reported as changed, which
        // failureText turns into a request to check its current details.
        if (item.editFields->completed)
            return ReminderFailure::changed;
        const auto due = ReminderEdit::tomorrow(item.editFields->due, now, QTimeZone::systemTimeZone());
        if (!due.ok())
            return due.failure();
        target.due = due.value();
        return target;
    }
    target.completed = !item.editFields->completed;
    // The completion date follows the flag: set to now when checking, cleared when unchecking, so
    // an open reminder keeps no old date.
    target.completionDate = target.completed ? std::optional<QDateTime>(now) : std::nullopt;
    return target;
}

QString RemindersWidget::failureText(ReminderFailure failure)
{
    if (failure == ReminderFailure::changed)
        return L(QStringLiteral("reminders.editChanged"), QStringLiteral("This reminder changed. Check its current details."));
    return L(QStringLiteral("reminders.err.save"), QStringLiteral("Couldn\u2019t update reminder"));
}

QColor RemindersWidget::overdueColor(const Theme& theme, bool keepsPicked)
{
    // Bright primary text implies a dark background, where a fixed light red is readable.
    // Otherwise a dark red goes through the theme's label ink, which also takes account of
    // keepsPicked.
    if (theme.textPrimary.green > 0.5)
        return QColor::fromRgbF(1.0f, 0.5f, 0.46f, 1.0f);
    return theme.labelInk(ThemeColor::fromQColor(QColor::fromRgbF(0.78f, 0.15f, 0.17f, 1.0f)), keepsPicked).toQColor();
}

} // namespace qv
