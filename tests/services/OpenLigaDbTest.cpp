/*
 * Checks how football rounds and tables are read from OpenLigaDB answers, and how SportsService
 * fetches them. The mapping tests hand recorded or hand-made JSON to static functions that return
 * either a complete value or nothing. The current group is read first, because its number is part
 * of the address of the matches and it is passed on to their mapping. The service tests run
 * against a local server, with a clock and a relay address that the service gets as functions, so
 * a test can change both between two calls. Once a relay is set, requests go there and not to the
 * database.
 */
#include "services/sports/OpenLigaDb.h"
#include "services/sports/SportsService.h"

#include "services/backup/LayoutBackup.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;

namespace {

QByteArray databaseAnswer(const char* name)
{
    // The macro has to be a string literal, since it is joined with "/sports" at compile time.
    return test::recordedAnswer(QStringLiteral(QV_SERVICES_ANSWERS "/sports"), QString::fromLatin1(name));
}

// The hand-made matches below name no round, so it has to come from this argument.
const OpenLigaDb::Group kGroup{25, QStringLiteral("25. Spieltag")};

// One database match with `fields` spliced in after its id.
QByteArray databaseMatch(const QByteArray& fields, const QByteArray& goals = "[]")
{
    // `fields` has to end with a comma, because team1 follows directly, or be empty. The result is
    // a list with one match.
    return R"([{"matchID":9,)" + fields
           + R"("team1":{"teamId":1,"teamName":"Eins","shortName":"E"},"team2":{"teamId":2,"teamName":"Zwei","shortName":"Z"},"goals":)"
           + goals + "}]";
}

} // namespace

TEST(OpenLigaDb, MapsARecordedMatchdayAndTable)
{
    const auto group = OpenLigaDb::group(databaseAnswer("openligadb-currentgroup-bl1.json"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->orderId, 25);
    // Asks for 2024 on purpose, so that the season in the answer can be told from the one passed
    // in.
    const auto md = OpenLigaDb::matchday(databaseAnswer("openligadb-matchdata-bl1.json"), QStringLiteral("bl1"), 2024, *group);
    ASSERT_TRUE(md);
    EXPECT_EQ(md->league, QStringLiteral("bl1"));
    EXPECT_EQ(md->season, 2025); // the answer's own season wins over the asked one
    EXPECT_EQ(md->matchday, 25);
    EXPECT_EQ(md->round, QStringLiteral("25. Spieltag"));
    // ASSERT, because the lines below index the list; a shorter one would be read past its end.
    ASSERT_EQ(md->matches.size(), 3);
    const SportsMatch& over = md->matches[0];
    EXPECT_EQ(over.id, 73001);
    EXPECT_EQ(over.home.name, QStringLiteral("FC Bayern München"));
    EXPECT_EQ(over.away.shortName, QStringLiteral("Dortmund"));
    EXPECT_EQ(over.home.icon, QStringLiteral("https://crests.example.invalid/40.png"));
    EXPECT_EQ(over.kickoff, QDateTime::fromString(QStringLiteral("2026-03-01T14:30:00Z"), Qt::ISODate));
    EXPECT_TRUE(over.finished);
    EXPECT_EQ(over.score(), QStringLiteral("4:2")); // the final result, not the half-time one
    ASSERT_TRUE(over.goals);
    ASSERT_EQ(over.goals->size(), 6);
    EXPECT_TRUE((*over.goals)[0].home);
    EXPECT_FALSE((*over.goals)[1].home);
    EXPECT_EQ((*over.goals)[4].minute, 77);
    EXPECT_EQ((*over.goals)[4].name, QStringLiteral("Versuch, Bert"));
    // Running: its goals run ahead of the half-time result; then no result and no goals yet.
    EXPECT_EQ(md->matches[1].score(), QStringLiteral("1:1"));
    EXPECT_EQ((*md->matches[1].goals)[1].minute, 67);
    // A crest that is absent leaves the icon empty and does not cost the match.
    EXPECT_FALSE(md->matches[1].home.icon && md->matches[1].away.icon);
    EXPECT_FALSE(md->matches[2].score());
    // The list is there but empty: no goals yet, which is not the same as goals unknown.
    EXPECT_TRUE(md->matches[2].goals && md->matches[2].goals->isEmpty());

    const auto table = OpenLigaDb::table(databaseAnswer("openligadb-table-bl1.json"), QStringLiteral("bl1"), 2025);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->season, 2025);
    ASSERT_EQ(table->rows.size(), 4);
    EXPECT_EQ(table->rows[0].position, 1);
    EXPECT_EQ(table->rows[0].team.id, 40);
    EXPECT_EQ(table->rows[0].points, 61);
    EXPECT_EQ(table->rows[0].games, 25);
    EXPECT_EQ(table->rows[3].position, 4);
    // A goal difference may be negative, unlike the scores and goal counts, where the next test
    // expects a refusal.
    EXPECT_EQ(table->rows[3].goalDiff, -19);
}

TEST(OpenLigaDb, RefusesOrClampsWhatIsNotSound)
{
    const QByteArray kick = R"("matchDateTimeUTC":"2026-03-01T14:30:00Z","matchIsFinished":false,)";
    struct Case {
        const char* what;
        QByteArray doc;
        bool maps;
    };
    QByteArray many = "[";
    // Runs up to and including maxMatches, so the list is one match too long. mid(1) and
    // chopped(1) take the brackets off each single list before the matches are joined.
    for (int i = 0; i <= OpenLigaDb::maxMatches; ++i)
        many += (i ? "," : "") + databaseMatch(kick).mid(1).chopped(1);
    many += "]";
    // The first row is accepted and the later matches differ from it in one point, so a refusal
    // can be traced to that point. A kickoff without its zone letter is the one oddity that still
    // maps.
    const Case cases[] = {
        {"a sound match", databaseMatch(kick), true},
        {"not JSON", "<html>busy</html>", false},
        {"an object, not a list", "{}", false},
        {"no kickoff", databaseMatch(R"("matchIsFinished":false,)"), false},
        {"a kickoff that is no date", databaseMatch(R"("matchDateTimeUTC":"soon","matchIsFinished":false,)"), false},
        {"a kickoff without its zone letter", databaseMatch(R"("matchDateTimeUTC":"2026-03-01T14:30:00","matchIsFinished":false,)"), true},
        {"finished as text", databaseMatch(R"("matchDateTimeUTC":"2026-03-01T14:30:00Z","matchIsFinished":"yes",)"), false},
        {"a negative score", databaseMatch(kick + R"("matchResults":[{"resultTypeID":2,"pointsTeam1":-1,"pointsTeam2":0}],)"), false},
        {"a negative goal count", databaseMatch(kick, R"([{"scoreTeam1":-3,"scoreTeam2":0,"matchMinute":5}])"), false},
        {"a fraction for a score", databaseMatch(kick + R"("matchResults":[{"resultTypeID":2,"pointsTeam1":1.5,"pointsTeam2":0}],)"), false},
        {"more matches than a round holds", many, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenLigaDb::matchday(c.doc, QStringLiteral("bl1"), 2025, kGroup).has_value(), c.maps) << c.what;

    // A minute of 10,000 loses its minute, not its goal; markup stays text; a team without a name fails.
    const auto odd = OpenLigaDb::matchday(
        databaseMatch(kick, R"([{"scoreTeam1":1,"scoreTeam2":0,"matchMinute":10000,"goalGetterName":"<b>Big</b>\nName"}])"),
        QStringLiteral("bl1"), 2025, kGroup);
    ASSERT_TRUE(odd);
    ASSERT_EQ(odd->matches[0].goals->size(), 1);
    // The minute is optional, so an impossible one is left out while the goal still counts for the
    // score.
    EXPECT_FALSE((*odd->matches[0].goals)[0].minute);
    // The \n is a JSON escape, so the name arrives with a real line break, which turns into a
    // space. The tags stay as plain characters.
    EXPECT_EQ((*odd->matches[0].goals)[0].name, QStringLiteral("<b>Big</b> Name"));
    // This match has no matchResults at all, so the score is taken from its goal.
    EXPECT_EQ(odd->matches[0].score(), QStringLiteral("1:0")); // goals before the result
    QByteArray nameless = databaseMatch(kick);
    // The short name is still there, but it does not stand in for the missing name.
    nameless.replace(R"("teamName":"Eins",)", "");
    EXPECT_FALSE(OpenLigaDb::matchday(nameless, QStringLiteral("bl1"), 2025, kGroup));

    // A row whose numbers agree: 1 won + 0 drawn + 0 lost = 1 match, and 2 - 1 goals = a
    // difference of 1. The variants below break one thing each.
    const QByteArray row = R"({"teamInfoId":1,"teamName":"Eins","shortName":"E","points":3,"goals":2,"opponentGoals":1,"matches":1,"won":1,"draw":0,"lost":0,"goalDiff":1})";
    QByteArray huge = "[";
    // Each copy is accepted when it stands alone, as checked below; 5,000 of them are not.
    for (int i = 0; i < 5000; ++i)
        huge += (i ? "," : "") + row;
    huge += "]";
    QByteArray noDiff = "[" + row + "]";
    noDiff.replace(R"(,"goalDiff":1)", "");
    QByteArray wrongSum = "[" + row + "]";
    // Four wins in one match: the sum of won, drawn and lost no longer equals the matches played.
    wrongSum.replace(R"("won":1)", R"("won":4)");
    EXPECT_TRUE(OpenLigaDb::table("[" + row + "]", QStringLiteral("bl1"), 2025));
    EXPECT_FALSE(OpenLigaDb::table(huge, QStringLiteral("bl1"), 2025)) << "5,000 rows";
    EXPECT_FALSE(OpenLigaDb::table(wrongSum, QStringLiteral("bl1"), 2025));
    EXPECT_FALSE(OpenLigaDb::table(R"({"rows":[]})", QStringLiteral("bl1"), 2025));
    const auto derived = OpenLigaDb::table(noDiff, QStringLiteral("bl1"), 2025);
    ASSERT_TRUE(derived);
    // Without the field the difference is worked out from the goals, 2 - 1 = 1.
    EXPECT_EQ(derived->rows[0].goalDiff, 1);

    // The number has to be a JSON number of at least 1: zero, a number as text and a missing
    // number are refused, as are a list and text that is not JSON.
    for (const char* bad : {R"({"groupOrderID":0})", R"({"groupOrderID":"5"})", R"({"groupName":"x"})", "[]", "x"})
        EXPECT_FALSE(OpenLigaDb::group(bad)) << bad;
}

TEST(OpenLigaDb, AddressesAndLeaguesAndWhatTravels)
{
    EXPECT_EQ(OpenLigaDb::acceptedDatabase(QStringLiteral("https://api.openligadb.de")).toString(), QStringLiteral("https://api.openligadb.de"));
    // Plain http is accepted for this machine. The slash at the end goes, so that a path can be
    // added without doubling it.
    EXPECT_EQ(OpenLigaDb::acceptedDatabase(QStringLiteral("http://127.0.0.1:8080/db/")).toString(), QStringLiteral("http://127.0.0.1:8080/db"));
    // Refused in turn: http to another host, another scheme, a login in the address, a query, an
    // empty text and an address without a scheme.
    for (const char* bad : {"http://api.openligadb.de", "ftp://127.0.0.1/", "https://u:p@h/", "https://h/?x=1", "", "api.openligadb.de"})
        EXPECT_TRUE(OpenLigaDb::acceptedDatabase(QString::fromLatin1(bad)).isEmpty()) << bad;

    // Goes through all leagues, so one added later has to be without a shortcut or be entered
    // here.
    for (const SportsLeague l : SportsLeague::allCases()) {
        const bool german = l == SportsLeague::bl1 || l == SportsLeague::bl2 || l == SportsLeague::bl3 || l == SportsLeague::dfb;
        EXPECT_EQ(OpenLigaDb::shortcut(l).has_value(), german) << l.rawValue().toStdString();
    }

    QTemporaryDir dir;
    // A preferences file of its own, so the standard preferences stay untouched.
    Preferences prefs(dir.filePath(QStringLiteral("defaults.json")));
    EXPECT_EQ(SportsService::configuredDatabase(prefs).toString(), QStringLiteral("https://api.openligadb.de"));
    prefs.setValue(SportsService::databasePreference, QStringLiteral("http://10.0.0.1"));
    EXPECT_TRUE(SportsService::configuredDatabase(prefs).isEmpty());
    // Addresses of this machine never travel in backups or whole-setup files.
    for (const QString& key : {SportsService::databasePreference, SportsService::basePreference})
        EXPECT_FALSE(LayoutBackup::isPortableDefault(key)) << key.toStdString();
}

namespace {

// The service with no relay, asking a local stand-in of the database.
struct DatabaseRig {
    test::LocalHttpServer server;
    // Stands still until a test moves it, so due times can be compared exactly. It lies on the day
    // of the first recorded match, which kicked off at 14:30.
    QDateTime clock = QDateTime::fromString(QStringLiteral("2026-03-01T17:40:00Z"), Qt::ISODate);
    QUrl relay;
    // Declared last and so destroyed first, since its functions read the server, the clock and the
    // relay through `this`. For the same reason a rig must not be moved once it is built.
    std::unique_ptr<SportsService> service;
    DatabaseRig()
    {
        // EXPECT, because ASSERT contains a return and does not compile in a constructor.
        EXPECT_TRUE(server.startOnOwnThread());
        service = std::make_unique<SportsService>([this] { return relay; }, [this] { return clock; });
        service->setDatabase([this] { return server.origin(); });
        // The three addresses follow from one another: the group answer gives round 25, and the
        // clock in March 2026 gives season 2025, named after the year it began. Another clock or
        // group would ask for paths that are not served here.
        server.serve(QStringLiteral("/getcurrentgroup/bl1"), databaseAnswer("openligadb-currentgroup-bl1.json"));
        server.serve(QStringLiteral("/getmatchdata/bl1/2025/25"), databaseAnswer("openligadb-matchdata-bl1.json"));
        server.serve(QStringLiteral("/getbltable/bl1/2025"), databaseAnswer("openligadb-table-bl1.json"));
    }
};

} // namespace

TEST(SportsService, AsksTheDatabaseItselfWhenNoRelayIsSet)
{
    DatabaseRig rig;
    EXPECT_TRUE(rig.service->asksDatabase());
    EXPECT_EQ(rig.service->host(), QStringLiteral("127.0.0.1"));
    rig.service->refreshIfStale(SportsLeague::bl1, true, rig.clock);
    // Called again while the first requests are still under way; the counts of one below show that
    // it starts no second round.
    rig.service->refreshIfStale(SportsLeague::bl1, true, rig.clock);
    // Matches and table come from separate requests in no fixed order, so both are waited for.
    ASSERT_TRUE(test::waitUntil([&] { return rig.service->matchdays().contains(QStringLiteral("bl1")) && rig.service->tables().contains(QStringLiteral("bl1")); }));
    EXPECT_EQ(rig.service->matchdays().value(QStringLiteral("bl1")).matches[0].score(), QStringLiteral("4:2"));
    EXPECT_EQ(rig.service->tables().value(QStringLiteral("bl1")).rows.size(), 4);
    EXPECT_EQ(rig.server.count(QStringLiteral("/getcurrentgroup/bl1")), 1);
    EXPECT_EQ(rig.server.count(QStringLiteral("/getmatchdata/bl1/2025/25")), 1);
    // A match is live: the round is asked again within minutes.
    EXPECT_LE(*rig.service->nextMatchesTime(QStringLiteral("bl1")), rig.clock.addSecs(120));

    // The European cups are not carried: no request, no failure.
    for (const SportsLeague l : {SportsLeague::ucl, SportsLeague::uel, SportsLeague::uecl}) {
        EXPECT_FALSE(rig.service->carries(l));
        rig.service->refreshIfStale(l, true, rig.clock);
    }
    // Gives a wrongly started request the chance to go out before the targets are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.server.targets().filter(QStringLiteral("ucl")).isEmpty());
    EXPECT_TRUE(rig.server.targets().filter(QStringLiteral("uel")).isEmpty());
    EXPECT_TRUE(rig.service->failed().isEmpty());

    // A database that is down: the failure follows a request that failed, and the round stays.
    rig.server.serve(QStringLiteral("/getcurrentgroup/bl2"), QByteArray(), 503);
    // Replaces the good answer from the rig. The group is the first request of the chain, so its
    // failure also keeps the matches from being asked for.
    rig.server.serve(QStringLiteral("/getcurrentgroup/bl1"), QByteArray(), 503);
    rig.service->refreshIfStale(SportsLeague::bl2, false, rig.clock);
    // The round was due again after 120 s at most, so 900 s make it stale; without this step the
    // refresh would find it fresh and send nothing.
    rig.clock = rig.clock.addSecs(900);
    rig.service->refreshIfStale(SportsLeague::bl1, false, rig.clock);
    ASSERT_TRUE(test::waitUntil([&] { return rig.service->failed().contains(QStringLiteral("bl2")); }));
    // bl1 does not show up in failed(), so the new due time, 120 s after the moved clock, is the
    // sign that its request has come back.
    ASSERT_TRUE(test::waitUntil([&] { return rig.service->nextMatchesTime(QStringLiteral("bl1")) == rig.clock.addSecs(120); }));
    EXPECT_TRUE(rig.service->matchdays().contains(QStringLiteral("bl1")));
    // bl2 had no round to show and is reported as failed, while bl1 keeps its earlier round and is
    // not.
    EXPECT_FALSE(rig.service->failed().contains(QStringLiteral("bl1")));
}

TEST(SportsService, ARelayWinsOverTheDatabase)
{
    DatabaseRig rig;
    // Set before the first refresh. The service asks for the relay through a function, so it need
    // not be built again.
    rig.relay = QUrl(rig.server.origin().toString() + QStringLiteral("/api/sports"));
    // A round without matches is still a round and has to appear in matchdays().
    rig.server.serve(QStringLiteral("/api/sports/matches/ucl"), R"({"league":"ucl","round":"Ligaphase","matches":[]})");
    // The database alone does not carry this cup, as the test above shows; the relay is what makes
    // the difference.
    EXPECT_TRUE(rig.service->carries(SportsLeague::ucl));
    EXPECT_FALSE(rig.service->asksDatabase());
    rig.service->refreshIfStale(SportsLeague::ucl, false, rig.clock);
    ASSERT_TRUE(test::waitUntil([&] { return rig.service->matchdays().contains(QStringLiteral("ucl")); }));
    // The whole list is compared, so a database request sent alongside would show. With `false` as
    // second argument no table is asked for either.
    EXPECT_EQ(rig.server.targets(), QStringList{QStringLiteral("/api/sports/matches/ucl")});
}
