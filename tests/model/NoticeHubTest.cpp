/*
 * Checks how the hub delivers notices and how sticky note settings are read when they are out of
 * range. The hub test registers observers against context objects, destroys one of them, posts
 * once and compares what was heard. The other tests call static readers on small settings maps and
 * share no state.
 */
#include "model/NoticeHub.h"
#include "model/StickyNotes.h"

#include <gtest/gtest.h>
#include <memory>

using namespace qv;

TEST(NoticeHub, DeliversAtOnceInOrderToLivingObserversOfTheName)
{
    NoticeHub hub;
    QStringList seen;
    QObject first, other;
    // Held by pointer so that this context object can die before the post while the hub lives on.
    auto gone = std::make_unique<QObject>();
    hub.observe(Notices::selectWidget, &first, [&](const HubNotice& n) {
        seen << QStringLiteral("first ") + Notices::text(n.userInfo, QStringLiteral("kind"));
        // An observer added while delivering hears the next notice, not this one.
        hub.observe(Notices::selectWidget, &other, [&](const HubNotice&) { seen << QStringLiteral("late"); });
    });
    hub.observe(Notices::selectWidget, gone.get(), [&](const HubNotice&) { seen << QStringLiteral("gone"); });
    hub.observe(Notices::selectGlass, &other, [&](const HubNotice&) { seen << QStringLiteral("glass"); });
    gone.reset();

    hub.post(Notices::selectWidget, {{QStringLiteral("kind"), QStringLiteral("clock")}});
    // A single entry rules out the observer whose object is gone, the one under another name and
    // the one added during delivery.
    EXPECT_EQ(seen, QStringList{QStringLiteral("first clock")});
}

TEST(NoticeHub, NonTextValuesReadAsEmptyText)
{
    // The number 42 must not be turned into "42"; it reads the same as a missing key.
    const QVariantMap info{{QStringLiteral("id"), 42}, {QStringLiteral("kind"), QStringLiteral("clock")}};
    EXPECT_EQ(Notices::text(info, QStringLiteral("id")), QString());
    EXPECT_EQ(Notices::text(info, QStringLiteral("missing")), QString());
    EXPECT_EQ(Notices::text(info, QStringLiteral("kind")), QStringLiteral("clock"));
}

TEST(StickyNotesReading, PagesAndTheActivePageAreClamped)
{
    // Settings, expected count, expected active index. In the third case nine pages are cut to
    // six, and index 7 is then held to the last page, 5.
    const std::vector<std::tuple<WidgetSettings, int, int>> cases = {
        {{}, 1, 0},
        {{{"noteCount", "3"}, {"activeNote", "2"}}, 3, 2},
        {{{"noteCount", "9"}, {"activeNote", "7"}}, 6, 5},
        {{{"noteCount", "two"}, {"activeNote", "1"}}, 1, 0},
        {{{"noteCount", "4"}, {"activeNote", "-3"}}, 4, 0},
    };
    for (const auto& [settings, count, active] : cases) {
        EXPECT_EQ(StickyNotes::count(settings), count);
        EXPECT_EQ(StickyNotes::activeIndex(settings), active);
    }
    const WidgetSettings s{{"text", "legacy"}, {"note1", "second"}};
    EXPECT_EQ(StickyNotes::text(s, 0), QStringLiteral("legacy"));
    EXPECT_EQ(StickyNotes::text(s, 1), QStringLiteral("second"));
    EXPECT_EQ(StickyNotes::text(s, 2), QString());
    EXPECT_EQ(StickyNotes::text(WidgetSettings{{"note0", "new"}, {"text", "old"}}, 0), QStringLiteral("new"));
}
