/*
 * Holds the league's codes, titles and colours, and reads the results relay's two JSON documents
 * into the shared records. Both document readers parse an object, then pull values through helpers
 * that throw Bad at the first unfit one; the reader catches it and returns nothing. The date
 * reader is also called by the football database's reader, so a change to the accepted form
 * affects both sources. Kickoffs are stored in UTC, whatever offset they came with.
 */
#include "services/sports/SportsData.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <nlohmann/json.hpp>
#include <limits>

namespace qv {

// fromRaw searches this list, so a league left out of it can't be read back from its code, even if
// rawValue knows it.
const QList<SportsLeague>& SportsLeague::allCases()
{
    static const QList<SportsLeague> all = {bl1, bl2, bl3, dfb, ucl, uel, uecl};
    return all;
}

// These codes are written into request paths and matched against stored settings, so changing one
// breaks both. The last return is reached only by a value outside the enum.
QString SportsLeague::rawValue() const
{
    switch (value) {
    case bl1: return QStringLiteral("bl1");
    case bl2: return QStringLiteral("bl2");
    case bl3: return QStringLiteral("bl3");
    case dfb: return QStringLiteral("dfb");
    case ucl: return QStringLiteral("ucl");
    case uel: return QStringLiteral("uel");
    case uecl: return QStringLiteral("uecl");
    }
    return QStringLiteral("bl1");
}

QString SportsLeague::title() const
{
    switch (value) {
    case bl1: return QStringLiteral("Bundesliga");
    case bl2: return QStringLiteral("2. Bundesliga");
    case bl3: return QStringLiteral("3. Liga");
    case dfb: return QStringLiteral("DFB Pokal");
    case ucl: return QStringLiteral("Champions League");
    case uel: return QStringLiteral("Europa League");
    case uecl: return QStringLiteral("Conference League");
    }
    return QString();
}

QColor SportsLeague::tint() const
{
    switch (value) {
    case dfb: return QColor::fromRgbF(0.20f, 0.62f, 0.40f);
    case ucl: return QColor::fromRgbF(0.22f, 0.36f, 0.86f);
    case uel: return QColor::fromRgbF(0.96f, 0.52f, 0.12f);
    case uecl: return QColor::fromRgbF(0.16f, 0.72f, 0.46f);
    // Covers bl1, bl2 and bl3, which share one red.
    default: return QColor::fromRgbF(0.86f, 0.16f, 0.20f);
    }
}

std::optional<SportsLeague> SportsLeague::fromRaw(const QString& code)
{
    for (const SportsLeague& l : allCases())
        if (l.rawValue() == code)
            return l;
    return std::nullopt;
}

// Missing settings, a missing key and an unknown code such as "BL1" all end at bl1, so a caller
// has a league to show in each case.
SportsLeague SportsLeague::of(const std::optional<WidgetSettings>& settings)
{
    if (!settings)
        return bl1;
    const auto it = settings->constFind(QStringLiteral("league"));
    if (it == settings->cend())
        return bl1;
    return fromRaw(*it).value_or(bl1);
}

std::optional<QString> SportsMatch::score() const
{
    // One known count is not enough, as the relay's reader fills the two independently. A goalless
    // match with both counts gives "0:0", not nothing.
    if (!homeGoals || !awayGoals)
        return std::nullopt;
    return QString::number(*homeGoals) + QLatin1Char(':') + QString::number(*awayGoals);
}

namespace SportsDecoding {

namespace sportsjson {

using Json = nlohmann::json;

// Thrown inside the readers only, caught at the document's edge.
struct Bad {};

// The reference points into the parsed document, which must outlive it. Null counts as missing
// here and in optional; they differ in that this one throws.
const Json& need(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        throw Bad{};
    return *it;
}

const Json* optional(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

qint64 integer(const Json& v)
{
    // Non-negative numbers are held as unsigned by the parser. Checking against the signed maximum
    // first keeps 9223372036854775808 from turning into a negative number.
    if (v.is_number_unsigned()) {
        if (v.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            throw Bad{};
        return qint64(v.get<quint64>());
    }
    if (!v.is_number_integer())
        throw Bad{};
    return v.get<qint64>();
}

QString text(const Json& v)
{
    if (!v.is_string())
        throw Bad{};
    return QString::fromStdString(v.get_ref<const std::string&>());
}

bool boolean(const Json& v)
{
    if (!v.is_boolean())
        throw Bad{};
    return v.get<bool>();
}

const Json& object(const Json& v)
{
    if (!v.is_object())
        throw Bad{};
    return v;
}

const Json& array(const Json& v)
{
    if (!v.is_array())
        throw Bad{};
    return v;
}

// Absent or null gives nothing, but a present value of the wrong type still throws through
// integer.
std::optional<qint64> optionalInteger(const Json& o, const char* key)
{
    const Json* v = optional(o, key);
    return v ? std::optional<qint64>(integer(*v)) : std::nullopt;
}

SportsTeam team(const Json& v)
{
    const Json& o = object(v);
    SportsTeam t;
    t.id = integer(need(o, "id"));
    t.name = text(need(o, "name"));
    // The short name is required from the relay, with no fallback to the full name.
    t.shortName = text(need(o, "short"));
    if (const Json* icon = optional(o, "icon"))
        t.icon = text(*icon);
    return t;
}

SportsGoal goal(const Json& v)
{
    const Json& o = object(v);
    SportsGoal g;
    g.minute = optionalInteger(o, "minute");
    g.name = text(need(o, "name"));
    g.home = boolean(need(o, "home"));
    return g;
}

SportsMatch match(const Json& v)
{
    const Json& o = object(v);
    SportsMatch m;
    m.id = integer(need(o, "id"));
    const auto kickoff = dateTime(text(need(o, "kickoff")));
    if (!kickoff)
        throw Bad{};
    // dateTime has already turned this into UTC, so an equal kickoff sent with another offset
    // doesn't make a stored match differ.
    m.kickoff = *kickoff;
    m.finished = boolean(need(o, "finished"));
    m.home = team(need(o, "home"));
    m.away = team(need(o, "away"));
    m.homeGoals = optionalInteger(o, "homeGoals");
    m.awayGoals = optionalInteger(o, "awayGoals");
    // A missing key leaves goals unset, while an empty array sets an empty list. Equality between
    // matches sees the two as different.
    if (const Json* goals = optional(o, "goals")) {
        QList<SportsGoal> list;
        for (const Json& g : array(*goals))
            list << goal(g);
        m.goals = list;
    }
    return m;
}

std::optional<Json> parse(const QByteArray& bytes)
{
    Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    // Broken JSON and a top level that isn't an object are refused together, so the readers below
    // can look up keys right away.
    if (doc.is_discarded() || !doc.is_object())
        return std::nullopt;
    return doc;
}

} // namespace sportsjson

std::optional<SportsMatchday> matchday(const QByteArray& json)
{
    using namespace sportsjson;
    const auto doc = parse(json);
    if (!doc)
        return std::nullopt;
    try {
        SportsMatchday md;
        md.league = text(need(*doc, "league"));
        // Season and matchday may be missing in a round, whereas the standings require their
        // season.
        md.season = optionalInteger(*doc, "season");
        md.matchday = optionalInteger(*doc, "matchday");
        md.round = text(need(*doc, "round"));
        for (const Json& m : array(need(*doc, "matches")))
            md.matches << match(m);
        return md;
    } catch (const Bad&) {
        return std::nullopt;
    }
}

std::optional<SportsTable> table(const QByteArray& json)
{
    using namespace sportsjson;
    const auto doc = parse(json);
    if (!doc)
        return std::nullopt;
    try {
        SportsTable t;
        t.league = text(need(*doc, "league"));
        t.season = integer(need(*doc, "season"));
        for (const Json& r : array(need(*doc, "rows"))) {
            const Json& o = object(r);
            SportsTableRow row;
            // The position is taken as sent, and the rows keep the document's order; neither is
            // checked against the other.
            row.position = integer(need(o, "position"));
            row.team = team(need(o, "team"));
            row.points = integer(need(o, "points"));
            row.games = integer(need(o, "games"));
            row.goalDiff = integer(need(o, "goalDiff"));
            t.rows << row;
        }
        return t;
    } catch (const Bad&) {
        return std::nullopt;
    }
}

std::optional<QDateTime> dateTime(const QString& text)
{
    // Group 7 is the zone letter; groups 8 to 10 are the sign, hours and minutes of an offset.
    // Exactly one of the two alternatives matches, and a text without either is refused.
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})[Tt](\\d{2}):(\\d{2}):(\\d{2})(?:([Zz])|([+-])(\\d{2}):(\\d{2}))$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const auto n = [&m](int i) { return m.captured(i).toInt(); };
    const QDate date(n(1), n(2), n(3));
    const QTime time(n(4), n(5), n(6));
    // The pattern checks digits only. 30 February passes it and is stopped here, as is a second of
    // 60.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    // An empty group 7 means an offset was given. "+02:00" makes (2 * 60 + 0) * 60 = 7200 seconds,
    // so 15:30 becomes 13:30 UTC; a "-" flips the sign.
    if (m.capturedLength(7) == 0) {
        const int hours = n(9), minutes = n(10);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 60 + minutes) * 60 * (m.captured(8) == QLatin1String("-") ? -1 : 1);
    }
    return QDateTime(date, time, QTimeZone(offset)).toUTC();
}

} // namespace SportsDecoding
} // namespace qv
