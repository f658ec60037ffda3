#include "host/ViewEnvironment.h"
#include "services/ApplicationTileServices.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"
#include "time/Cadence.h"
#include "widgets/weather/WeatherWidgetView.h"
#include "WeatherTestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The wall clock's whole minute: the minute clock is handed minutes after it,
// while the weather service keeps its own (real) time.
QDateTime wallMinute()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.addSecs(-now.time().second()).addMSecs(-now.time().msec());
}

void minuteBoundary(const QDateTime& at)
{
    emit Cadence::shared().minutes(at);
    QCoreApplication::processEvents();
}

} // namespace

// At each minute boundary a live tile lays itself out once with the new time
// and asks its service, which fetches only once its last fetch is half an
// hour old; a failure then keeps the reading, which says when it arrived once
// it is over three hours old.
TEST(WeatherWidgetViewMinutes, EachMinuteRebuildsOnceAndAsksTheServiceWhenDue)
{
    // The real minute clock would lay the tile out too: start clear of its turn.
    if (QTime::currentTime().second() >= 55)
        test::waitUntil([] { return QTime::currentTime().second() < 55; }, 6000);
    test::ScopedDataHome home;
    Preferences::resetStandard();
    test::LocalHttpServer server;
    test::serveWeatherHosts(server);
    server.serve(QStringLiteral("/v1/air-quality"), QByteArray(), 500);

    ViewEnvironment env;
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.services = ApplicationTileServices::forPreviews();
    WidgetInstance instance;
    instance.kind = QStringLiteral("weather");
    instance.settings = WidgetSettings{
        {"loc", "custom"}, {"locName", "Minute Town"}, {"locLat", "51.25"}, {"locLon", test::unaskedLongitude()}, {"locCountry", "DE"}};
    env.widgetInstance = instance;
    WeatherWidgetView view(WidgetSize::large, env);
    view.resize(view.sizeHint());
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.model().liveData().has_value(); }));
    ASSERT_EQ(server.count(QStringLiteral("/v1/forecast")), 1);
    // Read once: a wall minute turning during the test moves none of the minutes handed.
    const QDateTime base = wallMinute();
    const auto minutesAhead = [&](qint64 minutes) { return base.addSecs(60 * minutes); };

    const int before = view.layouts();
    minuteBoundary(minutesAhead(1));
    EXPECT_EQ(view.layouts(), before + 1);
    EXPECT_EQ(view.model().inputs().now, minutesAhead(1));
    minuteBoundary(minutesAhead(1)); // the same minute again changes nothing
    EXPECT_EQ(view.layouts(), before + 1);
    minuteBoundary(minutesAhead(29));
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(server.count(QStringLiteral("/v1/forecast")), 1) << "no fetch before half an hour";

    server.serve(QStringLiteral("/v1/forecast"), QByteArray("{\"cut"), 200);
    minuteBoundary(minutesAhead(31));
    EXPECT_TRUE(test::waitUntil([&] { return server.count(QStringLiteral("/v1/forecast")) == 2; }));
    test::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(view.model().liveData().has_value()) << "a failure after a good reading keeps it";
    EXPECT_FALSE(view.model().staleText());

    minuteBoundary(minutesAhead(3 * 60 + 2));
    ASSERT_TRUE(view.model().staleText());
    EXPECT_TRUE(view.model().staleText()->startsWith(QStringLiteral("Updated ")));
    // The process's minute clock goes back to the wall clock for the tests after this one.
    emit Cadence::shared().minutes(QDateTime::currentDateTime());
    Preferences::resetStandard();
}
