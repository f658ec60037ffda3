/*
 * Tests the store that keeps layout profiles in a JSON file, from first start through damaged,
 * inconsistent and newer files to naming, switching and deleting. Every test gets its own data
 * directory from the fixture, prepares or omits the file, opens a store on it, then checks both
 * the store's state and the JSON on disk. Opening is itself the step that loads, repairs or
 * replaces the file, so the file must be written before the store is created. Where a test reopens
 * the file, it destroys the first store beforehand.
 */
#include "LayoutsFixture.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include "layouts/LayoutJson.h"
#include "layouts/LayoutProfileStore.h"
#include "settings/JsonFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using Json = nlohmann::ordered_json;

namespace {

const QList<LayoutDisplay> screens = {display("A", 0, 0, 1440, 900, true)};

// GoogleTest builds a new fixture for each test, so no profile file carries over. Loops inside one
// test have to clear the directory themselves.
struct ProfileFiles : ::testing::Test {
    ScopedDataHome home;
    QString path() const { return QDir(home.dataDir()).filePath("layout-profiles.json"); }
    GridLayout live = layoutOf({widget(WidgetSize::small, 100, 800), widget(WidgetSize::large, 1000, 400)});

    // Held by pointer so that a test can end a store's life at a chosen moment and open another on
    // the same path.
    std::unique_ptr<LayoutProfileStore> open() { return std::make_unique<LayoutProfileStore>(path(), live, screens); }
    void write(const QByteArray& bytes)
    {
        // The directory may not exist yet, or a loop may just have removed it. Closing happens
        // when the file object goes out of scope, so the bytes are complete once this returns.
        QDir().mkpath(home.dataDir());
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void write(const Json& json) { write(QByteArray::fromStdString(json.dump())); }
    Json read() const
    {
        Json j;
        // A fatal assertion is not possible in a function that returns a value, so a failed read
        // is reported and the test carries on with what it has.
        EXPECT_EQ(JsonFile::read(path(), j).status, JsonFile::ReadStatus::Ok);
        return j;
    }
    QStringList corrupt() const { return QDir(home.dataDir()).entryList({"layout-profiles.*.corrupt"}); }

    // A valid document of the named profiles (ids given or fresh).
    Json document(const QList<std::pair<QString, QString>>& profiles, const QString& active)
    {
        // The seed store has a path of its own, so building a document never touches the file
        // under test. It supplies a real snapshot that the store itself produced.
        LayoutProfileStore seed(QDir(home.path()).filePath("seed.json"), live, screens);
        Json doc = Json::object();
        doc["version"] = 1;
        doc["activeProfileID"] = active.toStdString();
        doc["profiles"] = Json::array();
        for (const auto& [id, name] : profiles) {
            LayoutProfile p = seed.profiles()[0];
            p.id = QUuid::fromString(id);
            p.name = name;
            // No profile is flagged as default unless a test sets the flag afterwards, so opening
            // such a document already requires the store to choose one.
            p.isDefault = false;
            doc["profiles"].push_back(*p.toJson());
        }
        return doc;
    }
};

// Checks every nested object and array, comparing keys as plain strings. This works only because
// the JSON type keeps members in file order; one that sorts its keys would make the check pass for
// any file.
bool keysAscending(const Json& j)
{
    if (j.is_object()) {
        std::string last;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!last.empty() && it.key() < last)
                return false;
            last = it.key();
            if (!keysAscending(it.value()))
                return false;
        }
    }
    if (j.is_array()) {
        for (const Json& v : j) {
            if (!keysAscending(v))
                return false;
        }
    }
    return true;
}

const QString idA = "AAAAAAAA-0000-4000-8000-000000000001";
const QString idB = "BBBBBBBB-0000-4000-8000-000000000002";

} // namespace

TEST_F(ProfileFiles, FirstStartWritesTheDefaultProfileInTheFileForm)
{
    // Set before opening, because the first start captures this layout into the default profile
    // and the time is read back from the file below.
    live.savedAt = QDateTime::currentDateTimeUtc();
    const auto store = open();
    ASSERT_EQ(store->profiles().size(), 1);
    EXPECT_EQ(store->activeProfileID(), LayoutProfile::defaultID());
    EXPECT_TRUE(store->profiles()[0].isDefault);
    EXPECT_EQ(store->profiles()[0].name, "Default");
    EXPECT_EQ(store->profiles()[0].snapshot.placements.size(), 2);

    const Json j = read();
    EXPECT_TRUE(keysAscending(j));
    EXPECT_EQ(j["version"], 1);
    EXPECT_EQ(j["activeProfileID"], "00000000-0000-4000-8000-000000000001");
    const Json& p = j["profiles"][0];
    // Times are stored as plain numbers of seconds. The margin of 60 allows for a slow run, yet a
    // wrong unit or starting point would miss by far more.
    const double now = referenceSeconds(QDateTime::currentDateTimeUtc());
    EXPECT_NEAR(p["createdAt"].get<double>(), now, 60);
    EXPECT_NEAR(p["snapshot"]["capturedAt"].get<double>(), now, 60);
    EXPECT_NEAR(p["snapshot"]["layout"]["savedAt"].get<double>(), now, 60);
    const std::string widgetID = p["snapshot"]["placements"][0]["widgetID"];
    // Comparing the text with its own upper-case form shows that ids are written in capitals,
    // where Qt's own conversion gives lower case.
    EXPECT_EQ(QString::fromStdString(widgetID), QString::fromStdString(widgetID).toUpper());
    const std::string instanceID = p["snapshot"]["layout"]["instances"][0]["id"];
    EXPECT_EQ(instanceID, widgetID);
    // Pretty: one member a line.
    QFile f(path());
    f.open(QIODevice::ReadOnly);
    // A compact dump would hold no line breaks at all.
    EXPECT_GT(f.readAll().count('\n'), 20);
}

TEST_F(ProfileFiles, UnusableFilesAreSetAsideAndADefaultIsWritten)
{
    // The last two cases start with empty bytes because their content needs a generated document.
    // The loop recognises them by the opening words of their description, so a new case must not
    // start with the same words unless it wants that treatment.
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", "{nope"},
        {"truncated", R"({"activeProfileID":"00000000-0000-4000-8000-000000000001","profiles":[{"id")"},
        {"empty profile list", R"({"activeProfileID":"00000000-0000-4000-8000-000000000001","profiles":[],"version":1})"},
        {"no version", R"({"activeProfileID":"00000000-0000-4000-8000-000000000001","profiles":[]})"},
        {"a profile without its snapshot", ""},
        {"a number too large for a double", ""},
    };
    for (Case& c : cases) {
        // Removes the file set aside by the previous case, otherwise the count of one below would
        // fail from the second case on.
        QDir(home.dataDir()).removeRecursively();
        if (QByteArray(c.what).startsWith("a profile")) {
            Json doc = document({{idA, "Work"}}, idA);
            doc["profiles"][0].erase("snapshot");
            c.bytes = QByteArray::fromStdString(doc.dump());
        } else if (QByteArray(c.what).startsWith("a number")) {
            c.bytes = QByteArray::fromStdString(document({{idA, "Work"}}, idA).dump());
            // 1e309 is valid JSON text but exceeds the largest double, about 1.8e308. The text
            // replaced belongs to the first widget, placed at x = 100, and the assertion after it
            // catches a replacement that found nothing.
            c.bytes.replace("\"absoluteX\":100.0", "\"absoluteX\":1e309");
            ASSERT_TRUE(c.bytes.contains("1e309"));
        }
        write(c.bytes);
        const auto store = open();
        EXPECT_EQ(corrupt().size(), 1) << c.what;
        ASSERT_EQ(store->profiles().size(), 1) << c.what;
        EXPECT_EQ(store->profiles()[0].id, LayoutProfile::defaultID()) << c.what;
        // Reading the file while the store is still open shows that the new default is written
        // during opening.
        EXPECT_EQ(read()["profiles"].size(), 1) << c.what;
    }
}

// Files that decode but contradict themselves are mended in place: no profile is dropped, none is
// set aside, and the result is saved.
TEST_F(ProfileFiles, InconsistentContentIsRepairedAndWrittenBack)
{
    struct Case {
        const char* what;
        Json doc;
        QString expectedDefaultName;
        QString expectedActiveName;
    };
    Json twoDefaults = document({{idA, "A"}, {idB, "B"}}, idB);
    // With both flagged, the first keeps the flag. The active profile is a separate matter and
    // stays B.
    twoDefaults["profiles"][0]["isDefault"] = true;
    twoDefaults["profiles"][1]["isDefault"] = true;
    // The first holder keeps the id, so the active id still means A, and the twin receives a new
    // one.
    Json duplicate = document({{idA, "A"}, {idA, "Twin"}}, idA);
    Json danglingActive = document({{idA, "A"}, {idB, "B"}}, "CCCCCCCC-0000-4000-8000-000000000003");
    // The only profile flagged default repeats the id of an earlier one.
    Json defaultTwin = document({{idA, "A"}, {idA, "Twin"}}, idA);
    // The flag has to follow the profile and not its id. Twin stays default after getting a new
    // id, while the active id goes on naming A.
    defaultTwin["profiles"][1]["isDefault"] = true;
    Json oldVersion = document({{idA, "A"}}, idA);
    oldVersion["version"] = 0;
    const Case cases[] = {
        {"two default flags", twoDefaults, "A", "B"},
        {"duplicate ids", duplicate, "A", "A"},
        {"an active id naming nothing", danglingActive, "A", "A"},
        {"the default profile repeats an id", defaultTwin, "Twin", "A"},
        {"version 0", oldVersion, "A", "A"},
    };
    for (const Case& c : cases) {
        QDir(home.dataDir()).removeRecursively();
        write(c.doc);
        const auto store = open();
        EXPECT_TRUE(corrupt().isEmpty()) << c.what;
        ASSERT_EQ(store->profiles().size(), c.doc["profiles"].size()) << c.what;
        int defaults = 0;
        QSet<QUuid> ids;
        for (const LayoutProfile& p : store->profiles()) {
            defaults += p.isDefault;
            ids.insert(p.id);
            if (p.isDefault) {
                EXPECT_EQ(p.name, c.expectedDefaultName) << c.what;
            }
        }
        EXPECT_EQ(defaults, 1) << c.what;
        EXPECT_EQ(ids.size(), store->profiles().size()) << c.what;
        EXPECT_EQ(store->activeProfile()->name, c.expectedActiveName) << c.what;
        EXPECT_EQ(read()["version"], 1) << c.what;
        // The order of the profiles is kept, so Twin is still at index 1 in the rewritten file.
        EXPECT_EQ(read()["profiles"][c.expectedDefaultName == "Twin" ? 1 : 0]["isDefault"], true) << c.what;
    }
}

TEST_F(ProfileFiles, AFileOfANewerVersionIsNeverRewritten)
{
    Json doc = document({{idA, "A"}}, idA);
    doc["version"] = 99;
    write(doc);
    // Reading inside a lambda closes the file again before the store opens it.
    const QByteArray before = [&] { QFile f(path()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    auto store = open();
    EXPECT_TRUE(store->isReadOnly());
    EXPECT_EQ(store->profiles()[0].name, "A");
    store->createProfile("More", live, screens);
    // Destroying the store before comparing also covers a write made at the end of its life. The
    // profile created above may exist in memory only.
    store.reset();
    QFile f(path());
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);

    // Undecodable and newer: defaults in memory, the file left alone.
    write(QByteArray(R"({"version":99,"profiles":"changed"})"));
    store = open();
    EXPECT_TRUE(store->isReadOnly());
    EXPECT_EQ(store->profiles()[0].id, LayoutProfile::defaultID());
    EXPECT_TRUE(corrupt().isEmpty());
    QFile g(path());
    g.open(QIODevice::ReadOnly);
    EXPECT_EQ(g.readAll(), QByteArray(R"({"version":99,"profiles":"changed"})"));
}

TEST_F(ProfileFiles, NamesAreUniqueIgnoringCase)
{
    auto store = open();
    store->createProfile("Work", live, screens);
    store->createProfile("work", live, screens);
    // Index 0 is the default profile, 1 is "Work" and 2 the renamed newcomer. The requested
    // spelling is kept and only a number is added.
    EXPECT_EQ(store->profiles()[2].name, "work 2");
    // Both "work" and "work 2" are taken by now when case is ignored, so counting goes on to 3.
    EXPECT_EQ(store->createProfile("WORK", live, screens).name, "WORK 3");
    // A name of nothing but white space falls back to a standard one, which is then numbered like
    // any other.
    EXPECT_EQ(store->createProfile("  ", live, screens).name, "New Profile");
    EXPECT_EQ(store->createProfile("\n", live, screens).name, "New Profile 2");
    EXPECT_EQ(store->duplicateProfile(LayoutProfile::defaultID())->name, "Default Copy");
    EXPECT_EQ(store->duplicateProfile(LayoutProfile::defaultID())->name, "Default Copy 2");
    const QUuid work = store->profiles()[1].id;
    EXPECT_TRUE(store->renameProfile(work, "WORK"));
    EXPECT_EQ(store->profiles()[1].name, "WORK") << "its own name in another case is allowed";
    EXPECT_TRUE(store->renameProfile(work, "Work 2"));
    // The number is added to the whole requested name, so "Work 2" becomes "Work 2 2" and not
    // "Work 3".
    EXPECT_EQ(store->profiles()[1].name, "Work 2 2") << "work 2 is another profile's";
    // Renaming refuses a blank name, unlike creating, which substitutes one.
    EXPECT_FALSE(store->renameProfile(work, " \t"));
    EXPECT_FALSE(store->duplicateProfile(QUuid::createUuid()));
}

TEST_F(ProfileFiles, DeletingActivatingAndCapturing)
{
    auto store = open();
    // The default profile cannot be deleted, so there is one to fall back on when the active
    // profile goes away.
    EXPECT_FALSE(store->deleteProfile(LayoutProfile::defaultID()));
    const LayoutProfile work = store->createProfile("Work", live, screens, true);
    EXPECT_EQ(store->activeProfileID(), work.id);
    EXPECT_TRUE(store->deleteProfile(work.id));
    EXPECT_EQ(store->activeProfileID(), LayoutProfile::defaultID());

    // Activating an unknown id captures nothing.
    const QDateTime before = store->profiles()[0].updatedAt;
    GridLayout moved = live;
    moved.instances[0].posX = 300;
    EXPECT_FALSE(store->activateProfile(QUuid::createUuid(), moved, screens));
    EXPECT_EQ(store->profiles()[0].updatedAt, before);

    // Creating while no display is usable: the active profile keeps its snapshot.
    const LayoutProfileSnapshot kept = store->profiles()[0].snapshot;
    // The layout passed in has the first widget at 300, but without displays it cannot be
    // anchored. Storing it would replace a good snapshot with one that has no screens.
    const LayoutProfile home = store->createProfile("Home", moved, QList<LayoutDisplay>{});
    EXPECT_EQ(store->profiles()[0].snapshot, kept);
    EXPECT_EQ(store->profiles().size(), 2);

    // Switching captures the outgoing arrangement and returns the new one placed.
    const auto placed = store->activateProfile(home.id, moved, screens);
    ASSERT_TRUE(placed);
    EXPECT_EQ(*store->profiles()[0].snapshot.layout.instances[0].posX, 300);
    EXPECT_EQ(store->activeProfileID(), home.id);
    // Reopening reads the same state.
    store.reset();
    store = open();
    EXPECT_EQ(store->activeProfileID(), home.id);
    EXPECT_EQ(store->profiles().size(), 2);
}
