/*
 * Checks the boards used for desk films: their tile tables, the substitutions of the store
 * variant, the JSON description, the glass look and the frames that come out. Environment
 * variables select the variants and are read when a board function is called, so each EnvValue has
 * to be alive around the calls it should affect. The rendering tests go through SnapshotFilm,
 * which takes the scene name and writes frames and, for some scenes, a layout.json beside them.
 * The last test installs its own scene to record which times the clocks show for each frame.
 */
#include "look/ThemeStore.h"
#include "support/TestEnv.h"
#include "time/SceneClock.h"
#include "time/SnapshotClock.h"
#include "model/WidgetDefinition.h"
#include "model/WidgetRegistry.h"
#include "tools/FilmBoards.h"
#include "tools/FilmLock.h"
#include "tools/PromoScenes.h"
#include "tools/SnapshotFilm.h"
#include "widgets/WidgetViews.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <nlohmann/json.hpp>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Holds an environment variable for one scope. A null value removes the variable, while "" sets it
// to empty, which is a different case. The destructor removes the variable and does not bring back
// an earlier value. Only the pointer to the name is kept, so the name must outlive the object, as
// a string literal does.
struct EnvValue {
    EnvValue(const char* name, const char* value) : m_name(name)
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvValue() { qunsetenv(m_name); }
    const char* m_name;
};

// Lists the kinds in tile order. Layouts are compared this way because their ids differ from call
// to call.
QStringList kinds(const GridLayout& layout)
{
    QStringList out;
    for (const auto& i : layout.instances)
        out << i.kind;
    return out;
}

} // namespace

TEST(FilmBoards, EachLayoutCoversItsBoardExactly)
{
    const struct {
        const char* name;
        GridLayout (*make)();
        int columns, rows, count, firstOrder;
    } cases[] = {{"showcase", FilmBoards::showcaseLayout, 11, 5, 16, 0},
                 {"second", FilmBoards::secondLayout, 8, 5, 13, 0},
                 {"swap", FilmBoards::swapLayout, 11, 5, 21, 0},
                 {"main", FilmBoards::mainLayout, 12, 6, 31, 1}};
    // The cast gives both entries the type const char*; a bare nullptr beside "1" would not let
    // the list's type be deduced.
    for (const char* store : {static_cast<const char*>(nullptr), "1"}) {
        EnvValue variant("QVN_FILM_STORE", store);
        for (const auto& c : cases) {
            const GridLayout layout = c.make();
            ASSERT_EQ(layout.instances.size(), c.count) << c.name;
            QSet<int> covered;
            for (int i = 0; i < layout.instances.size(); ++i) {
                const WidgetInstance& tile = layout.instances[i];
                // Orders run without gaps in list order, from 0 on three boards and from 1 on the
                // main one.
                EXPECT_EQ(tile.order, c.firstOrder + i) << c.name;
                for (int x = tile.col; x < tile.col + columns(tile.size); ++x)
                    for (int y = tile.row; y < tile.row + rows(tile.size); ++y) {
                        EXPECT_TRUE(x < c.columns && y < c.rows) << c.name << " " << tile.kind.toStdString();
                        // A cell's key is row * 100 + column, so row 2, column 7 is 207. Keys stay
                        // distinct because no board is 100 columns wide.
                        EXPECT_FALSE(covered.contains(y * 100 + x)) << c.name << " overlap at " << x << "," << y;
                        covered.insert(y * 100 + x);
                    }
            }
            // A wide countdown in a three-cell slot leaves its last cell free.
            const int free = c.make == FilmBoards::showcaseLayout || c.make == FilmBoards::secondLayout ? 1 : 0;
            // With no overlap and nothing outside the board, the count alone proves coverage: 11 *
            // 5 - 1 = 54 cells for showcase, 12 * 6 = 72 for main.
            EXPECT_EQ(covered.size(), c.columns * c.rows - free) << c.name;
            // Fresh ids on every call, the same tiles.
            EXPECT_NE(c.make().instances.first().id, layout.instances.first().id);
            EXPECT_EQ(kinds(c.make()), kinds(layout));
        }
    }
    const GridLayout showcase = FilmBoards::showcaseLayout();
    EXPECT_EQ(showcase.instances.first().settings,
              (WidgetSettings{{"condition", "rain"}, {"units", "c"}}));
    // The second tile carries no settings at all, so the optional itself is empty.
    EXPECT_FALSE(showcase.instances.at(1).settings);
}

// The lock film's tiles and every board's tiles stand at a size their kind offers.
TEST(FilmBoards, EveryTileStandsAtASizeItsKindOffers)
{
    registerBuiltInWidgetViews();
    for (const char* store : {static_cast<const char*>(nullptr), "1"}) {
        EnvValue variant("QVN_FILM_STORE", store);
        // The tiles are gathered anew for each variant, since substituted kinds may offer
        // different sizes.
        QList<WidgetInstance> tiles = FilmLock::filmLockPlaced();
        for (GridLayout (*make)() : {FilmBoards::showcaseLayout, FilmBoards::secondLayout, FilmBoards::swapLayout,
                                     FilmBoards::mainLayout})
            tiles << make().instances;
        for (const WidgetInstance& tile : tiles) {
            const WidgetDefinitionPtr definition = WidgetRegistry::definition(tile.kind);
            // The definition is dereferenced next, so an unknown kind has to end the test here.
            ASSERT_TRUE(definition) << tile.kind.toStdString();
            EXPECT_TRUE(definition->metadata.allowedSizes.contains(tile.size))
                << tile.kind.toStdString() << " at " << rawValue(tile.size).toStdString();
        }
    }
}

// The substitution is switched on by exactly "1"; unset, "0", "true" and the empty string all
// leave it off. It swaps kinds and keeps each tile's place in the list.
TEST(FilmBoards, StoreVariant)
{
    GridLayout layout;
    // One tile for each replaced kind, activity in two sizes, and a clock that must stay. The
    // large activity also carries a position and settings, so the checks below can tell that they
    // survive.
    layout.instances = {WidgetInstance(QUuid::createUuid(), "activity", WidgetSize::small),
                        WidgetInstance(QUuid::createUuid(), "activity", WidgetSize::large, 3, 0, 2, 1, {}, {},
                                       WidgetSettings{{"k", "v"}}),
                        WidgetInstance(QUuid::createUuid(), "terminal", WidgetSize::large),
                        WidgetInstance(QUuid::createUuid(), "trash", WidgetSize::small),
                        WidgetInstance(QUuid::createUuid(), "sensors", WidgetSize::small),
                        WidgetInstance(QUuid::createUuid(), "nowplaying", WidgetSize::wide),
                        WidgetInstance(QUuid::createUuid(), "clock", WidgetSize::small)};
    for (const char* off : {static_cast<const char*>(nullptr), "0", "true", ""}) {
        EnvValue variant("QVN_FILM_STORE", off);
        EXPECT_EQ(kinds(FilmBoards::storeAdjusted(layout)), kinds(layout));
        EXPECT_EQ(kinds(FilmBoards::mainLayout()).mid(2, 2), (QStringList{"terminal", "clock"}));
    }
    EnvValue variant("QVN_FILM_STORE", "1");
    const GridLayout adjusted = FilmBoards::storeAdjusted(layout);
    // The replacement for activity depends on the size: small becomes network, large becomes
    // worldclock.
    EXPECT_EQ(kinds(adjusted), (QStringList{"network", "worldclock", "clock", "dayprogress", "flipclock", "unitconverter", "clock"}));
    EXPECT_EQ(adjusted.instances[1].id, layout.instances[1].id);
    EXPECT_EQ(adjusted.instances[1].settings, layout.instances[1].settings);
    EXPECT_EQ(adjusted.instances[1].col, 2);
    EXPECT_TRUE(FilmBoards::storeAdjusted(GridLayout{}).instances.isEmpty());
    const QStringList main = kinds(FilmBoards::mainLayout());
    EXPECT_EQ(main.count("dayprogress"), 2);
    EXPECT_EQ(main.count("network"), 2);
    EXPECT_EQ(main.count("calendar"), 2);
    // The main board already comes substituted, and a second pass changes no kind.
    EXPECT_EQ(kinds(FilmBoards::storeAdjusted(FilmBoards::mainLayout())), main);
}

TEST(FilmBoards, LayoutDescriptions)
{
    // Writes the description as text and reads it with Qt's parser, so the checks see what a
    // reader of the JSON file would see.
    const auto read = [](bool main) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(FilmBoards::layoutDescription(main, 18).dump())).object();
    };
    const QJsonObject desk = read(false);
    // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
    // order of writing.
    EXPECT_EQ(desk.keys(), (QStringList{"cell", "columns", "corner", "first", "padBottom", "padH", "padTop", "rows",
                                        "second", "spacing"}));
    // The counts match showcaseLayout with 16 tiles and swapLayout with 21.
    EXPECT_EQ(desk["first"].toArray().size(), 16);
    EXPECT_EQ(desk["second"].toArray().size(), 21);
    EXPECT_EQ(desk["padTop"].toInt(), 156);
    // Sizes are given in cells, not by name, so a reader needs no table of widget sizes.
    EXPECT_EQ(desk["first"].toArray().first().toObject(),
              (QJsonObject{{"kind", "weather"}, {"col", 0}, {"row", 0}, {"cols", 4}, {"rows", 3}}));
    QJsonObject main = read(true);
    // The main description has a single board and gives it under both keys.
    EXPECT_EQ(main["first"], main["second"]);
    EXPECT_EQ(main["first"].toArray().size(), 31);
    EXPECT_EQ(main["padH"].toInt(), 59);
    EXPECT_EQ(main["padBottom"].toInt(), 34);
    EnvValue wide("QVN_MAIN_169", "1");
    QJsonObject mainWide = read(true);
    EXPECT_EQ(mainWide["padH"].toInt(), 126);
    EXPECT_EQ(mainWide["padBottom"].toInt(), 22);
    mainWide.remove("padH");
    mainWide.remove("padBottom");
    main.remove("padH");
    main.remove("padBottom");
    // With the two paddings taken out the rest is equal, so the variable changes nothing else.
    EXPECT_EQ(mainWide, main);
    // Written before the store substitution.
    EnvValue store("QVN_FILM_STORE", "1");
    // nowplaying is a kind the store variant replaces, so finding it here shows that the
    // description keeps the original kinds.
    EXPECT_EQ(read(false)["first"].toArray().at(4).toObject()["kind"].toString(), QStringLiteral("nowplaying"));
}

// A look sets the full glass strength over whatever the film chose before, so it has to be applied
// last.
TEST(FilmBoards, FilmLookAfterTheFilmsGlass)
{
    test::ScopedDataHome home;
    ThemeStore theme(home.path() + "/theme.json");
    // Keeps the changes below out of the stored preferences.
    theme.setPersistsPreferences(false);
    theme.setGlassStrength(0.4);
    {
        EnvValue look("QVN_FILM_LOOK", "dark");
        FilmBoards::applyLook(theme);
        EXPECT_EQ(theme.glassStrength(), 1.0);
        EXPECT_EQ(theme.glassTint(), GlassTint::dark);
        EXPECT_EQ(theme.glassStyle(), GlassStyle::frosted);
    }
    {
        EnvValue look("QVN_FILM_LOOK", "liquid");
        FilmBoards::applyLook(theme);
        EXPECT_EQ(theme.glassStyle(), GlassStyle::liquid);
    }
    // Look names are case-sensitive. "Dark" is not one, so the theme keeps the 0.3 set just below.
    EnvValue look("QVN_FILM_LOOK", "Dark");
    theme.setGlassStrength(0.3);
    FilmBoards::applyLook(theme);
    EXPECT_EQ(theme.glassStrength(), 0.3);
}

// Only desk3 and deskmain write a layout file; the empty boards and the other desks do not.
TEST(FilmBoards, DeskFramesAndTheirLayoutFile)
{
    test::ScopedDataHome home;
    registerBuiltInWidgetViews();
    QTemporaryDir dir;
    SnapshotFilm::Request r;
    r.scale = 1;
    const struct {
        const char* scene;
        QSize size;
        bool layoutFile;
    } cases[] = {{"desk", {1294, 728}, false},     {"desk2", {970, 728}, false},    {"desk3", {1294, 728}, true},
                 {"deskempty", {1294, 728}, false}, {"deskmain", {1402, 876}, true}, {"deskmainempty", {1402, 876}, false}};
    for (const auto& c : cases) {
        // Each scene has its own folder, so a layout.json from one cannot be taken for another's.
        r.dir = dir.filePath(c.scene);
        r.scene = c.scene;
        r.frames = 1;
        ASSERT_TRUE(SnapshotFilm::renderFilm(r)) << c.scene;
        EXPECT_EQ(QImageReader(r.dir + "/frame-00000.png").size(), c.size) << c.scene;
        EXPECT_EQ(QFileInfo::exists(r.dir + "/layout.json"), c.layoutFile) << c.scene;
    }
    {
        EnvValue wide("QVN_MAIN_169", "1");
        r.dir = dir.filePath("wide");
        r.scene = "deskmain";
        ASSERT_TRUE(SnapshotFilm::renderFilm(r));
        // The wider side padding adds 2 * (126 - 59) = 134 to 1402, and the smaller bottom padding
        // takes 34 - 22 = 12 from 876.
        EXPECT_EQ(QImageReader(r.dir + "/frame-00000.png").size(), QSize(1536, 864));
    }
    // A layout file that cannot be written does not stop the film.
    r.dir = dir.filePath("blocked");
    r.scene = "desk3";
    r.frames = 2;
    // A folder under the file's name makes writing the layout fail without touching permissions.
    QDir().mkpath(r.dir + "/layout.json");
    ASSERT_TRUE(SnapshotFilm::renderFilm(r));
    EXPECT_TRUE(QFileInfo::exists(r.dir + "/frame-00001.png"));
    EXPECT_TRUE(QFileInfo(r.dir + "/layout.json").isDir());
}

TEST(SnapshotFilm, FrameTimes)
{
    test::ScopedDataHome home;
    QTemporaryDir dir;
    // One entry per drawn frame: the scene time, then the pinned wall clock.
    std::vector<std::pair<std::optional<double>, std::optional<QDateTime>>> seen;
    // The scene is a stand-alone factory that notes both clocks at the moment a frame's view is
    // built. It holds seen by reference, so it must be removed before this test returns.
    PromoScenes::install(PromoScenes::Scene::shot, [&](const PromoScenes::Inputs&) {
        seen.emplace_back(SceneClock::snapshotTime(), SnapshotClock::pinned());
        auto view = std::make_unique<QWidget>();
        view->setFixedSize(4, 4);
        return view;
    });
    SnapshotFilm::Request r;
    r.dir = dir.filePath("t");
    r.scene = "shot:0";
    r.frames = 46;
    r.fps = 30;
    r.start = 137;
    r.scale = 1;
    const bool ok = SnapshotFilm::renderFilm(r);
    // Removed before the first ASSERT, because a failed one returns at once and would leave the
    // factory pointing at a dead local.
    PromoScenes::install(PromoScenes::Scene::shot, {});
    ASSERT_TRUE(ok);
    ASSERT_EQ(seen.size(), 46u);
    // Frame 45 at 30 a second is 1.5 seconds in, so the scene time is 137 + 45 / 30 = 138.5.
    EXPECT_DOUBLE_EQ(*seen[45].first, 138.5);
    const QDateTime wall = *seen[45].second;
    // The wall clock starts at 9:41 and advances by the same 1.5 seconds; the start of 137 does
    // not shift it.
    EXPECT_EQ(wall.time(), QTime(9, 41, 1, 500));
    EXPECT_EQ(wall.date(), QDate::currentDate());
    EXPECT_EQ(seen[0].second->time(), QTime(9, 41, 0));
    EXPECT_FALSE(SnapshotClock::pinned());
    EXPECT_FALSE(SceneClock::snapshotTime());
}
