/*
 * Checks what each widget kind states about its privacy: what it reads, where that goes and which
 * permission it needs. The tests compare the places where these facts are kept, look up the facts
 * of chosen kinds, and then check the string keys and sentences made from them. WidgetPrivacy::of
 * joins the parts by turning a kind id into the three facts that key() and text() put into words.
 */
#include "model/WidgetPrivacy.h"
#include "model/WidgetRegistry.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace qv;
using WP = WidgetPrivacy;

TEST(WidgetPrivacy, TableMatchesTheCatalogueAndUsesEveryCase)
{
    // Each kind's facts have one home: its own traits, or the table of kinds
    // not built yet.
    QStringList catalogue;
    for (const auto& definition : WidgetRegistry::catalog()) {
        const QString& kind = definition->kind();
        catalogue << kind;
        const WidgetTraits* own = WidgetRegistry::installedTraits(kind);
        // Both sides are booleans, so NE demands that exactly one is true. A kind with facts in
        // both homes fails, and so does a kind with none. The traits pointer may be null, hence
        // the test before the member.
        EXPECT_NE(own && own->privacy, WP::tableKinds().contains(kind)) << kind.toStdString();
    }

    // These two cases belong to custom kinds, as "custom.anything" shows below. The loop visits
    // catalogue kinds only, so they are entered by hand.
    QSet<WP::Reads> reads{WP::Reads::customAddresses};
    QSet<WP::Destination> destinations{WP::Destination::customAddresses};
    QSet<WP::Permission> permissions;
    for (const QString& kind : catalogue) {
        const WP facts = WP::of(kind);
        reads << facts.reads;
        destinations << facts.goesTo;
        permissions << facts.permission;
    }
    // A set counts each case once, so it reaches the length of the full list only if some kind
    // uses every case. A new enum case without a user fails here.
    EXPECT_EQ(reads.size(), WP::allReads().size());
    EXPECT_EQ(destinations.size(), WP::allDestinations().size());
    EXPECT_EQ(permissions.size(), WP::allPermissions().size());
}

TEST(WidgetPrivacy, FactsOfKinds)
{
    using R = WP::Reads;
    using D = WP::Destination;
    using P = WP::Permission;
    struct Case { const char* kind; WP facts; };
    // "analogclock" is a retired id of the clock and must still get an answer.
    const Case cases[] = {
        {"weather", {R::location, D::openMeteo, P::location}},
        {"rainradar", {R::location, D::dwd, P::location}},
        {"custom.anything", {R::customAddresses, D::customAddresses, P::none}},
        {"analogclock", {R::nothing, D::nowhere, P::none}},
        {"revenue", {R::salesKey, D::revenue, P::keychain}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WP::of(c.kind), c.facts) << c.kind;
    // Keys do not follow the case names: dwd gives "radar" and salesKey gives "salesFigures". They
    // cannot be built from the enum.
    EXPECT_EQ(WP::key(D::dwd), "privacy.goes.radar");
    EXPECT_EQ(WP::key(R::salesKey), "privacy.reads.salesFigures");
    EXPECT_EQ(WP::key(D::revenue), "privacy.goes.revenue.pages");
}

TEST(WidgetPrivacy, SentencesSpeakOfThisComputerAndNameTheHostsAsked)
{
    EXPECT_EQ(WP::text(WP::Reads::nothing), "Nothing. It works on this computer without any data.");
    EXPECT_EQ(WP::text(WP::Destination::nowhere, {}), "Nowhere. Nothing leaves this computer.");
    EXPECT_EQ(WP::text(WP::Permission::keychain), "Your key stays in the system keyring");
    EXPECT_EQ(WP::text(WP::Permission::finder), "None");
    for (WP::Reads r : WP::allReads())
        EXPECT_FALSE(WP::text(r).contains("Mac")) << WP::key(r).toStdString();
    // The first member lists the hosts asked for an approximate place; the next three serve the
    // German radar, the United States radar and the street map, as the long sentence at the end
    // shows.
    const WP::Hosts one{{"a.example"}, "radar.example", "noaa.example", "tiles.example", {}};
    for (WP::Destination d : WP::allDestinations())
        EXPECT_FALSE(WP::text(d, one).contains("Mac") || WP::text(d, one).contains("Apple")) << WP::key(d).toStdString();
    // Several hosts are joined with commas and a final "or", while a single host, as in the next
    // check, stands alone.
    EXPECT_TRUE(WP::text(WP::Destination::openMeteo, WP::Hosts{{"a.example", "b.example", "c.example"}, {}, {}, {}, {}})
                    .endsWith("your IP address to a.example, b.example or c.example for an approximate place when no exact one comes"));
    EXPECT_EQ(WP::text(WP::Destination::dwd, one),
              "The map area around the place to the weather service that has its radar (radar.example in Germany, "
              "noaa.example in the United States), and to tiles.example for the street map. Once you allow the "
              "location, your IP address to a.example for an approximate place when no exact one comes");
}
