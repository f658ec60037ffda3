/*
 * Checks the full-screen preview of the lock screen: that one window is open at a time, that a
 * press closes it, and how far it magnifies. The fixture owns the stores and the ticker and lends
 * them to each show(), so they have to outlive the preview's window. Closed windows are deleted
 * through the event queue, which is why the tests flush deferred deletions by hand. The
 * magnification comes from the layout in the grid store and not from the tiles passed to show().
 */
#include "model/LockScreenLayout.h"
#include "desktop/LockScreenPreviewWindow.h"
#include "desktop/LockScreenSurface.h"
#include "desktop/SharpHostingView.h"
#include "look/ThemeStore.h"
#include "model/GridLayout.h"
#include "model/GridStore.h"
#include "support/TestEnv.h"
#include "time/TickCoordinator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace qv;

namespace {

// Without a scale the tileScale setting stays absent, and such a tile counts as scale 1.
WidgetInstance placed(double ux, double uy, const char* scale = nullptr)
{
    WidgetInstance i(QUuid::createUuid(), QStringLiteral("weather"), WidgetSize::small);
    i.setSetting(LockScreenLayout::xKey, QString::number(ux));
    i.setSetting(LockScreenLayout::yKey, QString::number(uy));
    if (scale)
        i.setSetting(QStringLiteral("tileScale"), QString::fromLatin1(scale));
    return i;
}

// A window that counts the presses it gets.
class Counting : public QWidget {
public:
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++presses; }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Looks through the application's windows by object name instead of asking the preview, so a
// window it had lost track of would still be counted.
int openPreviews()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("lockScreenPreview") && w->isVisible())
            ++n;
    return n;
}

// The order of the members matters: grid takes its path from home, and since destruction runs
// backwards, preview goes before the stores it was given pointers to.
class Preview : public ::testing::Test {
protected:
    qv::test::ScopedDataHome home;
    GridStore grid{home.dataDir() + QStringLiteral("/grid.json")};
    ThemeStore theme{ThemeStore::Illustration{}, Theme::defaultTheme()};
    TickCoordinator ticker;
    LockScreenPreviewWindow preview;

    void TearDown() override
    {
        preview.close();
        // Runs the pending deletion of the closed window now, while theme, ticker and grid still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(Preview, ASecondShowReplacesTheFirst)
{
    preview.show({placed(0.2, 0.5)}, 0, &theme, &ticker, &grid);
    QPointer<QWidget> first = preview.window();
    ASSERT_TRUE(first);
    preview.show({placed(0.2, 0.5), placed(0.8, 0.5)}, 0, &theme, &ticker, &grid);
    // No event loop runs in the test, so the replaced window would otherwise still exist and the
    // QPointer would not be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_EQ(openPreviews(), 1);
    auto* surface = preview.window()->findChild<LockScreenSurface*>();
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->tiles().size(), 2);
    EXPECT_TRUE(surface->config().showsSystemUI);
    EXPECT_TRUE(surface->config().showsBackdrop);
    EXPECT_EQ(surface->config().fps, 0);
    EXPECT_EQ(preview.window()->geometry(), QGuiApplication::primaryScreen()->geometry());

    preview.close();
    preview.close(); // nothing open: no effect
    EXPECT_FALSE(preview.isOpen());
}

TEST_F(Preview, AnyPressClosesItAndGoesNowhereElse)
{
    Counting other;
    other.show();
    const auto key = [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); };
    const auto press = [](Qt::MouseButton b) {
        return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), b, b,
                                             Qt::NoModifier);
    };
    std::vector<std::unique_ptr<QEvent>> events;
    events.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    events.push_back(key());
    events.push_back(press(Qt::LeftButton));
    events.push_back(press(Qt::RightButton));
    for (auto& event : events) {
        int closings = 0;
        preview.show({placed(0.2, 0.5)}, 0, &theme, &ticker, &grid);
        // Connected after show(), so that closings counts what the press causes and nothing from
        // the opening.
        auto c = QObject::connect(&preview, &LockScreenPreviewWindow::closed, [&] { ++closings; });
        // The press is addressed to another window, yet it has to close the preview and never
        // arrive there.
        QApplication::sendEvent(&other, event.get());
        // The lambda refers to this round's closings, which is gone in the next round while
        // preview lives on.
        QObject::disconnect(c);
        EXPECT_FALSE(preview.isOpen()) << int(event->type());
        EXPECT_EQ(closings, 1);
    }
    EXPECT_EQ(other.presses, 0);
    // Closed, the application gets its presses again.
    QApplication::sendEvent(&other, key().get());
    EXPECT_EQ(other.presses, 1);
}

TEST_F(Preview, MagnificationIsTheArrangementsLargestScale)
{
    GridLayout layout;
    layout.instances = {placed(0.2, 0.5), placed(0.8, 0.5, "2")};
    grid.replaceLayout(layout);
    preview.show({layout.instances.first()}, 0, &theme, &ticker, &grid); // the scaled one is not previewed
    EXPECT_DOUBLE_EQ(preview.magnification(), 2);
    auto* host = qobject_cast<SharpHostingView*>(preview.window());
    ASSERT_TRUE(host);
    EXPECT_DOUBLE_EQ(host->magnification(), 2);
    // With an empty grid the magnification is back at 1, although the previewed tile itself has
    // scale 2.
    grid.replaceLayout(GridLayout{});
    preview.show({placed(0.2, 0.5, "2")}, 0, &theme, &ticker, &grid);
    EXPECT_DOUBLE_EQ(preview.magnification(), 1);
}
