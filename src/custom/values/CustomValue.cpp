/*
 * Builds typed values and reads them as numbers or dates. The factories turn a non-finite number
 * or an invalid date into none, so later code need not test for either. Date reading goes from
 * strict to loose: epoch numbers, full internet timestamps, four fixed patterns, and last the feed
 * parser.
 */
#include "CustomValue.h"

#include "services/news/FeedParser.h"
#include "settings/Blanks.h"
#include "settings/Numbers.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace qv {

CustomValue CustomValue::fromNumber(double number)
{
    CustomValue v;
    if (!std::isfinite(number))
        return v;
    v.m_kind = Kind::number;
    v.m_number = number;
    return v;
}

CustomValue CustomValue::fromText(const QString& text)
{
    CustomValue v;
    v.m_kind = Kind::text;
    v.m_text = text;
    return v;
}

CustomValue CustomValue::fromDate(const QDateTime& moment)
{
    CustomValue v;
    if (!moment.isValid())
        return v;
    v.m_kind = Kind::date;
    v.m_moment = moment;
    return v;
}

// Kinds are compared first, so the number 5 and the text "5" differ. Dates are equal when they are
// the same instant, even in different time zones.
bool CustomValue::operator==(const CustomValue& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::number: return m_number == other.m_number;
    case Kind::text: return m_text == other.m_text;
    case Kind::date: return m_moment == other.m_moment;
    case Kind::none: return true;
    }
    return true;
}

QStringView CustomValue::trimBlanks(QStringView text)
{
    return Blanks::trimmed(text);
}

bool CustomValue::isEmpty() const
{
    if (m_kind == Kind::none)
        return true;
    if (m_kind == Kind::text)
        return trimBlanks(m_text).isEmpty();
    return false;
}

std::optional<double> CustomValue::readPlainNumber(QStringView text)
{
    const auto n = Numbers::fractional(text);
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    return n;
}

std::optional<double> CustomValue::readNumber(QStringView text)
{
    const QStringView t = trimBlanks(text);
    if (t.isEmpty() || t.size() > 400)
        return std::nullopt;
    QString s = t.toString();
    // "1,5" reads as 1.5, but "1,234.5" becomes "1.234.5", which is no number. A comma is never a
    // thousands mark.
    s.replace(u',', u'.');
    return readPlainNumber(s);
}

std::optional<double> CustomValue::numberReading() const
{
    if (m_kind == Kind::number)
        return m_number;
    if (m_kind == Kind::text)
        return readNumber(m_text);
    return std::nullopt;
}

std::optional<QDateTime> CustomValue::epochDate(double n)
{
    if (!std::isfinite(n))
        return std::nullopt;
    double ms;
    // 1700000000000 is taken as milliseconds and 1700000000 as seconds, both the same instant.
    // Small and negative numbers are no dates.
    if (n > 100'000'000'000.0)
        ms = n;
    else if (n > 100'000'000.0)
        ms = n * 1000.0;
    else
        return std::nullopt;
    // QDateTime holds milliseconds in 64 bits; beyond that is no date.
    if (ms >= 9.0e18)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(ms)), QTimeZone::utc());
}

namespace {

// Full date, "T", time with seconds, optional fraction, and "Z" or an offset.
const QRegularExpression& internetDateTime()
{
    static const QRegularExpression re(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
    return re;
}

std::optional<QDateTime> textDate(const QString& raw)
{
    const QString t = raw.trimmed();
    if (t.isEmpty() || t.size() > 200)
        return std::nullopt;
    // Text that is a number is settled here, even when the epoch rule refuses it: "20240115" is
    // below the limit for seconds and gives no date.
    if (const auto n = CustomValue::readPlainNumber(t))
        return CustomValue::epochDate(*n);
    if (internetDateTime().match(t).hasMatch()) {
        const QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (d.isValid())
            return d;
    }
    static const char* const patterns[] = {"yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd'T'HH:mm",
                                           "yyyy-MM-dd HH:mm:ss"};
    const QLocale c = QLocale::c();
    for (const char* pattern : patterns) {
        // The quotes around "T" are in the pattern but not in the text, so that pattern has 18
        // characters and fits a text of 16.
        const QString p = QString::fromLatin1(pattern);
        // The letters must match as written: Qt's reader takes one digit for "MM" too.
        if (t.size() != p.size() - p.count(u'\'') )
            continue;
        QDateTime d = c.toDateTime(t, p);
        // A day without a time can fail when its midnight is skipped by a clock change; startOfDay
        // then gives the first moment that exists.
        if (!d.isValid() && p.size() == 10) {
            const QDate day = c.toDate(t, p);
            if (day.isValid())
                d = day.startOfDay();
        }
        if (d.isValid())
            return d;
    }
    return FeedParser::date(t);
}

} // namespace

std::optional<QDateTime> CustomValue::dateReading() const
{
    switch (m_kind) {
    case Kind::date: return m_moment;
    case Kind::none: return std::nullopt;
    case Kind::number: return epochDate(m_number);
    case Kind::text: return textDate(m_text);
    }
    return std::nullopt;
}

} // namespace qv
