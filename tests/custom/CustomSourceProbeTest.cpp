/*
 * Drives CustomSourceProbe against an HTTP server started by the fixture and checks either the
 * format it read or the exact words of its failure. A test first registers paths on that server,
 * then builds a source for one of them and hands it to ask, which blocks until the probe's
 * coroutine is done. The variant that comes back is reduced to one comparable value by format or
 * failure. The server's request log and byte count show what really went over the wire, which the
 * result alone can't tell. The last test needs no server and calls the probe's static functions
 * directly.
 */
#include "CustomFixture.h"
#include "custom/document/CustomFileSource.h"
#include "custom/runtime/CustomSourceProbe.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>

namespace qv {
namespace {

class SourceProbeTest : public test::CustomFixture {
protected:
    // GoogleTest builds a new fixture for each test, so paths and logged requests don't carry over
    // from one test to the next.
    test::LocalHttpServer server;
    // ASSERT macros return from the function and can't be used in a constructor. A failed start is
    // therefore reported by EXPECT, and the test body still runs.
    SourceProbeTest() { EXPECT_TRUE(server.start()); }

    // The path is joined to the origin as it stands, so it must begin with a slash.
    CustomSource source(const QString& path, std::optional<CustomFormat> format = std::nullopt,
                        std::optional<QMap<QString, QString>> headers = std::nullopt) const
    {
        return CustomSource(server.origin().toString() + path, 900, std::move(headers), std::nullopt, format);
    }
    // Takes the source by value so that the coroutine's frame owns it while suspended. The probe
    // is only referenced and must outlive the task.
    static QCoro::Task<std::optional<CustomSourceProbe::Result>> asked(CustomSourceProbe& probe, CustomSource s,
                                                                        std::optional<QUuid> reader)
    {
        co_return co_await probe.answer(std::move(s), reader);
    }
    // QCoro::waitFor spins an event loop until the task ends, which lets the tests stay plain
    // functions. It sets no time limit, so the probe itself has to bring every request to an end.
    static CustomSourceProbe::Result ask(CustomSourceProbe& probe, const CustomSource& s,
                                         std::optional<QUuid> reader = std::nullopt)
    {
        return *QCoro::waitFor(asked(probe, s, reader));
    }
    // An answer gives a fixed placeholder instead of an empty string, so a test that expected a
    // failure prints a readable mismatch.
    static QString failure(const CustomSourceProbe::Result& r)
    {
        const auto* f = std::get_if<CustomSourceProbe::Failure>(&r);
        return f ? f->message : QStringLiteral("(answered)");
    }
    // A failure gives nullopt, so comparing with an expected format fails as a normal check, where
    // std::get would throw.
    static std::optional<CustomFormat> format(const CustomSourceProbe::Result& r)
    {
        const auto* a = std::get_if<CustomSourceProbe::Answer>(&r);
        return a ? std::optional(a->format) : std::nullopt;
    }
};

TEST_F(SourceProbeTest, BodiesAreReadByTheirStatedFormatThenByTheirLook)
{
    server.serve(QStringLiteral("/json"), QByteArray(R"({"height": 1.8})"));
    // The body starts with a line break and blanks, so detection has to skip whitespace before it
    // meets the '<'.
    server.serve(QStringLiteral("/rss"), QByteArray("\n  <rss version=\"2.0\"><channel><title>T</title><link>https://a.example/</link>"
                                                    "<item><title>One</title><link>https://a.example/1</link></item>"
                                                    "</channel></rss>"));
    // Neither a '<' nor valid JSON: with nothing stated, this falls through to plain text.
    server.serve(QStringLiteral("/words"), QByteArray("just some words"));
    CustomSourceProbe probe;
    struct Case {
        const char* path;
        std::optional<CustomFormat> stated;
        std::optional<CustomFormat> read;
    };
    // A stated format doesn't always decide: the JSON body stated as CSV is read as JSON. Text is
    // different, as the end of this test shows, where a body stated as text stays text even though
    // it begins with a bracket.
    const QList<Case> cases = {
        {"/json", std::nullopt, CustomFormat::json},
        {"/json", CustomFormat::csv, CustomFormat::json}, // stated CSV, a JSON body
        {"/rss", std::nullopt, CustomFormat::rss},
        {"/words", std::nullopt, CustomFormat::text},
        {"/rss", CustomFormat::rss, CustomFormat::rss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto r = ask(probe, source(QString::fromLatin1(c.path), c.stated));
        EXPECT_EQ(format(r), c.read) << failure(r).toStdString();
    }
    const auto json = std::get<CustomSourceProbe::Answer>(ask(probe, source(QStringLiteral("/json"))));
    EXPECT_EQ(json.json.number(QStringLiteral("height")), 1.8);

    // JSON nested past the limit and XML declaring entities of its own are
    // no answer, not even as their text; a public DOCTYPE alone still reads.
    server.serve(QStringLiteral("/deep"), QByteArray(100000, '[') + QByteArray(100000, ']'));
    // Shared by the two documents below, so they differ only in their DOCTYPE and the feed itself
    // can't be the reason for a refusal.
    const QByteArray feed = "<rss version=\"2.0\"><channel><title>T</title><item><title>One</title></item></channel></rss>";
    server.serve(QStringLiteral("/entity"), "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"x\">]>" + feed);
    server.serve(QStringLiteral("/public"), "<?xml version=\"1.0\"?><!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS "
                                            "0.91//EN\" \"http://my.netscape.com/publish/formats/rss-0.91.dtd\">" + feed);
    // The wording follows the stated format. The same entity document is "not a news feed" when
    // stated as RSS, but "isn't JSON" when nothing is stated, although it begins with '<'.
    const QString notJSON = QStringLiteral("The answer isn’t JSON."), notFeed = QStringLiteral("This address is not a news feed.");
    EXPECT_EQ(failure(ask(probe, source(QStringLiteral("/deep")))), notJSON);
    EXPECT_EQ(failure(ask(probe, source(QStringLiteral("/entity"), CustomFormat::rss))), notFeed);
    EXPECT_EQ(failure(ask(probe, source(QStringLiteral("/entity")))), notJSON);
    EXPECT_EQ(format(ask(probe, source(QStringLiteral("/public"), CustomFormat::rss))), CustomFormat::rss);
    // Stated as text, such a body is still that text.
    EXPECT_EQ(format(ask(probe, source(QStringLiteral("/deep"), CustomFormat::text))), CustomFormat::text);
}

TEST_F(SourceProbeTest, OneGetWithTheDesignsHeadersTheSourcesLastAndNoCookies)
{
    test::LocalHttpServer::Answer cookie;
    cookie.body = "{}";
    cookie.headers = {{"Set-Cookie", "session=1; Path=/"}};
    server.serve(QStringLiteral("/tide.json"), cookie);
    CustomSourceProbe probe;
    const auto s = source(QStringLiteral("/tide.json"), std::nullopt,
                          QMap<QString, QString>{{QStringLiteral("X-Key"), QStringLiteral("k1")}});
    // Asked twice because the first answer sets the cookie: only the second request could send it
    // back.
    ask(probe, s);
    ask(probe, s);
    const auto headers = server.requestHeaders();
    // Two calls must leave exactly two requests, so one ask means one GET.
    ASSERT_EQ(headers.size(), 2);
    for (const QByteArray& h : headers) {
        // Header names are case-insensitive, so the whole block is lowered and the expected
        // strings are written in lower case.
        const QByteArray lower = h.toLower();
        EXPECT_TRUE(lower.contains("user-agent: quorvane (custom widget)")) << h.toStdString();
        EXPECT_TRUE(lower.contains("accept: application/json, */*;q=0.5")) << h.toStdString();
        EXPECT_TRUE(lower.contains("x-key: k1"));
        EXPECT_FALSE(lower.contains("cookie:")) << h.toStdString();
    }
    EXPECT_EQ(server.requestLines().first(), QStringLiteral("GET /tide.json HTTP/1.1"));

    // Without this, value(0) below would be the first request from above and not the one about to
    // be made.
    server.clearLog();
    ask(probe, source(QStringLiteral("/tide.json"), CustomFormat::rss,
                      QMap<QString, QString>{{QStringLiteral("User-Agent"), QStringLiteral("Mine")}}));
    // value(0) gives an empty array if nothing was logged, so the checks fail without reading past
    // the end.
    const QByteArray lower = server.requestHeaders().value(0).toLower();
    EXPECT_TRUE(lower.contains("accept: */*"));
    EXPECT_TRUE(lower.contains("user-agent: mine"));
    EXPECT_FALSE(lower.contains("quorvane (custom widget)"));
}

TEST_F(SourceProbeTest, FailuresReadAsTheProbeWordsThem)
{
    server.serve(QStringLiteral("/gone"), QByteArray(R"({"error":{"message":"No such station"}})"), 404);
    server.serve(QStringLiteral("/busy"), QByteArray("slow down"), 429);
    server.serve(QStringLiteral("/broken"), QByteArray(), 500);
    server.serve(QStringLiteral("/key"), QByteArray(R"({"message":""})"), 401);
    // Valid JSON of 20,025 bytes (21 + 20,000 + 4). Its message must not show up in the failure,
    // unlike the one in the short 404 body.
    QByteArray long20k = R"({"message":"hidden",")" + QByteArray(20000, 'x') + R"(":1})";
    server.serve(QStringLiteral("/long"), long20k, 400);
    CustomSourceProbe probe;
    struct Case {
        QString path;
        std::optional<CustomFormat> format;
        QString message;
        std::optional<int> status;
    };
    // The "It says" part appears only for a non-empty reason found in a JSON body. The plain "slow
    // down", the empty body and the empty message add nothing. A 400 has no explanation of its own
    // and gets the bare sentence with its number.
    const QList<Case> cases = {
        {"/gone", {}, "There is nothing at this address (404). It says: “No such station”", 404},
        {"/busy", {}, "Asked too often; the server wants a pause (429).", 429},
        {"/broken", {}, "The server has a problem of its own (500).", 500},
        {"/key", {}, "The server wants a key or a login (401).", 401},
        {"/long", {}, "The server answered 400.", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto r = ask(probe, source(c.path, c.format));
        // Must be an ASSERT: std::get below throws if the result is an answer.
        ASSERT_TRUE(std::holds_alternative<CustomSourceProbe::Failure>(r));
        EXPECT_EQ(std::get<CustomSourceProbe::Failure>(r).message, c.message);
        EXPECT_EQ(std::get<CustomSourceProbe::Failure>(r).status, c.status);
    }

    // A port nothing listens on, an address the rules refuse.
    QTcpServer closed;
    // With no port given the system picks a free one. Once the listener is closed, a connection to
    // that port finds nobody there.
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_EQ(failure(ask(probe, CustomSource(QStringLiteral("http://127.0.0.1:%1/x").arg(port)))),
              QStringLiteral("Couldn’t reach the server."));
    EXPECT_EQ(failure(ask(probe, CustomSource(QStringLiteral("http://example.com/x")))),
              QStringLiteral("The address isn’t valid."));
    // A draft whose header could split the request is not sent at all.
    server.clearLog();
    // A carriage return with a line feed, a line feed alone and a NUL are each enough to refuse
    // the source.
    for (const QString& value : {QStringLiteral("a\r\nX-Evil: 1"), QStringLiteral("a\nb"), QStringLiteral("a") + QChar(0)})
        EXPECT_EQ(failure(ask(probe, source(QStringLiteral("/gone"), std::nullopt,
                                            QMap<QString, QString>{{QStringLiteral("X-Key"), value}}))),
                  QStringLiteral("The address isn’t valid."));
    // The failure text can't show whether a request went out first; the empty log does.
    EXPECT_TRUE(server.requestLines().isEmpty());
}

TEST_F(SourceProbeTest, SizeCapsHoldWhileReading)
{
    // Two brackets with largestAnswer - 2 blanks between them make a valid empty array of exactly
    // largestAnswer bytes. The extra blank in /over keeps it valid JSON, so only the size can
    // refuse it.
    const QByteArray exact = "[" + QByteArray(CustomSourceProbe::largestAnswer - 2, ' ') + "]";
    server.serve(QStringLiteral("/exact"), exact);
    server.serve(QStringLiteral("/over"), exact + " ");
    test::LocalHttpServer::Answer endless;
    endless.body = QByteArray(64 * 1024, 'a');
    endless.endless = true;
    endless.paceMs = 0;
    server.serve(QStringLiteral("/endless"), endless);
    test::LocalHttpServer::Answer lying = endless;
    lying.declaredLength = 100;
    server.serve(QStringLiteral("/lying"), lying);
    const QByteArray feed = "<rss version=\"2.0\"><channel><title>T</title><link>https://a.example/</link>"
                           "<item><title>x</title><link>https://a.example/1</link></item></channel></rss>";
    // Blanks after the closing tag bring the feed to exactly 3 MiB (3,145,728 bytes) without
    // changing what it says.
    server.serve(QStringLiteral("/bigfeed"), feed + QByteArray(3 * 1024 * 1024 - feed.size(), ' '));
    CustomSourceProbe probe;
    EXPECT_EQ(format(ask(probe, source(QStringLiteral("/exact")))), CustomFormat::json);
    const QString tooBig = QStringLiteral("The answer is too large to show.");
    EXPECT_EQ(failure(ask(probe, source(QStringLiteral("/over")))), tooBig);
    EXPECT_EQ(failure(ask(probe, source(QStringLiteral("/endless")))), tooBig);
    // A bound on what the server sent, not on what the probe kept: it shows that reading was
    // broken off early.
    EXPECT_LT(server.bodyBytesSent(), 64LL * 1024 * 1024);
    // A lying length ends the reading at what it declared: bounded, one result.
    ask(probe, source(QStringLiteral("/lying")));
    EXPECT_LT(server.bodyBytesSent(), 64LL * 1024 * 1024);
    EXPECT_EQ(format(ask(probe, source(QStringLiteral("/bigfeed"), CustomFormat::rss))), CustomFormat::rss);
    // The same 3 MiB passes when stated as RSS and is too large when nothing is stated, so the cap
    // depends on the stated format and not on how the body looks.
    EXPECT_EQ(failure(ask(probe, source(QStringLiteral("/bigfeed")))), tooBig);
}

TEST_F(SourceProbeTest, AHangingServerTimesOutAndRedirectsStayOnTheOrigin)
{
    test::LocalHttpServer::Answer hang;
    hang.hang = true;
    server.serve(QStringLiteral("/hang"), hang);
    test::LocalHttpServer::Answer away;
    away.status = 302;
    // The target names a host and port of its own, so following it would leave the server's
    // origin.
    away.headers = {{"Location", "http://localhost:1/elsewhere"}};
    server.serve(QStringLiteral("/away"), away);
    test::LocalHttpServer::Answer loop;
    loop.status = 302;
    loop.headers = {{"Location", "/loop"}};
    server.serve(QStringLiteral("/loop"), loop);
    test::LocalHttpServer::Answer here;
    here.status = 301;
    here.headers = {{"Location", "/json"}};
    server.serve(QStringLiteral("/here"), here);
    server.serve(QStringLiteral("/json"), QByteArray("{\"a\":1}"));
    CustomSourceProbe probe(300);
    EXPECT_EQ(failure(ask(probe, source(QStringLiteral("/hang")))), QStringLiteral("The server took too long to answer."));
    EXPECT_EQ(failure(ask(probe, source(QStringLiteral("/away")))), QStringLiteral("Couldn’t reach the server."));
    EXPECT_EQ(failure(ask(probe, source(QStringLiteral("/loop")))), QStringLiteral("Couldn’t reach the server."));
    // The first request plus maxRedirects followed ones: a limit of 5 would give 6 hits.
    EXPECT_EQ(server.count(QStringLiteral("/loop")), CustomSourceProbe::maxRedirects + 1);
    // A relative Location stays on the origin, so this redirect is followed through to the JSON.
    EXPECT_EQ(format(ask(probe, source(QStringLiteral("/here")))), CustomFormat::json);
}

TEST_F(SourceProbeTest, FilesAreReadOnlyWhenConfirmedForTheReader)
{
    // Has to live to the end of the test, since the file being read lies in this folder.
    test::ScopedDataHome home;
    Preferences::resetStandard();
    const QString path = QDir(home.path()).filePath(QStringLiteral("tide.json"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"height\":2}");
    // QFile buffers its writes; without the close the probe could find the file still empty.
    f.close();
    const QUuid widget = QUuid::createUuid();
    CustomSourceProbe probe;
    // The address is ignored when a file is set.
    CustomSource s = CustomSource::fromFile(path);
    s.url = server.origin().toString() + QStringLiteral("/never");
    const QString choose = QStringLiteral("Choose the file this widget reads");
    EXPECT_EQ(failure(ask(probe, s)), choose);
    EXPECT_EQ(failure(ask(probe, s, widget)), choose);
    // Confirmation ties one reader to one path. Before it, both a missing reader and an
    // unconfirmed one are refused. Afterwards the same probe and source succeed, so the earlier
    // refusals don't stick.
    CustomFileAccess::confirm(widget, path);
    EXPECT_EQ(format(ask(probe, s, widget)), CustomFormat::json);
    EXPECT_EQ(server.count(QStringLiteral("/never")), 0);
}

TEST(SourceProbeWords, ServerReasonsAndDetection)
{
    struct Case {
        QByteArray body;
        std::optional<QString> reason;
    };
    // The rows fix the search order: "reason" wins over "message", and empty or non-string values
    // are passed over. In the fourth row the 5 inside "error" is skipped and the search goes on to
    // "msg". A top-level array gives no reason even if it holds a key's name. Long texts are cut,
    // here from 300 characters to 180.
    const QList<Case> cases = {
        {R"({"reason":"r","message":"m"})", QStringLiteral("r")},
        {R"({"reason":"","message":"m"})", QStringLiteral("m")},
        {R"({"error":{"reason":"inner"}})", QStringLiteral("inner")},
        {R"({"error":{"message":5},"msg":"late"})", QStringLiteral("late")},
        {R"({"errors":[1],"status_message":"s"})", QStringLiteral("s")},
        {R"(["message"])", std::nullopt},
        {"not json", std::nullopt},
        {"{\"message\":\"" + QByteArray(300, 'y') + "\"}", QString(180, QLatin1Char('y'))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomSourceProbe::serverReason(c.body), c.reason) << c.body.left(40).toStdString();
    EXPECT_EQ(CustomSourceProbe::detectionOrder("  <rss"), (QList<CustomFormat>{CustomFormat::rss, CustomFormat::text}));
    EXPECT_EQ(CustomSourceProbe::detectionOrder("[1]"), (QList<CustomFormat>{CustomFormat::json, CustomFormat::text}));
    // Only the first byte that isn't blank counts: a '<' behind a stray 0xFF doesn't make a feed.
    EXPECT_EQ(CustomSourceProbe::detectionOrder("\xff<"), (QList<CustomFormat>{CustomFormat::json, CustomFormat::text}));
    for (int s : {400, 404, 410, 422})
        EXPECT_TRUE(CustomSourceProbe::saysGone(s));
    // 429 asks for a pause, so it must not be taken for a source that is gone.
    EXPECT_FALSE(CustomSourceProbe::saysGone(429));
    // A body nested 10,000 deep is no document, and no crash.
    const QByteArray deep = QByteArray(10000, '[') + QByteArray(10000, ']');
    // Either a failure or plain text will do. The order of the two halves matters: std::get would
    // throw on a failure, and || keeps it from being reached then.
    EXPECT_TRUE(std::holds_alternative<CustomSourceProbe::Failure>(CustomSourceProbe::parse(deep, CustomFormat::json)) ||
                std::get<CustomSourceProbe::Answer>(CustomSourceProbe::parse(deep, CustomFormat::json)).format ==
                    CustomFormat::text);
}

} // namespace
} // namespace qv
