/*
 * Builds random passwords from up to four character sets and rates them by entropy. make takes
 * each random choice through draw and boundedIndex, so each index is uniform within its range.
 * strength works from a pool size such as poolSize returns, and label names the level it finds.
 * Other functions turn stored settings or a pointer position into values inside the allowed range.
 * Nothing generated is kept between calls.
 */
#include "services/password/PasswordEngine.h"

#include "platform/SecureRandom.h"
#include "settings/Localization.h"
#include "settings/Numbers.h"

#include <algorithm>
#include <cmath>

namespace qv::PasswordEngine {

int poolSize(const Sets& sets)
{
    if (sets.enabledCount() == 0)
        return int(lowerSet.size());
    return (sets.upper ? int(upperSet.size()) : 0) + (sets.lower ? int(lowerSet.size()) : 0)
        + (sets.digits ? int(digitSet.size()) : 0) + (sets.symbols ? int(symbolSet.size()) : 0);
}

quint64 boundedIndex(quint64 n, const std::function<quint64()>& nextWord)
{
    // This also keeps n = 0 away from the modulo below; no word is drawn.
    if (n <= 1)
        return 0;
    unsigned __int128 m = static_cast<unsigned __int128>(nextWord()) * n;
    quint64 low = static_cast<quint64>(m);
    // The threshold is itself below n, so the modulo is needed only in this case. For n = 10 it is
    // 6: words whose low half is under 6 are drawn again, which leaves each of the ten indices the
    // same number of words.
    if (low < n) {
        const quint64 threshold = (0 - n) % n; // (2^64 − n) mod n
        while (low < threshold) {
            m = static_cast<unsigned __int128>(nextWord()) * n;
            low = static_cast<quint64>(m);
        }
    }
    return static_cast<quint64>(m >> 64);
}

quint64 draw(quint64 n)
{
    return boundedIndex(n, [] { return platform::SecureRandom::word(); });
}

QString make(int length, const Sets& sets)
{
    QList<QStringView> chosen;
    if (sets.upper)
        chosen << upperSet;
    if (sets.lower)
        chosen << lowerSet;
    if (sets.digits)
        chosen << digitSet;
    if (sets.symbols)
        chosen << symbolSet;
    if (chosen.isEmpty())
        chosen << lowerSet;
    QString pool;
    for (QStringView set : chosen)
        pool += set;
    const int n = std::max(length, 0);
    QString out;
    out.reserve(n);
    // A length below the number of sets stops this early: length 2 with all four on gives one
    // capital and one small letter.
    for (QStringView set : chosen)
        if (out.size() < n)
            out += set.at(qsizetype(draw(quint64(set.size()))));
    while (out.size() < n)
        out += pool.at(qsizetype(draw(quint64(pool.size()))));
    // Fisher–Yates: position i swaps with one from i to the end, itself included. Without it the
    // first characters would show their sets in a fixed order.
    for (qsizetype i = 0; i + 1 < out.size(); ++i) {
        const qsizetype j = i + qsizetype(draw(quint64(out.size() - i)));
        std::swap(out[i], out[j]);
    }
    return out;
}

Strength strength(int poolSize, int length)
{
    Strength s;
    // All four sets make a pool of 24 + 25 + 8 + 11 = 68, so 18 characters give about 109.6 bits:
    // strong, fraction 0.996. A pool below 1 counts as 1, which gives 0 bits instead of a
    // logarithm that is not finite.
    s.bits = std::log2(double(std::max(poolSize, 1))) * length;
    s.level = s.bits < 40 ? Level::weak : s.bits < 60 ? Level::fair : s.bits < 90 ? Level::good : Level::strong;
    s.fraction = std::min(s.bits / 110.0, 1.0);
    return s;
}

QString label(Level level)
{
    switch (level) {
    case Level::weak: return L(QStringLiteral("pw.weak"), QStringLiteral("Weak"));
    case Level::fair: return L(QStringLiteral("pw.fair"), QStringLiteral("Fair"));
    case Level::good: return L(QStringLiteral("pw.good"), QStringLiteral("Good"));
    case Level::strong: break;
    }
    return L(QStringLiteral("pw.strong"), QStringLiteral("Strong"));
}

Choice seeded(Choice choice, const std::optional<WidgetSettings>& settings)
{
    if (!settings)
        return choice;
    if (const auto it = settings->constFind(QStringLiteral("length")); it != settings->constEnd())
        if (const auto n = Numbers::clampedWhole(*it, minLength, maxLength))
            choice.length = int(*n);
    if (const auto it = settings->constFind(QStringLiteral("symbols")); it != settings->constEnd())
        choice.sets.symbols = *it == QLatin1String("true");
    if (const auto it = settings->constFind(QStringLiteral("digits")); it != settings->constEnd())
        choice.sets.digits = *it == QLatin1String("true");
    if (choice.sets.enabledCount() == 0)
        choice.sets.lower = true;
    return choice;
}

int lengthAt(double x, double width)
{
    // The usable track runs from 6 to width − 6. At width 212, x = 106 gives 100 / 200 = 0.5, so
    // 12 steps above 8: length 20.
    double f = x - 6;
    if (width - 12 >= 1)
        f /= width - 12;
    if (!std::isfinite(f))
        f = 0;
    f = std::clamp(f, 0.0, 1.0);
    return std::clamp(int(std::round(24 * f)) + minLength, minLength, maxLength);
}

int litSegments(double fraction, int segments)
{
    // Returning here also keeps the clamp below from getting an upper bound under its lower one.
    if (segments < 1)
        return 0;
    const double f = std::isfinite(fraction) ? fraction : 0;
    return std::clamp(int(std::round(f * segments)), 1, segments);
}

const std::array<QString, 3>& filmPasswords()
{
    static const std::array<QString, 3> passwords{QStringLiteral("Vq7#mK2pLx9!dR4tZe"), QStringLiteral("h8N@wT3qYs6&Bf2mKp"),
                                                  QStringLiteral("Rz4=cM9!uE7jQx2#Wn")};
    return passwords;
}

const QString& filmPassword(std::optional<qint64> seed)
{
    const qint64 i = seed ? std::clamp<qint64>(*seed, 0, 2) : 0;
    return filmPasswords()[size_t(i)];
}

} // namespace qv::PasswordEngine
