/*
 * Drives WhatsNewView the way a user would, with buttons, keys, dots and the window's own close,
 * and counts what reaches its hooks. Other tests follow the paging, which builds one scene per
 * page change, and the fitting of long text to the screen. The last two watch the stage: its clock
 * runs only while the view is shown on a page with running tiles, and its tiles are painted once
 * per stage frame.
 */
#include "host/WidgetHostView.h"
#include "settings/Localization.h"
#include "support/PaintCounter.h"
#include "support/TestEnv.h"
#include "ui/whatsnew/WhatsNewStage.h"
#include "ui/whatsnew/WhatsNewView.h"
#include "ui/whatsnew/scenes/UpdatePreviewScene.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QLabel>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Records the hook calls of a view. The hooks capture this object's address, so it has to be
// declared before the view and stay where it is.
struct WhatsNewCalls {
    int marked = 0, closed = 0;
    QList<ConfigDestination> opened;

    WhatsNewView::Setup setup(qint64 page = 0)
    {
        WhatsNewView::Setup s;
        s.initialPage = page;
        s.reduceMotion = true;
        s.hooks.markClosed = [this] { ++marked; };
        s.hooks.onClose = [this] { ++closed; };
        s.hooks.onOpen = [this](const ConfigDestination& d) { opened << d; };
        return s;
    }
};

} // namespace

TEST(WhatsNewView, EveryWayOfClosingRunsTheClosingStepOnce)
{
    using Close = std::function<void(WhatsNewView&)>;
    // Return stands for Done on page 7; on page 0 the same key pages on, as the next test shows.
    // Only the highlight's button also asks for a section to be opened.
    const struct {
        const char* name;
        qint64 page;
        Close close;
        bool opens;
    } cases[] = {
        {"Skip", 0, [](WhatsNewView& v) { v.pressSkip(); }, false},
        {"Escape", 3, [](WhatsNewView& v) { QTest::keyClick(&v, Qt::Key_Escape); }, false},
        {"the window's close button", 2, [](WhatsNewView& v) { v.close(); }, false},
        {"Done", 7, [](WhatsNewView& v) { QTest::keyClick(&v, Qt::Key_Return); }, false},
        {"the highlight's button", 0, [](WhatsNewView& v) { v.pressHighlight(); }, true},
    };
    for (const auto& c : cases) {
        WhatsNewCalls calls;
        WhatsNewView view(calls.setup(c.page));
        view.show();
        c.close(view);
        // A second dismissal of any kind changes nothing.
        view.pressSkip();
        view.close();
        view.pressHighlight();
        // The three extra dismissals above ran as well, so a count of 1 proves the closing step is
        // guarded. Likewise the late pressHighlight must not add an opened section in the Skip
        // case.
        EXPECT_EQ(calls.marked, 1) << c.name;
        EXPECT_EQ(calls.closed, 1) << c.name;
        EXPECT_EQ(calls.opened.size(), c.opens ? 1 : 0) << c.name;
        if (c.opens) {
            EXPECT_EQ(calls.opened.first().section(), ConfigSection::of(ConfigSection::Kind::lockScreen));
        }
        EXPECT_FALSE(view.isVisible()) << c.name;
    }
}

TEST(WhatsNewView, ReturnPagesOnAndAPageChangeBuildsOnlyTheNewScene)
{
    WhatsNewCalls calls;
    WhatsNewView view(calls.setup());
    view.show();
    EXPECT_EQ(view.visibleButtons(), (QStringList{"Skip", "Open Lock Screen", "Continue"}));
    EXPECT_EQ(view.badgeText(), QStringLiteral("New in 2.26.0"));
    // The count belongs to the class, not to this view, and includes scenes built by earlier
    // tests, so differences are compared.
    const long long before = UpdatePreviewScene::builds();
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.pager().currentPage(), 1);
    EXPECT_EQ(UpdatePreviewScene::builds(), before + 1);
    view.pressDot(1); // the current dot
    EXPECT_EQ(UpdatePreviewScene::builds(), before + 1);
    view.pressDot(8);
    EXPECT_EQ(view.titleText(), QStringLiteral("Sunrise & Sunset"));
    EXPECT_EQ(view.visibleButtons(), (QStringList{"Open Sunrise & Sunset", "Back", "Done"}));
    EXPECT_EQ(view.badgeText(), QStringLiteral("New in 2.25.0"));
    EXPECT_EQ(calls.marked, 0);
}

TEST(WhatsNewView, ALongTextScrollsInsideTheScreen)
{
    QTemporaryDir dir;
    for (const char* name : {"en.json", "de.json"}) {
        // The file closes at the end of each pass, which flushes the text before the localization
        // reads it. Each body is 13 * 400 = 5200 characters.
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray body = QByteArray("A long text. ").repeated(400);
        f.write("{\"updatepreview.rest226.body\": \"" + body + "\"}");
    }
    // A null result means the variable was not set, which differs from set but empty; the end of
    // the test uses this to unset it or put the old value back.
    const QByteArray oldLanguage = qgetenv("QVX_LANGUAGE");
    qputenv("QVX_LANGUAGE", "de");
    Localization::setResourceRootForTesting(dir.path());
    {
        // The inner block destroys both views before the texts and the language are switched back.
        WhatsNewCalls calls;
        WhatsNewView view(calls.setup(1));
        view.show();
        const int room = QGuiApplication::primaryScreen()->availableGeometry().height();
        EXPECT_LE(view.height(), room);
        // A maximum above 0 means part of the text lies outside the area and can be scrolled to.
        // The area itself must keep at least 52 pixels.
        EXPECT_GT(view.bodyArea()->verticalScrollBar()->maximum(), 0);
        EXPECT_GE(view.bodyArea()->height(), 52);
        // A picture shows the whole text instead.
        WhatsNewView::Setup still = calls.setup(1);
        still.still = true;
        WhatsNewView picture(still);
        EXPECT_GT(picture.height(), room);
    }
    Localization::setResourceRootForTesting(QString());
    if (oldLanguage.isNull())
        qunsetenv("QVX_LANGUAGE");
    else
        qputenv("QVX_LANGUAGE", oldLanguage);
}

TEST(WhatsNewView, UpdatePreviewBadgeAndTwoPagesWhenThePreviousWasSeen)
{
    WhatsNewCalls calls;
    // Page 99 is out of range and ends up on the last page, index 6 of 7.
    WhatsNewView::Setup setup = calls.setup(99);
    setup.previewsUpdate = true;
    setup.sawPrevious = true;
    WhatsNewView view(setup);
    EXPECT_EQ(view.pager().count(), 7);
    EXPECT_EQ(view.pager().currentPage(), 6);
    EXPECT_EQ(view.badgeText(), QStringLiteral("Update Preview"));
    EXPECT_EQ(view.width(), 640);
    // A screen reader reads the page's own title.
    bool titled = false;
    // An accessible name would be read in place of the label's text, so it has to be empty. The
    // check for empty text keeps a blank label from matching a blank title.
    for (const QLabel* label : view.findChildren<QLabel*>())
        titled = titled || (!label->text().isEmpty() && label->text() == view.pager().title() && label->accessibleName().isEmpty());
    EXPECT_TRUE(titled);
}

TEST(WhatsNewView, TheStageTicksOnlyWhileItsTilesRun)
{
    // The setup asks for reduced motion, so page 0 shows that this slows the stage but does not
    // stop its clock.
    const struct {
        qint64 page;
        bool ticks;
    } cases[] = {{0, true}, {2, false}};
    for (const auto& c : cases) {
        WhatsNewCalls calls;
        WhatsNewView view(calls.setup(c.page));
        EXPECT_FALSE(view.stage()->isTicking()) << c.page;
        view.show();
        EXPECT_EQ(view.stage()->isTicking(), c.ticks) << c.page;
        view.hide();
        EXPECT_FALSE(view.stage()->isTicking()) << c.page;
    }
}

TEST(WhatsNewView, TheStageDrawsItsTilesOnceAFrameAndNowhereElse)
{
    WhatsNewCalls calls;
    WhatsNewView view(calls.setup(0));
    view.show();
    WhatsNewStage* stage = view.stage();
    ASSERT_TRUE(stage->scene());
    const QList<WidgetHostView*> hosts = stage->scene()->hosts();
    ASSERT_FALSE(hosts.isEmpty());
    test::PaintCounter counter;
    for (WidgetHostView* host : hosts)
        host->installEventFilter(&counter);
    // The first paint lays the stage down whole: each tile drawn once,
    // however many bands the stage is painted in.
    QImage frame(stage->size(), QImage::Format_ARGB32_Premultiplied);
    stage->render(&frame);
    EXPECT_EQ(counter.paints, hosts.size());
    EXPECT_EQ(qAlpha(frame.pixel(stage->width() / 2, stage->height() / 2)), 255);
    // A tile that changes is not drawn where nobody sees it, and a paint at
    // rest lays down the kept stage: the same pixels, no tile drawn.
    counter.paints = 0;
    for (WidgetHostView* host : hosts)
        host->update();
    // Gives the requested updates time to be delivered; without it the count would be 0 simply
    // because no event had run.
    QTest::qWait(100);
    EXPECT_EQ(counter.paints, 0);
    QImage again(stage->size(), QImage::Format_ARGB32_Premultiplied);
    stage->render(&again);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(again, frame);
    // A frame of the stage (once a second with reduce motion) draws each tile once.
    EXPECT_TRUE(test::waitUntil([&] { return counter.paints >= hosts.size(); }, 5000)) << counter.paints;
    // The wait can notice the first frame late, after a second one has begun, so up to two rounds
    // are allowed: with 3 tiles, 3 to 6 paints.
    EXPECT_LE(counter.paints, 2 * hosts.size());
}
