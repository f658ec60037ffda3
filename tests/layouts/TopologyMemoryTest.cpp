/*
 * Exercises TopologyMemory and its two JSON files, one holding display configurations by topology
 * signature and one holding the homes of widgets. remember() records an arrangement for a set of
 * displays; layout() then returns an arrangement moved to suit another set, or nothing when no
 * move is due. Homes come from remembered arrangements, so a test calls remember() before it
 * expects layout() to move a widget. The fixture supplies a laptop, a monitor to its right and one
 * widget on each.
 */
#include "LayoutsFixture.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include "layouts/LayoutJson.h"
#include "layouts/LayoutProfileResolver.h"
#include "layouts/TopologyMemory.h"
#include "settings/JsonFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using Json = nlohmann::ordered_json;

namespace {

struct Topology : ::testing::Test {
    ScopedDataHome home;
    bool settling = false;
    QString path() const { return QDir(home.dataDir()).filePath("topology.json"); }
    QString homesPath() const { return QDir(home.dataDir()).filePath("topology.homes.json"); }
    std::unique_ptr<TopologyMemory> open()
    {
        // The callback reads the fixture's flag when called, so a test can switch settling on and
        // off after opening the memory.
        return std::make_unique<TopologyMemory>(path(), [this] { return settling; });
    }
    Json read(const QString& p) const
    {
        Json j;
        JsonFile::read(p, j);
        return j;
    }
    QByteArray bytes(const QString& p) const
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QByteArray& b)
    {
        QDir().mkpath(home.dataDir());
        QFile f(path());
        f.open(QIODevice::WriteOnly);
        f.write(b);
    }

    // The laptop covers x from 0 to 1512 and the monitor from 1512 to 4072, so the widget at 3900
    // lies on the monitor. A position below 1512 therefore means a widget is on the laptop.
    const LayoutDisplay laptop = display("L", 0, 0, 1512, 982, true, "Built-in");
    const LayoutDisplay monitor = display("M", 1512, 0, 2560, 1440, false, "DELL");
    const WidgetInstance onLaptop = widget(WidgetSize::small, 20, 900);
    const WidgetInstance onMonitor = widget(WidgetSize::small, 3900, 1400);
    // Members are initialised in the order they are declared, so this must stay below the two
    // widgets it is built from.
    GridLayout both = layoutOf({onLaptop, onMonitor});
};

} // namespace

TEST_F(Topology, RememberingWritesCompactFilesUnlessSettling)
{
    auto memory = open();
    settling = true;
    memory->remember(both, {laptop, monitor});
    EXPECT_FALSE(QFile::exists(path()));
    settling = false;
    // One display that is only 1 high keeps the whole set from being remembered, even with a
    // usable laptop beside it.
    memory->remember(both, {laptop, display("Z", 0, 0, 100, 1)});
    EXPECT_FALSE(QFile::exists(path()));
    memory->remember(both, {laptop, monitor});
    EXPECT_EQ(memory->configurationCount(), 1);
    EXPECT_EQ(memory->homes().size(), 2);
    EXPECT_FALSE(bytes(path()).contains('\n'));
    EXPECT_FALSE(bytes(homesPath()).contains('\n'));
    EXPECT_TRUE(read(path()).contains(LayoutProfileResolver::topologySignature({laptop, monitor}).toStdString()));
    EXPECT_EQ(read(homesPath()).size(), 2);
    // A second process reads the same memory.
    EXPECT_EQ(open()->homes(), memory->homes());
}

TEST_F(Topology, AtMostTwelveConfigurationsTheNewestKept)
{
    auto memory = open();
    // Thirteen sets, D0 to D12, each with its own signature, go one past the limit of twelve, so
    // D0 as the oldest has to drop out.
    for (int i = 0; i < 13; ++i) {
        QThread::msleep(2); // distinct capture times
        memory->remember(both, {display(QString("D%1").arg(i), 0, 0, 1000, 800, true)});
    }
    EXPECT_EQ(memory->configurationCount(), 12);
    EXPECT_EQ(read(path()).size(), 12);
    // A signature joins the display id, its origin and its size, with one decimal for each number.
    EXPECT_FALSE(read(path()).contains("D0@0.0,0.0,1000.0x800.0"));
    EXPECT_TRUE(read(path()).contains("D12@0.0,0.0,1000.0x800.0"));
}

TEST_F(Topology, WidgetsGoHomeAndVisitWhileTheirDisplayIsAway)
{
    auto memory = open();
    memory->remember(both, {laptop, monitor});
    // The monitor goes: its widget visits the laptop.
    const auto alone = memory->layout({laptop}, both);
    ASSERT_TRUE(alone);
    // The order of instances is kept, so index 1 is still the monitor's widget.
    const WidgetInstance& visitor = alone->instances[1];
    EXPECT_LT(*visitor.posX, 1512);
    EXPECT_TRUE(memory->isVisitor(onMonitor.id, {laptop}));
    EXPECT_FALSE(memory->isVisitor(onLaptop.id, {laptop}));
    // A widget the memory does not know is not a visitor.
    EXPECT_FALSE(memory->isVisitor(QUuid::createUuid(), {laptop}));
    // The same set again: nothing to do.
    EXPECT_FALSE(memory->layout({laptop}, *alone));
    // The grid store saves the visiting arrangement; the home survives.
    memory->remember(*alone, {laptop});
    // Saving the visit must not turn the laptop into the widget's home, or it would stay there
    // when the monitor returns.
    EXPECT_EQ(memory->homes()[onMonitor.id].displayID, "M");
    // The monitor returns under a new id with its name in other letters.
    const LayoutDisplay back = display("M2", 1512, 0, 2560, 1440, false, "dell");
    EXPECT_FALSE(memory->isVisitor(onMonitor.id, {laptop, back}));
    const auto home = memory->layout({laptop, back}, *alone);
    ASSERT_TRUE(home);
    // The widget returns to its exact old place, not to one worked out from where it stood during
    // the visit.
    EXPECT_DOUBLE_EQ(*home->instances[1].posX, *onMonitor.posX);
    EXPECT_DOUBLE_EQ(*home->instances[1].posY, *onMonitor.posY);
}

TEST_F(Topology, SettledChangesThatChangeNothing)
{
    auto memory = open();
    // The rectangle passed last has no height, so the set is unusable: there is no layout and it
    // does not become the current signature.
    EXPECT_FALSE(memory->layout({display("A", 0, 0, 100, 100, true, {}, QRectF(0, 0, 100, 0))}, both));
    EXPECT_FALSE(memory->currentSignature());
    // With nothing remembered there is still no layout, but this usable set does become the
    // current one.
    EXPECT_FALSE(memory->layout({laptop}, both));
    EXPECT_EQ(memory->currentSignature(), LayoutProfileResolver::topologySignature({laptop}));

    // A widget added without a home gets one for this computation only.
    memory->remember(layoutOf({onLaptop}), {laptop, monitor});
    GridLayout grown = both;
    const auto placed = memory->layout({laptop}, grown);
    ASSERT_TRUE(placed);
    EXPECT_LT(*placed->instances[1].posX, 1512);
    // layout() does not store the home it worked out; that is left to remember().
    EXPECT_FALSE(memory->homes().contains(onMonitor.id));
}

TEST_F(Topology, MigrationAndUnreadableFiles)
{
    {
        // A real save supplies a valid entry, which the steps below copy and alter.
        auto memory = open();
        memory->remember(both, {laptop, monitor});
    }
    Json doc = read(path());
    const std::string key = doc.begin().key();
    Json older = doc[key];
    // This copy describes the same displays but was captured 100 seconds earlier, so it must lose
    // to the newer entry once both are filed under the same signature.
    older["capturedAt"] = older["capturedAt"].get<double>() - 100;
    Json empty = doc[key];
    empty["placements"] = Json::array();
    // A display of its own keeps this entry from being merged with the other two, so its lack of
    // placements is what removes it.
    empty["displays"] = Json::array({LayoutJson::displayJson(display("E", 0, 0, 10, 10))});
    Json migrated = Json::object();
    migrated["stale key"] = older;
    migrated[key] = doc[key];
    migrated["empty"] = empty;
    const QByteArray original = QByteArray::fromStdString(migrated.dump());
    write(original);
    {
        auto memory = open();
        // Three entries go in and one comes out, filed under the signature of its displays and not
        // under the key it was stored with.
        EXPECT_EQ(memory->configurationCount(), 1);
        EXPECT_EQ(memory->snapshots().begin()->first, QString::fromStdString(key));
        EXPECT_EQ(memory->snapshots().begin()->second.capturedAt,
                  dateFromReferenceSeconds(doc[key]["capturedAt"].get<double>()));
    }
    EXPECT_EQ(bytes(path() + ".bak"), original);
    // Owner and user read and write bits are masked out, and nothing may remain. Qt reports the
    // current user's rights separately from the owner's, so both pairs are needed.
    EXPECT_EQ(QFileInfo(path() + ".bak").permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions()) << "the copy is the owner's alone";
    EXPECT_EQ(read(path()).size(), 1);
    // The backup is made once only.
    write(original);
    open();
    EXPECT_EQ(bytes(path() + ".bak"), original);

    // Unreadable: set aside, not overwritten by the next save.
    write("{\"broken");
    // Opening alone moves the broken file away, leaving the path free for a later save. The
    // earlier backup ends in .bak, so it is not counted among the corrupt files.
    auto memory = open();
    EXPECT_EQ(memory->configurationCount(), 0);
    EXPECT_EQ(QDir(home.dataDir()).entryList({"topology.*.corrupt"}).size(), 1);
    EXPECT_FALSE(QFile::exists(path()));
}
