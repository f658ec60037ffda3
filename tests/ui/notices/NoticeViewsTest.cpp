/*
 * Puts the notice widgets on a service with temporary preferences and checks their layout, their
 * clicks and what they record. Notices come from notice() for a single widget or from apply() for
 * those that follow the whole feed, so no server is involved. A click travels from the widget
 * through the service and ends in the opened list, the clipboard or the dismissal record. Fades
 * and deferred deletions need the event loop, so the tests that depend on them wait or deliver
 * events by hand.
 */
#include "platform/MotionPreference.h"
#include "settings/Preferences.h"
#include "ui/notices/AboutOutreachCards.h"
#include "ui/notices/NoticeWindowParts.h"
#include "ui/tray/TrayHooks.h"
#include "ui/notices/NoticeBanner.h"
#include "ui/notices/NoticeButtons.h"
#include "ui/notices/NoticeCard.h"
#include "ui/notices/NoticeEngine.h"
#include "ui/notices/NoticeService.h"
#include "ui/notices/NoticeSheet.h"
#include "ui/sidebar/SidebarPrefs.h"
#include "ui/window/ConfigWindowState.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A service on temporary preferences whose effects are recorded.
class NoticeViews : public ::testing::Test {
protected:
    // Members are built in order, and prefs takes its path from dir, so dir has to come first.
    // service comes last and is destroyed before the preferences it points to.
    QTemporaryDir dir;
    std::unique_ptr<Preferences> prefs = std::make_unique<Preferences>(dir.filePath("defaults.json"));
    QList<QUrl> opened;
    std::unique_ptr<NoticeService> service;
    const QDateTime now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

    void SetUp() override
    {
        NoticeService::Setup s;
        s.preferences = prefs.get();
        s.now = [this] { return now; };
        s.openUrl = [this](const QUrl& u) { opened << u; return true; };
        s.copyText = [](const QString& t) { QGuiApplication::clipboard()->setText(t); };
        // Every widget kind counts as known, so no action here is refused for its kind.
        s.isKnownKind = [](const QString&) { return true; };
        service = std::make_unique<NoticeService>(std::move(s));
    }

    Notice notice(const char* json)
    {
        // Decoding a whole feed puts the notice through the engine's own parsing and defaults,
        // which setting fields by hand would skip.
        const auto list = NoticeEngine::decode(QByteArray("{\"notices\":[") + json + "]}");
        // An ASSERT returns without a value and does not compile in a function that returns a
        // Notice. After a failure, value(0) hands back a default notice.
        EXPECT_EQ(list.size(), 1) << json;
        return list.value(0);
    }
};

} // namespace

TEST_F(NoticeViews, BannerRowAndItsButtons)
{
    const Notice n = notice(R"({"id":"b","accent":"#FF0000","code":"C1","title":{"en":"T"},
        "actions":[{"kind":"url","value":"https://example.org"},{"kind":"copy"},{"kind":"dismiss"}]})");
    NoticeBanner banner(n, service.get(), Theme::appChrome());
    banner.resize(900, banner.sizeHint().height());
    const auto buttons = banner.buttons()->buttons();
    ASSERT_EQ(buttons.size(), 2); // "dismiss" is the close button's job
    // Looks follow the position: the first button is filled, the next tinted.
    EXPECT_EQ(static_cast<NoticeCapsule*>(buttons[0])->look(), NoticeCapsule::Look::filled);
    EXPECT_EQ(static_cast<NoticeCapsule*>(buttons[1])->look(), NoticeCapsule::Look::tinted);
    EXPECT_EQ(buttons[0]->text(), "Learn more");
    EXPECT_EQ(NoticeLook::accent(n), QColor(255, 0, 0));
    // The JSON names no icon, so this is the fallback.
    EXPECT_EQ(NoticeLook::icon(n), "megaphone.fill");
    ASSERT_TRUE(banner.closeButton());
    // Drawn off screen: no impression.
    QImage picture(banner.size(), QImage::Format_ARGB32_Premultiplied);
    // render() paints a widget that was never shown, which separates being drawn from being seen:
    // only show() below counts an impression.
    banner.render(&picture);
    EXPECT_TRUE(service->session().isEmpty());
    // Left to right: code box, buttons, close.
    banner.show();
    const auto* code = banner.findChild<NoticeCode*>();
    ASSERT_TRUE(code);
    EXPECT_LT(code->geometry().right(), banner.buttons()->geometry().left());
    EXPECT_LT(banner.buttons()->geometry().right(), banner.closeButton()->geometry().left());
    EXPECT_EQ(service->state().record("b").count, 1);
    banner.hide();
    banner.show();
    EXPECT_EQ(service->state().record("b").count, 1); // once per run

    buttons[0]->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://example.org")});
    // Opening the link also dismisses the notice; no separate close is needed.
    EXPECT_TRUE(service->state().record("b").dismissed);
}

TEST_F(NoticeViews, CodeBoxCopiesAndTurnsToACheckMark)
{
    NoticeCode code("SPRING", Qt::red, Theme::appChrome());
    EXPECT_EQ(code.copyButtonSymbol(), "doc.on.doc");
    code.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "SPRING");
    EXPECT_EQ(code.copyButtonSymbol(), "checkmark");
    // A second click while the check mark is up must not turn the symbol back.
    code.copyButton()->click();
    EXPECT_EQ(code.copyButtonSymbol(), "checkmark");
}

TEST_F(NoticeViews, CardWithoutDismissalHasNoCloseLink)
{
    NoticeCard fixed(notice(R"({"id":"c","dismissible":false,"actions":[{"kind":"guide"}]})"), service.get(), Theme::appChrome());
    EXPECT_FALSE(fixed.closeLink());
    EXPECT_EQ(fixed.buttons()->buttons().size(), 1);
    // Says nothing about dismissal, so this also shows that a notice is dismissible by default.
    NoticeCard closable(notice(R"({"id":"d"})"), service.get(), Theme::appChrome());
    ASSERT_TRUE(closable.closeLink());
    closable.closeLink()->click();
    EXPECT_TRUE(service->state().record("d").dismissed);
}

TEST_F(NoticeViews, SheetLinksAndActions)
{
    struct Case {
        const char* json;
        const char* link;
        int button;        // -1: the secondary link
        bool closes;
        bool dismissed;
    };
    // A bare sheet's link reads "OK"; any action turns it into "Not now". Closing and dismissing
    // are separate results: a notice that is not dismissible closes without a record, copying
    // keeps the sheet open, and a refused http link closes it but leaves the notice undismissed.
    for (const Case& c : {
             Case{R"({"id":"s"})", "OK", -1, true, true},
             Case{R"({"id":"s","actions":[{"kind":"dismiss"}]})", "Not now", -1, true, true},
             Case{R"({"id":"s","dismissible":false})", "OK", -1, true, false},
             Case{R"({"id":"s","code":"X","actions":[{"kind":"copy"}]})", "Not now", 0, false, false},
             Case{R"({"id":"s","actions":[{"kind":"url","value":"https://example.org"}]})", "Not now", 0, true, true},
             Case{R"({"id":"s","actions":[{"kind":"url","value":"http://example.org"}]})", "Not now", 0, true, false},
         }) {
        // All cases share the id "s", so each gets a preferences file of its own, named by a hash
        // of its JSON. In a shared file, the first dismissal would carry over and spoil the cases
        // that expect none.
        prefs = std::make_unique<Preferences>(dir.filePath(QStringLiteral("%1.json").arg(qHash(QByteArray(c.json)))));
        // Rebuilds the service, which would otherwise still point to the preferences just
        // replaced.
        SetUp();
        int closed = 0;
        NoticeSheet sheet(notice(c.json), service.get(), Theme::appChrome(), [&] { ++closed; });
        EXPECT_EQ(sheet.secondaryLink()->text(), c.link) << c.json;
        if (c.button < 0)
            sheet.secondaryLink()->click();
        else
            sheet.buttons()->buttons().at(c.button)->click();
        EXPECT_EQ(closed, c.closes ? 1 : 0) << c.json;
        EXPECT_EQ(service->state().record("s").dismissed, c.dismissed) << c.json;
    }
}

TEST(NoticeChannel, ComesFromTheEdition)
{
    EXPECT_EQ(NoticeService::standardSetup().channel, "directSale");
}

TEST_F(NoticeViews, AboutCardsFollowTheService)
{
    service->apply(R"({"notices":[{"id":"a1","placements":["about"]},{"id":"a2","placements":["about"],"priority":3},
                                  {"id":"b","placements":["banner"]}]})",
                   now);
    AboutOutreachCards about(*service, Theme::appChrome());
    // "b" is left out because it is placed in the banner only, and "a2" leads through its priority
    // although it comes second in the feed.
    ASSERT_EQ(about.noticeCards()->cards().size(), 2);
    EXPECT_EQ(about.noticeCards()->cards()[0]->notice().id, "a2");
    EXPECT_FALSE(about.tipCard());  // no tip address in this build
    EXPECT_FALSE(about.wishCard()); // nor a wishes address
    service->dismiss(about.noticeCards()->cards()[0]->notice());
    // Qt holds deferred deletions back until control returns to the event loop. Delivering them
    // here clears the removed card before the cards are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(about.noticeCards()->cards().size(), 1);
    EXPECT_EQ(about.noticeCards()->cards()[0]->notice().id, "a1");
}

TEST_F(NoticeViews, TrayEntryRunsTheFirstRealActionElseDismisses)
{
    service->apply(R"({"notices":[
        {"id":"m1","placements":["menu"],"priority":2,"title":{"en":"First"},
         "actions":[{"kind":"dismiss"},{"kind":"url","value":"https://example.org/m"}]},
        {"id":"m2","placements":["menu"],"title":{"en":"Second"}}]})",
                   now);
    TrayHooks hooks;
    NoticeWindow::fillTrayHooks(hooks, *service);
    auto item = hooks.notice(now);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, "m1");
    EXPECT_EQ(item->title, "First");
    EXPECT_EQ(item->symbol, "megaphone.fill");
    hooks.noticeShown("m1", now);
    EXPECT_EQ(service->state().record("m1").count, 1);
    // The dismiss action is listed first but passed over for the link. Opening the link also
    // dismisses "m1", so the next call to the hook yields "m2".
    hooks.noticeClicked("m1");
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://example.org/m")});
    item = hooks.notice(now);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, "m2");
    hooks.noticeClicked("m2"); // no action: dismissed
    EXPECT_TRUE(service->state().record("m2").dismissed);
    // With both notices dismissed the hook returns nothing, so the tray has no entry to show.
    EXPECT_FALSE(hooks.notice(now));
}

// A sheet notice that arrives with a feed while the window is open is shown
// then, not only when the window is made again.
TEST_F(NoticeViews, ASheetNoticeArrivingWhileTheWindowIsOpenIsShown)
{
    SidebarPrefs sidebar(prefs.get());
    QWidget window;
    ConfigWindowState state(*prefs, nullptr, sidebar, std::nullopt, &window);
    ConfigWindowState::SheetRules rules;
    // The state asks this for a due sheet; followSheet() below ties the service to the state and
    // the window, so a feed that arrives later is noticed.
    rules.dueNotice = [this] { return NoticeWindow::dueSheetNotice(*service); };
    state.setSheetRules(rules);
    NoticeWindow::followSheet(state, *service, &window, [] { return Theme::appChrome(); });
    state.appear();
    EXPECT_FALSE(state.noticeShown());

    ASSERT_TRUE(service->apply(R"({"notices":[{"id":"late","placements":["sheet"],"title":{"en":"Late"}}]})", now));
    // Checked straight after apply() with no turn of the event loop, so the sheet has to open
    // within that call.
    EXPECT_EQ(state.noticeShown(), QStringLiteral("late"));
    auto* dialog = window.findChild<QDialog*>(QStringLiteral("NoticeSheetDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
    // Closing the dialog itself must also clear the state, or it would still claim a sheet is up.
    EXPECT_FALSE(state.noticeShown());
}

// The banner stands 24 in from the page's sides and 12 below its top, on a
// page at most 1120 wide; when the first notice changes the new banner fades
// in over 0.2 s as the old one leaves, at once under reduce motion.
TEST_F(NoticeViews, TheBannerIsPaddedOnThePageAndFadesInAChange)
{
    // Each round dismisses the banner it found, so the next one follows.
    ASSERT_TRUE(service->apply(R"({"notices":[{"id":"a","placements":["banner"]},{"id":"b","placements":["banner"]},
        {"id":"c","placements":["banner"]}]})",
                               now));
    // Two rounds use up two notices, and the second still needs a successor: "a" gives way to "b",
    // then "b" to "c". With fewer than three, the last change would leave no banner.
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "motion");
        platform::MotionPreference motion;
        motion.setReduceMotion(reduce);
        platform::MotionPreference::setCurrent(&motion);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        // Without margins the host starts at the page's edge, so the measured 24 and 12 are the
        // host's own padding.
        column->setContentsMargins(0, 0, 0, 0);
        auto* host = new NoticeBannerHost(*service, Theme::appChrome(), &window);
        column->addWidget(host);
        // Takes up the spare height, so the host is not stretched beyond its size hint.
        column->addStretch(1);
        window.resize(1600, 300);
        window.show();
        // Longer than the 0.2 s fade, so no animation is left over from the first showing.
        QTest::qWait(260);
        ASSERT_TRUE(host->banner());
        const QRect wide = host->bannerRect();
        // On a 1600 wide window the page is capped at 1120 and centred: the banner is 1120 - 48 =
        // 1072 wide and starts at 240 + 24 = 264.
        EXPECT_EQ(wide.width(), 1120 - 2 * 24);
        EXPECT_EQ(wide.left(), (1600 - 1120) / 2 + 24);
        EXPECT_EQ(wide.top(), 12);
        EXPECT_EQ(host->banner()->geometry().topLeft(), wide.topLeft());
        window.resize(700, 300);
        QCoreApplication::processEvents();
        EXPECT_EQ(host->bannerRect().left(), 24);
        // Below the cap the page takes the full width, which leaves 700 - 48 = 652.
        EXPECT_EQ(host->bannerRect().width(), 700 - 48);

        const QString was = host->banner()->notice().id;
        service->dismiss(host->banner()->notice());
        // The successor is in place as soon as dismiss() returns; only its opacity takes time.
        ASSERT_TRUE(host->banner());
        EXPECT_NE(host->banner()->notice().id, was);
        EXPECT_EQ(host->isEasing(), !reduce);
        EXPECT_EQ(host->bannerOpacity() < 1, !reduce);
        QTest::qWait(260);
        EXPECT_FALSE(host->isEasing());
        EXPECT_EQ(host->bannerOpacity(), 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(host->height(), host->sizeHint().height());
        EXPECT_EQ(host->banner()->geometry().bottom(), host->rect().bottom());
        // The global points to this round's local object, so it is cleared before that object goes
        // out of scope.
        platform::MotionPreference::setCurrent(nullptr);
    }
}
