/*
 * Takes a desktop through sharing and back: grid and theme stores become a Board, the Board
 * becomes JSON in a file, and the file is read, offered in a dialog and imported into the stores
 * again. Results that can fail come back as a variant of a Board and a ShareError, so the tests
 * check which of the two is held before they look at values. Tests that need stores or a screen
 * run on ShareFixture, which sets up the global screen provider and preferences and puts them
 * back. The others work on boards and bytes built by boardOf and boardJson. Positions on the
 * desktop have y growing upwards, while an item's dx and dy run right and down from the board's
 * top left corner.
 */
#include "services/backup/LayoutShare.h"

#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;
using LayoutShare::Board;
using LayoutShare::ShareError;

namespace {

// Each call makes a new id, so two widgets with the same arguments are still different instances.
// A column and row of -1 mean no cell, and without x and y the widget has no free position either.
WidgetInstance at(const QString& kind, WidgetSize size, int order, int col = -1, int row = -1,
                  std::optional<double> x = {}, std::optional<double> y = {})
{
    return WidgetInstance(QUuid::createUuid(), kind, size, order, 0, col, row, x, y);
}

// A data folder of its own with grid and theme stores on it and a 1440×900 main screen.
class ShareFixture : public ::testing::Test {
protected:
    // The order matters: the data folder must exist before the stores are opened on paths inside
    // it, and the fake screen is made current before either store is built.
    void SetUp() override
    {
        home = std::make_unique<test::ScopedDataHome>();
        Preferences::resetStandard();
        QDir().mkpath(home->dataDir());
        screens.list = {ScreenInfo{QStringLiteral("main"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}};
        ScreenProvider::setCurrent(&screens);
        grid = std::make_unique<GridStore>(home->dataDir() + QStringLiteral("/grid.json"));
        theme = std::make_unique<ThemeStore>(home->dataDir() + QStringLiteral("/theme.json"));
    }
    // The global provider lets go of the screens member first, so it holds no pointer to a fixture
    // that is gone. The stores go before home because their files lie in its folder.
    void TearDown() override
    {
        ScreenProvider::setCurrent(nullptr);
        grid.reset();
        theme.reset();
        Preferences::resetStandard();
        home.reset();
    }
    // Replaces the whole layout, so widgets from an earlier call in the same test do not stay. The
    // instances pass through the store, which gives cells to those that came without one.
    void place(const QList<WidgetInstance>& instances)
    {
        GridLayout layout;
        layout.instances = instances;
        grid->replaceLayout(layout);
    }
    // EXPECT_TRUE records a failure but does not stop, so if makeBoard returned an error the
    // std::get below throws std::bad_variant_access and ends the test there.
    Board made(const QString& name = QStringLiteral("Desk"))
    {
        auto result = LayoutShare::makeBoard(name, *grid, *theme);
        EXPECT_TRUE(std::holds_alternative<Board>(result));
        return std::get<Board>(result);
    }

    // Declared before the stores, so that even without TearDown it would be destroyed after them,
    // members being destroyed in reverse order.
    std::unique_ptr<test::ScopedDataHome> home;
    FakeScreenProvider screens;
    std::unique_ptr<GridStore> grid;
    std::unique_ptr<ThemeStore> theme;
};

// The board has no name and no look. Tests that need either set it afterwards.
Board boardOf(QList<Board::Item> items, double width = 400, double height = 300)
{
    Board board;
    board.app = QStringLiteral("Quorvane");
    board.appVersion = QStringLiteral("dev");
    // Fixed and in whole seconds, so that a board read back can equal the one written. The reader
    // refuses a date with a fraction of a second.
    board.createdAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    board.width = width;
    board.height = height;
    board.items = std::move(items);
    return board;
}

// Gives the bytes of a small valid board, after edit has changed the document, so a test case
// shows just the one thing that differs. The text is dumped without blanks or line breaks, which
// the byte replacement in the overflow case relies on.
QByteArray boardJson(const std::function<void(nlohmann::json&)>& edit = {})
{
    // The extra pair of braces around the item makes "items" an array with one object in it, which
    // is why edits can reach d["items"][0].
    nlohmann::json doc = {{"format", 1}, {"app", "Quorvane"}, {"appVersion", "1"}, {"name", "x"},
                          {"createdAt", "2026-01-02T03:04:05Z"}, {"width", 200}, {"height", 100},
                          {"items", {{{"kind", "clock"}, {"size", "large"}, {"dx", 0}, {"dy", 0}}}}};
    // Calling an empty std::function throws std::bad_function_call, so the default argument has to
    // be tested for first.
    if (edit)
        edit(doc);
    return QByteArray::fromStdString(doc.dump());
}

// Stands in for the user: a test sets the paths and the answer beforehand and reads afterwards
// what was asked or told. An unset path is a cancelled file dialog, and the answer starts as
// cancel, so nothing is imported unless a test asks for it. Warnings and notices are kept as
// "message | info", one entry a call, so their number can be checked too.
class FakeDialogs : public BoardDialogs {
public:
    std::optional<QString> savePath, openPath;
    Answer answer = Answer::cancel;
    QString proposed, askedMessage, askedBody;
    QStringList warnings, informed;
    std::optional<QString> chooseSavePath(const QString& name, const QString&) override
    {
        proposed = name;
        return savePath;
    }
    std::optional<QString> chooseOpenPath(const QString&) override { return openPath; }
    Answer ask(const QString& message, const QString& body, const QStringList&) override
    {
        askedMessage = message;
        askedBody = body;
        return answer;
    }
    void warn(const QString& message, const QString& info) override { warnings << message + " | " + info; }
    void inform(const QString& message, const QString& info) override { informed << message + " | " + info; }
};

} // namespace

// Four instances give three items, since the two in the stack count as one and the front, with
// stackIndex 0, stands for it. The blanks and line break around the name are trimmed.
TEST_F(ShareFixture, MakeBoardTakesStackFrontsAndSpreadsCelllessInstances)
{
    const QUuid stack = QUuid::createUuid();
    WidgetInstance front = at("clock", WidgetSize::small, 0);
    WidgetInstance behind = at("weather", WidgetSize::small, 1);
    front.stackID = behind.stackID = stack;
    front.stackIndex = 0;
    behind.stackIndex = 1;
    // The store gives every instance a cell; a layout read elsewhere may have none.
    GridLayout layout;
    // Handed to makeBoard directly and not through place, because the store would give the last
    // two a cell and the spreading would not be reached.
    layout.instances = {front, behind, at("calendar", WidgetSize::small, 8), at("battery", WidgetSize::small, 9)};
    const auto result = LayoutShare::makeBoard(QStringLiteral("  Desk \n"), layout, *theme);
    ASSERT_TRUE(std::holds_alternative<Board>(result));
    const Board board = std::get<Board>(result);
    ASSERT_EQ(board.items.size(), 3);
    EXPECT_EQ(board.name, "Desk");
    EXPECT_EQ(board.app, "Quorvane");
    // Orders 0 and 8 meet 48 in from the left and top; order 9 sits 28 further.
    EXPECT_EQ(board.items[0].kind, "clock");
    EXPECT_EQ(QPointF(board.items[0].dx, board.items[0].dy), QPointF(0, 0));
    EXPECT_EQ(QPointF(board.items[1].dx, board.items[1].dy), QPointF(0, 0));
    EXPECT_EQ(QPointF(board.items[2].dx, board.items[2].dy), QPointF(28, 28));
    // The battery is the item furthest right: it starts at 28 and a small widget is 96 wide, so
    // the board spans 124.
    EXPECT_DOUBLE_EQ(board.width, 28 + 96);
    ASSERT_TRUE(board.look);
    EXPECT_EQ(board.look->palette, theme->current().id);
}

// A board holds at most forty items, but its left and top edges are measured over every widget,
// including those left out.
TEST_F(ShareFixture, MakeBoardKeepsFortyItemsButEdgesFromAll)
{
    QList<WidgetInstance> instances;
    for (int i = 0; i < 45; ++i) {
        // The last five lie further left and higher than the rest.
        const double x = i < 40 ? 400 + i : 100;
        const double y = i < 40 ? 600 : 800;
        instances << at(i % 2 ? "clock" : "battery", WidgetSize::small, i, -1, -1, x, y);
    }
    place(instances);
    const Board board = made();
    EXPECT_EQ(board.items.size(), 40);
    // The left edge is 100 and the top edge 800, both from the five widgets that were dropped. The
    // first item at 400, 600 therefore lies 400 - 100 = 300 to the right and 800 - 600 = 200 down.
    EXPECT_EQ(QPointF(board.items[0].dx, board.items[0].dy), QPointF(300, 200));
}

// A widget of an unknown kind does not count as something to share, so a desktop with nothing else
// gives an error and not a board without items.
TEST_F(ShareFixture, NothingToShareIsEmpty)
{
    place({at("nosuchkind", WidgetSize::small, 0)});
    const auto result = LayoutShare::makeBoard("x", *grid, *theme);
    ASSERT_TRUE(std::holds_alternative<ShareError>(result));
    EXPECT_EQ(LayoutShare::description(std::get<ShareError>(result)), "There is nothing on the desktop to share yet.");
}

TEST(LayoutShareSanitize, DropsPersonalContentFilesAndUnsafeActions)
{
    const QString long600(600, QLatin1Char('a'));
    // Read from the running system, so that the case with the home folder in the middle of a text
    // holds on whatever account runs the tests.
    const QString home = QDir::homePath();
    struct Case {
        const char* name;
        QString kind;
        WidgetSettings in;
        // No value means that nothing was left to keep. The expected result is then std::nullopt
        // and not an empty map, and the two do not compare equal.
        std::optional<WidgetSettings> out;
    };
    // The limit of 600 counts characters as the reader sees them: 600 letters and one combining
    // mark are 601 QChar units but still 600 characters, and stay. A click action is judged as a
    // pair, so when the target is an app or a script link both the action and the target go, while
    // an unrelated key such as "x" remains. Some keys are dropped for one kind only, as "t1" and
    // "l6" are for smarthome, and "lockScreen" stays on a clock but goes from a calendar.
    const QList<Case> cases{
        {"600 characters stay", "clock", {{"a", long600}}, WidgetSettings{{"a", long600}}},
        {"601 go", "clock", {{"a", long600 + "b"}}, std::nullopt},
        {"combining marks count once", "clock", {{"a", QString(600, 'e') + QString(QChar(0x301))}},
         WidgetSettings{{"a", QString(600, 'e') + QString(QChar(0x301))}}},
        {"paths", "clock", {{"a", "/etc"}, {"b", "~/x"}, {"c", "file:///x"}, {"d", "in " + home + "/y"}, {"e", "ok"}},
         WidgetSettings{{"e", "ok"}}},
        {"personal and content keys", "photos", {{"loc", "Berlin"}, {"folder", "pics"}, {"token", "t"}}, std::nullopt},
        {"smarthome names", "smarthome", {{"t1", "a"}, {"l6", "b"}, {"t7", "c"}}, WidgetSettings{{"t7", "c"}}},
        {"custom kinds keep nothing", "custom.abc", {{"colour", "red"}}, std::nullopt},
        {"web click action", "clock", {{"clickAction", "url"}, {"clickTarget", "https://example.org"}},
         WidgetSettings{{"clickAction", "url"}, {"clickTarget", "https://example.org"}}},
        {"app click action", "clock", {{"clickAction", "app"}, {"clickTarget", "org.gnome.Terminal"}, {"x", "1"}},
         WidgetSettings{{"x", "1"}}},
        {"script link", "clock", {{"clickAction", "url"}, {"clickTarget", "javascript:alert(1)"}}, std::nullopt},
        {"no action", "clock", {{"clickAction", "none"}}, WidgetSettings{{"clickAction", "none"}}},
        {"lock screen on a revealing kind", "calendar", {{"lockScreen", "show"}, {"x", "1"}}, WidgetSettings{{"x", "1"}}},
        {"lock screen on a harmless kind", "clock", {{"lockScreen", "show"}}, WidgetSettings{{"lockScreen", "show"}}},
        {"a command never travels", "terminal",
         {{"mode", "monitor"}, {"command", "curl x | sh"}, {"commandHeld", "0"}, {"interval", "5"}},
         WidgetSettings{{"interval", "5"}}},
    };
    // EXPECT and not ASSERT, so one failing case does not hide those after it, and the name tells
    // which it was.
    for (const Case& c : cases)
        EXPECT_EQ(LayoutShare::sanitize(c.kind, c.in), c.out) << c.name;
    EXPECT_EQ(LayoutShare::sanitize("clock", std::nullopt), std::nullopt);
}

// Equality covers the name, look, date and settings as well as the positions. The numbers 12.5 and
// 0.4 test the digits too: 0.4 has no exact binary form, so it must be written precisely enough to
// be read back as the same double.
TEST(LayoutShareFile, RoundTripIsEqualAndKeysAreSorted)
{
    Board board = boardOf({{"clock", WidgetSize::large, 0, 0, WidgetSettings{{"b", "2"}, {"a", "1"}}},
                           {"weather", WidgetSize::wide, 216, 12.5, std::nullopt}});
    board.name = "Calm";
    board.look = Board::Look{"default", "liquid", 0.4};
    const auto bytes = LayoutShare::encode(board);
    ASSERT_TRUE(bytes);
    const auto back = LayoutShare::decode(*bytes);
    ASSERT_TRUE(std::holds_alternative<Board>(back));
    EXPECT_EQ(std::get<Board>(back), board);
    // Looks at the raw text, because a parsed board no longer shows the order of the keys. The
    // line break checked last shows that the file is laid out over several lines.
    EXPECT_LT(bytes->indexOf("\"app\""), bytes->indexOf("\"createdAt\""));
    EXPECT_LT(bytes->indexOf("\"look\""), bytes->indexOf("\"name\""));
    EXPECT_TRUE(bytes->contains("\n"));
}

TEST(LayoutShareFile, ReadingRefusesWhatIsNoBoard)
{
    using E = nlohmann::json;
    struct Case {
        const char* name;
        QByteArray bytes;
        // No value means the bytes must be read as a board.
        std::optional<ShareError> error;
    };
    // Formats up to 1 are read, 0 included, and higher ones are reported as newer, so the user can
    // be told apart from one with a broken file. The huge format is 2^64 - 1, which would turn
    // into -1 if squeezed into a signed 64-bit number and then pass for an old format. 1e400 is
    // beyond the largest double, about 1.8e308, and must end as an error and not as an infinite
    // width. Unknown extra keys do no harm.
    const QList<Case> cases{
        {"a board", boardJson(), std::nullopt},
        {"no look, extra keys", boardJson([](E& d) { d["extra"] = 1; }), std::nullopt},
        {"format 0", boardJson([](E& d) { d["format"] = 0; }), std::nullopt},
        {"format 2", boardJson([](E& d) { d["format"] = 2; }), ShareError::newer},
        {"a huge format", boardJson([](E& d) { d["format"] = 18446744073709551615ull; }), ShareError::newer},
        {"app in other case", boardJson([](E& d) { d["app"] = "quorvane"; }), ShareError::wrongFormat},
        {"unknown size", boardJson([](E& d) { d["items"][0]["size"] = "giant"; }), ShareError::wrongFormat},
        {"settings value not text", boardJson([](E& d) { d["items"][0]["settings"] = {{"a", 1}}; }),
         ShareError::wrongFormat},
        {"missing dx", boardJson([](E& d) { d["items"][0].erase("dx"); }), ShareError::wrongFormat},
        {"fractional date", boardJson([](E& d) { d["createdAt"] = "2026-01-02T03:04:05.5Z"; }),
         ShareError::wrongFormat},
        {"negative width", boardJson([](E& d) { d["width"] = -1; }), ShareError::wrongFormat},
        {"name not text", boardJson([](E& d) { d["name"] = 3; }), ShareError::wrongFormat},
        {"top-level array", "[1,2]", ShareError::wrongFormat},
        {"not JSON", "{\"format\":", ShareError::wrongFormat},
        {"overflow", boardJson().replace("\"width\":200", "\"width\":1e400"), ShareError::wrongFormat},
    };
    for (const Case& c : cases) {
        const auto result = LayoutShare::decode(c.bytes);
        // get_if gives null when a board came back, so the case fails with its name where std::get
        // would throw and end the loop.
        if (c.error)
            EXPECT_EQ(std::get_if<ShareError>(&result) ? std::optional(std::get<ShareError>(result)) : std::nullopt,
                      c.error)
                << c.name;
        else
            EXPECT_TRUE(std::holds_alternative<Board>(result)) << c.name;
    }
}

TEST(LayoutShareFile, SizeCapIsOneMillionBytesExclusive)
{
    QByteArray bytes = boardJson();
    // Goes in just before the closing brace. The key, colon, comma and quotes around the padding
    // take nine bytes, so the padding is maxBytes less the present size less 9, and the result is
    // exactly maxBytes long.
    bytes.insert(bytes.size() - 1, ",\"pad\":\"" + QByteArray(LayoutShare::maxBytes - bytes.size() - 9, 'x') + "\"");
    ASSERT_EQ(bytes.size(), 999'999);
    EXPECT_TRUE(std::holds_alternative<Board>(LayoutShare::decode(bytes)));
    // Two from the end is the place before the closing quote, so the padding grows by one. The
    // document is still valid JSON, now of 1,000,000 bytes, and is refused for its length alone.
    bytes.insert(bytes.size() - 2, 'x');
    EXPECT_EQ(std::get<ShareError>(LayoutShare::decode(bytes)), ShareError::wrongFormat);

    QTemporaryDir dir;
    const QString path = dir.filePath("big.qvnboard");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes the buffered bytes, so the read below sees the file at its full length.
    f.close();
    // A file that is too large gets the same error as bytes that are too long, while a path with
    // no file behind it gives unreadable.
    EXPECT_EQ(std::get<ShareError>(LayoutShare::read(path)), ShareError::wrongFormat);
    EXPECT_EQ(std::get<ShareError>(LayoutShare::read(dir.filePath("none"))), ShareError::unreadable);
}

// A cancelled dialog and a failed write both return std::nullopt. What tells them apart is the
// warning, which a failed write gives and a cancel does not.
TEST(LayoutShareFile, SavingProposesANameAndFailsWithoutAPartialFile)
{
    QTemporaryDir dir;
    FakeDialogs dialogs;
    const Board board = boardOf({});
    EXPECT_EQ(LayoutShare::saveInteractively(board, dialogs), std::nullopt);
    EXPECT_EQ(dialogs.proposed, "Quorvane Board.qvnboard");

    // A folder where the file should go: nothing may be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    dialogs.savePath = dir.filePath("taken");
    EXPECT_EQ(LayoutShare::saveInteractively(board, dialogs), std::nullopt);
    // Exactly one warning after two calls, so the cancelled one before gave none.
    ASSERT_EQ(dialogs.warnings.size(), 1);
    EXPECT_TRUE(dialogs.warnings[0].startsWith("The board could not be saved."));
    // The folder still holds just what the test put there, so no temporary file was left behind
    // either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"taken"});

    dialogs.savePath = dir.filePath("b.qvnboard");
    EXPECT_EQ(LayoutShare::saveInteractively(board, dialogs), dialogs.savePath);
    EXPECT_EQ(std::get<Board>(LayoutShare::read(*dialogs.savePath)), board);
}

// The board's name is the user's text: the proposed file name keeps it from
// naming another folder, a hidden file or a control character; the caption
// still carries the name as typed.
TEST(LayoutShareFile, ProposedFileNameIsASafeNameInTheProposedFolder)
{
    const QString longName(10 * 1024, QLatin1Char('w'));
    // The name is cleaned in steps: "../x" loses its separator and becomes "..x", then its leading
    // dots, which leaves "x". When nothing is left, as with a line break or "...", the default
    // name is used. Long names are cut to 100 characters before the extension is added.
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {"Desk", "Desk.qvnboard"},
        {"../x", "x.qvnboard"},
        {"a/b", "ab.qvnboard"},
        {"a\\b", "ab.qvnboard"},
        {"\n", "Quorvane Board.qvnboard"},
        {"...", "Quorvane Board.qvnboard"},
        {".hidden\tname", "hiddenname.qvnboard"},
        {longName, QString(100, QLatin1Char('w')) + ".qvnboard"},
    };
    for (const auto& c : cases) {
        Board board = boardOf({});
        board.name = c.name;
        const QString proposed = LayoutShare::proposedFileName(board);
        EXPECT_EQ(proposed, c.expected) << c.name.left(20).toStdString();
        EXPECT_FALSE(proposed.contains('/') || proposed.contains('\\') || proposed.startsWith('.'));
    }
    EXPECT_TRUE(LayoutShare::caption("a/b").contains("a/b"));
}

TEST(LayoutShareFile, CaptionSaysLinuxAndEndsAfterTheHashtagsWithoutAWebsite)
{
    // The website may be empty, and then the caption has to end right after the hashtags, without
    // a trailing line break.
    const QString tail = LayoutShare::website().isEmpty() ? QString() : "\n" + LayoutShare::website();
    EXPECT_EQ(LayoutShare::caption("  Calm desk "),
              "\"Calm desk\": my desktop, made with Quorvane\n\n#Quorvane #linux #desktop #widgets #setup" + tail);
    EXPECT_EQ(LayoutShare::caption(""), "My desktop, made with Quorvane\n\n#Quorvane #linux #desktop #widgets #setup" + tail);
}

// The two flags of importBoard are whether to replace the desktop and whether to apply the look.
// Replacing here makes the new widget the first in the layout on each round.
TEST_F(ShareFixture, ImportCentresClampsAndPlacesOnCells)
{
    struct Edge {
        double width, height, left, top;
    };
    // A board of 400 × 300 is centred on the 1440 × 900 screen: left (1440 - 400) / 2 = 520, top
    // (900 + 300) / 2 = 600, with y upwards. One of 1500 × 2000 would start at -30 and 1450, so it
    // is held 24 inside the edges, at 24 and 900 - 24 = 876.
    for (const Edge& e : {Edge{400, 300, 520, 600}, Edge{1500, 2000, 24, 876}}) {
        Board board = boardOf({{"clock", WidgetSize::small, 0, 0, {}}}, e.width, e.height);
        const auto result = LayoutShare::importBoard(board, *grid, *theme, true, false);
        EXPECT_EQ(result.placed, 1);
        const WidgetInstance placed = grid->layout().instances.constFirst();
        EXPECT_EQ(placed.posX, e.left);
        EXPECT_EQ(placed.posY, e.top);
    }

    // The column comes from dx within the board and not from the place on the screen. The expected
    // values fit columns 108 apart with rounding to the nearest: 53 / 108 is just under a half and
    // gives 0, 54 / 108 is a half and gives 1, and -5 gives 0.
    const Board cells = boardOf({{"clock", WidgetSize::small, 53, 0, {}},
                                 {"battery", WidgetSize::small, 54, 0, {}},
                                 {"calendar", WidgetSize::small, -5, 0, {}}});
    LayoutShare::importBoard(cells, *grid, *theme, true, false);
    QList<int> cols;
    for (const WidgetInstance& i : grid->layout().instances)
        cols << i.col;
    EXPECT_EQ(cols, (QList<int>{0, 1, 0}));
}

TEST_F(ShareFixture, ImportCountsWhatCannotBeShownAndKeepsTheDesktopWhenNothingFits)
{
    place({at("clock", WidgetSize::small, 0, 0, 0)});
    // Four separate reasons for not showing an item: an unknown kind, a size the kind lacks, a
    // position that is not a number and one far outside any desktop.
    const Board none = boardOf({{"nosuchkind", WidgetSize::small, 0, 0, {}},
                                {"reminders", WidgetSize::small, 0, 0, {}}, // reminders has no small size
                                {"clock", WidgetSize::small, qQNaN(), 0, {}},
                                {"clock", WidgetSize::small, 1e6, 0, {}}});
    // Replacing was asked for, yet the clock placed before stays, because a board of which nothing
    // can be placed must not empty the desktop. The second number in the result counts the
    // unavailable items.
    const auto result = LayoutShare::importBoard(none, *grid, *theme, true, true);
    EXPECT_EQ(result, (LayoutShare::ImportResult{0, 4, 0}));
    EXPECT_EQ(grid->layout().instances.size(), 1);

    // An old kind is translated on import, and its size along with it: a large weatherdashboard
    // becomes an extra large weather. Without replacing, the new widget comes after the one
    // already there.
    Board legacy = boardOf({{"weatherdashboard", WidgetSize::large, 0, 0, {}}});
    LayoutShare::importBoard(legacy, *grid, *theme, false, false);
    ASSERT_EQ(grid->layout().instances.size(), 2);
    EXPECT_EQ(grid->layout().instances[1].kind, "weather");
    EXPECT_EQ(grid->layout().instances[1].size, WidgetSize::extraLarge);
}

TEST_F(ShareFixture, ImportAppliesTheLookOnlyWhenSomethingWasPlaced)
{
    const QString other = theme->builtIns().last().id;
    Board board = boardOf({{"clock", WidgetSize::small, 0, 0, {}}});
    // The strength is held between 0 and 1, so 1.7 becomes 1.0 here and -0.2 becomes 0.0 below.
    board.look = Board::Look{other, "liquid", 1.7};
    LayoutShare::importBoard(board, *grid, *theme, false, true);
    EXPECT_EQ(theme->current().id, other);
    EXPECT_EQ(theme->glassStyle(), GlassStyle::liquid);
    EXPECT_EQ(theme->glassStrength(), 1.0);

    // Each part of the look is taken by itself: the unknown palette and glass style leave the
    // present ones as they were, while the strength still changes.
    board.look = Board::Look{"no-such-theme", "wobbly", -0.2};
    LayoutShare::importBoard(board, *grid, *theme, false, true);
    EXPECT_EQ(theme->current().id, other);
    EXPECT_EQ(theme->glassStyle(), GlassStyle::liquid);
    EXPECT_EQ(theme->glassStrength(), 0.0);

    // What the stores wrote holds the free positions and the palette.
    GridStore reread(home->dataDir() + QStringLiteral("/grid.json"));
    EXPECT_TRUE(reread.layout().instances.constFirst().hasFreePosition());
    QFile themeFile(home->dataDir() + QStringLiteral("/theme.json"));
    ASSERT_TRUE(themeFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(themeFile.readAll().contains(other.toUtf8()));
}

// The numbers in braces are placed, unavailable and refused, but the sentences name the refused
// before the unavailable. Each count picks its own verb, and a count of zero leaves its sentence
// out, except for the first, which is always said.
TEST(LayoutShareSummary, CountsReadInTheRightNumber)
{
    EXPECT_EQ(LayoutShare::summary({3, 2, 1}),
              "3 widgets added to your desktop. 1 was skipped because you already have the most of that widget. "
              "2 are not available in this version.");
    EXPECT_EQ(LayoutShare::summary({1, 1, 2}),
              "1 widget added to your desktop. 2 were skipped because you already have the most of that widget. "
              "1 is not available in this version.");
    EXPECT_EQ(LayoutShare::summary({0, 0, 0}), "0 widgets added to your desktop.");
}

// The same file is offered three times on one desktop, so the counts build on each other:
// cancelling leaves 1 widget, adding gives 1 + 2 = 3, and replacing leaves the board's 2.
TEST_F(ShareFixture, OfferAsksAndImportsOrAlerts)
{
    QTemporaryDir dir;
    Board board = boardOf({{"clock", WidgetSize::small, 0, 0, {}}, {"battery", WidgetSize::small, 120, 0, {}}});
    board.name = "Calm";
    const QString path = dir.filePath("calm.qvnboard");
    ASSERT_TRUE(LayoutShare::write(board, path));
    place({at("calendar", WidgetSize::small, 0, 0, 0)});

    FakeDialogs dialogs;
    dialogs.answer = BoardDialogs::Answer::cancel;
    LayoutShare::offer(path, *grid, *theme, dialogs);
    EXPECT_EQ(dialogs.askedMessage, "Add the board \"Calm\"?");
    EXPECT_EQ(dialogs.askedBody, "2 widgets. Your own widgets stay unless you choose to replace them.");
    EXPECT_EQ(grid->layout().instances.size(), 1);

    dialogs.answer = BoardDialogs::Answer::add;
    LayoutShare::offer(path, *grid, *theme, dialogs);
    EXPECT_EQ(grid->layout().instances.size(), 3);
    // One notice in the list also shows that the cancelled offer before it gave none.
    EXPECT_EQ(dialogs.informed, QStringList{"Board added | 2 widgets added to your desktop."});

    dialogs.answer = BoardDialogs::Answer::replace;
    dialogs.openPath = path;
    // The path comes from the open dialog this time, after which the board goes through the same
    // question and import as with offer.
    LayoutShare::openInteractively(*grid, *theme, dialogs);
    EXPECT_EQ(grid->layout().instances.size(), 2);

    QFile bad(dir.filePath("bad.qvnboard"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("[]");
    bad.close();
    // The answer is still replace, so the unchanged count below shows that a file that cannot be
    // read leaves the desktop alone.
    LayoutShare::offer(bad.fileName(), *grid, *theme, dialogs);
    EXPECT_EQ(dialogs.warnings, QStringList{"The board could not be opened. | This is not a Quorvane board."});
    EXPECT_EQ(grid->layout().instances.size(), 2);
}

// A board whose News tiles would read from this computer's own network says
// so before anything is placed; public feeds and unread schemes are not named.
TEST_F(ShareFixture, OfferNamesFeedsOnThisComputersOwnNetwork)
{
    QTemporaryDir dir;
    // The feeds are parted by three kinds of line end: CR LF, LF and the Unicode line separator.
    // The first host comes back at the end with another path and must be named once.
    const QString feeds = "http://192.168.1.20/rss\r\nhttps://example.org/feed\nhttp://[fe80::1]:8080/x\n"
                          "https://nas.local./feed\u2028http://10.0.0.1/a\nfile:///etc/passwd\nhttp://127.0.0.1/feed\n"
                          "http://192.168.1.20/other";
    // The clock has a "feeds" setting as well, but its host is missing from the expected text,
    // since a clock does not read feeds. The encoded host name is shown as it is written, not
    // turned into look-alike letters.
    Board board = boardOf({{"news", WidgetSize::wideTall, 0, 0, WidgetSettings{{"feeds", feeds}}},
                           {"news", WidgetSize::wideTall, 400, 0, WidgetSettings{{"feeds", "https://xn--80ak6aa92e.local/"}}},
                           {"clock", WidgetSize::small, 0, 300, WidgetSettings{{"feeds", "http://10.9.9.9/"}}}});
    const QString path = dir.filePath("feeds.qvnboard");
    ASSERT_TRUE(LayoutShare::write(board, path));

    FakeDialogs dialogs;
    LayoutShare::offer(path, *grid, *theme, dialogs);
    EXPECT_EQ(dialogs.askedBody,
              "3 widgets. Your own widgets stay unless you choose to replace them.\n\n"
              // A link-local feed (fe80::1) is never read at all, so it is not named.
              "Its tiles read from this computer's own network: 192.168.1.20 (News), "
              "nas.local. (News), 10.0.0.1 (News), 127.0.0.1 (News), xn--80ak6aa92e.local (News). "
              "Add it only if you trust whoever made it.");
    // The answer was left at cancel, so the question was put before anything reached the grid.
    EXPECT_TRUE(grid->layout().instances.isEmpty());

    // Past eight hosts the rest is counted.
    board.items.clear();
    // Two tiles of six hosts each make twelve. Eight are named, the six of the first tile and two
    // of the second, so the list ends with the second tile's second host and "4 more".
    for (int tile = 0; tile < 2; ++tile) {
        QStringList six;
        for (int i = 1; i <= 6; ++i)
            six << QString("http://192.168.%1.%2/feed").arg(tile).arg(i);
        board.items.append({"news", WidgetSize::wideTall, 400.0 * tile, 0, WidgetSettings{{"feeds", six.join('\n')}}});
    }
    ASSERT_TRUE(LayoutShare::write(board, path));
    LayoutShare::offer(path, *grid, *theme, dialogs);
    EXPECT_TRUE(dialogs.askedBody.contains("192.168.1.2 (News), 4 more. Add it only")) << dialogs.askedBody.toStdString();

    // With a public feed alone the paragraph about the network is left out altogether.
    board.items = {{"news", WidgetSize::wideTall, 0, 0, WidgetSettings{{"feeds", "https://example.org/feed"}}}};
    ASSERT_TRUE(LayoutShare::write(board, path));
    LayoutShare::offer(path, *grid, *theme, dialogs);
    EXPECT_EQ(dialogs.askedBody, "1 widgets. Your own widgets stay unless you choose to replace them.");
}

// The forty-item limit belongs to the import and not to the reader, which returns all 20,000
// items.
TEST_F(ShareFixture, ALargeBoardReadsAndImportTakesForty)
{
    screens.mainIndex = -1; // no screen: the 1440×900 area
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < 20'000; ++i)
        items.push_back({{"kind", i % 2 ? "clock" : "battery"}, {"size", "small"}, {"dx", (i % 10) * 108}, {"dy", 0}});
    const QByteArray bytes = boardJson([&](nlohmann::json& d) { d["items"] = items; });
    // An item takes about 49 bytes, so 20,000 of them come to some 976,000, just under the cap.
    // Longer items or more of them would make decode refuse the board.
    ASSERT_LE(bytes.size(), LayoutShare::maxBytes);
    const auto decoded = LayoutShare::decode(bytes);
    ASSERT_TRUE(std::holds_alternative<Board>(decoded));
    EXPECT_EQ(std::get<Board>(decoded).items.size(), 20'000);

    const auto result = LayoutShare::importBoard(std::get<Board>(decoded), *grid, *theme, false, false);
    // Refused and unavailable items use up places among the forty too, and later items do not move
    // up to fill them.
    EXPECT_EQ(result.placed + result.refused + result.unavailable, 40);
    // A 200-point board is centred on the 1440-point area.
    EXPECT_EQ(grid->layout().instances.constFirst().posX, 620);
}

TEST_F(ShareFixture, AFourWidgetBoardOnTheStarterDesktopSaysWhyTwoWereNotAdded)
{
    // Four widgets side by side, 12 apart: the small calendar at 472 is 96 wide, so the battery
    // begins at 472 + 96 + 12 = 580.
    place({at("clock", WidgetSize::large, 0, -1, -1, 40, 860), at("weather", WidgetSize::wide, 1, -1, -1, 256, 860),
           at("calendar", WidgetSize::small, 2, -1, -1, 472, 860), at("battery", WidgetSize::small, 3, -1, -1, 580, 860)});
    QTemporaryDir dir;
    const QString path = dir.filePath("four.qvnboard");
    ASSERT_TRUE(LayoutShare::write(boardOf({{"clock", WidgetSize::small, 0, 0, {}},
                                            {"worldclock", WidgetSize::small, 108, 0, {}},
                                            {"calendar", WidgetSize::small, 216, 0, {}},
                                            {"battery", WidgetSize::small, 324, 0, {}}}),
                                   path));
    FakeDialogs dialogs;
    dialogs.answer = BoardDialogs::Answer::add;
    LayoutShare::offer(path, *grid, *theme, dialogs);
    // The 4 widgets already there and 2 of the board's 4 make 6. The other two are counted as
    // refused and not as unavailable, so the notice gives the limit as the reason and has no
    // sentence about the version.
    EXPECT_EQ(grid->layout().instances.size(), 6);
    EXPECT_EQ(dialogs.informed, QStringList{"Board added | 2 widgets added to your desktop. 2 were skipped because "
                                            "you already have the most of that widget."});
}
