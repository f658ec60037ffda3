/*
 * Drives the complete page with real widgets, clicks, mouse events, resizes and paints, and checks
 * what it shows and what reaches the grid. The fixture owns the stores and the placement port and
 * hands the stores to a page through a Context; tests that depend on animation add an AppSettings,
 * whose window visibility and energy mode steer the stage. Frame tests watch paint events on the
 * stage or its hosted tile while the event loop runs. Layout tests compare positions after pending
 * events have been processed.
 */
#include "desktop/DesktopPlacementPort.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "support/PaintCounter.h"
#include "support/TestEnv.h"
#include "ui/detail/WidgetDetailModel.h"
#include "ui/detail/WidgetDetailPane.h"
#include "ui/detail/WidgetInteractionCard.h"
#include "ui/detail/WidgetPreviewStage.h"
#include "ui/kit/LiveAnimationCard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Members are built in the order grid, theme, port after home, since each relies on earlier ones.
// The constructor body then resets the shared preferences and installs the port, so no test starts
// with settings left by another.
class DetailPaneTest : public ::testing::Test {
protected:
    DetailPaneTest()
    {
        Preferences::resetStandard();
        PlacementPort::install(&port);
    }
    ~DetailPaneTest() override
    {
        // The destructor body runs before the members go, so the port is cancelled and uninstalled
        // while it, the grid and the theme still exist.
        port.cancel();
        PlacementPort::install(nullptr);
        Preferences::resetStandard();
    }

    test::ScopedDataHome home;
    GridStore grid{home.path() + QStringLiteral("/grid.json")};
    ThemeStore theme{ThemeStore::Illustration{}, Theme::defaultTheme()};
    // The desktop's side of a placement, as the application installs it.
    DesktopPlacementPort port{grid, theme};
    test::ReviewPictureDir pictures{"QV_DETAIL_PICTURES"};

    // Passes pointers to the fixture's stores, so a page must not outlive the fixture. A test that
    // needs AppSettings sets that field itself.
    WidgetDetailPane::Context context() { return {&grid, &theme, nullptr, nullptr, false}; }

    // A shown page of a kind whose stage follows the given preferences.
    std::unique_ptr<WidgetDetailPane> shownPage(const QString& kind, AppSettings& settings)
    {
        // The page keeps a pointer to the caller's settings; callers declare them before the page
        // so that they are destroyed after it.
        WidgetDetailPane::Context c = context();
        c.settings = &settings;
        auto page = std::make_unique<WidgetDetailPane>(kind, c);
        page->resize(980, 940);
        page->show();
        return page;
    }

    void save(QWidget& page, const QString& name)
    {
        // The taller size shows more of the page in one picture, and pending events must run so
        // the layout has settled before the grab. As the page stays resized, tests call this last.
        page.resize(980, 1500);
        QCoreApplication::processEvents();
        page.grab().save(pictures.filePath(name));
    }
};

TEST_F(DetailPaneTest, ADraftPageOffersTheKindsSizesAndPlaces)
{
    WidgetDetailPane page(QStringLiteral("textdiff"), context());
    page.resize(980, 940);
    page.show();
    EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("badge")));
    EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("title"))->findChild<QLabel*>()->text(),
              WidgetRegistry::definition(QStringLiteral("textdiff"))->metadata.displayName);
    EXPECT_EQ(page.sizeButton(WidgetSize::grand)->text(), QStringLiteral("4×3"));
    EXPECT_EQ(page.sizeButton(WidgetSize::extraLarge)->text(), QStringLiteral("6×4"));
    // The draft starts on the kind's preview size, which is grand for textdiff.
    EXPECT_TRUE(page.sizeButton(WidgetSize::grand)->isChecked());
    // isVisibleTo asks whether the button would show along with the page, so the answer does not
    // depend on the window's own state.
    EXPECT_FALSE(page.removeButton()->isVisibleTo(&page));
    EXPECT_EQ(page.placeButton()->accessibleName(), QStringLiteral("Place on Desktop"));
    EXPECT_TRUE(page.placementHint()->isVisibleTo(&page));
    EXPECT_FALSE(page.copyPicker()->isVisibleTo(&page));

    // A size choice redraws the stage and writes nothing.
    const int before = page.stage()->height();
    page.sizeButton(WidgetSize::extraLarge)->click();
    EXPECT_EQ(page.model().size(), WidgetSize::extraLarge);
    EXPECT_NE(page.stage()->height(), before);
    EXPECT_TRUE(grid.layout().instances.isEmpty());
    // Stronger than an empty layout: choosing a size must not cause even an empty grid to be
    // saved.
    EXPECT_FALSE(QFile::exists(grid.filePath()));
    save(page, QStringLiteral("textdiff-draft.png"));
}

TEST_F(DetailPaneTest, AKindAtItsLimitShowsTheLimitDimmedWithoutHint)
{
    // The calendar's limit is one, so a single copy fills it.
    grid.addFree(QStringLiteral("calendar"), WidgetSize::large, std::nullopt, QPointF(100, 600));
    WidgetDetailPane page(QStringLiteral("calendar"), context());
    page.show();
    EXPECT_TRUE(page.removeButton()->isVisibleTo(&page));
    EXPECT_EQ(page.placeButton()->accessibleName(), QStringLiteral("Limit reached: 1 of 1 on Desktop"));
    EXPECT_FALSE(page.placeButton()->isEnabled());
    // The dimming is an opacity effect on the button, and the cast relies on that type.
    EXPECT_DOUBLE_EQ(static_cast<QGraphicsOpacityEffect*>(page.placeButton()->graphicsEffect())->opacity(), 0.62);
    EXPECT_FALSE(page.placementHint()->isVisibleTo(&page));

    // The trash button turns the copy back into a draft.
    page.removeButton()->click();
    EXPECT_TRUE(grid.layout().instances.isEmpty());
    // The same page updates itself when the grid changes; it is not built again.
    EXPECT_EQ(page.placeButton()->accessibleName(), QStringLiteral("Place on Desktop"));
    EXPECT_FALSE(page.removeButton()->isVisibleTo(&page));
}

TEST_F(DetailPaneTest, AnUnknownKindHasNoBadgeAndOnlyTheSmallSize)
{
    WidgetDetailPane page(QStringLiteral("nokind"), context());
    EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("badge")));
    EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("title"))->findChild<QLabel*>()->text(), QStringLiteral("nokind"));
    // sizeButton returns null for a size the kind does not offer, so the pointer itself is the
    // answer.
    EXPECT_TRUE(page.sizeButton(WidgetSize::small));
    EXPECT_FALSE(page.sizeButton(WidgetSize::large));
    // The draft is still large although no button stands for that size.
    EXPECT_EQ(page.model().instance().size, WidgetSize::large);
    save(page, QStringLiteral("nokind.png"));
}

TEST_F(DetailPaneTest, CopiesShowAsNumberedChipsByOrder)
{
    // A very long city goes to the second copy, so the picture shows how a chip copes with a text
    // far wider than usual.
    const QString longCity = QStringLiteral("Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch");
    for (int i = 0; i < 3; ++i)
        grid.addFree(QStringLiteral("clock"), WidgetSize::wide,
                     i == 1 ? WidgetSettings{{QStringLiteral("city"), longCity}} : WidgetSettings{},
                     QPointF(100 + 300 * i, 600));
    // The last added comes first by order.
    grid.updateInstance(grid.layout().instances[2].id, [](WidgetInstance& i) { i.order = -1; });
    // The update changed the order, not the place in the list: the copy is still at index 2 but
    // now ranks first. The chips therefore run through indexes 2, 0 and 1, which is why chip 3
    // selects index 1 below.
    const QUuid first = grid.layout().instances[2].id;
    WidgetDetailPane page(QStringLiteral("clock"), context());
    page.show();
    EXPECT_TRUE(page.copyPicker()->isVisibleTo(&page));
    EXPECT_EQ(page.model().placed()->id, first);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(page.findChild<QAbstractButton*>(QStringLiteral("copy-%1").arg(n))) << n;
    auto* third = page.findChild<QAbstractButton*>(QStringLiteral("copy-3"));
    third->click();
    EXPECT_EQ(page.model().placed()->id, grid.layout().instances[1].id);
    save(page, QStringLiteral("clock-three-copies.png"));
}

TEST_F(DetailPaneTest, TheWeatherDraftStartsOnSnowAndTheStageIsPausedWhileHidden)
{
    AppSettings settings;
    WidgetDetailPane::Context c = context();
    c.settings = &settings;
    WidgetDetailPane page(QStringLiteral("weather"), c);
    page.show();
    // The host holds the instance being drawn, so the snow is checked there, and the draft must
    // know nothing of it.
    EXPECT_EQ(page.stage()->host()->instance().settings->value(QStringLiteral("condition")), QStringLiteral("snow"));
    EXPECT_TRUE(page.model().draftSettings().isEmpty());
    // The pause has to reach both the stage, which times the frames, and the environment the
    // hosted tile reads. Both are checked without running the event loop, so the change must take
    // effect at once.
    settings.setConfigWindowVisible(false);
    EXPECT_EQ(page.stage()->pace().kind(), AnimationPace::Kind::paused);
    EXPECT_EQ(page.stage()->host()->environment().animationPace.kind(), AnimationPace::Kind::paused);
    settings.setConfigWindowVisible(true);
    // Which pace follows is left open; what counts is that the stage is no longer paused.
    EXPECT_NE(page.stage()->pace().kind(), AnimationPace::Kind::paused);
    save(page, QStringLiteral("weather-draft.png"));
}

TEST_F(DetailPaneTest, DraggingTheTileOutPlacesItAndShowsTheDropHint)
{
    WidgetDetailPane page(QStringLiteral("countdown"), context());
    page.resize(980, 940);
    page.show();
    // A drag starts a placement, which needs an active window; see the skip below.
    QApplication::setActiveWindow(&page);
    WidgetPreviewStage* stage = page.stage();
    const QPoint from = stage->tileRect().center().toPoint();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), stage->mapToGlobal(QPointF(from)), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(stage, &press);
    // 5 by 5 is about 7.1 from the press and within the drag threshold of 12, so this still counts
    // as a click. The next move, 40 straight down, is well beyond it.
    QMouseEvent shortMove(QEvent::MouseMove, QPointF(from + QPoint(5, 5)), stage->mapToGlobal(QPointF(from + QPoint(5, 5))),
                          Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(stage, &shortMove);
    EXPECT_FALSE(page.model().dragging());
    QMouseEvent longMove(QEvent::MouseMove, QPointF(from + QPoint(0, 40)), stage->mapToGlobal(QPointF(from + QPoint(0, 40))),
                         Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(stage, &longMove);
    // Some platforms grant no active window. The placement cannot be checked there, so the test is
    // skipped, not failed.
    if (!QApplication::activeWindow())
        GTEST_SKIP() << "no key window on this platform";
    EXPECT_TRUE(page.model().dragging());
    const QRectF hint = stage->dropHintRect();
    // The hint's lower edge sits 44 above the stage's padding, measured from the bottom.
    EXPECT_DOUBLE_EQ(hint.bottom(), stage->height() - WidgetPreviewStage::padding - 44);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(from + QPoint(0, 40)),
                        stage->mapToGlobal(QPointF(from + QPoint(0, 40))), Qt::LeftButton, Qt::NoButton, {});
    // The release ends the drag and stores the copy before sendEvent returns, so the checks below
    // need no waiting.
    QApplication::sendEvent(stage, &release);
    EXPECT_FALSE(page.model().dragging());
    EXPECT_TRUE(stage->dropHintRect().isEmpty());
    // The drop landed on the screen: the page now edits the new copy.
    ASSERT_EQ(grid.layout().instances.size(), 1);
    EXPECT_TRUE(grid.layout().instances.first().hasFreePosition());
    EXPECT_EQ(page.model().placed()->id, grid.layout().instances.first().id);
}

} // namespace

TEST_F(DetailPaneTest, TheStageDrawsItsWeatherTileOnlyInItsOwnFrames)
{
    AppSettings settings;
    settings.setConfigWindowVisible(true);
    const auto page = shownPage(QStringLiteral("weather"), settings);
    WidgetPreviewStage* stage = page->stage();
    ASSERT_TRUE(stage->host());
    // The first frame makes the wallpaper the stage keeps.
    QImage frame(stage->size(), QImage::Format_ARGB32_Premultiplied);
    stage->render(&frame);
    // Lets paints requested by the first frame run out before counting begins.
    QTest::qWait(50);
    test::PaintCounter counter;
    // The filter sits on the tile, not on the stage, and so counts how often the tile itself is
    // drawn.
    stage->host()->installEventFilter(&counter);
    // The falling snow asks for frames: none is drawn where nobody sees it...
    stage->host()->update();
    // Long enough for the update above and several animation frames to be delivered, if the tile
    // drew any by itself.
    QTest::qWait(300);
    EXPECT_EQ(counter.paints, 0);
    // ...and the stage's own frame draws it once, however many bands it is painted in.
    frame.fill(Qt::transparent);
    stage->render(&frame);
    EXPECT_EQ(counter.paints, 1);
    // The image was cleared to transparent, so an opaque pixel in the middle of the tile proves
    // that this render drew it.
    EXPECT_EQ(qAlpha(frame.pixelColor(stage->tileRect().center().toPoint()).rgba()), 255);
}

TEST_F(DetailPaneTest, TheStagesFramesPaintItsTileAloneNotTheCardAround)
{
    AppSettings settings;
    settings.setConfigWindowVisible(true);
    settings.setEnergyMode(EnergyMode::high); // a frame every 33 ms
    const auto page = shownPage(QStringLiteral("clock"), settings);
    WidgetPreviewStage* stage = page->stage();
    ASSERT_TRUE(stage->host());
    // The first paints cover the whole stage and would spoil the region, so they have to pass
    // before recording starts.
    QTest::qWait(200);
    // Collects the union of the painted areas and the number of paints. It returns false, so the
    // stage still receives its events and keeps painting.
    struct Painted : QObject {
        QRegion region;
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                region += static_cast<QPaintEvent*>(event)->region();
                ++paints;
            }
            return false;
        }
    } painted;
    stage->installEventFilter(&painted);
    // Three frames, however slowly they come on a busy machine.
    EXPECT_TRUE(test::waitUntil([&] { return painted.paints >= 3; }, 5000)) << painted.paints;
    // Stops recording before the region is judged, so no later paint can add to it.
    stage->removeEventFilter(&painted);
    // The tile, and the bar above when its minute turned meanwhile.
    const QRectF inner = QRectF(stage->rect()).adjusted(WidgetPreviewStage::padding, WidgetPreviewStage::padding,
                                                        -WidgetPreviewStage::padding, -WidgetPreviewStage::padding);
    // One pixel of slack on each side covers edges that fall between whole pixels. The strip at
    // the top is the bar, as high as mockBarHeight.
    const QRegion allowed = QRegion(stage->tileRect().toAlignedRect().adjusted(-1, -1, 1, 1))
        + QRectF(inner.left(), inner.top(), inner.width(), WidgetDetailModel::mockBarHeight).toAlignedRect();
    // Subtracting what is allowed must leave nothing; a repaint of the whole card would leave its
    // border areas.
    EXPECT_TRUE((painted.region - allowed).isEmpty()) << painted.region.boundingRect().width() << "x"
                                                      << painted.region.boundingRect().height();
}

TEST_F(DetailPaneTest, APartOfTheStagePaintedAloneHasThePixelsOfAWholePaint)
{
    // Paused (the window counts as closed): the tile holds still between the paints.
    AppSettings settings;
    const auto page = shownPage(QStringLiteral("weather"), settings);
    WidgetPreviewStage* stage = page->stage();
    ASSERT_TRUE(stage->host());
    // The reference image: the parts below are compared with the same rectangles cut from it.
    QImage whole(stage->size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    stage->render(&whole);
    // A frame's tile; strips across the bar's lower edge and below the bar,
    // over the card's edges and inside them.
    const QRect tile = stage->tileRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    // The strips from barBottom - 6 with height 12 reach 6 above and 6 below this edge, so one
    // part crosses the bar and the wallpaper.
    const int barBottom = int(WidgetPreviewStage::padding + WidgetDetailModel::mockBarHeight);
    for (const QRegion& part : { QRegion(tile), QRegion(0, barBottom - 6, stage->width(), 12),
                                 QRegion(0, barBottom + 2, stage->width(), 20),
                                 QRegion(40, barBottom - 6, stage->width() - 80, 12),
                                 QRegion(40, stage->height() - 40, stage->width() - 80, 40) }) {
        QImage alone(stage->size(), QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::transparent);
        // render() puts the region's corner at the given offset. Passing the region's own top left
        // keeps every pixel at its place in the stage, so the same rectangle can be copied from
        // both images.
        stage->render(&alone, part.boundingRect().topLeft(), part);
        for (const QRect& r : part)
            EXPECT_EQ(alone.copy(r), whole.copy(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
}

// Behind a sheet of its window (the first-run guide, What's New) the stage
// draws no frame; when the sheet goes it draws again.
TEST_F(DetailPaneTest, TheStageHoldsStillBehindASheetOfItsWindow)
{
    AppSettings settings;
    settings.setConfigWindowVisible(true);
    settings.setEnergyMode(EnergyMode::high); // a frame every 33 ms
    WidgetDetailPane::Context c = context();
    c.settings = &settings;
    QWidget window;
    window.resize(980, 940);
    auto* page = new WidgetDetailPane(QStringLiteral("clock"), c);
    // The window now owns the page and deletes it. As the window is declared after the settings,
    // the page is gone before they are.
    page->setParent(&window);
    page->resize(980, 940);
    window.show();
    WidgetPreviewStage* stage = page->stage();
    ASSERT_TRUE(stage->host());
    QTest::qWait(100);
    test::PaintCounter painted;
    stage->installEventFilter(&painted);
    QDialog sheet(&window);
    // Window modality with this parent is what makes the dialog a sheet of the window that holds
    // the stage.
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    QTest::qWait(50); // a frame already asked for may still come
    painted.paints = 0;
    // At 33 ms a frame, 300 ms would bring about nine paints, so a count of zero is no accident of
    // timing.
    QTest::qWait(300);
    EXPECT_EQ(painted.paints, 0);
    sheet.close();
    // The test asks for no repaint, so the stage has to resume by itself once the sheet is closed.
    EXPECT_TRUE(test::waitUntil([&] { return painted.paints >= 1; }, 3000));
    stage->removeEventFilter(&painted);
}

// Weather's and Battery's live card stands right under the size bar, above
// the interaction card and Change Style, and the options no longer hold one.
TEST_F(DetailPaneTest, TheLiveCardStandsUnderTheSizeBarNotInTheOptions)
{
    for (const char* kind : {"weather", "battery"}) {
        SCOPED_TRACE(kind);
        WidgetDetailPane page(QString::fromLatin1(kind), context());
        // Tall enough to lay the cards out one below the other at full height before their
        // positions are compared.
        page.resize(980, 1800);
        page.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(page.liveCard());
        const QList<LiveAnimationCard*> cards = page.findChildren<LiveAnimationCard*>();
        // A single card on the whole page, found inside liveCard(), leaves none that the options
        // could hold.
        ASSERT_EQ(cards.size(), 1);
        EXPECT_TRUE(page.liveCard()->isAncestorOf(cards.first()));
        // The compared widgets may have different parents, so their tops are converted to the
        // page's coordinates.
        const auto top = [&](const QWidget* w) { return w->mapTo(&page, QPoint()).y(); };
        const QWidget* bar = page.findChild<QWidget*>(QStringLiteral("actionControls"));
        const QWidget* style = page.findChild<QWidget*>(QStringLiteral("changeStyle"));
        ASSERT_TRUE(bar && style);
        EXPECT_LT(top(bar) + bar->height(), top(page.liveCard()));
        EXPECT_LT(top(page.liveCard()) + page.liveCard()->height(), top(style));
        // A hidden card has no meaningful position, so it is compared when it is shown.
        if (page.interactionCard()->isVisibleTo(&page))
            EXPECT_LT(top(page.liveCard()) + page.liveCard()->height(), top(page.interactionCard()));
    }
    WidgetDetailPane clock(QStringLiteral("clock"), context());
    EXPECT_FALSE(clock.liveCard());
}

// The bar takes its narrow arrangement when the wide one does not fit: the
// place button under the size row, at the trailing edge, the sizes in full.
TEST_F(DetailPaneTest, ANarrowPageStacksThePlacementRowAtTheTrailingEdge)
{
    WidgetDetailPane page(QStringLiteral("weather"), context());
    // The same page goes from wide to narrow, so the bar has to rearrange itself on a resize and
    // not just when it is built.
    for (const int width : {980, 620}) {
        page.resize(width, 1400);
        page.show();
        QCoreApplication::processEvents();
        const QWidget* sizes = page.findChild<QWidget*>(QStringLiteral("sizeRow"));
        const QWidget* places = page.findChild<QWidget*>(QStringLiteral("placementRow"));
        const QWidget* bar = page.findChild<QWidget*>(QStringLiteral("actionControls"));
        ASSERT_TRUE(sizes && places && bar);
        // 700 merely separates the two widths tried here; the bar decides by whether its contents
        // fit.
        const bool narrow = width < 700;
        EXPECT_EQ(page.actionBarIsNarrow(), narrow) << width;
        // One comparison covers both arrangements: the placement row starts below the size row
        // exactly when the bar is narrow. The positions are relative to the parent, here the bar,
        // as the next check on its right edge also assumes.
        EXPECT_EQ(places->geometry().top() >= sizes->geometry().bottom(), narrow) << width;
        EXPECT_EQ(places->geometry().right(), bar->rect().right()) << width;
        // Every size keeps its label whole.
        EXPECT_GE(sizes->width(), sizes->sizeHint().width()) << width;
    }
}

// Show me brings the stage to the top of the view with a 0.25 s ease.
TEST_F(DetailPaneTest, ShowMeEasesTheStageToTheTopOfTheView)
{
    WidgetDetailPane page(QStringLiteral("weather"), context(), {}, std::nullopt, true);
    page.resize(980, 700);
    page.show();
    QCoreApplication::processEvents();
    auto* scroll = page.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // Starts from the very bottom, so there is a distance to scroll back over.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const int from = scroll->verticalScrollBar()->value();
    ASSERT_GT(from, 0);
    ASSERT_TRUE(page.interactionCard()->playButton());
    page.interactionCard()->playButton()->click();
    // The scroll bar cannot go beyond its range, so the expected end is the stage's top limited to
    // 0 and the maximum, which is where the view stands now.
    const int stageTop = std::clamp(page.stage()->mapTo(scroll->widget(), QPoint()).y(), 0, from);
    // 60 ms is well inside the 250 ms ease. A value strictly between start and end shows a gradual
    // movement; a jump would already be at the end.
    QTest::qWait(60);
    const int between = scroll->verticalScrollBar()->value();
    EXPECT_LT(between, from);
    EXPECT_GT(between, stageTop);
    // Brings the total to at least 360 ms, past the end of the ease, so the view must rest exactly
    // on the target.
    QTest::qWait(300);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), stageTop);
}
