/*
 * Tests the registry that turns a kind id into its definition, traits, limits, labels and
 * category. Lookups pass through several rules on the way: held kinds stay hidden unless a switch
 * is on, retired ids lead to their successors, and custom ids go to a provider. That switch, the
 * provider and the installed traits are state shared by the whole process, so a test that changes
 * one of them puts it back before it ends.
 */
#include "DefinitionKinds.h"
#include "model/CustomWidgetProvider.h"
#include "model/RetiredKind.h"
#include "model/WidgetRegistry.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Sets the switch for held kinds for the length of a scope, so it is reset even when an ASSERT
// returns early. The destructor sets false and not the earlier value; false is what the tests
// without a guard count on.
class HeldShown {
public:
    explicit HeldShown(bool shows) { WidgetRegistry::setShowsHeldWidgetsForTesting(shows); }
    ~HeldShown() { WidgetRegistry::setShowsHeldWidgetsForTesting(false); }
};

// Gives each instance a fresh id and the small size, as the label tests depend on the kind and its
// settings alone.
WidgetInstance withSettings(const char* kind, WidgetSettings settings)
{
    WidgetInstance i(QUuid::createUuid(), QString::fromLatin1(kind), WidgetSize::small);
    i.settings = std::move(settings);
    return i;
}

} // namespace

TEST(WidgetRegistry, CatalogueHoldsEveryKindOnceWithSoundMetadata)
{
    const auto& catalog = WidgetRegistry::catalog();
    // A new kind changes this number and also the totals of 64 and 66 in the test of held kinds.
    ASSERT_EQ(catalog.size(), 66);
    QSet<QString> seen;
    for (const auto& def : catalog) {
        const WidgetMetadata& m = def->metadata;
        SCOPED_TRACE(m.kind.toStdString());
        EXPECT_FALSE(seen.contains(m.kind));
        seen.insert(m.kind);
        EXPECT_FALSE(m.displayName.isEmpty());
        EXPECT_FALSE(m.symbol.isEmpty());
        // A default size missing from the allowed ones would give a new widget a size that its
        // kind does not offer.
        EXPECT_TRUE(m.allowedSizes.contains(m.defaultSize));
        EXPECT_FALSE(def->makeView); // views arrive with each kind's own widget
        // Every kind's category has one home: the kind's own traits, or one
        // member list of the kinds not built yet.
        const WidgetTraits* own = WidgetRegistry::installedTraits(m.kind);
        // Counts the places that claim the kind. Its own category adds one and each member list
        // that holds it adds another, so 0 means it was forgotten and 2 means it is listed twice.
        int homes = own && own->category ? 1 : 0;
        for (auto c : WidgetCategories::allCases())
            homes += WidgetCategories::members().value(c).count(m.kind);
        EXPECT_EQ(homes, 1);
    }
    // The first and last kinds are fixed because catalogue order can be seen elsewhere: groups
    // keep it, and search uses it to place equal matches.
    EXPECT_EQ(catalog.first()->kind(), QStringLiteral("clock"));
    EXPECT_EQ(catalog.last()->kind(), QStringLiteral("mirror"));
    const auto& weather = WidgetRegistry::definition(QStringLiteral("weather"))->metadata;
    EXPECT_EQ(weather.displayName, QStringLiteral("Weather"));
    EXPECT_EQ(weather.allowedSizes.size(), 10);
    EXPECT_EQ(weather.refresh, RefreshCadence::every(60));
    EXPECT_EQ(weather.permissions, QList<WidgetPermission>{WidgetPermission::weather});
    const auto& network = WidgetRegistry::definition(QStringLiteral("network"))->metadata;
    EXPECT_EQ(network.allowedSizes[2], WidgetSize::banner); // declared order, not size order
}

TEST(WidgetRegistry, HeldKindsShowOnlyWhenAsked)
{
    {
        HeldShown shown(false);
        // Two of the 66 catalogue kinds are held. While hidden they are missing from all() and
        // definition() finds nothing for them, yet catalog() still holds them.
        EXPECT_EQ(WidgetRegistry::all().size(), 64);
        EXPECT_FALSE(WidgetRegistry::definition(QStringLiteral("companion")));
        EXPECT_TRUE(WidgetRegistry::isHeldNow(QStringLiteral("ambientsound")));
    }
    HeldShown shown(true);
    EXPECT_EQ(WidgetRegistry::all().size(), 66);
    // With the switch on, held kinds return to their catalogue positions and are not added at the
    // end, so the two lists must agree in order too.
    EXPECT_EQ(test::kinds(WidgetRegistry::all()), test::kinds(WidgetRegistry::catalog()));
    ASSERT_TRUE(WidgetRegistry::definition(QStringLiteral("companion")));
    EXPECT_TRUE(WidgetRegistry::definition(QStringLiteral("companion"))->metadata.chromeless);
}

TEST(WidgetRegistry, RetiredKindsMapToTheirSuccessors)
{
    // Both ids must lead to the same definition, not to two that look alike.
    EXPECT_EQ(WidgetRegistry::definition(QStringLiteral("analogclock")),
              WidgetRegistry::definition(QStringLiteral("clock")));
    EXPECT_EQ(WidgetRegistry::definition(QStringLiteral("weatherdashboard"))->kind(), QStringLiteral("weather"));
    // Ids are matched by exact case, so "Clock" is an unknown kind.
    EXPECT_FALSE(WidgetRegistry::definition(QStringLiteral("Clock")));
}

TEST(WidgetRegistry, CustomKindsGoToTheCustomStore)
{
    struct Provider : CustomWidgetProvider {
        QStringList asked;
        std::shared_ptr<const WidgetDefinition> widgetDefinition(const QString& kind) override
        {
            asked.append(kind);
            return nullptr;
        }
        bool isHealthy() const override { return true; }
    } provider;
    // No provider is set yet, so this lookup must end quietly without a definition.
    EXPECT_FALSE(WidgetRegistry::definition(QStringLiteral("custom.not an id")));
    WidgetRegistry::setCustomProvider(&provider);
    EXPECT_FALSE(WidgetRegistry::definition(QStringLiteral("custom.not an id")));
    // The registry was given the address of a local object, so it has to be cleared before the
    // test function returns.
    WidgetRegistry::setCustomProvider(nullptr);
    // Exactly one entry: the lookup made while the provider was set reached it, with the id
    // unchanged.
    EXPECT_EQ(provider.asked, QStringList{QStringLiteral("custom.not an id")});
}

TEST(WidgetRegistry, InstanceLimitsAndContentKeys)
{
    struct Case {
        const char* kind;
        int limit;
    };
    // Unknown ids get a limit of 1. "Clock" is such an id and gets 1, where "clock" gets 3. Any id
    // with the custom prefix gets 5.
    for (Case c : {Case{"custom.anything", 5}, Case{"clock", 3}, Case{"Clock", 1}, Case{"shortcut", 6},
                   Case{"stickynote", 5}, Case{"yearprogress", 4}, Case{"rainradar", 2}, Case{"clipboard", 1},
                   Case{"nosuchkind", 1}})
        EXPECT_EQ(WidgetRegistry::maxInstances(QString::fromLatin1(c.kind)), c.limit) << c.kind;

    const auto sticky = WidgetRegistry::contentKeys(QStringLiteral("stickynote"));
    EXPECT_EQ(sticky.size(), 9);
    // The numbered keys stop at note5, in step with the limit of 5 sticky notes above.
    EXPECT_TRUE(sticky.contains(QStringLiteral("note5")));
    EXPECT_FALSE(sticky.contains(QStringLiteral("note6")));
    EXPECT_EQ(WidgetRegistry::contentKeys(QStringLiteral("stopwatch")).size(), 6);
    EXPECT_TRUE(WidgetRegistry::contentKeys(QStringLiteral("worldclock")).isEmpty());
}

TEST(WidgetRegistry, CopyLabels)
{
    using Opt = std::optional<QString>;
    struct Case {
        WidgetInstance instance;
        // No label and an empty label are different answers. A worldclock with an empty zone gives
        // an empty text, but one without a zone gives nullopt.
        Opt label;
    };
    // Paths and zones are cut to their last part, so "/home/me/Projects/" gives Projects despite
    // the closing slash. A web address gives its host even without a scheme, while an ftp address
    // gives nothing. An empty repository path counts as none, unlike an empty countdown title.
    const Case cases[] = {
        {withSettings("folder", {}), QStringLiteral("Desktop")},
        {withSettings("folder", {{"path", "/home/me/Projects/"}}), QStringLiteral("Projects")},
        {withSettings("worldclock", {{"zone", "America/New_York"}}), QStringLiteral("New_York")},
        {withSettings("worldclock", {{"zone", ""}}), QString()},
        {withSettings("worldclock", {}), std::nullopt},
        {withSettings("web", {{"url", "example.com/page"}}), QStringLiteral("example.com")}, // the page's host, as the tile loads it
        {withSettings("web", {{"url", "ftp://files.example.org"}}), std::nullopt},
        {withSettings("web", {{"url", "https://news.example.org/a"}}), QStringLiteral("news.example.org")},
        {withSettings("countdown", {{"title", ""}}), QString()},
        {withSettings("stocks", {{"symbol", "ACME"}}), QStringLiteral("ACME")},
        {withSettings("gitstatus", {{"repositoryPath", ""}}), std::nullopt},
        {withSettings("photos", {{"folder", "Pictures/Trips"}}), QStringLiteral("Trips")},
        {withSettings("notes", {{"title", "x"}}), std::nullopt},
        {withSettings("readinglist", {}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WidgetRegistry::copyLabel(c.instance), c.label) << c.instance.kind.toStdString();

}

TEST(WidgetRegistry, InstalledTraitsReplaceTheTableAndRetiredKindsShareThem)
{
    // Installed traits replace what the kind answered before.
    const WidgetTraits before = WidgetRegistry::traits(QStringLiteral("companion"));
    // The count shows that the kind has something to lose, so the empty list after the
    // installation below means something.
    EXPECT_EQ(before.showcases.size(), 1);
    EXPECT_FALSE(WidgetRegistry::traits(QStringLiteral("nosuchkind")).showsOnLockScreen);
    // Traits can be installed only for a kind the registry knows, and the result tells the caller
    // whether it happened.
    EXPECT_FALSE(WidgetRegistry::installTraits(QStringLiteral("nosuchkind"), {}));

    WidgetTraits own;
    own.contentKeys = {QStringLiteral("links")};
    // storedText makes a label function that reads the named setting, so {"first", "a"} is
    // labelled "a".
    own.copyLabel = WidgetTraits::storedText(QStringLiteral("first"));
    ASSERT_TRUE(WidgetRegistry::installTraits(QStringLiteral("companion"), own));
    EXPECT_EQ(WidgetRegistry::contentKeys(QStringLiteral("companion")), QSet<QString>{QStringLiteral("links")});
    // The new traits replace the old ones as a whole. A member left unset in them is empty
    // afterwards and is not filled from the earlier traits.
    EXPECT_TRUE(WidgetRegistry::traits(QStringLiteral("companion")).showcases.isEmpty());
    EXPECT_EQ(WidgetRegistry::copyLabel(withSettings("companion", {{"first", "a"}})), QStringLiteral("a"));
    // Puts the saved traits back, because later tests in the same process read the same registry.
    ASSERT_TRUE(WidgetRegistry::installTraits(QStringLiteral("companion"), before));

    // "weatherdashboard" is weather: the same fixed frame.
    EXPECT_EQ(WidgetRegistry::traits(QStringLiteral("weatherdashboard")).fixedFrames,
              WidgetRegistry::traits(QStringLiteral("weather")).fixedFrames);
    EXPECT_EQ(RetiredKind::current(QStringLiteral("analogclock")), QStringLiteral("clock"));
    // An id that was never retired comes back unchanged, so callers need not check first.
    EXPECT_EQ(RetiredKind::current(QStringLiteral("clock")), QStringLiteral("clock"));
}

TEST(WidgetCategory, KindsAndGroups)
{
    EXPECT_EQ(WidgetCategories::of(QStringLiteral("sensoruse")), WidgetCategory::ambient);
    EXPECT_EQ(WidgetCategories::of(QStringLiteral("custom.6F9619FF-8B86-D011-B42D-00C04FC964FF")),
              WidgetCategory::tools);
    // Tools is the answer for custom kinds and also the fallback for unknown ids.
    EXPECT_EQ(WidgetCategories::of(QStringLiteral("nosuchkind")), WidgetCategory::tools);

    const auto groups = WidgetRegistry::grouped();
    // The loop and the checks below index up to 5, so a shorter list must end the test here.
    ASSERT_EQ(groups.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(groups[i].first, WidgetCategories::allCases()[i]);
    EXPECT_EQ(groups[5].second.size(), 10); // ambient without the held kinds
    // Within a group the catalogue order holds, not the member-list order.
    EXPECT_EQ(test::kinds(groups[0].second).mid(0, 3),
              (QStringList{QStringLiteral("clock"), QStringLiteral("weather"), QStringLiteral("airquality")}));
    EXPECT_EQ(test::kinds(groups[3].second).first(), QStringLiteral("simpleclock"));
}
