/*
 * Covers the two widget galleries, the browse page and the gallery of cards, first through their
 * models and then through their views. The model tests fix the preview sizes and scales, the
 * filters and the texts, mostly by comparing with the widget registry, so they hold when kinds are
 * added. The view tests click real buttons over a private grid and favourites store and then look
 * at both sides: what was stored, and how the buttons and cards follow. Changes made directly in
 * the grid must reach the view as well.
 */
#include "model/GalleryFavorites.h"
#include "model/GridStore.h"
#include "model/WidgetDefinition.h"
#include "model/WidgetRegistry.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "ui/gallery/WidgetGalleryModels.h"
#include "ui/gallery/WidgetGalleryViews.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QUuid>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Fills in only what the preview rules look at; the plain kind "x" stands for a widget without a
// rule of its own.
WidgetMetadata metadata(QList<WidgetSize> allowed, WidgetSize defaultSize, const QString& kind = QStringLiteral("x"))
{
    WidgetMetadata m;
    m.kind = kind;
    m.allowedSizes = allowed;
    m.defaultSize = defaultSize;
    return m;
}

QStringList kindsOf(const QList<WidgetDefinitionPtr>& list)
{
    QStringList out;
    for (const auto& d : list)
        out << d->kind();
    return out;
}

} // namespace

TEST(WidgetGalleryModels, PreviewSizeRulesOfBothGalleries)
{
    using S = WidgetSize;
    // The browse page takes small if allowed, then large, then the default if it is allowed, then
    // the first allowed size; with no sizes at all it takes small. The gallery takes wide if
    // allowed and otherwise the default, even one missing from the list, as with huge. Timer and
    // stopwatch are exceptions there and stay small although wide is allowed.
    const struct {
        QList<S> allowed;
        S defaultSize;
        const char* kind;
        S browse;
        S gallery;
    } cases[] = {
        {{}, S::large, "x", S::small, S::large},
        {{S::large, S::small, S::wide}, S::large, "x", S::small, S::wide},
        {{S::wide, S::large}, S::wide, "x", S::large, S::wide},
        {{S::tall, S::banner}, S::banner, "x", S::banner, S::banner},
        {{S::tall, S::banner}, S::huge, "x", S::tall, S::huge},
        {{S::small, S::wide}, S::small, "timer", S::small, S::small},
        {{S::small, S::wide}, S::wide, "stopwatch", S::small, S::small},
    };
    for (const auto& c : cases) {
        const WidgetMetadata m = metadata(c.allowed, c.defaultSize, QString::fromLatin1(c.kind));
        EXPECT_EQ(WidgetGalleryPaneModel::previewSize(m), c.browse) << rawValue(c.defaultSize).toStdString();
        EXPECT_EQ(WidgetGalleryViewModel::previewSize(m), c.gallery) << rawValue(c.defaultSize).toStdString();
    }
}

TEST(WidgetGalleryModels, PreviewsFitTheirBoxWithoutGrowing)
{
    // The box is 118 by 88 and the tighter side decides. A wide tile of 204 by 96 is scaled by 118
    // / 204 = 0.578, which gives a height of 55.53; a square tile is limited by the height of 88.
    const struct {
        WidgetSize size;
        QSizeF shown;
    } cases[] = {{WidgetSize::small, {88, 88}},
                 {WidgetSize::wide, {118, 55.529}},
                 {WidgetSize::large, {88, 88}},
                 {WidgetSize::banner, {118, 36.308}}};
    for (const auto& c : cases) {
        const auto g = WidgetGalleryPaneModel::previewGeometry(c.size);
        EXPECT_NEAR(g.shown().width(), c.shown.width(), 0.01) << rawValue(c.size).toStdString();
        EXPECT_NEAR(g.shown().height(), c.shown.height(), 0.01) << rawValue(c.size).toStdString();
        // The scale is capped at 1, so a tile smaller than the box would keep its natural size.
        EXPECT_LE(g.scale, 1.0);
    }
    EXPECT_EQ(WidgetGalleryPaneModel::previewGeometry(WidgetSize::wide).natural, QSizeF(204, 96));

    // The gallery's cards show the whole tile in their 140 × 84 frame, the
    // extra-large weather tile at its 1.4 scale too.
    const struct {
        const char* kind;
        WidgetSize size;
        QSizeF shown;
    } gallery[] = {{"clock", WidgetSize::small, {84, 84}},
                   {"clock", WidgetSize::wide, {140, 65.882}},
                   {"clock", WidgetSize::large, {84, 84}},
                   {"weatherdashboard", WidgetSize::large, {113.077, 84}}};
    for (const auto& c : gallery) {
        const WidgetInstance instance = galleryPreviewInstance(QString::fromLatin1(c.kind), c.size);
        // The instance's own scale is multiplied in because the preview scale has to make up for
        // it. A wide clock is limited by the width, 140 / 204 * 96 = 65.88, and the weather tile
        // by the height of 84, whatever its own scale is.
        const QSizeF shown = nominalPoints(instance.size) * instance.scale() * WidgetGalleryViewModel::previewScale(instance);
        EXPECT_NEAR(shown.width(), c.shown.width(), 0.01) << c.kind << rawValue(c.size).toStdString();
        EXPECT_NEAR(shown.height(), c.shown.height(), 0.01) << c.kind << rawValue(c.size).toStdString();
    }
}

TEST(WidgetGalleryModels, PlacedKindsFollowOrderOnceEach)
{
    // Each call gets a new id, so duplicates can be recognised only by kind. Sorted by order, the
    // list below reads clock 0, clock 1, weather 3, battery 3, clock 5, and the first of each kind
    // is kept.
    const auto at = [](const char* kind, int order) {
        return WidgetInstance(QUuid::createUuid(), QString::fromLatin1(kind), WidgetSize::small, order);
    };
    // Equal orders keep their layout order; a kind placed three times counts once.
    EXPECT_EQ(WidgetGalleryPaneModel::placed({at("weather", 3), at("clock", 1), at("battery", 3), at("clock", 0),
                                              at("clock", 5)}),
              (QStringList{"clock", "weather", "battery"}));
}

TEST(WidgetGalleryModels, FiltersChipsAndContent)
{
    test::ScopedDataHome home;
    WidgetGalleryPaneModel model;
    using C = WidgetGalleryPaneModel::Content;
    EXPECT_TRUE(model.isBrowsing());
    // With no query and no filter the page is split into sections, even when nothing is placed or
    // starred.
    EXPECT_EQ(model.content({}, {}), C::sections);

    // Blanks are a query: one flat grid of every kind in catalogue order, All inactive.
    model.setQuery(QStringLiteral("   "));
    EXPECT_FALSE(model.isBrowsing());
    EXPECT_EQ(model.content({}, {}), C::flat);
    EXPECT_EQ(kindsOf(model.results({}, {})), kindsOf(WidgetRegistry::all()));

    // A category with the favourites filter: favourites of that category only, in search order.
    model.setQuery({});
    // Real kinds from the registry, since the category filter looks the category up by kind. The
    // second may or may not share the category of the first, so the expected list is worked out
    // rather than written down.
    const QString a = WidgetRegistry::all().at(0)->kind();
    const QString b = WidgetRegistry::all().at(1)->kind();
    const WidgetCategory category = WidgetCategories::of(a);
    model.toggleFavorites();
    model.toggleCategory(category);
    QStringList expected;
    for (const QString& k : {a, b})
        if (WidgetCategories::of(k) == category)
            expected << k;
    // The favourites are passed as b, a but expected as a, b: the result follows the catalogue and
    // not the order in which they were starred.
    EXPECT_EQ(kindsOf(model.results({}, {b, a})), expected);
    // Pressing the active category clears it; All clears filters and keeps the query.
    model.toggleCategory(category);
    // Only the category is cleared by the second press. The favourites filter is still on at this
    // point, which is what gives the later check on pressAll its meaning.
    EXPECT_FALSE(model.category());
    model.setQuery(QStringLiteral("clock"));
    model.togglePlaced();
    model.pressAll();
    EXPECT_FALSE(model.onlyPlaced());
    EXPECT_FALSE(model.onlyFavorites());
    EXPECT_EQ(model.query(), QStringLiteral("clock"));

    // Filters that leave nothing show the message, with empty quotes for no query.
    model.setQuery({});
    // The placed filter is on while the lists passed in are empty, so no kind can pass it.
    model.togglePlaced();
    EXPECT_EQ(model.content({}, {}), C::message);
    EXPECT_EQ(WidgetGalleryPaneModel::messageText({}), QStringLiteral("Nothing matches “”."));
}

TEST(WidgetGalleryModels, TextsFillByPositionAndNeverFormatTheQuery)
{
    test::ScopedDataHome home;
    EXPECT_EQ(WidgetGalleryPaneModel::countText(),
              QStringLiteral("%1 widgets, 10 sizes").arg(WidgetRegistry::all().size()));
    EXPECT_EQ(WidgetGalleryViewModel::subtitleText(),
              QStringLiteral("%1 widgets · click + to add to your desktop").arg(WidgetRegistry::all().size()));
    // The query may contain placeholders and markup of its own. Running arg() again over the
    // finished sentence would replace the %1 the user typed, so the text must come through
    // unchanged.
    EXPECT_EQ(WidgetGalleryPaneModel::messageText(QStringLiteral("%1 %@ %d <b>x</b>")),
              QStringLiteral("Nothing matches “%1 %@ %d <b>x</b>”."));
    WidgetGalleryPaneModel model;
    // A longer query is cut to the limit rather than refused.
    model.setQuery(QString(10000, QLatin1Char('q')));
    EXPECT_EQ(model.query().size(), WidgetGalleryPaneModel::maxQueryLength);
}

TEST(WidgetGalleryModels, TheWeatherDashboardPreviewsTheExtraLargeWeatherTile)
{
    // This kind is previewed through another one: both the kind and the requested size are
    // replaced, so callers have to read them from the instance and not reuse their own arguments.
    const WidgetInstance dashboard = galleryPreviewInstance(QStringLiteral("weatherdashboard"), WidgetSize::large);
    EXPECT_EQ(dashboard.kind, QStringLiteral("weather"));
    EXPECT_EQ(dashboard.size, WidgetSize::extraLarge);
    const WidgetInstance clock = galleryPreviewInstance(QStringLiteral("clock"), WidgetSize::wide);
    EXPECT_EQ(clock.size, WidgetSize::wide);
    // The column of -1 marks a preview that has no place in the grid, and it carries no settings
    // either.
    EXPECT_EQ(clock.col, -1);
    EXPECT_FALSE(clock.settings);
}

namespace {

class GalleryViewsTest : public ::testing::Test {
protected:
    // Runs after the members are built, and the destructor's body runs before they are destroyed,
    // so the standard preferences are reset while the home folder still exists.
    GalleryViewsTest() { Preferences::resetStandard(); }
    ~GalleryViewsTest() override { Preferences::resetStandard(); }

    // The order is needed: grid and preferences take their paths from home, and favorites refers
    // to preferences.
    test::ScopedDataHome home;
    GridStore grid{home.path() + QStringLiteral("/grid.json")};
    Preferences preferences{home.path() + QStringLiteral("/favorites.json")};
    GalleryFavorites favorites{preferences};

    GalleryEnvironment environment()
    {
        GalleryEnvironment env;
        // Plain pointers to the fixture's members, so a view built from this environment has to be
        // destroyed before the fixture; the tests keep theirs as local variables.
        env.grid = &grid;
        env.favorites = &favorites;
        env.tiles.snapshotMode = true;
        return env;
    }
};

} // namespace

TEST_F(GalleryViewsTest, AddButtonFollowsTheInstanceLimit)
{
    // Starts from an empty layout, so that no calendar is placed and the button begins enabled.
    grid.replaceLayout(GridLayout{});
    WidgetGalleryView view(environment());
    view.resize(760, 400);
    const QString kind = QStringLiteral("calendar");
    // The rest of the test depends on a limit of 1: a single click has to be enough to disable the
    // button.
    ASSERT_EQ(WidgetRegistry::maxInstances(kind), 1);
    QAbstractButton* add = view.addButton(kind);
    ASSERT_TRUE(add);
    EXPECT_TRUE(add->isEnabled());
    const QString name = WidgetRegistry::definition(kind)->metadata.displayName;
    EXPECT_EQ(add->toolTip(), QStringLiteral("Add ") + name);

    add->click();
    // The click adds to the grid at once, and the same button object changes its state and
    // tooltip, so add stays valid throughout.
    EXPECT_EQ(grid.instanceCount(kind), 1);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(add->toolTip(), name + QStringLiteral(" is already on your desktop"));
    add->click(); // disabled: nothing more is added
    EXPECT_EQ(grid.instanceCount(kind), 1);

    // Removed elsewhere: the plus is back.
    grid.replaceLayout(GridLayout{});
    // The view listens to the grid and not only to its own clicks, so a change made elsewhere also
    // enables the button.
    EXPECT_TRUE(add->isEnabled());
}

TEST_F(GalleryViewsTest, BrowsePageOpensStarsAndSearchesAsPlainText)
{
    grid.replaceLayout(GridLayout{});
    QStringList opened;
    // The callback writes to opened by reference, so opened is declared before the pane and
    // outlives it.
    WidgetGalleryPane pane(environment(), [&](const QString& kind) { opened << kind; });
    pane.resize(620, 800);
    const QString first = WidgetRegistry::all().first()->kind();
    auto* card = pane.findChild<QAbstractButton*>(QStringLiteral("galleryCard_") + first);
    ASSERT_TRUE(card);
    card->click();
    EXPECT_EQ(opened, QStringList{first});

    // The star stores the favourite; the page then shows the kind twice (Favorites and its category).
    card->findChild<QAbstractButton*>(QStringLiteral("galleryStar"))->click();
    EXPECT_EQ(favorites.kinds(), QStringList{first});
    // Starring rebuilds the page, and the replaced cards wait for a deferred delete. Without this
    // they would still be found as children and raise the count of 2. The card pointer may dangle
    // from here on and must not be used again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pane.findChildren<QAbstractButton*>(QStringLiteral("galleryCard_") + first).size(), 2);

    // A query that matches nothing shows it verbatim, never as markup.
    pane.searchField()->setText(QStringLiteral("<b>%1 %@</b>zzqq"));
    auto* message = pane.findChild<QLabel*>(QStringLiteral("galleryMessage"));
    ASSERT_TRUE(message);
    // Plain text format has to be set on the label, because by default it would detect the tags in
    // the query and render them.
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->text(), QStringLiteral("Nothing matches “<b>%1 %@</b>zzqq”."));
}
