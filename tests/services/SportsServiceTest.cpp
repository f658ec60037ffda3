/*
 * Checks sports results at three levels: decoding JSON documents, rules computed from a round and
 * a given time, and the service that fetches both over HTTP. The decoding tests start from a
 * recorded answer or a small valid document and change one detail at a time. The service tests use
 * a loopback server and a clock that the test moves by hand, so waits of minutes or hours cost no
 * real time. They ask for a refresh, wait until the answer has been taken, and then compare the
 * stored data, the next planned times and the number of requests.
 */
#include "services/sports/SportsData.h"
#include "services/sports/SportsRules.h"
#include "services/sports/SportsService.h"

#include "settings/Localization.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;

namespace {

// Counts a service's change signals.
struct ChangeCount {
    int n = 0;
    // The lambda holds `this`, so the counter has to stay at its address while the service can
    // emit. Signals sent before it was built are not counted.
    explicit ChangeCount(SportsService* s) { QObject::connect(s, &SportsService::changed, [this] { ++n; }); }
    int count() const { return n; }
};

QByteArray sportsAnswer(const char* name)
{
    // The folder is joined to the macro by literal concatenation, so the macro must expand to a
    // string literal.
    return test::recordedAnswer(QStringLiteral(QV_SERVICES_ANSWERS "/sports"), QString::fromLatin1(name));
}

QDateTime sportsUtc(const char* text)
{
    // The text needs a "Z" or an offset: Qt reads an ISO time without one as local time, and the
    // result would depend on the machine.
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

// A match document with the given JSON in place of one key's value ("" keeps the whole match as written).
QByteArray roundWith(const QByteArray& match, const QByteArray& head = R"("league":"bl1","season":2025,"matchday":3,"round":"3. Spieltag",)")
{
    // `head` must end with a comma, because "matches" follows it directly. An empty `match` gives
    // "matches":[], a valid round without matches.
    return "{" + head + R"("matches":[)" + match + "]}";
}

// The smallest match the tests build on: it has home goals but no away goals and no "goals" list.
// The tests replace pieces of this text literally, so a change of spacing or key order here breaks
// them.
const QByteArray kMatch = R"({"id":1,"kickoff":"2026-03-01T15:30:00Z","finished":false,"home":{"id":7,"name":"Borussia Dortmund","short":"Dortmund"},"away":{"id":40,"name":"FC Bayern München","short":"Bayern"},"homeGoals":2})";

QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to)
{
    // If the text to replace were missing, the document would stay as it was and the case would
    // test nothing, so that is reported as a failure. All occurrences are replaced.
    EXPECT_TRUE(text.contains(from)) << from.constData();
    return text.replace(from, to);
}

} // namespace

TEST(SportsDecoding, ReadsEveryRecordStrictlyAndAllOrNothing)
{
    const auto md = SportsDecoding::matchday(sportsAnswer("matches-bl1.json"));
    ASSERT_TRUE(md);
    EXPECT_EQ(md->matches.size(), 3);
    EXPECT_EQ(md->matches[0].score(), QStringLiteral("2:1"));
    EXPECT_EQ(md->matches[0].home.icon, QStringLiteral("https://example.invalid/7.png"));
    EXPECT_EQ(md->matches[1].kickoff, sportsUtc("2026-03-01T14:30:00Z")); // +02:00 read as an offset
    // An empty goal list and a missing one are kept apart: here the list was given and is empty,
    // in the next match it is absent.
    EXPECT_TRUE(md->matches[1].goals && md->matches[1].goals->isEmpty());
    EXPECT_FALSE(md->matches[2].goals);
    EXPECT_FALSE(md->matches[2].score());
    const auto table = SportsDecoding::table(sportsAnswer("table-bl1.json"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows[2].goalDiff, -7);

    struct Case {
        const char* what;
        QByteArray doc;
        bool decodes;
    };
    // Each refused document other than the HTML, the array and the one without matches is the
    // valid round with one detail changed, so the refusal can be traced to that detail.
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds. Null passes for
    // the optional season but not for a required text, and unknown keys are ignored. The entries
    // at index 0 and 11 are used again below, so add new cases at the end.
    const Case cases[] = {
        {"null season and no matchday", roundWith(kMatch, R"("league":"bl1","season":null,"round":"x",)"), true},
        {"no matches", R"({"league":"bl1","round":"x"})", false},
        {"a team without short", replaced(roundWith(kMatch), R"("short":"Bayern")", R"("shirt":"Bayern")"), false},
        {"2.5 for an integer", replaced(roundWith(kMatch), R"("homeGoals":2)", R"("homeGoals":2.5)"), false},
        {"1e30 for an integer", replaced(roundWith(kMatch), R"("homeGoals":2)", R"("homeGoals":1e30)"), false},
        {"beyond 64 bits", replaced(roundWith(kMatch), R"("id":1,)", R"("id":9223372036854775808,)"), false},
        {"true as text", replaced(roundWith(kMatch), R"("finished":false)", R"("finished":"true")"), false},
        {"a kickoff without a zone", replaced(roundWith(kMatch), "15:30:00Z", "15:30:00"), false},
        {"a kickoff with an offset", replaced(roundWith(kMatch), "15:30:00Z", "15:30:00+02:00"), true},
        {"a kickoff with fractions", replaced(roundWith(kMatch), "15:30:00Z", "15:30:00.250Z"), false},
        {"a kickoff on 30 February", replaced(roundWith(kMatch), "2026-03-01", "2026-02-30"), false},
        {"extra keys", replaced(roundWith(kMatch), R"("short":"Bayern")", R"("short":"Bayern","name2":"x","extra":[1])"), true},
        {"null for a required text", replaced(roundWith(kMatch), R"("short":"Bayern")", R"("short":null)"), false},
        {"not JSON", "<html>busy</html>", false},
        {"an array", "[]", false},
        {"an empty round", roundWith(""), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SportsDecoding::matchday(c.doc).has_value(), c.decodes) << c.what;

    const auto nullSeason = SportsDecoding::matchday(cases[0].doc);
    // Stops before the dereferences below if the document did not decode.
    ASSERT_TRUE(nullSeason);
    EXPECT_FALSE(nullSeason->season);
    EXPECT_FALSE(nullSeason->matchday);
    // An ignored extra key changes nothing.
    EXPECT_EQ(SportsDecoding::matchday(cases[11].doc), SportsDecoding::matchday(roundWith(kMatch)));
    // goals: [] and no goals are different rounds.
    EXPECT_NE(SportsDecoding::matchday(roundWith(replaced(kMatch, R"("homeGoals":2})", R"("homeGoals":2,"goals":[]})"))),
              SportsDecoding::matchday(roundWith(kMatch)));
    // One bad row fails the table.
    EXPECT_FALSE(SportsDecoding::table(replaced(sportsAnswer("table-bl1.json"), R"("points":40)", R"("points":"40")")));
}

TEST(SportsRules, LeaguesLiveRuleAndFeaturedMatch)
{
    EXPECT_EQ(SportsLeague::of(WidgetSettings{{QStringLiteral("league"), QStringLiteral("dfb")}}), SportsLeague::dfb);
    // The code must match exactly, in lower case and without spaces; anything else falls back to
    // bl1, as a missing setting does.
    for (const char* bad : {"DFB", "", "ucl ", "BL9", "BL1"})
        EXPECT_EQ(SportsLeague::of(WidgetSettings{{QStringLiteral("league"), QString::fromLatin1(bad)}}), SportsLeague::bl1) << bad;
    EXPECT_EQ(SportsLeague::of(WidgetSettings{}), SportsLeague::bl1);
    EXPECT_EQ(SportsLeague::of(std::nullopt), SportsLeague::bl1);

    const QDateTime now = sportsUtc("2026-03-01T18:00:00Z");
    // `secondsAgo` counts back from `now`, so a negative value puts the kickoff in the future:
    // -600 is ten minutes ahead.
    const auto match = [&](qint64 id, qint64 secondsAgo, bool finished, qint64 home = 1, qint64 away = 2) {
        SportsMatch m;
        m.id = id;
        m.kickoff = now.addSecs(-secondsAgo);
        m.finished = finished;
        m.home.id = home;
        m.away.id = away;
        return m;
    };
    // An unfinished match is live from the second of its kickoff until just before three hours
    // have passed: 0 and 10799 s are live, 10800 s is over, and one second before kickoff is still
    // upcoming.
    EXPECT_TRUE(SportsRules::isLive(match(1, 10799, false), now));
    EXPECT_EQ(SportsRules::phase(match(1, 10800, false), now), SportsRules::Phase::over);
    EXPECT_EQ(SportsRules::phase(match(1, -1, false), now), SportsRules::Phase::upcoming);
    EXPECT_EQ(SportsRules::phase(match(1, 0, false), now), SportsRules::Phase::live);

    // One finished match, two live ones and one that starts in ten minutes. Team 7 plays in both
    // live matches, at home in the first and away in the last.
    const QList<SportsMatch> round = {match(1, 20000, true), match(2, 100, false, 7, 3), match(3, -600, false), match(4, 60, false, 4, 7)};
    EXPECT_FALSE(SportsRules::featuredIndex({}, std::nullopt, now));
    // The favourite team's first live match wins, at index 1 rather than 3.
    EXPECT_EQ(SportsRules::featuredIndex(round, 7, now), 1);
    EXPECT_EQ(SportsRules::featuredIndex(round, 99, now), 1); // falls through to the first live match
    // With nothing live, the upcoming match is chosen over the finished one.
    EXPECT_EQ(SportsRules::featuredIndex({match(1, 20000, true), match(3, -600, false)}, std::nullopt, now), 1);
    // With everything finished, the second entry is chosen although it kicked off earlier, so the
    // latest kickoff does not decide.
    EXPECT_EQ(SportsRules::featuredIndex({match(1, 20000, true), match(2, 30000, true)}, std::nullopt, now), 1);

    const auto md = [&](QList<SportsMatch> matches) {
        SportsMatchday d;
        d.matches = std::move(matches);
        return std::optional<SportsMatchday>(d);
    };
    // Before a kickoff the wait is the time left plus 30 s, held between 60 and 900: 100 s gives
    // 130, 10 s gives 40 and is raised to 60, 7200 s is cut to 900. A live match or no round at
    // all gives 60; a finished or empty round gives 900.
    const std::pair<std::optional<SportsMatchday>, double> polls[] = {
        {std::nullopt, 60}, {md({match(1, 60, false)}), 60},     {md({match(1, -10, false)}), 60},
        {md({match(1, -100, false)}), 130}, {md({match(1, -870, false)}), 900}, {md({match(1, -7200, false)}), 900},
        {md({match(1, 20000, true)}), 900}, {md({}), 900},
    };
    for (const auto& [round, seconds] : polls)
        EXPECT_EQ(SportsRules::pollInterval(round, now), seconds);
}

TEST(SportsRules, SeasonsRoundLabelsGoalsAndSigns)
{
    const QTimeZone berlin("Europe/Berlin");
    // The season is named by its first year and changes at midnight on 1 July, Berlin time.
    EXPECT_EQ(SportsRules::season(QDateTime(QDate(2026, 6, 30), QTime(23, 59), berlin)), 2025);
    EXPECT_EQ(SportsRules::season(QDateTime(QDate(2026, 7, 1), QTime(0, 0), berlin)), 2026);
    EXPECT_EQ(SportsRules::season(sportsUtc("2026-06-30T22:30:00Z")), 2026); // still June in UTC, July in Berlin

    const auto label = [](const char* round, std::optional<qint64> matchday = std::nullopt) {
        SportsMatchday md;
        md.round = QString::fromUtf8(round);
        md.matchday = matchday;
        return SportsRules::roundLabel(md);
    };
    EXPECT_EQ(label("Achtelfinale"), QStringLiteral("Round of 16"));
    EXPECT_EQ(label("Viertelfinale"), QStringLiteral("Quarterfinals"));
    EXPECT_EQ(label("Halbfinale"), QStringLiteral("Semifinals"));
    EXPECT_EQ(label("Finale"), QStringLiteral("Final"));
    EXPECT_EQ(label("Endspiel"), QStringLiteral("Final"));
    EXPECT_EQ(label("Play-offs"), QStringLiteral("Playoffs"));
    EXPECT_EQ(label("Zwischenrunde"), QStringLiteral("Playoffs"));
    EXPECT_EQ(label("3. Runde"), QStringLiteral("Round 3"));
    EXPECT_EQ(label("1. Hauptrunde"), QStringLiteral("Round 1"));
    EXPECT_EQ(label("Erste Runde"), QStringLiteral("Erste Runde"));
    EXPECT_EQ(label("Gruppenphase"), QStringLiteral("Gruppenphase"));
    EXPECT_EQ(label("25. Spieltag"), QStringLiteral("Matchday 25"));
    // The matchday field wins over the number in the text.
    EXPECT_EQ(label("12. Spieltag", 13), QStringLiteral("Matchday 13"));
    EXPECT_EQ(label("Spieltag"), QStringLiteral("Spieltag"));
    EXPECT_EQ(label("", 5), QStringLiteral("Matchday 5"));
    EXPECT_EQ(label(""), QString());
    // The number does not fit into 64 bits, so the text is passed through, as other unknown names
    // are.
    EXPECT_EQ(label("99999999999999999999. Runde"), QStringLiteral("99999999999999999999. Runde"));

    SportsMatch m;
    EXPECT_FALSE(SportsRules::goalsLine(m, 2));
    m.goals = QList<SportsGoal>{{10, QStringLiteral("A. One"), true}, {std::nullopt, QStringLiteral("B. Two"), false},
                                {67, QStringLiteral("Three"), true}};
    EXPECT_FALSE(SportsRules::goalsLine(m, 0));
    // The limit keeps the last goals, in order: of three, a limit of 2 drops the first. The
    // initial is cut from the name, and a goal without a minute is shown by name alone.
    EXPECT_EQ(SportsRules::goalsLine(m, 2), QStringLiteral("Two \u00B7 Three 67\u2032"));
    EXPECT_EQ(SportsRules::goalsLine(m, 9), QStringLiteral("One 10\u2032 \u00B7 Two \u00B7 Three 67\u2032"));

    EXPECT_EQ(SportsRules::signedText(5), QStringLiteral("+5"));
    EXPECT_EQ(SportsRules::signedText(0), QStringLiteral("0"));
    // Negative numbers are written with the typographic minus sign U+2212, not with a hyphen.
    EXPECT_EQ(SportsRules::signedText(-3), QStringLiteral("\u22123"));

    EXPECT_EQ(SportsRules::integer(QStringLiteral("+7")), 7);
    EXPECT_EQ(SportsRules::integer(QStringLiteral("-7")), -7);
    // Refused are spaces, trailing letters, a sign without digits, a number beyond 64 bits and a
    // digit from outside ASCII, which a general Unicode digit test would let through.
    for (const char* bad : {" 7", "7a", "", "+", "12345678901234567890", "７"})
        EXPECT_FALSE(SportsRules::integer(QString::fromUtf8(bad))) << bad;
}

TEST(SportsService, AcceptsOnlyAnHttpsBaseOrLoopback)
{
    EXPECT_EQ(SportsService::acceptedBase(QStringLiteral("https://results.example/api/sports")).toString(),
              QStringLiteral("https://results.example/api/sports"));
    // Plain http is accepted for loopback, a prefix before /api/sports is kept, and the trailing
    // slash is dropped so that resource paths can be appended with one slash.
    EXPECT_EQ(SportsService::acceptedBase(QStringLiteral("http://127.0.0.1:8080/x/api/sports/")).toString(),
              QStringLiteral("http://127.0.0.1:8080/x/api/sports"));
    // Beyond the scheme and host rules, a base is refused for credentials, a different final path,
    // a query, and for being empty or relative.
    for (const char* bad : {"http://10.0.0.1/api/sports", "ftp://127.0.0.1/api/sports", "https://u:p@h/api/sports",
                            "https://h/api/other", "https://h/api/sports?x=1", "", "api/sports"})
        EXPECT_TRUE(SportsService::acceptedBase(QString::fromLatin1(bad)).isEmpty()) << bad;
}

namespace {

// The service against a local endpoint, on a clock the test moves.
struct SportsRig {
    test::LocalHttpServer server;
    QDateTime clock = sportsUtc("2026-03-01T15:00:00Z");
    std::unique_ptr<SportsService> service;
    QString base;

    SportsRig()
    {
        EXPECT_TRUE(server.startOnOwnThread());
        base = server.origin().toString() + QStringLiteral("/api/sports");
        // Both functions read the rig's members at each call, so a test can change `clock` after
        // the service exists. They hold `this`, so a rig must not be copied or moved.
        service = std::make_unique<SportsService>([this] { return QUrl(base); }, [this] { return clock; });
    }
    int hits(const char* path) const { return server.count(QStringLiteral("/api/sports/") + QString::fromLatin1(path)); }
    void ask(SportsLeague league, bool table) { service->refreshIfStale(league, table, clock); }
    bool settled() { return test::waitUntil([&] { return !server.requestLines().isEmpty(); }); }
    // Waits until the service has no request of `league` running (it took an answer).
    bool answered(SportsLeague league)
    {
        const QString code = league.rawValue();
        // A next time is set after a failure as well as after a good answer, so this says nothing
        // about success. It suits the first request of a league; once a time is known, a test has
        // to wait for something more specific.
        return test::waitUntil([&] { return service->nextMatchesTime(code).has_value(); });
    }
};

QByteArray padded(QByteArray json, qsizetype size)
{
    // Spaces after a JSON document have no meaning, so the size changes and the content does not.
    // `size` should be no smaller than the document, otherwise nothing is added.
    json.append(QByteArray(size - json.size(), ' '));
    return json;
}

} // namespace

TEST(SportsService, OneRequestPerLeagueAndResourceWhateverTheCallers)
{
    SportsRig rig;
    test::LocalHttpServer::Answer slow;
    slow.body = sportsAnswer("matches-bl1.json");
    // The delay keeps the first request open, so that the second ask below meets one already
    // running.
    slow.delayMs = 300;
    rig.server.serve(QStringLiteral("/api/sports/matches/bl1"), slow);
    rig.server.serve(QStringLiteral("/api/sports/table/bl1/2025"), sportsAnswer("table-bl1.json"));
    rig.server.serve(QStringLiteral("/api/sports/matches/dfb"), sportsAnswer("matches-bl1.json"));
    ChangeCount changed(rig.service.get());

    rig.ask(SportsLeague::bl1, false);
    rig.ask(SportsLeague::bl1, false);
    rig.ask(SportsLeague::bl1, true); // the table goes while the round is on its way
    ASSERT_TRUE(test::waitUntil([&] { return rig.hits("table/bl1/2025") == 1; }));
    // The table request has reached the server while the round is still held back, which shows
    // that the two do not wait for each other.
    EXPECT_TRUE(rig.service->matchdays().isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return rig.service->matchdays().contains(QStringLiteral("bl1")); }));
    ASSERT_TRUE(test::waitUntil([&] { return rig.service->tables().contains(QStringLiteral("bl1")); }));
    EXPECT_EQ(rig.hits("matches/bl1"), 1);
    EXPECT_EQ(rig.hits("table/bl1/2025"), 1);
    // One signal for the round and one for the table; the repeated asks add none.
    EXPECT_EQ(changed.count(), 2);
    // The request asked for JSON and nothing else of the machine.
    EXPECT_TRUE(rig.server.requestHeaders().first().toLower().contains("accept: application/json"));
    EXPECT_FALSE(rig.server.requestHeaders().first().toLower().contains("cookie"));

    rig.ask(SportsLeague::dfb, true);
    ASSERT_TRUE(rig.answered(SportsLeague::dfb));
    QCoreApplication::processEvents();
    // The table was asked for, but this league must not cause a table request.
    EXPECT_EQ(rig.server.targets().filter(QStringLiteral("/table/dfb")).size(), 0);
}

TEST(SportsService, RefusesWhatIsNotAWholeSmallJsonAnswer)
{
    SportsRig rig;
    const QByteArray round = sportsAnswer("matches-bl1.json");
    // The cap is exclusive: one byte below it is accepted, exactly the cap, as for bl2, is
    // refused, though both bodies hold the same valid round.
    rig.server.serve(QStringLiteral("/api/sports/matches/bl1"), padded(round, SportsService::capBytes - 1));
    rig.server.serve(QStringLiteral("/api/sports/matches/bl2"), padded(round, SportsService::capBytes));
    // The body is valid here; the status 204 alone has to cause the refusal.
    rig.server.serve(QStringLiteral("/api/sports/matches/bl3"), round, 204);
    // The server counts bytes as sent once the kernel has taken them, so the bound below must
    // allow for what sits in socket buffers after the client has stopped reading.
    const qint64 inFlight = test::LocalHttpServer::kernelInFlightBytes();
    test::LocalHttpServer::Answer endless;
    endless.body = QByteArray(8192, ' ');
    endless.endless = true;
    endless.paceMs = 0;
    // Lies above the bound checked at the end, so reading the body to the server's limit would
    // fail the test.
    endless.endlessLimit = 4 * (SportsService::capBytes + inFlight);
    rig.server.serve(QStringLiteral("/api/sports/matches/ucl"), endless);
    test::LocalHttpServer::Answer away;
    away.status = 302;
    // The redirect must not be followed; it counts as a failure for this league.
    away.headers = {{"Location", "http://127.0.0.2:9/api/sports/matches/uel"}};
    rig.server.serve(QStringLiteral("/api/sports/matches/uel"), away);

    for (const SportsLeague l : {SportsLeague::bl1, SportsLeague::bl2, SportsLeague::bl3, SportsLeague::ucl, SportsLeague::uel})
        rig.ask(l, false);
    for (const SportsLeague l : {SportsLeague::bl1, SportsLeague::bl2, SportsLeague::bl3, SportsLeague::ucl, SportsLeague::uel})
        ASSERT_TRUE(rig.answered(l)) << l.rawValue().toStdString();
    EXPECT_TRUE(rig.service->matchdays().contains(QStringLiteral("bl1")));
    EXPECT_EQ(rig.service->failed(), (QSet<QString>{QStringLiteral("bl2"), QStringLiteral("bl3"), QStringLiteral("ucl"), QStringLiteral("uel")}));
    // The endless body was cut off at the cap, not read to the server's own
    // limit: beside the two padded rounds, only what was in flight past the cap.
    EXPECT_LT(rig.server.bodyBytesSent(), 3 * SportsService::capBytes + round.size() + inFlight) << rig.server.bodyBytesSent();
}

TEST(SportsService, BacksOffAfterAFailureAndKeepsWhatItHad)
{
    SportsRig rig;
    rig.server.serve(QStringLiteral("/api/sports/matches/bl1"), QByteArray("oops"), 500);
    ChangeCount changed(rig.service.get());
    rig.ask(SportsLeague::bl1, false);
    ASSERT_TRUE(rig.answered(SportsLeague::bl1));
    EXPECT_TRUE(rig.service->failed().contains(QStringLiteral("bl1")));
    EXPECT_EQ(changed.count(), 1);

    // 119 s after the failure is one second short of the 120 s pause, so no second request goes
    // out. The single second added further down makes it due.
    rig.clock = rig.clock.addSecs(119);
    rig.ask(SportsLeague::bl1, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.hits("matches/bl1"), 1);

    rig.server.serve(QStringLiteral("/api/sports/matches/bl1"), sportsAnswer("matches-bl1.json"));
    rig.clock = rig.clock.addSecs(1);
    rig.ask(SportsLeague::bl1, false);
    ASSERT_TRUE(test::waitUntil([&] { return rig.service->matchdays().contains(QStringLiteral("bl1")); }));
    EXPECT_FALSE(rig.service->failed().contains(QStringLiteral("bl1")));
    EXPECT_EQ(rig.hits("matches/bl1"), 2);

    // A later failure leaves the round and the failed set alone.
    rig.server.serve(QStringLiteral("/api/sports/matches/bl1"), QByteArray(), 503);
    // An hour is longer than the longest interval of 900 s, so the round is due whatever its
    // matches are.
    rig.clock = rig.clock.addSecs(3600);
    const QDateTime asked = rig.clock;
    rig.ask(SportsLeague::bl1, false);
    // A hit shows just that the request arrived. The planned time, 120 s after the ask, shows that
    // the service has also handled the failed answer.
    ASSERT_TRUE(test::waitUntil([&] { return rig.hits("matches/bl1") == 3 && rig.service->nextMatchesTime(QStringLiteral("bl1")) == asked.addSecs(120); }));
    EXPECT_TRUE(rig.service->matchdays().contains(QStringLiteral("bl1")));
    EXPECT_TRUE(rig.service->failed().isEmpty());
}

TEST(SportsService, TableTimesFollowLiveMatchesAndEqualAnswersWakeNoOne)
{
    SportsRig rig;
    // A match not finished that kicked off at 12:00.
    const QByteArray round = roundWith(replaced(kMatch, "2026-03-01T15:30:00Z", "2026-03-01T12:00:00Z"),
                                       R"("league":"bl1","season":2024,"round":"x",)");
    // The round names season 2024 while the date would give 2025, and tables are served for both,
    // so the hit counts show which season was used.
    rig.server.serve(QStringLiteral("/api/sports/matches/bl1"), round);
    rig.server.serve(QStringLiteral("/api/sports/table/bl1/2025"), sportsAnswer("table-bl1.json"));
    rig.server.serve(QStringLiteral("/api/sports/table/bl1/2024"), sportsAnswer("table-bl1.json"));

    // No round yet: the season comes from the date (March 2026 is in 2025's season).
    rig.clock = sportsUtc("2026-03-01T14:59:00Z");
    rig.service->refreshIfStale(SportsLeague::bl1, false, rig.clock);
    ASSERT_TRUE(rig.answered(SportsLeague::bl1));
    // Nothing asked the table yet; now the stored round's season (2024) is used.
    rig.service->refreshIfStale(SportsLeague::bl1, true, rig.clock);
    ASSERT_TRUE(test::waitUntil([&] { return rig.service->nextTableTime(QStringLiteral("bl1")).has_value(); }));
    // The season of the stored round takes precedence over the one worked out from the date.
    EXPECT_EQ(rig.hits("table/bl1/2024"), 1);
    EXPECT_EQ(*rig.service->nextTableTime(QStringLiteral("bl1")), rig.clock.addSecs(300)); // 2 h 59 min after kickoff

    rig.clock = sportsUtc("2026-03-01T15:00:00Z"); // exactly 3 h: no longer live
    // Built after the first answers have come in, so it counts what the second pair causes.
    ChangeCount changed(rig.service.get());
    // The time passed in decides what is due: 15:05:01 lies past the table's 15:04:00. The next
    // times are counted from the service's own clock, which stands at 15:00:00, so the table is
    // expected again at 15:15:00.
    rig.service->refreshIfStale(SportsLeague::bl1, true, rig.clock.addSecs(301));
    ASSERT_TRUE(test::waitUntil([&] { return rig.hits("table/bl1/2024") == 2 && rig.hits("matches/bl1") == 2; }));
    ASSERT_TRUE(test::waitUntil([&] { return rig.service->nextTableTime(QStringLiteral("bl1")) == rig.clock.addSecs(900); }));
    // Equal round and table: stored times moved, no one woken.
    EXPECT_EQ(*rig.service->nextMatchesTime(QStringLiteral("bl1")), rig.clock.addSecs(900));
    EXPECT_EQ(changed.count(), 0);

    SportsRig fresh;
    // The round fails here, so no stored season can help; the table request must still go out,
    // with the season taken from the clock.
    fresh.server.serve(QStringLiteral("/api/sports/matches/bl1"), QByteArray(), 500);
    fresh.server.serve(QStringLiteral("/api/sports/table/bl1/2025"), sportsAnswer("table-bl1.json"));
    fresh.ask(SportsLeague::bl1, true);
    ASSERT_TRUE(test::waitUntil([&] { return fresh.hits("table/bl1/2025") == 1; }));
}

TEST(SportsService, WithoutABaseNothingLeavesTheMachine)
{
    int asked = 0;
    // An empty URL stands for no base configured. The calls are counted to show that the service
    // did look for a base and did not stop for another reason.
    SportsService service([&asked] {
        ++asked;
        return QUrl();
    });
    service.refreshIfStale(SportsLeague::bl1, true, QDateTime::currentDateTimeUtc());
    QCoreApplication::processEvents();
    // Nothing was asked, so nothing failed: the tile says it has no results, not that they could not be loaded.
    EXPECT_FALSE(service.carries(SportsLeague::bl1));
    EXPECT_TRUE(service.failed().isEmpty());
    EXPECT_FALSE(service.nextMatchesTime(QStringLiteral("bl1")));
    EXPECT_TRUE(service.host().isEmpty());
    EXPECT_GT(asked, 0);
}
