#include "DesktopFixture.h"
#include "support/TestEnv.h"

#include "desktop/DesktopPlacement.h"
#include "desktop/DesktopPlacementPort.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::DesktopFixture;

namespace {

void press(int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(qApp, &e);
}

// The settings window asks through the port; the desktop adds the tile and answers.
struct PortFixture : DesktopFixture {
    QWidget window;
    DesktopPlacementPort port{grid, theme};
    QList<PlacementAnswer> answers;

    PortFixture()
    {
        ScreenProvider::setCurrent(&screens);
        // In a corner, clear of where the tests put their tiles.
        window.setGeometry(1340, 840, 90, 50);
        window.show();
        QApplication::setActiveWindow(&window);
        PlacementPort::install(&port);
    }
    ~PortFixture()
    {
        port.cancel();
        PlacementPort::install(nullptr);
        ScreenProvider::setCurrent(nullptr);
    }
    // A pointer position in Qt's coordinates of the primary screen.
    bool begin(const QString& kind, const QPoint& pointer, bool dragging = false)
    {
        WidgetInstance tile(QUuid::createUuid(), kind, WidgetSize::small, 0, 0, -1, -1, std::nullopt, std::nullopt,
                            WidgetSettings{{QStringLiteral("label"), QStringLiteral("Trip")}});
        return port.begin(tile, pointer, dragging, [this](const PlacementAnswer& a) { answers << a; });
    }
};

} // namespace

TEST(DesktopPlacementPort, ACommitAddsTheTileHighlightsItAndAnswersOnce)
{
    PortFixture f;
    ASSERT_TRUE(f.begin(QStringLiteral("countdown"), QPoint(300, 300)));
    ASSERT_TRUE(DesktopPlacement::shared().selectedFrame());
    const QRectF frame = *DesktopPlacement::shared().selectedFrame();
    press(Qt::Key_Return);
    ASSERT_EQ(f.answers.size(), 1);
    const auto& placed = f.answers.first().placed;
    ASSERT_TRUE(placed);
    ASSERT_EQ(f.grid.layout().instances.size(), 1);
    const WidgetInstance stored = f.grid.layout().instances.first();
    EXPECT_EQ(stored.id, placed->id);
    EXPECT_EQ(stored.kind, QStringLiteral("countdown"));
    EXPECT_EQ(stored.size, WidgetSize::small);
    EXPECT_EQ(stored.setting(QStringLiteral("label")), QStringLiteral("Trip"));
    EXPECT_EQ(QPointF(*stored.posX, *stored.posY), QPointF(frame.left(), frame.bottom()));
    EXPECT_EQ(f.grid.highlightedID(), placed->id);
    EXPECT_FALSE(f.port.isRunning());
    press(Qt::Key_Return);
    EXPECT_EQ(f.answers.size(), 1) << "a finished placement answers no more";
}

// Whatever ends a placement without a tile, the asker hears of it once; only
// an ending the user did not choose says why, over the window it began in.
TEST(DesktopPlacementPort, EveryEndingWithoutATileAnswersOnce)
{
    PortFixture f;
    const struct {
        const char* name;
        QPoint at;
        std::function<void()> end;
        bool says;
    } cases[] = {
        {"Escape", {300, 300}, [] { press(Qt::Key_Escape); }, false},
        {"closing the window", {300, 300}, [&] { f.window.close(); }, false},
        {"the page cancels", {300, 300}, [&] { f.port.cancel(); }, false},
        {"a new placement", {300, 300}, [&] { ASSERT_TRUE(f.begin(QStringLiteral("clock"), {400, 400})); }, false},
        {"Return off every screen", {-50000, -50000}, [] { press(Qt::Key_Return); }, true},
    };
    for (const auto& c : cases) {
        f.port.cancel();
        f.answers.clear();
        f.window.show();
        QApplication::setActiveWindow(&f.window);
        ASSERT_TRUE(f.begin(QStringLiteral("countdown"), c.at)) << c.name;
        c.end();
        ASSERT_GE(f.answers.size(), 1) << c.name;
        const PlacementAnswer first = f.answers.first();
        EXPECT_FALSE(first.placed) << c.name;
        EXPECT_EQ(!first.why.isEmpty(), c.says) << c.name;
        auto* box = f.window.findChild<QMessageBox*>(QStringLiteral("PlacementFailed"));
        EXPECT_EQ(box != nullptr, c.says) << c.name;
        if (box) {
            EXPECT_EQ(box->informativeText(), first.why) << c.name;
            delete box;
        }
        EXPECT_TRUE(f.grid.layout().instances.isEmpty()) << c.name;
    }
    // The new placement of the fourth case was its own: it answers when it ends, once.
    f.answers.clear();
    f.window.show();
    QApplication::setActiveWindow(&f.window);
    ASSERT_TRUE(f.begin(QStringLiteral("countdown"), {300, 300}));
    ASSERT_TRUE(f.begin(QStringLiteral("clock"), {300, 300}));
    press(Qt::Key_Escape);
    EXPECT_EQ(f.answers.size(), 2);
}

// The instance limit lives in the grid store; the port, the page and the sidebar ask it.
TEST(DesktopPlacementPort, NothingStartsForAnUnknownKindOrAKindAtItsLimit)
{
    PortFixture f;
    f.arrange({f.at("calendar", WidgetSize::small, 600, 496)});
    ASSERT_FALSE(f.grid.canAdd(QStringLiteral("calendar")));
    const struct {
        const char* kind;
        bool starts;
    } cases[] = {{"calendar", false}, {"nokind", false}, {"clock", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(f.begin(QString::fromLatin1(c.kind), {300, 300}), c.starts) << c.kind;
        EXPECT_EQ(f.port.isRunning(), c.starts) << c.kind;
        f.port.cancel();
    }
    EXPECT_FALSE(f.grid.addFree(QStringLiteral("calendar")));
}
