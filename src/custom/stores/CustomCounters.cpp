/*
 * Holds named whole numbers in memory and mirrors them to one preference value as JSON. The
 * constructor reads that value once; afterwards reads come from memory, and each accepted change
 * writes the whole set back. Additions, assignments and bit flips all run through change(), which
 * works out the present period, hands the effective old value to a small function and stores the
 * result. No timer resets a counter: a stale value is recognised on reading, because its stored
 * period label differs from the label of the time asked about.
 */
#include "CustomCounters.h"

#include "custom/document/CustomSource.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace qv {

namespace {

const QString kCountersKey = QStringLiteral("quorvane.custom.counters");

// Adds without wrapping. Overflow needs two operands of the same sign, so the sign of b alone
// tells which end was passed: the maximum plus 1 stays the maximum.
qint64 saturatedAdd(qint64 a, qint64 b)
{
    qint64 out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return out;
}

std::string counterText(const QString& s)
{
    return s.toStdString();
}

} // namespace

CustomCounters::CustomCounters(Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_prefs(preferences)
{
    const QByteArray data = m_prefs.dataValue(kCountersKey);
    if (data.isEmpty())
        return;
    // The last argument turns exceptions off: malformed text gives a discarded value, which then
    // fails the object test.
    const nlohmann::json root = nlohmann::json::parse(data.constBegin(), data.constEnd(), nullptr, false);
    if (!root.is_object())
        return;
    // Filled on the side and assigned only after the loop, so one malformed entry leaves the store
    // empty instead of half loaded.
    QMap<QString, Entry> entries;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const nlohmann::json& e = it.value();
        if (!e.is_object())
            return;
        const auto v = e.find("value");
        const auto p = e.find("period");
        const auto r = e.find("reset");
        if (v == e.end() || p == e.end() || r == e.end() || !v->is_number_integer() || !p->is_string()
            || !r->is_string())
            return;
        // Unsigned values beyond 64 signed bits saturate; a negative one reads 0.
        qint64 value = 0;
        // The parser keeps non-negative whole numbers as unsigned, so the upper bound is tested
        // before the conversion to signed.
        if (v->is_number_unsigned())
            value = v->get<quint64>() > quint64(std::numeric_limits<qint64>::max())
                        ? std::numeric_limits<qint64>::max()
                        : qint64(v->get<quint64>());
        else
            value = std::max<qint64>(0, v->get<qint64>());
        entries.insert(QString::fromStdString(it.key()),
                       Entry{value, QString::fromStdString(p->get<std::string>()),
                             QString::fromStdString(r->get<std::string>())});
    }
    m_entries = entries;
}

QString CustomCounters::localeName() const
{
    return m_localeName.isEmpty() ? Localization::localeName() : m_localeName;
}

// Labels are compared only for equality, so their parts need no zero padding: 5 March 2024 gives
// d2024-3-5. The first letter keeps day, week and unlimited labels from matching one another.
QString CustomCounters::period(const std::optional<QString>& reset, const QDateTime& at, const QString& localeName)
{
    const QDate day = at.toLocalTime().date();
    if (reset && *reset == QLatin1String("day"))
        return QStringLiteral("d%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
    if (reset && *reset == QLatin1String("week")) {
        // The local date set on a calendar in GMT: its week fields follow the
        // locale's first weekday and minimal days, untouched by ICU's own zone.
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(
            icu::TimeZone::getGMT()->clone(), icu::Locale(localeName.toUtf8().constData()), status));
        int year = 0, week = 0;
        if (U_SUCCESS(status) && cal) {
            // A new calendar holds the present time; clearing it keeps leftover fields out of the
            // week calculation.
            cal->clear();
            // ICU counts months from 0, hence the minus 1.
            cal->set(day.year(), day.month() - 1, day.day(), 12, 0, 0);
            // The year that owns the week, not the calendar year: under German rules 30 December
            // 2024 lies in week 1 of 2025 and gives w2025-1, the same label as 2 January 2025.
            year = cal->get(UCAL_YEAR_WOY, status);
            week = cal->get(UCAL_WEEK_OF_YEAR, status);
            if (U_FAILURE(status))
                year = week = 0;
        }
        return QStringLiteral("w%1-%2").arg(year).arg(week);
    }
    return QStringLiteral("all");
}

// An entry from another period counts as 0 but stays stored as it is until the next change
// replaces it.
qint64 CustomCounters::current(const Entry& entry, const QString& period) const
{
    return entry.period == period ? entry.value : 0;
}

qint64 CustomCounters::value(const QString& name, const QDateTime& now) const
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.constEnd())
        return 0;
    return current(*it, period(it->reset, now, localeName()));
}

QHash<QString, qint64> CustomCounters::all() const
{
    // Taken once, so that all counters are judged at the same moment even when midnight passes
    // during the loop.
    const QDateTime now = customNow(m_clock);
    QHash<QString, qint64> out;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        out.insert(it.key(), current(*it, period(it->reset, now, localeName())));
    return out;
}

void CustomCounters::change(const QString& name, const std::optional<QString>& reset,
                            const std::function<qint64(qint64)>& next)
{
    if (!CustomSource::isValidName(name))
        return;
    const QString rule = reset.value_or(QStringLiteral("never"));
    const QString now = period(rule, customNow(m_clock), localeName());
    const auto it = m_entries.constFind(name);
    // The old value is judged by the rule passed in, not by the stored one. Moving a counter from
    // "day" to "week" therefore starts from 0, since a d label cannot equal a w label.
    const qint64 before = it == m_entries.constEnd() ? 0 : current(*it, now);
    // The lower bound applies here for every kind of change: 2 plus -5 gives -3 and is stored as
    // 0.
    m_entries.insert(name, Entry{std::max<qint64>(0, next(before)), now, rule});
    // Emitted after the insert, so directly connected slots already read the new value, though it
    // is not yet written to the preferences.
    emit entriesChanged();
    save();
}

void CustomCounters::add(const QString& name, qint64 delta, const std::optional<QString>& reset)
{
    change(name, reset, [delta](qint64 v) { return saturatedAdd(v, delta); });
}

void CustomCounters::set(const QString& name, qint64 value, const std::optional<QString>& reset)
{
    change(name, reset, [value](qint64) { return value; });
}

void CustomCounters::toggle(const QString& name, int item, const std::optional<QString>& reset)
{
    if (item < 0 || item >= checklistItems)
        return;
    // Exclusive or flips one bit and leaves the others: item 3 turns 5 into 13, and a second call
    // turns 13 back into 5.
    change(name, reset, [item](qint64 v) { return v ^ (qint64(1) << item); });
}

void CustomCounters::save()
{
    nlohmann::json root = nlohmann::json::object();
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        root[counterText(it.key())] = {{"value", it->value}, {"period", counterText(it->period)}, {"reset", counterText(it->reset)}};
    // The replace handler substitutes invalid UTF-8, where the default handler would throw.
    const std::string text = root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    m_prefs.setValue(kCountersKey, QByteArray::fromStdString(text));
}

} // namespace qv
