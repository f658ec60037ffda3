#include "app/SkyWeather.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

using namespace qv;

// The sky's key carries what it draws: a new condition or new sun times make
// a new still; a reading the sky does not follow adds only its sun times.
TEST(SkyWeather, TheSkyKeyEndsWithTheConditionAndTheSunTimes)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    WxLive rain;
    rain.condition = WxCondition::rain;
    rain.sunrise = QDateTime::fromSecsSinceEpoch(1'700'000'040);
    rain.sunset = QDateTime::fromSecsSinceEpoch(1'700'040'000);
    const QString sun = QStringLiteral("|%1-%2").arg(1'700'000'040 / 60).arg(1'700'040'000 / 60);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'020'000);

    const struct {
        const char* label;
        std::optional<WxLive> reading;
        bool follows;
        QString ending;
    } cases[] = {{"rain, followed", rain, true, QStringLiteral("|rain") + sun},
                 {"rain, not followed", rain, false, QStringLiteral("|none") + sun},
                 {"no reading", std::nullopt, true, QStringLiteral("|none|0-0")}};
    for (const auto& c : cases) {
        const auto sky = SkyWeather::from(c.reading, c.follows);
        LiquidWallpaper::setSkyWeather([sky] { return sky; });
        const QString key = LiquidWallpaper::skyKey(screen, now);
        EXPECT_TRUE(key.startsWith(QStringLiteral("sky|"))) << c.label;
        EXPECT_TRUE(key.endsWith(c.ending)) << c.label << ": " << key.toStdString();
    }
    LiquidWallpaper::setSkyWeather(nullptr);
}
