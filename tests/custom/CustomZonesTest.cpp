/*
 * Checks how place names become time zones, how a token is cut at its place, and how a moment is
 * written in a zone. The parts build on each other: split() hands over a zone found from the text
 * after the "@", and format() takes such a zone. No match and no valid split give an empty
 * optional.
 */
#include "CustomFixture.h"
#include "custom/values/CustomZones.h"

namespace qv {
namespace {

using ZonesTest = test::CustomFixture;

TEST_F(ZonesTest, PlacesToZones)
{
    struct Case {
        const char* place;
        const char* zone; // nullptr: none
    };
    // Case, outer white space and a space in place of an underscore make no difference.
    // Abbreviations stand for a place and not a fixed offset, so PST and pdt give the same zone.
    const Case cases[] = {
        {"Tokyo", "Asia/Tokyo"}, {" tokyo\t", "Asia/Tokyo"}, {"new york", "America/New_York"},
        {"New_York", "America/New_York"}, {"nyc", "America/New_York"}, {"America/New_York", "America/New_York"},
        {"EST", "America/New_York"}, {"PST", "America/Los_Angeles"}, {"pdt", "America/Los_Angeles"},
        {"gmt", "UTC"}, {"UTC", "UTC"}, {"cet", "Europe/Paris"}, {"JST", "Asia/Tokyo"}, {"IST", "Asia/Kolkata"},
        {"AEST", "Australia/Sydney"}, {"Paris", "Europe/Paris"}, {"paris", "Europe/Paris"},
        {"mumbai", "Asia/Kolkata"}, {"san francisco", "America/Los_Angeles"}, {"Europe/Paris", "Europe/Paris"},
        {"Atlantis", nullptr}, {"", nullptr}, {"XYZT", nullptr}, {"@", nullptr},
    };
    for (const auto& c : cases) {
        const auto z = CustomZones::zone(QString::fromUtf8(c.place));
        if (!c.zone) {
            EXPECT_FALSE(z) << c.place;
            continue;
        }
        ASSERT_TRUE(z) << c.place;
        EXPECT_EQ(z->id(), QByteArray(c.zone)) << c.place;
    }
    EXPECT_FALSE(CustomZones::zone(QString(10000, u'a')));
    // Keys come from the last part of each identifier, aliases only where none did.
    EXPECT_EQ(CustomZones::cities().value(QStringLiteral("new_york")), QStringLiteral("America/New_York"));
    // No zone identifier ends in "la", so this key can only come from an alias.
    EXPECT_EQ(CustomZones::cities().value(QStringLiteral("la")), QStringLiteral("America/Los_Angeles"));
}

// The token may hold colons but needs exactly one "@" with text before it. An empty place still
// splits, giving "date" without a zone, so callers have to check the zone separately.
TEST_F(ZonesTest, SplitsPlaceTokens)
{
    const auto s = CustomZones::split(QStringLiteral("time:HH:mm@Tokyo"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->token, QStringLiteral("time:HH:mm"));
    ASSERT_TRUE(s->zone);
    EXPECT_EQ(s->zone->id(), QByteArray("Asia/Tokyo"));
    const auto empty = CustomZones::split(QStringLiteral("date@"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->token, QStringLiteral("date"));
    EXPECT_FALSE(empty->zone);
    EXPECT_FALSE(CustomZones::split(QStringLiteral("@Tokyo")));
    EXPECT_FALSE(CustomZones::split(QStringLiteral("time@a@Tokyo")));
    EXPECT_FALSE(CustomZones::split(QStringLiteral("cpu")));
    EXPECT_TRUE(CustomZones::split(QStringLiteral("weekday@Paris")));
}

// Noon UTC is 21:00 in Tokyo, nine hours ahead. New York shows 08:00 and not 07:00, because
// daylight saving time has begun there by 10 March. An empty pattern gives the short time with a
// narrow no-break space before PM, and an overlong one gives an empty string.
TEST_F(ZonesTest, FormatsInTheZone)
{
    const QDateTime moment = utc(2026, 3, 10, 12, 0);
    EXPECT_EQ(CustomZones::format(moment, QStringLiteral("HH:mm"), *CustomZones::zone(QStringLiteral("Tokyo"))),
              QStringLiteral("21:00"));
    EXPECT_EQ(CustomZones::format(moment, QStringLiteral("HH:mm"), *CustomZones::zone(QStringLiteral("nyc"))),
              QStringLiteral("08:00"));
    EXPECT_EQ(CustomZones::format(moment, QStringLiteral("VV"), *CustomZones::zone(QStringLiteral("PST"))),
              QStringLiteral("America/Los_Angeles"));
    EXPECT_EQ(CustomZones::format(moment, QString(), *CustomZones::zone(QStringLiteral("Tokyo"))),
              QStringLiteral("9:00\u202fPM"));
    EXPECT_TRUE(CustomZones::format(moment, QString(5000, u'y'), *CustomZones::zone(QStringLiteral("Tokyo"))).isEmpty());
    // More patterns than the cache holds: it starts afresh and keeps answering.
    const QTimeZone utcZone = *CustomZones::zone(QStringLiteral("UTC"));
    // The quoted number makes each pattern different while the hour stays 12: for i = 7, HH'7'
    // gives "127".
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(CustomZones::format(moment, QStringLiteral("HH'%1'").arg(i), utcZone), QStringLiteral("12%1").arg(i));
}

} // namespace
} // namespace qv
