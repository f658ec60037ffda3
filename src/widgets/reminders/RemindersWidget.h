#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"
#include "services/reminders/RemindersService.h"

#include <QHash>
#include <QList>
#include <optional>

namespace qv {

// The "reminders" kind: its catalogue metadata, traits and views, and the
// rules its tile decides by: the filter its settings ask for, its state, the
// order and number of its rows, its due texts, the samples and the targets
// of its edits.
struct RemindersWidget {
    RemindersWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The reading the settings ask for: one list only while "scope" is
    // exactly "list"; completed ones only while "showCompleted" is exactly "on".
    static RemindersService::Filter filter(const WidgetInstance* instance);
    // "sort" is exactly "priority"; any other text sorts by due date.
    static bool sortsByPriority(const WidgetInstance* instance);

    // Why the tile cannot show its list.
    struct Status {
        enum class Kind { loading, denied, error };
        Kind kind = Kind::loading;
        QString message; // error
        friend bool operator==(const Status&, const Status&) = default;
    };
    // A seeded "_state" first (pictures only), then the live reading.
    static std::optional<Status> status(const std::optional<QString>& seededState, bool live,
                                        const RemindersService::State& state,
                                        const std::optional<QList<ReminderItem>>& lastGood);
    // The live reading's items: the ready list, else the last good one.
    static std::optional<QList<ReminderItem>> liveItems(bool live, const RemindersService::State& state,
                                                        const std::optional<QList<ReminderItem>>& lastGood);

    // Due date (none last), then title in numeric order, then id; or
    // priority (none last) first. Stable.
    static QList<ReminderItem> sorted(QList<ReminderItem> items, bool byPriority);

    // What one size lays its list out with.
    struct ListMetrics {
        double listHeight = 184;
        double rowHeight = 30;
        double rowSpacing = 4;
        std::optional<double> spreadCap = 14;
        double padding = 6;
        double header = 22;
        double further = 5;
        double more = 22;
    };
    static ListMetrics metrics(WidgetSize size, bool compact);
    // How many rows fit in the list area (measured heights when above 0,
    // else the size's), leaving room for the "+N more" line when not all fit.
    static int fittingRows(WidgetSize size, int total, bool compact, double contentHeight = 0, double rowHeight = 0);
    // The extra gap per row that makes a list that fits fill its area.
    static double spread(WidgetSize size, int shown, int overflow, bool compact, double contentHeight, double rowHeight);

    // A timed reminder before `now`; a date-only one before today. Never a
    // completed one or one the "_done" seed lists.
    static bool isOverdue(const ReminderItem& item, const QDateTime& now, bool seededDone = false);
    static QString dueString(const ReminderItem& item, bool compact, const QDateTime& now);
    // "Today 6:00 PM" on the same day, else "in 1 day", "3 hr. ago".
    static QString relative(const QDateTime& due, const QDateTime& now);
    static bool sameDay(const QDateTime& a, const QDateTime& b);

    // The four samples: one overdue since yesterday, one due today.
    static QList<ReminderItem> mockItems(const QDateTime& now);
    // The samples with the tile's own edits applied; completed ones dropped
    // unless they are to be shown.
    static QList<ReminderItem> withEdits(QList<ReminderItem> samples, const QHash<QString, ReminderFields>& edits,
                                         bool includeCompleted);

    // The fields an edit writes: the box flipped (completed now, or reopened),
    // or the due date moved to tomorrow (a completed reminder: changed).
    static ReminderResult<ReminderFields> target(const ReminderItem& item, ReminderEdit::Action action, const QDateTime& now);
    // What a failed edit says.
    static QString failureText(ReminderFailure failure);
    static constexpr int undoSeconds = 8;
    static constexpr int noticeMs = 5000;

    // The colour of overdue texts: a light red on dark tiles, else a dark red
    // made readable on the surface.
    static QColor overdueColor(const Theme& theme, bool keepsPicked);
};

} // namespace qv
