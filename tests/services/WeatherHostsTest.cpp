#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using Host = WeatherHosts::Host;

TEST(WeatherHosts, DefaultsAreThePublicServicesAndReverseGeocodingIsOff)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("defaults.json")));
    EXPECT_EQ(WeatherHosts::origin(Host::forecast, prefs), QUrl(QStringLiteral("https://api.open-meteo.com")));
    EXPECT_EQ(WeatherHosts::origin(Host::ipProvider2, prefs), QUrl(QStringLiteral("https://ipwho.is")));
    EXPECT_EQ(WeatherHosts::origin(Host::dwd, prefs), QUrl(QStringLiteral("https://maps.dwd.de")));
    EXPECT_TRUE(WeatherHosts::origin(Host::reverseGeocoding, prefs).isEmpty());
}

TEST(WeatherHosts, OnlyBareHttpsOriginsOrLoopbackHttpAreAccepted)
{
    struct Case { QString text; QString expected; }; // empty expected: the default applies
    const std::vector<Case> cases{
        {QStringLiteral("https://weather.example.org"), QStringLiteral("https://weather.example.org")},
        {QStringLiteral("https://weather.example.org:8443/"), QStringLiteral("https://weather.example.org:8443")},
        {QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("http://127.0.0.1:8080")},
        {QStringLiteral("http://[::1]:9000"), QStringLiteral("http://[::1]:9000")},
        {QStringLiteral("http://localhost:1234"), QStringLiteral("http://localhost:1234")},
        {QStringLiteral("http://weather.example.org"), QString()},
        {QStringLiteral("https://weather.example.org/v1/forecast"), QString()},
        {QStringLiteral("https://user:secret@weather.example.org"), QString()},
        {QStringLiteral("https://weather.example.org/?x=1"), QString()},
        {QStringLiteral("ftp://weather.example.org"), QString()},
        {QStringLiteral("weather.example.org"), QString()},
        {QStringLiteral(""), QString()},
        {QStringLiteral("file:///etc/passwd"), QString()},
    };
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("defaults.json")));
    for (const Case& c : cases) {
        prefs.setValue(WeatherHosts::preferenceKey(Host::forecast), c.text);
        const QUrl expected(c.expected.isEmpty() ? WeatherHosts::defaultOrigin(Host::forecast) : c.expected);
        EXPECT_EQ(WeatherHosts::origin(Host::forecast, prefs), expected) << c.text.toStdString();
    }
}
