/*
 * Builds small widget trees by hand and checks what the census counts in them and which scroll
 * areas the search returns. The first test compares the whole census, then its text forms, and
 * goes on changing the same tree, so each later count depends on what the earlier steps left
 * there. The second gives its areas content heights around the limit and hides one of them, so
 * each area is kept or dropped for a single reason.
 */
#include "host/WidgetHostView.h"
#include "look/ThemeStore.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"
#include "tools/perf/PerfCensus.h"
#include "tools/perf/PerfScroll.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The parent owns the new widget, so nothing here is deleted by hand. The geometry is relative to
// that parent, not to the root.
QWidget* child(QWidget* parent, QRect geometry)
{
    auto* w = new QWidget(parent);
    w->setGeometry(geometry);
    return w;
}

// The effect has no owner until setGraphicsEffect takes it, so each result must go straight to a
// widget.
QGraphicsDropShadowEffect* shadow(double radius, double opacity)
{
    auto* effect = new QGraphicsDropShadowEffect;
    effect->setBlurRadius(radius);
    effect->setColor(QColor::fromRgbF(0, 0, 0, float(opacity)));
    return effect;
}

} // namespace

// One part of each costly kind; a widget with a mask and a shadow counts in
// both and is listed twice, its mask line first.
TEST(PerfCensus, CountsEachCostlyPart)
{
    const qv::test::ScopedDataHome home;
    QWidget root;
    root.resize(400, 300);
    QWidget* shadowed = child(&root, {0, 0, 50, 50});
    shadowed->setGraphicsEffect(shadow(12, 0.3));
    // These two children are the subs=2 of the first shadow line below, and each adds one to the
    // layer count.
    child(shadowed, {1, 1, 5, 5});
    child(shadowed, {2, 2, 5, 5});
    QWidget* blurred = child(&root, {60, 0, 50, 50});
    blurred->setGraphicsEffect(new QGraphicsBlurEffect);
    QWidget* faded = child(&root, {120, 0, 50, 50});
    faded->setGraphicsEffect(new QGraphicsOpacityEffect);
    QWidget* holder = child(&root, {0, 100, 200, 150});
    // The listing gives places relative to the root: 10,20 inside a holder at 0,100 comes out as
    // x=10 y=120.
    QWidget* both = child(holder, {10, 20, 30, 40});
    both->setMask(QRegion(0, 0, 10, 10));
    both->setGraphicsEffect(shadow(8, 0.5));
    QWidget* video = child(&root, {300, 0, 50, 50});
    video->setProperty(TileView::videoStageMark, true);
    auto* running = new QPropertyAnimation(video, "minimumWidth", video);
    // A full minute keeps the animation running until the census is taken, however slow the
    // machine is.
    running->setDuration(60000);
    running->setStartValue(0);
    running->setEndValue(10);
    running->start();
    new QPropertyAnimation(video, "maximumWidth", video); // stopped: not counted

    PerfCensus want;
    // Every widget is a layer, the root included: root, shadowed with its two children, blurred,
    // faded, holder, both and video make 9.
    want.layers = 9;
    want.shadowNoPath = 2;
    want.masks = 1;
    // Blur and opacity effects count as filters; the two drop shadows are counted under
    // shadowNoPath alone.
    want.filters = 2;
    want.video = 1;
    want.caAnimating = 1;
    const PerfCensus census = PerfCensus::of(&root);
    EXPECT_EQ(census, want) << census.detail().toStdString();
    EXPECT_EQ(census.detail(), QStringLiteral("shadow_no_path=2 masks=1 filters=2 blur_views=0 video=1 metal=0 ca_animating=1"));
    // Lines follow the tree depth first, with children in the order they were made. The video part
    // and the running animation are counted but get no line.
    EXPECT_EQ(PerfCensus::listing(QStringLiteral("general"), &root),
              (QStringList{"general shadow r=12 op=0.30 x=0 y=0 w=50 h=50 subs=2",
                           "general FILTER/MASK QWidget filters=(QGraphicsBlurEffect) bg=() comp=nil mask=no x=60 y=0 w=50 h=50",
                           "general FILTER/MASK QWidget filters=(QGraphicsOpacityEffect) bg=() comp=nil mask=no x=120 y=0 w=50 h=50",
                           "general FILTER/MASK QWidget filters=() bg=() comp=nil mask=yes x=10 y=120 w=30 h=40",
                           "general shadow r=8 op=0.50 x=10 y=120 w=30 h=40 subs=0"}));
    running->stop();
    EXPECT_EQ(PerfCensus::of(&root).caAnimating, 0);
    EXPECT_EQ(PerfCensus::of(nullptr), PerfCensus{});

    // A tile in frosted glass is a blur view; one in clear glass is not.
    ThemeStore store(ThemeStore::Illustration{}, Theme::defaultTheme());
    ViewEnvironment env;
    env.themeStore = &store;
    store.setGlassStyle(GlassStyle::frosted);
    auto* frosted = new WidgetHostView(WidgetInstance(QUuid::createUuid(), QStringLiteral("clock"), WidgetSize::small), false,
                                       env, &root);
    EXPECT_EQ(PerfCensus::of(&root).blurViews, 1);
    store.setGlassStyle(GlassStyle::clear);
    // The style changes in the store first and the environment is handed over again afterwards;
    // the new count is taken only after both.
    frosted->setEnvironment(env);
    EXPECT_EQ(PerfCensus::of(&root).blurViews, 0);
}

// Scroll areas worth scrolling: more than 40 points of content below the
// viewport, shown, widest first; nested ones are found too.
TEST(PerfCensus, FindsTheScrollAreasWorthScrolling)
{
    QWidget root;
    root.resize(1200, 800);
    const auto area = [&root](QWidget* parent, QRect geometry) {
        auto* a = new QScrollArea(parent ? parent : &root);
        a->setGeometry(geometry);
        a->setWidget(new QWidget);
        // Content starts 10 high, so no area can scroll until tall() has run on it.
        a->widget()->resize(geometry.width() - 20, 10);
        return a;
    };
    QScrollArea* sidebar = area(nullptr, {0, 0, 300, 700});
    QScrollArea* detail = area(nullptr, {300, 0, 800, 700});
    QScrollArea* shortOne = area(nullptr, {1100, 0, 100, 300});
    QScrollArea* hidden = area(nullptr, {1100, 300, 100, 300});
    QScrollArea* inner = area(detail->widget(), {0, 0, 500, 200});
    root.show();
    hidden->hide();
    // The viewport's height is read here, so this runs after root.show() has laid the areas out.
    // Content of viewport height plus extra gives a scroll range of exactly extra.
    const auto tall = [](QScrollArea* a, int extra) { a->widget()->resize(a->widget()->width(), a->viewport()->height() + extra); };
    tall(sidebar, 500);
    tall(detail, 2000);
    // 40 here and 41 for inner sit on either side of the limit: 40 is left out, 41 is kept.
    tall(shortOne, 40);
    tall(hidden, 500);
    tall(inner, 41);
    EXPECT_EQ(PerfScroll::scrollRange(shortOne), 40);
    EXPECT_EQ(PerfScroll::scrollRange(inner), 41);
    // Widths of 800, 500 and 300 give this order, although sidebar was made first. The hidden area
    // has 500 to scroll and is missing only because it is hidden.
    EXPECT_EQ(PerfScroll::scrollers(&root), (QList<QAbstractScrollArea*>{detail, inner, sidebar}));
    // takeWidget gives the content back to the caller, who must delete it. The inner area lives in
    // that content and goes with it.
    delete detail->takeWidget(); // no content: nothing to scroll
    EXPECT_EQ(PerfScroll::scrollers(&root), QList<QAbstractScrollArea*>{sidebar});
}
