/*
 * Checks how folder entries are classified and sorted, and how FolderWatcher lists a folder and
 * follows it on disk. The kind and sort tests work on made-up entries and need no files; the
 * others use temporary folders and real changes. Listings reach a watcher some time after watch()
 * or a change, so the tests poll through holds() or waitUntil(), and use a condition that is never
 * true as a plain pause where something must not happen.
 */
#include "services/files/FolderWatcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/TestEnv.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qv;

namespace {

// The path is made up and nothing has to exist there. A default QDateTime is invalid and stands
// for an unknown date. Mind that `dir` is the last parameter but comes before the size in
// FolderEntry.
FolderEntry fileEntry(const QString& name, qint64 size = 0, const QDateTime& modified = {}, bool dir = false)
{
    return {QUrl::fromLocalFile(QStringLiteral("/tmp/x/") + name), name, dir, size, modified};
}

QStringList names(const QList<FolderEntry>& entries)
{
    QStringList out;
    for (const FolderEntry& e : entries)
        out << e.name;
    return out;
}

// Writes one byte by default. An existing file is emptied first.
void touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Waits for the watcher to hold `wanted` names (in any order), 2 s at most.
bool holds(const FolderWatcher& w, QStringList wanted)
{
    // Both sides are sorted and compared as whole lists, so a name too many fails just like a
    // missing one.
    wanted.sort();
    return qv::test::waitUntil(
        [&] {
            QStringList got = names(w.entries());
            got.sort();
            return got == wanted;
        },
        2000);
}

} // namespace

TEST(FolderKinds, KindComesFromTheDirectoryFlagThenTheLowerCasedExtension)
{
    // ".bashrc" and "trailing." show that a leading dot starts no extension and that an empty one
    // counts for nothing. A directory called Pictures.png stays a folder because the flag is
    // looked at first.
    const struct {
        const char* name;
        bool dir;
        FolderKind kind;
    } cases[] = {
        {"Photo.JPG", false, FolderKind::image},   {"archive.tar.gz", false, FolderKind::archive},
        {"Makefile", false, FolderKind::other},    {"README", false, FolderKind::other},
        {"notes.md", false, FolderKind::document}, {"clip.webm", false, FolderKind::video},
        {"song.flac", false, FolderKind::audio},   {"Pictures.png", true, FolderKind::folder},
        {".bashrc", false, FolderKind::other},     {"trailing.", false, FolderKind::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderKinds::of(fileEntry(QString::fromUtf8(c.name), 1, {}, c.dir)), c.kind) << c.name;
    EXPECT_EQ(FolderKinds::fromString(QStringLiteral("image")), FolderKind::image);
    // Stored names are matched by case, unlike file extensions, and an unknown one gives an empty
    // result instead of a default.
    EXPECT_FALSE(FolderKinds::fromString(QStringLiteral("Image")));
    EXPECT_FALSE(FolderSorts::fromString(QStringLiteral("pdf")));
}

TEST(FolderSorts, OrdersAreStableWithNumbersByValueAndNameAsTieBreak)
{
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1000), t1 = QDateTime::fromSecsSinceEpoch(2000);
    // file10.txt stands before File2.txt here and both have size 5, so wherever they tie, the
    // swapped result shows that the name decides and not the input order.
    const QList<FolderEntry> list{fileEntry("file10.txt", 5, t0), fileEntry("File2.txt", 5, t1), fileEntry("b.png", 9, t0),
                                  fileEntry("Sub", 0, {}, true), fileEntry("a.zip", 1, t1)};
    // Case is ignored and digits count as a number, so File2 comes before file10. Folders are not
    // grouped: Sub stands last because of its letter.
    EXPECT_EQ(names(FolderWatcher::sorted(list, FolderSort::name)),
              (QStringList{"a.zip", "b.png", "File2.txt", "file10.txt", "Sub"}));
    // Largest first: 9, then the two of 5 by name, then 1, and the folder with 0.
    EXPECT_EQ(names(FolderWatcher::sorted(list, FolderSort::size)),
              (QStringList{"b.png", "File2.txt", "file10.txt", "a.zip", "Sub"}));
    // Unknown dates come last.
    EXPECT_EQ(names(FolderWatcher::sorted(list, FolderSort::newest)),
              (QStringList{"a.zip", "File2.txt", "b.png", "file10.txt", "Sub"}));
    // Folders lead, then images, documents and archives.
    EXPECT_EQ(names(FolderWatcher::sorted(list, FolderSort::kind)),
              (QStringList{"Sub", "b.png", "File2.txt", "file10.txt", "a.zip"}));
}

TEST(FolderWatcher, ListsDirectChildrenWithoutHiddenOnesAndRefusesWhatIsNoFolder)
{
    QTemporaryDir dir;
    touch(dir.filePath("a.txt"), "hello");
    touch(dir.filePath(".hidden"));
    QDir(dir.path()).mkpath("sub/deeper");
    touch(dir.filePath("sub/inner.txt"));
    // A name with a line break and one that is not UTF-8.
    touch(dir.filePath("two\nlines"));
    touch(QFile::decodeName(QByteArray(QFile::encodeName(dir.path())) + "/bad-\xff"));

    const FolderWatcher::Listing l = FolderWatcher::list(dir.path());
    ASSERT_TRUE(l.readable);
    QStringList got = names(l.entries);
    got.sort();
    // The four are a.txt, sub, the name with the line break and the one starting with "bad-". The
    // hidden file and what lies inside sub do not count.
    EXPECT_EQ(got.size(), 4);
    EXPECT_TRUE(got.contains("a.txt") && got.contains("sub") && got.contains("two\nlines"));
    for (const FolderEntry& e : l.entries) {
        if (e.name == "a.txt") {
            EXPECT_EQ(e.size, 5);
        } else if (e.name == "sub") {
            // A directory reports size 0, whatever it contains.
            EXPECT_TRUE(e.isDirectory && e.size == 0);
        }
    }

    // The listing stops at its limit and says that there is more; exactly
    // the limit is the whole folder.
    const FolderWatcher::Listing cut = FolderWatcher::list(dir.path(), 2);
    EXPECT_EQ(cut.entries.size(), 2);
    EXPECT_TRUE(cut.cut);
    EXPECT_FALSE(l.cut);
    // Four entries at a limit of four: reaching the limit alone must not count as cut.
    EXPECT_FALSE(FolderWatcher::list(dir.path(), 4).cut);

    // A file, a FIFO (never opened), a missing or relative path: unreadable.
    const QByteArray fifo = QFile::encodeName(dir.filePath("pipe"));
    // Made after the counts above, which rely on four visible children. Opening a FIFO for reading
    // would block the test.
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    // "sub" is refused for being relative, although the folder has a child of that name, and "~"
    // is not expanded to the home directory.
    for (const QString& path : {dir.filePath("a.txt"), dir.filePath("pipe"), dir.filePath("missing"), QStringLiteral("sub"),
                                QStringLiteral("~")})
        EXPECT_FALSE(FolderWatcher::list(path).readable) << path.toStdString();
    // Only a path with nothing at it is missing (a dangling link too); a file is there but no folder.
    QFile::link(dir.filePath("gone"), dir.filePath("dangling"));
    EXPECT_TRUE(FolderWatcher::list(dir.filePath("missing")).missing);
    EXPECT_TRUE(FolderWatcher::list(dir.filePath("dangling")).missing);
    EXPECT_FALSE(FolderWatcher::list(dir.filePath("a.txt")).missing);
    FolderWatcher watcher;
    watcher.watch(dir.filePath("missing"));
    // There is no wait after watch(): for a path that cannot be listed, the state is already right
    // when the call returns.
    EXPECT_TRUE(!watcher.isReadable() && watcher.isMissing());
    watcher.watch(dir.filePath("a.txt"));
    EXPECT_TRUE(!watcher.isReadable() && !watcher.isMissing());

    // /proc lists like any folder, within the bound.
    const FolderWatcher::Listing proc = FolderWatcher::list(QStringLiteral("/proc"), 50);
    // The processes in /proc come and go, so only the bound is checked and no names.
    EXPECT_TRUE(proc.readable);
    EXPECT_LE(proc.entries.size(), 50);
}

TEST(FolderWatcher, FollowsCreationsAndDeletionsAndReportsARemovedFolder)
{
    QTemporaryDir root;
    const QString path = root.filePath("watched");
    QDir().mkpath(path);
    touch(path + "/one.txt");
    FolderWatcher w;
    w.watch(path);
    ASSERT_TRUE(holds(w, {"one.txt"}));
    EXPECT_TRUE(w.isWatching());

    touch(path + "/two.txt");
    EXPECT_TRUE(holds(w, {"one.txt", "two.txt"}));
    // The number of entries stays at two, so a change of count alone would not reveal a rename.
    // Each step waits for its listing before the next one starts.
    QFile::rename(path + "/one.txt", path + "/renamed.txt");
    EXPECT_TRUE(holds(w, {"renamed.txt", "two.txt"}));
    QFile::remove(path + "/two.txt");
    EXPECT_TRUE(holds(w, {"renamed.txt"}));

    QDir(path).removeRecursively();
    EXPECT_TRUE(qv::test::waitUntil([&] { return !w.isReadable(); }, 2000));
    // The old entries are dropped with the folder instead of being shown on.
    EXPECT_TRUE(w.entries().isEmpty());

    // Made again: noticed once the tile watches again after a stop.
    QDir().mkpath(path);
    touch(path + "/back.txt");
    w.stop();
    w.watch(path);
    EXPECT_TRUE(holds(w, {"back.txt"}));
    EXPECT_TRUE(w.isReadable());
}

TEST(FolderWatcher, AFolderThatIsNotThereIsWaitedForAndFollowedWhenItComesAndGoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Desktop");
    FolderWatcher watcher;
    watcher.watch(path);
    EXPECT_TRUE(watcher.isMissing());
    // Watching and missing go together: the watcher is active although there is no folder yet.
    EXPECT_TRUE(watcher.isWatching());
    ASSERT_TRUE(QDir(dir.path()).mkdir("Desktop"));
    ASSERT_TRUE(test::waitUntil([&] { return watcher.isReadable(); }, 3000));
    EXPECT_FALSE(watcher.isMissing());
    // Watched itself now: a file made in it is listed.
    touch(path + "/new.txt");
    ASSERT_TRUE(test::waitUntil([&] { return watcher.entries().size() == 1; }, 3000));
    // Gone again, then back: each is seen.
    QDir(path).removeRecursively();
    ASSERT_TRUE(test::waitUntil([&] { return watcher.isMissing(); }, 3000));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Desktop"));
    // The new folder must come up empty; new.txt from the deleted one must not return.
    EXPECT_TRUE(test::waitUntil([&] { return watcher.isReadable() && watcher.entries().isEmpty(); }, 3000));
    watcher.stop();
    EXPECT_FALSE(watcher.isWatching());
}

TEST(FolderWatcher, AnEmptyPathEmptiesAndAResultForAnOldPathIsDropped)
{
    QTemporaryDir a, b;
    touch(a.filePath("from-a"));
    touch(b.filePath("from-b"));
    FolderWatcher w;
    w.watch(a.path());
    // Changed before the first listing could arrive: only b's is applied.
    w.watch(b.path());
    ASSERT_TRUE(holds(w, {"from-b"}));
    // Gives a late listing of the first folder 50 ms to arrive and do harm before the names are
    // compared again.
    qv::test::waitUntil([] { return false; }, 50);
    EXPECT_EQ(names(w.entries()), QStringList{"from-b"});

    w.watch(QString());
    EXPECT_TRUE(w.entries().isEmpty());
    // Having no path is not an error, so the watcher counts as readable while it shows nothing and
    // watches nothing.
    EXPECT_TRUE(w.isReadable());
    EXPECT_FALSE(w.isWatching());
}

TEST(FolderWatcher, ABurstOfChangesGivesOneListing)
{
    QTemporaryDir dir;
    FolderWatcher w;
    w.watch(dir.path());
    ASSERT_TRUE(qv::test::waitUntil([&] { return w.isWatching(); }, 1000));
    // Lets the first listing and its signal pass before the counter is connected; otherwise it
    // could be counted with the burst.
    qv::test::waitUntil([] { return false; }, 300);
    int published = 0;
    QObject::connect(&w, &FolderWatcher::changed, [&] { ++published; });
    for (int i = 0; i < 10; ++i)
        touch(dir.filePath(QStringLiteral("f%1").arg(i)));
    EXPECT_TRUE(qv::test::waitUntil([&] { return w.entries().size() == 10; }, 2000));
    // The tenth entry may be there before a surplus second listing is, so the count is taken only
    // after another 300 ms.
    qv::test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(published, 1);
}
