/*
 * Checks the client for a model server: which addresses it accepts, how it reads model listings
 * and answers, and how a conversation carries its history from turn to turn. The network tests
 * start a scripted server on loopback, queue its turns under a key text, run the client's
 * coroutines to their end with QCoro::waitFor, then look at what the server recorded. The
 * remaining tests hand statuses and bodies straight to the static readers, with no connection.
 * Turns are handed out in the order they were queued, so the order of replies within a test
 * matters.
 */
#include "platform/ModelServer.h"
#include "support/ScriptedModelServer.h"
#include "support/TestEnv.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::platform;
using qv::test::ScriptedModelServer;
namespace test = qv::test;

namespace {

// The key under which turns are queued and recorded requests are fetched. Each conversation in
// these tests has instructions that begin with this text; instructions worded otherwise would need
// a key of their own.
const QString kWriter = QStringLiteral("You write");

// Only the base, key and turn limit vary between tests; the listing limit stays at 3 seconds. The
// result is shared because a conversation holds on to the server it talks through.
std::shared_ptr<ModelServer> serverAt(const QUrl& base, std::optional<QString> key = std::nullopt, int turnMs = 5000)
{
    ModelServer::Settings s;
    s.base = base;
    s.key = std::move(key);
    s.turnTimeoutMs = turnMs;
    s.listTimeoutMs = 3000;
    return std::make_shared<ModelServer>(s);
}

// An error reads as an empty string, so a comparison with the expected text fails as an ordinary
// test failure instead of std::get throwing.
QString textOf(const ModelServer::Answer& a) { return std::holds_alternative<QString>(a) ? std::get<QString>(a) : QString(); }

} // namespace

TEST(ModelServerAddress, OnlyHttpsOrLoopbackHttpWithoutUserInfo)
{
    // Plain http passes only for the three loopback spellings, and a private network address
    // counts as remote. A query, a user and password, or another scheme rules out an address that
    // would otherwise do.
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"http://127.0.0.1:11434/v1", true},     {"http://localhost:8080/v1/", true},
        {"http://[::1]:8080/v1", true},          {"https://models.example.org/v1", true},
        {"http://192.168.1.5:11434/v1", false},  {"http://models.example.org/v1", false},
        {"https://user:pw@host.org/v1", false},  {"ftp://127.0.0.1/v1", false},
        {"", false},                             {"https://host.org/v1?x=1", false},
        {"not an address", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModelServer::acceptedBase(QString::fromLatin1(c.text)).has_value(), c.accepted) << c.text;
    // The trailing slash is dropped, so "/v1/" and "/v1" give the same path.
    EXPECT_EQ(ModelServer::acceptedBase(QStringLiteral("http://localhost:8080/v1/"))->path(), QStringLiteral("/v1"));
}

TEST(ModelServerListing, ReadsReadyPreparingAndUnavailable)
{
    // Status and body decide together. An empty list under 200 is still ready, while a 200 without
    // a "data" list is unavailable. A 500 counts as preparing here because its body speaks of
    // loading; the 503 needs no body at all.
    const struct {
        int status;
        const char* body;
        ModelServer::State state;
    } cases[] = {
        {200, R"({"data":[{"id":"a"},{"id":"b"}]})", ModelServer::State::ready},
        {200, R"({"data":[]})", ModelServer::State::ready},
        {503, "", ModelServer::State::preparing},
        {500, R"({"error":"model is loading"})", ModelServer::State::preparing},
        {200, R"({"models":[]})", ModelServer::State::unavailable},
        {200, "<html>hello</html>", ModelServer::State::unavailable},
        {404, "", ModelServer::State::unavailable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModelServer::readListing(c.status, c.body).state, c.state) << c.body;
    // An entry without an id is skipped and the others keep their order; one odd entry does not
    // spoil the listing.
    EXPECT_EQ(ModelServer::readListing(200, R"({"data":[{"id":"a"},{"x":1},{"id":"b"}]})").models,
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(ModelServerListing, AsksTheServerAndRefusesHugeOrMissingAnswers)
{
    ScriptedModelServer scripted;
    ASSERT_TRUE(scripted.start());
    auto server = serverAt(scripted.base());
    // No listing has been set yet, so this relies on the scripted server offering a ready one by
    // default.
    EXPECT_EQ(QCoro::waitFor(server->list()).state, ModelServer::State::ready);
    scripted.setModels(503, "");
    EXPECT_EQ(QCoro::waitFor(server->list()).state, ModelServer::State::preparing);
    // 10 MB of model list is no list.
    scripted.setModels(200, "{\"data\":[{\"id\":\"" + QByteArray(10 * 1024 * 1024, 'x') + "\"}]}");
    EXPECT_EQ(QCoro::waitFor(server->list()).state, ModelServer::State::unavailable);
    // Nothing listens on a port that was just closed.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The system picks a free port for listen(), and it has to be read before close(), after which
    // serverPort() gives 0.
    const quint16 port = closed.serverPort();
    closed.close();
    auto nobody = serverAt(QUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(port)));
    EXPECT_EQ(QCoro::waitFor(nobody->list()).state, ModelServer::State::unavailable);
    // A refused base is never asked.
    auto remote = serverAt(QUrl(QStringLiteral("http://10.0.0.1/v1")));
    EXPECT_EQ(QCoro::waitFor(remote->list()).state, ModelServer::State::unavailable);
}

TEST(ModelServerCompletion, SendsTheDialogueWithTheFirstModelAndTheKey)
{
    ScriptedModelServer scripted;
    ASSERT_TRUE(scripted.start());
    // One turn for each reply below, in this order.
    scripted.script(kWriter, {ScriptedModelServer::says(QStringLiteral("first")), ScriptedModelServer::says(QStringLiteral("second"))});
    ServerConversation conversation(serverAt(scripted.base(), QStringLiteral("s3cret")), QStringLiteral("You write widgets."));
    EXPECT_EQ(textOf(QCoro::waitFor(conversation.reply(QStringLiteral("one")))), QStringLiteral("first"));
    EXPECT_EQ(textOf(QCoro::waitFor(conversation.reply(QStringLiteral("two")))), QStringLiteral("second"));
    const auto bodies = scripted.completions(kWriter);
    ASSERT_EQ(bodies.size(), 2);
    // Each request carries the dialogue so far, so the last body is enough to check the history.
    const QJsonObject last = bodies.last();
    EXPECT_EQ(last.value(QStringLiteral("model")).toString(), QStringLiteral("scripted-model")) << QJsonDocument(last).toJson().toStdString();
    EXPECT_DOUBLE_EQ(last.value(QStringLiteral("temperature")).toDouble(), 0.2);
    // Compared as a JSON value because a missing key would also read as false through toBool();
    // the field has to be present.
    EXPECT_EQ(last.value(QStringLiteral("stream")), QJsonValue(false));
    EXPECT_FALSE(last.contains(QStringLiteral("max_tokens")));
    // The whole history: system, one, first, two.
    const QJsonArray messages = last.value(QStringLiteral("messages")).toArray();
    // Stops the test here if the count is off, since the lines below index into the array.
    ASSERT_EQ(messages.size(), 4);
    EXPECT_EQ(messages[0].toObject().value(QStringLiteral("role")).toString(), QStringLiteral("system"));
    EXPECT_EQ(messages[2].toObject().value(QStringLiteral("content")).toString(), QStringLiteral("first"));
    bool bearer = false;
    // Each completion request overwrites the flag, so the result speaks for the last one; other
    // requests, such as listings, are passed over.
    for (const QByteArray& head : scripted.requestHeaders())
        if (head.contains("POST /v1/chat/completions"))
            bearer = head.contains("Authorization: Bearer s3cret");
    EXPECT_TRUE(bearer);
}

TEST(ModelServerCompletion, BadAnswersAreErrorsThatNameHostAndStatus)
{
    // The content alone is 10 bytes over 1 MiB, so the body is too large however the JSON around
    // it is counted.
    const QByteArray big = "{\"choices\":[{\"message\":{\"content\":\"" + QByteArray(1024 * 1024 + 10, 'a') + "\"}}]}";
    // With status 200, fails() serves as a way to send a raw body: the request succeeds over HTTP
    // and the answer must be refused for its content. Only the last case fails by status.
    const struct {
        const char* what;
        ScriptedModelServer::Turn turn;
    } cases[] = {
        {"empty", ScriptedModelServer::fails(200, "")},
        {"prose", ScriptedModelServer::fails(200, "Sure! Here is your widget.")},
        {"no choices", ScriptedModelServer::fails(200, R"({"id":"x"})")},
        {"null content", ScriptedModelServer::fails(200, R"({"choices":[{"message":{"content":null}}]})")},
        {"a stream", ScriptedModelServer::fails(200, "data: {\"choices\":[]}\n\ndata: [DONE]\n\n")},
        {"html", ScriptedModelServer::fails(200, "<html><body>proxy</body></html>")},
        {"invalid utf-8", ScriptedModelServer::fails(200, "{\"choices\":[{\"message\":{\"content\":\"\xff\xfe\"}}]}")},
        {"over 1 MiB", ScriptedModelServer::fails(200, big)},
        {"server error", ScriptedModelServer::fails(500)},
    };
    for (const auto& c : cases) {
        // A fresh server and conversation for each case, so no queued turn or history carries over
        // into the next.
        ScriptedModelServer scripted;
        ASSERT_TRUE(scripted.start());
        scripted.script(kWriter, {c.turn});
        ServerConversation conversation(serverAt(scripted.base()), QStringLiteral("You write widgets."));
        const auto answer = QCoro::waitFor(conversation.reply(QStringLiteral("hello")));
        ASSERT_TRUE(std::holds_alternative<ModelServer::Error>(answer)) << c.what;
        EXPECT_TRUE(std::get<ModelServer::Error>(answer).message.contains(QStringLiteral("127.0.0.1"))) << c.what;
        // A failed turn never joins the history.
        EXPECT_EQ(conversation.history().size(), 1) << c.what;
    }
    ScriptedModelServer scripted;
    ASSERT_TRUE(scripted.start());
    scripted.script(kWriter, {ScriptedModelServer::fails(500)});
    ServerConversation conversation(serverAt(scripted.base()), QStringLiteral("You write widgets."));
    const auto answer = QCoro::waitFor(conversation.reply(QStringLiteral("hello")));
    EXPECT_TRUE(std::get<ModelServer::Error>(answer).message.contains(QStringLiteral("500")));
}

TEST(ModelServerCompletion, AHangingServerHitsTheTimeout)
{
    ScriptedModelServer scripted;
    ASSERT_TRUE(scripted.start());
    ScriptedModelServer::Turn hang;
    hang.hang = true;
    scripted.script(kWriter, {hang});
    // A limit of 300 ms keeps the test short; the server never answers, so only the deadline can
    // end the turn.
    ServerConversation conversation(serverAt(scripted.base(), std::nullopt, 300), QStringLiteral("You write widgets."));
    const auto answer = QCoro::waitFor(conversation.reply(QStringLiteral("hello")));
    ASSERT_TRUE(std::holds_alternative<ModelServer::Error>(answer));
    EXPECT_TRUE(std::get<ModelServer::Error>(answer).message.contains(QStringLiteral("in time")));
    EXPECT_TRUE(std::get<ModelServer::Error>(answer).timedOut);

    // An event stream that trickles on without end meets the same deadline.
    ScriptedModelServer streaming;
    ASSERT_TRUE(streaming.start());
    ScriptedModelServer::Turn events = ScriptedModelServer::fails(200, "data: {\"choices\":[]}\n\n");
    events.contentType = "text/event-stream";
    events.endless = true;
    // A piece every 20 ms against a limit of 400 ms: a limit that measured silence alone would
    // start again with each piece and never run out. The deadline has to cover the whole turn.
    events.paceMs = 20;
    streaming.script(kWriter, {events});
    ServerConversation stream(serverAt(streaming.base(), std::nullopt, 400), QStringLiteral("You write widgets."));
    const auto streamed = QCoro::waitFor(stream.reply(QStringLiteral("hello")));
    ASSERT_TRUE(std::holds_alternative<ModelServer::Error>(streamed));
    EXPECT_TRUE(std::get<ModelServer::Error>(streamed).timedOut);
}

// An answer of exactly 1 MiB is read; one byte more, or 100 MB sent chunked
// without end, is refused at the cap, every time. The turn resumes only
// after the network code has returned, so a caller may drop the server (and
// its network manager) as the refusal arrives.
TEST(ModelServerCompletion, AnswersPastTheCapAreRefusedAtTheCapEveryTime)
{
    // Builds a valid answer of exactly `total` bytes by filling the content with what the JSON
    // around it leaves over.
    const auto completion = [](qsizetype total) {
        const QByteArray head = "{\"choices\":[{\"message\":{\"content\":\"", tail = "\"}}]}";
        return head + QByteArray(total - head.size() - tail.size(), 'a') + tail;
    };
    ScriptedModelServer scripted;
    ASSERT_TRUE(scripted.start());
    // Pieces of 64 KiB, so sixteen of them reach 1 MiB, while the server would go on up to 100
    // MiB.
    ScriptedModelServer::Turn flood = ScriptedModelServer::fails(200, QByteArray(64 * 1024, 'x'));
    flood.endless = true;
    flood.endlessLimit = 100LL * 1024 * 1024;
    // The first ask gets the answer that just fits, the second the one a byte too long. The seven
    // after that all need the flood, so the test counts on the last queued turn being repeated.
    scripted.script(kWriter, {ScriptedModelServer::fails(200, completion(ModelServer::largestAnswer)),
                              ScriptedModelServer::fails(200, completion(ModelServer::largestAnswer + 1)), flood});
    // The lambda has a name and outlives each call on purpose: a coroutine lambda reaches its
    // captures through the lambda object, which must still exist when the coroutine resumes.
    const auto once = [&]() -> QCoro::Task<ModelServer::Answer> {
        auto server = serverAt(scripted.base());
        auto conversation = std::make_unique<ServerConversation>(server, QStringLiteral("You write widgets."));
        // Gives up the local hold, so that destroying the conversation below also destroys the
        // server.
        server.reset();
        ModelServer::Answer answer = co_await conversation->reply(QStringLiteral("hello"));
        conversation.reset(); // the last hold on the server and its network manager
        co_return answer;
    };
    // The JSON around the content takes 35 + 5 = 40 bytes, so the text is the cap less 40
    // characters, which is above the cap less 64. A cut-off or failed answer would fall short.
    EXPECT_GT(textOf(QCoro::waitFor(once())).size(), ModelServer::largestAnswer - 64);
    for (int i = 0; i < 8; ++i) {
        const ModelServer::Answer answer = QCoro::waitFor(once());
        ASSERT_TRUE(std::holds_alternative<ModelServer::Error>(answer)) << i;
        EXPECT_TRUE(std::get<ModelServer::Error>(answer).message.endsWith(QStringLiteral("answered with more than 1 MiB.")))
            << std::get<ModelServer::Error>(answer).message.toStdString();
    }
    // The flood ended near the cap, not at its end.
    EXPECT_LT(scripted.completions(kWriter).size(), 12);
}

// Stop closes the request in flight (the server sees its connection end) and
// refuses every later one without asking.
TEST(ModelServerCompletion, StopClosesTheTurnInFlight)
{
    ScriptedModelServer scripted;
    ASSERT_TRUE(scripted.start());
    ScriptedModelServer::Turn hang;
    hang.hang = true;
    scripted.script(kWriter, {hang});
    // With a limit of a minute, an answer within 1300 ms can only come from the stop, not from the
    // timeout.
    auto server = serverAt(scripted.base(), std::nullopt, 60000);
    ServerConversation conversation(server, QStringLiteral("You write widgets."));
    // Fires from the event loop that waitFor() runs, so the request is already under way. The
    // check on the clock allows a second beyond these 300 ms.
    QTimer::singleShot(300, [&conversation] { conversation.stop(); });
    QElapsedTimer clock;
    clock.start();
    const ModelServer::Answer answer = QCoro::waitFor(conversation.reply(QStringLiteral("hello")));
    EXPECT_LT(clock.elapsed(), 1300);
    ASSERT_TRUE(std::holds_alternative<ModelServer::Error>(answer));
    EXPECT_TRUE(std::get<ModelServer::Error>(answer).stopped);
    // The server learns of the closed connection through the event loop, some time after the
    // client has its answer, so this has to be waited for.
    EXPECT_TRUE(test::waitUntil([&] { return scripted.hungClosed() == 1; }, 1000));
    // Taken before the second reply, so that an unchanged count proves nothing was sent after the
    // stop.
    const int asked = int(scripted.completions(kWriter).size());
    EXPECT_TRUE(std::get<ModelServer::Error>(QCoro::waitFor(conversation.reply(QStringLiteral("again")))).stopped);
    EXPECT_EQ(scripted.completions(kWriter).size(), asked);
}

TEST(ModelServerCompletion, AFullContextWindowResendsOnceAfterTheInstructionsAlone)
{
    const QByteArray overflow = R"({"error":{"message":"too long","code":"context_length_exceeded"}})";
    // Both status and wording count: 400 and 413 qualify if the body speaks of the context,
    // whether as a code, a message or plain text. The same body under 500 does not, nor does a 400
    // about something else.
    EXPECT_TRUE(ModelServer::saysOverflow(400, overflow));
    EXPECT_TRUE(ModelServer::saysOverflow(413, R"({"error":{"message":"This model's maximum context length is exceeded"}})"));
    EXPECT_TRUE(ModelServer::saysOverflow(400, "the context window is full"));
    EXPECT_FALSE(ModelServer::saysOverflow(500, overflow));
    EXPECT_FALSE(ModelServer::saysOverflow(400, R"({"error":{"message":"bad request"}})"));

    ScriptedModelServer scripted;
    ASSERT_TRUE(scripted.start());
    // Four turns for three replies: "two" uses up both the overflow and "b", because the resend
    // takes the next turn in the queue.
    scripted.script(kWriter, {ScriptedModelServer::says(QStringLiteral("a")), ScriptedModelServer::fails(400, overflow),
                              ScriptedModelServer::says(QStringLiteral("b")), ScriptedModelServer::says(QStringLiteral("c"))});
    ServerConversation conversation(serverAt(scripted.base()), QStringLiteral("You write widgets."));
    EXPECT_EQ(textOf(QCoro::waitFor(conversation.reply(QStringLiteral("one")))), QStringLiteral("a"));
    // The caller sees only the answer to the resend; the overflow before it stays hidden.
    EXPECT_EQ(textOf(QCoro::waitFor(conversation.reply(QStringLiteral("two")))), QStringLiteral("b"));
    EXPECT_EQ(textOf(QCoro::waitFor(conversation.reply(QStringLiteral("three")))), QStringLiteral("c"));
    const auto bodies = scripted.completions(kWriter);
    ASSERT_EQ(bodies.size(), 4);
    const auto count = [&](int i) { return bodies[i].value(QStringLiteral("messages")).toArray().size(); };
    EXPECT_EQ(count(1), 4); // system, one, a, two: too long
    EXPECT_EQ(count(2), 2); // system, two
    EXPECT_EQ(count(3), 4); // the fresh dialogue goes on: system, two, b, three

    // A second overflow reaches the caller; there is no third try.
    ScriptedModelServer again;
    ASSERT_TRUE(again.start());
    again.script(kWriter, {ScriptedModelServer::fails(400, overflow)});
    ServerConversation full(serverAt(again.base()), QStringLiteral("You write widgets."));
    EXPECT_TRUE(std::holds_alternative<ModelServer::Error>(QCoro::waitFor(full.reply(QStringLiteral("x")))));
    // The first request and its one resend, both answered with the overflow.
    EXPECT_EQ(again.completions(kWriter).size(), 2);
}

// The loop asserts nothing about its results: it passes if the three readers return from every
// damaged body.
TEST(ModelServerReading, MutatedAnswersNeverCrash)
{
    // Holds the parts of a listing, a completion and an overflow error in one body, so each reader
    // finds something of its own to stumble over.
    const QByteArray seed = R"({"object":"list","data":[{"id":"m"}],"choices":[{"message":{"content":"x","role":"assistant"}}],)"
                            R"("error":{"code":"context_length_exceeded","message":"context window"}})";
    // A fixed start instead of a random one, so a failing round comes up again on the next run.
    quint32 state = 12345;
    const auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int i = 0; i < 3000; ++i) {
        QByteArray body = seed;
        // Counts down to and including zero, so each body gets one to six edits.
        for (int k = int(next() % 6); k >= 0; --k) {
            // The body cannot run empty, which would make this a division by zero: six edits cut
            // at most 7 bytes each, 42 in all, and the seed is well over 100 bytes long.
            const int at = int(next() % quint32(body.size()));
            // Overwrites one byte with any value, cuts out up to 7 bytes, or inserts one to four
            // copies of a bracket, brace, quote or backslash, the characters that upset JSON
            // structure most.
            switch (next() % 3) {
            case 0: body[at] = char(next() & 0xff); break;
            case 1: body.remove(at, int(next() % 8)); break;
            default: body.insert(at, QByteArray(int(next() % 4) + 1, "[{\"\\"[next() % 4])); break;
            }
        }
        // Alternates between success and failure, so damaged bodies reach the handling of both.
        const int status = i % 2 ? 200 : 400;
        (void)ModelServer::readListing(status, body);
        (void)ModelServer::readCompletion(QStringLiteral("h"), status, body);
        (void)ModelServer::saysOverflow(status, body);
    }
    // Deep nesting is refused, not recursed into without end.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    // The brackets are balanced, so it is the depth, or the lack of an object, that must lead to
    // an error here, not a cut-off body.
    EXPECT_TRUE(std::holds_alternative<ModelServer::Error>(ModelServer::readCompletion(QStringLiteral("h"), 200, deep)));
    EXPECT_EQ(ModelServer::readListing(200, deep).state, ModelServer::State::unavailable);
}
