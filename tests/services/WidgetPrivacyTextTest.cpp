#include "services/weather/WidgetPrivacyText.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(WidgetPrivacyText, WeatherSentencesNameTheHostsTheWeatherServiceAsks)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    Preferences& preferences = Preferences::standard();
    EXPECT_TRUE(WidgetPrivacyText::goesTo(WidgetPrivacy::Destination::openMeteo, preferences)
                    .endsWith("to ipapi.co, ipwho.is or ipinfo.io for an approximate place"));
    EXPECT_TRUE(WidgetPrivacyText::goesTo(WidgetPrivacy::Destination::dwd, preferences)
                    .startsWith("The map area around the place to the weather service that has its radar (maps.dwd.de in "
                                "Germany, opengeo.ncep.noaa.gov in the United States), and to tile.openstreetmap.org for "
                                "the street map."));
    // A host the reader refuses is not named; its default is.
    preferences.setValue("quorvane.weather.host.ipProviders.1", "https://geo.example.org");
    preferences.setValue("quorvane.weather.host.ipProviders.2", "http://plain.example.org");
    EXPECT_EQ(WidgetPrivacyText::ipLocationHosts(preferences),
              (QStringList{"geo.example.org", "ipwho.is", "ipinfo.io"}));
    Preferences::resetStandard();
}
