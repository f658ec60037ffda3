/*
 * Runs the widget store against real files in a scoped data folder, checking both what its methods
 * return and what ends up on disk. The fixture builds small widgets, writes raw file contents and
 * reads them back. Its open() makes a new store on the same path, so a second call stands for
 * another start of the program. Tests that need a damaged or foreign file write it before open(),
 * because the store judges the contents while it loads. Time comes from clockNow, which a test may
 * move while a store is open.
 */
#include "CustomFixture.h"
#include "custom/runtime/CustomWidgetHistory.h"
#include "custom/runtime/CustomWidgetStore.h"
#include "custom/document/CustomCoding.h"
#include "model/WidgetDefinition.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace qv {
namespace {

// Members are initialised in the order declared: folder asks home for its path and file is built
// from folder, so home has to stay first. It is then also destroyed last of these.
class WidgetStoreTest : public test::CustomFixture {
protected:
    test::ScopedDataHome home;
    QString folder = home.dataDir();
    QString file = QDir(folder).filePath(QStringLiteral("custom-widgets.json"));
    QDateTime clockNow = now;

    WidgetStoreTest()
    {
        // QFile creates a missing file but not a missing folder, so without this write() could not
        // open its target.
        QDir().mkpath(folder);
        Preferences::resetStandard();
    }
    // The clock lambda holds the fixture and reads clockNow on each call, so moving clockNow also
    // affects stores that are already open. A store must therefore not outlive its fixture.
    std::unique_ptr<CustomWidgetStore> open(bool readOnly = false)
    {
        CustomWidgetStore::Options o;
        o.filePath = file;
        o.readOnly = readOnly;
        o.clock = [this] { return clockNow; };
        return std::make_unique<CustomWidgetStore>(o);
    }
    static CustomWidgetDefinition widget(const QString& name)
    {
        CustomWidgetDefinition d;
        d.name = name;
        CustomElement e;
        e.type = CustomElementType::text;
        e.text = QStringLiteral("Hello");
        CustomRow r;
        r.elements = {e};
        d.rows = {r};
        return d;
    }
    // The ASSERT leaves only this helper: a failed open marks the test as failed, but the caller
    // still runs on. The destructor of f closes the file, so the bytes are in place once write()
    // returns.
    void write(const QByteArray& bytes) const
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // An empty path means the main store file. A file that cannot be opened gives an empty array,
    // so a missing file and an empty one look alike here; use QFile::exists where the difference
    // matters.
    QByteArray bytes(const QString& path = QString()) const
    {
        QFile f(path.isEmpty() ? file : path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList sideFiles(const QString& pattern) const { return QDir(folder).entryList({pattern}, QDir::Files); }
    // Encodes with the program's own coder, so a hand-built file differs from a good one only in
    // the part a test breaks on purpose.
    static QByteArray entry(const CustomWidgetDefinition& d)
    {
        return QByteArray::fromStdString(CustomCoding::writeSorted(d).dump());
    }
};

TEST_F(WidgetStoreTest, MissingFileStartsEmptyAndTheFirstSaveWritesSortedPrivateJSON)
{
    auto store = open();
    EXPECT_TRUE(store->widgets().isEmpty());
    EXPECT_TRUE(store->isHealthy());
    // Opening alone must not create the file; the first save does that.
    EXPECT_FALSE(QFile::exists(file));
    CustomWidgetDefinition d = widget(QStringLiteral("Tide"));
    d.source = CustomSource(QStringLiteral("https://example.com/a/b.json"), 900,
                            QMap<QString, QString>{{QStringLiteral("X-Key"), QStringLiteral("secret")}});
    CustomWidgetStore::SaveResult result{};
    store->add(d, &result);
    EXPECT_EQ(result, CustomWidgetStore::SaveResult::saved);
    const QByteArray written = bytes();
    EXPECT_TRUE(written.startsWith("{\n  \"schema\": 6,\n  \"widgets\": ["));
    EXPECT_TRUE(written.contains("https://example.com/a/b.json")); // "/" unescaped
    EXPECT_TRUE(written.contains("secret"));                        // headers kept here, in a private file
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask drops the file type bits from st_mode. What is left, 0600, lets the owner read and
    // write and gives group and others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Read back as another start would.
    auto again = open();
    ASSERT_EQ(again->widgets().size(), 1);
    EXPECT_EQ(again->widgets().first(), store->widgets().first());
}

// The middle entry has an id that is no UUID and a number where rows should be a list. It is
// dropped and counted while its neighbours keep their order, and the store still calls itself
// healthy because the rest could be used.
TEST_F(WidgetStoreTest, OneUnreadableEntryKeepsTheOthersAndIsCopiedAsideOncePerContent)
{
    const auto a = widget(QStringLiteral("A")), c = widget(QStringLiteral("C"));
    const QByteArray text = "{\"schema\":6,\"widgets\":[" + entry(a) + ",{\"id\":\"not a uuid\",\"rows\":7}," +
                            entry(c) + "]}";
    write(text);
    {
        auto store = open();
        ASSERT_EQ(store->widgets().size(), 2);
        EXPECT_EQ(store->widgets()[0].name, QStringLiteral("A"));
        EXPECT_EQ(store->widgets()[1].name, QStringLiteral("C"));
        EXPECT_EQ(store->unreadableCount(), 1);
        EXPECT_TRUE(store->isHealthy());
    }
    const QStringList copies = sideFiles(QStringLiteral("custom-widgets.*.partly-unreadable.json"));
    ASSERT_EQ(copies.size(), 1);
    // The time in the name is the fixture's clock, 12:00:00 on 10 March 2026, so a test can
    // predict the whole name.
    EXPECT_EQ(copies.first(), QStringLiteral("custom-widgets.2026-03-10-120000.partly-unreadable.json"));
    EXPECT_EQ(bytes(QDir(folder).filePath(copies.first())), text);
    // Later starts with the same content add no copy; the file itself is never rewritten by loading.
    clockNow = clockNow.addSecs(3600);
    // With the clock an hour on, a second copy would be named 130000 and show up beside the first.
    // At an unchanged time it could have landed on the same name, and the count of 1 would prove
    // nothing.
    open();
    open();
    EXPECT_EQ(sideFiles(QStringLiteral("custom-widgets.*.partly-unreadable.json")).size(), 1);
    EXPECT_EQ(bytes(), text);
    // A capture reads but writes no copy even for new content.
    write(text + " ");
    // The added space keeps the JSON valid but makes the content new, so a store that may write
    // would have cause for another copy. Still finding one copy shows that readOnly also covers
    // the side files.
    auto capture = open(true);
    EXPECT_EQ(capture->widgets().size(), 2);
    EXPECT_EQ(sideFiles(QStringLiteral("custom-widgets.*.partly-unreadable.json")).size(), 1);
}

// Here no list of entries can be made out, so nothing can be saved piece by piece. The store
// starts empty and unhealthy, the old bytes go to a side file, and a successful save makes it
// healthy again.
TEST_F(WidgetStoreTest, BrokenFilesAreMovedAsideAndTheStoreHealsOnTheNextSave)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The third case puts the bad byte between values, outside any entry, so no single entry can
    // be given up for it. Inside an entry's string the same kind of damage costs just that entry.
    const QList<Case> cases = {
        {"not JSON", "this is not JSON"},
        {"truncated", "{\"schema\":6,\"widgets\":[{\"id\":"},
        {"a byte that is no UTF-8 between values", QByteArray("{\"schema\":6,\"widgets\":[\xff]}")},
        {"no widgets", "{\"schema\":6}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the store file and the side files of the case before, so the count of corrupt
        // copies starts from zero each time round.
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            QFile::remove(QDir(folder).filePath(f));
        write(c.bytes);
        auto store = open();
        EXPECT_TRUE(store->widgets().isEmpty());
        EXPECT_FALSE(store->isHealthy());
        // A name of the first form also fits the second pattern and would be counted twice. A sum
        // of 1 therefore means one file, matched by the second pattern alone.
        EXPECT_EQ(sideFiles(QStringLiteral("custom-widgets.json.*.corrupt")).size() +
                      sideFiles(QStringLiteral("custom-widgets.*.corrupt")).size(),
                  1);
        store->add(widget(QStringLiteral("New")));
        EXPECT_TRUE(store->isHealthy());
        // A new store reads the file from disk, which shows that the healing save left a loadable
        // file and not just a good state in memory.
        EXPECT_EQ(open()->widgets().size(), 1);
    }
}

TEST_F(WidgetStoreTest, AByteThatIsNoUTF8CostsOnlyTheEntryHoldingIt)
{
    const auto a = widget(QStringLiteral("A")), c = widget(QStringLiteral("C"));
    QByteArray broken = entry(widget(QStringLiteral("Caf")));
    // 0xE9 opens a three-byte sequence in UTF-8, but a quote follows it, so the string is
    // malformed. The quotes around it stay intact, and the end of the entry can still be found.
    broken.replace("\"Caf\"", "\"Caf\xe9\"");
    const QByteArray text = "{\"schema\":6,\"widgets\":[" + entry(a) + "," + broken + "," + entry(c) + "]}";
    write(text);
    auto store = open();
    ASSERT_EQ(store->widgets().size(), 2);
    EXPECT_EQ(store->widgets()[0].name, QStringLiteral("A"));
    EXPECT_EQ(store->widgets()[1].name, QStringLiteral("C"));
    EXPECT_EQ(store->unreadableCount(), 1);
    EXPECT_TRUE(store->isHealthy());
    EXPECT_EQ(bytes(), text);
    EXPECT_EQ(sideFiles(QStringLiteral("custom-widgets.*.partly-unreadable.json")).size(), 1);
}

// The schema decides whether the store may write. 7 and 7.0 are too high, 6.5 is not whole, and
// "6" in quotes is a string and not a number. In each case the widget is still shown, but add()
// reports readOnly and the bytes stay the same.
TEST_F(WidgetStoreTest, ASchemaThatIsNoWholeNumberUpToSixKeepsTheFileAsItIs)
{
    for (const char* schema : {"7", "7.0", "\"7\"", "\"6\"", "6.5", "null"}) {
        SCOPED_TRACE(schema);
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            QFile::remove(QDir(folder).filePath(f));
        const QByteArray text = "{\"schema\":" + QByteArray(schema) + ",\"future\":true,\"widgets\":["
            + entry(widget(QStringLiteral("A"))) + "]}";
        write(text);
        auto store = open();
        ASSERT_EQ(store->widgets().size(), 1);
        EXPECT_TRUE(store->isReadOnly());
        CustomWidgetStore::SaveResult result{};
        store->add(widget(QStringLiteral("B")), &result);
        EXPECT_EQ(result, CustomWidgetStore::SaveResult::readOnly);
        EXPECT_EQ(bytes(), text);
    }
    // Whole numbers up to 6 are this program's own formats.
    for (const char* schema : {"6", "6.0", "4"}) {
        SCOPED_TRACE(schema);
        write("{\"schema\":" + QByteArray(schema) + ",\"widgets\":[" + entry(widget(QStringLiteral("A"))) + "]}");
        // 6.0 counts as the whole number 6, so the value matters and not its spelling. write()
        // truncates the file, so this loop needs no clearing between rounds.
        EXPECT_FALSE(open()->isReadOnly());
    }
}

// Goes through add, update and remove, since each is a separate way to a save. None may touch the
// file or start a history file beside it.
TEST_F(WidgetStoreTest, ANewerFormatIsShownButNeverRewritten)
{
    const QByteArray text = "{\"schema\":7,\"future\":true,\"widgets\":[" + entry(widget(QStringLiteral("A"))) + "]}";
    write(text);
    auto store = open();
    ASSERT_EQ(store->widgets().size(), 1);
    EXPECT_TRUE(store->isReadOnly());
    CustomWidgetStore::SaveResult result{};
    store->add(widget(QStringLiteral("B")), &result);
    EXPECT_EQ(result, CustomWidgetStore::SaveResult::readOnly);
    // A copy of a stored widget with its id kept, so update and remove are refused for the format
    // and not for an unknown id.
    auto changed = store->widgets().first();
    changed.name = QStringLiteral("Changed");
    EXPECT_EQ(store->update(changed), CustomWidgetStore::SaveResult::readOnly);
    EXPECT_EQ(store->remove(changed.id), CustomWidgetStore::SaveResult::readOnly);
    EXPECT_EQ(bytes(), text);
    EXPECT_FALSE(QFile::exists(store->historyPath()));
}

TEST_F(WidgetStoreTest, AFailedWriteKeepsTheHealthAndTellsTheCaller)
{
    write("garbage");
    // Opening has to come before the folder is made: loading moves the garbage aside, which frees
    // the path. With the file still there, mkpath could not create a folder of that name.
    auto store = open();
    ASSERT_FALSE(store->isHealthy());
    // A folder where the file should be: the write cannot replace it.
    QDir().mkpath(file);
    CustomWidgetStore::SaveResult result{};
    store->add(widget(QStringLiteral("A")), &result);
    EXPECT_EQ(result, CustomWidgetStore::SaveResult::failed);
    // Health returns only with a save that succeeded. The failed one leaves the store unhealthy
    // and reports failed through the result.
    EXPECT_FALSE(store->isHealthy());
}

// The first copy gets no number and the next one gets 3, so "X copy 2" never appears. An unknown
// id yields no copy, which leaves the original and three copies, 4 widgets in all.
TEST_F(WidgetStoreTest, CopiesAreNamedAfterTheFirstFreeNumberFromThree)
{
    auto store = open();
    const auto a = store->add(widget(QStringLiteral("X")));
    EXPECT_EQ(store->duplicate(a.id)->name, QStringLiteral("X copy"));
    EXPECT_EQ(store->duplicate(a.id)->name, QStringLiteral("X copy 3"));
    EXPECT_EQ(store->duplicate(a.id)->name, QStringLiteral("X copy 4"));
    EXPECT_FALSE(store->duplicate(QUuid::createUuid()));
    EXPECT_EQ(store->widgets().size(), 4);
}

TEST_F(WidgetStoreTest, VersionsAndBinAreCappedAndAnEqualUpdateWritesNothing)
{
    auto store = open();
    auto w = store->add(widget(QStringLiteral("V0")));
    // Each update files the state it replaces, newest first. Nine updates file V0 to V8, the cap
    // of 8 drops V0, and V9 is the current widget and not a version.
    for (int i = 1; i <= 9; ++i) {
        w.name = QStringLiteral("V%1").arg(i);
        store->update(w);
    }
    const auto versions = store->versions(w.id);
    ASSERT_EQ(versions.size(), 8);
    EXPECT_EQ(versions.first().widget.name, QStringLiteral("V8"));
    EXPECT_EQ(versions.last().widget.name, QStringLiteral("V1"));

    const QByteArray before = bytes();
    const QByteArray historyBefore = bytes(store->historyPath());
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A rewrite with the same content would pass the byte comparisons, so the modification time is
    // compared too.
    const QDateTime modified = QFileInfo(file).lastModified();
    store->update(w); // equal
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(bytes(store->historyPath()), historyBefore);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);
    EXPECT_EQ(store->versions(w.id).size(), 8);

    for (int i = 0; i < 11; ++i)
        store->remove(store->add(widget(QStringLiteral("D%1").arg(i))).id);
    // D0 to D10 make eleven deletions for a bin of ten, so the oldest, D0, falls out and the
    // newest comes first.
    ASSERT_EQ(store->history().deleted.size(), 10);
    EXPECT_EQ(store->history().deleted.first().widget.name, QStringLiteral("D10"));
    EXPECT_EQ(store->history().deleted.last().widget.name, QStringLiteral("D1"));

    // The history is read back whole at the next start; its dates count from 2001.
    auto again = open();
    EXPECT_EQ(again->history(), store->history());
    // From 1 January 2001 to 10 March 2026 are 9199 days: 9199 * 86400 + 43200 for noon UTC gives
    // 794836800 seconds.
    EXPECT_TRUE(bytes(store->historyPath()).contains("\"date\":794836800"));
}

TEST_F(WidgetStoreTest, RestoreAndRestoreDeleted)
{
    auto store = open();
    auto w = store->add(widget(QStringLiteral("A")));
    w.name = QStringLiteral("B");
    store->update(w);
    // Held by value, because restore() changes the list this version came from.
    const auto versionA = store->versions(w.id).first();
    const auto restored = store->restore(versionA);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->name, QStringLiteral("A"));
    // The state replaced by the restore is the newest version now.
    EXPECT_EQ(store->versions(w.id).first().widget.name, QStringLiteral("B"));

    store->remove(w.id);
    // Removing a widget also ends its version list; what remains is its last state in the bin.
    EXPECT_TRUE(store->versions(w.id).isEmpty());
    const auto binned = store->history().deleted.first();
    const auto back = store->restoreDeleted(binned);
    ASSERT_TRUE(back);
    // The widget comes back under its old id, so a kind built from that id is valid again.
    EXPECT_EQ(back->id, w.id);
    EXPECT_TRUE(store->history().deleted.isEmpty());
    EXPECT_FALSE(store->restoreDeleted(binned)); // not in the bin any more

    // A bin entry whose id is taken again leaves the bin and brings nothing back.
    store->remove(w.id);
    const auto again = store->history().deleted.first();
    CustomWidgetDefinition same = again.widget;
    same.name = QStringLiteral("Other");
    // The expectations below rely on add() keeping the id it is given, which puts the binned id
    // back in use.
    store->add(same);
    EXPECT_FALSE(store->restoreDeleted(again));
    EXPECT_TRUE(store->history().deleted.isEmpty());
    EXPECT_EQ(store->widgets().size(), 1);
}

TEST_F(WidgetStoreTest, ImportsRefuseNewerSchemasAndGiveNewIdsAndNames)
{
    auto store = open();
    const QString dir = home.path();
    // Writes into the home folder and not the store's data folder. The file is closed when the
    // lambda returns, so the import sees all of its bytes.
    auto put = [&](const QString& name, const QByteArray& text) {
        const QString path = QDir(dir).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    };
    // Apart from the schema the content is well formed, so the error has to name the schema. The
    // kind is invalid: the file could be read but is not accepted.
    const auto newer = store->importWidget(
        put(QStringLiteral("new.qvnidget"), "{\"schema\":7,\"name\":\"N\",\"rows\":[{\"elements\":[{\"type\":\"text\",\"text\":\"x\"}]}]}"));
    ASSERT_TRUE(std::holds_alternative<CustomWidgetStore::ImportError>(newer));
    const auto& error = std::get<CustomWidgetStore::ImportError>(newer);
    EXPECT_EQ(error.kind, CustomWidgetStore::ImportError::Kind::invalid);
    EXPECT_EQ(error.issue, CustomWidgetIssue::unsupportedSchema(7));

    // A blank name, here a space and a tab, is replaced by the file name without its suffix.
    // Importing the same file twice gives two widgets with different ids, neither being the id in
    // the file.
    CustomWidgetDefinition d = widget(QStringLiteral(" \t"));
    const QString path = put(QStringLiteral("Harbour Tide.qvnidget"), d.fileJSON(true).toUtf8());
    const auto first = store->importWidget(path);
    const auto second = store->importWidget(path);
    ASSERT_TRUE(std::holds_alternative<CustomWidgetDefinition>(first));
    ASSERT_TRUE(std::holds_alternative<CustomWidgetDefinition>(second));
    EXPECT_EQ(std::get<CustomWidgetDefinition>(first).name, QStringLiteral("Harbour Tide"));
    EXPECT_NE(std::get<CustomWidgetDefinition>(first).id, d.id);
    EXPECT_NE(std::get<CustomWidgetDefinition>(first).id, std::get<CustomWidgetDefinition>(second).id);

    QByteArray huge = d.fileJSON(true).toUtf8();
    // Trailing spaces are valid JSON, so only the size can cause the refusal. The JSON plus
    // maxImportBytes spaces is sure to exceed the limit.
    huge.append(QByteArray(CustomWidgetStore::maxImportBytes, ' '));
    const auto big = store->importWidget(put(QStringLiteral("big.qvnidget"), huge));
    ASSERT_TRUE(std::holds_alternative<CustomWidgetStore::ImportError>(big));
    EXPECT_EQ(std::get<CustomWidgetStore::ImportError>(big).kind, CustomWidgetStore::ImportError::Kind::unreadable);
    EXPECT_EQ(store->widgets().size(), 2);
}

// A kind is "custom." followed by the widget's id in lower case without braces. The lookup answers
// only for ids the store holds.
TEST_F(WidgetStoreTest, TheRegistryBridgeMakesKindsOfStoredWidgetsOnly)
{
    auto store = open();
    auto plain = store->add(widget(QStringLiteral("Plain")));
    auto narrow = widget(QStringLiteral("Narrow"));
    narrow.sizes = {WidgetSize::small, WidgetSize::wide};
    narrow = store->add(narrow);

    const auto def = store->widgetDefinition(QStringLiteral("custom.") + plain.id.toString(QUuid::WithoutBraces).toLower());
    ASSERT_TRUE(def);
    EXPECT_EQ(def->metadata.kind, plain.kind());
    EXPECT_EQ(def->metadata.displayName, QStringLiteral("Plain"));
    EXPECT_EQ(def->metadata.allowedSizes, (QList<WidgetSize>{WidgetSize::small, WidgetSize::wide, WidgetSize::large}));
    EXPECT_EQ(def->metadata.defaultSize, WidgetSize::large);
    EXPECT_EQ(def->metadata.refresh, RefreshCadence::every(1.0));
    // The plain widget allows large and defaults to it; this one allows only small and wide, so
    // its default is small.
    EXPECT_EQ(store->widgetDefinition(narrow.kind())->metadata.defaultSize, WidgetSize::small);
    // In turn: no id, a path in place of an id, a well-formed id that is not stored, and a kind
    // without the prefix.
    for (const QString& kind : {QStringLiteral("custom."), QStringLiteral("custom.../x"),
                                QStringLiteral("custom.") + QUuid::createUuid().toString(QUuid::WithoutBraces),
                                QStringLiteral("weather")})
        EXPECT_FALSE(store->widgetDefinition(kind)) << kind.toStdString();
}

// Unlike the widget file, which loses just its bad entries, a history file with one bad part is
// refused as a whole.
TEST_F(WidgetStoreTest, HistoryFilesWithMissingKeysOrImpossibleDatesAreIgnoredWhole)
{
    CustomWidgetHistory h;
    h.remember(widget(QStringLiteral("A")).sanitized(), now);
    const QByteArray good = h.encoded();
    ASSERT_TRUE(CustomWidgetHistory::decode(good));
    EXPECT_EQ(*CustomWidgetHistory::decode(good), h);
    EXPECT_FALSE(CustomWidgetHistory::decode("{\"versions\":{}}"));
    QByteArray bad = good;
    bad.replace("\"date\":794836800", "\"date\":1e300");
    // replace() changes nothing when the text is not found, so this makes sure the date was really
    // swapped. 1e300 is a valid JSON number but far beyond what a date can hold.
    ASSERT_NE(bad, good);
    EXPECT_FALSE(CustomWidgetHistory::decode(bad));
    EXPECT_FALSE(CustomWidgetHistory::decode("{\"versions\":{},\"deleted\":[{\"id\":\"x\"}]}"));
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// Two stores share one file. The first does not see the other's widget until reload(), and the
// second reload() finds nothing new and stays silent. The signal calls the lambda directly, so the
// counter is up to date when reload() returns.
TEST_F(WidgetStoreTest, AReloadFollowsTheOtherWriterAndSignalsOnlyAChange)
{
    auto mine = open();
    auto theirs = open();
    int changes = 0;
    QObject::connect(mine.get(), &CustomWidgetStore::widgetsChanged, [&] { ++changes; });
    const auto added = theirs->add(widget(QStringLiteral("Theirs")));
    ASSERT_FALSE(mine->widgetDefinition(added.kind()));
    mine->reload();
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(mine->widgets().size(), 1);
    EXPECT_TRUE(mine->widgetDefinition(added.kind())); // the registry entry is made anew
    mine->reload();
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace qv
