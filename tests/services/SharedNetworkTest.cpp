#include "platform/Network.h"
#include "services/homeassistant/HomeAssistantService.h"
#include "services/weather/WeatherFetch.h"
#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace qv;

namespace {

template <typename Done>
void netSpinUntil(Done done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The header lines of the `index`th request the server logged, lower-cased.
QByteArray headersOf(const test::LocalHttpServer& server, int index)
{
    return server.requestHeaders().value(index).toLower();
}

} // namespace

// One service's answer sets a cookie and redirects: the next request on the
// shared manager, from another service, carries no cookie, and a request that
// names no redirect policy gets the redirect itself as its answer.
TEST(SharedNetwork, KeepsNoCookiesAndFollowsNoRedirectUnasked)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    test::LocalHttpServer::Answer setsCookie;
    setsCookie.body = "{}";
    setsCookie.headers = {{"Set-Cookie", "session=secret; Path=/"}};
    server.serve(QStringLiteral("/login"), setsCookie);
    test::LocalHttpServer::Answer moved;
    moved.status = 302;
    moved.headers = {{"Location", server.origin().toString().toUtf8() + "/elsewhere"}};
    server.serve(QStringLiteral("/moved"), moved);
    server.serve(QStringLiteral("/elsewhere"), QByteArray("{}"));

    QNetworkAccessManager& shared = Network::manager();
    EXPECT_EQ(&shared, &Network::manager());
    const auto fetch = [&](const QString& path) {
        QNetworkRequest request(QUrl(server.origin().toString() + path));
        std::unique_ptr<QNetworkReply> reply(shared.get(request));
        netSpinUntil([&] { return reply->isFinished(); });
        EXPECT_TRUE(reply->isFinished());
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    EXPECT_EQ(fetch(QStringLiteral("/login")), 200);
    EXPECT_EQ(fetch(QStringLiteral("/moved")), 302);
    EXPECT_EQ(server.count(QStringLiteral("/elsewhere")), 0);
    ASSERT_EQ(server.requestHeaders().size(), 2);
    EXPECT_FALSE(headersOf(server, 1).contains("cookie:")) << headersOf(server, 1).constData();
}

// The services' own transports run on the shared manager, and one service's
// token never rides on another's request to the same host.
TEST(SharedNetwork, ServicesSendOnTheSharedManagerWithTheirOwnHeaders)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serveAll({200, QByteArray("{}")});
    int finished = 0;
    QObject context;
    QObject::connect(&Network::manager(), &QNetworkAccessManager::finished, &context, [&] { ++finished; });

    std::optional<HomeAssistantService::Answer> home;
    HomeAssistantService::networkTransport()("GET", QUrl(server.origin().toString() + "/api/states"),
                                             QStringLiteral("ha-token"), std::nullopt, &context,
                                             [&](HomeAssistantService::Answer answer) { home = answer; });
    netSpinUntil([&] { return home.has_value(); });
    ASSERT_TRUE(home);
    EXPECT_EQ(home->status, 200);
    EXPECT_EQ(finished, 1);

    WeatherRequest request = WeatherFetch::request(QUrl(server.origin().toString() + "/v1/forecast"), 5000, WeatherFetch::SmallCap);
    const WeatherReply weather = QCoro::waitFor(WeatherFetch::get(std::move(request)));
    EXPECT_FALSE(weather.error);
    EXPECT_EQ(finished, 2);

    ASSERT_EQ(server.requestHeaders().size(), 2);
    EXPECT_TRUE(headersOf(server, 0).contains("authorization: bearer ha-token"));
    EXPECT_FALSE(headersOf(server, 1).contains("authorization")) << headersOf(server, 1).constData();
}
