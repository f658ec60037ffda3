// The Interactive card on a kind's page and its Show me button driving the
// page's film on the stage.

#include "host/InteractionDemoPlayer.h"
#include "model/InteractionDemo.h"
#include "host/WidgetHostView.h"
#include "model/WidgetRegistry.h"
#include "widgets/WidgetViews.h"
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "ui/detail/WidgetDetailPane.h"
#include "ui/detail/WidgetInteractionCard.h"
#include "ui/detail/WidgetPreviewStage.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The cards built directly in this file share this theme; the page tests use the fixture's store
// instead.
const Theme chrome = Theme::windowChrome(false, false);

TEST(InteractionCard, RowsChipsAndButton)
{
    int plays = 0;
    // The callback only counts, so no player is involved; the setState calls below take the place
    // of a running film.
    WidgetInteractionCard news(QStringLiteral("news"), chrome, [&plays] { ++plays; });
    ASSERT_TRUE(news.hasSteps());
    ASSERT_EQ(news.stepCount(), 2);
    EXPECT_EQ(news.stepText(0)->text(), QStringLiteral("Read on through the headlines."));
    // Both chips take the wider one's width, so both texts start at one x.
    const double widest = std::max(WidgetInteractionCard::chipSize(WidgetInteractionGuide::Gesture::scroll).width(),
                                   WidgetInteractionCard::chipSize(WidgetInteractionGuide::Gesture::click).width());
    // The width is rounded up to whole pixels, so a widest chip of 61.2 gives 62 and is not cut.
    EXPECT_EQ(news.chip(0)->width(), int(std::ceil(widest)));
    EXPECT_EQ(news.chip(1)->width(), news.chip(0)->width());
    // Layout places the labels once the card is shown and events have run. Before that, equal x
    // values would prove nothing about alignment.
    news.resize(600, news.sizeHint().height());
    news.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(news.stepText(0)->x(), news.stepText(1)->x());

    ASSERT_TRUE(news.playButton());
    EXPECT_EQ(news.playButton()->text(), QStringLiteral("Show me"));
    // Taken while the longer text shows, then compared after the switch to the shorter one.
    const int width = news.playButton()->width();
    news.setState(1, true);
    EXPECT_EQ(news.litStep(), 1);
    EXPECT_EQ(news.playButton()->text(), QStringLiteral("Stop"));
    EXPECT_EQ(news.playButton()->width(), width) << "the button stays under the pointer";
    // The row number is still passed here, so the false flag alone has to clear the lit row.
    news.setState(1, false);
    EXPECT_FALSE(news.litStep()) << "no row lights without a film";
    EXPECT_EQ(news.playButton()->text(), QStringLiteral("Show me"));
    news.playButton()->click();
    // Exactly one: the setState calls changed the button without running the action.
    EXPECT_EQ(plays, 1);

    // An empty function leaves the steps but no button. The same kind had a button above, so the
    // missing action is the only cause.
    WidgetInteractionCard noAction(QStringLiteral("news"), chrome, {});
    EXPECT_TRUE(noAction.hasSteps());
    EXPECT_FALSE(noAction.playButton());
    // The reverse case: an action is given, so the missing button comes from the kind.
    WidgetInteractionCard held(QStringLiteral("ambientsound"), chrome, [] {});
    EXPECT_TRUE(held.hasSteps());
    EXPECT_FALSE(held.playButton()) << "steps but no film";
    WidgetInteractionCard clock(QStringLiteral("clock"), chrome, [] {});
    EXPECT_FALSE(clock.hasSteps());
    EXPECT_FALSE(clock.playButton());
}

// Resets the shared preferences around each test. The constructor body runs after the members are
// built and the destructor body before they go, so both resets happen while the scoped data home
// exists.
class InteractionPageTest : public ::testing::Test {
protected:
    InteractionPageTest() { Preferences::resetStandard(); }
    ~InteractionPageTest() override { Preferences::resetStandard(); }

    // Must stay the first member: the grid builds its path from it, and members are destroyed in
    // reverse order, so the home outlives both stores.
    test::ScopedDataHome home;
    GridStore grid{home.path() + QStringLiteral("/grid.json")};
    ThemeStore theme{ThemeStore::Illustration{}, Theme::defaultTheme()};
};

TEST_F(InteractionPageTest, ShowMePlaysTheFilmOnTheStageAndStopEndsIt)
{
    // The page gets pointers to the fixture's stores; as a local it is destroyed before them.
    WidgetDetailPane page(QStringLiteral("calendar"), {&grid, &theme, nullptr, nullptr, false});
    page.resize(980, 940);
    page.show();
    QCoreApplication::processEvents();
    WidgetInteractionCard* card = page.interactionCard();
    ASSERT_TRUE(card && card->playButton());
    InteractionDemoPlayer* player = page.demoPlayer();
    ASSERT_TRUE(player);

    card->playButton()->click();
    // No events are processed after the click, so the film has to start within the click itself.
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(page.stage()->showsDemo());
    EXPECT_TRUE(page.stage()->host()->environment().interactionDemo);
    EXPECT_EQ(card->playButton()->text(), QStringLiteral("Stop"));
    // The point beat lights the first row once it starts.
    QTRY_COMPARE_WITH_TIMEOUT(card->litStep(), std::optional<int>(0), 3000);

    card->playButton()->click();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(page.stage()->host()->environment().interactionDemo);
    EXPECT_EQ(card->playButton()->text(), QStringLiteral("Show me"));
    EXPECT_FALSE(card->litStep());
    // Nothing of the film reached the grid.
    EXPECT_TRUE(grid.layout().instances.isEmpty());

    // Leaving the page ends its film.
    card->playButton()->click();
    // Confirms the second run began; otherwise the check after hiding would pass on a player that
    // was already stopped.
    EXPECT_TRUE(player->isPlaying());
    page.hide();
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(InteractionPageTest, TheTilePublishesItsControlsOnlyWhileAFilmShows)
{
    registerBuiltInWidgetViews();
    // The registry is shared by the whole process, so the guard puts empty views back for each
    // kind, even when a failed ASSERT returns early.
    const auto restore = qScopeGuard([] {
        for (const WidgetDefinitionPtr& definition : WidgetRegistry::catalog())
            WidgetRegistry::installViews(definition->kind(), {}, {});
    });
    ViewEnvironment env;
    env.themeStore = &theme;
    env.showsDemoContent = true;
    const WidgetInstance calendar(QUuid::createUuid(), QStringLiteral("calendar"), WidgetSize::large, 0, 0, -1, -1, {},
                                  {}, WidgetSettings{});
    WidgetHostView off(calendar, false, env);
    off.resize(off.tileSize().toSize());
    // Paints the tile without showing it. The picture is dropped; only the anchors read afterwards
    // matter.
    off.grab();
    EXPECT_TRUE(off.demoAnchors().isEmpty());

    // The only difference between the two hosts, so the anchors must come from this flag.
    env.interactionDemo = true;
    WidgetHostView on(calendar, false, env);
    on.resize(on.tileSize().toSize());
    on.grab();
    const auto anchors = on.demoAnchors();
    // Has to stop the test: value() gives (0, 0) for a missing name, and that point would pass the
    // bounds check below.
    ASSERT_TRUE(anchors.contains(QStringLiteral("monthNext")));
    const QPointF next = anchors.value(QStringLiteral("monthNext"));
    EXPECT_TRUE(QRectF(QPointF(), on.tileSize()).contains(next));
    // The film's next-month click aims at the right of the header.
    EXPECT_GT(next.x(), on.tileSize().width() * 0.6);
    // On a tile 300 by 300 the point must lie right of x 180 and above y 90.
    EXPECT_LT(next.y(), on.tileSize().height() * 0.3);
}

// Every beat that names controls finds one of them on its kind's tile as the
// film shows it at that moment (else its pointer falls back to a fixed point).
TEST_F(InteractionPageTest, EveryFilmBeatFindsOneOfItsControls)
{
    registerBuiltInWidgetViews();
    const auto restore = qScopeGuard([] {
        for (const WidgetDefinitionPtr& definition : WidgetRegistry::catalog())
            WidgetRegistry::installViews(definition->kind(), {}, {});
    });
    int films = 0;
    for (const WidgetDefinitionPtr& definition : WidgetRegistry::catalog()) {
        const auto demo = InteractionDemo::script(definition->kind());
        if (!demo)
            continue;
        ++films;
        for (int b = 0; b < demo->beats.size(); ++b) {
            const InteractionDemo::Beat& beat = demo->beats.at(b);
            // Pairs a frame index with the names wanted then. Frame -1 stands before the beat's
            // first frame; glide names are looked up at the last one, so 3 frames give index 2.
            QList<std::pair<int, QStringList>> moments;
            if (!beat.anchors.isEmpty())
                moments.append({-1, beat.anchors});
            if (!beat.glideAnchors.isEmpty())
                moments.append({int(beat.frames.size()) - 1, beat.glideAnchors});
            for (const auto& [frame, names] : moments) {
                // Computes the film's state at that moment without playing it; its settings then
                // go into a fresh tile, so nothing carries over between moments.
                const DemoState still = InteractionDemoPlayer::still(*demo, b, frame);
                ViewEnvironment env;
                env.themeStore = &theme;
                env.showsDemoContent = true;
                env.interactionDemo = true;
                const WidgetInstance instance(QUuid::createUuid(), definition->kind(), demo->size, 0, 0, -1, -1, {}, {},
                                              still.tileSettings());
                WidgetHostView host(instance, false, env);
                host.resize(host.tileSize().toSize());
                host.grab();
                const auto anchors = host.demoAnchors();
                // The names are alternatives, so one match is enough.
                const bool found = std::any_of(names.cbegin(), names.cend(),
                                               [&anchors](const QString& n) { return anchors.contains(n); });
                // EXPECT lets the loop go on, so one run lists all failing beats.
                EXPECT_TRUE(found) << definition->kind().toStdString() << " beat " << b << " frame " << frame
                                   << " publishes none of " << names.join(u' ').toStdString() << "; it has "
                                   << QStringList(anchors.keys()).join(u' ').toStdString();
            }
        }
    }
    // Keeps the loop from passing with no scripts found. Update it when a catalogue kind gains or
    // loses its film.
    EXPECT_EQ(films, 37);
}

} // namespace
