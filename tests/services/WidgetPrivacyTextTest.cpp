/*
 * Checks that the privacy sentences shown for weather and market widgets name the hosts set in the
 * preferences. Each test works in a scoped data home on the shared standard preferences, resets
 * them, writes host overrides and compares the text built from them. An acceptable override shows
 * up in the sentence; a refused one leaves the built-in host there. Both tests reset again at the
 * end, so the overrides do not stay for later tests.
 */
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
                    .endsWith("to ipapi.co, ipwho.is or ipinfo.io for an approximate place when no exact one comes"));
    EXPECT_TRUE(WidgetPrivacyText::goesTo(WidgetPrivacy::Destination::dwd, preferences)
                    .startsWith("The map area around the place to the weather service that has its radar (maps.dwd.de in "
                                "Germany, opengeo.ncep.noaa.gov in the United States), and to tile.openstreetmap.org for "
                                "the street map."));
    // A host the reader refuses is not named; its default is.
    preferences.setValue("quorvane.weather.host.ipProviders.1", "https://geo.example.org");
    preferences.setValue("quorvane.weather.host.ipProviders.2", "http://plain.example.org");
    // Refusal is decided entry by entry and the order is kept: the first default, ipapi.co, gives
    // way to the https override, the plain http override leaves ipwho.is in second place, and the
    // untouched third stays ipinfo.io.
    EXPECT_EQ(WidgetPrivacyText::ipLocationHosts(preferences),
              (QStringList{"geo.example.org", "ipwho.is", "ipinfo.io"}));
    Preferences::resetStandard();
}

TEST(WidgetPrivacyText, MarketSentencesNameTheConfiguredHostsAndRefuseOthers)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    Preferences& preferences = Preferences::standard();
    using D = WidgetPrivacy::Destination;
    EXPECT_EQ(WidgetPrivacyText::goesTo(D::coingecko, preferences),
              QStringLiteral("The coins you follow, from this computer to api.coingecko.com (CoinGecko)"));
    // Plain http is accepted here because the address is loopback. The sentence shows the bare
    // host, without scheme or port.
    preferences.setValue("quorvane.stocks.host", "http://127.0.0.1:8123");
    EXPECT_EQ(WidgetPrivacyText::goesTo(D::yahoo, preferences),
              QStringLiteral("The symbols you follow, from this computer to 127.0.0.1 (Yahoo Finance)"));
    // Not https, http off loopback, or with a user: the default host, named and asked.
    for (const char* refused : {"http://10.0.0.1", "ftp://127.0.0.1", "https://u:p@host.example", "https://h.example/path"}) {
        preferences.setValue("quorvane.currency.host", refused);
        EXPECT_EQ(WidgetPrivacyText::goesTo(D::frankfurter, preferences),
                  QStringLiteral("The currencies you pick, from this computer to api.frankfurter.app (Frankfurter, ECB rates)"))
            << refused;
    }
    Preferences::resetStandard();
}
