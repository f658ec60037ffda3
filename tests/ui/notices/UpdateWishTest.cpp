/*
 * Sends wishes to a test HTTP server and checks how each status, a silent server, a closed port
 * and an endless body turn into a result, then drives the card on top of the service. The fixture
 * starts the server before each test, and setup() takes the server's address from it. A test first
 * registers an answer with serve(); sendOnce() then sends and runs the event loop until the
 * callback fires. An empty result means success.
 */
#include "support/LocalHttpServer.h"
#include "ui/kit/UIStyle.h"
#include "ui/notices/NoticeButtons.h"
#include "ui/notices/UpdateWishCard.h"
#include "ui/notices/UpdateWishService.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;
using namespace qv::test;

namespace {

class UpdateWishTest : public ::testing::Test {
protected:
    LocalHttpServer server;
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // The default of 3000 ms stays well below the 8000 ms that sendOnce() waits, so a request that
    // times out still reports its failure in time.
    UpdateWishService::Setup setup(int timeoutMs = 3000)
    {
        UpdateWishService::Setup s;
        s.endpoint = server.origin().resolved(QUrl("/api/wishes"));
        s.timeoutMs = timeoutMs;
        s.version = "2.1";
        s.edition = "directSale";
        s.language = "de_AT";
        return s;
    }

    // Sends one wish and waits for its outcome.
    // The failure, or none for success.
    std::optional<UpdateWishService::Failure> sendOnce(UpdateWishService& service, const std::optional<QString>& email)
    {
        bool answered = false;
        std::optional<UpdateWishService::Failure> result;
        service.send("a wish", email, [&](auto failure) {
            // Checked before the flag is set, so a second call during the same wait finds it true
            // and fails the test.
            EXPECT_FALSE(answered) << "answered twice";
            answered = true;
            result = failure;
        });
        QDeadlineTimer deadline(8000);
        // The reply arrives through the event loop of this thread, so the wait has to run that
        // loop; a plain sleep would hold the answer back.
        while (!answered && !deadline.hasExpired())
            QTest::qWait(5);
        // A wish that was never answered leaves the result empty, which reads as success. This
        // check alone tells the two apart.
        EXPECT_TRUE(answered);
        return result;
    }
};

} // namespace

TEST_F(UpdateWishTest, BodyKeysAndHeader)
{
    UpdateWishService service(setup());
    server.serve("/api/wishes", QByteArray(), 204);
    EXPECT_EQ(sendOnce(service, QString("me@example.org")), std::optional<UpdateWishService::Failure>{});
    ASSERT_EQ(server.requestLines().size(), 1);
    EXPECT_TRUE(server.requestLines()[0].startsWith("POST /api/wishes"));
    EXPECT_TRUE(server.requestHeaders()[0].contains("Content-Type: application/json"));
    // Without an address the "email" key is missing altogether, not present and empty: the map
    // compared here has exactly four keys.
    EXPECT_EQ(service.payload("hi there", std::nullopt),
              (QMap<QString, QString>{{"message", "hi there"}, {"version", "2.1"}, {"edition", "directSale"}, {"language", "de_AT"}}));
    auto noVersion = setup();
    noVersion.version.clear();
    // An empty version goes out as "dev".
    EXPECT_EQ(UpdateWishService(noVersion).payload("x", QString("e")).value("version"), "dev");
    EXPECT_EQ(UpdateWishService(noVersion).payload("x", QString("e")).value("email"), "e");
}

TEST_F(UpdateWishTest, StatusTable)
{
    using F = UpdateWishService::Failure;
    struct Case {
        int status;
        bool email;
        std::optional<F> result;
    };
    UpdateWishService service(setup());
    // 199 and 300 lie just outside the range that counts as success. A 400 blames the address only
    // if one was sent and is otherwise a server failure, while 429 gives the same result with and
    // without an address.
    for (const Case& c : {Case{200, false, {}}, Case{201, true, {}}, Case{204, false, {}}, Case{199, false, F::server},
                          Case{300, false, F::server}, Case{500, false, F::server}, Case{429, true, F::rateLimited},
                          Case{429, false, F::rateLimited}, Case{400, true, F::badEmail}, Case{400, false, F::server}}) {
        server.serve("/api/wishes", "{}", c.status);
        EXPECT_EQ(sendOnce(service, c.email ? std::optional<QString>("a@b.c") : std::nullopt), c.result) << c.status;
    }
}

TEST_F(UpdateWishTest, OfflineAndHugeAnswers)
{
    using F = UpdateWishService::Failure;
    LocalHttpServer::Answer silent;
    silent.hang = true;
    server.serve("/api/wishes", silent);
    // Silence until the timeout counts as offline, not as a server failure. The short 300 ms keeps
    // the test quick.
    UpdateWishService quick(setup(300));
    EXPECT_EQ(sendOnce(quick, std::nullopt), F::offline);

    quint16 port = 0;
    {
        // The system picks a free port for the listener. The inner scope then destroys it, so
        // nothing listens on that port when the wish is sent.
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
        port = gone.serverPort();
    }
    auto closed = setup();
    closed.endpoint = QUrl(QStringLiteral("http://127.0.0.1:%1/api/wishes").arg(port));
    UpdateWishService nobody(closed);
    EXPECT_EQ(sendOnce(nobody, std::nullopt), F::offline);

    // An endless answer is not read: the status decides at once. As fast as
    // the socket takes it, to far past what the connection holds in flight.
    const qint64 inFlight = LocalHttpServer::kernelInFlightBytes();
    LocalHttpServer::Answer endless;
    endless.endless = true;
    endless.body = QByteArray(64 * 1024, 'x');
    endless.paceMs = 0;
    // Four times the amount in flight, so a client that kept reading would push the count checked
    // below past inFlight.
    endless.endlessLimit = 4 * inFlight;
    server.serve("/api/wishes", endless);
    UpdateWishService service(setup());
    EXPECT_EQ(sendOnce(service, std::nullopt), std::optional<F>{});
    // Gives the server time to go on sending if the connection were still being read.
    QTest::qWait(100);
    EXPECT_LT(server.bodyBytesSent(), inFlight) << server.bodyBytesSent();
}

TEST_F(UpdateWishTest, CardRulesAndOneSendAtATime)
{
    using S = UpdateWishCard::SendState;
    // At least three characters must remain after trimming, counted as a reader sees them. The
    // last sample has four code units but only two letters, each with its accent.
    for (const char* small : {"ab", "  ab \n", " \n\t ", "e\u0301e\u0301"})
        EXPECT_FALSE(UpdateWishCard::canSend(QString::fromUtf8(small), S::idle)) << small;
    // "a b" passes because the inner space counts, and a thumb with its skin tone is one
    // character. A failed wish may be sent again.
    for (const char* enough : {"abc", "\n a b \n", "👍🏽👍🏽👍🏽"})
        EXPECT_TRUE(UpdateWishCard::canSend(QString::fromUtf8(enough), S::failed)) << enough;
    EXPECT_FALSE(UpdateWishCard::canSend("abc", S::sending));

    LocalHttpServer::Answer slow;
    slow.status = 201;
    slow.delayMs = 200;
    server.serve("/api/wishes", slow);
    UpdateWishService service(setup());
    UpdateWishCard card(Theme::appChrome(), &service);
    // Two letters give way to one letter and its combining mark: still 2500 code units, but 2499
    // characters. The limit counts characters, so 2000 of them stay and take 2001 code units.
    card.editor()->setPlainText(QString(2500, QChar('e')) .replace(0, 2, QStringLiteral("e\u0301")));
    EXPECT_EQ(card.editor()->toPlainText().size(), 2001); // 2,000 characters, one with its mark
    card.editor()->setPlainText("\n\nline one\nline two  \n");
    card.emailField()->setText("   ");
    card.sendButton()->click();
    // No event loop runs between the clicks, so the second one comes while the first wish is still
    // out. The request count at the end shows that it sent nothing.
    card.sendButton()->click();
    EXPECT_EQ(card.state(), S::sending);
    // The paper plane gives way to a wheel while the wish is under way.
    auto* send = qobject_cast<NoticeCapsule*>(card.sendButton());
    ASSERT_TRUE(send);
    EXPECT_TRUE(send->isBusy());
    // The button is busy either way, but the wheel turns only where the interface animates.
    EXPECT_EQ(send->wheelTurns(), UI::animates());
    QDeadlineTimer deadline(5000);
    while (card.state() == S::sending && !deadline.hasExpired())
        QTest::qWait(10);
    EXPECT_EQ(card.state(), S::sent);
    EXPECT_FALSE(send->isBusy());
    EXPECT_FALSE(send->wheelTurns());
    EXPECT_EQ(server.count("/api/wishes"), 1);
}
