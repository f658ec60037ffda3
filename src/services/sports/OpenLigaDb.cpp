/*
 * Turns the football database's JSON answers into the records of SportsData.h, and checks the
 * address and league codes used to ask for them. Each of the three document readers parses the
 * bytes, then walks them through small helpers that throw Refused on a value they can't take; the
 * reader catches it and returns nothing, so a caller gets a whole record or none. The calls build
 * on each other: group yields the round number and name that matchday needs. A bad icon or an
 * out-of-range goal minute is dropped instead of failing the answer.
 */
#include "services/sports/OpenLigaDb.h"

#include "platform/PlainName.h"
#include "services/weather/WeatherHosts.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <limits>

namespace qv::OpenLigaDb {

namespace openliga {

using Json = nlohmann::json;

// Thrown inside the readers only, caught at the document's edge.
struct Refused {};

// A missing key and a JSON null both come out as nullptr. find on a value that is not an object
// also reports no match, so nothing throws here. The pointer aims into the parsed document and
// holds only while that document lives.
const Json* field(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json& needed(const Json& object, const char* key)
{
    const Json* v = field(object, key);
    if (!v)
        throw Refused{};
    return *v;
}

// The parser stores non-negative integers as unsigned, so a plain 7 takes the first branch.
// 9223372036854775807 passes and one more is refused, where a bare cast would turn it negative.
// Fractions, 3.0 included, and numbers written as text are refused too.
qint64 whole(const Json& v)
{
    if (v.is_number_unsigned()) {
        if (v.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            throw Refused{};
        return qint64(v.get<quint64>());
    }
    if (!v.is_number_integer())
        throw Refused{};
    return v.get<qint64>();
}

qint64 count(const Json& v)
{
    const qint64 n = whole(v);
    if (n < 0)
        throw Refused{};
    return n;
}

QString words(const Json& v)
{
    if (!v.is_string())
        throw Refused{};
    return platform::plainName(QString::fromStdString(v.get_ref<const std::string&>()));
}

// The size is checked before a caller's loop starts, so an oversized array is refused without
// reading an entry.
const Json& list(const Json& v, int cap)
{
    if (!v.is_array() || v.size() > size_t(cap))
        throw Refused{};
    return v;
}

const Json& record(const Json& v)
{
    if (!v.is_object())
        throw Refused{};
    return v;
}

// Returns nothing instead of throwing, even for a value of the wrong type, so a bad icon costs the
// team its picture and not the whole document. The limit of 2048 counts UTF-8 bytes, before the
// text is parsed as a URL.
std::optional<QString> picture(const Json& o, const char* key)
{
    const Json* v = field(o, key);
    if (!v || !v->is_string() || v->get_ref<const std::string&>().size() > 2048)
        return std::nullopt;
    const QUrl url(QString::fromStdString(v->get_ref<const std::string&>()), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

SportsTeam club(const Json& v)
{
    const Json& o = record(v);
    SportsTeam t;
    t.id = whole(needed(o, "teamId"));
    t.name = words(needed(o, "teamName"));
    // Tested after plainName has run, because the stored name is the one that must not be empty.
    if (t.name.isEmpty())
        throw Refused{};
    const Json* shortName = field(o, "shortName");
    t.shortName = shortName ? words(*shortName) : QString();
    if (t.shortName.isEmpty())
        t.shortName = t.name;
    t.icon = picture(o, "teamIconUrl");
    return t;
}

// Takes the text as it stands first, so a zone it names is honoured. "2026-03-01T15:30:00" fails
// that reading for want of a zone and is then read as 15:30 UTC. A text that is broken elsewhere
// fails both readings.
std::optional<QDateTime> kickoff(const QString& text)
{
    if (auto exact = SportsDecoding::dateTime(text))
        return exact;
    // The key names the zone; some answers leave its letter out.
    return SportsDecoding::dateTime(text + QLatin1Char('Z'));
}

SportsMatch game(const Json& v)
{
    const Json& o = record(v);
    SportsMatch m;
    m.id = whole(needed(o, "matchID"));
    const auto when = kickoff(words(needed(o, "matchDateTimeUTC")));
    if (!when)
        throw Refused{};
    m.kickoff = *when;
    const Json& finished = needed(o, "matchIsFinished");
    if (!finished.is_boolean())
        throw Refused{};
    m.finished = finished.get<bool>();
    m.home = club(needed(o, "team1"));
    m.away = club(needed(o, "team2"));

    // The final result when there is one, else the latest the source has.
    const Json* chosen = nullptr;
    // Starts at the lowest value so that a negative order number can still be compared.
    qint64 chosenOrder = std::numeric_limits<qint64>::min();
    if (const Json* results = field(o, "matchResults")) {
        for (const Json& r : list(*results, 16)) {
            record(r);
            const Json* type = field(r, "resultTypeID");
            // Type 2 ends the search wherever it stands in the list, whatever its order number.
            if (type && whole(*type) == 2) {
                chosen = &r;
                break;
            }
            const Json* order = field(r, "resultOrderID");
            const qint64 n = order ? whole(*order) : 0;
            // With >= the later of two entries with equal order wins. Orders 1, 3, 2 without a
            // type 2 entry choose the second one.
            if (!chosen || n >= chosenOrder) {
                chosen = &r;
                chosenOrder = n;
            }
        }
    }
    // Both counts are set together or not at all; the comparison with the goals below relies on it
    // when it reads awayGoals after testing homeGoals alone.
    if (chosen) {
        m.homeGoals = count(needed(*chosen, "pointsTeam1"));
        m.awayGoals = count(needed(*chosen, "pointsTeam2"));
    }

    if (const Json* goals = field(o, "goals")) {
        QList<SportsGoal> scored;
        qint64 lastHome = 0, lastAway = 0;
        for (const Json& g : list(*goals, maxGoals)) {
            record(g);
            SportsGoal goal;
            const Json* name = field(g, "goalGetterName");
            goal.name = name ? words(*name) : QString();
            if (const Json* minute = field(g, "matchMinute")) {
                const qint64 n = whole(*minute);
                // A minute outside 0 to 150 leaves the goal in the list without a minute.
                if (n >= 0 && n <= maxMinute)
                    goal.minute = n;
            }
            const Json* s1 = field(g, "scoreTeam1");
            const Json* s2 = field(g, "scoreTeam2");
            // A goal without a count takes over the previous one, so that side reads as unchanged.
            const qint64 home = s1 ? count(*s1) : lastHome;
            const qint64 away = s2 ? count(*s2) : lastAway;
            // Must run before lastHome is updated. From 1:0 to 1:1 the home count stays at 1, so
            // the goal goes to the away side; from 1:1 to 2:1 it goes to the home side.
            goal.home = home > lastHome; // the side whose count rose
            lastHome = home;
            lastAway = away;
            scored << goal;
        }
        m.goals = scored;
        // A running match's goals run ahead of its results (half-time only, or none yet).
        const bool goalsAhead = !m.homeGoals || (!m.finished && lastHome + lastAway > *m.homeGoals + *m.awayGoals);
        // Example: a running match has 1:0 from its results and goals up to 2:1. Three goals
        // exceed one, so the score becomes 2:1. A finished match keeps its results and takes the
        // goals' count only when it has no result.
        if (!scored.isEmpty() && goalsAhead) {
            m.homeGoals = lastHome;
            m.awayGoals = lastAway;
        }
    }
    return m;
}

std::optional<Json> parsed(const QByteArray& bytes)
{
    // The last argument turns parse exceptions off; broken JSON comes back as a discarded value.
    // An array is accepted at the top, since matches and standings arrive as one.
    Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (doc.is_discarded())
        return std::nullopt;
    return doc;
}

bool plausibleSeason(qint64 year)
{
    return year >= 1900 && year <= 2200;
}

} // namespace openliga

std::optional<QString> shortcut(SportsLeague league)
{
    switch (league.value) {
    case SportsLeague::bl1:
    case SportsLeague::bl2:
    case SportsLeague::bl3:
    case SportsLeague::dfb:
        return league.rawValue();
    default:
        // The database keeps no current season of the European cups.
        return std::nullopt;
    }
}

QUrl acceptedDatabase(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return QUrl();
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QUrl origin;
    // Only scheme, host and port go through the origin check; the path is put back afterwards. A
    // missing port reads as -1, which setPort takes as none.
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    origin.setPort(url.port());
    QUrl base = WeatherHosts::acceptedOrigin(origin.toString());
    if (base.isEmpty())
        return QUrl();
    base.setPath(path);
    return base;
}

std::optional<Group> group(const QByteArray& json)
{
    using namespace openliga;
    const auto doc = parsed(json);
    if (!doc || !doc->is_object())
        return std::nullopt;
    try {
        Group g;
        g.orderId = count(needed(*doc, "groupOrderID"));
        if (g.orderId < 1 || g.orderId > 999)
            return std::nullopt;
        const Json* name = field(*doc, "groupName");
        g.name = name ? words(*name) : QString();
        return g;
    } catch (const Refused&) {
        return std::nullopt;
    }
}

std::optional<SportsMatchday> matchday(const QByteArray& json, const QString& code, int season, const Group& group)
{
    using namespace openliga;
    const auto doc = parsed(json);
    if (!doc)
        return std::nullopt;
    try {
        SportsMatchday md;
        md.league = code;
        md.season = season;
        md.matchday = group.orderId;
        md.round = group.name;
        // One unreadable match refuses the whole round, so a partial list is not passed on.
        for (const Json& m : list(*doc, maxMatches)) {
            md.matches << game(m);
            // A plausible year in the answer replaces the season asked for; with several, the last
            // match's year stands.
            if (const Json* year = field(m, "leagueSeason"); year && year->is_number_integer() && plausibleSeason(year->get<qint64>()))
                md.season = year->get<qint64>();
            if (md.round.isEmpty())
                if (const Json* g = field(m, "group"); g && g->is_object())
                    if (const Json* name = field(*g, "groupName"))
                        md.round = words(*name);
        }
        // For round 25 without any name this gives "25. Spieltag".
        if (md.round.isEmpty())
            md.round = QString::number(group.orderId) + QStringLiteral(". Spieltag");
        return md;
    } catch (const Refused&) {
        return std::nullopt;
    }
}

std::optional<SportsTable> table(const QByteArray& json, const QString& code, int season)
{
    using namespace openliga;
    const auto doc = parsed(json);
    if (!doc)
        return std::nullopt;
    try {
        SportsTable t;
        t.league = code;
        t.season = season;
        qint64 position = 0;
        for (const Json& r : list(*doc, maxTableRows)) {
            const Json& o = record(r);
            SportsTableRow row;
            // The place is the row's index counted from 1, not a value read from the answer, so
            // the order of the array decides.
            row.position = ++position;
            row.team.id = whole(needed(o, "teamInfoId"));
            row.team.name = words(needed(o, "teamName"));
            if (row.team.name.isEmpty())
                throw Refused{};
            const Json* shortName = field(o, "shortName");
            row.team.shortName = shortName ? words(*shortName) : QString();
            if (row.team.shortName.isEmpty())
                row.team.shortName = row.team.name;
            row.team.icon = picture(o, "teamIconUrl");
            row.points = whole(needed(o, "points"));
            row.games = count(needed(o, "matches"));
            const Json* diff = field(o, "goalDiff");
            if (diff) {
                row.goalDiff = whole(*diff);
            } else {
                // Neither count can be negative, so the subtraction can't overflow: 40 scored and
                // 52 conceded give -12.
                row.goalDiff = count(needed(o, "goals")) - count(needed(o, "opponentGoals"));
            }
            // Won, drawn and lost add up to the matches played, when the answer has them.
            const Json* won = field(o, "won");
            const Json* draw = field(o, "draw");
            const Json* lost = field(o, "lost");
            // 20 won, 5 drawn and 9 lost must come with 34 matches. If one of the three is absent,
            // the test is skipped.
            if (won && draw && lost && count(*won) + count(*draw) + count(*lost) != row.games)
                throw Refused{};
            if (row.games > 200 || std::abs(row.points) > 1000 || std::abs(row.goalDiff) > 10000)
                throw Refused{};
            t.rows << row;
        }
        return t;
    } catch (const Refused&) {
        return std::nullopt;
    }
}

} // namespace qv::OpenLigaDb
