#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUuid>
#include <optional>
#include <variant>

namespace qv {

// A reminder's due date as the store keeps it: a day, and for a timed
// reminder an hour with an optional minute and second, read in their own time
// zone (an IANA id) or, without one, in the local zone.
struct DueComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<QString> timeZone;

    bool hasTime() const { return hour.has_value(); }
    QDate date() const { return QDate(year, month, day); }
    friend bool operator==(const DueComponents&, const DueComponents&) = default;
};

// The editable fields of one stored reminder, read with it. The modification
// time takes part in the comparison, so a change made anywhere else makes an
// earlier snapshot unequal.
struct ReminderFields {
    std::optional<DueComponents> due;
    bool completed = false;
    std::optional<QDateTime> completionDate;
    std::optional<QDateTime> modified;
    friend bool operator==(const ReminderFields&, const ReminderFields&) = default;
};

// Why an edit of a reminder did not happen: the stored reminder no longer
// matches what was shown, it cannot be edited (no access, gone, read-only
// list, no such day), an undo came too late, or the store refused to save.
enum class ReminderFailure { changed, unavailable, expired, save };

// A value, or the edit failure that stood in its way.
template <typename T>
class ReminderResult {
public:
    ReminderResult(T value) : m_value(std::move(value)) {}
    ReminderResult(ReminderFailure failure) : m_value(failure) {}

    bool ok() const { return std::holds_alternative<T>(m_value); }
    const T& value() const { return std::get<T>(m_value); }
    ReminderFailure failure() const { return std::get<ReminderFailure>(m_value); }

private:
    std::variant<T, ReminderFailure> m_value;
};

// One written edit of a reminder, kept so that it can be undone for a while.
struct ReminderEdit {
    using Failure = ReminderFailure;
    // The two edits of a tile's row: the checkbox and the move to tomorrow.
    enum class Action { toggle, tomorrow };

    QUuid id;
    QString reminderID;
    ReminderFields before;
    ReminderFields after;
    QDateTime expires;

    // The due date moved to the day after `now`'s day, keeping the time of day
    // (a time in a clock-change gap moves to the next existing hour with its
    // minutes, a repeated one takes the first); a reminder without a due date
    // becomes due all day tomorrow. Fails as unavailable when that day or time
    // cannot be formed.
    static ReminderResult<DueComponents> tomorrow(const std::optional<DueComponents>& due, const QDateTime& now,
                                                 const QTimeZone& local);
    // The moment the components denote: a timed due date in its own zone (the
    // local one without), an all-day one at the start of its day in `local`.
    static std::optional<QDateTime> date(const std::optional<DueComponents>& due, const QTimeZone& local);
    // Whether the due date's day is the day after `now`'s.
    static bool isTomorrow(const std::optional<DueComponents>& due, const QDateTime& now, const QTimeZone& local);

    // The zone the components are read in.
    static QTimeZone zoneFor(const std::optional<DueComponents>& due, const QTimeZone& local);
    // The instant a wall time of `zone` names: the first of a repeated time,
    // the first existing one after a time inside a gap. None for no such day or time.
    static std::optional<QDateTime> resolve(const QDate& day, const QTime& time, const QTimeZone& zone);

    friend bool operator==(const ReminderEdit&, const ReminderEdit&) = default;
};

} // namespace qv
