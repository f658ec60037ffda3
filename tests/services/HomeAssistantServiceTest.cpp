/*
 * Runs HomeAssistantService against a small HTTP server on this machine. HAServer puts a token in
 * the secret store and the server's address in the preferences, then makes the service over both.
 * A test tells the server what to answer, calls the service, waits for the requests and the link
 * to settle, and checks the states, the link and the requests that were logged. The request log
 * grows until it is cleared, so tests clear it before a step whose requests they count. The secret
 * store is shared by the process, so the fixture sets or empties it at the start and empties it at
 * the end.
 */
#include "services/homeassistant/HomeAssistantService.h"

#include "platform/SecretStore.h"
#include "services/network/BoundedReader.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;
using HA = HomeAssistantService;
using LinkKind = HA::Link::Kind;

namespace {

// Lets the event loop run for `ms` (answers that must not come get their chance).
void haPause(int ms)
{
    // The condition is never true, so the wait runs its full time.
    test::waitUntil([] { return false; }, ms);
}

QByteArray entityAnswer(const char* state, const char* name)
{
    // Both texts go into the JSON unescaped, so they must not hold quotes or backslashes.
    return QByteArray(R"({"entity_id":"x","state":")") + state + R"(","attributes":{"friendly_name":")" + name + R"("}})";
}

// A Home Assistant on 127.0.0.1, its address in the preferences and a token in
// the in-memory secret store; the service made over both.
struct HAServer {
    // The order of the members matters: prefs needs the path of dir, and ha, declared last, is
    // destroyed first, while the preferences it points to still exist.
    test::LocalHttpServer server;
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<HA> ha;

    explicit HAServer(const std::optional<QString>& token = QStringLiteral("tok"))
    {
        // Must be set before the first use of SecretStore, so that the tests do not touch the
        // user's keychain.
        qputenv("QVX_NO_KEYCHAIN", "1");
        EXPECT_TRUE(server.startOnOwnThread());
        // The token and the address have to be in place before the service is made. Without a
        // token the entry is removed, since an earlier test may have left one.
        if (token)
            SecretStore::set(*token, SecretStore::homeAssistantAccount);
        else
            SecretStore::remove(SecretStore::homeAssistantAccount);
        prefs.setValue(HA::urlKey, server.origin().toString());
        ha = std::make_unique<HA>(&prefs);
        // The service may learn of the token only after its constructor has returned, so this
        // waits for it. With a token and a usable address the link then stands at checking, as no
        // request has been made yet.
        EXPECT_TRUE(test::waitUntil([&] { return ha->hasToken() == token.has_value() && (!token || ha->link().kind == LinkKind::checking); }));
    }
    ~HAServer() { SecretStore::remove(SecretStore::homeAssistantAccount); }

    bool settled(int gets)
    {
        // First the requests, then the end of the work: asking only for the second could succeed
        // before a refresh has sent anything. More requests than gets also pass, so tests that
        // need an exact number compare the log themselves.
        return test::waitUntil([&] { return server.targets().size() >= gets; })
            && test::waitUntil([&] { return ha->link().kind != LinkKind::checking && !ha->isRefreshing(); });
    }
    // An id that is not known gives a default HAState, not a failure.
    HAState state(const char* id) const { return ha->states().value(QString::fromLatin1(id)); }
};

} // namespace

TEST(HomeAssistantService, AddressesEntityIdsAndThePressTable)
{
    struct Address {
        const char* typed;
        const char* url; // empty: none
        bool unencrypted;
        bool needsHttps;
    };
    for (const Address& a : {
             Address{"  homeassistant.local:8123///  ", "http://homeassistant.local:8123", true, false},
             Address{"192.168.1.20:8123/", "http://192.168.1.20:8123", true, false},
             Address{"http://10.0.0.2", "http://10.0.0.2", true, false},
             Address{"http://172.20.1.1/ha/", "http://172.20.1.1/ha", true, false},
             Address{"http://169.254.3.4", "http://169.254.3.4", true, false},
             Address{"http://[fd00::1]:8123", "http://[fd00::1]:8123", true, false},
             Address{"http://localhost:8123", "http://localhost:8123", true, false},
             Address{"https://ha.example.org", "https://ha.example.org", false, false},
             Address{"HTTPS://ha.example.org/", "https://ha.example.org", false, false},
             // The token never goes in clear to the internet.
             Address{"ha.example.org", "", false, true},
             Address{"http://8.8.8.8", "", false, true},
             Address{"http://172.32.0.1", "", false, true},
             Address{"ftp://ha.local", "", false, false},
             Address{"http://", "", false, false},
             Address{"   ", "", false, false},
             Address{"", "", false, false},
         }) {
        const HA::Address got = HA::address(QString::fromUtf8(a.typed));
        EXPECT_EQ(got.url ? got.url->toString() : QString(), QString::fromLatin1(a.url)) << a.typed;
        EXPECT_EQ(got.unencrypted, a.unencrypted) << a.typed;
        EXPECT_EQ(got.needsHttps, a.needsHttps) << a.typed;
    }

    // Blanks and a tab around an id are cut and capitals lowered.
    for (const auto& [typed, id] : {std::pair{"light.kitchen", "light.kitchen"}, std::pair{" LIGHT.Kitchen\t", "light.kitchen"},
                                    std::pair{"sensor.x_1", "sensor.x_1"}}) {
        const auto s = HA::split(QString::fromUtf8(typed));
        ASSERT_TRUE(s) << typed;
        EXPECT_EQ(s->first + u'.' + s->second, QString::fromLatin1(id));
    }
    // An id has exactly one dot with ASCII letters, digits or underscores around it. U+212A is the
    // Kelvin sign, which becomes a plain k when lowered, so the check has to look at the
    // characters before that. A newline at the end is refused, unlike the tab above.
    for (const char* bad : {"light", "light.", ".kitchen", "a.b.c", "light.my-lamp", "light.küche", "light.my lamp", "../light.x",
                            "light.x\n", "light.\u212Aitchen", ""})
        EXPECT_FALSE(HA::split(QString::fromUtf8(bad))) << bad;

    using P = std::pair<QString, QString>;
    // Domains with an action of their own get it, cover toggles in its own domain, and a domain
    // the table does not know, like vacuum, falls back to homeassistant.toggle.
    EXPECT_EQ(HA::service(QStringLiteral("scene")), P("scene", "turn_on"));
    EXPECT_EQ(HA::service(QStringLiteral("input_button")), P("input_button", "press"));
    EXPECT_EQ(HA::service(QStringLiteral("automation")), P("automation", "trigger"));
    EXPECT_EQ(HA::service(QStringLiteral("cover")), P("cover", "toggle"));
    EXPECT_EQ(HA::service(QStringLiteral("vacuum")), P("homeassistant", "toggle"));

    EXPECT_EQ(HA::parseState(entityAnswer("on", "Lamp")), (HAState{QStringLiteral("on"), QStringLiteral("Lamp")}));
    // The name is optional, but the state must be there and be a string.
    EXPECT_EQ(HA::parseState(R"({"state":"off"})"), (HAState{QStringLiteral("off"), std::nullopt}));
    for (const char* bad : {"not json", "[]", R"({"state":3})", R"({"attributes":{}})"})
        EXPECT_FALSE(HA::parseState(bad)) << bad;
}

TEST(HomeAssistantService, ARefreshReadsEachEntityWithTheTokenAndTheFirstFailureSpeaks)
{
    HAServer s;
    s.server.serve(QStringLiteral("/api/states/light.a"), entityAnswer("on", "A"));
    s.server.serve(QStringLiteral("/api/states/light.b"), entityAnswer("on", "B"));
    s.server.serve(QStringLiteral("/api/states/light.c"), entityAnswer("off", "C"));
    const QDateTime t0 = QDateTime::currentDateTimeUtc();
    // The time is handed in, so the test can move the clock without waiting. Light.A is asked for
    // in lower case, and ../x is dropped without stopping the other three.
    s.ha->refresh({QStringLiteral("Light.A"), QStringLiteral("light.b"), QStringLiteral("light.c"), QStringLiteral("../x")}, false, t0);
    ASSERT_TRUE(s.settled(3));
    EXPECT_EQ(s.server.targets(), (QStringList{"/api/states/light.a", "/api/states/light.b", "/api/states/light.c"}));
    for (const QByteArray& head : s.server.requestHeaders())
        EXPECT_TRUE(head.contains("Authorization: Bearer tok")) << head.constData();
    EXPECT_EQ(s.state("light.a"), (HAState{QStringLiteral("on"), QStringLiteral("A")}));
    EXPECT_EQ(s.ha->link().kind, LinkKind::ok);

    // Within 15 s a refresh waits; forced, or with the clock set back, it reads.
    s.server.clearLog();
    // At t0 + 10 s nothing is sent. An hour before t0 the last reading lies in the future, so the
    // service reads instead of waiting for the clock to catch up. The forced call one second later
    // reads too, which makes exactly two requests.
    s.ha->refresh({QStringLiteral("light.a")}, false, t0.addSecs(10));
    s.ha->refresh({QStringLiteral("light.a")}, false, t0.addSecs(-3600));
    ASSERT_TRUE(s.settled(1));
    s.ha->refresh({QStringLiteral("light.a")}, true, t0.addSecs(-3599));
    ASSERT_TRUE(s.settled(2));
    EXPECT_EQ(s.server.targets().size(), 2);

    // 200, 401, 500: the first keeps its state, the others are unavailable with their
    // names, and the link tells of the refused token.
    s.server.serve(QStringLiteral("/api/states/light.b"), QByteArray(), 401);
    s.server.serve(QStringLiteral("/api/states/light.c"), QByteArray(), 500);
    s.server.clearLog();
    s.ha->refresh({QStringLiteral("light.a"), QStringLiteral("light.b"), QStringLiteral("light.c")}, true, t0);
    ASSERT_TRUE(s.settled(3));
    EXPECT_EQ(s.state("light.a").state, QStringLiteral("on"));
    EXPECT_EQ(s.state("light.b"), (HAState{QStringLiteral("unavailable"), QStringLiteral("B")}));
    EXPECT_EQ(s.state("light.c"), (HAState{QStringLiteral("unavailable"), QStringLiteral("C")}));
    // light.b comes before light.c, so its 401 is reported and not the 500.
    EXPECT_EQ(s.ha->link(), HA::Link::failure(QStringLiteral("Home Assistant refused the token.")));

    // Every id refused: no request, the link stays as it was.
    s.server.clearLog();
    s.ha->refresh({QStringLiteral("bad id"), QStringLiteral("../light.a")}, true, t0);
    // Nothing is expected here, so there is no event to wait for; the pause gives a wrong request
    // time to arrive.
    haPause(200);
    EXPECT_TRUE(s.server.targets().isEmpty());
    EXPECT_EQ(s.ha->link().kind, LinkKind::failed);
}

TEST(HomeAssistantService, BadAnswersFailWithoutLosingStatesAndTheTokenNeverFollowsARedirect)
{
    HAServer s;
    // The target of the redirect. It must end the test without a single request, since a followed
    // redirect would carry the token to another host.
    test::LocalHttpServer elsewhere;
    ASSERT_TRUE(elsewhere.startOnOwnThread());
    s.server.serve(QStringLiteral("/api/states/light.a"), entityAnswer("on", "A"));
    // Gives light.a a known state, which each bad answer for light.x has to leave alone.
    s.ha->refresh({QStringLiteral("light.a")}, true, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(s.settled(1));

    struct Bad {
        const char* what;
        test::LocalHttpServer::Answer answer;
        HA::Link link;
        const char* state; // of light.x afterwards
    };
    test::LocalHttpServer::Answer notJson{.body = "hello"};
    test::LocalHttpServer::Answer noState{.body = R"({"entity_id":"light.x"})"};
    // Larger than the service is willing to read; it ends with the same message as a server that
    // does not answer.
    test::LocalHttpServer::Answer huge{.body = QByteArray(10 * 1024 * 1024, 'x')};
    // The server is there and took the token, it just does not know the entity. So the link is ok
    // and only the entity is unavailable.
    test::LocalHttpServer::Answer missing{.status = 404};
    test::LocalHttpServer::Answer silent{.hang = true};
    test::LocalHttpServer::Answer moved{.status = 302};
    moved.headers = {{"Location", elsewhere.origin().toString().toUtf8() + "/api/states/light.x"}};
    const HA::Link offline = HA::Link::failure(QStringLiteral("Home Assistant is not reachable at this address."));
    // Runs the time limits at a twentieth of their length, so the answer that never comes ends
    // quickly. The scale holds for the whole process and is set back after the loop.
    BoundedReader::setTimeScaleForTesting(0.05);
    const HA::Link unreadable = HA::Link::failure(QStringLiteral("Home Assistant sent an answer that could not be read."));
    for (const Bad& b : {Bad{"200 not JSON", notJson, unreadable, "unavailable"},
                         Bad{"JSON without state", noState, unreadable, "unavailable"},
                         Bad{"10 MB", huge, offline, "unavailable"},
                         Bad{"404", missing, HA::Link::of(LinkKind::ok), "unavailable"},
                         Bad{"no answer", silent, offline, "unavailable"},
                         Bad{"redirect", moved, HA::Link::failure(QStringLiteral("Home Assistant answered with an error (302).")), "unavailable"}}) {
        s.server.serve(QStringLiteral("/api/states/light.x"), b.answer);
        s.server.clearLog();
        // Puts the link back to checking, so that settled() cannot take the result of the previous
        // case for this one.
        s.ha->setLink(HA::Link::of(LinkKind::checking));
        // The good entity goes first and the bad one second: one failure among the answers is
        // enough to decide the link.
        s.ha->refresh({QStringLiteral("light.a"), QStringLiteral("light.x")}, true, QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(s.settled(2)) << b.what;
        EXPECT_EQ(s.ha->link(), b.link) << b.what;
        EXPECT_EQ(s.state("light.x").state, QString::fromLatin1(b.state)) << b.what;
        EXPECT_EQ(s.state("light.a").state, QStringLiteral("on")) << b.what;
    }
    BoundedReader::setTimeScaleForTesting(1);
    EXPECT_TRUE(elsewhere.targets().isEmpty());
}

TEST(HomeAssistantService, APressFlipsAtOnceRollsBackOnFailureAndReadsAgain)
{
    HAServer s;
    s.server.serve(QStringLiteral("/api/states/light.x"), entityAnswer("off", "X"));
    s.server.serve(QStringLiteral("/api/states/lock.door"), entityAnswer("locked", "Door"));
    s.server.serve(QStringLiteral("/api/services/light/toggle"), QByteArray("[]"));
    s.server.serve(QStringLiteral("/api/services/lock/unlock"), QByteArray("[]"));
    s.server.serve(QStringLiteral("/api/services/lock/lock"), QByteArray("[]"));
    s.server.serve(QStringLiteral("/api/services/scene/turn_on"), QByteArray("[]"));
    // A press works from the known state, so both entities are read first: the light is off and
    // the lock is locked.
    s.ha->refresh({QStringLiteral("light.x"), QStringLiteral("lock.door")}, true, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(s.settled(2));
    s.server.clearLog();

    s.ha->press(QStringLiteral("light.x"));
    // Checked before the event loop runs again, so the new state cannot come from the server.
    EXPECT_EQ(s.state("light.x"), (HAState{QStringLiteral("on"), QStringLiteral("X")})) << "flips at once";
    // The first request is the POST, the second the reading that follows it. The limit of 4 s
    // leaves room for the delay between them.
    ASSERT_TRUE(test::waitUntil([&] { return s.server.targets().size() >= 2; }, 4000)) << "read again after 1.2 s";
    EXPECT_EQ(s.server.requestLines().first(), QStringLiteral("POST /api/services/light/toggle HTTP/1.1"));
    EXPECT_EQ(s.server.requestBodies().first(), QByteArray(R"({"entity_id":"light.x"})"));
    EXPECT_TRUE(s.server.requestHeaders().first().contains("Content-Type: application/json"));
    EXPECT_EQ(s.server.targets().at(1), QStringLiteral("/api/states/light.x"));

    // A locked lock unlocks, shown at once; a scene changes nothing here.
    s.server.clearLog();
    s.ha->press(QStringLiteral("lock.door"));
    EXPECT_EQ(s.state("lock.door").state, QStringLiteral("unlocked"));
    // A scene has no on or off to show, so the press sends its service call but adds no entry to
    // the states.
    s.ha->press(QStringLiteral("scene.movie"));
    EXPECT_FALSE(s.ha->states().contains(QStringLiteral("scene.movie")));
    ASSERT_TRUE(test::waitUntil([&] { return s.server.targets().size() >= 2; }));
    // The two calls may arrive in either order, so the log is searched and not compared by
    // position.
    EXPECT_TRUE(s.server.targets().contains(QStringLiteral("/api/services/lock/unlock")));
    EXPECT_TRUE(s.server.targets().contains(QStringLiteral("/api/services/scene/turn_on")));

    // Refused by the server: the old state comes back with the message, then a read.
    haPause(1500);
    s.server.serve(QStringLiteral("/api/services/light/toggle"), QByteArray(), 500);
    // The server still answers "off" for light.x, so the reading after the first press has undone
    // the shown "on". The next press shows "on" again until the 500 takes it back.
    const HAState before = s.state("light.x");
    s.server.clearLog();
    s.ha->press(QStringLiteral("light.x"));
    EXPECT_NE(s.state("light.x"), before);
    ASSERT_TRUE(test::waitUntil([&] { return s.ha->link().kind == LinkKind::failed; }));
    EXPECT_EQ(s.state("light.x"), before);
    EXPECT_EQ(s.ha->link().message, QStringLiteral("Home Assistant answered with an error (500)."));
    // The reading follows a failed press as well, so the shown state is confirmed by the server
    // and does not rest on the rollback alone.
    ASSERT_TRUE(test::waitUntil([&] { return s.server.targets().contains(QStringLiteral("/api/states/light.x")); }, 4000));

    // Ids that do not split send nothing.
    s.server.clearLog();
    // The id has more than one dot and slashes; put into a path it would lead away from the
    // states.
    s.ha->press(QStringLiteral("light.x/../../api"));
    haPause(100);
    EXPECT_TRUE(s.server.targets().isEmpty());
}

TEST(HomeAssistantService, TokenAddressAndConnectionTest)
{
    HAServer s(std::nullopt);
    EXPECT_EQ(s.ha->link().kind, LinkKind::notSet);
    // Without a token there is nothing to check, and the link stays at notSet instead of turning
    // to failed.
    s.ha->test();
    EXPECT_EQ(s.ha->link().kind, LinkKind::notSet);
    // Only blanks and a newline: after trimming nothing is left, and no token is saved.
    s.ha->saveToken(QStringLiteral("   \n"));
    haPause(50);
    EXPECT_FALSE(s.ha->hasToken());
    // The token becomes part of the Authorization header, where a line break would begin a second
    // header. Such a token is refused with a failed link and does not reach the store.
    s.ha->saveToken(QStringLiteral("to\r\nX-Evil: 1"));
    EXPECT_EQ(s.ha->link().kind, LinkKind::failed);
    EXPECT_FALSE(SecretStore::get(SecretStore::homeAssistantAccount));

    // Blanks and line ends around a token are common when it is pasted; they are cut before it is
    // stored.
    s.ha->saveToken(QStringLiteral("  secret \n"));
    // Saving ends after the call has returned, so the test has to wait for the token.
    ASSERT_TRUE(test::waitUntil([&] { return s.ha->hasToken(); }));
    EXPECT_EQ(SecretStore::get(SecretStore::homeAssistantAccount), QStringLiteral("secret"));
    EXPECT_EQ(s.ha->link().kind, LinkKind::checking);
    s.server.serve(QStringLiteral("/api/"), QByteArray(R"({"message":"API running."})"));
    s.ha->test();
    ASSERT_TRUE(s.settled(1));
    EXPECT_EQ(s.ha->link().kind, LinkKind::ok);
    EXPECT_TRUE(s.server.requestHeaders().first().contains("Authorization: Bearer secret"));
    // 204 is a success in HTTP, but it carries no body and is treated as an error here.
    s.server.serve(QStringLiteral("/api/"), QByteArray(), 204);
    s.ha->test();
    ASSERT_TRUE(test::waitUntil([&] { return s.ha->link().kind == LinkKind::failed; }));
    EXPECT_EQ(s.ha->link().message, QStringLiteral("Home Assistant answered with an error (204)."));

    // A new address is stored trimmed, empties the states and asks for a check.
    s.ha->setStates({{QStringLiteral("light.x"), HAState{QStringLiteral("on"), {}}}});
    s.ha->configure(QStringLiteral("  ") + s.server.origin().toString() + QStringLiteral("/ \n"));
    // Only the blanks are cut from the stored text. The slash stays as typed and is dropped when
    // the address is worked out.
    EXPECT_EQ(s.prefs.stringValue(HA::urlKey), s.server.origin().toString() + QStringLiteral("/"));
    EXPECT_TRUE(s.ha->states().isEmpty());
    EXPECT_EQ(s.ha->link().kind, LinkKind::checking);
    s.ha->configure(QStringLiteral("http://8.8.8.8"));
    // A public host over plain http gives no usable address, so the link counts as not set
    // although the token is still there.
    EXPECT_EQ(s.ha->link().kind, LinkKind::notSet);

    s.ha->removeToken();
    // The service forgets the token at once, while the store may follow a little later, hence the
    // wait below.
    EXPECT_FALSE(s.ha->hasToken());
    EXPECT_EQ(s.ha->link().kind, LinkKind::notSet);
    ASSERT_TRUE(test::waitUntil([] { return !SecretStore::get(SecretStore::homeAssistantAccount); }));
}
