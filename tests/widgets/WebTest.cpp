/*
 * Checks the web tile from its stored settings up to its settings page. Static rules turn setting
 * strings into an address, zoom, reload interval and click mode; WebView uses them to choose
 * between a page, a notice and a drawn browser, and WebSettingsView writes the strings back
 * through a binding. No engine is started: tests install a factory in WebPanes that returns a
 * recording pane or none. That factory is shared by the whole process, so a test that installs one
 * has to clear it again.
 */
#include "widgets/web/WebPaneHost.h"
#include "widgets/web/WebSettingsView.h"
#include "widgets/web/WebView.h"
#include "widgets/web/WebWidget.h"

#include "TileInstance.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/WidgetNotice.h"
#include "support/TestEnv.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsSlider.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using WW = WebWidget;
using Shown = WebView::Shown;

// Flattens the parsed address to text, keeping "refused" as nullopt so that the table below can
// tell it from an empty string.
std::optional<QString> page(const QString& text)
{
    const auto url = WW::url(text);
    return url ? std::optional<QString>(url->toString()) : std::nullopt;
}

TEST(WebWidget, TheAddressRuleLetsOnlyHttpAndHttpsPagesWithAHostThrough)
{
    // Blanks and line breaks are dropped at the ends only; inside a host they refuse the address.
    // The last row fails on its port, since 99999 is above the limit of 65535.
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {"docs.example.com", "https://docs.example.com"},
        {"docs.example.com/a/b?q=1", "https://docs.example.com/a/b?q=1"},
        {"  http://example.org/x \n", "http://example.org/x"}, // trimmed, never upgraded
        {"HTTPS://Example.org", "https://example.org"},        // accepted; the parser writes scheme and host in lower case
        {"intranet", "https://intranet"},
        {"ftp://example.org/f", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"data:text/html,<b>x</b>", std::nullopt},
        {"https://", std::nullopt},
        {"a b.com", std::nullopt},
        {"https://exa\nmple.com", std::nullopt},
        {"example.com?next=http://x", std::nullopt}, // "://" in the query: nothing put in front, no scheme
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"https://example.com:99999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto got = page(text);
        EXPECT_EQ(got.has_value(), expected.has_value()) << text.toStdString();
        // A mismatch in the check above does not stop the test, so both sides must hold a value
        // before they are dereferenced. Comparing as QUrl lets both go through the same parser.
        if (got && expected) {
            EXPECT_EQ(QUrl(*got), QUrl(*expected)) << text.toStdString();
        }
    }
}

TEST(WebWidget, OptionsReadTotallyWithTheirDefaultsAndBounds)
{
    // Text that is no number gives 1.0, while a number out of range is pulled to the nearer bound,
    // 0.5 or 2.0. Blanks around a number make it unreadable, as does a decimal comma. 1e309 is too
    // large for a double and lands on the upper bound; NaN lands on the lower one.
    const std::vector<std::pair<QString, double>> zooms = {
        {"1.5", 1.5}, {"0.1", 0.5}, {"9", 2.0}, {"abc", 1.0}, {"", 1.0}, {" 1.5", 1.0}, {"1.5 ", 1.0},
        {"NaN", 0.5}, {"1e309", 2.0}, {"-1", 0.5}, {"x", 1.0}, {"inf", 2.0}, {"1,5", 1.0},
    };
    for (const auto& [text, expected] : zooms)
        EXPECT_DOUBLE_EQ(WW::zoomFrom(text), expected) << text.toStdString();

    const WidgetInstance none = test::tileInstance(WW::kind, WidgetSize::wideTall);
    EXPECT_DOUBLE_EQ(WW::zoom(&none), 1.0);
    EXPECT_EQ(WW::reload(&none), WW::Reload::never);
    EXPECT_FALSE(WW::interactive(&none));
    EXPECT_EQ(WW::address(nullptr), QString());

    // Option names match exactly: "Minute" is not "minute", and "yes" does not count as "on".
    // Unknown values fall back to the quiet choice, no reload and no clicks.
    const WidgetInstance odd = test::tileInstance(WW::kind, WidgetSize::wideTall, {{"reload", "Minute"}, {"interactive", "yes"}});
    EXPECT_EQ(WW::reload(&odd), WW::Reload::never);
    EXPECT_FALSE(WW::interactive(&odd));
    const WidgetInstance set = test::tileInstance(WW::kind, WidgetSize::wideTall, {{"reload", "fiveMinutes"}, {"interactive", "on"}});
    EXPECT_EQ(WW::reload(&set), WW::Reload::fiveMinutes);
    EXPECT_EQ(WW::intervalSeconds(WW::Reload::fiveMinutes), 300);
    // Never reloading is the absence of an interval, not an interval of 0.
    EXPECT_EQ(WW::intervalSeconds(WW::Reload::never), std::nullopt);
    EXPECT_TRUE(WW::interactive(&set));
}

// With both flags left false this describes a live tile; a key left out of the values stands for a
// setting the user never stored.
ViewEnvironment env(std::initializer_list<std::pair<const char*, QString>> values, bool snapshot = false, bool demo = false)
{
    ViewEnvironment e;
    e.snapshotMode = snapshot;
    e.showsDemoContent = demo;
    e.widgetInstance = test::tileInstance(WW::kind, WidgetSize::wideTall, values);
    return e;
}

// A stand-in for the engine's pane: what the tile hands it.
class FakePane : public WebPaneView {
public:
    using WebPaneView::WebPaneView;
    void update(const WebPaneInputs& inputs) override
    {
        last = inputs;
        ++updates;
    }
    int reloads() const override { return 0; }
    // Only counts, so a test can see that a request reached the pane without anything being
    // loaded.
    void reload() override { ++reloadsAsked; }
    WebPaneInputs last;
    int updates = 0;
    int reloadsAsked = 0;
};

// Keeps the fake factory installed for the lifetime of one test. The destructor clears it even
// when a failed ASSERT leaves the test early, so the next test starts without an engine.
struct FakePanes {
    FakePanes()
    {
        WebPanes::install([](QWidget* parent) -> WebPaneView* {
            ++made;
            return new FakePane(parent);
        });
        // The counter is static because the factory lambda captures nothing, so it outlives each
        // test and has to start again from zero.
        made = 0;
    }
    ~FakePanes() { WebPanes::install(nullptr); }
    static inline int made = 0;
};

TEST(WebView, ChoosesBetweenTheDrawnBrowserTheNoticesAndThePage)
{
    FakePanes panes;
    struct Case {
        ViewEnvironment e;
        Shown shown;
        QString host;
    };
    // Snapshot mode wins over everything, even a refused address. The demo flag matters only when
    // there is no address. Wherever no usable address exists, the host falls back to demoHost.
    const std::vector<Case> cases = {
        {env({{"url", "docs.example.com"}}, true), Shown::demo, "docs.example.com"},  // pictures draw the browser, with the host
        {env({{"url", "ftp://x.org"}}, true), Shown::demo, WW::demoHost},
        {env({}, false, true), Shown::demo, WW::demoHost},                             // a demo tile without an address
        {env({}), Shown::empty, WW::demoHost},
        {env({{"url", "   "}}), Shown::refused, WW::demoHost},                         // blanks are an address, a refused one
        {env({{"url", "javascript:alert(1)"}}), Shown::refused, WW::demoHost},
        {env({{"url", "docs.example.com"}}, false, true), Shown::page, "docs.example.com"}, // a demo tile with an address shows it
    };
    for (const Case& c : cases) {
        WebView view(WidgetSize::wideTall, c.e);
        EXPECT_EQ(view.shown(), c.shown) << c.e.widgetInstance->setting("url").value_or("-").toStdString();
        EXPECT_EQ(view.demoHost(), c.host);
        EXPECT_EQ(view.pane() != nullptr, c.shown == Shown::page);
    }
    // Of the seven cases only the last one shows a page, hence one pane.
    EXPECT_EQ(FakePanes::made, 1); // no pane for notices, pictures or the demo
}

// A page whose renderer stopped is covered by a notice whose button reloads
// it; the notice goes when a load begins again.
TEST(WebView, AStoppedPageOffersItsReload)
{
    FakePanes panes;
    WebView view(WidgetSize::wideTall, env({{"url", "docs.example.com"}}));
    // The cast is valid only while FakePanes is installed, since its factory makes nothing but
    // FakePane.
    auto* pane = static_cast<FakePane*>(view.pane());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(view.findChild<WidgetNotice*>(), nullptr);
    emit pane->stoppedChanged(true);
    const auto* notice = view.findChild<WidgetNotice*>();
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->hasButton());
    // Runs the notice's action directly instead of clicking; the assertion before it makes sure
    // there is a button to act for.
    notice->content().action();
    EXPECT_EQ(pane->reloadsAsked, 1);
    // A change of zoom keeps the notice while the page is still stopped.
    view.setEnvironment(env({{"url", "docs.example.com"}, {"zoom", "1.5"}}));
    EXPECT_NE(view.findChild<WidgetNotice*>(), nullptr);
    emit pane->stoppedChanged(false);
    // A widget retired with deleteLater stays a child of the view until its DeferredDelete event
    // is delivered. No event loop runs here, so the event is sent by hand before looking for the
    // notice.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.findChild<WidgetNotice*>(), nullptr);
    // The notice came and went over the same pane; recovering from a stop does not make a new one.
    EXPECT_EQ(view.pane(), pane);
}

// Where the engine's package is missing, a tile with an address says so and
// names the package, instead of drawing a browser that never loads.
TEST(WebView, AMissingEngineIsNamedInTheTilesNotice)
{
    // This form of factory can explain a failure: it returns no pane and writes the package name
    // through the second argument. That leads to Shown::missing, whereas having no factory at all
    // leads to the drawn browser.
    WebPanes::install([](QWidget*, QString* missing) -> WebPaneView* {
        *missing = QStringLiteral("libqt6webenginewidgets6");
        return nullptr;
    });
    WebView view(WidgetSize::wideTall, env({{"url", "docs.example.com"}}));
    // Cleared as soon as the view is built, ahead of the ASSERT that could end the test early and
    // leave this factory behind for others.
    WebPanes::install(nullptr);
    EXPECT_EQ(view.shown(), Shown::missing);
    EXPECT_EQ(view.pane(), nullptr);
    const auto* notice = view.findChild<WidgetNotice*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->content().message.contains(QLatin1String("libqt6webenginewidgets6"))) << notice->content().message.toStdString();
    // Pictures still draw the browser.
    WebView picture(WidgetSize::wideTall, env({{"url", "docs.example.com"}}, true));
    EXPECT_EQ(picture.shown(), Shown::demo);
}

TEST(WebView, ThePaneFollowsTheOptionsAndIsRemadeOnlyWhenClickingChanges)
{
    FakePanes panes;
    WebView view(WidgetSize::wideTall, env({{"url", "docs.example.com"}, {"zoom", "1.25"}, {"reload", "minute"}}));
    auto* pane = static_cast<FakePane*>(view.pane());
    ASSERT_NE(pane, nullptr);
    // Compares all inputs at once: "minute" is 60 seconds, handed over as 60000 milliseconds, and
    // clicking is off because the setting is absent.
    EXPECT_EQ(pane->last, (WebPaneInputs{QUrl("https://docs.example.com"), 1.25, 60000, false}));
    // A still page lets presses through to the tile.
    EXPECT_TRUE(pane->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(ReceivesOwnClicks::mode(pane), ReceivesOwnClicks::Mode::none);

    view.setEnvironment(env({{"url", "docs.example.com"}, {"zoom", "2"}, {"reload", "never"}}));
    EXPECT_EQ(view.pane(), pane); // same pane: the page is not loaded again
    EXPECT_EQ(pane->last.zoom, 2.0);
    EXPECT_EQ(pane->last.reloadMs, std::nullopt);

    // Turning clicks on replaces the pane, so the earlier pointer must not be used from here on;
    // the checks fetch the pane from the view again.
    view.setEnvironment(env({{"url", "docs.example.com"}, {"interactive", "on"}}));
    ASSERT_NE(view.pane(), nullptr);
    EXPECT_EQ(FakePanes::made, 2);
    EXPECT_FALSE(view.pane()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(ReceivesOwnClicks::mode(view.pane()), ReceivesOwnClicks::Mode::clicks);
    EXPECT_TRUE(static_cast<FakePane*>(view.pane())->last.interactive);

    // A demo host keeps the page still, whatever the setting says.
    ViewEnvironment demo = env({{"url", "docs.example.com"}, {"interactive", "on"}}, false, true);
    view.setEnvironment(demo);
    EXPECT_FALSE(static_cast<FakePane*>(view.pane())->last.interactive);
    // The stored setting is still "on", yet the pane is remade: what counts is the resulting click
    // mode, which the demo flag has turned from true to false.
    EXPECT_EQ(FakePanes::made, 3);

    view.setEnvironment(env({{"url", "mailto:someone"}}));
    EXPECT_EQ(view.pane(), nullptr);
    EXPECT_EQ(view.shown(), Shown::refused);
}

TEST(WebView, WithoutTheEngineATileWithAnAddressDrawsTheBrowser)
{
    // Depends on no factory being installed, so it would fail if an earlier test left one behind.
    WebView view(WidgetSize::wideTall, env({{"url", "docs.example.com"}}));
    EXPECT_EQ(view.shown(), Shown::demo);
    EXPECT_EQ(view.pane(), nullptr);
}

TEST(WebView, TheDrawnBrowserIsRoomyAboveAHundredAndFiftyPoints)
{
    // The height does not grow steadily with the page: 150 gives 110 but 200 only 92, because the
    // layout changes above 150.
    EXPECT_DOUBLE_EQ(WebView::heroHeight(400), 145);
    EXPECT_DOUBLE_EQ(WebView::heroHeight(200), 92);
    EXPECT_DOUBLE_EQ(WebView::heroHeight(150), 110);
    EXPECT_DOUBLE_EQ(WebView::heroHeight(50), 22);
    // The compact page has no cards: the lower part stays untouched.
    for (const int h : {150, 300}) {
        QImage image(340, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image's pixels are read.
            QPainter p(&image);
            WebView::paintDemoPage(p, QRectF(0, 0, 340, h), WW::demoHost, Theme::appChrome());
        }
        // For h = 150 this is 35 + 110 + 20 = 165, past the image, so the scan below is held to
        // the last row, 149. For h = 300 it covers the rows under the hero, where at least one
        // painted pixel must be found. The transparent fill makes any alpha above 0 count as
        // painted.
        const int belowHero = 12 + 16 + 7 + int(WebView::heroHeight(h)) + 20;
        bool drawnBelow = false;
        for (int y = std::min(belowHero, h - 1); y < h && !drawnBelow; ++y)
            for (int x = 0; x < 340 && !drawnBelow; ++x)
                drawnBelow = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_EQ(drawnBelow, h > 150) << h;
    }
}

// Sends real key presses, one per character, so the field sees user editing; setText would not
// emit textEdited. sendEvent returns after the press is handled, so the text is complete when this
// returns.
void type(QWidget* field, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

void key(QWidget* field, Qt::Key k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
}

// An instance kept in memory, the way the settings window's binding keeps it.
struct Edited {
    WidgetInstance instance = test::tileInstance(WW::kind, WidgetSize::wideTall);
    int writes = 0;
    // Both functions capture this object, so it must outlive the view and stay in place. The tests
    // declare it before the view, which destroys it after.
    WidgetInstanceBinding binding()
    {
        return {[this] { return instance; }, [this](const WidgetInstance& i) {
                    instance = i;
                    ++writes;
                }, {}, {}};
    }
};

TEST(WebSettingsView, AFreshWidgetShowsTheDefaultsAndTheSliderWritesTwoDecimals)
{
    Edited e;
    e.instance.settings.reset();
    WebSettingsView view(e.binding());
    EXPECT_EQ(view.addressField()->text(), QString());
    EXPECT_TRUE(view.warning()->isHidden());
    EXPECT_EQ(view.zoomValue()->text(), QStringLiteral("100 %"));
    // The default zoom of 1.0 on a range from 0.5 to 2.0 lies at (1.0 - 0.5) / 1.5, a third of the
    // way.
    EXPECT_NEAR(view.zoomSlider()->model().fraction(view.zoomSlider()->value()), 1.0 / 3, 1e-9);
    EXPECT_EQ(view.reloadSelector()->selectedValue(), QStringLiteral("never"));
    EXPECT_EQ(view.clicksSelector()->selectedValue(), QStringLiteral("off"));
    // Showing defaults must not store them: opening the settings leaves the widget unchanged.
    EXPECT_EQ(e.writes, 0);

    view.zoomSlider()->setFraction(1);
    EXPECT_EQ(e.instance.setting("zoom"), QStringLiteral("2.00"));
    view.zoomSlider()->setFraction(0);
    EXPECT_EQ(e.instance.setting("zoom"), QStringLiteral("0.50"));
    EXPECT_EQ(view.zoomValue()->text(), QStringLiteral("50 %"));

    // A stored value shows rounded to whole percent where it lies, until the slider moves.
    Edited odd;
    odd.instance.settings->insert("zoom", "0.666");
    WebSettingsView shown(odd.binding());
    EXPECT_EQ(shown.zoomValue()->text(), QStringLiteral("67 %"));
    // The label rounds 66.6 to 67, but the slider keeps 0.666 and nothing is written, so merely
    // viewing does not alter the stored zoom.
    EXPECT_DOUBLE_EQ(shown.zoomSlider()->value(), 0.666);
    EXPECT_EQ(odd.writes, 0);
}

TEST(WebSettingsView, TheAddressIsStoredAsTypedOnlyOnceTypingPausesOrEnds)
{
    Edited e;
    WebSettingsView view(e.binding());
    view.show();
    view.addressField()->setFocus();
    type(view.addressField(), QStringLiteral("docs.ex"));
    EXPECT_EQ(e.instance.setting("url"), std::nullopt); // no partial host is stored, so none loads
    // Return has not been pressed, so it is the pause in typing that causes this write.
    EXPECT_TRUE(test::waitUntil([&] { return e.instance.setting("url") == QStringLiteral("docs.ex"); }, 3000));
    const int writes = e.writes;
    type(view.addressField(), QStringLiteral("ample.com "));
    key(view.addressField(), Qt::Key_Return);
    EXPECT_EQ(e.instance.setting("url"), QStringLiteral("docs.example.com ")); // untrimmed, as typed
    // Ten more characters followed by Return make a single write, and Return stores at once
    // without waiting for the pause.
    EXPECT_EQ(e.writes, writes + 1);
    EXPECT_TRUE(view.warning()->isHidden());

    // An empty field means no address and gets no warning, although the address rule yields no
    // page for it; blanks alone count as a refused address, just as on the tile.
    const std::vector<std::pair<QString, bool>> warned = {{"ftp://host", true}, {"   ", true}, {"intranet", false}, {"", false}};
    for (const auto& [text, warns] : warned) {
        view.addressField()->setText(text);
        // Commits directly, so the loop need not wait for the typing pause.
        view.commitAddress();
        EXPECT_EQ(!view.warning()->isHidden(), warns) << text.toStdString();
    }
}

} // namespace
