/*
 * Turns the stored texts and a given moment into what the countdown displays: time left in units,
 * progress, title and date text. Stored dates go through parse(), and text it refuses counts as
 * absent, so target() and createdAnchor() fall back to dates derived from now. The overloads
 * taking an instance read the settings and forward to those taking Stored, which a caller can keep
 * between ticks to avoid parsing again. The one state that changes between calls is the text
 * footer() remembers per thread.
 */
#include "widgets/countdown/CountdownModel.h"
#include "widgets/countdown/CountdownOptions.h"

#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/LocalCalendar.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

std::optional<QDateTime> parsedSetting(const WidgetInstance* instance, const WidgetOption& option)
{
    const auto text = option.stored(instance);
    return text ? CountdownModel::parse(*text) : std::nullopt;
}


// An invalid date gives 0, which is no year of QDate: createdAnchor() then asks for an invalid
// day, while nextNewYear() asks for year 1.
int localYear(const QDateTime& date)
{
    return date.isValid() ? LocalCalendar::date(date.toMSecsSinceEpoch()).year() : 0;
}

} // namespace

std::optional<QDateTime> CountdownModel::parse(const QString& text)
{
    // Strict forms only: Qt's own ISO reader also takes local times without an offset.
    static const QRegularExpression internet(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,9})?(Z|[+-]\d{2}:\d{2})$)"));
    static const QRegularExpression bareDay(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    const QString t = text.trimmed();
    // The longest accepted form has 35 characters (19 for date and time, 10 for the fraction, 6
    // for the offset), so this refuses long text before matching without losing a valid date.
    if (t.size() > 40)
        return std::nullopt;
    if (const auto m = internet.match(t); m.hasMatch()) {
        QString whole = t;
        if (!m.captured(1).isEmpty())
            whole.remove(m.capturedStart(1), m.capturedLength(1));
        // The pattern checks the shape alone: month 13 matches it and is refused here.
        QDateTime d = QDateTime::fromString(whole, Qt::ISODate);
        if (!d.isValid())
            return std::nullopt;
        // The fraction was cut out above and is added back as milliseconds, padded or truncated to
        // three digits: ".5" adds 500, ".123456789" adds 123.
        if (!m.captured(1).isEmpty())
            d = d.addMSecs(m.captured(1).mid(1).leftJustified(3, u'0').left(3).toInt());
        return d;
    }
    if (bareDay.match(t).hasMatch()) {
        const QDate day = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        // A day whose midnight a zone skips starts at its first valid instant.
        const QDateTime start = LocalCalendar::startOfDay(day);
        if (start.isValid())
            return start;
    }
    return std::nullopt;
}

QDateTime CountdownModel::nextNewYear(const QDateTime& date)
{
    const QDateTime next = LocalCalendar::startOfDay(QDate(localYear(date) + 1, 1, 1));
    // With no valid start of that day, one day ahead still keeps the result after a valid `date`.
    return next.isValid() ? next : date.addSecs(86400);
}

CountdownModel::Stored CountdownModel::stored(const WidgetInstance* instance)
{
    return {title(instance), parsedSetting(instance, CountdownOptions::target()),
            parsedSetting(instance, CountdownOptions::created())};
}

QDateTime CountdownModel::target(const WidgetInstance* instance, const QDateTime& now)
{
    return target(stored(instance), now);
}

QDateTime CountdownModel::target(const Stored& stored, const QDateTime& now)
{
    // The fallback moves with now: any local moment in 2025 gives 1 January 2026, and once 2026
    // begins it gives 2027, so it rolls on instead of staying past.
    return stored.target ? *stored.target : nextNewYear(now);
}

QDateTime CountdownModel::createdAnchor(const WidgetInstance* instance, const QDateTime& target, const QDateTime& now)
{
    return createdAnchor(stored(instance), target, now);
}

QDateTime CountdownModel::createdAnchor(const Stored& stored, const QDateTime& target, const QDateTime& now)
{
    QDateTime anchor;
    if (stored.created) {
        anchor = *stored.created;
    } else {
        // Without a stored start, progress measures from the beginning of now's local year.
        anchor = LocalCalendar::startOfDay(QDate(localYear(now), 1, 1));
        if (!anchor.isValid())
            anchor = now;
    }
    // A start later than the target becomes the target itself; the span is then empty and
    // progressFrom() returns 1.
    return std::min(anchor, target);
}

double CountdownModel::progress(const WidgetInstance* instance, const QDateTime& target, const QDateTime& now)
{
    return progress(stored(instance), target, now);
}

double CountdownModel::progress(const Stored& stored, const QDateTime& target, const QDateTime& now)
{
    return progressFrom(createdAnchor(stored, target, now), target, now);
}

double CountdownModel::progressFrom(const QDateTime& anchor, const QDateTime& target, const QDateTime& now)
{
    const double total = double(anchor.msecsTo(target));
    // Covers reversed spans as well as empty ones, and invalid dates too, for which msecsTo()
    // gives 0. It must come before the division.
    if (!(total > 0))
        return 1;
    // With 200 s from anchor to target and now 50 s after the anchor, this is 0.25. A now before
    // the anchor gives a negative share, returned as 0.
    const double f = double(anchor.msecsTo(now)) / total;
    if (!(f > 0))
        return 0;
    return std::min(f, 1.0);
}

QString CountdownModel::title(const WidgetInstance* instance)
{
    if (const auto t = CountdownOptions::title().stored(instance); t && !t->isEmpty())
        return *t;
    // The presence of target text decides here, not whether it parses; "New Year" is left for a
    // countdown with no target stored.
    if (CountdownOptions::target().stored(instance))
        return L(QStringLiteral("widget.countdown.name"), QStringLiteral("Countdown"));
    return L(QStringLiteral("countdown.name.placeholder"), QStringLiteral("New Year"));
}

CountdownModel::Remaining::Remaining(const QDateTime& now, const QDateTime& target)
{
    // Returning early leaves the member defaults: all units zero and isPast true.
    if (!now.isValid() || !target.isValid())
        return;
    // Whole seconds rounded up: 0.2 s left still counts as one.
    const qint64 ms = now.msecsTo(target);
    // 1 ms left gives 1, 1200 ms gives 2 and 2000 ms gives 2, so isPast stays false until the
    // target itself.
    const qint64 n = ms > 0 ? ms / 1000 + (ms % 1000 ? 1 : 0) : 0;
    if (n < 1)
        return;
    // Each remainder drops the larger units first: 93784 s splits into 1 day, 2 hours, 3 minutes
    // and 4 seconds.
    days = n / 86400;
    hours = n % 86400 / 3600;
    minutes = n % 3600 / 60;
    seconds = n % 60;
    isPast = false;
}

CountdownModel::Unit CountdownModel::biggestUnit(const Remaining& r)
{
    const auto unit = [](qint64 count, const char* one, const char* oneText, const char* many, const char* manyText) {
        return Unit{QString::number(count), count == 1 ? L(QString::fromLatin1(one), QString::fromLatin1(oneText))
                                                       : L(QString::fromLatin1(many), QString::fromLatin1(manyText))};
    };
    // Smaller units are dropped, not rounded in: 1 day and 23 hours reads "1 day".
    if (r.days >= 1)
        return unit(r.days, "countdown.day", "day", "countdown.days", "days");
    if (r.hours >= 1)
        return unit(r.hours, "countdown.hour", "hour", "countdown.hours", "hours");
    if (r.minutes >= 1)
        return unit(r.minutes, "countdown.minute", "minute", "countdown.minutes", "minutes");
    return {QString::number(r.seconds), L(QStringLiteral("countdown.seconds"), QStringLiteral("seconds"))};
}

namespace {

// `v` with at least two digits, written straight in: asked every second, where arg() costs ten times as much.
void appendTwo(QString& out, qint64 v)
{
    if (v >= 0 && v < 100) {
        out += QChar(u'0' + int(v / 10));
        out += QChar(u'0' + int(v % 10));
    } else {
        out += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    }
}

} // namespace

QVector<CountdownModel::Unit> CountdownModel::units(const Remaining& r)
{
    const auto two = [](qint64 v) {
        QString s;
        appendTwo(s, v);
        return s;
    };
    return {
        {QString::number(r.days), L(QStringLiteral("countdown.unit.d"), QStringLiteral("D"))},
        {two(r.hours), L(QStringLiteral("countdown.unit.h"), QStringLiteral("H"))},
        {two(r.minutes), L(QStringLiteral("countdown.unit.m"), QStringLiteral("M"))},
        {two(r.seconds), L(QStringLiteral("countdown.unit.s"), QStringLiteral("S"))},
    };
}

QString CountdownModel::clockText(const Remaining& r)
{
    // Days are left out, so 2 days and 4 hours also reads "04:00:00"; a caller that needs them
    // must show r.days itself.
    QString s;
    s.reserve(8);
    appendTwo(s, r.hours);
    s += u':';
    appendTwo(s, r.minutes);
    s += u':';
    appendTwo(s, r.seconds);
    return s;
}

QString CountdownModel::footer(const QDateTime& target)
{
    using Formatters::DateStyle;
    const auto f = Formatters::date(DateStyle::mediumStyle, DateStyle::shortStyle);
    if (!f)
        return {};
    // A tile asks every second for a target that stays for days: the text is
    // made again only for another moment or formatter (a new locale or zone).
    struct Last {
        // Holding the formatter keeps it alive, so a new one cannot appear at the same address and
        // pass for it in the comparison below.
        std::shared_ptr<const DateFormatter> formatter;
        // Empty for an invalid target, which keeps it distinct from the epoch's 0.
        std::optional<qint64> ms;
        QString text;
    };
    thread_local Last last;
    const std::optional<qint64> ms = target.isValid() ? std::optional(target.toMSecsSinceEpoch()) : std::nullopt;
    if (last.formatter != f || last.ms != ms) {
        last.formatter = f;
        last.ms = ms;
        last.text = f->format(target);
    }
    return last.text;
}

QString CountdownModel::iso(const QDateTime& moment)
{
    // The result fits the first pattern of parse(), which reads back the moment's whole second.
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
}

} // namespace qv
