#include "app/CustomDrawing.h"
#include "app/CustomEditorCheckupAdapter.h"
#include "custom/document/CustomHostAccess.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/runtime/CustomWidgetStore.h"
#include "custom/templates/CustomWidgetTemplates.h"
#include "custom/view/CustomWidgetView.h"
#include "custom/view/CustomWidgetViews.h"
#include "look/ThemeStore.h"
#include "model/WidgetRegistry.h"
#include "services/ApplicationTileServices.h"
#include "settings/AppSettings.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"
#include "time/TickCoordinator.h"
#include "ui/custom/CustomDemoTile.h"
#include "ui/custom/CustomWidgetEditor.h"
#include "ui/custom/CustomWidgetPreviewBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv {
namespace {

// The store of the user's widgets, the custom kinds' views and the one
// drawing installed, as the program installs them.
struct Desk {
    test::ScopedDataHome home;
    QTemporaryDir dir;
    ThemeStore theme{dir.filePath(QStringLiteral("theme.json"))};
    TickCoordinator ticker;
    AppSettings settings;
    std::unique_ptr<CustomWidgetStore> store;

    explicit Desk(CustomWidgetRuntime* runtime = nullptr)
    {
        CustomWidgetViews::install();
        CustomDrawing::install(runtime);
        CustomWidgetStore::Options o;
        o.filePath = dir.filePath(QStringLiteral("custom-widgets.json"));
        store = std::make_unique<CustomWidgetStore>(o);
        WidgetRegistry::setCustomProvider(store.get());
        ApplicationTileServices::installCustomWidgets(store.get(), runtime);
    }
    ~Desk()
    {
        ApplicationTileServices::installCustomWidgets(nullptr, nullptr);
        WidgetRegistry::setCustomProvider(nullptr);
        CustomDrawing::uninstall();
    }
    CustomWidgetPreviewBox::Host host() { return {&settings, &theme, &ticker, true}; }
};

// The box drawn as a window would at two pixels a point.
QImage drawn(CustomWidgetPreviewBox& box, int width)
{
    box.resize(width, box.height());
    QImage image(box.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    box.render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

bool isGreen(QRgb p) { return qGreen(p) > 130 && qRed(p) < 90 && qBlue(p) < 120; }
bool isYellow(QRgb p) { return qRed(p) > 200 && qGreen(p) > 170 && qBlue(p) < 90; }
bool isRed(QRgb p) { return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80; }

// A large widget on a green background, a yellow dot at the right end of its first row.
CustomWidgetDefinition marked(const QString& background = QStringLiteral("#1FA34A"))
{
    CustomWidgetDefinition d;
    d.name = QStringLiteral("Marked");
    d.sizes = {WidgetSize::large};
    d.background = QStringList{background};
    CustomRow first;
    CustomElement dot(CustomElementType::shape);
    dot.symbol = QStringLiteral("circle.fill");
    dot.color = QStringLiteral("#FFD400");
    first.elements = {CustomElement(CustomElementType::text, QStringLiteral("LEFTMARGINWORD")), CustomElement(CustomElementType::spacer), dot};
    d.rows = {first, CustomRow{}};
    d.rows[1].elements = {CustomElement(CustomElementType::text, QStringLiteral("second row"))};
    return d;
}

// A wide widget that shows its source's "n".
CustomWidgetDefinition countWidget(const CustomSource& source)
{
    CustomWidgetDefinition d;
    d.name = QStringLiteral("Count");
    d.sizes = {WidgetSize::wide};
    d.rows = {CustomRow{}};
    d.rows[0].elements = {CustomElement(CustomElementType::text, QStringLiteral("{data:n}"))};
    d.source = source;
    return d;
}

} // namespace

// A card's preview is the whole tile at the fit: its background inside the
// tile's padding and the dot at its right end, not the content at full size
// cut by the scaled glass.
TEST(CustomDrawing, ACardShowsTheWholeTileAtItsFit)
{
    Desk desk;
    const CustomWidgetDefinition stored = desk.store->add(marked());
    CustomWidgetPreviewBox box({stored, stored.largestSize(), 122, std::nullopt, true, true}, desk.host());
    const QImage image = drawn(box, 260);
    ASSERT_TRUE(box.drawsLiveTile());
    EXPECT_NEAR(box.fitFactor(), (122.0 - 16) / 204, 1e-9);
    const QRectF tile = box.tileRect();
    int left = image.width(), right = -1, yellow = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (isGreen(p)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
            yellow += isYellow(p);
        }
    ASSERT_GE(right, 0);
    // Inset by the glass padding (10 points at the fit, about 5) on each side.
    const double pad = 10 * box.fitFactor();
    EXPECT_NEAR(left / 2.0, tile.left() + pad, 1.5);
    EXPECT_NEAR(right / 2.0, tile.right() - pad, 1.5);
    EXPECT_GT(yellow, 20);
}

// What a box is given is what it draws: a definition with a stored widget's id
// (a design, a wish result) shows itself, not the stored widget.
TEST(CustomDrawing, ADefinitionDrawsItselfWhereTheStoreHoldsItsId)
{
    Desk desk;
    const CustomWidgetDefinition stored = desk.store->add(marked(QStringLiteral("#E02020")));
    CustomWidgetDefinition given = marked();
    given.id = stored.id;
    CustomWidgetPreviewBox box({given, WidgetSize::large, 122, std::nullopt, true, false}, desk.host());
    const QImage image = drawn(box, 260);
    const QPoint centre = (box.tileRect().center() * 2).toPoint();
    EXPECT_TRUE(isGreen(image.pixel(centre))) << std::hex << image.pixel(centre);
    // And the stored one, given as it is, draws red.
    box.setSpec({stored, WidgetSize::large, 122, std::nullopt, true, false});
    EXPECT_TRUE(isRed(drawn(box, 260).pixel(centre)));
}

// The editor's Show designs on a stored widget: the three tiles are the three
// designs, though each carries the widget's id (in a still: nothing is asked).
TEST(CustomDrawing, TheEditorsDesignsAreThreeDifferentTiles)
{
    Desk desk;
    CustomWidgetRuntime::Options o;
    o.samplers = false;
    CustomWidgetRuntime runtime(o);
    CustomEditorCheckupAdapter adapter(&runtime);
    adapter.install(&runtime);
    const CustomWidgetDefinition stored = desk.store->add(CustomWidgetTemplates::crypto());
    CustomWidgetEditor::Host host;
    host.sample = true;
    host.theme = &desk.theme;
    host.ticker = &desk.ticker;
    CustomWidgetEditor editor(stored, Theme::windowChrome(true, false), host);
    editor.show();
    QApplication::processEvents();
    auto* show = editor.findChild<QAbstractButton*>(QStringLiteral("editorShowDesigns"));
    ASSERT_TRUE(show);
    show->click();
    QList<QImage> pictures;
    ASSERT_TRUE(test::waitUntil([&] { return editor.findChild<QWidget*>(QStringLiteral("editorDesign_2")); }));
    for (int i = 0; i < 3; ++i) {
        auto* tile = editor.findChild<QWidget*>(QStringLiteral("editorDesign_%1").arg(i));
        ASSERT_TRUE(tile);
        auto* box = tile->findChild<CustomWidgetPreviewBox*>();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->shown().id, stored.id);
        EXPECT_TRUE(box->drawsLiveTile());
        pictures << drawn(*box, box->width());
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    EXPECT_NE(pictures[0], pictures[2]);
    editor.close();
    CustomEditorCheckupAdapter::uninstall(&adapter);
}

// The editor's issues tell when its preview has to cut a button's title, in
// place of "Looks good."; a title that shows whole leaves them good.
TEST(CustomDrawing, TheEditorSaysWhenAButtonsTitleIsCut)
{
    CustomWidgetRuntime::Options o;
    o.samplers = false;
    CustomWidgetRuntime runtime(o);
    Desk desk(&runtime);
    CustomEditorCheckupAdapter adapter(&runtime);
    adapter.install(&runtime);
    CustomWidgetDefinition d;
    d.name = QStringLiteral("Roof");
    d.sizes = {WidgetSize::large};
    CustomElement button(CustomElementType::button, QStringLiteral("Count +1"));
    button.action = CustomAction{CustomAction::Kind::count, QStringLiteral("roof+1")};
    d.rows = {CustomRow(QList<CustomElement>{CustomElement(CustomElementType::text, QStringLiteral("Roof at {time}")), button})};
    const CustomWidgetDefinition stored = desk.store->add(d);
    CustomWidgetEditor::Host host;
    host.theme = &desk.theme;
    host.ticker = &desk.ticker;
    host.settings = &desk.settings;
    CustomWidgetEditor editor(stored, Theme::windowChrome(true, false), host);
    editor.show();
    const auto issues = [&] {
        QStringList out;
        for (QLabel* l : editor.findChild<QWidget*>(QStringLiteral("editorIssues"))->findChildren<QLabel*>())
            if (l->isVisibleTo(&editor))
                out << l->text();
        return out;
    };
    EXPECT_TRUE(test::waitUntil([&] { return issues() == QStringList{QStringLiteral("Looks good.")}; })) << issues().join('|').toStdString();
    EXPECT_TRUE(editor.preview()->cutLabels().isEmpty());
    // The same row at the smallest size: the title does not fit.
    editor.model().toggleSize(WidgetSize::small);
    editor.model().setPreviewSize(WidgetSize::small);
    CustomWidgetDefinition longer = editor.model().draft();
    longer.rows[0].elements[1].text = QStringLiteral("Count every single roof tile of the whole street twice");
    editor.model().aiStep(longer);
    const QString cut = QStringLiteral("The button “\u2068Count every single roof tile of the whole street twice\u2069” is cut to fit.");
    EXPECT_TRUE(test::waitUntil([&] { return !issues().isEmpty() && issues().first().startsWith(cut); })) << issues().join('|').toStdString();
    editor.close();
    CustomEditorCheckupAdapter::uninstall(&adapter);
}

// In the running window a card shows what its source answers now.
TEST(CustomDrawing, ACardShowsWhatItsSourceAnswers)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve(QStringLiteral("/n.json"), R"({"n": 4711})");
    CustomWidgetRuntime::Options o;
    o.samplers = false;
    CustomWidgetRuntime runtime(o);
    Desk desk(&runtime);
    QUrl u = server.origin();
    u.setPath(QStringLiteral("/n.json"));
    const CustomWidgetDefinition stored = desk.store->add(countWidget(CustomSource(u.toString(), 900)));
    CustomHostAccess::confirm(stored.id, stored.source->url); // the user allowed this computer's server
    desk.settings.setConfigWindowVisible(true);
    CustomWidgetPreviewBox box({stored, stored.largestSize(), 122, std::nullopt, false, true}, desk.host());
    box.resize(260, 122);
    const auto shows = [&] {
        auto* view = qobject_cast<CustomWidgetView*>(box.draftTile());
        if (!view || view->state() != CustomWidgetView::State::rows || !view->laidOutBody())
            return false;
        for (const auto& text : view->laidOutBody()->texts())
            if (text.lines.join(QString()).contains(QStringLiteral("4,711")))
                return true;
        return false;
    };
    EXPECT_TRUE(test::waitUntil(shows));
    EXPECT_EQ(server.targets(), QStringList{QStringLiteral("/n.json")});
}

// A card draws its tile's picture again only when what the tile shows
// changed: ticks that change nothing draw nothing, a new answer draws once.
TEST(CustomDrawing, ACardDrawsAgainOnlyWhenItsTileShowsAChange)
{
    CustomWidgetRuntime::Options o;
    o.samplers = false;
    CustomWidgetRuntime runtime(o);
    Desk desk(&runtime);
    const CustomWidgetDefinition stored =
        desk.store->add(countWidget(CustomSource(QStringLiteral("http://127.0.0.1:9/n.json"), 3600)));
    runtime.seed(*stored.source, *CustomJSON::fromJSON(R"({"n": 1})"));
    desk.settings.setConfigWindowVisible(true);
    CustomWidgetPreviewBox box({stored, stored.largestSize(), 122, std::nullopt, false, true}, desk.host());
    box.resize(260, 122);
    box.show();
    ASSERT_TRUE(test::waitUntil([&] { return box.picturesDrawn() > 0; }));
    const int first = box.picturesDrawn();
    for (int i = 0; i < 3; ++i) {
        desk.ticker.fire();
        test::waitUntil([] { return false; }, 300);
    }
    EXPECT_EQ(box.picturesDrawn(), first) << "ticks that change nothing shown";
    auto* view = qobject_cast<CustomWidgetView*>(box.draftTile());
    ASSERT_TRUE(view);
    const int laid = view->layouts();
    runtime.seed(*stored.source, *CustomJSON::fromJSON(R"({"n": 2})"));
    EXPECT_TRUE(test::waitUntil([&] { return view->layouts() > laid; }));
    EXPECT_TRUE(test::waitUntil([&] { return box.picturesDrawn() > first; }));
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(box.picturesDrawn(), first + 1);
}

// Whatever a box is handed, its tile draws within the view's limits, and a
// widget that cannot show rows shows the view's own state.
TEST(CustomDrawing, BadDefinitionsDrawWithinTheViewsLimits)
{
    Desk desk;
    const auto deep = [](int depth) {
        CustomRow row;
        row.elements = {CustomElement(CustomElementType::text, QStringLiteral("leaf"))};
        for (int i = 0; i < depth; ++i) {
            CustomRow outer;
            outer.layout = CustomLayoutKind::column;
            outer.rows = QList<CustomRow>{row};
            row = outer;
        }
        return row;
    };
    CustomWidgetDefinition many;
    many.name = QStringLiteral("Many");
    for (int i = 0; i < 3000; ++i)
        many.rows << deep(1);
    CustomWidgetDefinition nested;
    nested.name = QStringLiteral("Deep");
    nested.rows = {deep(40)};
    CustomWidgetDefinition longText;
    longText.name = QStringLiteral("Long");
    longText.rows = {CustomRow{}};
    longText.rows[0].elements = {CustomElement(CustomElementType::text, QString(200000, QLatin1Char('w')))};
    CustomWidgetDefinition none;
    none.name = QStringLiteral("Nothing");
    const struct {
        const char* name;
        CustomWidgetDefinition definition;
        CustomWidgetView::State state;
    } cases[] = {{"3000 rows", many, CustomWidgetView::State::rows},
                 {"40 deep", nested, CustomWidgetView::State::empty}, // cut at the deepest a row may nest
                 {"200000 characters", longText, CustomWidgetView::State::rows},
                 {"no rows", none, CustomWidgetView::State::empty}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomWidgetPreviewBox box({c.definition, WidgetSize::large, 122, std::nullopt, true, false}, desk.host());
        EXPECT_FALSE(drawn(box, 260).isNull());
        auto* view = qobject_cast<CustomWidgetView*>(box.draftTile());
        ASSERT_TRUE(view);
        EXPECT_EQ(view->state(), c.state);
        const auto shown = view->definition();
        ASSERT_TRUE(shown);
        // The sanitised copy under the definition's own id: no deeper than rows may nest.
        EXPECT_EQ(shown->allRows().size(), c.definition.sanitized().allRows().size());
        EXPECT_EQ(shown->id, c.definition.id);
        const std::function<int(const CustomRow&)> depth = [&](const CustomRow& r) {
            int d = 0;
            for (const CustomRow& child : r.rows.value_or(QList<CustomRow>{}))
                d = std::max(d, depth(child));
            return d + 1;
        };
        for (const CustomRow& r : shown->rows)
            EXPECT_LE(depth(r), CustomRow::maximumDepth);
    }
}

// The demo tile's glass: its own liquid flag, the fixed dark glass unless
// liquid, the theme store's otherwise (whatever its host overrode).
TEST(CustomDrawing, TheDemoTilesGlassRules)
{
    ViewEnvironment inherited;
    inherited.glassClearOverride = true;
    inherited.glassStrengthOverride = 0.9;
    const struct {
        bool liquid, alwaysGlass;
        std::optional<double> strength;
        std::optional<bool> clear;
        std::optional<GlassTint> tint;
    } cases[] = {{false, true, 0.5, false, GlassTint::dark},
                 {true, true, std::nullopt, std::nullopt, std::nullopt},
                 {false, false, std::nullopt, std::nullopt, std::nullopt},
                 {true, false, std::nullopt, std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.liquid << c.alwaysGlass);
        CustomDemoTile::Spec spec;
        spec.liquid = c.liquid;
        spec.alwaysGlass = c.alwaysGlass;
        spec.sample = true;
        const ViewEnvironment env = CustomDemoTile::tileEnvironment(spec, inherited);
        EXPECT_EQ(env.glassLiquidOverride, std::optional<bool>(c.liquid));
        EXPECT_EQ(env.glassStrengthOverride, c.strength);
        EXPECT_EQ(env.glassClearOverride, c.clear);
        EXPECT_EQ(env.glassTintOverride, c.tint);
        EXPECT_TRUE(env.snapshotMode);
    }
    // An extra-large tile is the 4 × 3 span at its 1.4 scale.
    Desk desk;
    CustomDemoTile::Spec xl;
    xl.definition = marked();
    xl.size = WidgetSize::extraLarge;
    CustomDemoTile tile(xl, ViewEnvironment{});
    EXPECT_NEAR(tile.tileSize().width(), 588, 0.01);
    EXPECT_NEAR(tile.tileSize().height(), 436.8, 0.01);
}

} // namespace qv
