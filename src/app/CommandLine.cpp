/*
 * Looks up flags and the arguments around them by position in an unchanged list, and reports
 * whatever is missing or out of range as an absent value. The number readers pass that absence
 * through, so look-ups can be chained without checks in between.
 */
#include "CommandLine.h"

#include "settings/Numbers.h"

namespace qv {

bool CommandLine::hasArguments(const QString& flag, int count) const
{
    const int at = position(flag);
    // With the flag at index 2 and a count of 2, index 4 must exist, so the list needs at least
    // five arguments.
    return at >= 0 && at + count < m_args.size();
}

std::optional<QString> CommandLine::val(const QString& flag, int offset) const
{
    const int at = position(flag);
    // The test for a missing flag must stand alone: -1 plus an offset of 1 is 0, which would
    // return the first argument.
    if (at < 0 || at + offset >= m_args.size() || at + offset < 0)
        return std::nullopt;
    return m_args.at(at + offset);
}

std::optional<QString> CommandLine::positional(const QString& flag, int offset) const
{
    auto v = val(flag, offset);
    if (v && v->startsWith(QStringLiteral("--")))
        return std::nullopt;
    return v;
}

std::optional<double> CommandLine::number(const QString& flag) const
{
    return fractionalNumber(val(flag, 1));
}

std::optional<QVariantMap> CommandLine::settingsPairs() const
{
    QVariantMap pairs;
    bool any = false;
    // The index moves by one even after a match, so in "--set --set x=1" the first flag finds no
    // equals sign and is skipped, and the second still collects x.
    for (int i = 0; i + 1 < m_args.size(); ++i) {
        if (m_args.at(i) != QStringLiteral("--set"))
            continue;
        const QString& pair = m_args.at(i + 1);
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Only the first equals sign splits: "a=b=c" stores "b=c" under "a", and "a=" stores an
        // empty string.
        pairs.insert(pair.left(eq), pair.mid(eq + 1));
        any = true;
    }
    if (!any)
        return std::nullopt;
    return pairs;
}

std::optional<qint64> CommandLine::wholeNumber(const std::optional<QString>& text)
{
    return text ? Numbers::whole(*text) : std::nullopt;
}

std::optional<double> CommandLine::fractionalNumber(const std::optional<QString>& text)
{
    return text ? Numbers::fractional(*text) : std::nullopt;
}

} // namespace qv
