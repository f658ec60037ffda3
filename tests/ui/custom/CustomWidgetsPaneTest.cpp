/*
 * Drives the custom widgets page from its model up to the real widgets, checking results in
 * memory, on disk and in label texts. The fixture gives each of its tests a data folder with a
 * widget store and a desktop grid over it, and hooks the store into the widget registry. Tests
 * then call the model or the pane and compare what the store, the grid and the written files hold
 * afterwards. The rule tests at the middle need no fixture: they feed fixed numbers to static
 * functions and layouts. File panels are replaced by a scripted chooser, so import and export run
 * without a dialog.
 */
#include "custom/runtime/CustomWidgetStore.h"
#include "custom/templates/CustomWidgetTemplates.h"
#include "kit/IsolatedText.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "platform/FileChooser.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "ui/custom/CustomWidgetCard.h"
#include "ui/custom/CustomWidgetEditor.h"
#include "ui/custom/CustomWidgetPreviewBox.h"
#include "ui/custom/CustomWidgetsPane.h"
#include "ui/custom/CustomWidgetsPaneModel.h"
#include "ui/custom/FlowTokens.h"
#include "ui/kit/AdaptiveGridLayout.h"
#include "ui/kit/FirstFitLayout.h"
#include "ui/kit/InlineMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTimeZone>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

// Paths handed out in place of the open and save panels; what they were asked.
class ScriptedChooser : public FileChooser {
public:
    // Handed back by both panels until it is changed; empty plays a panel the user dismissed,
    // which is also the starting state.
    std::optional<QString> next;
    Request lastRequest;
    std::optional<QString> openFile(QWidget*, const Request& request) override
    {
        lastRequest = request;
        return next;
    }
    std::optional<QString> saveFile(QWidget*, const Request& request) override
    {
        lastRequest = request;
        return next;
    }
};

// Each row holds one text and one value element, so the default single row gives the "2 elements ·
// 2 sizes" that several tests expect. Large is the biggest size on offer, which decides the size
// of placed tiles.
CustomWidgetDefinition sampleWidget(const QString& name, int rows = 1)
{
    CustomWidgetDefinition d;
    d.name = name;
    d.sizes = {WidgetSize::small, WidgetSize::large};
    for (int i = 0; i < rows; ++i) {
        CustomRow r;
        r.elements = {CustomElement(CustomElementType::text, QStringLiteral("Hello")),
                      CustomElement(CustomElementType::value, QStringLiteral("{cpu}"))};
        d.rows.append(r);
    }
    return d;
}

// Member order matters: folder and file are computed from home, and store and grid are destroyed
// before home because members go in reverse order.
class PageTest : public ::testing::Test {
protected:
    test::ScopedDataHome home;
    QString folder = home.dataDir();
    QString file = QDir(folder).filePath(QStringLiteral("custom-widgets.json"));
    std::unique_ptr<CustomWidgetStore> store;
    std::unique_ptr<GridStore> grid;

    PageTest()
    {
        // QFile does not create missing folders, so the folder must exist before a test writes the
        // widget file directly.
        QDir().mkpath(folder);
        Preferences::resetStandard();
        CustomWidgetStore::Options o;
        o.filePath = file;
        store = std::make_unique<CustomWidgetStore>(o);
        // The registry gets a bare pointer while the fixture keeps ownership, so it has to be
        // unhooked before the store is destroyed.
        WidgetRegistry::setCustomProvider(store.get());
        grid = std::make_unique<GridStore>(QDir(folder).filePath(QStringLiteral("grid.json")));
    }
    // The destructor body runs before the members are destroyed, so the registry lets go while the
    // store still exists.
    ~PageTest() override { WidgetRegistry::setCustomProvider(nullptr); }

    // A file that cannot be opened reads as empty, the same as an empty one. Tests that care about
    // the difference ask QFileInfo::exists instead.
    QByteArray bytes(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes beside the data folder's own files, under home.path(), and replaces earlier content.
    // The file is closed when f leaves scope, so the returned path can be read at once.
    QString writeFile(const QString& name, const QByteArray& content) const
    {
        const QString path = QDir(home.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path;
    }
};

// New widget, the edit request, Save and Cancel: the store is the one writer.
TEST_F(PageTest, NewWidgetIsStoredBeforeTheEditorAndRequestsAreTakenOnce)
{
    CustomWidgetsPaneModel model(store.get(), grid.get(), true);
    const auto made = model.addAndEdit(CustomWidgetTemplates::blank());
    ASSERT_TRUE(made);
    ASSERT_TRUE(model.editing());
    EXPECT_EQ(model.editing()->id, made->id);
    // Read from disk rather than from the store, so this proves the widget was written and not
    // merely held in memory.
    EXPECT_TRUE(bytes(file).contains("\"My widget\"")) << "stored before the editor opens";
    model.cancelEdit();
    // Cancelling closes the editor but leaves the new widget stored, as the next two checks show.
    EXPECT_FALSE(model.editing());
    ASSERT_EQ(store->widgets().size(), 1);
    EXPECT_EQ(store->widgets().first().name, QStringLiteral("My widget"));

    // Save without a change writes neither file.
    const QByteArray before = bytes(file);
    // The history file is removed first, so that finding it again would show that the save
    // recorded a version.
    QFile::remove(store->historyPath());
    model.edit(*made);
    // Passes back exactly what the store holds; the editor has nothing to write in that case.
    model.save(*store->definition(made->id));
    EXPECT_EQ(bytes(file), before);
    EXPECT_FALSE(QFileInfo::exists(store->historyPath()));

    // Requests: a stored id opens once, an unknown one opens nothing; both are cleared.
    std::optional<QUuid> request = made->id;
    // The request is passed as a variable the call can empty. An empty request afterwards is what
    // keeps the same id from opening the editor twice.
    model.handleEditRequest(request);
    EXPECT_FALSE(request);
    ASSERT_TRUE(model.editing());
    model.cancelEdit();
    // A random id matches no stored widget. The editor was closed just before, so an open one
    // could only come from this request.
    request = QUuid::createUuid();
    model.handleEditRequest(request);
    EXPECT_FALSE(request);
    EXPECT_FALSE(model.editing());
}

// The notice of unreadable widgets follows the store's count, not the count
// the page was built with.
TEST_F(PageTest, TheUnreadableNoticeFollowsTheStore)
{
    const CustomWidgetDefinition a = sampleWidget(QStringLiteral("A"));
    // Writes one good widget followed by the given number of entries whose id is no UUID and whose
    // rows is a number. With 2 the array has three entries, one readable and two not. This goes
    // around the store, so a reload has to follow.
    const auto fileWith = [&](int broken) {
        QByteArray text = "{\"schema\":6,\"widgets\":[" + a.fileJSON(false).toUtf8();
        for (int i = 0; i < broken; ++i)
            text += ",{\"id\":\"not a uuid\",\"rows\":7}";
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text + "]}");
    };
    fileWith(0);
    store->reload();
    // Built while no entry is unreadable, so the notice has to exist from the start and be hidden.
    // The same two pointers are then checked through all reloads.
    CustomWidgetsPane pane({store.get(), grid.get(), nullptr, nullptr, nullptr, true, Theme::windowChrome(true, false)});
    auto* notice = pane.findChild<QWidget*>(QStringLiteral("customUnreadable"));
    auto* text = pane.findChild<QLabel*>(QStringLiteral("customUnreadableText"));
    ASSERT_TRUE(notice && text);
    // The pane is never shown, and isVisible would be false for every child of it. isHidden tells
    // whether the notice itself was switched off.
    EXPECT_TRUE(notice->isHidden());
    fileWith(2);
    store->reload();
    EXPECT_FALSE(notice->isHidden());
    // The 2 is the number of broken entries; the good widget in the same file is not counted.
    EXPECT_EQ(text->text(), QStringLiteral("Widgets that could not be read: 2. They are kept unchanged in a file beside the others."));
    fileWith(0);
    store->reload();
    EXPECT_TRUE(notice->isHidden());
}

// Imports get a fresh id each time; refused files show their reason and store nothing.
TEST_F(PageTest, ImportStoresWithNewIdsAndRefusesWhatItCannotRead)
{
    CustomWidgetsPaneModel model(store.get(), grid.get(), true);
    CustomWidgetDefinition original = sampleWidget(QStringLiteral("Shared"));
    // The same content goes out under both extensions, so the import must treat them alike.
    const QString qvn = writeFile(QStringLiteral("shared.qvnidget"), original.fileJSON(false).toUtf8());
    const QString json = writeFile(QStringLiteral("shared.json"), original.fileJSON(false).toUtf8());
    model.importFrom(qvn);
    ASSERT_TRUE(model.editing());
    const QUuid first = model.editing()->id;
    // The editor is still open on the first import here; the next import moves it to the new
    // widget.
    model.importFrom(qvn);
    const QUuid second = model.editing()->id;
    model.importFrom(json);
    const QUuid third = model.editing()->id;
    // Neither the id in the file nor the one from the earlier import is reused, so one file can be
    // imported repeatedly without replacing a widget.
    EXPECT_NE(first, original.id);
    EXPECT_NE(first, second);
    EXPECT_NE(third, second);
    EXPECT_EQ(store->widgets().size(), 3);
    EXPECT_FALSE(model.problem());

    // Starts from a valid file and replaces only the schema number, so the version is the one
    // thing left to refuse.
    QJsonObject newerObject = QJsonDocument::fromJson(original.fileJSON(false).toUtf8()).object();
    newerObject.insert(QStringLiteral("schema"), 9);
    const QByteArray newer = QJsonDocument(newerObject).toJson();
    const QString fifo = QDir(home.path()).filePath(QStringLiteral("pipe.qvnidget"));
    // Opening a FIFO for reading normally blocks until somebody writes, so an import that simply
    // opened it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zeroLink = QDir(home.path()).filePath(QStringLiteral("zero.qvnidget"));
    // Reading /dev/zero never reaches an end. The link carries the right extension, so the name
    // alone does not give it away.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroLink));
    const QString folderPath = QDir(home.path()).filePath(QStringLiteral("folder.qvnidget"));
    QDir().mkpath(folderPath);
    const QByteArray unreadable = qv::L(QStringLiteral("custom.import.unreadable"), QStringLiteral("The file couldn’t be read.")).toUtf8();
    struct Case {
        const char* what;
        QString path;
        QString message;
    };
    // Each refused file with the message it must give. The byte \xe9 is é in Latin-1 but not valid
    // UTF-8 before a quote. The big file is 10485760 spaces and must be reported as unreadable,
    // not as bad JSON.
    const QList<Case> cases = {
        {"newer schema", writeFile(QStringLiteral("newer.qvnidget"), newer),
         QStringLiteral("This widget was made with a newer version (schema 9).")},
        {"garbage", writeFile(QStringLiteral("junk.json"), "no json at all {"), QStringLiteral("That isn’t valid JSON.")},
        {"not UTF-8", writeFile(QStringLiteral("latin.json"), "{\"name\": \"caf\xe9\"}"), QString::fromUtf8(unreadable)},
        {"10 MB", writeFile(QStringLiteral("big.json"), QByteArray(10 * 1024 * 1024, ' ')), QString::fromUtf8(unreadable)},
        {"FIFO", fifo, QString::fromUtf8(unreadable)},
        {"link to /dev/zero", zeroLink, QString::fromUtf8(unreadable)},
        {"folder", folderPath, QString::fromUtf8(unreadable)},
    };
    for (const Case& c : cases) {
        // Closes the editor left open by the last successful import, so that the check for no
        // editor below speaks about this case.
        model.cancelEdit();
        model.importFrom(c.path);
        ASSERT_TRUE(model.problem()) << c.what;
        EXPECT_EQ(model.problem()->title, QStringLiteral("Couldn’t import that file")) << c.what;
        EXPECT_EQ(model.problem()->message, c.message) << c.what;
        EXPECT_FALSE(model.editing()) << c.what;
        // Still the three widgets imported above: a refusal adds none.
        EXPECT_EQ(store->widgets().size(), 3) << c.what;
        // Cleared so that the next case cannot pass on this case's problem.
        model.clearProblem();
    }
}

// The export file carries no header; a failed write keeps the earlier file.
TEST_F(PageTest, ExportWritesTheSortedFileWithoutHeadersAndKeepsAnEarlierFileOnFailure)
{
    CustomWidgetsPaneModel model(store.get(), grid.get(), true);
    CustomWidgetDefinition d = sampleWidget(QStringLiteral("Weather: Berlin!"));
    // The colon and the exclamation mark are dropped, the space stays.
    EXPECT_EQ(d.exportFilename(), QStringLiteral("Weather Berlin.qvnidget"));
    // A name of emoji alone leaves nothing for a file name, so a fixed one takes over.
    EXPECT_EQ(sampleWidget(QStringLiteral("🌤️🌧️")).exportFilename(), QStringLiteral("widget.qvnidget"));
    // Without any source there are no headers to leave out, so the panel shows no message.
    EXPECT_EQ(CustomWidgetsPaneModel::exportPanelMessage(d), QString());
    // The main source has no headers; only the extra one does. The message must therefore look at
    // the extra sources too.
    d.source = CustomSource(QStringLiteral("https://example.org/a.json"));
    d.extraSources = QList<CustomSource>{CustomSource(QStringLiteral("https://example.org/b.json"), 900,
                                                      QMap<QString, QString>{{QStringLiteral("X-Key"), QStringLiteral("s3cret")}},
                                                      QStringLiteral("b"))};
    EXPECT_EQ(CustomWidgetsPaneModel::exportPanelMessage(d),
              QStringLiteral("Request headers are not saved into the file. Whoever opens it enters their own."));
    const QString out = QDir(home.path()).filePath(d.exportFilename());
    ASSERT_TRUE(model.exportTo(d, out));
    const QByteArray written = bytes(out);
    // Passing false to fileJSON leaves the headers out, and the file is exactly that text. Both
    // the header's name and its value must be gone.
    EXPECT_EQ(written, d.fileJSON(false).toUtf8());
    EXPECT_FALSE(written.contains("X-Key"));
    EXPECT_FALSE(written.contains("s3cret"));
    EXPECT_FALSE(model.problem());

    // A read-only folder and a folder in the file's place.
    const QString locked = QDir(home.path()).filePath(QStringLiteral("locked"));
    QDir().mkpath(locked);
    const QString earlier = QDir(locked).filePath(QStringLiteral("w.qvnidget"));
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier");
    // Closed before the folder turns read-only. Mode 0500 allows reading and entering it but not
    // creating files, while the file inside stays writable. Writing over it in place would
    // therefore succeed and lose the old content, which the checks below rule out.
    f.close();
    ::chmod(QFile::encodeName(locked).constData(), 0500);
    // A folder already holds the target's name, so no file can take its place.
    const QString overFolder = QDir(home.path()).filePath(QStringLiteral("taken.qvnidget"));
    QDir().mkpath(overFolder);
    for (const QString& target : {earlier, overFolder}) {
        if (::geteuid() == 0 && target == earlier)
            continue; // root writes anywhere
        EXPECT_FALSE(model.exportTo(d, target)) << qPrintable(target);
        ASSERT_TRUE(model.problem());
        EXPECT_EQ(model.problem()->title, QStringLiteral("Couldn’t export that widget"));
        EXPECT_EQ(model.problem()->message, QStringLiteral("The file couldn’t be written."));
        // Cleared so that the second target has to raise a problem of its own.
        model.clearProblem();
    }
    EXPECT_EQ(bytes(earlier), "earlier");
    // The earlier file is the single entry. Afterwards the folder becomes writable again, since a
    // file in a read-only folder cannot be removed by an ordinary user.
    EXPECT_EQ(QDir(locked).entryList(QDir::Files).size(), 1) << "no partial file left";
    ::chmod(QFile::encodeName(locked).constData(), 0700);
}

TEST_F(PageTest, AddPlacesTheLargestSizeUpToFiveCopiesAndDeleteTakesEveryTile)
{
    CustomWidgetsPaneModel model(store.get(), grid.get(), true);
    // Keeps what add returns, because its kind() is what ties the tiles on the grid to this
    // widget.
    const CustomWidgetDefinition d = store->add(sampleWidget(QStringLiteral("Load")));
    EXPECT_EQ(CustomWidgetsPaneModel::subtitle(d, 0), QStringLiteral("2 elements · 2 sizes"));
    for (int i = 0; i < 6; ++i)
        model.addToDesktop(d);
    // Six attempts leave five tiles: the sixth is dropped without an error.
    EXPECT_EQ(grid->instanceCount(d.kind()), 5);
    // Read from disk to show that placing a tile also saves the layout.
    const QByteArray layout = bytes(QDir(folder).filePath(QStringLiteral("grid.json")));
    EXPECT_TRUE(layout.contains(d.kind().toUtf8()));
    // The sample offers small and large, and each copy takes large.
    for (const WidgetInstance& i : grid->layout().instances)
        EXPECT_EQ(i.size, WidgetSize::large);
    const auto full = model.addState(d);
    EXPECT_FALSE(full.enabled);
    EXPECT_EQ(full.opacity, 0.5);
    EXPECT_EQ(full.tooltip, QStringLiteral("Already on the desktop 5 times"));
    // Once copies are placed, their number stands where the number of sizes stood: "2 sizes" at 0,
    // "5 on desktop" at 5.
    EXPECT_EQ(CustomWidgetsPaneModel::subtitle(d, 5), QStringLiteral("2 elements · 5 on desktop"));

    // Only remembers the widget in question; store and grid change when confirmDelete follows.
    model.askDelete(d);
    // U+2068 and U+2069 isolate the name's text direction from the sentence around it.
    EXPECT_EQ(model.deleteTitle(), QStringLiteral("Delete “\u2068Load\u2069”?"));
    EXPECT_EQ(model.deleteMessage(), QStringLiteral("It is on your desktop 5 times. Those copies go too."));
    model.confirmDelete();
    // Deleting removes the tiles as well as the definition, so no tile is left pointing at a
    // widget that is gone.
    EXPECT_EQ(grid->instanceCount(d.kind()), 0);
    EXPECT_TRUE(store->widgets().isEmpty());
    // The deleted widget moves to the history, from where it can be restored.
    ASSERT_EQ(store->history().deleted.size(), 1);

    // Restore brings it back; a second restore of a stored id comes back as a copy.
    ASSERT_TRUE(store->restoreDeleted(store->history().deleted.first()));
    ASSERT_EQ(store->widgets().size(), 1);
    // Restoring brings back the widget but not its five tiles, so the question uses the text for a
    // widget that is not placed.
    model.askDelete(store->widgets().first());
    EXPECT_EQ(model.deleteMessage(), QStringLiteral("This can’t be undone. Export it first if you want to keep a copy."));
    model.cancelDelete();
    EXPECT_EQ(store->widgets().size(), 1);
}

// The delete question names the whole widget, isolated from the sentence and
// breakable inside a long word, and counts its copies in words.
TEST(CustomPageRules, DeleteQuestionTexts)
{
    EXPECT_EQ(CustomWidgetsPaneModel::deleteMessage(0), QStringLiteral("This can’t be undone. Export it first if you want to keep a copy."));
    EXPECT_EQ(CustomWidgetsPaneModel::deleteMessage(1), QStringLiteral("It is on your desktop once. That copy goes too."));
    EXPECT_EQ(CustomWidgetsPaneModel::deleteMessage(3), QStringLiteral("It is on your desktop 3 times. Those copies go too."));

    // The model has neither store nor grid here; asking the question and building its title must
    // work without them.
    CustomWidgetsPaneModel model(nullptr, nullptr, true);
    CustomWidgetDefinition d;
    d.name = QString(300, QLatin1Char('w'));
    model.askDelete(d);
    QString title = model.deleteTitle();
    EXPECT_TRUE(title.startsWith(QStringLiteral("Delete “\u2068")));
    EXPECT_TRUE(title.endsWith(QStringLiteral("\u2069”?")));
    // The name has no space to wrap at. Nine zero-width spaces split 300 letters into ten pieces,
    // 30 letters each on average.
    EXPECT_GE(title.count(QChar(0x200B)), 9); // room to wrap
    // The break marks sit inside the name, so they are taken out before looking for it in one
    // piece.
    title.remove(QChar(0x200B));
    EXPECT_TRUE(title.contains(d.name)); // whole, never elided
    // A bidirectional override inside the name cannot turn the question around.
    d.name = QStringLiteral("Sensor\u202Eroot");
    model.askDelete(d);
    // U+202E, the right-to-left override, is removed from the shown name, and the letters around
    // it join up.
    EXPECT_EQ(model.deleteTitle(), QStringLiteral("Delete “\u2068Sensorroot\u2069”?"));
    // Counting starts anew at the space: "ab" stays as it is, while "cdef" gets a break after its
    // third letter.
    EXPECT_EQ(kit::breakableRuns(QStringLiteral("ab cdef"), 3), QStringLiteral("ab cde\u200Bf"));
}

TEST(CustomPageRules, AddRulesMenuOrderFitAndPace)
{
    struct AddCase {
        int placed;
        bool renderable;
        bool enabled;
        qreal opacity;
        QString tooltip;
    };
    // Four of five copies still allow one more. The full desktop wins over an unrenderable widget
    // in the tooltip, while an unrenderable widget with no copies is disabled without one.
    for (const AddCase& c : QList<AddCase>{{0, true, true, 1, {}},
                                           {4, true, true, 1, {}},
                                           {5, true, false, 0.5, QStringLiteral("Already on the desktop 5 times")},
                                           {0, false, false, 0.5, {}},
                                           {5, false, false, 0.5, QStringLiteral("Already on the desktop 5 times")}}) {
        const auto s = CustomWidgetsPaneModel::addRules(c.placed, 5, c.renderable);
        EXPECT_EQ(s.enabled, c.enabled) << c.placed << c.renderable;
        EXPECT_EQ(s.opacity, c.opacity) << c.placed << c.renderable;
        EXPECT_EQ(s.tooltip, c.tooltip) << c.placed << c.renderable;
    }

    // Taken once and passed along, so the version dates and the menu's wording are measured from
    // the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    // Newest first, saved one, two and three minutes ago; the menu keeps this order.
    QList<CustomWidgetHistory::Version> versions;
    for (int i = 0; i < 3; ++i)
        versions.append({QUuid::createUuid(), now.addSecs(-60 * (i + 1)), CustomWidgetDefinition{}});
    QStringList titles;
    for (const auto& e : CustomWidgetsPaneModel::menuFor(versions, 1, now))
        titles << e.title;
    // Two fixed entries, three versions, Remove and Delete make seven.
    ASSERT_EQ(titles.size(), 7);
    EXPECT_EQ(titles[0], QStringLiteral("Duplicate"));
    EXPECT_EQ(titles[1], QStringLiteral("Export…"));
    EXPECT_EQ(titles[2], QStringLiteral("Back to the version of ") + CustomWidgetsPaneModel::when(versions[0].date, now));
    EXPECT_TRUE(titles[4].startsWith(QStringLiteral("Back to the version of ")));
    EXPECT_EQ(titles[5], QStringLiteral("Remove from desktop"));
    EXPECT_EQ(titles[6], QStringLiteral("Delete"));
    EXPECT_TRUE(CustomWidgetsPaneModel::menuFor({}, 1, now).last().destructive);
    // Without versions or copies only Duplicate, Export and Delete remain.
    EXPECT_EQ(CustomWidgetsPaneModel::menuFor({}, 0, now).size(), 3) << "no Remove while not placed";

    using M = CustomWidgetsPaneModel;
    const QSizeF large = M::naturalTileSize(WidgetSize::large);
    EXPECT_EQ(large, QSizeF(204, 204));
    // 588 by 436.8 points.
    EXPECT_EQ(M::naturalTileSize(WidgetSize::extraLarge), QSizeF(420 * 1.4, 312 * 1.4));
    // The box has room for more than the natural 204 points, yet the factor stops at 1.
    EXPECT_EQ(M::fit(QSizeF(2000, 400), large), 1.0) << "never enlarged";
    // A height of 54 less 16 leaves 38 points for a tile of 204; the width of 400 does not limit
    // it.
    EXPECT_DOUBLE_EQ(M::fit(QSizeF(400, 54), large), 38.0 / 204.0) << "8 points above and below";
    // 300 less 16 leaves 284 for a height of 436.8, about 0.65. The natural width of 588 would fit
    // into 1000.
    EXPECT_DOUBLE_EQ(M::fit(QSizeF(1000, 300), M::naturalTileSize(WidgetSize::extraLarge)), 284.0 / (312 * 1.4));
    // Too narrow to hold any tile, so the factor is 0 and not negative.
    EXPECT_EQ(M::fit(QSizeF(15, 122), large), 0.0) << "only the wallpaper";
    // A default QSizeF is -1 by -1; such a size must give 0 too.
    EXPECT_EQ(M::fit(QSizeF(400, 122), QSizeF()), 0.0);

    using K = AnimationPace::Kind;
    struct PaceCase {
        bool animated, visible;
        EnergyMode mode;
        K kind;
    };
    // The energy mode counts only while the widget is both animated and visible; lacking either
    // pauses it even at high.
    for (const PaceCase& c : QList<PaceCase>{{true, true, EnergyMode::high, K::smooth},
                                             {true, true, EnergyMode::balanced, K::efficient},
                                             {true, true, EnergyMode::saver, K::paused},
                                             {true, false, EnergyMode::high, K::paused},
                                             {false, true, EnergyMode::high, K::paused}})
        EXPECT_EQ(M::pace(c.animated, c.visible, c.mode).kind(), c.kind) << c.animated << c.visible << int(c.mode);

    // Two columns of 236 and one gap of 14 need 486 points, so 485 is one short. Likewise 2 × 250
    // + 8 = 508 below.
    EXPECT_EQ(AdaptiveGridLayout::columnCount(486, 236, 14), 2);
    EXPECT_EQ(AdaptiveGridLayout::columnCount(485, 236, 14), 1);
    EXPECT_EQ(AdaptiveGridLayout::columnCount(508, 250, 8), 2);
    EXPECT_EQ(AdaptiveGridLayout::columnCount(507, 250, 8), 1);
    // No width gives no column, not a minimum of one.
    EXPECT_EQ(AdaptiveGridLayout::columnCount(0, 236, 14), 0);

    CustomWidgetDefinition nested = sampleWidget(QStringLiteral("Nest"));
    CustomRow container;
    container.layout = CustomLayoutKind::row;
    // Two copies of the first row, each with two elements, make four inside the container.
    container.rows = QList<CustomRow>{nested.rows.first(), nested.rows.first()};
    nested.rows.append(container);
    // Two elements in the widget's own row and four in the container.
    EXPECT_EQ(M::elementCount(nested), 6) << "elements inside cards and groups count too";
    // A widget made of cards alone is not empty.
    CustomWidgetDefinition cards = nested;
    cards.rows = {container};
    EXPECT_EQ(M::elementCount(cards), 4);
    nested.sizes.clear();
    // With no size listed, large is the fallback, while the subtitle still reports 0 sizes.
    EXPECT_EQ(nested.largestSize(), WidgetSize::large);
    EXPECT_EQ(M::subtitle(nested, 0), QStringLiteral("6 elements · 0 sizes"));
}

// The hero's title block: side by side once 380 points of title and the
// buttons fit, else stacked (and then taller).
TEST(CustomPageRules, HeroStandsSideBySideOnlyWhenTheTitleGetsItsRoom)
{
    QWidget block;
    auto* fit = new FirstFitLayout(380, 12, 16, &block);
    auto* title = new QLabel(QStringLiteral("Custom Widgets / Create Widgets with AI"));
    // Lets the title wrap, so its height depends on the width it is given.
    title->setWordWrap(true);
    fit->addWidget(title);
    auto* buttons = new QWidget;
    // A fixed width keeps the limit exact: 380 for the title, 16 between and 200 for the buttons
    // make 596.
    buttons->setFixedSize(200, 34);
    fit->addWidget(buttons);
    EXPECT_TRUE(fit->fitsInRow(596));
    EXPECT_FALSE(fit->fitsInRow(595));
    EXPECT_GT(fit->heightForWidth(595), fit->heightForWidth(596));
    block.resize(595, fit->heightForWidth(595));
    // The block is never shown, so the layout is applied by hand before positions are read.
    fit->setGeometry(block.rect());
    EXPECT_GT(buttons->y(), title->y()) << "stacked";
    block.resize(900, fit->heightForWidth(900));
    fit->setGeometry(block.rect());
    // Side by side, the buttons start beyond the title's 380 points.
    EXPECT_GT(buttons->x(), 380);
}

// The short date: the time alone on the same local day, else day, month and time.
TEST(CustomPageRules, WhenInEnglishAndGerman)
{
    const QDateTime now(QDate(2026, 3, 14), QTime(18, 30));
    struct Case {
        const char* language;
        QString sameDay, otherDay;
    };
    // English puts U+202F, a narrow no-break space, before AM and PM; an ordinary space would not
    // compare equal.
    for (const Case& c : QList<Case>{{"en", QStringLiteral("9:05\u202FAM"), QStringLiteral("Mar 2, 9:40\u202FPM")},
                                     {"de", QStringLiteral("09:05"), QStringLiteral("2. März, 21:40")}}) {
        test::ScopedDataHome home;
        Preferences::resetStandard();
        // The variable is set before the resets, so that texts and formatters built afterwards
        // pick up the new language.
        qputenv("QVX_LANGUAGE", c.language);
        Localization::resetForTesting();
        Formatters::clearForTesting();
        const QString same = CustomWidgetsPaneModel::when(QDateTime(now.date(), QTime(9, 5)), now);
        const QString other = CustomWidgetsPaneModel::when(QDateTime(QDate(2026, 3, 2), QTime(21, 40)), now);
        EXPECT_EQ(same, c.sameDay) << c.language;
        EXPECT_EQ(other, c.otherDay) << c.language;
        // Unset and reset again, so the language does not carry over into later tests. The checks
        // above are EXPECT, which lets this run even when one of them fails.
        qunsetenv("QVX_LANGUAGE");
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
}

// Searches the whole tree below root, hidden labels included.
QStringList labelTexts(const QWidget* root)
{
    QStringList texts;
    for (const QLabel* l : root->findChildren<QLabel*>())
        texts << l->text();
    return texts;
}

// The page offscreen: hero, cards with their summary and problem, the parts.
TEST_F(PageTest, PageShowsHeroCardsAndBuildingBlocks)
{
    store->add(sampleWidget(QStringLiteral("First")));
    CustomWidgetDefinition broken = sampleWidget(QStringLiteral("<b>Broken</b>"));
    // Apart from the name, this http source is what sets the widget apart from the first; its card
    // is expected to show a problem and refuse Add.
    broken.source = CustomSource(QStringLiteral("http://example.org/data.json"));
    // Takes the stored definition back, since its id finds the card below.
    broken = store->add(broken);
    // Declared before the pane, which is given its address, so it is destroyed after it.
    ScriptedChooser chooser;
    CustomWidgetsPane::Setup setup;
    setup.store = store.get();
    setup.grid = grid.get();
    setup.chrome = Theme::windowChrome(true, false);
    setup.chooser = &chooser;
    CustomWidgetsPane pane(setup);
    pane.resize(760, 900);
    pane.show();
    // Showing the pane and handling events lets the layouts run; the positions and the preview
    // factor read below depend on that.
    QApplication::processEvents();
    const QStringList texts = labelTexts(&pane);
    EXPECT_TRUE(texts.contains(QStringLiteral("Custom Widgets / Create Widgets with AI")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Your widgets")));
    EXPECT_TRUE(texts.contains(QStringLiteral("2 of your own")));
    EXPECT_TRUE(texts.contains(QStringLiteral("<b>Broken</b>"))) << "names are plain text";
    const auto cards = pane.findChildren<CustomWidgetCard*>();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->y(), cards[1]->y()) << "two columns at this width";
    // Picks the card by id, so the test does not depend on the order of the cards.
    CustomWidgetCard* bad = cards[0]->widget().id == broken.id ? cards[0] : cards[1];
    ASSERT_TRUE(bad->problemLabel());
    EXPECT_FALSE(bad->addButton()->isEnabled());
    // Disabled because of the problem and not because of five copies, so the count tooltip stays
    // away.
    EXPECT_EQ(bad->addButton()->toolTip(), QString());
    EXPECT_EQ(bad->subtitleLabel()->text(), QStringLiteral("2 elements · 2 sizes"));
    EXPECT_GT(bad->preview()->fitFactor(), 0);

    // Building blocks: 24 tiles and both token lists.
    auto* parts = pane.findChild<QAbstractButton*>(QStringLiteral("customPartsButton"));
    ASSERT_TRUE(parts);
    parts->click();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(pane.findChildren<QWidget*>(QStringLiteral("customElementTile")).size(), 24);
    const QStringList titles = [&] {
        QStringList t;
        for (QLabel* l : pane.findChildren<QLabel*>(QStringLiteral("elementTitle")))
            t << l->text();
        return t;
    }();
    // Divider and spacer get no tile and are not part of the 24.
    EXPECT_FALSE(titles.contains(CustomElementTypes::title(CustomElementType::divider)));
    EXPECT_FALSE(titles.contains(CustomElementTypes::title(CustomElementType::spacer)));
    auto* system = pane.findChild<FlowTokens*>(QStringLiteral("customSystemTokens"));
    auto* app = pane.findChild<FlowTokens*>(QStringLiteral("customAppTokens"));
    ASSERT_TRUE(system && app);
    // Compared with the token lists themselves, so a token added there needs no change here.
    EXPECT_EQ(system->chipCount(), CustomTokens::systemTokens().size());
    EXPECT_EQ(app->chipCount(), CustomTokens::appTokens().size());

    // Import through the chooser opens the editor on a new id; Cancel keeps it.
    chooser.next = writeFile(QStringLiteral("in.qvnidget"), sampleWidget(QStringLiteral("Imported")).fileJSON(false).toUtf8());
    // The chooser answers at once, so its path had to be set before this call.
    pane.importWidget();
    EXPECT_EQ(chooser.lastRequest.acceptLabel, QStringLiteral("Import"));
    // Both patterns stand in one filter, separated by a space, so either kind of file can be
    // picked without switching.
    EXPECT_TRUE(chooser.lastRequest.nameFilters.join(' ').contains(QStringLiteral("*.qvnidget *.json")));
    QApplication::processEvents();
    ASSERT_TRUE(pane.editor());
    EXPECT_EQ(pane.editor()->minimumSize(), QSize(860, 596));
    EXPECT_EQ(pane.editor()->nameField()->text(), QStringLiteral("Imported"));
    // Renames through the editor's model; only the save after it reaches the store.
    pane.editor()->model().setName(QStringLiteral("Renamed"));
    pane.editor()->save();
    QApplication::processEvents();
    EXPECT_EQ(store->widgets().last().name, QStringLiteral("Renamed"));
    // The two widgets from the start and the import: saving replaced the imported one instead of
    // adding a fourth.
    EXPECT_EQ(store->widgets().size(), 3);

    // Export proposes the file name in the home folder.
    chooser.next = std::nullopt;
    // The chooser returns no path this time, so only the request it was given matters.
    pane.exportWidget(store->widgets().first());
    EXPECT_EQ(chooser.lastRequest.proposedName, QDir::home().filePath(QStringLiteral("First.qvnidget")));
    EXPECT_EQ(chooser.lastRequest.acceptLabel, QStringLiteral("Export"));
}

TEST_F(PageTest, SwitchesHoldOnlyInPictures)
{
    struct Case {
        const char* page;
        const char* deleted;
        bool embed;
        bool parts;
        bool showsDeleted;
    };
    // Embedding keeps the parts section closed but does not affect the deleted list. The values
    // must match exactly: "Parts", "Open" and "1" switch nothing on.
    for (const Case& c : QList<Case>{{"parts", "open", false, true, true},
                                     {"parts", "open", true, false, true},
                                     {"Parts", "Open", false, false, false},
                                     {"templates", "1", false, false, false}}) {
        qputenv("QVX_CUSTOM_PAGE", c.page);
        qputenv("QVX_CUSTOM_DELETED", c.deleted);
        // Built anew for each case, after the variables are set, so that it starts from their
        // current values.
        CustomWidgetsPaneModel model(store.get(), grid.get(), c.embed);
        EXPECT_EQ(model.openSection() == CustomWidgetsPaneModel::Page::parts, c.parts) << c.page << c.embed;
        EXPECT_EQ(model.showsDeleted(), c.showsDeleted) << c.deleted;
    }
    // Environment variables belong to the whole process and would reach later tests.
    qunsetenv("QVX_CUSTOM_PAGE");
    qunsetenv("QVX_CUSTOM_DELETED");
}

} // namespace
} // namespace qv
