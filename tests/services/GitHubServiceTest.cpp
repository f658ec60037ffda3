/*
 * Drives GitHubService against a local HTTP server and checks what it asks for, what it keeps and
 * when it asks again. GitHubServer prepares the answers, the origin, the token and a clock that
 * moves only when a test moves it, and then waits until the service knows its token. Tests replace
 * an answer, call ask(), and compare the state, the reading and the requests the server counted. A
 * fetch begins with /user, whose login goes into the searches, so the number of /user requests
 * stands for the number of fetches. Name checks, run parsing and the demo data need no server.
 */
#include "services/github/GitHubService.h"

#include "platform/SecretStore.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;
using GH = GitHubService;
using Kind = GH::State::Kind;
using CI = GitHubRepoStatus::CI;

namespace {

// One page of notifications with `n` entries. Only their number matters to the tests.
QByteArray array(int n)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(QJsonObject{{QStringLiteral("id"), QString::number(i)}});
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// Each day carries the number of its week, so a test can tell from a value which weeks were kept.
// The total of 612 is not the sum of the days, which shows that it is read from its own field.
QByteArray calendar(int weeks)
{
    QJsonArray list;
    for (int w = 0; w < weeks; ++w) {
        QJsonArray days;
        for (int d = 0; d < 7; ++d)
            days.append(QJsonObject{{QStringLiteral("contributionCount"), w}});
        list.append(QJsonObject{{QStringLiteral("contributionDays"), days}});
    }
    const QJsonObject cal{{QStringLiteral("totalContributions"), 612}, {QStringLiteral("weeks"), list}};
    const QJsonObject data{{QStringLiteral("viewer"), QJsonObject{{QStringLiteral("contributionsCollection"), QJsonObject{{QStringLiteral("contributionCalendar"), cal}}}}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
}

test::LocalHttpServer::Answer answer(int status, const QByteArray& body)
{
    test::LocalHttpServer::Answer a;
    a.status = status;
    a.body = body;
    return a;
}

// The list of items is empty, so the figure can only come from total_count.
QByteArray total(int n)
{
    return QByteArray(R"({"total_count":)") + QByteArray::number(n) + R"(,"items":[]})";
}

// A GitHub API on 127.0.0.1 that answers every call of a whole fetch, its
// origin in the preferences and a token in the in-memory secret store.
struct GitHubServer {
    test::LocalHttpServer server;
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<GH> gh;
    // An arbitrary fixed start. The gates are measured against this value, so no test has to sit
    // through 300 real seconds.
    QDateTime clock = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

    explicit GitHubServer(bool token = true)
    {
        // Set before the first use of SecretStore, so that the token goes to the in-memory store.
        qputenv("QVX_NO_KEYCHAIN", "1");
        EXPECT_TRUE(server.startOnOwnThread());
        // Done before the service is built, because the service looks up its token on its own.
        // Without a token the account is cleared explicitly, since the store is shared by the
        // whole process.
        if (token)
            SecretStore::set(QStringLiteral("tok-1"), SecretStore::githubAccount);
        else
            SecretStore::remove(SecretStore::githubAccount);
        prefs.setValue(GH::hostKey, server.origin().toString());
        // A path without a query answers whatever query it is asked with, so one entry covers
        // three different searches. Serving a path again replaces its answer.
        server.serve(QStringLiteral("/user"), R"({"login":"mona"})");
        server.serve(QStringLiteral("/search/issues"), total(4));
        // 99 is one short of a full page, so the paging ends after a single request.
        server.serve(QStringLiteral("/notifications"), array(99));
        server.serve(QStringLiteral("/graphql"), calendar(53));
        server.serve(QStringLiteral("/repos/o/r"), R"({"stargazers_count":12,"open_issues_count":"3"})");
        server.serve(QStringLiteral("/repos/o/r/actions/runs"),
                     R"({"workflow_runs":[{"status":"completed","conclusion":"success","head_branch":"main","display_title":"CI","updated_at":"2026-12-01T10:00:00Z"}]})");
        gh = std::make_unique<GH>(&prefs);
        // The function reads the member through `this`, so a test that advances `clock` also
        // advances the service's time.
        gh->setClockForTests([this] { return clock; });
        // The token is looked up asynchronously. Asking before it is known would make the outcome
        // depend on timing.
        EXPECT_TRUE(test::waitUntil([&] { return gh->tokenKnown(); }));
    }
    // The store outlives the fixture, so the token is taken out again and the next test starts
    // without it.
    ~GitHubServer() { SecretStore::remove(SecretStore::githubAccount); }

    // Asks at the test's clock and waits for the fetch, if one started, to end.
    bool ask(const std::optional<QString>& repo = std::nullopt, bool force = false)
    {
        // If a gate holds the request back, nothing is fetching and the wait ends at once with
        // true. True therefore does not prove that a fetch took place; the tests count requests
        // for that. `force` passes the time gates but not a missing token.
        gh->refresh(repo, force, clock);
        return test::waitUntil([&] { return !gh->isFetching(); }, 8000);
    }
    int count(const char* path) const { return server.count(QString::fromLatin1(path)); }
};

} // namespace

TEST(GitHubService, RepositoryNamesAndAddresses)
{
    struct Case {
        std::optional<QString> typed;
        std::optional<QString> accepted;
    };
    const std::optional<QString> none;
    // Outer white space is trimmed, then exactly two non-empty parts of ASCII letters, digits,
    // dots, hyphens and underscores must remain. A part that is just "." or ".." is refused
    // because it would change the path of the request, while "..x" is an ordinary name.
    for (const Case& c : {
             Case{none, none},
             Case{QString(), none},
             Case{QStringLiteral("owner/name"), QStringLiteral("owner/name")},
             Case{QStringLiteral(" Owner/Na.me-_1\n"), QStringLiteral("Owner/Na.me-_1")},
             Case{QStringLiteral(".github/..x"), QStringLiteral(".github/..x")},
             Case{QStringLiteral("https://github.com/a/b"), none},
             Case{QStringLiteral("a/b/c"), none},
             Case{QStringLiteral("/a"), none},
             Case{QStringLiteral("a/"), none},
             Case{QStringLiteral("../x"), none},
             Case{QStringLiteral("a/.."), none},
             Case{QStringLiteral("./x"), none},
             Case{QStringLiteral("\u00e4/b"), none},
             Case{QStringLiteral("a b/c"), none},
             Case{QStringLiteral("a/b?x=1"), none},
             Case{QStringLiteral("a/b#x"), none},
         })
        EXPECT_EQ(GH::validRepo(c.typed), c.accepted) << c.typed.value_or(QStringLiteral("(none)")).toStdString();

    // A search query keeps no character that could end or add an item.
    const QUrl search = GH::address(QUrl(QStringLiteral("https://api.github.com")), QStringLiteral("/search/issues"),
                                    {{QStringLiteral("q"), QStringLiteral("is:pr author:a&b=c #x+y")}, {QStringLiteral("per_page"), QStringLiteral("1")}});
    // The plus sign has to become %2B, as a bare one is commonly read as a space in a query. The &
    // and = inside the value are escaped too, so per_page stays the only other item.
    EXPECT_EQ(search.toString(QUrl::FullyEncoded).toStdString(),
              "https://api.github.com/search/issues?q=is%3Apr%20author%3Aa%26b%3Dc%20%23x%2By&per_page=1");

    // The origin preference: https, or http on loopback only; anything else is the public API.
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("defaults.json")));
    qputenv("QVX_NO_KEYCHAIN", "1");
    GH gh(&prefs);
    for (const auto& [typed, used] : std::initializer_list<std::pair<const char*, const char*>>{
             {"https://ghe.example.org", "https://ghe.example.org"},
             {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
             {"http://10.0.0.1", "https://api.github.com"},
             {"https://u:p@h.example", "https://api.github.com"},
             {"ftp://h.example", "https://api.github.com"},
         }) {
        // The same service is used for every row, so apiOrigin() must follow a changed preference
        // without being built anew. A refused origin falls back silently and gives no error.
        prefs.setValue(GH::hostKey, QString::fromLatin1(typed));
        EXPECT_EQ(gh.apiOrigin().toString().toStdString(), used) << typed;
    }
}

TEST(GitHubService, AWholeFetchReadsEveryFigureWithTheHeadersAndWithinSeventeenRequests)
{
    GitHubServer s;
    // The token is known but nothing has been read yet, which counts as loading even before the
    // first request.
    ASSERT_EQ(s.gh->state().kind, Kind::loading);
    ASSERT_TRUE(s.ask(QStringLiteral("o/r")));
    ASSERT_EQ(s.gh->state().kind, Kind::ready) << s.gh->state().message.toStdString();
    const GitHubReading r = *s.gh->reading();
    EXPECT_EQ(r.login, QStringLiteral("mona"));
    // The three searches share one served answer, hence the same 4 in each figure. That they are
    // separate requests is checked by the count further down.
    EXPECT_EQ(r.reviewRequests, 4);
    EXPECT_EQ(r.assigned, 4);
    EXPECT_EQ(r.openPRs, 4);
    EXPECT_EQ(r.notifications, 99);
    EXPECT_EQ(r.totalContributions, 612);
    // 53 weeks: the last 26 remain, oldest first.
    ASSERT_EQ(r.weeks.size(), 26);
    // The served weeks hold 0 to 52; dropping the first 53 - 26 = 27 leaves 27 to 52.
    EXPECT_EQ(r.weeks.first().first(), 27);
    EXPECT_EQ(r.weeks.last().first(), 52);

    const GitHubRepoStatus repo = s.gh->repos().value(QStringLiteral("o/r"));
    EXPECT_EQ(repo.stars, 12);
    EXPECT_EQ(repo.openIssues, 0); // a count sent as text is none
    EXPECT_EQ(repo.ci, CI::success);
    EXPECT_EQ(repo.branch, QStringLiteral("main"));
    EXPECT_EQ(repo.runTitle, QStringLiteral("CI"));
    EXPECT_TRUE(repo.runUpdated.has_value());

    EXPECT_EQ(s.gh->requestsOfLastFetch(), 8); // /user, 3 searches, 1 page, GraphQL, repository, runs
    EXPECT_EQ(s.count("/user"), 1);
    EXPECT_EQ(s.count("/search/issues"), 3);
    // The headers are checked on every request the server got, not just on the first.
    for (const QByteArray& head : s.server.requestHeaders()) {
        const QByteArray lower = head.toLower();
        EXPECT_TRUE(lower.contains("authorization: bearer tok-1")) << head.toStdString();
        EXPECT_TRUE(lower.contains("accept: application/vnd.github+json"));
        EXPECT_TRUE(lower.contains("x-github-api-version: 2022-11-28"));
        EXPECT_TRUE(lower.contains("user-agent: quorvane"));
    }
    const QStringList targets = s.server.targets();
    // "mona" in the query comes from the answer to /user, so the searches cannot be sent before
    // that answer is in.
    EXPECT_TRUE(targets.contains(QStringLiteral("/search/issues?q=is%3Apr%20is%3Aopen%20review-requested%3Amona%20archived%3Afalse&per_page=1")))
        << targets.join(QLatin1Char(' ')).toStdString();
    const QList<QByteArray> bodies = s.server.requestBodies();
    EXPECT_TRUE(std::any_of(bodies.cbegin(), bodies.cend(), [](const QByteArray& b) { return b == GH::contributionsQuery(); }));

    // The most a fetch can ask: ten full pages of notifications.
    s.server.serve(QStringLiteral("/notifications"), array(100));
    // Forced, because the clock has not moved since the last fetch and the gate would hold it
    // back.
    ASSERT_TRUE(s.ask(QStringLiteral("o/r"), true));
    // The server gives a full page for whatever page is asked, so only the service's own limit
    // ends the loop: 10 pages of 100.
    EXPECT_EQ(s.gh->reading()->notifications, 1000);
    // The 8 requests from before, with ten pages in place of one: 8 - 1 + 10.
    EXPECT_EQ(s.gh->requestsOfLastFetch(), 17);
}

TEST(GitHubService, FailuresOfTheLoginAndOfTheCountsAndAnswersThatDoNotReadKeepTheLastReading)
{
    {
        GitHubServer s;
        s.server.serve(QStringLiteral("/user"), QByteArray("{}"), 401);
        ASSERT_TRUE(s.ask());
        EXPECT_EQ(s.gh->state(), (GH::State{Kind::failed, QStringLiteral("GitHub refused the token. Create a new one in settings.")}));
        EXPECT_EQ(s.server.targets(), QStringList{QStringLiteral("/user")}); // nothing else asked
        // A refused token is kept; only the state tells that it did not work.
        EXPECT_TRUE(s.gh->hasToken());
        // The same failure again tells no tile.
        int changed = 0;
        // Connected after the first failure, so only signals of the second fetch are counted. Two
        // /user requests and no signal mean that it was asked again and an equal state was not
        // announced.
        QObject::connect(s.gh.get(), &GitHubService::changed, [&changed] { ++changed; });
        ASSERT_TRUE(s.ask(std::nullopt, true));
        EXPECT_EQ(s.server.targets().size(), 2);
        EXPECT_EQ(changed, 0);
    }
    // The first fixture is gone by now. Were it still alive, its destructor would later remove the
    // token that this one has stored.
    GitHubServer s;
    ASSERT_TRUE(s.ask());
    // A copy, to compare with after each failure.
    const GitHubReading good = *s.gh->reading();
    struct Bad {
        const char* path;
        test::LocalHttpServer::Answer answer;
        const char* message;
    };
    test::LocalHttpServer::Answer huge;
    // A body of 10 MiB is reported like a failed connection, not like an answer with wrong
    // content.
    huge.body = QByteArray(10 * 1024 * 1024, ' ');
    for (const Bad& b : {
             Bad{"/user", answer(200, R"({"name":"x"})"), "GitHub answered with an error (200)."},
             Bad{"/user", answer(403, "{}"), "GitHub answered with an error (403)."},
             Bad{"/user", huge, "GitHub is not reachable."},
             Bad{"/search/issues", answer(200, R"({"total_count":"4"})"), "GitHub did not return all counts. Trying again shortly."},
             Bad{"/search/issues", answer(500, "{}"), "GitHub did not return all counts. Trying again shortly."},
         }) {
        // Both paths are set back to good answers before the bad one is put in. Otherwise the
        // broken /user of an earlier row would hide the failure that a later row is about.
        s.server.serve(QStringLiteral("/user"), R"({"login":"mona"})");
        s.server.serve(QStringLiteral("/search/issues"), total(4));
        s.server.serve(QString::fromLatin1(b.path), b.answer);
        ASSERT_TRUE(s.ask(std::nullopt, true));
        // An answer of 200 without a login is an error as well and shows its status. A search
        // count sent as text fails the whole fetch, whereas the repository's open issues just
        // become 0.
        EXPECT_EQ(s.gh->state(), (GH::State{Kind::failed, QString::fromLatin1(b.message)})) << b.path;
        EXPECT_EQ(*s.gh->reading(), good); // nothing half-shown
    }

    // Unreadable extras are no failure: no notification count, no calendar.
    s.server.serve(QStringLiteral("/search/issues"), total(4));
    s.server.serve(QStringLiteral("/user"), R"({"login":"mona"})");
    s.server.serve(QStringLiteral("/notifications"), R"({"message":"not an array"})");
    s.server.serve(QStringLiteral("/graphql"), R"({"errors":[{"message":"x"}]})");
    ASSERT_TRUE(s.ask(std::nullopt, true));
    EXPECT_EQ(s.gh->state().kind, Kind::ready);
    // The earlier reading had 99 here. An unreadable answer clears the figure and does not carry
    // the old one on, since the fetch as a whole succeeded.
    EXPECT_FALSE(s.gh->reading()->notifications.has_value());
    EXPECT_TRUE(s.gh->reading()->weeks.isEmpty());
    EXPECT_FALSE(s.gh->reading()->totalContributions.has_value());

    // A page that fails after two full ones: the sum so far.
    s.server.serve(QStringLiteral("/notifications?per_page=100&page=1"), array(100));
    // An entry with a query takes precedence over the plain /notifications path, which still gives
    // the unreadable answer.
    s.server.serve(QStringLiteral("/notifications?per_page=100&page=2"), array(100));
    s.server.serve(QStringLiteral("/notifications?per_page=100&page=3"), QByteArray("[]"), 502);
    ASSERT_TRUE(s.ask(std::nullopt, true));
    // Had the first page failed, there would be no count at all; here two pages of 100 are kept
    // and the third is left out.
    EXPECT_EQ(s.gh->reading()->notifications, 200);
}

TEST(GitHubService, TheGatesOfThreeHundredAndThirtySecondsAndANewRepositoryOnce)
{
    GitHubServer s;
    ASSERT_TRUE(s.ask());
    // Each fetch asks /user once, so this counts fetches.
    const auto users = [&] { return s.count("/user"); };
    ASSERT_EQ(users(), 1);
    s.clock = s.clock.addSecs(299);
    // One second short of the 300, so ask() returns without a request.
    ASSERT_TRUE(s.ask());
    EXPECT_EQ(users(), 1);
    // A repository not read yet: at once.
    ASSERT_TRUE(s.ask(QStringLiteral("o/r")));
    EXPECT_EQ(users(), 2);
    ASSERT_TRUE(s.ask(QStringLiteral("o/r")));
    EXPECT_EQ(users(), 2);
    // One that keeps failing, or a text without "/", only the first time.
    ASSERT_TRUE(s.ask(QStringLiteral("o/missing")));
    ASSERT_TRUE(s.ask(QStringLiteral("o/missing")));
    ASSERT_TRUE(s.ask(QStringLiteral("noslash")));
    ASSERT_TRUE(s.ask(QStringLiteral("noslash")));
    // Four asks, but only two fetches: 2 + 1 for o/missing + 1 for noslash. The clock stands
    // still, so the repeats meet the gate, and a repository that gave no result must not pass as
    // new each time.
    EXPECT_EQ(users(), 4);
    EXPECT_EQ(s.count("/repos/o/missing"), 1);
    s.clock = s.clock.addSecs(300);
    ASSERT_TRUE(s.ask(QStringLiteral("o/r")));
    // 300 seconds after the last fetch the gate is open again, for a known repository too.
    EXPECT_EQ(users(), 5);

    // After a failure at t: t + 29 s waits, t + 30 s fetches.
    s.server.serve(QStringLiteral("/user"), QByteArray(), 500);
    // The sixth fetch, forced and failing at /user. From here the shorter gate of 30 seconds
    // applies.
    ASSERT_TRUE(s.ask(std::nullopt, true));
    ASSERT_EQ(s.gh->state().kind, Kind::failed);
    s.clock = s.clock.addSecs(29);
    ASSERT_TRUE(s.ask());
    EXPECT_EQ(users(), 6);
    s.clock = s.clock.addSecs(1);
    ASSERT_TRUE(s.ask());
    EXPECT_EQ(users(), 7);
}

TEST(GitHubService, ATokenChangeDropsTheOldFetchAndWithoutATokenNothingIsAsked)
{
    {
        GitHubServer s(false);
        EXPECT_EQ(s.gh->state().kind, Kind::noToken);
        // `force` is set and still nothing is sent: without a token the service does not get as
        // far as the gates.
        ASSERT_TRUE(s.ask(QStringLiteral("o/r"), true));
        EXPECT_EQ(s.gh->state().kind, Kind::noToken);
        EXPECT_TRUE(s.server.targets().isEmpty());
        // Nothing but white space is left empty by trimming and is not stored. The pause gives a
        // wrong save time to show.
        s.gh->saveToken(QStringLiteral(" \n "));
        test::waitUntil([] { return false; }, 100);
        EXPECT_FALSE(s.gh->hasToken());
    }
    GitHubServer s;
    test::LocalHttpServer::Answer slow = answer(200, R"({"login":"old"})");
    slow.delayMs = 600;
    s.server.serve(QStringLiteral("/user"), slow);
    // Not ask(), which would wait for the slow answer to end; the token has to change while it is
    // under way.
    s.gh->refresh(std::nullopt, false, s.clock);
    // The slow answer must already be claimed by a request before the next line replaces it,
    // otherwise the old fetch would get the new login.
    ASSERT_TRUE(test::waitUntil([&] { return s.count("/user") == 1; }));
    s.server.serve(QStringLiteral("/user"), R"({"login":"new"})");
    s.gh->saveToken(QStringLiteral("  tok-2\n"));
    // No refresh is called after saveToken(), so the new token has to start its own fetch.
    ASSERT_TRUE(test::waitUntil([&] { return s.gh->state().kind == Kind::ready; }, 8000));
    EXPECT_EQ(s.gh->reading()->login, QStringLiteral("new"));
    EXPECT_EQ(SecretStore::get(SecretStore::githubAccount), QStringLiteral("tok-2"));
    // 900 ms outlast the delay of 600 ms, so the old answer has had its chance to overwrite the
    // login.
    test::waitUntil([] { return false; }, 900); // the old answer's time comes and goes
    EXPECT_EQ(s.gh->reading()->login, QStringLiteral("new"));

    s.gh->removeToken();
    // State, reading and repositories are cleared by the time removeToken() returns. The entry in
    // the secret store may go a little later, hence the wait in the last check.
    EXPECT_EQ(s.gh->state().kind, Kind::noToken);
    EXPECT_FALSE(s.gh->reading().has_value());
    EXPECT_TRUE(s.gh->repos().isEmpty());
    EXPECT_TRUE(test::waitUntil([] { return !SecretStore::get(SecretStore::githubAccount).has_value(); }));
}

TEST(GitHubService, TheBuildStateTableAndTheDemoCalendar)
{
    struct Run {
        const char* json;
        CI ci;
    };
    // Without "completed" the run counts as running, even if the status is missing altogether.
    // Once completed, success, cancelled and skipped have their own result, while a timeout or a
    // missing conclusion counts as failure.
    for (const Run& r : {
             Run{R"({"status":"completed","conclusion":"success"})", CI::success},
             Run{R"({"status":"completed","conclusion":"cancelled"})", CI::cancelled},
             Run{R"({"status":"completed","conclusion":"skipped"})", CI::cancelled},
             Run{R"({"status":"completed","conclusion":"timed_out"})", CI::failure},
             Run{R"({"status":"completed"})", CI::failure},
             Run{R"({"status":"queued"})", CI::running},
             Run{R"({})", CI::running},
         }) {
        const QByteArray runs = QByteArray(R"({"workflow_runs":[)") + r.json + "]}";
        EXPECT_EQ(GH::parseRepo(QStringLiteral("o/r"), "{}", runs).ci, r.ci) << r.json;
    }
    // An empty list of runs and no answer for the runs both give `none`, which is distinct from a
    // failed build.
    EXPECT_EQ(GH::parseRepo(QStringLiteral("o/r"), "{}", QByteArray(R"({"workflow_runs":[]})")).ci, CI::none);
    EXPECT_EQ(GH::parseRepo(QStringLiteral("o/r"), "{}", std::nullopt).ci, CI::none);
    const GitHubRepoStatus named = GH::parseRepo(QStringLiteral("o/r"), "{}", QByteArray(R"({"workflow_runs":[{"name":"Build","updated_at":"x"}]})"));
    // "name" stands in when there is no display_title, and a date that does not parse is left
    // empty without spoiling the rest.
    EXPECT_EQ(named.runTitle, QStringLiteral("Build"));
    EXPECT_FALSE(named.runUpdated.has_value());

    const GitHubReading& demo = GitHubReading::demo();
    ASSERT_EQ(demo.weeks.size(), 18);
    // cos(1.3 w) * 2.5 + sin(0.7 (7w + d)) * 4, truncated, never below 0.
    EXPECT_EQ(demo.weeks.at(0).at(0), 2);
    EXPECT_EQ(demo.weeks.at(0).at(2), 6);
    EXPECT_EQ(demo.weeks.at(1).at(0), 0);
}
