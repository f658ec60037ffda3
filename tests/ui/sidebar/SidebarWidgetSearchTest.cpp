/*
 * Gives the search small lists of custom widgets and placed instances and checks which results
 * come back, in what order and with which destination. Names of built-in kinds are read from the
 * registry, so the checks do not depend on their wording. The second half tries blank and unusual
 * queries, which must neither fail nor produce a stack out of unknown kinds.
 */
#include "model/WidgetRegistry.h"
#include "ui/sidebar/SidebarWidgetSearch.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

QStringList titles(const QList<SidebarSearchResult>& hits)
{
    QStringList out;
    for (const auto& hit : hits)
        out.append(hit.title);
    return out;
}

// Only kind, stack and index matter to these tests; size and position are the same filler for each
// instance.
WidgetInstance member(const QString& kind, const QUuid& stack, std::optional<int> index)
{
    return WidgetInstance(QUuid::createUuid(), kind, WidgetSize::small, 0, 0, -1, -1, {}, {}, {}, stack, index);
}

} // namespace

TEST(SidebarWidgetSearch, FindsKindsPlacesCustomWidgetsAndStacks)
{
    const QUuid mine = QUuid::fromString(QStringLiteral("{0a1b2c3d-0000-4000-8000-000000000001}"));
    const QUuid stack = QUuid::createUuid(), lone = QUuid::createUuid();
    // Two entries share one id on purpose. The first title names the widget inside a stack, yet
    // both entries can be found.
    const QList<SidebarCustomWidget> custom{{mine, "My Widget", "star.fill"}, {mine, "Shadowed", "star"}};
    // The stack holds the custom widget at 2, a clock without an index and an unknown kind at 1.
    // The unknown one is left out and the clock goes first, so the title is the clock's name, a
    // dot and "My Widget". "notes" is alone in its stack and makes no stack result.
    const QList<WidgetInstance> instances{member(SidebarWidgetSearch::customKind(mine), stack, 2),
                                          member("clock", stack, std::nullopt), member("nosuchkind", stack, 1),
                                          member("notes", lone, 0)};

    // A stack with two or more members is titled by its known members in order.
    const auto stacks = SidebarWidgetSearch::results(WidgetSearchQuery("my widget"), custom, instances);
    // The custom widget itself ranks first; the stack that contains it is a further hit.
    ASSERT_GE(stacks.size(), 2);
    EXPECT_EQ(stacks[0].title, "My Widget");
    EXPECT_EQ(stacks[0].destination, SidebarSearchResult::Destination(SidebarSearchResult::Custom{mine}));
    EXPECT_EQ(stacks[0].subtitle, std::optional<QString>("Custom Widgets"));
    const QString clockName = WidgetRegistry::definition("clock")->metadata.displayName;
    EXPECT_TRUE(titles(stacks).contains(clockName + QStringLiteral(" \u00B7 My Widget"))) << titles(stacks).join('|').toStdString();

    // A custom widget is found by its kind too (both copies of the id are listed).
    const auto byKind = SidebarWidgetSearch::results(WidgetSearchQuery("custom.0a1b2c3d"), custom, {});
    ASSERT_EQ(byKind.size(), 2);
    EXPECT_EQ(byKind[0].title, "My Widget");
    EXPECT_EQ(byKind[0].badgeID, "");

    // Places of the window and built-in kinds.
    const auto lock = SidebarWidgetSearch::results(WidgetSearchQuery("Lock Screen"), {}, {});
    ASSERT_FALSE(lock.isEmpty());
    EXPECT_EQ(lock[0].destination, SidebarSearchResult::Destination(ConfigSection::of(ConfigSection::Kind::lockScreen)));
    const auto clock = SidebarWidgetSearch::results(WidgetSearchQuery(clockName), {}, {});
    ASSERT_FALSE(clock.isEmpty());
    EXPECT_EQ(clock[0].widgetKind(), std::optional<QString>("clock"));
}

TEST(SidebarWidgetSearch, OddQueriesGiveNothingOrFinishQuietly)
{
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t\n")})
        EXPECT_TRUE(SidebarWidgetSearch::results(WidgetSearchQuery(blank), {}, {}).isEmpty());
    const QUuid stack = QUuid::createUuid();
    // Two members would be enough for a stack, but neither kind is known, so there is nothing to
    // title it with.
    const QList<WidgetInstance> unknown{member("nope", stack, 0), member("gone", stack, 1)};
    // A very long text, emoji, one letter under three combining marks, Hebrew letters and plain
    // nonsense. Some could match a built-in entry, so the loop rules out stacks only.
    for (const QString& odd : {QString(10000, QLatin1Char('x')), QStringLiteral("🙂🕰️"), QStringLiteral("e\u0301\u0301\u0301"),
                               QStringLiteral("\u05E9\u05E2\u05D5\u05DF"), QStringLiteral("zzqqxx nothing")}) {
        const auto hits = SidebarWidgetSearch::results(WidgetSearchQuery(odd), {}, unknown);
        for (const auto& hit : hits)
            EXPECT_FALSE(std::holds_alternative<SidebarSearchResult::Stack>(hit.destination));
    }
    // This query matches no entry at all, so here the whole list must be empty.
    EXPECT_TRUE(SidebarWidgetSearch::results(WidgetSearchQuery("zzqqxx nothing"), {}, unknown).isEmpty());
}
