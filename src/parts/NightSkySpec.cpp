/*
 * Turns a sky description into its text key and the hash derived from it. Fractional fields are
 * cut to whole numbers, so strengths 0.501 and 0.509 both read 50 and can share a key, while
 * operator== still tells them apart.
 */
#include "parts/NightSkySpec.h"

#include <QHash>
#include <QStringList>
#include <cmath>

namespace qv {

namespace {

// A scaled field as an integer, the fraction dropped; out-of-range values are pinned, not undefined.
qint64 skyKeyInteger(double v)
{
    if (std::isnan(v))
        return 0;
    // Just under the largest qint64, about 9.22e18, so the cast after the clamp stays in range.
    constexpr double limit = 9.0e18;
    return qint64(std::trunc(std::clamp(v, -limit, limit)));
}

} // namespace

QString NightSkySpec::key() const
{
    QString tintText = QStringLiteral("w");
    if (tint) {
        QStringList parts;
        for (double c : *tint)
            parts << QString::number(skyKeyInteger(c * 255));
        tintText = parts.join(QLatin1Char('.'));
    }
    const auto bit = [](bool b) { return b ? QLatin1Char('1') : QLatin1Char('0'); };
    const QString flags = QString() + bit(dark) + bit(bright) + bit(clouds) + bit(satellite) + bit(turns);
    const QString shooting = shootingEvery ? QString::number(skyKeyInteger(*shootingEvery)) : QStringLiteral("-");
    // The seed is joined on after the last arg(), so a seed that contains text such as %1 stays as
    // written.
    return QStringLiteral("sky|%1x%2|%3|%4|%5|%6|%7|%8|%9|")
               .arg(width)
               .arg(height)
               .arg(stars)
               .arg(skyKeyInteger(strength * 100))
               .arg(tintText, flags)
               .arg(skyKeyInteger(cloudStrength * 100))
               .arg(shooting)
               .arg(skyKeyInteger(starsAbove * 100))
        + seed;
}

size_t qHash(const NightSkySpec& spec, size_t seed) { return qHash(spec.key(), seed); }

} // namespace qv
