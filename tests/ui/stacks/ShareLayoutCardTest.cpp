/*
 * Tests the share card at two levels: first its state value alone, then the whole card with
 * rendering, dialogs and the file manager replaced by fakes. The services are shared by all cards,
 * so the fixture installs them before each test and clears them afterwards. sharePicture() marks
 * the card busy at once but renders later from the event loop, so tests let events run before they
 * look at the outcome.
 */
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "ui/stacks/ShareLayoutCard.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qv;

TEST(ShareCardState, ActionsChangeOnlyWhatTheyOwn)
{
    // One value goes through the whole sequence, so each check also covers what earlier steps left
    // behind. The invitation, for instance, stays from the saved board until notNow().
    ShareCardState s;
    s.boardSaved();
    EXPECT_EQ(s.message, ShareCardState::savedText());
    EXPECT_TRUE(s.showSocialPrompt);
    s.renderStarted();
    EXPECT_TRUE(s.busy);
    EXPECT_FALSE(s.canSharePicture()); // both "Share Picture…" buttons wait
    EXPECT_EQ(s.message, ShareCardState::renderingText());
    s.renderFinished(true);
    EXPECT_FALSE(s.busy);
    // Success clears the "rendering" message and puts no other in its place.
    EXPECT_FALSE(s.message);
    EXPECT_TRUE(s.showSocialPrompt); // a picture leaves the invitation in place
    s.renderStarted();
    s.renderFinished(false);
    EXPECT_EQ(s.message, ShareCardState::failedText());
    EXPECT_FALSE(s.busy);
    s.boardFailed("There is nothing on the desktop to share yet.");
    EXPECT_EQ(s.message, "There is nothing on the desktop to share yet.");
    EXPECT_FALSE(s.busy);
    s.captionCopied();
    EXPECT_EQ(s.message, ShareCardState::copiedText());
    s.notNow();
    EXPECT_FALSE(s.showSocialPrompt);
}

namespace {

// The factory makes a new object each time it is called, so the prepared path and the records are
// static and outlive it. SetUp() resets the path and the counter between tests.
struct FakeDialogs : BoardDialogs {
    static inline std::optional<QString> savePath;
    static inline QString proposed;
    static inline int opened = 0;
    std::optional<QString> chooseSavePath(const QString& name, const QString&) override
    {
        proposed = name;
        // No path stands for a cancelled dialog.
        return savePath;
    }
    std::optional<QString> chooseOpenPath(const QString&) override
    {
        // Counts the request and then cancels, so no board is ever loaded.
        ++opened;
        return std::nullopt;
    }
    Answer ask(const QString&, const QString&, const QStringList&) override { return Answer::cancel; }
    void warn(const QString&, const QString&) override {}
    void inform(const QString&, const QString&) override {}
};

} // namespace

// Each card gets plain pointers to the grid and the theme. Cards are locals of the test body, so
// they are gone before TearDown() drops the grid.
class ShareLayoutCardTest : public ::testing::Test {
protected:
    test::ScopedDataHome home;
    std::unique_ptr<GridStore> grid;
    ThemeStore theme;
    int renders = 0;
    bool renderOk = true;
    // The run's own runtime folder comes back for the tests after these.
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");

    // Members are built before this runs, so the data home already exists and both the grid file
    // and the runtime folder can point into it.
    void SetUp() override
    {
        Preferences::resetStandard();
        QDir().mkpath(home.dataDir());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
        grid = std::make_unique<GridStore>(home.dataDir() + QStringLiteral("/grid.json"));
        ShareLayoutCard::Services services;
        services.render = [this](const LayoutShare::Board& board, ThemeStore*, TickCoordinator*, const QString& path,
                                 double scale, QString*) {
            // Counted before the outcome is decided, so a failed render counts as well.
            ++renders;
            EXPECT_EQ(scale, 2);
            // Any test that gets as far as rendering has to call placeTwo() first.
            EXPECT_EQ(board.items.size(), 2);
            if (!renderOk)
                return false;
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            // Writes a real, tiny picture, so the card finds a file at the path it asked for.
            return image.save(path);
        };
        services.dialogs = [] { return std::unique_ptr<BoardDialogs>(new FakeDialogs); };
        services.showInFiles = [](const QString&) { return true; };
        ShareLayoutCard::setServices(services);
        FakeDialogs::savePath.reset();
        FakeDialogs::opened = 0;
    }
    void TearDown() override
    {
        // The render callback captures this fixture, so it has to go before the fixture does.
        ShareLayoutCard::setServices({});
        grid.reset();
        // qgetenv() returns an empty array for a variable that is not set, so empty is restored by
        // removing it.
        if (oldRuntime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
        Preferences::resetStandard();
    }
    // Two instances, the number that the render callback and the saved board are checked for.
    void placeTwo()
    {
        GridLayout layout;
        layout.instances = {WidgetInstance(QUuid::createUuid(), "clock", WidgetSize::small, 0, 0, -1, -1, 100, 100),
                            WidgetInstance(QUuid::createUuid(), "weather", WidgetSize::wide, 1, 0, -1, -1, 300, 100)};
        grid->replaceLayout(layout);
    }
    std::unique_ptr<ShareLayoutCard> card()
    {
        ShareLayoutCard::Setup setup;
        setup.grid = grid.get();
        setup.theme = &theme;
        return std::make_unique<ShareLayoutCard>(setup);
    }
};

TEST_F(ShareLayoutCardTest, EmptyDesktopSaysSoAndMakesNoPicture)
{
    auto c = card();
    c->sharePicture();
    EXPECT_EQ(c->state().message, "There is nothing on the desktop to share yet.");
    EXPECT_FALSE(c->state().busy);
    // Runs whatever might have been queued, which shows that the empty desktop was turned away
    // before a render was scheduled.
    QCoreApplication::processEvents();
    EXPECT_EQ(renders, 0);
}

TEST_F(ShareLayoutCardTest, PictureGoesToThePrivateFolderAndTheMenuDropsFromTheButton)
{
    placeTwo();
    auto c = card();
    c->sharePicture();
    // Busy is set inside the call itself, so both buttons are off before the event loop gets a
    // turn.
    EXPECT_TRUE(c->state().busy);
    EXPECT_FALSE(c->shareButton()->isEnabled());
    EXPECT_FALSE(c->promptShareButton()->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return !c->state().busy; }));
    EXPECT_EQ(renders, 1);
    EXPECT_FALSE(c->state().message);
    EXPECT_EQ(c->picturePath(), home.path() + "/quorvane/Quorvane Desktop.png");
    // Qt gives each class of user one hex digit, others lowest and group next. 0x0077 therefore
    // covers these two and ignores the owner's bits.
    EXPECT_EQ(QFile::permissions(home.path() + "/quorvane") & 0x0077, 0); // no group or other bits
    ASSERT_TRUE(c->menu());
    QStringList titles;
    for (QAction* a : c->menu()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"Copy Picture", "Copy Caption", "Save Picture As…", "Show in Files"}));

    // "Copy Caption" puts the caption alone on the clipboard.
    c->setName("a/b desk");
    // Index 1 is "Copy Caption" in the order just checked.
    c->menu()->actions()[1]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), LayoutShare::caption("a/b desk"));
    EXPECT_EQ(c->state().message, ShareCardState::copiedText());
}

TEST_F(ShareLayoutCardTest, FailedPictureReleasesBusyAndAGoneCardDropsTheRequest)
{
    placeTwo();
    renderOk = false;
    auto c = card();
    c->sharePicture();
    ASSERT_TRUE(test::waitUntil([&] { return !c->state().busy; }));
    EXPECT_EQ(c->state().message, ShareCardState::failedText());
    EXPECT_TRUE(c->shareButton()->isEnabled());
    // The menu offers actions on a picture, so a failed render leaves none behind.
    EXPECT_FALSE(c->menu());

    renderOk = true;
    auto gone = card();
    gone->sharePicture();
    // The card goes while its request is still waiting for the event loop. The count stays at 1,
    // the failed render above, so the request went with it.
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(renders, 1);
}

TEST_F(ShareLayoutCardTest, SavingABoardShowsTheInvitationAndCancellingChangesNothing)
{
    placeTwo();
    auto c = card();
    // SetUp() cleared the path, so this first dialog cancels. The name is proposed all the same,
    // and the state still equals a fresh one.
    c->saveBoard(); // cancelled
    EXPECT_EQ(FakeDialogs::proposed, "Quorvane Board.qvnboard");
    EXPECT_EQ(c->state(), ShareCardState{});
    FakeDialogs::savePath = home.path() + "/mine.qvnboard";
    c->saveBoard();
    EXPECT_EQ(c->state().message, ShareCardState::savedText());
    EXPECT_TRUE(c->state().showSocialPrompt);
    // isHidden() reads the widget's own flag. The card is never shown here, so isVisible() would
    // be false in any case.
    EXPECT_FALSE(c->socialPrompt()->isHidden());
    // Reading the file back proves that a complete board was written, not just that the message
    // changed.
    const auto read = LayoutShare::read(*FakeDialogs::savePath);
    ASSERT_TRUE(std::holds_alternative<LayoutShare::Board>(read));
    EXPECT_EQ(std::get<LayoutShare::Board>(read).items.size(), 2);
    c->openBoard();
    EXPECT_EQ(FakeDialogs::opened, 1);
    EXPECT_TRUE(c->state().showSocialPrompt); // opening a board changes no state
    c->notNow();
    EXPECT_TRUE(c->socialPrompt()->isHidden());
}
