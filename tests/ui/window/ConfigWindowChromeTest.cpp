/*
 * Checks that the settings window changes between light and dark, and to increased contrast, while
 * it is open. The first test compares a switched window with one made in the target chrome, pixel
 * by pixel, and names the widgets that differ. The second sends changes from a fake settings
 * portal over a private session bus, through the scheme and contrast readers and UI::WindowChrome,
 * to an open window whose focus, scroll position, text and objects must survive. The last reads
 * the sidebar's selected row through accessibility. Panes, views and window environment are
 * installed process-wide, so each test undoes its installs with a scope guard.
 */
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "platform/PortalColorScheme.h"
#include "platform/TransparencyPreference.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "support/FakeMprisPlayer.h" // the private session bus
#include "support/FakeSettingsPortal.h"
#include "support/TestEnv.h"
#include "ui/detail/WidgetDetailPane.h"
#include "ui/kit/WindowChrome.h"
#include "ui/sidebar/SidebarColumn.h"
#include "ui/sidebar/SidebarPlacement.h"
#include "ui/sidebar/SidebarRow.h"
#include "ui/sidebar/SidebarSearchField.h"
#include "ui/window/ConfigPanes.h"
#include "ui/window/ConfigWindowRoot.h"
#include "widgets/WidgetViews.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QImage>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QElapsedTimer>
#include <QTextObject>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;

namespace {

// The widgets of `root` whose rectangle holds a pixel that differs between the
// two pictures, the smallest of each branch first: where a leftover colour is.
QStringList differing(QWidget* root, const QImage& a, const QImage& b)
{
    QStringList found;
    // Widgets measure in logical units, the pictures in device pixels. At a ratio of 2 a widget at
    // 10,20 of size 100 by 30 covers the pixels from 20,40, 200 by 60.
    const qreal dpr = a.devicePixelRatio();
    // The share of the rectangle's pixels that differ.
    auto differsIn = [&](const QRect& r) {
        const QRect px(QPoint(int(r.left() * dpr), int(r.top() * dpr)), QSize(int(r.width() * dpr), int(r.height() * dpr)));
        // A widget may reach beyond the window, so its rectangle is clipped before lines are read
        // by index. Both pictures need the same size, as only the first one's bounds are used.
        const QRect in = px.intersected(a.rect());
        qint64 count = 0;
        // QRect's bottom and right are the last row and column inside it, hence the comparison
        // with <=.
        for (int y = in.top(); y <= in.bottom(); ++y) {
            const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = in.left(); x <= in.right(); ++x) {
                // A channel may be off by up to 3 without counting, which lets slight blending
                // differences pass; 4 counts.
                const QRgb p = la[x], q = lb[x];
                if (std::abs(qRed(p) - qRed(q)) > 3 || std::abs(qGreen(p) - qGreen(q)) > 3 || std::abs(qBlue(p) - qBlue(q)) > 3)
                    ++count;
            }
        }
        // A rectangle wholly outside the picture has no pixels, and this avoids dividing by zero.
        return in.isEmpty() ? 0.0 : double(count) / (double(in.width()) * in.height());
    };
    // Whether the widget's rectangle is accounted for: a part listed or excused.
    std::function<bool(QWidget*)> walk = [&](QWidget* w) {
        // A hidden widget accounts for nothing, so a difference at its place falls to its parent.
        if (!w->isVisible())
            return false;
        const QRect r(w->mapTo(root, QPoint()), w->size());
        // The widget page's stage shows a live tile: its clock moves on
        // between the two pictures, its desktop and frame must not.
        if (w->objectName() == QLatin1String("detailHero")) {
            // Up to 1 % of the stage may change. A share of 0.012 is listed as 1.2 %.
            if (const double share = differsIn(r); share > 0.01)
                found << QStringLiteral("stage differs in %1 %").arg(share * 100, 0, 'f', 1);
            // Returned whether or not it was listed, so that the moving tile is not blamed on the
            // parents, and the walk does not go inside.
            return true;
        }
        bool child = false;
        // The call to walk stands before the || so that it runs for each child; the other way
        // round, the first hit would skip the remaining siblings. Child windows are left out, as
        // they are not part of this picture.
        for (QObject* o : w->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow())
                child = walk(c) || child;
        // A parent covers its children's pixels and would differ too, so it is listed only when no
        // child explains the difference.
        if (child)
            return true;
        if (differsIn(r) == 0)
            return false;
        found << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
                     .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                     .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        return true;
    };
    walk(root);
    return found;
}

} // namespace

// A window that turns dark while open draws what a window made dark draws:
// every pane and the sidebar take the new chrome where they stand.
TEST(ConfigWindowChrome, EveryPaneTakesTheNewChromeInPlace)
{
    Preferences::resetStandard();
    test::ScopedDataHome home;
    GridStore grid(home.path() + QStringLiteral("/grid.json"));
    ThemeStore theme(ThemeStore::Illustration{}, Theme::defaultTheme());
    registerBuiltInWidgetViews();
    // Declared after the two stores, so it runs before they are destroyed and the panes let go of
    // the pointers to them. It also takes the views back out of each definition in the catalog.
    const auto restore = qScopeGuard([] {
        ConfigPanes::setPictureStores(std::nullopt);
        for (const WidgetDefinitionPtr& definition : WidgetRegistry::catalog())
            WidgetRegistry::installViews(definition->kind(), {}, {});
    });
    using Kind = ConfigSection::Kind;
    QList<ConfigSection> sections;
    for (Kind kind : {Kind::general, Kind::appearance, Kind::layouts, Kind::updates, Kind::about, Kind::stacks, Kind::custom, Kind::lockScreen})
        sections << ConfigSection::of(kind);
    for (const char* kind : {"weather", "clock", "battery", "stickynote", "worldclock", "timer"})
        sections << ConfigSection::widget(QString::fromLatin1(kind));
    // Both directions are needed: a colour left over from light and one left over from dark can
    // sit in different widgets.
    for (const bool toDark : {true, false}) {
        for (const ConfigSection& section : sections) {
            const QString name = section.kind == Kind::widget ? section.widgetKind : QString::number(int(section.kind));
            SCOPED_TRACE((name + (toDark ? QStringLiteral(" to dark") : QStringLiteral(" to light"))).toStdString());
            auto make = [&](bool dark) {
                // The context carries the darkness as well as the stores, so it is set anew before
                // each window is made.
                ConfigPanes::setPictureStores(WidgetDetailPane::Context{&grid, &theme, nullptr, nullptr, dark});
                std::unique_ptr<ConfigWindowRoot> root(ConfigWindowRoot::makeStatic(section, dark));
                // Both windows get the same size, which the comparison relies on, and are tall
                // enough to bring much of a long pane into the picture.
                root->resize(1260, 2400);
                // The window counts as visible and lays itself out without appearing on the
                // screen; the walk skips widgets that are not visible.
                root->setAttribute(Qt::WA_DontShowOnScreen);
                root->show();
                QCoreApplication::processEvents();
                return root;
            };
            std::unique_ptr<ConfigWindowRoot> switched = make(!toDark);
            // The switch happens before the second window is made, so the picture context still
            // holds the old darkness at this point.
            switched->takeChrome(Theme::windowChrome(toDark, false));
            QCoreApplication::processEvents();
            std::unique_ptr<ConfigWindowRoot> made = make(toDark);
            // Live tiles move on between the two pictures (a minute's turn, a
            // refracted wallpaper still on its way): a difference that a
            // moment settles is theirs, one that stays is the chrome's.
            QStringList left;
            // The first comparison comes at once, the next two after 300 ms each, so a lasting
            // difference costs about 600 ms before it is reported.
            for (int attempt = 0; attempt < 3; ++attempt) {
                if (attempt > 0) {
                    QElapsedTimer wait;
                    wait.start();
                    // Events are processed during the wait rather than slept through, since timers
                    // and late pictures need the event loop to finish.
                    while (wait.elapsed() < 300)
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                }
                // The comparison reads lines as 32-bit QRgb values, and a grab may come in another
                // format, so both are converted.
                const QImage a = switched->grab().toImage().convertToFormat(QImage::Format_RGB32);
                const QImage b = made->grab().toImage().convertToFormat(QImage::Format_RGB32);
                left = differing(switched.get(), a, b);
                if (left.isEmpty())
                    break;
            }
            EXPECT_TRUE(left.isEmpty()) << "@@ " << name.toStdString() << (toDark ? " to dark\n" : " to light\n")
                                        << left.join(QLatin1Char('\n')).toStdString();
        }
    }
}

namespace {

// The pane's own scroll area that scrolls most.
QScrollArea* paneScroll(QWidget* pane)
{
    // Stays null if no area is visible. On a tie the first one found is kept, so the answer does
    // not change while the pane stays the same.
    QScrollArea* best = nullptr;
    for (QScrollArea* area : pane->findChildren<QScrollArea*>())
        if (area->isVisible() && (!best || area->verticalScrollBar()->maximum() > best->verticalScrollBar()->maximum()))
            best = area;
    return best;
}

// Objects under `root`, leaving out the frames a text document makes as it is read.
int objectsUnder(QObject* root)
{
    // Searches all levels below root, not counting root itself. Comparing two counts shows whether
    // something was built or left behind in between.
    const QObjectList all = root->findChildren<QObject*>();
    return int(std::count_if(all.begin(), all.end(), [](QObject* o) { return !qobject_cast<QTextObject*>(o); }));
}

} // namespace

// The open window follows the desktop's portal: dark and increased contrast
// reach it within a second, where the user stands (section, scroll, search
// text, a draft being typed) and without building a pane again.
TEST(ConfigWindowChrome, FollowsThePortalWhileOpenAndKeepsWhereTheUserIs)
{
    Preferences::resetStandard();
    test::ScopedDataHome home;
    // The fake portal and the readers use two separate connections on this bus, so the changes
    // travel over D-Bus and the desktop's real settings play no part.
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.start());
    test::FakeSettingsPortal portal;
    const QString appearance = QStringLiteral("org.freedesktop.appearance");
    // In this portal setting 1 asks for dark and 2 for light; for contrast 1 means increased. The
    // u suffix matters, as the values are unsigned integers on the bus.
    portal.values.insert(appearance + QStringLiteral(" color-scheme"), 2u);
    portal.values.insert(appearance + QStringLiteral(" contrast"), 0u);
    // Served before the readers below are created, so their first request finds an answer.
    ASSERT_TRUE(portal.serve(bus.connect(QStringLiteral("portal"))));
    const QDBusConnection app = bus.connect(QStringLiteral("app"));
    platform::PortalColorScheme scheme(app);
    platform::TransparencyPreference contrast(app);
    UI::WindowChrome chrome(scheme, contrast);
    // The first value arrives asynchronously. Starting the window earlier could mix this reading
    // up with the changes under test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheme.scheme() == 2u; }, 2000));
    UI::WindowChrome::setCurrent(&chrome);

    GridStore grid(home.path() + QStringLiteral("/grid.json"));
    ThemeStore theme(ThemeStore::Illustration{}, Theme::defaultTheme());
    AppSettings settings(Preferences::standard(), {});
    registerBuiltInWidgetViews();
    ConfigWindowRoot::Environment environment;
    environment.grid = &grid;
    environment.theme = &theme;
    environment.settings = &settings;
    ConfigWindowRoot::setEnvironment(environment);
    // Makes no sheet widget, so none can cover the window or take the keyboard.
    ConfigWindowRoot::setSheetFactory([](const ConfigSheets::SheetRequest&) -> QWidget* { return nullptr; });
    // Declared last among these locals and so run first: the current chrome and the environment
    // are cleared while the objects they point to still exist.
    const auto restore = qScopeGuard([] {
        UI::WindowChrome::setCurrent(nullptr);
        ConfigWindowRoot::setSheetFactory({});
        ConfigWindowRoot::setEnvironment({});
        for (const WidgetDefinitionPtr& definition : WidgetRegistry::catalog())
            WidgetRegistry::installViews(definition->kind(), {}, {});
    });

    using Kind = ConfigSection::Kind;
    for (const ConfigSection& section : {ConfigSection::of(Kind::lockScreen), ConfigSection::widget(QStringLiteral("stickynote"))}) {
        SCOPED_TRACE(section.kind == Kind::widget ? "a widget page" : "Lock Screen");
        // The first pass leaves increased contrast behind, so both values are put back and waited
        // for before the next window is made.
        portal.change(appearance, QStringLiteral("color-scheme"), 2u);
        portal.change(appearance, QStringLiteral("contrast"), 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chrome.dark() && !chrome.increasedContrast(); }, 2000));
        auto root = std::make_unique<ConfigWindowRoot>(std::function<void()>{}, section);
        root->resize(1260, 820);
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        QTest::qWait(50);
        ASSERT_EQ(root->chrome(), Theme::windowChrome(false, false));

        // Where the user stands.
        QWidget* pane = root->pane();
        ASSERT_TRUE(pane);
        SidebarSearchField* search = root->sidebar()->searchField();
        // A widget gets the keyboard focus only in the active window, and the checks of hasFocus
        // depend on that.
        QApplication::setActiveWindow(root.get());
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("lo"));
        const QString searched = search->text();
        // A note half typed, the keyboard in it.
        const bool typing = section.kind == Kind::widget;
        // Looks the editor up each time instead of keeping a pointer, so the checks at the end
        // concern the editor that is in the pane then.
        const auto note = [&] { return pane->findChild<QPlainTextEdit*>(QStringLiteral("sticky.noteEditor")); };
        if (typing) {
            ASSERT_TRUE(note());
            note()->setFocus();
            ASSERT_TRUE(note()->hasFocus());
            QTest::keyClicks(note(), QStringLiteral("Buy milk, half a tho"));
            // textCursor returns a copy, so moving it does nothing until it is set back. Position
            // 8 is right after "Buy milk", away from both ends, where a reset cursor would land.
            QTextCursor c = note()->textCursor();
            c.setPosition(8);
            note()->setTextCursor(c);
        }
        QScrollArea* scroll = paneScroll(pane);
        ASSERT_TRUE(scroll);
        // Halfway down, since a position at either end could also result from a reset or from
        // clamping.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        if (typing) // the note in sight, as while one types in it
            scroll->ensureWidgetVisible(note());
        // Read back after the note was brought into sight, which may have moved the bar. It has to
        // be above 0, or a jump to the top would go unnoticed.
        const int scrolled = scroll->verticalScrollBar()->value();
        ASSERT_GT(scrolled, 0);
        // Counted after the typing, so objects made by editing belong to the baseline.
        const int before = objectsUnder(root.get());

        QElapsedTimer took;
        took.start();
        portal.change(appearance, QStringLiteral("color-scheme"), 1u);
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->chrome() == Theme::windowChrome(true, false); }, 1000))
            << "not dark after " << took.elapsed() << " ms";
        QTest::qWait(30);
        const QImage sidebar = root->sidebar()->grab().toImage();
        // A pixel near the corner shows the sidebar's bare ground, so this checks what was painted
        // and not just the chrome value.
        EXPECT_EQ(sidebar.pixelColor(3, 3).name().toStdString(), SidebarColumn::ground(root->chrome()).name().toStdString());
        // What the style draws from the palette, a scroll bar's groove, is dark too.
        for (QScrollBar* bar : root->findChildren<QScrollBar*>())
            if (bar->isVisible())
                EXPECT_LT(bar->palette().color(QPalette::Button).lightness(), 96) << [bar] { QString o; for (QWidget* w = bar; w; w = w->parentWidget()) o += QString::fromLatin1(w->metaObject()->className()) + "/" + w->objectName() + (w->testAttribute(Qt::WA_SetPalette) ? "*" : "") + " "; return o.toStdString(); }();

        // Dark stays on while the contrast rises, so the two settings have to combine.
        portal.change(appearance, QStringLiteral("contrast"), 1u);
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->chrome() == Theme::windowChrome(true, true); }, 1000));

        // Values the portal should not send are no preference: light.
        for (const QVariant& odd : {QVariant(QStringLiteral("dark")), QVariant(7u)}) {
            // Dark again before each odd value: the window is light after the first one, and the
            // second would pass without having any effect.
            portal.change(appearance, QStringLiteral("color-scheme"), 1u);
            ASSERT_TRUE(QTest::qWaitFor([&] { return UI::WindowChrome::isDark(root->chrome()); }, 1000));
            // The contrast is still increased, so the expected chrome is light with increased
            // contrast.
            portal.change(appearance, QStringLiteral("color-scheme"), odd);
            EXPECT_TRUE(QTest::qWaitFor([&] { return root->chrome() == Theme::windowChrome(false, true); }, 1000))
                << odd.toString().toStdString();
        }

        // A desktop flipping a hundred times builds nothing and leaves nothing behind.
        for (int i = 0; i < 100; ++i)
            portal.change(appearance, QStringLiteral("color-scheme"), i % 2 == 0 ? 1u : 2u);
        // The last flip, i = 99, sends 2, so the window must end up light.
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->chrome() == Theme::windowChrome(false, true); }, 2000));
        // The window was light before the flips too, so the condition above can hold at once; this
        // pause lets the remaining changes arrive.
        QTest::qWait(100);
        // Objects given to deleteLater still exist until this event is delivered, and would be
        // counted below as left behind.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The same pointer as before the changes, so the pane was recoloured and not replaced.
        EXPECT_EQ(root->pane(), pane);
        EXPECT_EQ(root->selection().kind, section.kind);
        EXPECT_EQ(paneScroll(pane), scroll);
        // A rebuilt or newly laid out page would usually start at the top again.
        EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
        EXPECT_EQ(search->text(), searched);
        if (typing) {
            ASSERT_TRUE(note());
            EXPECT_EQ(note()->toPlainText(), QStringLiteral("Buy milk, half a tho"));
            EXPECT_TRUE(note()->hasFocus());
            EXPECT_EQ(note()->textCursor().position(), 8);
        }
        EXPECT_EQ(objectsUnder(root.get()), before);
    }
}

// To screen readers the row of the shown section alone is selected.
TEST(ConfigWindowChrome, TheShownSectionsRowIsSelectedToScreenReaders)
{
    Preferences::resetStandard();
    test::ScopedDataHome home;
    AppSettings settings(Preferences::standard(), {});
    ConfigWindowRoot::Environment environment;
    environment.settings = &settings;
    ConfigWindowRoot::setEnvironment(environment);
    // As above, no sheet can come up in front of the window.
    ConfigWindowRoot::setSheetFactory([](const ConfigSheets::SheetRequest&) -> QWidget* { return nullptr; });
    const auto restore = qScopeGuard([] {
        ConfigWindowRoot::setSheetFactory({});
        ConfigWindowRoot::setEnvironment({});
    });
    // Made directly on Lock Screen, so the selection comes from the starting section and not from
    // a click.
    ConfigWindowRoot root({}, ConfigSection::of(ConfigSection::Kind::lockScreen));
    root.resize(1260, 820);
    root.show();
    QCoreApplication::processEvents();
    QStringList selected;
    // Walks through all sidebar rows, because a second row marked as selected would be as wrong as
    // none. A row without an accessible interface is skipped.
    for (SidebarRow* row : root.sidebar()->rows())
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(row); a && a->state().selected)
            selected << a->text(QAccessible::Name);
    // Stops the test here on a wrong count, since first() must not be called on an empty list.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_TRUE(selected.first().startsWith(QStringLiteral("Lock Screen, "))) << selected.first().toStdString();
}
