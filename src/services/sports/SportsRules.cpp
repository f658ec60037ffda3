/*
 * Derives what the widget shows and when the service asks again from the records and a moment
 * passed in; it keeps no state and reads no clock. The phase of a match is the base: the featured
 * match and the poll interval both rest on it, so moving its borders shifts them together. The
 * other functions turn round names, goals and numbers into text or back. Shown labels go through L
 * with an English default.
 */
#include "services/sports/SportsRules.h"

#include "settings/Localization.h"

#include <QTimeZone>
#include <algorithm>
#include <limits>

namespace qv::SportsRules {

Phase phase(const SportsMatch& match, const QDateTime& now)
{
    // The finished flag wins over the clock, even before kickoff.
    if (match.finished)
        return Phase::over;
    const qint64 since = match.kickoff.secsTo(now);
    if (since < 0)
        return Phase::upcoming;
    // At kickoff the match is live, at 10799 seconds it still is, and at 10800 it is over even if
    // the source hasn't marked it finished.
    return since < liveSeconds ? Phase::live : Phase::over;
}

// These three share phase, so exactly one of them holds for a given match and moment.
bool isLive(const SportsMatch& match, const QDateTime& now) { return phase(match, now) == Phase::live; }
bool isUpcoming(const SportsMatch& match, const QDateTime& now) { return phase(match, now) == Phase::upcoming; }
bool isDecided(const SportsMatch& match, const QDateTime& now) { return phase(match, now) == Phase::over; }

std::optional<int> featuredIndex(const QList<SportsMatch>& matches, std::optional<qint64> favorite, const QDateTime& now)
{
    if (matches.isEmpty())
        return std::nullopt;
    // A favourite's match wins over a live one, whatever its phase. A favourite that doesn't play
    // in this round falls through to the searches below.
    if (favorite)
        for (int i = 0; i < matches.size(); ++i)
            if (matches[i].home.id == *favorite || matches[i].away.id == *favorite)
                return i;
    for (int i = 0; i < matches.size(); ++i)
        if (isLive(matches[i], now))
            return i;
    for (int i = 0; i < matches.size(); ++i)
        if (isUpcoming(matches[i], now))
            return i;
    // Reached when each match is over, so the last in the list stands for the round.
    return int(matches.size()) - 1;
}

double pollInterval(const std::optional<SportsMatchday>& matchday, const QDateTime& now)
{
    if (!matchday)
        return 60;
    std::optional<qint64> wait;
    for (const SportsMatch& m : matchday->matches) {
        // One live match settles the answer, so the remaining kickoffs don't matter.
        if (isLive(m, now))
            return 60;
        if (isUpcoming(m, now)) {
            const qint64 s = now.secsTo(m.kickoff);
            wait = wait ? std::min(*wait, s) : s;
        }
    }
    // No wait means that nothing is live or upcoming, which includes a round without matches.
    if (!wait)
        return 900;
    // The extra 30 seconds put the next request just after kickoff. A kickoff in 600 seconds gives
    // 630; one in 5 gives 35, raised to 60; one in two hours gives 7230, cut to 900.
    return double(std::clamp<qint64>(*wait + 30, 60, 900));
}

int season(const QDateTime& moment)
{
    const QTimeZone berlin("Europe/Berlin");
    // The zone decides around midnight: 30 June 2026, 23:30 UTC, is already 1 July in Berlin, so
    // the season is 2026. Without Berlin's zone data the machine's local time is used.
    const QDateTime local = berlin.isValid() ? moment.toTimeZone(berlin) : moment.toLocalTime();
    const QDate day = local.date();
    if (!day.isValid())
        return 2025;
    // March 2026 belongs to season 2025, August 2026 to 2026.
    return day.month() > 6 ? day.year() : day.year() - 1;
}

namespace sportsrules {

// The decimal number at the very start of a text.
std::optional<qint64> leadingNumber(const QString& text)
{
    int n = 0;
    while (n < text.size() && text.at(n).isDigit())
        ++n;
    if (n == 0)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.left(n).toLongLong(&ok);
    // A run of digits too long for 64 bits gives nothing.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace sportsrules

QString roundLabel(const SportsMatchday& md)
{
    const QString lower = md.round.toLower();
    const auto has = [&lower](const char* part) { return lower.contains(QLatin1String(part)); };
    // The order of the tests matters: "achtelfinale", "viertelfinale" and "halbfinale" each
    // contain "finale", so the plain final must come after them.
    if (has("achtelfinale"))
        return L(QStringLiteral("sports.round16"), QStringLiteral("Round of 16"));
    if (has("viertelfinale"))
        return L(QStringLiteral("sports.quarterfinal"), QStringLiteral("Quarterfinals"));
    if (has("halbfinale"))
        return L(QStringLiteral("sports.semifinal"), QStringLiteral("Semifinals"));
    if (has("finale") || has("endspiel"))
        return L(QStringLiteral("sports.final"), QStringLiteral("Final"));
    // Must precede the "runde" test, since "zwischenrunde" contains it.
    if (has("play") || has("zwischenrunde"))
        return L(QStringLiteral("sports.playoffs"), QStringLiteral("Playoffs"));
    // "1. Runde" becomes "Round 1". Without a leading number the name falls through and is
    // returned unchanged below.
    if (has("runde"))
        if (const auto n = sportsrules::leadingNumber(lower))
            return L(QStringLiteral("sports.roundN"), QStringLiteral("Round %d"), *n);
    if (!has("spieltag") && !lower.isEmpty())
        return md.round;
    // The record's own number goes first; "25. Spieltag" supplies 25 only when there is none. An
    // empty round name gets here too and can still show its matchday.
    const std::optional<qint64> n = md.matchday ? md.matchday : sportsrules::leadingNumber(lower);
    if (!n)
        return md.round;
    return L(QStringLiteral("sports.matchday"), QStringLiteral("Matchday %d"), *n);
}

QString scorerWord(const QString& name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? name : words.last();
}

std::optional<QString> goalsLine(const SportsMatch& match, int last)
{
    const QList<SportsGoal> goals = match.goals.value_or(QList<SportsGoal>{});
    if (last <= 0 || goals.isEmpty())
        return std::nullopt;
    QStringList pieces;
    // Five goals with last = 2 start at index 3. With two goals and last = 10 the difference is
    // -8, so the start is raised to 0.
    for (qsizetype i = std::max<qsizetype>(0, goals.size() - last); i < goals.size(); ++i) {
        const SportsGoal& g = goals[i];
        QString piece = scorerWord(g.name);
        if (g.minute)
            piece += QLatin1Char(' ') + QString::number(*g.minute) + QChar(0x2032);
        pieces << piece;
    }
    return pieces.join(QStringLiteral(" \u00B7 "));
}

QString signedText(qint64 value)
{
    if (value > 0)
        return QLatin1Char('+') + QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    // The lowest 64-bit value has no positive counterpart, so the negation below would overflow;
    // its digits are spelled out instead.
    if (value == std::numeric_limits<qint64>::min())
        return QChar(0x2212) + QStringLiteral("9223372036854775808");
    return QChar(0x2212) + QString::number(-value);
}

std::optional<qint64> integer(const QString& text)
{
    QStringView digits(text);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    // A lone sign leaves no digits and is refused. Only ASCII digits and signs pass, so the true
    // minus that signedText writes can't be read back here.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    // The sign is parsed together with the digits, so the lowest 64-bit value still fits.
    const qint64 value = (negative ? QStringLiteral("-") + digits.toString() : digits.toString()).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace qv::SportsRules
