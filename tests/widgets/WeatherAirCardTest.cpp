/*
 * Checks the air quality card of the grand weather tile: where the gauge marker sits, when the
 * card appears, what it says and how its gauge is coloured. Settings and a live flag go through
 * airEnv into a view, laidOut gives that view a layout, and texts and frames are then read from
 * the body layout by id. The live test takes its readings from a local HTTP server instead of
 * seeds. The colour test paints bodies from a view's model and samples a pixel of each.
 */
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "look/Theme.h"
#include "services/ApplicationTileServices.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"
#include "widgets/weather/WeatherBody.h"
#include "widgets/weather/WeatherWidgetView.h"
#include "WeatherTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Builds either a still picture or a live surface. Only the picture gets a pinned time, so what it
// shows does not depend on the clock.
ViewEnvironment airEnv(WidgetSettings settings, bool live)
{
    ViewEnvironment env;
    env.snapshotMode = !live;
    env.isLiveSurface = env.fetchesLiveData = live;
    env.services = ApplicationTileServices::forPreviews();
    if (!live)
        env.pinnedTime = QDateTime(QDate(2026, 12, 17), QTime(10, 7), QTimeZone::systemTimeZone());
    WidgetInstance instance;
    instance.kind = QStringLiteral("weather");
    instance.size = WidgetSize::grand;
    instance.settings = std::move(settings);
    env.widgetInstance = instance;
    return env;
}

// A widget that has not been shown gets its resize event only when it is shown. Sending one here
// runs the view's resize handling at once, so the body layout can be read without a window.
void laidOut(WeatherWidgetView& view)
{
    view.resize(view.sizeHint());
    QResizeEvent resize(view.size(), QSize());
    QCoreApplication::sendEvent(&view, &resize);
}

// Gives an empty string when the id has no text lines.
QString line(const WeatherWidgetView& view, const QString& id) { return view.bodyLayout().textLines(id).value(0); }

} // namespace

TEST(WeatherAirCard, TheMarkerFollowsTheIndexAndStaysOnTheGauge)
{
    // The marker travels the width less 2.5, so it ends inside the gauge: index 50 on 120 gives
    // 0.5 * 117.5 = 58.75. Indexes beyond 0 and 100 are held at the ends, and a width of 1 leaves
    // no room to travel, which gives 0 and not a negative place.
    const struct {
        int index;
        double w, x;
    } cases[] = {{50, 120, 58.75}, {0, 120, 0}, {-5, 120, 0}, {150, 120, 117.5}, {100, 120, 117.5}, {50, 1, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(WeatherBody::airMarker(c.index, c.w), c.x) << c.index << " on " << c.w;
}

// Pictures carry air quality only when "_air" seeds a whole index.
TEST(WeatherAirCard, APictureShowsTheSeededIndexAndBand)
{
    // Empty text, a trailing space and a number too large for an int all mean no card, not an
    // index of 0. The temperature is still expected in those cases.
    const struct {
        const char* seed;
        const char* index; // none: no card
        const char* band;
    } cases[] = {{"50", "50", "Moderate"}, {"19", "19", "Good"}, {"100", "100", "Extremely poor"},
                 {"", nullptr, nullptr}, {"3 ", nullptr, nullptr}, {"99999999999999999999", nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        WeatherWidgetView view(WidgetSize::grand, airEnv({{"condition", "clear"}, {"_air", c.seed}}, false));
        laidOut(view);
        EXPECT_EQ(line(view, QStringLiteral("temp")), QStringLiteral("26°"));
        EXPECT_EQ(view.bodyLayout().frame(QStringLiteral("aircard")).has_value(), c.index != nullptr);
        if (!c.index)
            continue;
        EXPECT_EQ(line(view, QStringLiteral("airindex")), QString::fromUtf8(c.index));
        EXPECT_EQ(line(view, QStringLiteral("airband")), QString::fromUtf8(c.band));
        EXPECT_GT(view.bodyLayout().frame(QStringLiteral("airgauge"))->width(), 100);
    }
}

// A live tile shows the air its forecast fetch got from the air host; when the
// host fails or has no reading the tile shows its weather and no card.
TEST(WeatherAirCard, ALiveTileShowsTheAirHostsReadingAndNoCardWithout)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    test::LocalHttpServer server;
    test::serveWeatherHosts(server);
    const QString answers = QStringLiteral(QV_WEATHER_ANSWERS);

    const struct {
        const char* name;
        QByteArray air;
        int status;
        const char* lat; // a place of its own: air is remembered per place for an hour
        const char* index;
    } cases[] = {
        {"reading", test::recordedAnswer(answers, QStringLiteral("berlin-air-quality.json")), 200, "48.11", "43"},
        {"failure", QByteArray(), 500, "48.21", nullptr},
        {"no reading", QByteArray("{\"current\":{}}"), 200, "48.31", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is set before the view exists, so the view's first fetch already meets it.
        server.serve(QStringLiteral("/v1/air-quality"), c.air, c.status);
        WeatherWidgetView view(WidgetSize::grand, airEnv({{"loc", "custom"},
                                                          {"locName", "Air Town"},
                                                          {"locLat", c.lat},
                                                          {"locLon", test::unaskedLongitude()},
                                                          {"locCountry", "DE"}},
                                                         true));
        view.resize(view.sizeHint());
        view.show();
        ASSERT_TRUE(test::waitUntil([&] { return view.model().liveData().has_value(); }));
        // Lays the tile out again now that the forecast has arrived, since the checks below read
        // the layout.
        laidOut(view);
        EXPECT_GE(server.count(QStringLiteral("/v1/air-quality")), 1);
        EXPECT_FALSE(view.model().status()) << "air quality never fails the weather";
        EXPECT_FALSE(line(view, QStringLiteral("temp")).isEmpty());
        EXPECT_EQ(view.bodyLayout().frame(QStringLiteral("aircard")).has_value(), c.index != nullptr);
        if (c.index) {
            EXPECT_EQ(line(view, QStringLiteral("airindex")), QString::fromUtf8(c.index));
            EXPECT_EQ(line(view, QStringLiteral("airband")), QStringLiteral("Moderate"));
        }
    }
}

// Uniform colours draw the gauge in shades of the accent instead of the band colours.
TEST(WeatherAirCard, UniformColoursTakeTheAccent)
{
    WeatherWidgetView view(WidgetSize::grand, airEnv({{"condition", "clear"}, {"_air", "50"}}, false));
    const Theme theme = Theme::appChrome();
    const QSizeF side(420, 312);
    auto firstSegment = [&](bool uniform) {
        const WeatherBody body(view.model(), theme, false, uniform);
        kit::Layout layout;
        const QImage image = test::paintedBody(body, layout, side, Qt::black);
        const QRectF gauge = layout.frame(QStringLiteral("airgauge")).value();
        // Samples 1/24 of the width in from the left, at mid height: 10 points into a gauge 240
        // wide. The marker for index 50 sits near the middle, well away from this point.
        return image.pixelColor(QPointF(gauge.left() + gauge.width() / 24, gauge.center().y()).toPoint());
    };
    const QColor band = firstSegment(false), accent = theme.accent.toQColor();
    const QColor shaded = firstSegment(true);
    EXPECT_GT(band.green(), band.red()) << "the good band is teal";
    EXPECT_NEAR(shaded.hueF(), accent.hueF(), 0.06) << shaded.name().toStdString() << " vs " << accent.name().toStdString();
    // Hues run from 0 to 1, so 0.06 is about 22 degrees. This check also needs a theme accent
    // whose hue is not close to that of the first band.
    EXPECT_GT(std::abs(shaded.hueF() - band.hueF()), 0.06);
}
