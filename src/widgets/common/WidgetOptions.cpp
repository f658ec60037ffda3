#include "widgets/common/WidgetOptions.h"

#include "model/WidgetOption.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qv::WidgetOptions {

std::optional<QString> text(const WidgetInstance* instance, const QString& key)
{
    return WidgetOption{key}.stored(instance);
}

QString text(const WidgetInstance* instance, const QString& key, const QString& fallback)
{
    return text(instance, key).value_or(fallback);
}

bool choice(const WidgetInstance* instance, const QString& key, const QString& named, bool whenAbsent)
{
    const auto value = text(instance, key);
    if (!value)
        return whenAbsent;
    return *value == named;
}

namespace {

// Only plain ASCII decimal texts go to from_chars; anything else is refused first.
bool plainDecimal(QStringView s, bool allowFraction)
{
    if (s.isEmpty() || s.size() > 400)
        return false;
    qsizetype i = 0;
    if (s[0] == u'-' || s[0] == u'+')
        ++i;
    bool digits = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            digits = true;
            continue;
        }
        if (!allowFraction)
            return false;
        if (c == u'.' || c == u'e' || c == u'E' || c == u'-' || c == u'+')
            continue;
        return false;
    }
    return digits;
}

} // namespace

namespace {

// Reads the whole of a plain decimal text with from_chars (which takes no "+").
template <typename T>
std::optional<T> readWhole(QStringView s, bool allowFraction)
{
    if (!plainDecimal(s, allowFraction))
        return std::nullopt;
    const QByteArray bytes = s.toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (*begin == '+')
        ++begin;
    T value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> finiteNumber(QStringView s)
{
    const auto value = readWhole<double>(s, true);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<qint64> strictInteger(QStringView s)
{
    const auto value = readWhole<long long>(s, false);
    if (!value)
        return std::nullopt;
    return qint64(*value);
}

std::optional<qint64> clampedInteger(QStringView s, qint64 lo, qint64 hi)
{
    const auto v = strictInteger(s);
    if (!v)
        return std::nullopt;
    return std::clamp(*v, lo, hi);
}

std::optional<QString> numberText(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return std::nullopt;
    QString out = QString::fromLatin1(buf, ptr - buf);
    if (!out.contains(u'.') && !out.contains(u'e'))
        out += QStringLiteral(".0");
    return out;
}

} // namespace qv::WidgetOptions
