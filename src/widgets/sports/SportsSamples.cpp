/*
 * Builds made-up league and cup rounds and a league table out of one fixed list of teams.
 * matchday() and cup() derive kickoffs from the caller's moment, anchored to the start of its
 * local hour or day, and hand each row to match(), which looks both clubs up by short name.
 * table() uses the same lookup, so a club has the same id and names everywhere. The team list and
 * the table are built once and never change, while the rounds are built anew on each call.
 */
#include "widgets/sports/SportsSamples.h"

#include <QHash>
#include <QTimeZone>

namespace qv::SportsSamples {

namespace sportssamples {

// References into this hash stay valid for the whole program, because nothing changes it once the
// lambda has filled it.
const QHash<qint64, SportsTeam>& teams()
{
    static const QHash<qint64, SportsTeam> all = [] {
        const std::tuple<qint64, const char*, const char*> rows[] = {
            {7, "Borussia Dortmund", "Dortmund"}, {40, "FC Bayern München", "Bayern"},
            {6, "Bayer 04 Leverkusen", "Leverkusen"}, {1635, "RB Leipzig", "Leipzig"},
            {16, "VfB Stuttgart", "Stuttgart"}, {91, "Eintracht Frankfurt", "Frankfurt"},
            {112, "SC Freiburg", "Freiburg"}, {175, "TSG Hoffenheim", "Hoffenheim"},
            {80, "1. FC Union Berlin", "Union Berlin"}, {81, "1. FSV Mainz 05", "Mainz"},
            {134, "Werder Bremen", "Bremen"}, {87, "Borussia Mönchengladbach", "Gladbach"},
            {95, "FC Augsburg", "Augsburg"}, {65, "1. FC Köln", "Köln"},
            {100, "Hamburger SV", "HSV"}, {9, "FC Schalke 04", "S04"},
            {3007, "SV 07 Elversberg", "Elversberg"}, {31, "SC Paderborn 07", "Paderborn"},
        };
        QHash<qint64, SportsTeam> out;
        for (const auto& [id, name, shortName] : rows)
            out.insert(id, SportsTeam{id, QString::fromUtf8(name), QString::fromUtf8(shortName), std::nullopt});
        return out;
    }();
    return all;
}

// A short name that is not in the list, such as one misspelt in a row below, yields an empty team
// instead of an error. Hash order does not matter, as the short names all differ.
const SportsTeam& byShort(const char* shortName)
{
    for (const SportsTeam& t : teams())
        if (t.shortName == QString::fromUtf8(shortName))
            return t;
    static const SportsTeam none;
    return none;
}

struct G {
    int minute;
    bool home;
    const char* scorer;
};

// Score and goal rows are stored as given and not checked against each other, so an edited row has
// to keep them in step: 4 to 1 needs four home goals and one away goal.
SportsMatch match(qint64 id, const QDateTime& kickoff, bool finished, const char* home, const char* away,
                  std::optional<qint64> homeGoals, std::optional<qint64> awayGoals, std::initializer_list<G> goals)
{
    SportsMatch m;
    m.id = id;
    m.kickoff = kickoff;
    m.finished = finished;
    m.home = byShort(home);
    m.away = byShort(away);
    m.homeGoals = homeGoals;
    m.awayGoals = awayGoals;
    QList<SportsGoal> list;
    for (const G& g : goals)
        list << SportsGoal{g.minute, QString::fromUtf8(g.scorer), g.home};
    m.goals = list;
    return m;
}

// 15:47 local time becomes 15:00. If no valid time results, the moment itself is returned.
QDateTime hourStart(const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    const QDateTime start(local.date(), QTime(local.time().hour(), 0), local.timeZone());
    return start.isValid() ? start : now;
}

QDateTime dayStart(const QDateTime& now)
{
    // startOfDay gives the first moment the day has, which is not 00:00 where a clock change skips
    // midnight.
    return now.toLocalTime().date().startOfDay();
}

} // namespace sportssamples

// An unknown id yields a shared empty team; the lookup adds nothing to the hash.
const SportsTeam& team(qint64 id)
{
    static const SportsTeam none;
    const auto it = sportssamples::teams().constFind(id);
    return it == sportssamples::teams().cend() ? none : *it;
}

SportsMatchday matchday(const QDateTime& now)
{
    using namespace sportssamples;
    const QDateTime hour = hourStart(now);
    const QDateTime day = dayStart(now);
    const auto none = std::nullopt;
    SportsMatchday md;
    md.league = QStringLiteral("bl1");
    md.season = 2026;
    md.matchday = 12;
    md.round = QStringLiteral("12. Spieltag");
    // Rows stand in kickoff order. At 15:47 the finished match began at 20:30 yesterday, the
    // running ones at 14:00, and the next starts at 17:00; the last two follow tomorrow at 15:30
    // and 17:30. A running match has a score but finished is false, and a coming one has no score.
    md.matches = {
        match(1, day.addSecs(-12600), true, "Bayern", "Paderborn", 4, 1,
              {{9, true, "J. Marbeck"}, {31, true, "T. Ilsnar"}, {55, false, "O. Quendt"}, {70, true, "J. Marbeck"}, {88, true, "R. Wendlow"}}),
        match(2, hour.addSecs(-3600), false, "Leverkusen", "Gladbach", 2, 1,
              {{12, true, "P. Torwaldt"}, {40, false, "M. Briskow"}, {51, true, "S. Feldhahn"}}),
        match(3, hour.addSecs(-3600), false, "Leipzig", "Mainz", 1, 1, {{22, true, "E. Ottrup"}, {64, false, "L. Hallgast"}}),
        match(4, hour.addSecs(-3600), false, "Freiburg", "Hoffenheim", 0, 2, {{18, false, "K. Rummfeld"}, {57, false, "A. Stavrin"}}),
        match(5, hour.addSecs(-3600), false, "Augsburg", "Köln", 0, 0, {}),
        match(6, hour.addSecs(-3600), false, "Union Berlin", "HSV", 1, 0, {{44, true, "N. Kolbrecht"}}),
        match(7, hour.addSecs(7200), false, "Frankfurt", "Bremen", none, none, {}),
        match(8, day.addSecs(142200), false, "S04", "Dortmund", none, none, {}),
        match(9, day.addSecs(149400), false, "Elversberg", "Stuttgart", none, none, {}),
    };
    return md;
}

SportsMatchday cup(const QDateTime& now)
{
    using namespace sportssamples;
    const QDateTime hour = hourStart(now);
    const QDateTime day = dayStart(now);
    const auto none = std::nullopt;
    SportsMatchday md;
    md.league = QStringLiteral("dfb");
    md.season = 2026;
    md.matchday = 3;
    md.round = QStringLiteral("Achtelfinale");
    // Ids start at 21, clear of the 1 to 9 in matchday(). The running tie began two to three hours
    // ago, and the coming ones start at 20:45 tomorrow.
    md.matches = {
        match(21, day.addSecs(-21600), true, "Stuttgart", "Union Berlin", 3, 0,
              {{14, true, "D. Umbrecht"}, {49, true, "F. Varnholt"}, {81, true, "D. Umbrecht"}}),
        match(22, day.addSecs(-21600), true, "HSV", "Freiburg", 1, 2, {{33, true, "B. Pressling"}, {61, false, "C. Juvanek"}, {118, false, "H. Morvelde"}}),
        match(23, hour.addSecs(-7200), false, "Leverkusen", "Bayern", 2, 2,
              {{8, false, "J. Marbeck"}, {27, true, "P. Torwaldt"}, {64, true, "S. Feldhahn"}, {90, false, "R. Wendlow"}}),
        match(24, day.addSecs(161100), false, "Frankfurt", "Dortmund", none, none, {}),
        match(25, day.addSecs(161100), false, "Elversberg", "Leipzig", none, none, {}),
        match(26, day.addSecs(161100), false, "Bremen", "Mainz", none, none, {}),
        match(27, day.addSecs(161100), false, "S04", "Hoffenheim", none, none, {}),
        match(28, day.addSecs(161100), false, "Paderborn", "Augsburg", none, none, {}),
    };
    return md;
}

const SportsTable& table()
{
    static const SportsTable t = [] {
        using namespace sportssamples;
        const std::tuple<const char*, qint64, qint64> rows[] = {
            {"Dortmund", 24, 9}, {"Bayern", 23, 20}, {"Leverkusen", 22, 11}, {"Leipzig", 21, 8},
            {"Stuttgart", 19, 6}, {"Frankfurt", 18, 4}, {"Freiburg", 17, 2}, {"Hoffenheim", 16, 3},
            {"Union Berlin", 15, 0}, {"Mainz", 14, -1}, {"Bremen", 13, -3}, {"Gladbach", 13, -4},
            {"Augsburg", 12, -6}, {"Köln", 11, -5}, {"HSV", 10, -8}, {"S04", 9, -9},
            {"Elversberg", 7, -12}, {"Paderborn", 5, -15},
        };
        SportsTable out;
        out.league = QStringLiteral("bl1");
        out.season = 2026;
        // The position is just the row's place, so rows must be entered already ranked, by points
        // and then by difference: Bremen stands above Gladbach at 13 points with -3 against -4.
        // The differences add up to 0, as they do in a closed league.
        qint64 position = 1;
        for (const auto& [shortName, points, diff] : rows)
            out.rows << SportsTableRow{position++, byShort(shortName), points, 11, diff};
        return out;
    }();
    return t;
}

} // namespace qv::SportsSamples
