#pragma once

#include <QString>
#include <compare>
#include <optional>

namespace qv {

// An exact base-10 number: a 128-bit coefficient and a scale (digits after
// the point, 0...38). Money is never held in binary floating point, so sums of
// thousands of payments stay exact; every operation that could overflow says so.
class Decimal {
public:
    using Coefficient = __int128;
    static constexpr int maxScale = 38;

    Decimal() = default;
    // `coefficient` × 10^-scale; a scale outside 0...38 gives zero.
    static Decimal of(Coefficient coefficient, int scale);
    static Decimal fromInt(qint64 value) { return of(value, 0); }
    // Plain decimal text with "." ("-1486.20", "12"); none for anything else.
    static std::optional<Decimal> parse(const QString& text);

    Coefficient coefficient() const { return m_coefficient; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_coefficient == 0; }
    bool isNegative() const { return m_coefficient < 0; }
    Decimal abs() const;

    // Exact sums; none when the result does not fit.
    static std::optional<Decimal> add(const Decimal& a, const Decimal& b);
    static std::optional<Decimal> subtract(const Decimal& a, const Decimal& b);
    // a / divisor rounded half-even to `scale` digits; none for a divisor of 0 or on overflow.
    static std::optional<Decimal> divide(const Decimal& a, qint64 divisor, int scale);

    // "-1486.2" style: trailing zeros of the fraction kept as stored.
    QString toString() const;
    double toDouble() const;

    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
    {
        const int c = compare(a, b);
        return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

private:
    static int compare(const Decimal& a, const Decimal& b);
    // Both at the larger scale; false when one cannot be raised.
    static bool align(Decimal& a, Decimal& b);

    Coefficient m_coefficient = 0;
    int m_scale = 0;
};

} // namespace qv
