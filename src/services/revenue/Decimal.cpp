/*
 * Does exact decimal arithmetic on a 128-bit integer coefficient and a scale. Sums and comparisons
 * first bring both numbers to the larger scale through align, which raises a coefficient tenfold
 * per step and reports when it no longer fits. Results are rebuilt through of, which keeps the
 * scale within 0 to maxScale. A sum or quotient can come back empty, so callers must check it
 * before use.
 */
#include "services/revenue/Decimal.h"

#include <cmath>
#include <limits>

namespace qv {

namespace decimalmath {

using C = Decimal::Coefficient;
// The shift is unsigned because 1 << 127 does not fit the signed type; subtracting 1 then gives
// the largest signed value.
constexpr C kMax = C(((unsigned __int128)1 << 127) - 1);
constexpr C kMin = -kMax - 1;

// Tests the bounds before multiplying, since signed overflow is undefined behaviour. On false the
// value is unchanged.
bool mulTen(C& value)
{
    if (value > kMax / 10 || value < kMin / 10)
        return false;
    value *= 10;
    return true;
}

} // namespace decimalmath

Decimal Decimal::of(Coefficient coefficient, int scale)
{
    Decimal d;
    if (scale < 0 || scale > maxScale)
        return d;
    d.m_coefficient = coefficient;
    d.m_scale = scale;
    return d;
}

// "-1486.20" becomes coefficient -148620 at scale 2, and ".5" becomes 5 at scale 1. A lone sign or
// point holds no digit and gives none.
std::optional<Decimal> Decimal::parse(const QString& text)
{
    using namespace decimalmath;
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+')) {
        negative = text.at(0) == QLatin1Char('-');
        i = 1;
    }
    Coefficient value = 0;
    // -1 means no point was seen yet. A second point therefore reaches the digit test and is
    // refused.
    int scale = -1;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.') && scale < 0) {
            scale = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        if (!mulTen(value))
            return std::nullopt;
        value += c.unicode() - '0';
        ++digits;
        if (scale >= 0 && ++scale > maxScale)
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    return of(negative ? -value : value, std::max(scale, 0));
}

Decimal Decimal::abs() const
{
    // The most negative coefficient has no positive twin; it is clamped.
    return of(m_coefficient < 0 ? (m_coefficient == decimalmath::kMin ? decimalmath::kMax : -m_coefficient) : m_coefficient, m_scale);
}

// At most one loop runs: 1.5 and 2.25 become 150 and 225 at scale 2. A failure can leave one side
// partly raised, so callers pass copies.
bool Decimal::align(Decimal& a, Decimal& b)
{
    while (a.m_scale < b.m_scale) {
        if (!decimalmath::mulTen(a.m_coefficient))
            return false;
        ++a.m_scale;
    }
    while (b.m_scale < a.m_scale) {
        if (!decimalmath::mulTen(b.m_coefficient))
            return false;
        ++b.m_scale;
    }
    return true;
}

std::optional<Decimal> Decimal::add(const Decimal& x, const Decimal& y)
{
    Decimal a = x, b = y;
    if (!align(a, b))
        return std::nullopt;
    Coefficient sum = 0;
    if (__builtin_add_overflow(a.m_coefficient, b.m_coefficient, &sum))
        return std::nullopt;
    return of(sum, a.m_scale);
}

std::optional<Decimal> Decimal::subtract(const Decimal& x, const Decimal& y)
{
    Decimal a = x, b = y;
    if (!align(a, b))
        return std::nullopt;
    Coefficient difference = 0;
    if (__builtin_sub_overflow(a.m_coefficient, b.m_coefficient, &difference))
        return std::nullopt;
    return of(difference, a.m_scale);
}

std::optional<Decimal> Decimal::divide(const Decimal& a, qint64 divisor, int scale)
{
    // A bad scale must be caught here, because of() would turn it into zero instead of a failure.
    if (divisor == 0 || scale < 0 || scale > maxScale)
        return std::nullopt;
    Coefficient n = a.m_coefficient;
    int s = a.m_scale;
    // One guard digit beyond the wanted scale is not needed: the remainder decides.
    while (s < scale) {
        if (!decimalmath::mulTen(n))
            return std::nullopt;
        ++s;
    }
    Coefficient d = divisor;
    while (s > scale) {
        // Fewer digits wanted than held: divide the extra powers of ten into the divisor.
        if (d > decimalmath::kMax / 10 || d < decimalmath::kMin / 10)
            return std::nullopt;
        d *= 10;
        --s;
    }
    if (d < 0) {
        d = -d;
        n = -n;
    }
    Coefficient q = n / d;
    Coefficient r = n % d;
    if (r != 0) {
        // An exact half goes to the even quotient: 1.25 by 1 at scale 1 is 125 / 10, so q is 12, r
        // is 5 and the result stays 1.2, while 1.35 gives 1.4.
        const Coefficient twice = (r < 0 ? -r : r) * 2;
        const bool up = twice > d || (twice == d && (q % 2 != 0));
        // The sign comes from n because q may have been truncated to 0 and then carries none.
        if (up)
            q += n < 0 ? -1 : 1;
    }
    return of(q, scale);
}

int Decimal::compare(const Decimal& x, const Decimal& y)
{
    Decimal a = x, b = y;
    if (!align(a, b)) {
        // One side is too large to raise: its sign decides against the other.
        const long double da = x.toDouble(), db = y.toDouble();
        return da < db ? -1 : da > db ? 1 : 0;
    }
    return a.m_coefficient < b.m_coefficient ? -1 : a.m_coefficient > b.m_coefficient ? 1 : 0;
}

QString Decimal::toString() const
{
    // Adding 1 before negating keeps the smallest coefficient in range; the 1 is given back in
    // unsigned arithmetic.
    unsigned __int128 magnitude = m_coefficient < 0 ? (unsigned __int128)(-(m_coefficient + 1)) + 1 : (unsigned __int128)m_coefficient;
    QString digits;
    do {
        digits.prepend(QChar(char('0' + int(magnitude % 10))));
        magnitude /= 10;
    } while (magnitude != 0);
    // Leaves at least one digit before the point: coefficient 5 at scale 2 becomes "005", then
    // "0.05".
    while (digits.size() <= m_scale)
        digits.prepend(QLatin1Char('0'));
    if (m_scale > 0)
        digits.insert(digits.size() - m_scale, QLatin1Char('.'));
    if (m_coefficient < 0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

double Decimal::toDouble() const
{
    return double((long double)m_coefficient / std::pow(10.0L, m_scale));
}

} // namespace qv
