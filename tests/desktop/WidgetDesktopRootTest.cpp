#include "DesktopFixture.h"

#include "desktop/DesktopPanel.h"
#include "desktop/PanelState.h"
#include "desktop/WidgetDesktopRoot.h"
#include "host/WidgetHostView.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/StackControls.h"
#include "parts/TileTheme.h"
#include "platform/ScreenProvider.h"
#include "support/PaintCounter.h"

#include <QAbstractButton>
#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::DesktopFixture;

TEST(StackControls, ShownOnlyForTwoOrMoreWhileVisible)
{
    struct Case {
        int count, index;
        bool visible, shown;
        QString position;
    };
    const Case cases[] = {
        {0, 0, true, false, ""},  {1, 0, true, false, ""},     {3, 1, false, false, ""},
        {3, 1, true, true, "2 / 3"}, {3, 5, true, true, "6 / 3"},
    };
    QWidget parent;
    parent.resize(200, 200);
    StackControls controls(&parent);
    controls.setAnimated(false);
    controls.setGeometry(22, 22, 140, 140);
    QList<int> steps;
    controls.onStep = [&](int s) { steps.append(s); };
    for (const Case& c : cases) {
        controls.set(c.count, c.index, c.visible);
        EXPECT_EQ(controls.shown(), c.shown) << c.count << " " << c.visible;
        EXPECT_EQ(controls.opacity(), c.shown ? 1 : 0);
        for (QAbstractButton* arrow : {controls.previousArrow(), controls.nextArrow()}) {
            EXPECT_EQ(arrow->testAttribute(Qt::WA_TransparentForMouseEvents), !c.shown);
            EXPECT_EQ(ReceivesOwnClicks::mode(arrow),
                      c.shown ? ReceivesOwnClicks::Mode::clicks : ReceivesOwnClicks::Mode::none);
            EXPECT_EQ(arrow->accessibleDescription(), c.position);
        }
        controls.previousArrow()->click();
        controls.nextArrow()->click();
    }
    EXPECT_EQ(steps, (QList<int>{-1, 1, -1, 1}));
    // The arrows' whole 22 × 30 frames sit at the edges' vertical centre, 2 points in.
    EXPECT_EQ(controls.previousArrow()->geometry(), QRect(24, 77, 22, 30));
    EXPECT_EQ(controls.nextArrow()->geometry(), QRect(138, 77, 22, 30));
}

TEST(WidgetDesktopRoot, ItsHighlightRingLiesOverTheTileOnlyWhileItShows)
{
    DesktopFixture f;
    WidgetInstance a = DesktopFixture::at("battery", WidgetSize::small, 40, 860);
    f.arrange({a});
    f.flush();
    PanelState state;
    state.present(*f.stored(a.id), {});
    WidgetDesktopRoot root(*f.controller, state);
    root.resize(184, 184);
    root.show();
    // What lies over the tile: a view below that shows its frames straight
    // draws each of these again after every repaint below it.
    const auto over = [&] {
        int n = 0;
        for (QWidget* child : root.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            n += child != root.host() && child->isVisible();
        return n;
    };
    EXPECT_EQ(over(), 0);
    // A tile in no stack and never picked holds neither controls nor a ring.
    EXPECT_EQ(root.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly), QList<QWidget*>{root.host()});
    state.setHighlighted(true);
    EXPECT_EQ(over(), 1);
    EXPECT_EQ(root.stackControls(), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return root.highlightOpacity() == 1; }, 2000));
    EXPECT_EQ(over(), 1);
    state.setHighlighted(false);
    EXPECT_EQ(over(), root.highlightOpacity() > 0 ? 1 : 0) << "shown while it fades out";
    EXPECT_TRUE(test::waitUntil([&] { return root.highlightOpacity() == 0 && over() == 0; }, 2000));
    // Picked again while it fades out, it stays.
    state.setHighlighted(true);
    state.setHighlighted(false);
    state.setHighlighted(true);
    EXPECT_TRUE(test::waitUntil([&] { return root.highlightOpacity() == 1; }, 2000));
    EXPECT_EQ(over(), 1);
}

namespace {

// The root of a battery tile stacked with a calendar, at `index` in the stack,
// with a panel state of its own: only what is handed to it reaches the root.
struct StackedRoot {
    DesktopFixture f;
    WidgetInstance a = DesktopFixture::at("battery", WidgetSize::small, 40, 860);
    WidgetInstance b = DesktopFixture::at("calendar", WidgetSize::small, 40, 860);
    PanelState state;
    QList<int> steps;
    std::unique_ptr<WidgetDesktopRoot> root;

    explicit StackedRoot(int index)
    {
        f.arrange({a, b});
        f.grid.groupIntoStack(b.id, a.id);
        f.flush();
        state.present(*f.stored(a.id), {2, index});
        state.onStackStep = [this](int s) { steps.append(s); };
        root = std::make_unique<WidgetDesktopRoot>(*f.controller, state);
        root->resize(184, 184);
    }
};

} // namespace

// A stacked tile at rest shows no controls: nothing of them lies over it, and
// a click where an arrow shows on hover is the tile's own.
TEST(WidgetDesktopRoot, AStackedTilesHiddenControlsLeaveTheTileToItsClicks)
{
    StackedRoot stacked(0);
    PanelState& state = stacked.state;
    const QList<int>& steps = stacked.steps;
    WidgetDesktopRoot& root = *stacked.root;
    root.show();
    ASSERT_TRUE(test::waitUntil([&] { return root.windowHandle() && root.windowHandle()->isExposed(); }));
    StackControls* controls = root.stackControls();
    const QPoint arrow = controls->nextArrow()->geometry().center();
    const auto over = [&] {
        int n = 0;
        for (QWidget* child : root.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            n += child != root.host() && child->isVisible();
        return n;
    };
    // Through the window, as a user's click comes: it goes where the window finds a taker.
    const auto click = [&] {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, QPointF(arrow), root.mapToGlobal(QPointF(arrow)), Qt::LeftButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(root.windowHandle(), &event);
        }
    };
    const auto tileTakes = [&] {
        QWidget* hit = root.childAt(arrow);
        return hit == root.host() || root.host()->isAncestorOf(hit);
    };
    EXPECT_EQ(over(), 0);
    EXPECT_TRUE(tileTakes());
    click();
    EXPECT_TRUE(steps.isEmpty());

    state.setHovering(true);
    EXPECT_EQ(over(), 3); // the dots and the two arrows
    EXPECT_EQ(root.childAt(arrow), controls->nextArrow());
    click();
    EXPECT_EQ(steps, QList<int>{1});

    state.setHovering(false);
    EXPECT_TRUE(tileTakes()) << "while they fade out";
    EXPECT_TRUE(test::waitUntil([&] { return controls->opacity() == 0 && over() == 0; }, 2000));
    // Hovered again while they fade out, they stay.
    state.setHovering(true);
    state.setHovering(false);
    state.setHovering(true);
    EXPECT_TRUE(test::waitUntil([&] { return controls->opacity() == 1; }, 2000));
    EXPECT_EQ(over(), 3);
}

TEST(WidgetDesktopRoot, DrawsWhatItsStateIsHandedNeverWhatTheStoreHolds)
{
    StackedRoot stacked(1);
    DesktopFixture& f = stacked.f;
    const WidgetInstance& a = stacked.a;
    PanelState& state = stacked.state;
    const QList<int>& steps = stacked.steps;
    WidgetDesktopRoot& root = *stacked.root;
    EXPECT_EQ(root.host()->instance(), *f.stored(a.id));
    StackControls* controls = root.stackControls();
    EXPECT_EQ(controls->count(), 2);
    EXPECT_EQ(controls->index(), 1);
    EXPECT_FALSE(controls->shown());
    state.setHovering(true);
    EXPECT_TRUE(controls->shown());
    controls->nextArrow()->click();
    EXPECT_EQ(steps, QList<int>{1});

    EXPECT_EQ(root.highlightOpacity(), 0);
    state.setHighlighted(true);
    EXPECT_EQ(root.highlightOpacity(), 1);
    if (const QString dir = qEnvironmentVariable("QVX_TEST_PICTURES"); !dir.isEmpty()) {
        QImage image(root.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(QColor(40, 70, 110));
        root.render(&image, {}, {}, QWidget::DrawChildren);
        image.save(dir + "/desktop-stack-controls.png");
    }
    state.setHighlighted(false);
    EXPECT_EQ(root.highlightOpacity(), 0);

    // The store changes, the root does not: it holds no subscription of its own.
    const WidgetInstance handed = *f.stored(a.id);
    f.grid.highlight(a.id);
    f.grid.removeFromStack(a.id);
    f.grid.updateInstance(a.id, [](WidgetInstance& i) { i.setSetting(QStringLiteral("style"), QStringLiteral("ring")); });
    f.flush();
    EXPECT_EQ(root.highlightOpacity(), 0);
    EXPECT_EQ(root.host()->instance(), handed);
    EXPECT_EQ(controls->count(), 2);

    // Handed the new instance, it draws it: out of the stack, no controls.
    state.present(*f.stored(a.id), {});
    EXPECT_EQ(root.host()->instance(), *f.stored(a.id));
    EXPECT_FALSE(controls->shown());
}

// Between the window and the root lie only views that paint nothing: a repaint
// of the tile's content or of the root leaves them out and draws the window
// as a repaint of the whole tile does.
TEST(WidgetDesktopRoot, ItsPanelsRepaintsPassOverTheBareViewsAboveIt)
{
    DesktopFixture f;
    WidgetInstance a = DesktopFixture::at("battery", WidgetSize::small, 40, 860);
    f.arrange({a});
    f.flush();
    PanelState state;
    state.present(*f.stored(a.id), {});
    PanelWindowPtr window = WidgetDesktopRoot::makePanel(*f.controller, state);
    auto* panel = dynamic_cast<DesktopPanel*>(window.get());
    ASSERT_TRUE(panel);
    panel->resize(184, 184);
    panel->show();
    ASSERT_TRUE(test::waitUntil([&] { return panel->windowHandle() && panel->windowHandle()->isExposed(); }));
    auto* root = panel->findChild<WidgetDesktopRoot*>();
    ASSERT_TRUE(root);
    QWidget* sharp = root->parentWidget();
    ASSERT_TRUE(sharp != panel && sharp->parentWidget() == panel);
    test::PaintCounter panelPaints, sharpPaints, rootPaints;
    panel->installEventFilter(&panelPaints);
    sharp->installEventFilter(&sharpPaints);
    root->installEventFilter(&rootPaints);
    // Each repaint is laid on a window blanked first (the offscreen window
    // keeps no alpha, so Qt's clearing leaves the last frame beneath).
    const auto repainted = [&](const std::function<void()>& repaint) {
        {
            QPainter blank(panel->backingStore()->paintDevice());
            blank.fillRect(panel->rect(), Qt::black);
        }
        const int before = rootPaints.paints;
        repaint();
        EXPECT_TRUE(test::waitUntil([&] { return rootPaints.paints > before; }, 2000));
        test::waitUntil([] { return false; }, 150);
        return panel->screen()->grabWindow(panel->winId()).toImage();
    };
    // The whole window, drawn from the top as when the tile is shown.
    const auto whole = [&] {
        root->hide();
        root->show();
    };
    const QImage shown = repainted(whole);
    ASSERT_FALSE(shown.isNull());
    if (const QString dir = qEnvironmentVariable("QVX_TEST_PICTURES"); !dir.isEmpty())
        shown.save(dir + "/desktop-panel-repainted.png");
    EXPECT_EQ(repainted([&] { root->update(); }), shown) << "the root alone";
    EXPECT_EQ(repainted(whole), shown);
    repainted([&] { root->host()->contentView()->update(); });
    EXPECT_EQ(panelPaints.paints, 0);
    EXPECT_EQ(sharpPaints.paints, 0);
}

// A theme set for a display colours the tiles on it: the panel hands its
// display's theme down, a change of the map reaches it, and a display with
// no entry (or one naming no theme) keeps the theme in effect.
TEST(WidgetDesktopRoot, ADisplaysThemeColoursItsTiles)
{
    DesktopFixture f;
    const QString screen = QGuiApplication::primaryScreen()->name();
    f.screens.list = {{screen, QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900), QStringLiteral("display-test")}};
    ScreenProvider::setCurrent(&f.screens);
    WidgetInstance a = DesktopFixture::at("timer", WidgetSize::small, 40, 40);
    f.arrange({a});
    f.flush();
    PanelState state;
    state.present(*f.stored(a.id), {});
    WidgetDesktopRoot root(*f.controller, state);
    root.resize(184, 184);
    root.show();
    EXPECT_EQ(root.displayKey(), std::optional<QString>(QStringLiteral("display-test")));
    EXPECT_FALSE(root.host()->environment().displayTheme);
    const auto accent = [&] { return TileTheme::resolve(root.host()->widgetEnvironment()).accent.toQColor(); };
    const QColor usual = accent();
    f.theme.setPerDisplay({{QStringLiteral("display-test"), QStringLiteral("sunset")}});
    ASSERT_TRUE(root.host()->environment().displayTheme);
    EXPECT_EQ(root.host()->environment().displayTheme->id, QStringLiteral("sunset"));
    EXPECT_EQ(accent(), Theme::builtIn(QStringLiteral("sunset"))->accent.toQColor());
    EXPECT_NE(accent(), usual);
    for (const ThemeStore::DisplayMap& other : {ThemeStore::DisplayMap{{QStringLiteral("display-other"), QStringLiteral("sunset")}},
                                                ThemeStore::DisplayMap{{QStringLiteral("display-test"), QStringLiteral("no-such-theme")}}}) {
        f.theme.setPerDisplay(other);
        EXPECT_FALSE(root.host()->environment().displayTheme);
        EXPECT_EQ(accent(), usual);
    }
    ScreenProvider::setCurrent(nullptr);
}
