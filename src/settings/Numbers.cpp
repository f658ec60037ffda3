/*
 * Reads finite numbers from text, JSON values and variants, and writes a double back as text; an
 * empty optional means refusal. Text is first screened character by character, then from_chars
 * decides on grammar and range. Stored values are judged by their actual type, so a string of
 * digits is not a number there. Nothing here keeps state.
 */
#include "Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace qv::Numbers {

namespace {

// Longer texts are no number anyone writes; refusing them bounds the work.
constexpr qsizetype MaxTextLength = 400;

// Only plain ASCII decimal texts reach from_chars; anything else is refused first.
bool plainDecimal(QStringView s, bool allowFraction)
{
    if (s.isEmpty() || s.size() > MaxTextLength)
        return false;
    qsizetype i = 0;
    if (s[0] == u'-' || s[0] == u'+')
        ++i;
    // At least one digit is required, so "-" or "." is refused here.
    bool digits = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            digits = true;
            continue;
        }
        // Signs may stand anywhere because an exponent can carry one, as in "1e-5". A text such as
        // "1-2" passes this test and is refused in readWhole, where from_chars stops before its
        // end.
        if (allowFraction && (c == u'.' || c == u'e' || c == u'E' || c == u'-' || c == u'+'))
            continue;
        return false;
    }
    return digits;
}

// Reads the whole of a plain decimal text (from_chars takes no leading "+").
template <typename T>
std::optional<T> readWhole(QStringView s, bool allowFraction)
{
    if (!plainDecimal(s, allowFraction))
        return std::nullopt;
    const QByteArray bytes = s.toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (*begin == '+') {
        ++begin;
        // Once the plus is skipped, "+-5" would otherwise read as -5.
        if (begin != end && *begin == '-')
            return std::nullopt;
    }
    T value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Both tests matter: ec catches values out of range, such as 9223372036854775808 for 64 bits,
    // and ptr catches leftovers, as in "1e".
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> fractional(QStringView text)
{
    const auto value = readWhole<double>(text, true);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<qint64> whole(QStringView text)
{
    const auto value = readWhole<long long>(text, false);
    if (!value)
        return std::nullopt;
    return qint64(*value);
}

std::optional<qint64> clampedWhole(QStringView text, qint64 lo, qint64 hi)
{
    const auto v = whole(text);
    if (!v)
        return std::nullopt;
    // std::clamp requires lo <= hi, which callers must ensure.
    return std::clamp(*v, lo, hi);
}

std::optional<QString> text(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return std::nullopt;
    QString out = QString::fromLatin1(buf, ptr - buf);
    // to_chars writes 5.0 as "5", which becomes "5.0"; a text with an exponent, such as "1e+23",
    // stays as it is.
    if (!out.contains(u'.') && !out.contains(u'e'))
        out += QStringLiteral(".0");
    return out;
}

std::optional<double> stored(const nlohmann::ordered_json& value)
{
    if (!value.is_number())
        return std::nullopt;
    const double d = value.get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

std::optional<double> stored(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<int> storedInt(const nlohmann::ordered_json& v)
{
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    // This comes first because is_number_integer() is true for unsigned values too, and a value
    // above the signed 64-bit range would turn negative when read as signed.
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        return n <= static_cast<std::uint64_t>(hi) ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
    }
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        return (n >= lo && n <= hi) ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Every int is exact as a double, so these bounds make the cast below well defined: 3.0
        // gives 3, while 3.5 gives none.
        if (!std::isfinite(d) || d != std::trunc(d) || d < lo || d > hi)
            return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

std::optional<int> storedClampedInt(const nlohmann::ordered_json& v, int lo, int hi)
{
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        return n > static_cast<std::uint64_t>(hi) ? hi : std::max(lo, static_cast<int>(n));
    }
    if (v.is_number_integer())
        return static_cast<int>(std::clamp<std::int64_t>(v.get<std::int64_t>(), lo, hi));
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d))
            return std::nullopt;
        // Clamping before the cast keeps a huge value such as 1e300 within int.
        return static_cast<int>(std::clamp<double>(d, lo, hi));
    }
    return std::nullopt;
}

} // namespace qv::Numbers
