/*
 * Exercises the state behind a widget's page: which copy it edits, the draft it holds while no
 * copy is placed, the size and scale of its preview, and placement through the installed
 * PlacementPort. Most tests share a fixture with a GridStore in a scoped data home; they add
 * copies directly with put or through the page with place, then compare the model with the grid's
 * layout and, in one case, its file. Preview size and stage fit are plain calculations and run
 * without the fixture. The last test covers the texts and defaults of the click action.
 */
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "support/TestEnv.h"
#include "ui/detail/WidgetClickChoice.h"
#include "ui/detail/WidgetDetailModel.h"
#include "desktop/DesktopPlacementPort.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The order of the members matters: grid takes its path from home, and port refers to grid and
// theme, so each is built after what it uses and destroyed before it. TearDown runs while all of
// them still exist.
class DetailModelTest : public ::testing::Test {
protected:
    test::ScopedDataHome home;
    GridStore grid{home.path() + QStringLiteral("/grid.json")};
    ThemeStore theme{ThemeStore::Illustration{}, Theme::defaultTheme()};
    DesktopPlacementPort port{grid, theme};
    QWidget window; // the settings window a placement starts from

    void SetUp() override { PlacementPort::install(&port); }
    void TearDown() override
    {
        // A running placement is cancelled first, while the window it began in still exists. The
        // global pointer is then cleared, so the next test cannot reach a port that is gone.
        port.cancel();
        PlacementPort::install(nullptr);
    }

    // Places the page's copy as a user does: Place on Desktop, then Return where the ghost is.
    std::optional<WidgetInstance> place(WidgetDetailModel& page)
    {
        // In a corner, clear of where the tile goes: Return over the window refuses.
        window.setGeometry(1340, 840, 90, 50);
        window.show();
        // The Return key below is sent to this window, so it has to be the active one when the
        // placement starts.
        QApplication::setActiveWindow(&window);
        if (!page.startPlacement(QPoint(300, 300), false))
            return std::nullopt;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers the key before it returns, so placed() on the next line already sees
        // the outcome.
        QApplication::sendEvent(&window, &enter);
        return page.placed();
    }

    // Writes a copy straight into the layout, without a placement. The order also sets the
    // position: order 3 lands at x 300, y 500. The returned value is a separate copy and does not
    // follow later changes in the grid, so tests use it mainly for its id.
    WidgetInstance put(const QString& kind, int order, WidgetSize size = WidgetSize::large,
                       std::optional<WidgetSettings> settings = std::nullopt)
    {
        WidgetInstance i(QUuid::createUuid(), kind, size, order, 0, -1, -1, 100.0 * order, 500.0, settings);
        GridLayout layout = grid.layout();
        layout.instances.append(i);
        grid.replaceLayout(layout);
        return i;
    }

    // Reads what the store has written to disk. A missing or unreadable file gives an empty
    // object, so the values compared against it differ and the test fails there.
    QJsonObject storedFile() const
    {
        QFile f(grid.filePath());
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object();
    }
};

TEST_F(DetailModelTest, EditsTheChosenCopyElseTheLowestOrder)
{
    // The copies go in with orders 3, 1 and 0, so arrangement order cannot pass for rank. The
    // timer has the lowest order of all but is of another kind, and must not be picked.
    const WidgetInstance third = put(QStringLiteral("clock"), 3);
    const WidgetInstance first = put(QStringLiteral("clock"), 1);
    const WidgetInstance other = put(QStringLiteral("timer"), 0, WidgetSize::small);
    WidgetDetailModel model(grid, QStringLiteral("clock"));
    EXPECT_EQ(model.placed()->id, first.id);
    EXPECT_EQ(model.siblings().first().id, first.id);

    model.setEditingID(third.id);
    EXPECT_EQ(model.placed()->id, third.id);
    // Another kind's id, and a removed copy's id, fall back to the lowest order.
    model.setEditingID(other.id);
    EXPECT_EQ(model.placed()->id, first.id);
    model.setEditingID(third.id);
    // The chosen id outlives its copy here, so placed() has to check it against the grid again.
    grid.remove(third.id);
    EXPECT_EQ(model.placed()->id, first.id);

    WidgetDetailModel focused(grid, QStringLiteral("clock"), first.id);
    EXPECT_EQ(focused.editingID(), first.id);
    // The constructor checks its id against the kind as well: the timer's id leaves editingID
    // empty.
    WidgetDetailModel foreign(grid, QStringLiteral("clock"), other.id);
    EXPECT_FALSE(foreign.editingID());
}

TEST_F(DetailModelTest, EqualOrdersKeepArrangementOrder)
{
    const WidgetInstance a = put(QStringLiteral("clock"), 2);
    // The second copy has the same order 2 and is added later, so the one added first has to win.
    put(QStringLiteral("clock"), 2);
    WidgetDetailModel model(grid, QStringLiteral("clock"));
    EXPECT_EQ(model.placed()->id, a.id);
}

TEST_F(DetailModelTest, BindingTakesOnlyTheEditedInstance)
{
    WidgetDetailModel draft(grid, QStringLiteral("countdown"));
    WidgetInstance foreign = draft.instance();
    // A fresh id turns this into a write meant for some other widget. The binding must drop it
    // whole, label included.
    foreign.id = QUuid::createUuid();
    foreign.setSetting(QStringLiteral("label"), QStringLiteral("x"));
    draft.binding().set(foreign);
    EXPECT_TRUE(draft.draftSettings().isEmpty());

    // The draft's instance carries the id the binding expects, so label and size are taken over.
    // They stay in the model, and the grid remains empty.
    WidgetInstance mine = draft.instance();
    mine.setSetting(QStringLiteral("label"), QStringLiteral("Trip"));
    mine.size = WidgetSize::small;
    mine.order = 9;
    draft.binding().set(mine);
    EXPECT_EQ(draft.draftSettings().value(QStringLiteral("label")), QStringLiteral("Trip"));
    EXPECT_EQ(draft.size(), WidgetSize::small);
    EXPECT_TRUE(grid.layout().instances.isEmpty());

    const WidgetInstance placed = put(QStringLiteral("clock"), 1, WidgetSize::large);
    WidgetDetailModel model(grid, QStringLiteral("clock"));
    // The settings are stored first, then the size changes.
    QList<WidgetInstance> seen;
    // Each signal stores the first instance as it is at that moment. That makes the order of the
    // two writes visible: the first snapshot already has style digital but is still large, and the
    // size turns wide later.
    QObject::connect(&grid, &GridStore::layoutChanged, [&] { seen.append(grid.layout().instances.first()); });
    WidgetInstance written = model.instance();
    written.setSetting(QStringLiteral("style"), QStringLiteral("digital"));
    written.size = WidgetSize::wide;
    // The binding hands over a whole instance, kind included; the kind must not get through, or
    // the copy would turn into another widget.
    written.kind = QStringLiteral("timer");
    model.binding().set(written);
    // Further signals would be allowed, but fewer than two would mean that settings and size
    // arrived in one step. The assertion also guards the first() calls below against an empty
    // list.
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen.first().setting(QStringLiteral("style")), QStringLiteral("digital"));
    EXPECT_EQ(seen.first().size, WidgetSize::large);
    EXPECT_EQ(model.placed()->size, WidgetSize::wide);
    EXPECT_EQ(model.placed()->kind, QStringLiteral("clock"));

    // The same write under a new id is ignored, so the style stays digital although analog was
    // sent.
    written.id = QUuid::createUuid();
    written.setSetting(QStringLiteral("style"), QStringLiteral("analog"));
    model.binding().set(written);
    EXPECT_EQ(model.placed()->setting(QStringLiteral("style")), QStringLiteral("digital"));
    EXPECT_EQ(model.placed()->id, placed.id);
}

TEST_F(DetailModelTest, DraftSizeAcrossExtraLargeDropsTheFreeScale)
{
    WidgetDetailModel model(grid, QStringLiteral("weather"));
    model.setScale(1.8);
    // The step to wide stays below extraLarge, so the free scale survives as the text "1.80".
    model.selectSize(WidgetSize::wide);
    EXPECT_EQ(model.draftSettings().value(QStringLiteral("tileScale")), QStringLiteral("1.80"));
    model.selectSize(WidgetSize::extraLarge);
    EXPECT_FALSE(model.draftSettings().contains(QStringLiteral("tileScale")));
    // With no stored scale, an extraLarge weather tile reads 1.4, not 1.
    EXPECT_DOUBLE_EQ(model.scaleReading(), 1.4);
    // The rule holds on the way out too: the 2 chosen at extraLarge is gone once the size is
    // large.
    model.setScale(2);
    model.selectSize(WidgetSize::large);
    EXPECT_FALSE(model.draftSettings().contains(QStringLiteral("tileScale")));
    EXPECT_TRUE(grid.layout().instances.isEmpty());
}

TEST(DetailPreviewSize, FirstMatchOfTheTable)
{
    const QList<QPair<QString, WidgetSize>> cases{
        {QStringLiteral("timer"), WidgetSize::small},     {QStringLiteral("stopwatch"), WidgetSize::small},
        {QStringLiteral("simpleclock"), WidgetSize::wide}, {QStringLiteral("weather"), WidgetSize::grand},
        {QStringLiteral("nokind"), WidgetSize::large},     {QStringLiteral("countdown"), WidgetSize::large},
        {QStringLiteral("dropzone"), WidgetSize::wide},    {QStringLiteral("textdiff"), WidgetSize::grand},
    };
    // A kind without a definition, such as nokind, still gets a size: large.
    for (const auto& [kind, size] : cases)
        EXPECT_EQ(WidgetDetailModel::previewSize(kind), size) << qPrintable(kind);
}

TEST(DetailStageFit, TheSixCases)
{
    // Runs the instance through previewInstance first, since stageFit expects a prepared preview
    // and not a stored copy.
    auto tile = [](const QString& kind, WidgetSize size, std::optional<QString> scale = std::nullopt) {
        WidgetInstance i(QUuid::createUuid(), kind, size);
        if (scale)
            i.setSetting(QStringLiteral("tileScale"), *scale);
        return WidgetDetailModel::previewInstance(i);
    };
    struct Case {
        const char* name;
        WidgetInstance preview;
        double stageWidth, viewport, width, height, stage, factor;
    };
    // Width and height are the tile before it is shrunk: weather at 2.5 is 420 × 2.5 = 1050 by 312
    // × 2.5 = 780. In the rows limited by height the tile gets the stage height less 63, so 470
    // leaves 407 and the factor is 407 / 780. The narrow stage is limited by width instead: 300
    // less 48 leaves 252, and 252 / 420 is 0.6. A small tile is not enlarged, as the 1x1 row
    // shows.
    const QList<Case> cases{
        {"grand", tile(QStringLiteral("clock"), WidgetSize::grand), 906, 940, 420, 312, 375, 1},
        {"weather xl", tile(QStringLiteral("weather"), WidgetSize::extraLarge), 906, 940, 588, 436.8, 470, 407.0 / 436.8},
        {"other xl", tile(QStringLiteral("clock"), WidgetSize::extraLarge), 906, 940, 420, 312, 375, 1},
        {"1x1", tile(QStringLiteral("timer"), WidgetSize::small), 906, 940, 96, 96, 232, 1},
        {"low page", tile(QStringLiteral("clock"), WidgetSize::grand), 906, 300, 420, 312, 232, 169.0 / 312},
        {"narrow stage", tile(QStringLiteral("clock"), WidgetSize::grand), 300, 940, 420, 312, 375, 0.6},
        {"weather 2.5", tile(QStringLiteral("weather"), WidgetSize::extraLarge, QStringLiteral("2.5")), 906, 940, 1050,
         780, 470, 407.0 / 780},
    };
    for (const Case& c : cases) {
        const auto fit = WidgetDetailModel::stageFit(c.preview, c.stageWidth, c.viewport);
        EXPECT_NEAR(fit.width, c.width, 1e-9) << c.name;
        EXPECT_NEAR(fit.height, c.height, 1e-9) << c.name;
        EXPECT_DOUBLE_EQ(fit.stageHeight, c.stage) << c.name;
        EXPECT_NEAR(fit.factor, c.factor, 1e-9) << c.name;
    }
    // Repeats two rows with rounded decimals, as a check that does not depend on the fractions in
    // the table: 407 / 436.8 is about 0.9318.
    EXPECT_NEAR(WidgetDetailModel::stageFit(cases[1].preview, 906, 940).factor, 0.932, 5e-4);
    EXPECT_NEAR(WidgetDetailModel::stageFit(cases[6].preview, 906, 940).factor, 0.522, 5e-4);
    // Never below a tenth.
    EXPECT_DOUBLE_EQ(WidgetDetailModel::stageFit(cases[0].preview, 50, 940).factor, 0.1);
}

TEST_F(DetailModelTest, ScaleReadingAndWriting)
{
    WidgetDetailModel model(grid, QStringLiteral("countdown"));
    // Readings snap to steps of 0.05 and stay between 1 and 2.5: 1.37 is 27.4 steps and becomes
    // 27, or 1.35, while 1.38 is 27.6 steps and becomes 28, or 1.4. Text that is no number, a
    // number too large for a double and values below 1 all read as 1.
    const QList<QPair<QString, double>> readings{
        {QStringLiteral("1.37"), 1.35}, {QStringLiteral("1.38"), 1.4}, {QStringLiteral("3"), 2.5},
        {QStringLiteral("abc"), 1},     {QStringLiteral("NaN"), 1},    {QStringLiteral("1e309"), 1},
        {QStringLiteral("-2"), 1},      {QStringLiteral("0.5"), 1},
    };
    for (const auto& [text, scale] : readings) {
        model.setSetting(QStringLiteral("tileScale"), text);
        EXPECT_DOUBLE_EQ(model.scaleReading(), scale) << qPrintable(text);
    }
    // Stored numbers keep the point under a comma locale.
    const QLocale before;
    // A German locale would write 1,40, which could not be read back as a number with a point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    model.setScale(1.4);
    EXPECT_EQ(model.draftSettings().value(QStringLiteral("tileScale")), QStringLiteral("1.40"));
    // A scale of 1 is written out as well; it does not remove the setting.
    model.setScale(1);
    EXPECT_EQ(model.draftSettings().value(QStringLiteral("tileScale")), QStringLiteral("1.00"));
    // The default locale belongs to the whole process, so it has to be put back for the tests that
    // follow. The checks above are EXPECTs, which do not return early and skip this line.
    QLocale::setDefault(before);
}

TEST_F(DetailModelTest, LockOffLeavesNoMapOnACopyAndAnEmptyDraft)
{
    WidgetDetailModel draft(grid, QStringLiteral("countdown"));
    draft.setLocked(true);
    EXPECT_TRUE(draft.isLocked());
    // Unlocking removes the key instead of storing an off value, otherwise the draft would not be
    // empty again.
    draft.setLocked(false);
    EXPECT_TRUE(draft.draftSettings().isEmpty());

    // The lock is this copy's sole setting. Taking it away empties the map, and the copy must then
    // hold no map at all, not an empty one.
    put(QStringLiteral("clock"), 1, WidgetSize::large, WidgetSettings{{QStringLiteral("locked"), QStringLiteral("1")}});
    WidgetDetailModel model(grid, QStringLiteral("clock"));
    model.setLocked(false);
    EXPECT_FALSE(grid.layout().instances.first().settings.has_value());
}

TEST_F(DetailModelTest, AppearanceSummary)
{
    WidgetDetailModel model(grid, QStringLiteral("countdown"));
    // Unset values still have words in the summary: Theme, Rounded and 100 %. The lock is named
    // when it is on.
    EXPECT_EQ(model.appearanceSummary(), QStringLiteral("Theme · Rounded · 100 %"));
    model.setSetting(QStringLiteral("tint"), QStringLiteral("blue"));
    model.setSetting(QStringLiteral("font"), QStringLiteral("mono"));
    model.setScale(1.4);
    model.setLocked(true);
    EXPECT_EQ(model.appearanceSummary(), QStringLiteral("Blue · Mono · 140 % · Locked"));
    // Unknown values are treated differently: a tint outside the known ones reads as Theme, while
    // a font name is shown as stored, its tags included as plain characters.
    model.setSetting(QStringLiteral("tint"), QStringLiteral("chartreuse"));
    model.setSetting(QStringLiteral("font"), QStringLiteral("<b>comic</b>"));
    EXPECT_EQ(model.appearanceSummary(), QStringLiteral("Theme · <b>comic</b> · 140 % · Locked"));

    WidgetDetailModel weather(grid, QStringLiteral("weather"));
    // No scale is stored here; the 140 % comes from the 1.4 that this size reads as.
    weather.selectSize(WidgetSize::extraLarge);
    EXPECT_EQ(weather.appearanceSummary(), QStringLiteral("Theme · Rounded · 140 %"));
}

TEST_F(DetailModelTest, WeatherDraftShowsSnowButAPlacedWeatherIsLeftAlone)
{
    WidgetDetailModel draft(grid, QStringLiteral("weather"));
    // appear() has to run before the stage is read, as it brings in the snow.
    draft.appear();
    const WidgetSettings shown = draft.stageInstance().settings.value_or(WidgetSettings{});
    EXPECT_EQ(shown.value(QStringLiteral("mode")), QStringLiteral("manual"));
    EXPECT_EQ(shown.value(QStringLiteral("condition")), QStringLiteral("snow"));
    EXPECT_EQ(shown.value(QStringLiteral("animate")), QStringLiteral("always"));
    // The snow is the stage's look, not a choice: the page shows Auto and placing stores nothing of it.
    EXPECT_TRUE(draft.draftSettings().isEmpty());
    {
        WidgetDetailModel page(grid, QStringLiteral("weather"));
        page.appear();
        page.setSetting(QStringLiteral("units"), QStringLiteral("c"));
        const auto added = place(page);
        ASSERT_TRUE(added);
        EXPECT_EQ(added->settings.value_or(WidgetSettings{}), (WidgetSettings{{QStringLiteral("units"), QStringLiteral("c")}}));
        // While a weather copy exists, the outer draft would resolve to it and the next setSetting
        // would write to the grid. Removing the copy makes it a draft again.
        grid.remove(added->id);
    }
    // A scene the user picks on the draft is the one the stage shows.
    draft.setSetting(QStringLiteral("mode"), QStringLiteral("auto"));
    // The user's mode replaces the snow look as a whole, so the condition must be gone as well and
    // not linger beside auto.
    EXPECT_EQ(draft.stageInstance().settings->value(QStringLiteral("mode")), QStringLiteral("auto"));
    EXPECT_FALSE(draft.stageInstance().settings->contains(QStringLiteral("condition")));

    // This copy has a city and no mode, so a snow look written by appear() would show up as extra
    // keys.
    put(QStringLiteral("weather"), 1, WidgetSize::grand, WidgetSettings{{QStringLiteral("city"), QStringLiteral("Oslo")}});
    WidgetDetailModel placed(grid, QStringLiteral("weather"));
    placed.appear();
    EXPECT_EQ(grid.layout().instances.first().settings, (WidgetSettings{{QStringLiteral("city"), QStringLiteral("Oslo")}}));
    EXPECT_TRUE(placed.draftSettings().isEmpty());
}

TEST_F(DetailModelTest, PlacingAndRemovingRoundTrip)
{
    WidgetDetailModel model(grid, QStringLiteral("countdown"));
    model.selectSize(WidgetSize::wide);
    model.setSetting(QStringLiteral("label"), QStringLiteral("Trip"));
    int placedCalls = 0;
    model.onPlaced = [&](const WidgetInstance&) { ++placedCalls; };

    const auto added = place(model);
    ASSERT_TRUE(added);
    EXPECT_EQ(placedCalls, 1);
    EXPECT_EQ(model.placed()->id, added->id);
    EXPECT_EQ(grid.highlightedID(), added->id);
    // Read directly after the placement, without running the event loop, so the store must have
    // written the file by then.
    const QJsonObject stored = storedFile()[QStringLiteral("instances")].toArray().first().toObject();
    EXPECT_EQ(stored[QStringLiteral("kind")].toString(), QStringLiteral("countdown"));
    EXPECT_EQ(stored[QStringLiteral("size")].toString(), QStringLiteral("wide"));
    // Both coordinates are optional and are dereferenced below, so they have to be present first.
    ASSERT_TRUE(added->posX && added->posY);
    EXPECT_EQ(stored[QStringLiteral("posX")].toDouble(), *added->posX);
    EXPECT_EQ(stored[QStringLiteral("posY")].toDouble(), *added->posY);
    EXPECT_EQ(stored[QStringLiteral("settings")].toObject()[QStringLiteral("label")].toString(), QStringLiteral("Trip"));

    // Edits now go to the copy; a size change resizes it.
    model.setSetting(QStringLiteral("label"), QStringLiteral("Exam"));
    model.selectSize(WidgetSize::small);
    EXPECT_EQ(grid.layout().instances.first().setting(QStringLiteral("label")), QStringLiteral("Exam"));
    EXPECT_EQ(grid.layout().instances.first().size, WidgetSize::small);

    // Removing turns the page back into a draft that takes over the copy's last size and settings.
    // Placing again would therefore start from small and "Exam", not from the wide and "Trip" of
    // the first draft.
    model.remove();
    EXPECT_TRUE(grid.layout().instances.isEmpty());
    EXPECT_FALSE(model.placed());
    EXPECT_EQ(model.size(), WidgetSize::small);
    EXPECT_EQ(model.draftSettings().value(QStringLiteral("label")), QStringLiteral("Exam"));
}

// The page asks again after each answer: every placement answers once, and the
// next one starts from the same page until the kind is at its limit.
TEST_F(DetailModelTest, APageThatPlacedPlacesAgainUntilTheLimit)
{
    WidgetDetailModel model(grid, QStringLiteral("clock"));
    QList<QUuid> placedIDs;
    model.onPlaced = [&](const WidgetInstance& i) { placedIDs << i.id; };
    for (int copy = 1; copy <= model.limit(); ++copy) {
        const auto added = place(model);
        ASSERT_TRUE(added) << "copy " << copy;
        // place() returns whichever copy the page edits, and from the second round on there is one
        // beforehand. The growing list of ids is what shows that a new copy was added.
        EXPECT_EQ(placedIDs.size(), copy);
        EXPECT_EQ(model.placed()->id, added->id);
    }
    EXPECT_EQ(model.count(), model.limit());
    EXPECT_FALSE(model.canPlace());
    // At the limit the start itself is refused, and the port must not be left with a placement
    // running.
    EXPECT_FALSE(model.startPlacement(QPoint(300, 300), false));
    EXPECT_FALSE(port.isRunning());
}

TEST_F(DetailModelTest, RemovingOneOfThreeEditsTheLowestRemaining)
{
    put(QStringLiteral("clock"), 5);
    const WidgetInstance low = put(QStringLiteral("clock"), 2);
    const WidgetInstance mid = put(QStringLiteral("clock"), 3);
    // The page edits order 3, and orders 2 and 5 remain after the removal. It moves to the lowest,
    // 2, not to the next one up.
    WidgetDetailModel model(grid, QStringLiteral("clock"), mid.id);
    model.remove();
    EXPECT_EQ(model.placed()->id, low.id);
    EXPECT_EQ(model.siblings().size(), 2);
}

TEST_F(DetailModelTest, PlacementGuards)
{
    // A kind at its limit of one, and a kind nobody knows, place nothing.
    put(QStringLiteral("calendar"), 1);
    WidgetDetailModel full(grid, QStringLiteral("calendar"));
    EXPECT_EQ(full.limit(), 1);
    EXPECT_FALSE(full.canPlace());
    EXPECT_FALSE(full.startPlacement(QPoint(10, 10), false));
    // A drag is a second way into a placement and has to respect the limit too.
    full.dragMoved(QPoint(10, 10));
    EXPECT_FALSE(full.dragging());
    // The store refuses as well, so the limit does not depend on the page.
    EXPECT_FALSE(grid.addFree(QStringLiteral("calendar"), std::nullopt, std::nullopt, QPointF(5, 5)));

    WidgetDetailModel unknown(grid, QStringLiteral("nokind"));
    // An unknown kind offers small alone, yet its draft keeps the large preview size; the two are
    // determined separately.
    EXPECT_EQ(unknown.sizeOptions(), QList<WidgetSize>{WidgetSize::small});
    EXPECT_EQ(unknown.size(), WidgetSize::large);
    EXPECT_FALSE(unknown.startPlacement(QPoint(10, 10), false));
    EXPECT_EQ(grid.layout().instances.size(), 1);

    // The distance is measured in a straight line: 7 and 9 give about 11.4 and stay below the
    // threshold, although their sum is 16. Exactly 12 already counts as beyond.
    EXPECT_FALSE(WidgetDetailModel::beyondDragThreshold(QPointF(0, 0), QPointF(7, 9)));
    EXPECT_TRUE(WidgetDetailModel::beyondDragThreshold(QPointF(0, 0), QPointF(0, 12)));
}

// A placement from the page that ends without a tile says why over the window
// it began in, and stores nothing.
TEST_F(DetailModelTest, APlacementThatCannotFinishSaysWhy)
{
    window.show();
    QApplication::setActiveWindow(&window);
    WidgetDetailModel model(grid, QStringLiteral("clock"));
    ASSERT_TRUE(model.startPlacement(QPoint(-50000, -50000), false)); // off every screen
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_FALSE(port.isRunning());
    // The message is a child of the window the placement began in. It does not block: sendEvent
    // has returned while the box is still visible.
    auto* box = window.findChild<QMessageBox*>(QStringLiteral("PlacementFailed"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("The widget was not placed"));
    EXPECT_FALSE(box->informativeText().isEmpty());
    EXPECT_TRUE(grid.layout().instances.isEmpty());
    delete box;
}

TEST_F(DetailModelTest, ClickChoiceShowsWhatTheDesktopRuns)
{
    // No stored action: the kind's own application, marked as the default.
    QDir(home.path()).mkpath(QStringLiteral("xdg/applications"));
    // The default depends on an application being found, so the test supplies an entry of its own
    // instead of relying on what the machine has installed.
    QFile entry(home.path() + QStringLiteral("/xdg/applications/org.gnome.clocks.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Clocks\nExec=true\n");
    entry.close();
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // The environment belongs to the whole process, so the changed value covers this one lookup
    // and is replaced straight after it. The comparison follows later, when a failure can no
    // longer leave it changed.
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/xdg")).toUtf8());
    const auto shown = WidgetClickChoice::shown(QStringLiteral("countdown"), std::nullopt);
    qputenv("XDG_DATA_HOME", oldData);
    EXPECT_EQ(shown, (WidgetClickChoice::Shown{QStringLiteral("app"), QStringLiteral("org.gnome.clocks"), true}));

    // A kind without an application of its own defaults to none, and an empty settings map counts
    // as no choice.
    EXPECT_EQ(WidgetClickChoice::shown(QStringLiteral("quote"), WidgetSettings{}),
              (WidgetClickChoice::Shown{QStringLiteral("none"), {}, true}));
    // An action outside the known ones is passed through as stored and counts as the user's
    // choice. The summary shows its name alone, so a target of 10240 characters cannot flood the
    // row.
    const WidgetSettings odd{{QStringLiteral("clickAction"), QStringLiteral("teleport")},
                             {QStringLiteral("clickTarget"), QString(10240, QLatin1Char('x'))}};
    const auto strange = WidgetClickChoice::shown(QStringLiteral("quote"), odd);
    EXPECT_EQ(strange.action, QStringLiteral("teleport"));
    EXPECT_FALSE(strange.isDefault);
    EXPECT_EQ(WidgetClickChoice::summary(QStringLiteral("quote"), odd), QStringLiteral("teleport"));
    EXPECT_TRUE(WidgetClickChoice::placeholder(QStringLiteral("teleport")).isEmpty());
    EXPECT_EQ(WidgetClickChoice::summary(QStringLiteral("quote"), std::nullopt), QStringLiteral("None (default)"));
    for (const char* kind : {"stickynote", "terminal", "textdiff"})
        EXPECT_TRUE(WidgetClickChoice::typingNote(QString::fromLatin1(kind))) << kind;
    EXPECT_FALSE(WidgetClickChoice::typingNote(QStringLiteral("clock")));
}

} // namespace
