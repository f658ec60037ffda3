/*
 * Exercises the JSON preference file through real files in a scoped home: what is read back, what
 * is saved, and what happens when the file is damaged, too large, unwritable or changed by another
 * writer. setValue and remove act in memory at once; sync or the object's destruction carries the
 * changes to disk, so tests look at the file after one of these or open a second Preferences on
 * the same path. Helpers read and write the raw bytes behind the object's back, and damaged files
 * are looked for beside the original as .corrupt copies.
 */
#include "settings/AppPaths.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <thread>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace qv;

namespace {
QString prefsPath(const test::ScopedDataHome& home)
{
    return home.configDir() + QStringLiteral("/quorvane/defaults.json");
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// QDir::System makes the listing include pipes, one of which a test expects to be moved aside;
// QDir::Files alone would leave it out.
QStringList corruptCopies(const QString& path)
{
    return QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("defaults.*.corrupt")}, QDir::Files | QDir::System);
}
} // namespace

TEST(Preferences, TypesSurviveARestart)
{
    test::ScopedDataHome home;
    {
        // No sync() here: the values reach the second object only through what the first saves
        // when it is destroyed at the end of this block.
        Preferences p(prefsPath(home));
        p.setValue("b", true);
        p.setValue("s", QStringLiteral("true"));
        p.setValue("n", 42);
        p.setValue("d", 0.25);
        p.setValue("list", QStringList{"de", "fr"});
        p.setValue("data", QByteArray("\x00\x01\xff", 3));
        p.setValue("map", QVariantMap{{"x", 1}});
    }
    Preferences p(prefsPath(home));
    EXPECT_EQ(p.object("b").typeId(), QMetaType::Bool);
    EXPECT_EQ(p.object("s").typeId(), QMetaType::QString);
    EXPECT_EQ(p.object("s").toString(), QStringLiteral("true"));
    EXPECT_EQ(p.integerValue("n"), 42);
    EXPECT_EQ(p.doubleValue("d"), 0.25);
    EXPECT_EQ(p.stringList("list"), (QStringList{"de", "fr"}));
    EXPECT_EQ(p.dataValue("data"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(p.object("map").toMap().value("x").toInt(), 1);
}

TEST(Preferences, WrongTypedValuesReadAsTheirDefaults)
{
    test::ScopedDataHome home;
    writeRaw(prefsPath(home), R"({"list":["a",1],"text":"abc","num":"2.5","obj":{"k":true}})");
    Preferences p(prefsPath(home));
    // One number among the strings rejects the whole list, rather than dropping that entry. A
    // numeric text is still read as a double, 2.5, but abc gives 0.
    EXPECT_TRUE(p.stringList("list").isEmpty());
    EXPECT_FALSE(p.boolValue("text"));
    EXPECT_EQ(p.doubleValue("text"), 0);
    EXPECT_EQ(p.doubleValue("num"), 2.5);
    EXPECT_TRUE(p.stringValue("obj").isNull());
    EXPECT_FALSE(p.holdsBool("num"));
    EXPECT_TRUE(p.dataValue("text").isEmpty());
}

TEST(Preferences, DamagedFileIsKeptAsideAndDefaultsApply)
{
    // Three kinds of damage: a JSON text cut short, valid JSON that is not an object, and bytes
    // that are no JSON at all.
    const QList<QByteArray> damaged = {R"({"quorvane.energyMode": "sav)", "[1,2,3]", QByteArray("\x00\x01garbage", 9)};
    for (const QByteArray& bytes : damaged) {
        test::ScopedDataHome home;
        const QString path = prefsPath(home);
        writeRaw(path, bytes);
        Preferences p(path);
        EXPECT_TRUE(p.keys().isEmpty());
        const QStringList copies = corruptCopies(path);
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readAll(QFileInfo(path).absolutePath() + QLatin1Char('/') + copies[0]), bytes);
        p.setValue("quorvane.after", true);
        p.sync();
        EXPECT_TRUE(p.lastError().isEmpty());
        EXPECT_EQ(corruptCopies(path).size(), 1);
    }
}

TEST(Preferences, VolatileOverlayIsReadButNeverSaved)
{
    test::ScopedDataHome home;
    Preferences p(prefsPath(home));
    p.setValue("kept", 1);
    p.setValue("shadowed", 1);
    p.sync();
    const QByteArray before = readAll(p.filePath());

    QStringList changed;
    QObject::connect(&p, &Preferences::changed, [&](const QString& k) { changed << k; });
    p.setVolatileOverlay(true);
    p.setValue("shadowed", 2);
    p.setValue("new", QStringLiteral("x"));
    p.remove("kept");
    EXPECT_EQ(p.integerValue("shadowed"), 2);
    EXPECT_EQ(p.stringValue("new"), QStringLiteral("x"));
    EXPECT_FALSE(p.contains("kept"));
    p.sync();
    EXPECT_EQ(readAll(p.filePath()), before);
    EXPECT_EQ(changed, (QStringList{"shadowed", "new", "kept"}));

    // Ending the overlay discards its three changes: shadowed is 1 again, kept returns and new is
    // gone.
    p.setVolatileOverlay(false);
    EXPECT_EQ(p.integerValue("shadowed"), 1);
    EXPECT_TRUE(p.contains("kept"));
    EXPECT_FALSE(p.contains("new"));
}

TEST(Preferences, UnwritableFolderGivesAClearErrorAndLosesNothing)
{
    test::ScopedDataHome home;
    // A file where the folder should be: no permission bits can hide this one.
    writeRaw(home.configDir() + QStringLiteral("/blocked"), "not a folder");
    Preferences p(home.configDir() + QStringLiteral("/blocked/quorvane/defaults.json"));
    p.setValue("quorvane.x", true);
    p.sync();
    EXPECT_FALSE(p.lastError().isEmpty());
    EXPECT_TRUE(p.boolValue("quorvane.x")); // still in memory
    EXPECT_EQ(readAll(home.configDir() + QStringLiteral("/blocked")), QByteArray("not a folder"));

    // The data folder is placed under a plain file, so it cannot be created; the message has to
    // name the variable that chose it. The variable is set back to the scoped folder before the
    // last check.
    qputenv("QVX_APP_SUPPORT_DIR", (home.configDir() + QStringLiteral("/blocked/data")).toUtf8());
    QString problem;
    EXPECT_FALSE(AppPaths::checkWritable(&problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("QVX_APP_SUPPORT_DIR")));
    qputenv("QVX_APP_SUPPORT_DIR", home.dataDir().toUtf8());
    EXPECT_TRUE(AppPaths::checkWritable(&problem));
}

TEST(Preferences, FileDamagedByAnotherProgramIsNotOverwritten)
{
    test::ScopedDataHome home;
    Preferences p(prefsPath(home));
    p.setValue("quorvane.a", 1);
    p.sync();
    // Written after p has saved, so p holds good values in memory while the file on disk is
    // damaged; the next sync has to notice before it writes.
    writeRaw(p.filePath(), "{ damaged by hand");
    p.setValue("quorvane.b", 2);
    p.sync();
    // The damaged bytes were moved aside, and the new value went into a fresh file.
    const QStringList copies = corruptCopies(p.filePath());
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readAll(QFileInfo(p.filePath()).absolutePath() + QLatin1Char('/') + copies[0]), QByteArray("{ damaged by hand"));
    EXPECT_EQ(Preferences(p.filePath()).integerValue("quorvane.b"), 2);
}

TEST(Preferences, DeeplyNestedFileIsMovedAsideAndNothingCrashes)
{
    for (const int depth : {40000, 45000}) {
        test::ScopedDataHome home;
        const QString path = prefsPath(home);
        // The brackets balance, so the text is well formed and its depth is the one reason to
        // refuse it.
        const QByteArray bytes = "{\"deep\":" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
        writeRaw(path, bytes);
        {
            Preferences p(path);
            EXPECT_TRUE(p.keys().isEmpty());
            p.setValue("quorvane.after", true);
            p.sync();
            EXPECT_TRUE(p.lastError().isEmpty());
        }
        const QStringList copies = corruptCopies(path);
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readAll(QFileInfo(path).absolutePath() + QLatin1Char('/') + copies[0]), bytes);
        EXPECT_TRUE(Preferences(path).boolValue("quorvane.after"));
    }
    // A value nested too deeply to be read back is not stored either.
    test::ScopedDataHome home;
    Preferences p(prefsPath(home));
    // Each pass of the loop wraps the value in one more single-element list, so the 1 ends up 100
    // levels down.
    QVariant deep = 1;
    for (int i = 0; i < 100; ++i)
        deep = QVariantList{deep};
    p.setValue("deep", deep);
    EXPECT_FALSE(p.contains("deep"));
}

TEST(Preferences, APipeInPlaceOfTheFileNeverBlocks)
{
    test::ScopedDataHome home;
    const QString path = prefsPath(home);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    Preferences p(path); // a blocking open would wait here for ever
    EXPECT_TRUE(p.keys().isEmpty());
    EXPECT_EQ(corruptCopies(path).size(), 1);
    p.setValue("quorvane.x", 1);
    p.sync();
    EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST(Preferences, SaveKeepsEveryValueItDoesNotOwnAsItWasRead)
{
    test::ScopedDataHome home;
    const QString path = prefsPath(home);
    // Holds what a parse and rewrite could change: a null, integers too big for signed 64-bit
    // numbers, the trailing zero of 2.50, uneven spacing and an escaped letter. Apart from
    // quorvane.mine and the appended quorvane.new, the save has to carry these lines over byte for
    // byte.
    const QByteArray original = "{\n"
                                "  \"gone\": null,\n"
                                "  \"big\": 18446744073709551615,\n"
                                "  \"huge\": 99999999999999999999999,\n"
                                "  \"nested\": {\"x\": [1, 2.50, null],   \"y\": \"\\u00e9\"},\n"
                                "  \"quorvane.mine\": 1\n"
                                "}\n";
    writeRaw(path, original);
    {
        Preferences p(path);
        // A null in the file reads as absent, yet the save must keep its line.
        EXPECT_FALSE(p.contains("gone"));
        EXPECT_EQ(p.numberObject("big"), 18446744073709551615.0);
        p.sync(); // nothing changed: nothing is written
        EXPECT_EQ(readAll(path), original);
        p.setValue("quorvane.mine", 2);
        p.setValue("quorvane.new", QStringList{"a"});
        p.sync();
    }
    EXPECT_EQ(readAll(path), QByteArray("{\n"
                                        "  \"gone\": null,\n"
                                        "  \"big\": 18446744073709551615,\n"
                                        "  \"huge\": 99999999999999999999999,\n"
                                        "  \"nested\": {\"x\": [1, 2.50, null],   \"y\": \"\\u00e9\"},\n"
                                        "  \"quorvane.mine\": 2,\n"
                                        "  \"quorvane.new\": [\n"
                                        "    \"a\"\n"
                                        "  ]\n"
                                        "}\n"));

    // Another process's write since the last sync is kept beside this one's.
    Preferences p(path);
    // Both objects load the same file, then other saves first. p must apply just its own removal
    // to the file as it now stands; writing out what it loaded would erase quorvane.other.
    Preferences other(path);
    other.setValue("quorvane.other", true);
    other.sync();
    p.remove("quorvane.new");
    p.sync();
    const Preferences after(path);
    EXPECT_TRUE(after.boolValue("quorvane.other"));
    EXPECT_FALSE(after.contains("quorvane.new"));
    EXPECT_TRUE(readAll(path).contains("\"huge\": 99999999999999999999999"));
}

TEST(Preferences, FileOverTheReadCapIsLeftAsItIs)
{
    test::ScopedDataHome home;
    const QString path = prefsPath(home);
    // The braces, key and quotes add 8 bytes to the MaxFileBytes of x, so the file is just over
    // the cap. Such a file counts as too large, not as damaged: no copy is made, and the new value
    // lives in memory only.
    const QByteArray bytes = "{\"k\":\"" + QByteArray(Preferences::MaxFileBytes, 'x') + "\"}";
    writeRaw(path, bytes);
    Preferences p(path);
    EXPECT_TRUE(p.keys().isEmpty());
    p.setValue("quorvane.x", true);
    EXPECT_TRUE(p.boolValue("quorvane.x"));
    p.sync();
    EXPECT_TRUE(p.lastError().contains(QStringLiteral("too large")));
    EXPECT_TRUE(corruptCopies(path).isEmpty());
    EXPECT_EQ(readAll(path), bytes);
}

TEST(Preferences, ValuesThatWouldPassTheReadCapAreNotWritten)
{
    test::ScopedDataHome home;
    const QString path = prefsPath(home);
    Preferences p(path);
    p.setValue("quorvane.small", true);
    p.sync();
    const QByteArray before = readAll(path);
    ASSERT_FALSE(before.isEmpty());
    // The two halves together about fill the cap, and their keys and quotes take it over. The save
    // is then refused as a whole, so the earlier file survives and a later start can still read
    // it.
    const QString half(Preferences::MaxFileBytes / 2, QLatin1Char('x'));
    p.setValue("quorvane.a", half);
    p.setValue("quorvane.b", half);
    p.sync();
    EXPECT_FALSE(p.lastError().isEmpty());
    EXPECT_EQ(readAll(path), before);
    EXPECT_TRUE(Preferences(path).boolValue("quorvane.small"));
}

TEST(Preferences, UnreadableFileThatCannotBeMovedAsideIsLeftAndSaidSo)
{
    test::ScopedDataHome home;
    // A name so long that the moved-aside name cannot exist: the move fails, even for root.
    const QString path = home.configDir() + QLatin1Char('/') + QString(240, u'p') + QStringLiteral(".json");
    writeRaw(path, "{ damaged");
    // Static because the handler is a plain function pointer: its lambda can capture nothing, yet
    // may use a static local.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { messages << m; });
    {
        Preferences p(path);
        p.setValue("quorvane.x", true);
        p.sync();
        EXPECT_TRUE(p.lastError().contains(QStringLiteral("left as it is")));
    }
    // Restored after p is gone, so messages from its destruction are collected as well.
    qInstallMessageHandler(previous);
    EXPECT_EQ(readAll(path), QByteArray("{ damaged"));
    ASSERT_FALSE(messages.isEmpty());
    for (const QString& m : messages) {
        EXPECT_FALSE(m.contains(QStringLiteral("was moved aside"))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("damaged by another program"))) << m.toStdString();
    }
}

// A tile's thread reads while the main thread writes, saves and reads the file again.
TEST(Preferences, ReadsFromAnotherThreadWhileTheMainThreadWrites)
{
    test::ScopedDataHome home;
    Preferences p(prefsPath(home));
    // Set before the reader starts and not changed afterwards, so a different list seen by the
    // reader means it caught the store in a half-changed state.
    p.setValue("list", QStringList{"a", "b"});
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!done.load()) {
            const QStringList list = p.stringList("list");
            if (list != QStringList{"a", "b"})
                wrong.fetch_add(1);
            (void)p.contains(QStringLiteral("k%1").arg(list.size()));
            (void)p.keys();
        }
    });
    for (int i = 0; i < 4000; ++i) {
        // i % 97 cycles through k0 to k96, overwriting values many times. The last i below 4000
        // that 97 divides is 41 * 97 = 3977, which k0 must hold at the end.
        p.setValue(QStringLiteral("k%1").arg(i % 97), i);
        if (i % 500 == 0)
            p.sync();
        if (i % 1000 == 0)
            p.remove(QStringLiteral("k3"));
    }
    p.sync();
    // The flag ends the reader's loop, and join() must come before p goes out of scope, or the
    // thread would use a destroyed object.
    done = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(p.integerValue("k0"), 3977);
}
