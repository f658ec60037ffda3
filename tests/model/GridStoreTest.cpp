/*
 * Checks how GridStore loads, saves, undoes and reloads its layout file. Loading tests write JSON
 * to the fixture's path, call open() and compare the layout, the bytes on disk and any file moved
 * aside as corrupt. History tests advance the fixture's clock by hand, because the time between
 * two changes decides whether they form one undo step. The reload test puts two stores on one
 * path, joined by a ProcessBridge, and counts their signals. Stores are reset or reopened where a
 * test needs a fresh load, since repairs take place while opening.
 */
#include "GridFixture.h"

#include "model/CustomWidgetProvider.h"
#include "settings/ProcessBridge.h"

#include <QDir>
#include <nlohmann/json.hpp>

using namespace qv;
using qv::test::GridFixture;

namespace {

// A provider that knows no widget at all. Only healthy varies, which separates a kind that is
// really gone from a provider that cannot answer at the moment.
struct FakeCustomStore : CustomWidgetProvider {
    bool healthy = true;
    std::shared_ptr<const WidgetDefinition> widgetDefinition(const QString&) override { return nullptr; }
    bool isHealthy() const override { return healthy; }
};

QStringList corruptFiles(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.corrupt*")}, QDir::Files);
}

} // namespace

using GridStoreLoading = GridFixture;

TEST_F(GridStoreLoading, FirstLaunchStartsEmptyAndWritesOnlyOnChange)
{
    GridStore& s = open();
    EXPECT_TRUE(s.layout().instances.isEmpty());
    EXPECT_EQ(s.layout().pageCount, 1);
    // Opening a missing file must not create it; the first change does.
    EXPECT_FALSE(QFileInfo::exists(path));

    ASSERT_TRUE(s.addFree(QStringLiteral("clock")));
    const QByteArray bytes = fileBytes();
    EXPECT_TRUE(bytes.startsWith(R"({"instances":[{"id":")")) << bytes.constData();
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_TRUE(bytes.contains(R"(],"pageCount":1,"savedAt":)"));
    EXPECT_TRUE(s.lastSavedAt().has_value());
    EXPECT_TRUE(s.lastSaveError().isEmpty());
}

TEST_F(GridStoreLoading, DamagedFileIsMovedAsideNeverOverwritten)
{
    // The four inputs are cut-off JSON, an array at the top level, a pageCount of the wrong type,
    // and 45000 nested arrays, which the loader must reject without exhausting the stack.
    for (const QByteArray& bad : {QByteArray("{\"instances\":[{\"kind\":"), QByteArray("[1,2]"),
                                  QByteArray(R"({"instances":[],"pageCount":"two"})"),
                                  "{\"instances\":" + QByteArray(45000, '[') + QByteArray(45000, ']') + "}"}) {
        writeFile(bad);
        GridStore& s = open();
        EXPECT_TRUE(s.layout().instances.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path)) << bad.left(40).constData();
        store.reset();
    }
    const QStringList moved = corruptFiles(home->dataDir());
    // One file for each bad input: a later move must not overwrite an earlier one, though all came
    // from the same path.
    ASSERT_EQ(moved.size(), 4);
    QFile first(home->dataDir() + QLatin1Char('/') + moved.first());
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_FALSE(first.readAll().isEmpty());
}

TEST_F(GridStoreLoading, UnknownKindsAreDroppedButStayInTheFileUntilTheNextSave)
{
    writeFile(R"({"instances":[{"kind":"clock","col":0,"row":0},{"kind":"retiredthing","col":2,"row":0}],"pageCount":1})");
    const quint64 before = inode();
    GridStore& s = open();
    ASSERT_EQ(s.layout().instances.size(), 1);
    EXPECT_EQ(s.layout().instances[0].kind, QStringLiteral("clock"));
    // Dropping an unknown kind is no reason to save on load, so its entry is still on disk if the
    // kind becomes known before the next change.
    EXPECT_EQ(inode(), before);
    EXPECT_TRUE(fileBytes().contains("retiredthing"));
}

TEST_F(GridStoreLoading, CustomInstancesSurviveWhileTheCustomStoreCannotAnswer)
{
    const QByteArray file = R"({"instances":[{"kind":"custom.6F9619FF-8B86-D011-B42D-00C04FC964FF","col":0,"row":0}]})";
    FakeCustomStore custom;
    // Without a provider, or with an unhealthy one, the missing definition proves nothing and the
    // tile stays. Only a healthy provider that returns null makes the tile go.
    for (auto [provider, healthy, kept] : {std::tuple{false, true, 1}, std::tuple{true, false, 1}, std::tuple{true, true, 0}}) {
        custom.healthy = healthy;
        WidgetRegistry::setCustomProvider(provider ? &custom : nullptr);
        writeFile(file);
        EXPECT_EQ(open().layout().instances.size(), kept) << provider << healthy;
        store.reset();
    }
    // The registry holds a pointer to a local object, so it has to be cleared before the test
    // returns.
    WidgetRegistry::setCustomProvider(nullptr);
}

TEST_F(GridStoreLoading, DuplicateIdsGetFreshIdsAndAreSaved)
{
    writeFile(R"({"instances":[
        {"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","kind":"clock","col":0,"row":0},
        {"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","kind":"notes","col":2,"row":0},
        {"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","kind":"weather","col":4,"row":0}]})");
    GridStore& s = open();
    ASSERT_EQ(s.layout().instances.size(), 2); // "notes" is no kind
    EXPECT_EQ(uuidText(s.layout().instances[0].id), QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    // The weather tile repeats the clock's id and gets a new one, the first holder keeping the
    // old. The file held the upper-case text twice, so a count of 1 below shows that the repair
    // was saved.
    EXPECT_NE(s.layout().instances[1].id, s.layout().instances[0].id);
    EXPECT_EQ(fileBytes().count("6F9619FF-8B86-D011-B42D-00C04FC964FF"), 1);
}

TEST_F(GridStoreLoading, HostileFileKeepsWhatCanBeKept)
{
    nlohmann::ordered_json doc;
    doc["instances"] = nlohmann::ordered_json::array();
    // A value of the wrong type costs its own entry: the clocks with a text as order and a null
    // setting are dropped. Numbers out of range are kept and clamped, so page 1e12 becomes the
    // last page and -7 becomes 0. That leaves 2 + 30000 tiles.
    doc["instances"].push_back({{"kind", "clock"}, {"page", 1e12}, {"posX", 1e308}, {"posY", -1e308}});
    doc["instances"].push_back({{"kind", "clock"}, {"order", "first"}});
    doc["instances"].push_back({{"kind", "weather"}, {"size", "wide"}, {"col", 1.0}, {"row", 0.0}, {"page", -7}});
    doc["instances"].push_back({{"kind", "clock"}, {"settings", {{"a", nullptr}}}});
    for (int i = 0; i < 30000; ++i)
        doc["instances"].push_back({{"kind", "battery"}, {"size", "small"}, {"order", i}});
    doc["pageCount"] = 4e9;
    writeFile(QByteArray::fromStdString(doc.dump()));
    GridStore& s = open();
    ASSERT_EQ(s.layout().instances.size(), 30002);
    EXPECT_TRUE(corruptFiles(home->dataDir()).isEmpty());
    EXPECT_EQ(s.layout().pageCount, GridLayout::maxPages);
    EXPECT_EQ(s.layout().instances[0].page, GridLayout::maxPages - 1);
    EXPECT_EQ(s.layout().instances[1].kind, QStringLiteral("weather"));
    EXPECT_EQ(s.layout().instances[1].page, 0);
    EXPECT_EQ(s.layout().instances[1].col, 1);
    // Positions far away are kept as written and still round-trip.
    auto back = GridLayout::fromJson(nlohmann::ordered_json::parse(fileBytes().toStdString()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->instances[0].posX, 1e308);
    EXPECT_EQ(back->instances.size(), 30002);
}

TEST_F(GridStoreLoading, HeldKindsMoveAsideAndComeBack)
{
    const QUuid stack = QUuid::createUuid();
    auto companion = make("companion", WidgetSize::small, 0, 0, 10, 500);
    companion.stackID = stack;
    companion.stackIndex = 1;
    auto mate = make("clock", WidgetSize::small, 2, 0, 10, 500);
    mate.stackID = stack;
    mate.stackIndex = 0;
    auto mate2 = make("clock", WidgetSize::small, 3, 0, 10, 500);
    mate2.stackID = stack;
    mate2.stackIndex = 2;
    auto lonely = make("ambientsound", WidgetSize::large, 4, 0);
    lonely.stackID = QUuid::createUuid();
    nlohmann::ordered_json doc;
    ASSERT_TRUE(layoutOf({companion, mate, mate2, lonely}).toJson(doc));
    writeFile(QByteArray::fromStdString(doc.dump()));

    GridStore& s = open();
    // The companion and the sound tile have moved to heldInstances, and the file already lists
    // them there, so opening has saved. They must survive on disk while hidden.
    ASSERT_EQ(s.layout().instances.size(), 2);
    ASSERT_TRUE(s.layout().heldInstances);
    EXPECT_EQ(s.layout().heldInstances->size(), 2);
    EXPECT_TRUE(fileBytes().contains(R"("held":[)"));
    store.reset();

    WidgetRegistry::setShowsHeldWidgetsForTesting(true);
    GridStore& t = open();
    // Once held kinds are shown, all four tiles are back in the layout and the held list is gone
    // from both memory and file.
    ASSERT_EQ(t.layout().instances.size(), 4);
    EXPECT_FALSE(t.layout().heldInstances);
    const auto* back = t.layout().find(companion.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stackID, stack); // its same-size mate is there
    EXPECT_EQ(back->posX, 10);
    EXPECT_FALSE(t.layout().find(lonely.id)->stackID); // no mate: it leaves its stack
    EXPECT_FALSE(fileBytes().contains(R"("held")"));
}

TEST_F(GridStoreLoading, FailedSaveIsReportedNotTakenAsSuccess)
{
    // A parent that is a file: no folder can be made there, whoever runs the test.
    path = home->dataDir() + QStringLiteral("/plain-file");
    writeFile("x");
    // The path now runs through a plain file, so creating the folder fails and so does the save.
    path += QStringLiteral("/grid.json");
    GridStore& s = open();
    int saveSignals = 0;
    QObject::connect(&s, &GridStore::saveStateChanged, [&] { ++saveSignals; });
    // A failed write does not take the change back: the tile is returned and can be undone. A file
    // over the size cap is treated differently, with the change itself refused.
    ASSERT_TRUE(s.addFree(QStringLiteral("clock")));
    EXPECT_FALSE(s.lastSaveError().isEmpty());
    EXPECT_FALSE(s.lastSavedAt().has_value());
    EXPECT_EQ(saveSignals, 1);
    EXPECT_TRUE(s.canUndo()); // the change itself stands
}

TEST_F(GridStoreLoading, EveryChangePastTheCapIsUndoneAndTheFileKept)
{
    GridStore& s = open();
    WidgetInstance note = make("stickynote", WidgetSize::small, -1, -1, 100.0, 800.0);
    note.setSetting(QStringLiteral("text"), QStringLiteral("x"));
    s.replaceLayout(layoutOf({note}));
    // Filled to a few dozen bytes below the cap.
    const qint64 room = GridStore::maxFileBytes - QFileInfo(path).size() - 40;
    ASSERT_TRUE(s.updateInstance(note.id, [&](WidgetInstance& w) { w.setSetting("text", QString(room, 'n')); }));
    ASSERT_LE(QFileInfo(path).size(), GridStore::maxFileBytes);
    // Layout, bytes and revision are copied here, because each refused change has to leave all
    // three as they were.
    const QByteArray stored = fileBytes();
    const GridLayout kept = s.layout();
    const int revision = s.historyRevision();

    struct Case {
        const char* what;
        std::function<bool()> change; // false when the store said it was refused
    };
    const std::vector<Case> cases = {
        {"a setting", [&] { return s.updateInstance(note.id, [](WidgetInstance& w) { w.setSetting("more", QString(80, 'm')); }); }},
        {"a new widget", [&] { return s.addFree(QStringLiteral("clock")).has_value(); }},
        {"a batch", [&] { return s.append({make("calendar", WidgetSize::small)}, false).placed > 0; }},
        {"a whole layout", [&] {
             GridLayout bigger = kept;
             bigger.instances.append(make("battery", WidgetSize::small, -1, -1, 400.0, 800.0));
             s.replaceLayout(bigger);
             // The size is compared with the kept layout to tell whether this change was refused,
             // giving the same kind of answer as the other cases.
             return s.layout().instances.size() > kept.instances.size();
         }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.change()) << c.what;
        EXPECT_EQ(s.layout().instances, kept.instances) << c.what;
        EXPECT_EQ(fileBytes(), stored) << c.what;
        EXPECT_FALSE(s.lastSaveError().isEmpty()) << c.what;
    }
    EXPECT_EQ(s.historyRevision(), revision) << "a refused change is no step to undo";
    // A change that shrinks it is kept again.
    EXPECT_TRUE(s.updateInstance(note.id, [](WidgetInstance& w) { w.setSetting("text", "short"); }));
    EXPECT_TRUE(s.lastSaveError().isEmpty());
    EXPECT_LT(QFileInfo(path).size(), 1024);
}

using GridStoreHistory = GridFixture;

TEST_F(GridStoreHistory, ChangesWithinTheBurstWindowFormOneStep)
{
    GridStore& s = open();
    s.addFree(QStringLiteral("clock"));
    // Half a second later still belongs to the first step, 1.5 seconds later starts a new one. The
    // first undo therefore removes the battery alone, the second both earlier tiles.
    clock += 0.5;
    s.addFree(QStringLiteral("weather"));
    clock += 1.5;
    s.addFree(QStringLiteral("battery"));
    EXPECT_TRUE(s.undo());
    EXPECT_EQ(s.layout().instances.size(), 2);
    EXPECT_TRUE(s.undo());
    EXPECT_EQ(s.layout().instances.size(), 0);
    EXPECT_FALSE(s.undo());
    EXPECT_TRUE(s.redo());
    EXPECT_EQ(s.layout().instances.size(), 2);
    // The undone layout is on disk too.
    EXPECT_EQ(GridLayout::fromJson(nlohmann::ordered_json::parse(fileBytes().toStdString()))->instances.size(), 2);
    clock += 5;
    s.addFree(QStringLiteral("calendar"));
    // One redo step, the battery, was still open; a new change discards it.
    EXPECT_FALSE(s.canRedo());
}

TEST_F(GridStoreHistory, UndoIsCappedAndIgnoresPageCountChanges)
{
    GridStore& s = open();
    const auto id = s.addFree(QStringLiteral("stickynote"))->id;
    for (int i = 0; i < 45; ++i) {
        // Two seconds between edits keep them from merging, so there are 45 edits and one add, 46
        // steps in all. Undo reaches back 40 of them.
        clock += 2;
        s.updateInstance(id, [i](WidgetInstance& w) { w.setSetting(QStringLiteral("text"), QString::number(i)); });
    }
    int steps = 0;
    while (s.undo())
        ++steps;
    EXPECT_EQ(steps, 40);

    GridStore& t = open();
    const int revision = t.historyRevision();
    const quint64 before = inode();
    GridLayout more = t.layout();
    more.pageCount = 3;
    clock += 2;
    // The callback must not run for an unknown id, and the revision must not depend on it.
    t.updateInstance(QUuid::createUuid(), [](WidgetInstance&) { FAIL() << "no such instance"; });
    t.replaceLayout(more);
    EXPECT_NE(inode(), before);
    EXPECT_FALSE(t.canUndo());
    EXPECT_GT(t.historyRevision(), revision);
}

TEST_F(GridStoreHistory, UnchangedUpdateNeitherSavesNorRecords)
{
    GridStore& s = open();
    const auto id = s.addFree(QStringLiteral("clock"))->id;
    const quint64 before = inode();
    const int revision = s.historyRevision();
    clock += 5;
    s.updateInstance(id, [](WidgetInstance&) {});
    // An edit that sets a coordinate to something not a number is turned down, so posX stays empty
    // and neither the file nor the history moves.
    s.updateInstance(id, [](WidgetInstance& w) { w.posX = std::numeric_limits<double>::quiet_NaN(); w.posY = 3; });
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(s.historyRevision(), revision);
    EXPECT_FALSE(s.layout().instances[0].posX);
}

TEST_F(GridStoreHistory, ReplacingTheLayoutClearsHistory)
{
    GridStore& s = open();
    s.addFree(QStringLiteral("clock"));
    clock += 2;
    s.addFree(QStringLiteral("weather"));
    s.undo();
    ASSERT_TRUE(s.canUndo() && s.canRedo());
    s.replaceLayout(layoutOf({make("battery", WidgetSize::small, 0, 0), make("nosuchkind", WidgetSize::small)}));
    // Undo and redo steps refer to the layout that was replaced, so both lists are emptied.
    EXPECT_FALSE(s.canUndo() || s.canRedo());
    EXPECT_EQ(s.layout().instances.size(), 1);
}

TEST_F(GridStoreHistory, PlacementAndRepairsAreNoStepToUndo)
{
    GridStore& s = open();
    s.replaceLayout(layoutOf({make("clock", WidgetSize::large, 0, 0), make("battery", WidgetSize::small, 2, 0)}));
    const QUuid clockID = s.layout().instances[0].id;
    const QUuid batteryID = s.layout().instances[1].id;

    // The desktop gives each widget its first place.
    s.updatePosition(clockID, 40, 860);
    clock += 2;
    s.updatePosition(batteryID, 300, 860);
    EXPECT_FALSE(s.canUndo());
    // Repairs made meanwhile (overlaps pushed apart) join them.
    clock += 2;
    {
        // While this object lives, moves count as repairs. The inner block ends its life before
        // the next move, which has to be recorded again.
        GridStore::Repairs repairs(s);
        s.updatePosition(batteryID, 320, 860);
    }
    EXPECT_FALSE(s.canUndo());
    EXPECT_EQ(*s.layout().instances[1].posX, 320);

    // A move of a placed widget is the user's: undo goes back to the repaired state.
    clock += 2;
    s.updatePosition(clockID, 600, 400);
    ASSERT_TRUE(s.canUndo());
    ASSERT_TRUE(s.undo());
    EXPECT_EQ(*s.layout().instances[0].posX, 40);
    // Undo returns to 320, the repaired position, and not to the 300 from before the repair.
    EXPECT_EQ(*s.layout().instances[1].posX, 320);
    EXPECT_FALSE(s.canUndo());
}

using GridStoreReload = GridFixture;

TEST_F(GridStoreReload, SecondStoreFollowsTheOtherWriterOnly)
{
    ProcessBridge& bridge = ProcessBridge::shared();
    GridStore writer(path, &bridge);
    GridStore reader(path, &bridge);
    int writerChanges = 0, readerChanges = 0;
    QObject::connect(&writer, &GridStore::layoutChanged, [&] { ++writerChanges; });
    QObject::connect(&reader, &GridStore::layoutChanged, [&] { ++readerChanges; });

    const auto added = writer.addFree(QStringLiteral("clock"));
    ASSERT_TRUE(added);
    ASSERT_TRUE(qv::test::waitUntil([&] { return reader.layout().instances.size() == 1; }));
    EXPECT_EQ(reader.layout().instances[0].id, added->id);
    EXPECT_FALSE(reader.canUndo()); // a reload records no step
    // The writer's own notice may still be waiting in the event queue; it is delivered before the
    // count, so a needless reload would show up.
    QCoreApplication::processEvents();
    EXPECT_EQ(writerChanges, 1); // its own notice is skipped
    EXPECT_EQ(readerChanges, 1);

    // Rewritten with only a new save date: nothing is published.
    GridLayout same = writer.layout();
    same.savedAt = QDateTime::currentDateTimeUtc().addDays(1);
    nlohmann::ordered_json doc;
    ASSERT_TRUE(same.toJson(doc));
    writeFile(QByteArray::fromStdString(doc.dump()));
    // Writing the file directly sends no notice through the bridge, so the reload is called by
    // hand. A different savedAt alone must not emit layoutChanged.
    reader.reloadFromOtherProcess();
    EXPECT_EQ(readerChanges, 1);

    // A damaged write by the other side is ignored, not quarantined.
    writeFile("{oops");
    reader.reloadFromOtherProcess();
    // The reader keeps its last good layout, and the file is left in place for the process that is
    // writing it, unlike a damaged file met on opening.
    EXPECT_EQ(reader.layout().instances.size(), 1);
    EXPECT_TRUE(corruptFiles(home->dataDir()).isEmpty());
}

TEST_F(GridStoreLoading, OnlyTheStandardStoreTellsTheTopologyMemory)
{
    int remembered = 0;
    // The observer is shared by all stores and captures a local counter by reference, so it is
    // cleared at the end of the test.
    GridStore::setSharedSaveObserver([&remembered](const GridLayout&) { ++remembered; });
    path = home->dataDir() + QStringLiteral("/capture.json");
    GridStore& own = open(); // a file of its own, as the capture tools use
    own.addFree(QStringLiteral("clock"));
    EXPECT_EQ(remembered, 0);
    store.reset();
    GridStore standard;
    EXPECT_TRUE(standard.ownsSharedState());
    standard.addFree(QStringLiteral("weather"));
    EXPECT_EQ(remembered, 1);
    GridStore::setSharedSaveObserver({});
}
