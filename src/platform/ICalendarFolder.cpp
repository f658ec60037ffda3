/*
 * Reads a folder of .ics files into calendar documents, expands their events over a window of time
 * and watches the folder for changes. ICalendarFolder lists and reads the files;
 * ICalendarDocument::parse() cuts the text into components and gives them to libical one at a
 * time; occurrences() later turns components into dated instances, with RuleWalk stepping through
 * the recurrence rules. An ICalendarBudget passed along counts steps and stops the work when it is
 * cancelled or out of processor time. A stopped parse keeps nothing, while a stopped expansion
 * keeps what it has and notes the rest as unexpanded.
 */
#include "ICalendarFolder.h"

#include "MailboxFolder.h"
#include "platform/FileWatch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include "platform/ICalLibrary.h"
#include <sys/stat.h>
#include <cstring>
#include <ctime>
#include <limits>
#include "platform/OffMainThread.h"

namespace qv::platform {

// The fallback table is static so that it outlives this call when load() answers with a reference
// to it.
const ICalCalls& libical()
{
    static const ICalCalls silent{QV_ICAL_CALLS(QV_LIBRARY_SILENT)};
    return LibraryCalls::load({"ical", "libical3"}, silent);
}

namespace {

// libical keeps error state and zone caches in globals; one reader at a time.
QMutex& icalLock()
{
    // parse() and occurrences() take this lock, and the helpers that call libical expect it to be
    // held already. It is not recursive: a helper that took it again would deadlock.
    static QMutex lock;
    return lock;
}

// Components beyond this number are dropped; the document still counts as complete.
constexpr int maxComponents = 50000;
// Instances a series may take however many share the budget: a daily event
// over the weeks shown.
constexpr qint64 minSeriesShare = 64;

// Processor time of the calling thread alone, so waiting for a lock or the disk costs nothing. A
// start value taken on one thread means nothing on another: a budget has to be made and used on
// the same thread.
qint64 threadCpuNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A text of outside input cut to a cap, never inside a surrogate pair.
QString capped(QString s, int cap)
{
    if (s.size() <= cap)
        return s;
    // With a cap of 3, two letters followed by a surrogate pair would be cut after the pair's
    // first half; that half is dropped too and two letters remain.
    qsizetype n = cap;
    if (n > 0 && s.at(n - 1).isHighSurrogate())
        --n;
    s.truncate(n);
    return s;
}

// The zone a TZID names, or an invalid zone when the system knows none.
QTimeZone resolveZone(const QString& tzid)
{
    // Only ids the system lists: Qt would read any word as a POSIX zone rule.
    const QByteArray raw = tzid.trimmed().toUtf8();
    if (QTimeZone::isTimeZoneIdAvailable(raw))
        return QTimeZone(raw);
    // Writers put a path before the IANA id ("/freeassociation.sourceforge.net/Europe/Berlin").
    for (qsizetype slash = raw.indexOf('/'); slash >= 0; slash = raw.indexOf('/', slash + 1)) {
        // Leading path parts are taken off one at a time, so the longest ending the system knows
        // wins. For the id above, the first slash leaves an unknown name and the second leaves
        // "Europe/Berlin".
        const QByteArray rest = raw.mid(slash + 1);
        if (!rest.isEmpty() && QTimeZone::isTimeZoneIdAvailable(rest))
            return QTimeZone(rest);
    }
    // Some writers use Windows zone names, such as "W. Europe Standard Time", which this maps to
    // an IANA id.
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(raw);
    if (!iana.isEmpty() && QTimeZone::isTimeZoneIdAvailable(iana))
        return QTimeZone(iana);
    return {};
}

// Floating times follow the system zone of the moment, so it is never cached.
QTimeZone cachedZone(const QString& tzid)
{
    if (tzid.trimmed().isEmpty())
        return QTimeZone::systemTimeZone();
    // A lock of its own, since ICalendarTime::zone() comes here without icalLock() as well as
    // under it. Nothing called while it is held takes icalLock(), so the two cannot block each
    // other.
    static QMutex lock;
    static QHash<QString, QTimeZone> zones;
    QTimeZone zone;
    {
        QMutexLocker locker(&lock);
        const auto found = zones.constFind(tzid);
        if (found != zones.constEnd()) {
            zone = *found;
        } else {
            // An invalid zone is stored too, so an unknown id is searched for once. After 512 ids
            // nothing more is stored and further ones are resolved on each call.
            zone = resolveZone(tzid);
            if (zones.size() < 512)
                zones.insert(tzid, zone);
        }
    }
    // The fallback is applied after the cache, so an unknown id follows the system zone when that
    // changes.
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

QString text(const char* raw) { return raw ? QString::fromUtf8(raw) : QString(); }

QString textOf(icalproperty* p)
{
    icalvalue* v = libical().property_get_value(p);
    if (!v)
        return {};
    switch (libical().value_isa(v)) {
    case ICAL_TEXT_VALUE:
        return text(libical().value_get_text(v));
    case ICAL_X_VALUE:
        return text(libical().value_get_x(v));
    default:
        // Values without a text getter, a recurrence rule among them, are written out as iCalendar
        // text. libical lends that string from a ring of temporary buffers, so it is copied into a
        // QString at once.
        return text(libical().value_as_ical_string(v));
    }
}

// None for a null time or a day that does not exist. A DATE leaves `time` unset, which is what
// marks it as a whole day later on, and its TZID is ignored.
std::optional<ICalendarTime> fromIcal(const icaltimetype& t, const QString& tzid)
{
    if (libical().time_is_null_time(t))
        return std::nullopt;
    ICalendarTime out;
    out.date = QDate(t.year, t.month, t.day);
    if (!out.date.isValid())
        return std::nullopt;
    if (!libical().time_is_date(t)) {
        // QTime refuses a second of 60, so a leap second becomes 59 rather than an invalid time.
        out.time = QTime(std::clamp(t.hour, 0, 23), std::clamp(t.minute, 0, 59), std::clamp(t.second, 0, 59));
        // The UTC mark outranks a TZID, which is dropped in that case.
        out.utc = libical().time_is_utc(t);
        if (!out.utc)
            out.tzid = tzid;
    }
    return out;
}

// Empty without a TZID; zone() then reads the time as floating, in the system's zone.
QString tzidOf(icalproperty* p)
{
    icalparameter* param = libical().property_get_first_parameter(p, ICAL_TZID_PARAMETER);
    return param ? text(libical().parameter_get_tzid(param)) : QString();
}

std::optional<ICalendarTime> timeOf(icalproperty* p)
{
    icalvalue* v = libical().property_get_value(p);
    if (!v)
        return std::nullopt;
    const QString tzid = tzidOf(p);
    switch (libical().value_isa(v)) {
    case ICAL_DATE_VALUE:
        return fromIcal(libical().value_get_date(v), tzid);
    case ICAL_DATETIME_VALUE:
        return fromIcal(libical().value_get_datetime(v), tzid);
    case ICAL_DATETIMEPERIOD_VALUE: {
        // This value holds either a plain time or a period, and the null time tells which. A
        // period contributes its start; its length is not kept.
        const icaldatetimeperiodtype dp = libical().value_get_datetimeperiod(v);
        return libical().time_is_null_time(dp.time) ? fromIcal(dp.period.start, tzid) : fromIcal(dp.time, tzid);
    }
    case ICAL_PERIOD_VALUE:
        return fromIcal(libical().value_get_period(v).start, tzid);
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> momentOf(icalproperty* p)
{
    const auto t = timeOf(p);
    if (!t)
        return std::nullopt;
    return t->toDateTime();
}

// "#rrggbb", "#rrggbbaa" (alpha last, as calendar apps write it) or a CSS name.
std::optional<QColor> colorFrom(const QString& written)
{
    const QString s = written.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    if (s.startsWith(QLatin1Char('#')) && s.size() == 9) {
        bool ok = false;
        // Handled apart because QColor reads eight hex digits with alpha first. "#ff000080" gives
        // red 255, green 0, blue 0 and alpha 128.
        const uint rgba = s.mid(1).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return QColor(int(rgba >> 24), int((rgba >> 16) & 0xff), int((rgba >> 8) & 0xff), int(rgba & 0xff));
    }
    const QColor c = QColor::fromString(s);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}

// Reads one VEVENT or VTODO into plain fields, so nothing of libical is needed afterwards. A
// property that is repeated replaces the earlier one, except for the rule, where the first counts,
// and EXDATE and RDATE, which add up. A property newly handled here must also be named in
// readProperty(), or libical is not given its line.
ICalendarComponent componentFrom(icalcomponent* c, ICalendarKind kind)
{
    ICalendarComponent out;
    out.kind = kind;
    // libical keeps the position of this walk inside the component, so nothing in the loop may
    // start another property walk on `c`.
    for (icalproperty* p = libical().component_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = libical().component_get_next_property(c, ICAL_ANY_PROPERTY)) {
        switch (libical().property_isa(p)) {
        case ICAL_UID_PROPERTY:
            out.uid = capped(textOf(p).trimmed(), ICalendarDocument::maxUidChars);
            break;
        case ICAL_SUMMARY_PROPERTY:
            out.summary = capped(textOf(p), ICalendarDocument::maxTitleChars);
            break;
        case ICAL_DESCRIPTION_PROPERTY:
            out.description = capped(textOf(p), ICalendarDocument::maxTextChars);
            break;
        case ICAL_LOCATION_PROPERTY:
            out.location = capped(textOf(p), ICalendarDocument::maxTitleChars);
            break;
        case ICAL_STATUS_PROPERTY:
            out.status = capped(textOf(p).trimmed().toUpper(), 64);
            break;
        case ICAL_DTSTART_PROPERTY:
            out.start = timeOf(p);
            break;
        case ICAL_DTEND_PROPERTY:
            out.end = timeOf(p);
            break;
        case ICAL_DUE_PROPERTY:
            out.due = timeOf(p);
            break;
        case ICAL_RECURRENCEID_PROPERTY:
            out.recurrenceId = timeOf(p);
            break;
        case ICAL_EXDATE_PROPERTY:
            // Dates past the cap are dropped without a sign; the cap bounds the sets built from
            // them in occurrences().
            if (out.exdates.size() < ICalendarDocument::maxDatesPerComponent)
                if (auto t = timeOf(p))
                    out.exdates << *t;
            break;
        case ICAL_RDATE_PROPERTY:
            if (out.rdates.size() < ICalendarDocument::maxDatesPerComponent)
                if (auto t = timeOf(p))
                    out.rdates << *t;
            break;
        case ICAL_DURATION_PROPERTY: {
            const icaldurationtype d = libical().property_get_duration(p);
            // A malformed duration leaves the field unset, and spanOf() falls back to its default
            // length.
            if (!libical().durationtype_is_bad_duration(d))
                out.durationSeconds = libical().durationtype_as_int(d);
            break;
        }
        case ICAL_COMPLETED_PROPERTY:
            out.completed = momentOf(p);
            break;
        case ICAL_LASTMODIFIED_PROPERTY:
            out.lastModified = momentOf(p);
            break;
        case ICAL_PRIORITY_PROPERTY: {
            const int priority = libical().property_get_priority(p);
            // iCalendar priorities run from 0 to 9, where 0 means undefined; a number outside
            // becomes 0.
            out.priority = priority >= 0 && priority <= 9 ? priority : 0;
            break;
        }
        case ICAL_RRULE_PROPERTY:
            if (out.rrule.isEmpty())
                out.rrule = capped(textOf(p).trimmed(), 4096);
            break;
        default:
            break;
        }
    }
    return out;
}

// Adds one calendar to `doc`. It may run several times for one document, so names and colours
// found earlier are kept in mind. NAME and X-WR-CALNAME are returned apart because parse() prefers
// the first, whichever came first in the file.
void readCalendar(icalcomponent* calendar, ICalendarKinds kinds, ICalendarDocument& doc, QString& name,
                  QString& wrName)
{
    for (icalproperty* p = libical().component_get_first_property(calendar, ICAL_ANY_PROPERTY); p;
         p = libical().component_get_next_property(calendar, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind k = libical().property_isa(p);
        if (k == ICAL_NAME_PROPERTY && name.isEmpty()) {
            name = capped(textOf(p).trimmed(), ICalendarDocument::maxTitleChars);
        } else if (k == ICAL_COLOR_PROPERTY) {
            // COLOR replaces what was set before, also by Apple's property, while Apple's property
            // only fills a gap. A colour that cannot be read leaves the earlier one in place.
            if (auto c = colorFrom(textOf(p)))
                doc.color = c;
        } else if (k == ICAL_X_PROPERTY) {
            const QByteArray x = QByteArray(libical().property_get_x_name(p)).toUpper();
            if (x == "X-WR-CALNAME" && wrName.isEmpty())
                wrName = capped(textOf(p).trimmed(), ICalendarDocument::maxTitleChars);
            else if (x == "X-APPLE-CALENDAR-COLOR" && !doc.color)
                doc.color = colorFrom(textOf(p));
        }
    }
    for (icalcomponent* c = libical().component_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = libical().component_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        // The cap covers the whole document, not this calendar alone.
        if (int(doc.components.size()) >= maxComponents)
            return;
        const icalcomponent_kind k = libical().component_isa(c);
        if (k == ICAL_VEVENT_COMPONENT && kinds.testFlag(ICalendarKind::Event))
            doc.components.push_back(componentFrom(c, ICalendarKind::Event));
        else if (k == ICAL_VTODO_COMPONENT && kinds.testFlag(ICalendarKind::Todo))
            doc.components.push_back(componentFrom(c, ICalendarKind::Todo));
    }
}

// Which instance of a series a start is: the day for all-day events, else
// the moment in UTC, so a zone's writing of it does not matter.
QString keyOf(const QDateTime& start, bool allDay)
{
    // An all-day start on 1 July 2024 gives "20240701"; 09:00 that day in Berlin gives
    // "20240701T070000Z".
    if (allDay)
        return start.date().toString(QStringLiteral("yyyyMMdd"));
    return start.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// Gives the same key as the other overload for the same instance. RECURRENCE-ID and EXDATE can
// therefore be compared with instances even when one is written in UTC and the other with a TZID.
QString keyOf(const ICalendarTime& t)
{
    return t.isDate() ? t.date.toString(QStringLiteral("yyyyMMdd")) : keyOf(t.toDateTime(), false);
}

// The length of an event: `days` for all-day events, `seconds` for timed ones, the other staying
// 0. Days are kept as days because a day with a clock change does not last 86400 seconds.
struct Span {
    bool allDay = false;
    qint64 days = 0;
    qint64 seconds = 0;
};

// Needs c.start. A valid end outranks a duration, and negative lengths become 0. With neither, an
// all-day event lasts one day and a timed one has no length.
Span spanOf(const ICalendarComponent& c)
{
    Span s;
    s.allDay = c.start->isDate();
    if (c.end && c.end->isValid()) {
        // The end date is exclusive: 1 July to 3 July makes two days.
        if (s.allDay)
            s.days = std::max<qint64>(0, c.start->date.daysTo(c.end->date));
        else
            s.seconds = std::max<qint64>(0, c.start->toDateTime().secsTo(c.end->toDateTime()));
    } else if (c.durationSeconds) {
        // Part days are cut off: 36 hours are 129600 seconds and give one day.
        if (s.allDay)
            s.days = std::max<qint64>(0, *c.durationSeconds / 86400);
        else
            s.seconds = std::max<qint64>(0, *c.durationSeconds);
    } else if (s.allDay) {
        s.days = 1;
    }
    return s;
}

// Builds one instance from its start. `index` is the component's place in the document, by which
// occurrenceId() finds it again.
ICalendarOccurrence occurrenceAt(int index, const ICalendarTime& start, const Span& span)
{
    ICalendarOccurrence o;
    o.component = index;
    o.allDay = span.allDay;
    if (span.allDay) {
        const QTimeZone system = QTimeZone::systemTimeZone();
        o.start = start.date.startOfDay(system);
        // The days are added to the date before it is turned into a moment, so the end is a start
        // of day even when the clocks change in between.
        o.end = start.date.addDays(span.days).startOfDay(system);
    } else {
        o.start = start.toDateTime();
        // Timed events last a fixed number of elapsed seconds: one that spans a clock change ends
        // at a shifted wall time.
        o.end = o.start.addSecs(span.seconds);
    }
    if (o.end < o.start)
        o.end = o.start;
    return o;
}

// The window includes `from` and excludes `to`. An event that ends exactly at `from` is outside,
// but one without length that falls on `from` is inside, which is why it needs its own test.
bool touches(const ICalendarOccurrence& o, const QDateTime& from, const QDateTime& to)
{
    if (!o.start.isValid() || o.start >= to)
        return false;
    if (o.start == o.end)
        return o.start >= from;
    return o.end > from;
}

// Wall-clock seconds of a day and second, counted from 1970 as UTC is: the
// arithmetic a rule is walked in.
constexpr qint64 unixEpochDay = 2440588;
// 2 January 1970 at 01:00 gives 86400 + 3600 = 90000, whatever the zone.
qint64 naiveOf(const QDate& d, int secondOfDay) { return (d.toJulianDay() - unixEpochDay) * 86400 + secondOfDay; }
QDate dayOfNaive(qint64 naive)
{
    // Division in C++ rounds towards zero, so seconds before 1970 are shifted to round down: -1
    // gives (-1 - 86399) / 86400 = -1, the last day of 1969, where plain division would give 1
    // January 1970.
    return QDate::fromJulianDay((naive >= 0 ? naive / 86400 : (naive - 86399) / 86400) + unixEpochDay);
}

// Whole seconds from 1970, rounded up: instances fall on whole seconds, so
// one at or after the result is at or after `t`.
qint64 ceilSeconds(const QDateTime& t)
{
    const qint64 ms = t.toMSecsSinceEpoch();
    // 1500 ms becomes 2. For a negative value, dropping the remainder already rounds up: -1500 ms
    // becomes -1.
    return ms >= 0 ? (ms + 999) / 1000 : -((-ms) / 1000);
}

// A zone's offsets between two moments, to turn wall-clock seconds into UTC
// without a QDateTime per candidate.
class WallClock {
public:
    // Each segment holds the wall-clock second from which an offset applies. The first has no
    // lower bound and takes the offset at `fromUtc`.
    WallClock(const QTimeZone& zone, qint64 fromUtc, qint64 toUtc)
    {
        QDateTime at = QDateTime::fromSecsSinceEpoch(fromUtc, QTimeZone::utc());
        m_segments.push_back({std::numeric_limits<qint64>::min(), zone.offsetFromUtc(at)});
        if (!zone.hasTransitions())
            return;
        // Up to 16 changes are read, eight years of a zone that changes twice a year. The tests
        // also end the loop when the zone names no later change or the change lies past the
        // window.
        for (int i = 0; i < 16; ++i) {
            const QTimeZone::OffsetData t = zone.nextTransition(at);
            if (!t.atUtc.isValid() || t.atUtc <= at || t.atUtc.toSecsSinceEpoch() >= toUtc)
                break;
            // The start is the wall time just after the change. Berlin's spring change at 01:00
            // UTC has a new offset of 7200 seconds, so its segment begins at 03:00.
            m_segments.push_back({t.atUtc.toSecsSinceEpoch() + t.offsetFromUtc, t.offsetFromUtc});
            at = t.atUtc;
        }
    }
    // Takes the last segment that has begun. In Berlin a time of 02:30 skipped in spring still
    // uses the old offset and becomes 01:30 UTC; 02:30 in autumn, which happens twice, uses the
    // new offset and means the second one.
    qint64 toUtc(qint64 naive) const
    {
        int offset = m_segments.front().second;
        for (const auto& [since, o] : m_segments)
            if (naive >= since)
                offset = o;
        return naive - offset;
    }
    // With maxOffset(), lets RuleWalk turn the window into wall-clock bounds that hold whichever
    // offset applies.
    int minOffset() const
    {
        int m = m_segments.front().second;
        for (const auto& s : m_segments)
            m = std::min(m, s.second);
        return m;
    }
    int maxOffset() const
    {
        int m = m_segments.front().second;
        for (const auto& s : m_segments)
            m = std::max(m, s.second);
        return m;
    }

private:
    std::vector<std::pair<qint64, int>> m_segments;
};

// A recurrence rule read for walking: lists sorted, values checked.
struct Rule {
    icalrecurrencetype_frequency freq = ICAL_NO_RECURRENCE;
    int interval = 1;
    int count = 0;
    // An empty list means that the rule does not name the part. Negative numbers count from the
    // end of the month, year or set.
    QList<int> seconds, minutes, hours, monthDays, yearDays, weekNos, months, setPos;
    QList<std::pair<int, int>> days; // weekday (1 Monday … 7 Sunday), position (0: every)
    int weekStart = 1;
    // False when a value was out of range; RuleWalk::run() then walks nothing and answers that the
    // result is incomplete.
    bool valid = true;
};

// Copies one of libical's fixed arrays, which end early at a marker value. With `negatives`, the
// range is mirrored: 1 to 31 also admits -31 to -1 but not 0. `bad` is set and not cleared, so one
// flag gathers the outcome of several calls.
template <size_t N>
QList<int> listOf(const short (&values)[N], int low, int high, bool negatives, bool& bad)
{
    QList<int> out;
    for (size_t i = 0; i < N && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int v = values[i];
        if ((v >= low && v <= high) || (negatives && v <= -low && v >= -high))
            out << v;
        else if (!(v == 60 && high == 59)) // a leap second names no instance of ours
            bad = true;
    }
    std::sort(out.begin(), out.end());
    // The walk needs rising times without repeats: a value listed twice would count twice against
    // COUNT.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// libical numbers the days from Sunday 1 to Saturday 7, Qt from Monday 1 to Sunday 7: Monday 2
// becomes 1, Saturday 7 becomes 6. ICAL_NO_WEEKDAY has no counterpart, so callers test for it
// first.
int qtWeekday(icalrecurrencetype_weekday w) { return w == ICAL_SUNDAY_WEEKDAY ? 7 : int(w) - 1; }

Rule ruleFrom(const icalrecurrencetype& r)
{
    Rule out;
    out.freq = r.freq;
    // At least 1, because firstPeriod() divides by the interval and onGrid() takes a remainder
    // with it. A negative interval also marks the rule invalid below.
    out.interval = std::max(1, int(r.interval));
    out.count = std::max(0, r.count);
    bool bad = r.interval < 0 || r.count < 0;
    out.seconds = listOf(r.by_second, 0, 59, false, bad);
    out.minutes = listOf(r.by_minute, 0, 59, false, bad);
    out.hours = listOf(r.by_hour, 0, 23, false, bad);
    out.monthDays = listOf(r.by_month_day, 1, 31, true, bad);
    out.yearDays = listOf(r.by_year_day, 1, 366, true, bad);
    out.weekNos = listOf(r.by_week_no, 1, 53, true, bad);
    out.setPos = listOf(r.by_set_pos, 1, 366, true, bad);
    for (size_t i = 0; i < ICAL_BY_MONTH_SIZE && r.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        // A month can carry a leap mark for other calendar systems; such a month has no place in a
        // QDate and makes the rule invalid.
        const int m = libical().recurrencetype_month_month(r.by_month[i]);
        if (m >= 1 && m <= 12 && !libical().recurrencetype_month_is_leap(r.by_month[i]))
            out.months << m;
        else
            bad = true;
    }
    std::sort(out.months.begin(), out.months.end());
    out.months.erase(std::unique(out.months.begin(), out.months.end()), out.months.end());
    for (size_t i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const icalrecurrencetype_weekday w = libical().recurrencetype_day_day_of_week(r.by_day[i]);
        // The position is the 2 of "2FR" or the -1 of "-1MO", and 0 when none is written. A year
        // has at most 53 of one weekday.
        const int pos = libical().recurrencetype_day_position(r.by_day[i]);
        if (w == ICAL_NO_WEEKDAY || pos < -53 || pos > 53)
            bad = true;
        else
            out.days.push_back({qtWeekday(w), pos});
    }
    if (r.week_start != ICAL_NO_WEEKDAY)
        out.weekStart = qtWeekday(r.week_start);
    out.valid = !bad;
    return out;
}

// Walks a rule from the window on (from its start only when COUNT needs
// the instances before the window counted), handing each instance that
// touches the window to `out`, within the budget and the cap.
class RuleWalk {
public:
    // Works out the window in wall-clock seconds and the times of day an instance can have. The
    // rule, component, budget and output list are held by reference and must outlive the walk.
    RuleWalk(const Rule& rule, const ICalendarComponent& c, const Span& span, const QDateTime& from,
             const QDateTime& to, int cap, ICalendarBudget& budget, QList<ICalendarTime>& out)
        : m_rule(rule)
        , m_start(*c.start)
        , m_cap(cap)
        , m_budget(budget)
        , m_out(out)
        , m_fromUtc(ceilSeconds(from))
        , m_toUtc(ceilSeconds(to))
        , m_allDay(span.allDay)
        , m_length(span.allDay ? span.days * 86400 : span.seconds)
        , m_clock(m_start.zone(), m_fromUtc - m_length - 86400, m_toUtc + 86400)
    {
        m_startDay = m_start.date;
        m_startSecond = m_start.isDate() ? 0 : m_start.time->msecsSinceStartOfDay() / 1000;
        m_startNaive = naiveOf(m_startDay, m_startSecond);
        // No instance before m_lower can still reach the window, and none from m_upper on can
        // begin in it, whichever offset applies. With offsets of 3600 and 7200, a window from
        // 1000000 and a length of 3600, m_lower is 1000000 - 3600 + 3600 - 1 = 999999. These
        // bounds are rough; offer() makes the exact test.
        m_lower = m_fromUtc - m_length + m_clock.minOffset() - 1;
        m_upper = m_toUtc + m_clock.maxOffset() + 1;
        if (m_start.isDate()) {
            // An all-day event has one instance a day whatever the rule says about hours, minutes
            // or seconds.
            m_hours = {0};
            m_minutes = {0};
            m_seconds = {0};
        } else {
            // Parts the rule leaves out come from the start. 09:30:15 is second 34215: 34215 /
            // 3600 = 9, 34215 / 60 % 60 = 30 and 34215 % 60 = 15.
            m_hours = rule.hours.isEmpty() ? QList<int>{m_startSecond / 3600} : rule.hours;
            m_minutes = rule.minutes.isEmpty() ? QList<int>{m_startSecond / 60 % 60} : rule.minutes;
            m_seconds = rule.seconds.isEmpty() ? QList<int>{m_startSecond % 60} : rule.seconds;
        }
    }

    // The last wall-clock second that still counts. It has to be set before run().
    void setUntil(qint64 naive) { m_until = naive; }

    // False when the walk was cut short (budget, cap or a rule too large).
    bool run()
    {
        if (!m_rule.valid)
            return false;
        // A rule that ended before the window, or begins after it, has nothing to give: that is a
        // complete result.
        if ((m_until && *m_until < m_lower) || m_startNaive >= m_upper)
            return true;
        switch (m_rule.freq) {
        case ICAL_SECONDLY_RECURRENCE:
        case ICAL_MINUTELY_RECURRENCE:
        case ICAL_HOURLY_RECURRENCE:
            if (!m_start.isDate()) {
                walkDays();
                break;
            }
            // An all-day event cannot repeat within a day, so its hourly and finer rules are
            // walked a day at a time like daily ones.
            [[fallthrough]];
        case ICAL_DAILY_RECURRENCE:
        case ICAL_WEEKLY_RECURRENCE:
        case ICAL_MONTHLY_RECURRENCE:
        case ICAL_YEARLY_RECURRENCE:
            walkPeriods();
            break;
        default:
            break;
        }
        return m_complete;
    }

private:
    bool counting() const { return m_rule.count > 0; }
    bool stopped() const { return m_stop; }
    // Ends the walk as incomplete. Setting m_stop alone is the normal end, with nothing missing.
    void cut()
    {
        m_complete = false;
        m_stop = true;
    }
    bool step()
    {
        if (m_budget.step())
            return true;
        cut();
        return false;
    }

    // Instances wholly before the window, counted without walking them.
    void skipCounted(qint64 n)
    {
        if (!counting() || n <= 0)
            return;
        m_seen += n;
        // With COUNT=10 and 8 seen, skipping 2 more uses the rule up. Skipping 1 leaves 9 seen,
        // and offer() still accepts one more.
        if (m_seen >= m_rule.count)
            m_stop = true; // the rule ends before the window
    }

    // Takes one candidate and decides whether it counts, is handed out or ends the walk.
    // Candidates must come in rising order, because the first one past UNTIL, COUNT or the window
    // stops everything after it.
    void offer(const QDate& d, int second)
    {
        if (!step())
            return;
        const qint64 naive = naiveOf(d, second);
        // Candidates before the event's own start are no instances, so they are dropped before
        // COUNT sees them.
        if (naive < m_startNaive)
            return;
        if ((m_until && naive > *m_until) || naive >= m_upper) {
            m_stop = true;
            return;
        }
        // Counting comes before the window test: COUNT includes the instances before the window.
        // With COUNT=3, the fourth raises m_seen to 4 and stops the walk.
        if (counting() && ++m_seen > m_rule.count) {
            m_stop = true;
            return;
        }
        if (naive < m_lower)
            return;
        const qint64 start = m_clock.toUtc(naive);
        if (start >= m_toUtc) {
            m_stop = true;
            return;
        }
        // All-day lengths are added in wall time and then converted, so the end stays at midnight
        // across a clock change. Timed lengths are elapsed seconds. The test below follows the
        // same rule as touches().
        const qint64 end = m_allDay ? m_clock.toUtc(naive + m_length) : start + m_length;
        if (end == start ? start < m_fromUtc : end <= m_fromUtc)
            return;
        // The cap is tested first, so a candidate it refuses is not charged to the budget. Either
        // limit makes the result incomplete.
        if (m_taken >= m_cap || !m_budget.take()) {
            cut();
            return;
        }
        ++m_taken;
        // Starting from a copy of the event's start keeps its zone and UTC mark; just the date and
        // time are replaced.
        ICalendarTime t = m_start;
        t.date = d;
        if (!m_start.isDate())
            t.time = QTime(second / 3600, second / 60 % 60, second % 60);
        m_out << t;
    }

    // ---- day-level tests
    bool monthOk(const QDate& d) const { return m_rule.months.isEmpty() || m_rule.months.contains(d.month()); }
    bool monthDayOk(const QDate& d) const
    {
        if (m_rule.monthDays.isEmpty())
            return true;
        // -1 is the month's last day: with 30 days, 30 + 1 - 1 = 30.
        for (int v : m_rule.monthDays)
            if (d.day() == (v > 0 ? v : d.daysInMonth() + 1 + v))
                return true;
        return false;
    }
    bool yearDayOk(const QDate& d) const
    {
        if (m_rule.yearDays.isEmpty())
            return true;
        // Counted as in monthDayOk(): -1 is day 365 of a common year and day 366 of a leap year.
        for (int v : m_rule.yearDays)
            if (d.dayOfYear() == (v > 0 ? v : d.daysInYear() + 1 + v))
                return true;
        return false;
    }
    // Compares the weekday and leaves its position aside; weekdaysIn() is where positions are
    // applied.
    bool weekdayOk(const QDate& d) const
    {
        if (m_rule.days.isEmpty())
            return true;
        for (const auto& [w, pos] : m_rule.days)
            if (d.dayOfWeek() == w)
                return true;
        return false;
    }

    // The days of `days` weekdays between first and last, by their positions.
    void weekdaysIn(const QDate& first, const QDate& last, QList<QDate>& out) const
    {
        for (const auto& [w, pos] : m_rule.days) {
            // The first such weekday on or after `first`. August 2024 begins on a Thursday, so for
            // Friday this is the 2nd, and position 2 below gives the 9th.
            const QDate firstOne = first.addDays((w - first.dayOfWeek() + 7) % 7);
            if (pos == 0) {
                for (QDate d = firstOne; d <= last; d = d.addDays(7))
                    out << d;
            } else if (pos > 0) {
                const QDate d = firstOne.addDays(qint64(pos - 1) * 7);
                if (d <= last)
                    out << d;
            } else {
                // The last such weekday on or before `last`. 31 August 2024 is a Saturday, so for
                // Friday this is the 30th; position -1 keeps it and -2 gives the 23rd.
                const QDate lastOne = last.addDays(-((last.dayOfWeek() - w + 7) % 7));
                const QDate d = lastOne.addDays(qint64(pos + 1) * 7);
                if (d >= first)
                    out << d;
            }
        }
    }

    // With weeks starting on Monday, a Wednesday goes back 2 days; with weeks starting on Sunday,
    // 3 days.
    QDate weekStartOf(const QDate& d) const { return d.addDays(-((d.dayOfWeek() - m_rule.weekStart + 7) % 7)); }

    // The first day of week 1 of `year`: the first week with four days in it.
    QDate firstWeekOf(int year) const
    {
        const QDate jan1(year, 1, 1);
        // `offset` is how many days of January 1's week fall in the old year. 2020 begins on a
        // Wednesday: offset 2, so week 1 starts on 30 December 2019. 2021 begins on a Friday:
        // offset 4, so it starts on 4 January. Both hold for weeks from Monday.
        const int offset = (jan1.dayOfWeek() - m_rule.weekStart + 7) % 7;
        return offset <= 3 ? jan1.addDays(-offset) : jan1.addDays(7 - offset);
    }

    // The days a yearly rule names in one year, not yet sorted. Day numbers come first, then week
    // numbers, then months, days of the month and weekdays; the branch taken produces the days. A
    // rule with none of these repeats the start's date.
    QList<QDate> yearDays(int year) const
    {
        QList<QDate> out;
        const Rule& r = m_rule;
        if (!r.yearDays.isEmpty()) {
            const QDate jan1(year, 1, 1);
            for (int v : r.yearDays) {
                // Day 366 of a common year falls in the next year, and the test below drops it.
                const QDate d = v > 0 ? jan1.addDays(v - 1) : QDate(year, 12, 31).addDays(v + 1);
                if (d.year() == year && monthOk(d) && monthDayOk(d) && weekdayOk(d))
                    out << d;
            }
        } else if (!r.weekNos.isEmpty()) {
            const QDate week1 = firstWeekOf(year);
            // The distance between two first weeks is 52 or 53 weeks. Week -1 is then the last
            // one, and week 53 is skipped in a year that has 52.
            const int weeks = int(week1.daysTo(firstWeekOf(year + 1)) / 7);
            for (int v : r.weekNos) {
                const int w = v > 0 ? v : weeks + 1 + v;
                if (w < 1 || w > weeks)
                    continue;
                const QDate begin = week1.addDays(qint64(w - 1) * 7);
                for (int i = 0; i < 7; ++i) {
                    const QDate d = begin.addDays(i);
                    // Without weekdays in the rule, the week's instance falls on the start's
                    // weekday.
                    const bool dayOk = r.days.isEmpty() ? d.dayOfWeek() == m_startDay.dayOfWeek() : weekdayOk(d);
                    if (d.year() == year && dayOk && monthOk(d) && monthDayOk(d))
                        out << d;
                }
            }
        } else if (!r.months.isEmpty() || !r.monthDays.isEmpty() || !r.days.isEmpty()) {
            QList<int> months = r.months;
            // Days of the month without months apply to all twelve. Weekdays alone leave the list
            // empty, because their positions then count through the year: 20MO is the year's
            // twentieth Monday, but with months named, positions count within each month.
            if (months.isEmpty() && (!r.monthDays.isEmpty() || r.days.isEmpty()))
                months = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
            if (!r.monthDays.isEmpty()) {
                for (int m : months)
                    for (const QDate& d : monthDaysOf(year, m))
                        if (weekdayOk(d))
                            out << d;
            } else if (!r.days.isEmpty()) {
                if (months.isEmpty()) {
                    weekdaysIn(QDate(year, 1, 1), QDate(year, 12, 31), out);
                } else {
                    for (int m : months) {
                        const QDate first(year, m, 1);
                        weekdaysIn(first, first.addMonths(1).addDays(-1), out);
                    }
                }
            } else {
                // A start on the 31st has no instance in a month of 30 days; the date is skipped,
                // not moved.
                for (int m : months)
                    if (const QDate d(year, m, m_startDay.day()); d.isValid())
                        out << d;
            }
        } else if (const QDate d(year, m_startDay.month(), m_startDay.day()); d.isValid()) {
            // A start on 29 February repeats in leap years alone.
            out << d;
        }
        return out;
    }

    QList<QDate> monthDaysOf(int year, int month) const
    {
        QList<QDate> out;
        const QDate first(year, month, 1);
        for (int v : m_rule.monthDays) {
            // Both ends can miss a short month: in April 31 is past the end, and -31 gives 30 + 1
            // - 31 = 0.
            const int day = v > 0 ? v : first.daysInMonth() + 1 + v;
            if (day >= 1 && day <= first.daysInMonth())
                out << QDate(year, month, day);
        }
        return out;
    }

    // When both are given, weekdays filter the days of the month: BYMONTHDAY=13 with FR leaves the
    // Fridays that fall on a 13th. With weekdays alone, their positions count within the month.
    QList<QDate> monthPeriodDays(int year, int month) const
    {
        QList<QDate> out;
        if (!m_rule.months.isEmpty() && !m_rule.months.contains(month))
            return out;
        if (!m_rule.monthDays.isEmpty()) {
            for (const QDate& d : monthDaysOf(year, month))
                if (weekdayOk(d))
                    out << d;
        } else if (!m_rule.days.isEmpty()) {
            const QDate first(year, month, 1);
            weekdaysIn(first, first.addMonths(1).addDays(-1), out);
        } else if (const QDate d(year, month, m_startDay.day()); d.isValid()) {
            out << d;
        }
        return out;
    }

    // The days period `k` of a daily or coarser rule holds, sorted; its first
    // possible day in `begin`.
    QList<QDate> periodDays(qint64 k, QDate& begin) const
    {
        QList<QDate> out;
        // Periods are numbered from the one that holds the start, which is number 0, so the
        // interval stays in step with the start wherever the walk begins.
        const qint64 n = k * m_rule.interval;
        switch (m_rule.freq) {
        case ICAL_WEEKLY_RECURRENCE: {
            // Weeks are counted from the start's whole week. With an interval of 2, period 1
            // begins 14 days after that week's first day.
            begin = weekStartOf(m_startDay).addDays(n * 7);
            for (int i = 0; i < 7; ++i) {
                const QDate d = begin.addDays(i);
                const bool dayOk = m_rule.days.isEmpty() ? d.dayOfWeek() == m_startDay.dayOfWeek() : weekdayOk(d);
                if (dayOk && monthOk(d))
                    out << d;
            }
            break;
        }
        case ICAL_MONTHLY_RECURRENCE: {
            // Months numbered from year 0, so adding carries into the year. November 2024 plus 3
            // is 2024 * 12 + 10 + 3 = 24301, which gives year 2025 and remainder 1: February.
            const qint64 index = qint64(m_startDay.year()) * 12 + (m_startDay.month() - 1) + n;
            // Past the year 9999 `begin` stays invalid, which walkPeriods() takes as the end of
            // the rule.
            if (index / 12 > 9999)
                return out;
            begin = QDate(int(index / 12), int(index % 12) + 1, 1);
            out = monthPeriodDays(begin.year(), begin.month());
            break;
        }
        case ICAL_YEARLY_RECURRENCE: {
            if (m_startDay.year() + n > 9999)
                return out;
            begin = QDate(int(m_startDay.year() + n), 1, 1);
            out = yearDays(begin.year());
            break;
        }
        default: { // daily, and sub-daily rules of all-day events
            begin = m_startDay.addDays(n);
            if (monthOk(begin) && monthDayOk(begin) && weekdayOk(begin))
                out << begin;
            break;
        }
        }
        // offer() needs rising order, and overlapping parts, such as a weekday named with and
        // without a position, can give one day twice.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    // The first period that can reach the window when nothing before it needs counting.
    qint64 firstPeriod() const
    {
        // COUNT needs the instances from the start on, so nothing may be skipped.
        if (counting())
            return 0;
        const QDate lower = dayOfNaive(m_lower);
        if (lower <= m_startDay)
            return 0;
        qint64 units = 0;
        switch (m_rule.freq) {
        case ICAL_WEEKLY_RECURRENCE:
            // Counted between the first days of the two weeks, so that a start late in its week
            // does not hide a week.
            units = weekStartOf(m_startDay).daysTo(weekStartOf(lower)) / 7;
            break;
        case ICAL_MONTHLY_RECURRENCE:
            units = (qint64(lower.year()) * 12 + lower.month()) - (qint64(m_startDay.year()) * 12 + m_startDay.month());
            break;
        case ICAL_YEARLY_RECURRENCE:
            units = lower.year() - m_startDay.year();
            break;
        default:
            units = m_startDay.daysTo(lower);
            break;
        }
        // Rounds down to a period that begins at or before the bound. Every 3 days with the bound
        // 100 days on gives 100 / 3 = 33, whose day is 99; offer() drops what is still too early.
        return std::max<qint64>(0, units / m_rule.interval);
    }

    qint64 timesPerDay() const { return qint64(m_hours.size()) * m_minutes.size() * m_seconds.size(); }

    void offerDay(const QDate& d)
    {
        const qint64 dayNaive = naiveOf(d, 0);
        for (int h : m_hours) {
            // An hour that ends before the bound cannot reach the window. Under COUNT its
            // instances still have to be offered, so that they are counted.
            if (!counting() && dayNaive + h * 3600 + 3599 < m_lower)
                continue;
            for (int m : m_minutes) {
                if (!counting() && dayNaive + h * 3600 + m * 60 + 59 < m_lower)
                    continue;
                for (int s : m_seconds) {
                    offer(d, h * 3600 + m * 60 + s);
                    if (stopped())
                        return;
                }
            }
        }
    }

    // The largest set, in instances, that offerSet() builds for one period.
    static constexpr qint64 maxSetSize = 100000;

    // Walks daily and coarser rules one period at a time. A period without days costs a step too,
    // so a rule that matches nothing still runs into the budget.
    void walkPeriods()
    {
        for (qint64 k = firstPeriod(); !stopped(); ++k) {
            if (!step())
                return;
            QDate begin;
            QList<QDate> days = periodDays(k, begin);
            if (!begin.isValid()) {
                m_stop = true;
                return;
            }
            const qint64 beginNaive = naiveOf(begin, 0);
            // A period is judged by its first possible day, so the walk ends here even when the
            // later periods hold no days.
            if (beginNaive >= m_upper || (m_until && beginNaive > *m_until))
                return;
            if (!m_rule.setPos.isEmpty()) {
                // The whole set goes in, also days before the start: positions are counted over
                // the full period, and offer() drops the early ones afterwards.
                offerSet(days);
                continue;
            }
            for (const QDate& d : days) {
                if (d < m_startDay)
                    continue;
                // A day that is over before the bound is counted in one go. The start's own day is
                // excepted, since some of its times may lie before the start and must not count.
                // UNTIL needs no look here: run() has made sure that it is not below the bound.
                if (naiveOf(d, 86399) < m_lower && d != m_startDay) {
                    skipCounted(timesPerDay());
                } else {
                    offerDay(d);
                }
                if (stopped() || !step())
                    return;
            }
        }
    }

    // BYSETPOS: the period's whole set, then the positions named.
    void offerSet(const QList<QDate>& days)
    {
        // The size is worked out before the set is built, so an oversized rule costs no memory.
        // The walk is then marked incomplete.
        if (qint64(days.size()) * timesPerDay() > maxSetSize) {
            cut();
            return;
        }
        // Days and times of day are both sorted, so the set is built in time order, which the
        // positions rely on.
        std::vector<std::pair<QDate, int>> set;
        for (const QDate& d : days)
            for (int h : m_hours)
                for (int m : m_minutes)
                    for (int s : m_seconds)
                        set.push_back({d, h * 3600 + m * 60 + s});
        offerPositions(set);
    }

    void offerPositions(const std::vector<std::pair<QDate, int>>& set)
    {
        std::vector<size_t> picked;
        const qint64 size = qint64(set.size());
        for (int p : m_rule.setPos) {
            // 1 is the first and -1 the last: for a set of 21 weekdays, -1 gives index 20.
            // Positions outside the set are ignored.
            const qint64 i = p > 0 ? p - 1 : size + p;
            if (i >= 0 && i < size)
                picked.push_back(size_t(i));
        }
        // Positions may be written in any order and may meet, as 1 and -1 do in a set of one;
        // offer() needs them rising and once each.
        std::sort(picked.begin(), picked.end());
        picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
        for (size_t i : picked) {
            offer(set[i].first, set[i].second);
            if (stopped())
                return;
        }
    }

    // ---- hourly, minutely, secondly: the window's days, and the units of each day.
    qint64 unitSeconds() const
    {
        return m_rule.freq == ICAL_HOURLY_RECURRENCE ? 3600 : m_rule.freq == ICAL_MINUTELY_RECURRENCE ? 60 : 1;
    }
    // Whether a time's hour, minute or second is a whole number of intervals after the start's.
    // Starting at 09:30 every 2 hours, hour 11 is 2 units on and fits, while hour 10 does not.
    bool onGrid(qint64 naive) const
    {
        const qint64 unit = unitSeconds();
        const qint64 index = naive / unit - m_startNaive / unit;
        return index >= 0 && index % m_rule.interval == 0;
    }

    // In these rules the day parts just filter; none of them adds an instance.
    bool subDailyDayOk(const QDate& d) const { return monthOk(d) && yearDayOk(d) && monthDayOk(d) && weekdayOk(d); }

    // The instances of one day, counted without offering them.
    qint64 countSubDaily(const QDate& d) const
    {
        // Must apply the same filters as the loops in walkDays(): a difference would shift where
        // COUNT ends the rule.
        static const QList<int> every60 = [] {
            QList<int> l;
            for (int i = 0; i < 60; ++i)
                l << i;
            return l;
        }();
        const qint64 dayNaive = naiveOf(d, 0);
        const QList<int> hours = m_rule.hours.isEmpty() ? QList<int>() : m_rule.hours;
        qint64 n = 0;
        for (int h = 0; h < 24; ++h) {
            if (!hours.isEmpty() && !hours.contains(h))
                continue;
            if (m_rule.freq == ICAL_HOURLY_RECURRENCE) {
                if (onGrid(dayNaive + h * 3600))
                    n += qint64(m_minutes.size()) * m_seconds.size();
                continue;
            }
            for (int m = 0; m < 60; ++m) {
                if (!m_rule.minutes.isEmpty() && !m_rule.minutes.contains(m))
                    continue;
                const qint64 minuteNaive = dayNaive + h * 3600 + m * 60;
                if (m_rule.freq == ICAL_MINUTELY_RECURRENCE) {
                    if (onGrid(minuteNaive))
                        n += m_seconds.size();
                    continue;
                }
                // Each second of the minute fits an interval of 1, so the 60 separate tests are
                // saved.
                if (m_rule.seconds.isEmpty() && m_rule.interval == 1) {
                    n += 60;
                    continue;
                }
                for (int s : m_rule.seconds.isEmpty() ? every60 : m_rule.seconds)
                    n += onGrid(minuteNaive + s);
            }
        }
        return n;
    }

    // Walks hourly, minutely and secondly rules by day, then by hour, minute and second as far as
    // the rule needs, leaving out days, hours and minutes that cannot matter before looking inside
    // them.
    void walkDays()
    {
        QDate d = m_startDay;
        // Jumping ahead keeps the interval in step, because onGrid() measures from the start and
        // not from the day the walk began.
        if (!counting())
            d = std::max(d, dayOfNaive(m_lower));
        const bool positions = !m_rule.setPos.isEmpty();
        for (; d.isValid() && !stopped(); d = d.addDays(1)) {
            if (!step())
                return;
            const qint64 dayNaive = naiveOf(d, 0);
            if (dayNaive >= m_upper || (m_until && dayNaive > *m_until))
                return;
            if (!subDailyDayOk(d))
                continue;
            // Days before the window are counted without offering their instances. Not with
            // BYSETPOS, where the number depends on which positions exist in each unit, and not on
            // the start's day, where earlier times must not count.
            if (counting() && dayNaive + 86399 < m_lower && d != m_startDay && !positions) {
                skipCounted(countSubDaily(d));
                continue;
            }
            for (int h = 0; h < 24 && !stopped(); ++h) {
                if (!m_rule.hours.isEmpty() && !m_rule.hours.contains(h))
                    continue;
                const qint64 hourNaive = dayNaive + h * 3600;
                if (!counting() && hourNaive + 3599 < m_lower)
                    continue;
                if (m_rule.freq == ICAL_HOURLY_RECURRENCE) {
                    if (!onGrid(hourNaive))
                        continue;
                    // The hour is the period here, so BYSETPOS picks among its minutes and
                    // seconds. Below, a minute's set is its seconds, and a secondly rule has sets
                    // of one.
                    std::vector<std::pair<QDate, int>> unit;
                    for (int m : m_minutes)
                        for (int s : m_seconds)
                            unit.push_back({d, h * 3600 + m * 60 + s});
                    offerUnit(unit, positions);
                    continue;
                }
                for (int m = 0; m < 60 && !stopped(); ++m) {
                    if (!m_rule.minutes.isEmpty() && !m_rule.minutes.contains(m))
                        continue;
                    const qint64 minuteNaive = hourNaive + m * 60;
                    if (!counting() && minuteNaive + 59 < m_lower)
                        continue;
                    if (m_rule.freq == ICAL_MINUTELY_RECURRENCE) {
                        if (!onGrid(minuteNaive))
                            continue;
                        std::vector<std::pair<QDate, int>> unit;
                        for (int s : m_seconds)
                            unit.push_back({d, h * 3600 + m * 60 + s});
                        offerUnit(unit, positions);
                        continue;
                    }
                    for (int s = 0; s < 60 && !stopped(); ++s) {
                        if (!m_rule.seconds.isEmpty() && !m_rule.seconds.contains(s))
                            continue;
                        if (onGrid(minuteNaive + s))
                            offerUnit({{d, h * 3600 + m * 60 + s}}, positions);
                    }
                }
            }
        }
    }

    // Offers one hour's, minute's or second's instances, either through the positions BYSETPOS
    // names or all in order.
    void offerUnit(const std::vector<std::pair<QDate, int>>& unit, bool positions)
    {
        if (positions) {
            offerPositions(unit);
            return;
        }
        for (const auto& [d, s] : unit) {
            offer(d, s);
            if (stopped())
                return;
        }
    }

    const Rule& m_rule;
    const ICalendarTime& m_start;
    const int m_cap;
    ICalendarBudget& m_budget;
    QList<ICalendarTime>& m_out;
    const qint64 m_fromUtc;
    const qint64 m_toUtc;
    const bool m_allDay;
    const qint64 m_length;
    // Members are initialised in the order they are declared: m_clock uses m_fromUtc, m_toUtc and
    // m_length, so it has to stay below them.
    const WallClock m_clock;
    QDate m_startDay;
    int m_startSecond = 0;
    qint64 m_startNaive = 0;
    qint64 m_lower = 0;
    qint64 m_upper = 0;
    std::optional<qint64> m_until;
    QList<int> m_hours, m_minutes, m_seconds;
    // Instances since the event's start, kept up only for rules with COUNT; m_taken counts those
    // handed out and is held against the cap.
    qint64 m_seen = 0;
    int m_taken = 0;
    bool m_stop = false;
    bool m_complete = true;
};

// The starts of a recurring event's rule that touch the window, walked in
// its own wall time. False when the walk was cut short.
bool ruleStarts(const ICalendarComponent& c, const Span& span, const QDateTime& from, const QDateTime& to,
                int maxInWindow, ICalendarBudget& budget, QList<ICalendarTime>& out)
{
    const QByteArray written = c.rrule.toUtf8();
    if (written.size() > 4096)
        return false;
    const icalrecurrencetype parsed = libical().recurrencetype_from_string(written.constData());
    libical().error_clear_errno();
    // Text libical cannot read as a rule adds no instances. That is no cut: the event keeps its
    // own start, which occurrences() puts in.
    if (parsed.freq == ICAL_NO_RECURRENCE)
        return true;
    const Rule rule = ruleFrom(parsed);
    RuleWalk walk(rule, c, span, from, to, maxInWindow, budget, out);
    const ICalendarTime& start = *c.start;
    if (!libical().time_is_null_time(parsed.until)) {
        const QDate day(parsed.until.year, parsed.until.month, parsed.until.day);
        if (!day.isValid())
            return false;
        if (libical().time_is_date(parsed.until) || start.isDate()) {
            // A plain date, and an UNTIL on an all-day event, includes that whole day: 86399 is
            // its last second.
            walk.setUntil(naiveOf(day, 86399));
        } else {
            const QTime time(std::clamp(parsed.until.hour, 0, 23), std::clamp(parsed.until.minute, 0, 59),
                             std::clamp(parsed.until.second, 0, 59));
            QDateTime wall(day, time);
            // An UNTIL in UTC is compared with the instances' moments: bring it into the event's wall time.
            if (libical().time_is_utc(parsed.until) && !start.utc)
                wall = QDateTime(day, time, QTimeZone::utc()).toTimeZone(start.zone());
            // UNTIL=20240701T070000Z on an event in Berlin becomes 09:00 on 1 July, so the
            // instance at 09:00 that day is still included.
            walk.setUntil(naiveOf(wall.date(), wall.time().msecsSinceStartOfDay() / 1000));
        }
    }
    return walk.run();
}

} // namespace

// UTC comes first, then the TZID; an empty or unknown TZID gives the system's zone of the moment.
QTimeZone ICalendarTime::zone() const
{
    if (utc)
        return QTimeZone::utc();
    return cachedZone(tzid);
}

QDateTime ICalendarTime::toDateTime() const
{
    if (!date.isValid())
        return {};
    // An all-day date begins with the day in the system's zone, even where a clock change skips
    // midnight.
    if (isDate())
        return date.startOfDay(QTimeZone::systemTimeZone());
    return QDateTime(date, *time, zone());
}

// Negative amounts count as 0. The processor time runs from here, so a budget made long before its
// work has already paid for what the thread did in between.
ICalendarBudget::ICalendarBudget(qint64 instances, qint64 cpuMs, std::shared_ptr<const std::atomic_bool> cancel)
    : m_instancesLeft(std::max<qint64>(0, instances))
    , m_cpuLimitNs(std::max<qint64>(0, cpuMs) * 1000000)
    , m_cpuStartNs(threadCpuNs())
    , m_cancel(std::move(cancel))
{
}

// Once the budget is spent, each further call answers false, so nested loops can all unwind by
// asking it. A cancel may go unnoticed for up to 255 steps.
bool ICalendarBudget::step()
{
    if (m_spent)
        return false;
    // The clock is read every few hundred steps: a step is far cheaper.
    if (++m_steps < 256)
        return true;
    m_steps = 0;
    return check();
}

bool ICalendarBudget::check()
{
    if ((m_cancel && m_cancel->load(std::memory_order_relaxed)) || blockingWorkStopping()) {
        // Cancelled implies spent, but running out of time sets just m_spent, so a caller can tell
        // the two apart.
        m_cancelled = true;
        m_spent = true;
    } else if (threadCpuNs() - m_cpuStartNs > m_cpuLimitNs) {
        m_spent = true;
    }
    return !m_spent;
}

// Uses up one instance. Running out here does not spend the budget: the answer is false, but steps
// go on, so other work can continue. `withinShare` holds the caller to the share in force rather
// than to the whole remainder.
bool ICalendarBudget::take(bool withinShare)
{
    if (m_spent || (withinShare ? instancesLeft() : m_instancesLeft) <= 0)
        return false;
    --m_instancesLeft;
    if (m_shareLeft > 0)
        --m_shareLeft;
    return true;
}

qint64 ICalendarBudget::cpuMsUsed() const { return (threadCpuNs() - m_cpuStartNs) / 1000000; }

namespace {

// Hands libical the text line by line, so that a budget can stop a parse.
// A content line (with its folded continuations) is cut at a cap: libical
// takes time growing with the square of a line's length.
constexpr size_t maxLineBytes = 64 * 1024;

// What feedLine() remembers between calls. libical asks again and again with a buffer that may be
// shorter than a line, so the place within a content line has to be kept here.
struct LineFeed {
    const char* pos;
    const char* end;
    ICalendarBudget* budget;
    bool stopped = false;
    size_t logical = 0; // bytes of the current content line so far
    bool atLineStart = true;
    bool overCap = false;  // the rest of the current content line is left out
};

// The properties this reader reads (and the lines that open and close
// components): libical is handed no other, which halves its work on files
// full of attendees and stamps.
bool readProperty(const char* line, const char* end)
{
    // A property newly read in componentFrom() or readCalendar() has to be added here as well;
    // otherwise its lines are dropped before libical sees them.
    static const char* const names[] = {"BEGIN", "END", "UID", "SUMMARY", "DESCRIPTION", "LOCATION", "STATUS",
                                        "DTSTART", "DTEND", "DUE", "RECURRENCE-ID", "EXDATE", "RDATE", "DURATION",
                                        "COMPLETED", "LAST-MODIFIED", "PRIORITY", "RRULE", "NAME", "COLOR",
                                        "X-WR-CALNAME", "X-APPLE-CALENDAR-COLOR"};
    // The name ends at a colon or at the semicolon before its parameters. The search stops after
    // 32 characters, more than the longest name in the list has.
    const char* stop = line;
    while (stop < end && stop - line < 32 && *stop != ':' && *stop != ';')
        ++stop;
    const size_t n = size_t(stop - line);
    for (const char* name : names)
        if (std::strlen(name) == n && qstrnicmp(line, name, uint(n)) == 0)
            return true;
    return false;
}

// Works as fgets does: fills `out` with up to size - 1 bytes and a NUL, and answers null at the
// end. A budget that runs out also looks like the end to libical; `stopped` lets parseRange() tell
// the difference.
char* feedLine(char* out, size_t size, void* data)
{
    auto* feed = static_cast<LineFeed*>(data);
    if (size < 3)
        return nullptr;
    for (;;) {
        if (feed->pos >= feed->end)
            return nullptr;
        if (feed->budget && !feed->budget->step()) {
            feed->stopped = true;
            return nullptr;
        }
        const auto* newline = static_cast<const char*>(std::memchr(feed->pos, '\n', size_t(feed->end - feed->pos)));
        const char* lineEnd = newline ? newline + 1 : feed->end;
        if (feed->atLineStart) {
            // A line that begins with a space or tab continues the one before. It keeps that
            // line's byte count and, if that line was left out, is left out with it.
            const bool continuation = *feed->pos == ' ' || *feed->pos == '\t';
            if (!continuation) {
                feed->logical = 0;
                feed->overCap = !readProperty(feed->pos, lineEnd);
            }
            if (feed->overCap) {
                feed->pos = lineEnd; // a line left out, or the rest of one cut
                continue;
            }
        }
        // A line longer than the buffer is given in pieces; atLineStart stays false until the
        // piece that holds the newline.
        size_t n = std::min(size_t(lineEnd - feed->pos), size - 1);
        if (feed->logical + n > maxLineBytes) {
            // Fills up to the cap and ends the line itself, leaving room for the newline and the
            // NUL. With 65000 bytes already given and 1000 more to come, 536 are copied if the
            // buffer holds them.
            const size_t allowed = std::min(maxLineBytes - std::min(maxLineBytes, feed->logical), size - 2);
            std::memcpy(out, feed->pos, allowed);
            out[allowed] = '\n';
            out[allowed + 1] = '\0';
            feed->pos = lineEnd;
            // The feed now stands at a new physical line, but overCap drops any continuations
            // until the next content line begins.
            feed->logical = maxLineBytes;
            feed->atLineStart = true;
            feed->overCap = true;
            return out;
        }
        std::memcpy(out, feed->pos, n);
        out[n] = '\0';
        feed->pos += n;
        feed->logical += n;
        feed->atLineStart = out[n - 1] == '\n';
        return out;
    }
}

} // namespace

namespace {

// One piece of text through libical; null when the budget stopped it.
icalcomponent* parseRange(const char* from, const char* to, ICalendarBudget* budget, bool& stopped)
{
    LineFeed feed{from, to, budget};
    icalparser* parser = libical().parser_new();
    libical().parser_set_gen_data(parser, &feed);
    // The setting is global to libical: a malformed line must not end the process, so the error is
    // made nonfatal for this parse and then put back. icalLock() keeps other readers out
    // meanwhile.
    const icalerrorstate was = libical().error_get_error_state(ICAL_MALFORMEDDATA_ERROR);
    libical().error_set_error_state(ICAL_MALFORMEDDATA_ERROR, ICAL_ERROR_NONFATAL);
    icalcomponent* root = libical().parser_parse(parser, feedLine);
    libical().error_set_error_state(ICAL_MALFORMEDDATA_ERROR, was);
    libical().parser_free(parser);
    if (feed.stopped) {
        stopped = true;
        // After a stop libical may still return what it had built, which would be a component cut
        // off in the middle.
        if (root)
            libical().component_free(root);
        return nullptr;
    }
    return root;
}

// Takes ownership of `root` and frees it whatever its kind. The fields are copied out before that,
// so the document holds nothing of libical's.
void absorb(icalcomponent* root, ICalendarKinds kinds, ICalendarDocument& doc, QString& name, QString& wrName)
{
    if (!root)
        return;
    const icalcomponent_kind k = libical().component_isa(root);
    const bool room = int(doc.components.size()) < maxComponents;
    if (k == ICAL_VCALENDAR_COMPONENT) {
        readCalendar(root, kinds, doc, name, wrName);
    } else if (k == ICAL_XROOT_COMPONENT) {
        // libical wraps several top-level components in a root of its own, so the calendars are
        // looked for one level down.
        for (icalcomponent* c = libical().component_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c;
             c = libical().component_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
            readCalendar(c, kinds, doc, name, wrName);
    } else if (k == ICAL_VEVENT_COMPONENT && kinds.testFlag(ICalendarKind::Event) && room) {
        doc.components.push_back(componentFrom(root, ICalendarKind::Event));
    } else if (k == ICAL_VTODO_COMPONENT && kinds.testFlag(ICalendarKind::Todo) && room) {
        doc.components.push_back(componentFrom(root, ICalendarKind::Todo));
    }
    libical().component_free(root);
}

// Compares without regard to case and does not read past `end`.
bool lineStarts(const char* line, const char* end, const char* word)
{
    const size_t n = std::strlen(word);
    return size_t(end - line) >= n && qstrnicmp(line, word, uint(n)) == 0;
}

// The name after "BEGIN:" or "END:", upper case, without the line's end.
QByteArray componentName(const char* from, const char* to)
{
    while (to > from && (to[-1] == '\n' || to[-1] == '\r' || to[-1] == ' ' || to[-1] == '\t'))
        --to;
    return QByteArray(from, std::min<qsizetype>(to - from, 64)).trimmed().toUpper();
}

// Calendar lines are no longer collected once this much is held; components are not affected.
constexpr qsizetype maxHeaderBytes = 1024 * 1024;

} // namespace

ICalendarDocument ICalendarDocument::parse(const QByteArray& text, ICalendarKinds kinds, const QString& id,
                                           ICalendarBudget* budget)
{
    ICalendarDocument doc;
    doc.id = id;
    QString name;
    QString wrName;
    bool stopped = false;
    {
        QMutexLocker locker(&icalLock());
        // Each component goes through libical alone, and the calendar's own
        // lines once: a whole large file's tree costs twice the time to
        // build and free. libical reads up to the first NUL, and so do we.
        const char* begin = text.constData();
        // The scan is bounded by the array's size and stops at the first NUL.
        const char* end = begin + ::strnlen(begin, size_t(text.size()));
        QByteArray header;
        int depth = 0;     // components open around the line
        // The state of the scan: `block` points at the BEGIN line of the component being passed,
        // null between components, and `wanted` tells whether libical is to read it.
        int blockBase = 0; // the depth a component block ends at
        const char* block = nullptr;
        bool wanted = false;
        const auto flushHeader = [&] {
            if (header.isEmpty())
                return;
            // The calendar's own lines get a calendar around them again, since libical reads them
            // without the components. The header is emptied first, so lines are not absorbed twice
            // when the text holds several calendars.
            const QByteArray calendar = "BEGIN:VCALENDAR\r\n" + header + "END:VCALENDAR\r\n";
            header.clear();
            absorb(parseRange(calendar.constData(), calendar.constData() + calendar.size(), budget, stopped), kinds,
                   doc, name, wrName);
        };
        for (const char* line = begin; line < end && !stopped;) {
            if (budget && !budget->step()) {
                stopped = true;
                break;
            }
            const auto* newline = static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
            const char* lineEnd = newline ? newline + 1 : end;
            const bool opens = lineStarts(line, lineEnd, "BEGIN:");
            const bool closes = !opens && lineStarts(line, lineEnd, "END:");
            if (block) {
                if (opens) {
                    // Components inside a block, such as an alarm in an event, just change the
                    // depth. An event at depth 1 has blockBase 1; its BEGIN makes the depth 2, an
                    // alarm 3 and then 2 again, and the event's own END returns to 1 and closes
                    // the block.
                    ++depth;
                } else if (closes && --depth == blockBase) {
                    if (wanted)
                        absorb(parseRange(block, lineEnd, budget, stopped), kinds, doc, name, wrName);
                    block = nullptr;
                }
            } else if (opens) {
                const QByteArray what = componentName(line + 6, lineEnd);
                // A component that stands outside a calendar is accepted as well; its block then
                // ends at depth 0.
                if (depth == 0 && what == "VCALENDAR") {
                    depth = 1;
                } else {
                    block = line;
                    blockBase = depth;
                    ++depth;
                    // Other components, time zones among them, are passed over without libical.
                    wanted = what == "VEVENT" || what == "VTODO";
                }
            } else if (depth == 1) {
                if (closes && componentName(line + 4, lineEnd) == "VCALENDAR") {
                    flushHeader();
                    depth = 0;
                } else if (header.size() < maxHeaderBytes) {
                    header.append(line, lineEnd - line);
                }
            }
            line = lineEnd;
        }
        // An unfinished file: what libical makes of its last component.
        if (!stopped && block && wanted)
            absorb(parseRange(block, end, budget, stopped), kinds, doc, name, wrName);
        if (!stopped)
            flushHeader();
        // Clears the error a malformed line may have left in libical's state, while the lock is
        // still held.
        libical().error_clear_errno();
    }
    if (stopped) {
        // Nothing half-read is kept.
        doc.components.clear();
        name.clear();
        wrName.clear();
        doc.color.reset();
    }
    // False tells the caller that the budget ended the parse, as opposed to a calendar that is
    // simply empty.
    doc.complete = !stopped;
    // The calendar's own name comes first, then X-WR-CALNAME, then the id passed in.
    doc.title = !name.isEmpty() ? name : !wrName.isEmpty() ? wrName : id;
    return doc;
}

// Works out the events' instances in the window, sorted by start. Single events are done first,
// then each series within its share of the budget. What had to be left out is noted in the budget,
// so a caller who passes none gets no sign of it.
std::vector<ICalendarOccurrence> ICalendarDocument::occurrences(const QDateTime& from, const QDateTime& to,
                                                                int maxPerEvent, ICalendarBudget* budget) const
{
    std::vector<ICalendarOccurrence> out;
    if (!from.isValid() || !to.isValid() || from >= to || maxPerEvent <= 0)
        return out;
    ICalendarBudget own;
    if (!budget)
        budget = &own;

    // Series by UID, and the instances their RECURRENCE-ID components replace.
    QSet<QString> seriesWithRules;
    // A pass of its own, because a replaced instance may stand in the file before its series.
    for (const ICalendarComponent& c : components) {
        if (c.kind == ICalendarKind::Event && c.start && !c.recurrenceId && c.recurs() && !c.uid.isEmpty())
            seriesWithRules.insert(c.uid);
    }
    // The replacing component is listed as a single event below; this set takes the instance it
    // replaces out of the series.
    QHash<QString, QSet<QString>> replaced;
    for (const ICalendarComponent& c : components) {
        if (c.kind == ICalendarKind::Event && c.recurrenceId && seriesWithRules.contains(c.uid))
            replaced[c.uid].insert(keyOf(*c.recurrenceId));
    }

    // Single events first: each costs one instance, and no series can crowd them out.
    std::vector<int> series;
    for (int i = 0; i < int(components.size()); ++i) {
        const ICalendarComponent& c = components[size_t(i)];
        if (c.kind != ICalendarKind::Event || !c.start || !c.start->isValid())
            continue;
        if (!c.recurrenceId && c.recurs()) {
            series.push_back(i);
            continue;
        }
        if (!budget->step()) {
            budget->noteUnexpanded();
            break;
        }
        ICalendarOccurrence o = occurrenceAt(i, *c.start, spanOf(c));
        // The key is that of the instance replaced, not of the new start, so the occurrence keeps
        // its id when it is moved to another time.
        if (c.recurrenceId)
            o.recurrenceKey = keyOf(*c.recurrenceId);
        if (!touches(o, from, to))
            continue;
        // Not held to a share: shares are for the series that follow.
        if (!budget->take(false)) {
            budget->noteUnexpanded();
            continue;
        }
        out.push_back(std::move(o));
    }

    // Rules are read through libical, so the lock is held from here on. Single events do without
    // it, and other readers need not wait for them.
    QMutexLocker locker(&icalLock());
    for (size_t n = 0; n < series.size(); ++n) {
        // When the budget is gone, the series not reached are noted one by one, so that their
        // number is right.
        if (budget->spent() || !budget->step()) {
            for (size_t rest = n; rest < series.size(); ++rest)
                budget->noteUnexpanded();
            break;
        }
        const int i = series[n];
        const ICalendarComponent& c = components[size_t(i)];
        const Span span = spanOf(c);
        // What is left is shared between the series still to walk; most
        // have few instances in a window, so each may take a few weeks' worth.
        const qint64 share = std::max<qint64>(minSeriesShare, budget->instancesLeft() / qint64(series.size() - n));
        const int cap = int(std::min<qint64>(maxPerEvent, share));

        QList<ICalendarTime> starts;
        // The event's own start is an instance even if the rule does not produce it. If the rule
        // produces it too, `seen` drops the second one.
        starts << *c.start;
        bool complete = true;
        if (!c.rrule.isEmpty())
            complete = ruleStarts(c, span, from, to, cap, *budget, starts);
        starts << c.rdates;

        // Replaced and excluded instances are removed in the same way, by key, so neither the rule
        // walk nor RDATE needs to know of them.
        QSet<QString> skipped = replaced.value(c.uid);
        for (const ICalendarTime& ex : c.exdates)
            skipped.insert(keyOf(ex));
        QSet<QString> seen;
        std::vector<ICalendarOccurrence> mine;
        for (const ICalendarTime& s : starts) {
            ICalendarOccurrence o = occurrenceAt(i, s, span);
            o.recurrenceKey = keyOf(o.start, span.allDay);
            // A DATE in EXDATE removes a timed instance of that day too.
            const QString dayKey = o.start.date().toString(QStringLiteral("yyyyMMdd"));
            if (seen.contains(o.recurrenceKey) || skipped.contains(o.recurrenceKey) || skipped.contains(dayKey))
                continue;
            seen.insert(o.recurrenceKey);
            if (!touches(o, from, to))
                continue;
            mine.push_back(std::move(o));
        }
        std::stable_sort(mine.begin(), mine.end(),
                         [](const ICalendarOccurrence& a, const ICalendarOccurrence& b) { return a.start < b.start; });
        // The start and the RDATEs come on top of what the walk hands out, so the cap is applied
        // again. The list is sorted by now, so the earliest instances stay.
        if (mine.size() > size_t(cap)) {
            mine.resize(size_t(cap));
            complete = false;
        }
        if (!complete)
            budget->noteUnexpanded();
        for (ICalendarOccurrence& o : mine)
            out.push_back(std::move(o));
    }
    // A stable sort: instances with the same start keep their order, single events before series.
    std::stable_sort(out.begin(), out.end(),
                     [](const ICalendarOccurrence& a, const ICalendarOccurrence& b) { return a.start < b.start; });
    return out;
}

// An id that stays the same between reads. With a UID it is the UID, followed by a slash and the
// instance's key if it has one, such as "a1/20240701T070000Z".
QString ICalendarDocument::occurrenceId(const QString& calendarKey, const ICalendarOccurrence& occurrence) const
{
    const ICalendarComponent* c = occurrence.component >= 0 && occurrence.component < int(components.size())
        ? &components[size_t(occurrence.component)]
        : nullptr;
    if (c && !c->uid.isEmpty())
        return occurrence.recurrenceKey.isEmpty() ? c->uid : c->uid + QLatin1Char('/') + occurrence.recurrenceKey;
    // Without a UID the id is drawn from the calendar, times and title, so it changes when one of
    // these does. The separator byte keeps neighbouring fields apart: without it, "1" with "23"
    // would hash like "12" with "3".
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(calendarKey.toUtf8());
    hash.addData(QByteArrayView("\x1f", 1));
    hash.addData(QByteArray::number(occurrence.start.toMSecsSinceEpoch()));
    hash.addData(QByteArrayView("\x1f", 1));
    hash.addData(QByteArray::number(occurrence.end.toMSecsSinceEpoch()));
    hash.addData(QByteArrayView("\x1f", 1));
    if (c)
        hash.addData(c->summary.toUtf8());
    return QStringLiteral("local-") + QString::fromLatin1(hash.result().toHex().left(24));
}

ICalendarFolder::ICalendarFolder(QString path)
    : m_path(std::move(path))
{
}

QStringList ICalendarFolder::fileNames() const
{
    QStringList out;
    DIR* dir = ::opendir(QFile::encodeName(m_path).constData());
    if (!dir)
        return out;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        // Hidden files are left out, and the ending may be written in either case.
        if (raw.startsWith('.') || raw.size() <= 4 || !raw.right(4).toLower().endsWith(".ics"))
            continue;
        struct stat st {};
        // The entry itself is examined, not what a link points to, so links, folders and pipes
        // named like calendars are left out.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        const QString name = QFile::decodeName(raw);
        // A name that does not survive the way to QString and back could not be opened again by
        // that name.
        if (QFile::encodeName(name) == raw)
            out << name;
    }
    ::closedir(dir);
    // Sorted before the cut, so that the same files are kept whatever order the directory lists
    // them in.
    std::sort(out.begin(), out.end());
    if (out.size() > maxFiles)
        out.resize(maxFiles);
    return out;
}

// Reads and parses one file of the folder. A document is returned with the status Ok alone; in the
// other cases it is empty.
ICalendarFolder::Read ICalendarFolder::read(const QString& fileName, ICalendarKinds kinds, ICalendarBudget* budget) const
{
    Read out;
    const MailboxFolder folder(m_path, {});
    const MailboxFolder::Read raw = folder.read(fileName, maxFileBytes);
    switch (raw.status) {
    case MailboxFolder::ReadStatus::Ok:
        out.status = ReadStatus::Ok;
        break;
    case MailboxFolder::ReadStatus::Missing:
        out.status = ReadStatus::Missing;
        return out;
    case MailboxFolder::ReadStatus::NotRegular:
        out.status = ReadStatus::NotRegular;
        return out;
    case MailboxFolder::ReadStatus::TooLarge:
        out.status = ReadStatus::TooLarge;
        return out;
    case MailboxFolder::ReadStatus::Failed:
        out.status = ReadStatus::Failed;
        return out;
    }
    // The name without its ending serves as the calendar's id and, when the file names itself
    // nowhere, as its title.
    QString id = fileName;
    if (id.endsWith(QStringLiteral(".ics"), Qt::CaseInsensitive))
        id.chop(4);
    out.document = ICalendarDocument::parse(raw.bytes, kinds, id, budget);
    if (!out.document.complete) {
        // A parse cut short is reported apart from a file that cannot be read, so the caller can
        // try again with more budget.
        out.status = ReadStatus::OverBudget;
        out.document = {};
    }
    return out;
}

std::vector<ICalendarDocument> ICalendarFolder::readAll(ICalendarKinds kinds) const
{
    std::vector<ICalendarDocument> out;
    for (const QString& name : fileNames()) {
        // Files that cannot be read are skipped, so the result may be shorter than the list of
        // names and does not tell which are missing.
        Read r = read(name, kinds);
        if (r.status == ReadStatus::Ok)
            out.push_back(std::move(r.document));
    }
    return out;
}

// The watch and the timer are children of this object and go with it. The watch is armed before
// the constructor returns.
ICalendarFolderWatcher::ICalendarFolderWatcher(QString path, QObject* parent, int settleMs)
    : QObject(parent)
    , m_path(std::move(path))
    , m_watcher(new FileWatch(this))
    , m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(settleMs);
    connect(m_watcher, &FileWatch::directoryChanged, this, &ICalendarFolderWatcher::noticed);
    connect(m_watcher, &FileWatch::fileChanged, this, &ICalendarFolderWatcher::noticed);
    connect(m_settle, &QTimer::timeout, this, [this] {
        // Remembered before rearm() renews it: changed() is sent when the folder was there before
        // or is there now, and so also when it appears or disappears.
        const bool existed = m_folderSeen;
        rearm();
        // While only the parent is watched, its other files' changes are not ours.
        if (existed || m_folderSeen)
            Q_EMIT changed();
    });
    rearm();
}

// Starting a running timer begins its interval anew, so a burst of changes gives one signal, sent
// once things have been quiet for settleMs.
void ICalendarFolderWatcher::noticed() { m_settle->start(); }

// Builds the watch list from scratch, which takes in files added since the last time and leaves
// out those that are gone.
void ICalendarFolderWatcher::rearm()
{
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    const QFileInfo folder(m_path);
    // A link to a folder counts as no folder, and its parent is watched instead.
    m_folderSeen = folder.isDir() && !folder.isSymLink();
    if (m_folderSeen) {
        QStringList paths{m_path};
        for (const QString& name : ICalendarFolder(m_path).fileNames())
            paths << m_path + QLatin1Char('/') + name;
        m_watcher->addPaths(paths);
        return;
    }
    // The folder is not there, so the nearest parent that exists is watched for its return: with
    // /a/b/cal and /a/b both missing, that is /a. Once a missing level appears, the next rearm()
    // moves the watch closer.
    QString up = QDir::cleanPath(QDir(m_path).absolutePath());
    while (true) {
        const qsizetype slash = up.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return;
        // The part before a leading slash would be empty, so the root is named outright. The loop
        // ends there at the latest.
        up = slash == 0 ? QStringLiteral("/") : up.left(slash);
        if (QFileInfo(up).isDir()) {
            m_watcher->addPath(up);
            return;
        }
        if (up == QLatin1String("/"))
            return;
    }
}

} // namespace qv::platform
