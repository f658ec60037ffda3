/*
 * Checks an on-disk cache of JSON answers, one file per key, inside a temporary home that goes
 * away with the test. Writes finish apart from the call that starts them, so the tests go through
 * store, which waits before anything on disk is looked at. The cache gets its time from a member
 * of the fixture and file dates are set by hand, which makes the age limit and the order of
 * pruning exact. The last tests put pipes, links, folders and plain files where the cache expects
 * something else and look for damage outside it.
 */
#include "CustomFixture.h"
#include "support/QtPrinters.h"
#include "custom/stores/CustomAnswerCache.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

class AnswerCacheTest : public test::CustomFixture {
protected:
    // The order of these members matters: the folder's path is taken from home, and the cache is
    // built from both the folder and the clock.
    QTemporaryDir home;
    // Two levels of this path do not exist at first, so the first write has to make the parents
    // too.
    QString folder = home.filePath(QStringLiteral("data/deeper/custom-answers"));
    QDateTime clockNow = QDateTime::currentDateTimeUtc();
    // The lambda reads clockNow when it is called, so a changed member would be seen by a cache
    // that already exists.
    CustomAnswerCache cache{folder, [this] { return clockNow; }};

    static CustomJSON doc(const char* text) { return *CustomJSON::fromJSON(QByteArray(text)); }
    void store(const CustomJSON& json, const QString& key)
    {
        cache.write(json, key);
        cache.waitForWrites();
    }
    // Dates the entry itself, in whole seconds. Without the no-follow flag, dating a link would
    // change the file it points to, and the pruning test needs an old link.
    static void setModified(const QString& path, const QDateTime& at)
    {
        const timespec t{time_t(at.toSecsSinceEpoch()), 0};
        const timespec times[2] = {t, t};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Hidden and system entries are listed as well, so leftovers with a leading dot or broken
    // links would show up in the count.
    QStringList entries() const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(AnswerCacheTest, NamesAreTheKeysDigest)
{
    const QString a = CustomAnswerCache::fileName(QStringLiteral("https://x.test/a~json"));
    // 64 hex digits and the five characters of ".json" make 69.
    EXPECT_EQ(a.size(), 69);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}\\.json$")).match(a).hasMatch());
    EXPECT_EQ(a, CustomAnswerCache::fileName(QStringLiteral("https://x.test/a~json")));
    EXPECT_NE(a, CustomAnswerCache::fileName(QStringLiteral("https://x.test/b~json")));
    // A long key full of slashes could not be a file name itself; the digest keeps the length
    // fixed.
    EXPECT_EQ(CustomAnswerCache::fileName(QString(10000, u'/')).size(), 69);
    EXPECT_EQ(CustomAnswerCache::fileName(QString()), QStringLiteral(
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855.json"));
}

TEST_F(AnswerCacheTest, WritesPrivatelyAndReadsBack)
{
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing is made before the first write";
    store(doc(R"({"b":[1,2],"a":"x"})"), QStringLiteral("k"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(cache.file(QStringLiteral("k"))).constData(), &st), 0);
    // Only the owner may read or write an answer, and only the owner may enter the folder.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The answer went in with b before a. The size matches the compact text with its keys sorted,
    // and no line break at the end.
    EXPECT_EQ(QFile(cache.file(QStringLiteral("k"))).size(), qint64(strlen(R"({"a":"x","b":[1,2]})")));
    EXPECT_EQ(cache.read(QStringLiteral("k"), clockNow), doc(R"({"a":"x","b":[1,2]})"));
    EXPECT_FALSE(cache.read(QStringLiteral("other"), clockNow));

    // A top-level string written by another hand is read back; an answer
    // that is no object or array deletes the key's file.
    writeFile(cache.file(QStringLiteral("s")), "\"just text\"");
    EXPECT_EQ(cache.read(QStringLiteral("s"), clockNow), doc("\"just text\""));
    for (const char* scalar : {"\"text\"", "12", "true", "null"}) {
        // Puts a file there first; otherwise its absence after the scalar would prove nothing.
        store(doc("[1]"), QStringLiteral("k"));
        ASSERT_TRUE(QFileInfo::exists(cache.file(QStringLiteral("k"))));
        store(doc(scalar), QStringLiteral("k"));
        EXPECT_FALSE(QFileInfo::exists(cache.file(QStringLiteral("k")))) << scalar;
    }
}

TEST_F(AnswerCacheTest, SizeAndAgeLimits)
{
    // ["xxx…"]: four bytes around the text.
    const auto sized = [](qint64 bytes) {
        return CustomJSON(nlohmann::json::array({std::string(size_t(bytes - 4), 'x')}));
    };
    // The cap is inclusive: exactly maxBytes is kept and read back. One byte more is not merely
    // refused, it also removes the smaller answer stored before under the same key.
    store(sized(CustomAnswerCache::maxBytes), QStringLiteral("big"));
    EXPECT_EQ(QFile(cache.file(QStringLiteral("big"))).size(), CustomAnswerCache::maxBytes);
    EXPECT_TRUE(cache.read(QStringLiteral("big"), clockNow));
    store(sized(CustomAnswerCache::maxBytes + 1), QStringLiteral("big"));
    EXPECT_FALSE(QFileInfo::exists(cache.file(QStringLiteral("big"))));

    // A file over the cap, written by another hand, is neither read nor deleted.
    writeFile(cache.file(QStringLiteral("huge")), "[\"" + QByteArray(int(CustomAnswerCache::maxBytes), 'x') + "\"]");
    EXPECT_FALSE(cache.read(QStringLiteral("huge"), clockNow));
    EXPECT_TRUE(QFileInfo::exists(cache.file(QStringLiteral("huge"))));
    // Cut-off JSON counts as no answer.
    writeFile(cache.file(QStringLiteral("broken")), "{\"a\":");
    EXPECT_FALSE(cache.read(QStringLiteral("broken"), clockNow));

    store(doc("{}"), QStringLiteral("aged"));
    // Cut to whole seconds to match what setModified writes; a leftover fraction would shift the
    // two checks below off the edge.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(clockNow.toSecsSinceEpoch() - 100, QTimeZone::utc());
    setModified(cache.file(QStringLiteral("aged")), at);
    // An age of exactly maxAgeSeconds is still read, one second more is not. The time passed to
    // read decides here, not the cache's clock.
    EXPECT_TRUE(cache.read(QStringLiteral("aged"), at.addSecs(CustomAnswerCache::maxAgeSeconds)));
    EXPECT_FALSE(cache.read(QStringLiteral("aged"), at.addSecs(CustomAnswerCache::maxAgeSeconds + 1)));
}

TEST_F(AnswerCacheTest, AnswerTooDeepForTheValueLanguageIsNotStored)
{
    // Starts from one empty array and wraps it maxDepth + 5 times, well past the limit.
    nlohmann::json deep = nlohmann::json::array();
    for (int i = 0; i < CustomJSON::maxDepth + 5; ++i)
        deep = nlohmann::json::array({std::move(deep)});
    // Seeds an answer, so the test shows that one which cannot be stored also takes the old one
    // away.
    store(doc("[1]"), QStringLiteral("deep"));
    store(CustomJSON(std::move(deep)), QStringLiteral("deep"));
    EXPECT_FALSE(QFileInfo::exists(cache.file(QStringLiteral("deep"))));
    store(doc("[1]"), QStringLiteral("nan"));
    // The JSON library would write a NaN as null, so storing it would quietly change the answer.
    store(CustomJSON(nlohmann::json::array({std::nan("")})), QStringLiteral("nan"));
    EXPECT_FALSE(QFileInfo::exists(cache.file(QStringLiteral("nan")))) << "JSON cannot hold it";
    // By default the JSON library throws when it has to write text that is not UTF-8; the write
    // has to end without a file instead.
    store(CustomJSON(nlohmann::json::array({std::string("\xff\xfe")})), QStringLiteral("bytes"));
    EXPECT_FALSE(QFileInfo::exists(cache.file(QStringLiteral("bytes")))) << "not UTF-8";
}

TEST_F(AnswerCacheTest, PruneOrder)
{
    // 59 entries dated 0 to 58 seconds back and the two ties make 61, one over the limit of 60, so
    // exactly one has to go.
    const QDateTime t = utc(2026, 3, 10);
    QList<CustomAnswerCache::Listed> listing;
    for (int i = 0; i < 59; ++i)
        listing.append({QStringLiteral("n%1").arg(i), t.addSecs(-i)});
    // Two of equal dates at the border: the later listed goes.
    listing.append({QStringLiteral("tieFirst"), t.addSecs(-100)});
    listing.append({QStringLiteral("tieSecond"), t.addSecs(-100)});
    EXPECT_EQ(CustomAnswerCache::pruned(listing, t), QStringList{"tieSecond"});
    // Three entries are far below the count limit, so age alone decides here. No date counts as
    // older than any date: "undated" is listed first but comes out last, after "stale".
    const QList<CustomAnswerCache::Listed> aged{{QStringLiteral("undated"), std::nullopt},
                                                {QStringLiteral("stale"), t.addSecs(-CustomAnswerCache::maxAgeSeconds - 1)},
                                                {QStringLiteral("justFresh"), t.addSecs(-CustomAnswerCache::maxAgeSeconds)}};
    EXPECT_EQ(CustomAnswerCache::pruned(aged, t), (QStringList{"stale", "undated"}));
}

TEST_F(AnswerCacheTest, The61stKeyPrunesTheOldestAndFoldersAreLeftAlone)
{
    for (int i = 0; i < 60; ++i) {
        store(doc("[1]"), QStringLiteral("key %1").arg(i));
        // Files written in quick succession may share a date, so each gets its own: key 0 is the
        // oldest, key 59 the newest.
        setModified(cache.file(QStringLiteral("key %1").arg(i)), clockNow.addSecs(-1000 + i));
    }
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("sub/inner")));
    writeFile(folder + QStringLiteral("/sub/inner/keep.json"), "[]");
    // A year old, the folder would be the first to go if folders took part in pruning.
    setModified(folder + QStringLiteral("/sub"), clockNow.addYears(-1));
    const QString outside = home.filePath(QStringLiteral("outside.json"));
    writeFile(outside, "[]");
    store(doc("[2]"), QStringLiteral("key 60"));
    EXPECT_EQ(entries().size(), 61) << "60 answers and the folder";
    EXPECT_FALSE(QFileInfo::exists(cache.file(QStringLiteral("key 0"))));
    EXPECT_TRUE(QFileInfo::exists(cache.file(QStringLiteral("key 1"))));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/sub/inner/keep.json")));

    // A link counts and goes like a file; what it points to stays.
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(folder + "/.stray").constData()), 0);
    // The folder now holds key 1 to key 60 and the link. Key 61 makes 62 entries, so two go: the
    // link as the oldest, then key 1.
    setModified(folder + QStringLiteral("/.stray"), clockNow.addYears(-1));
    store(doc("[3]"), QStringLiteral("key 61"));
    // Asks about the link itself, since a plain check for existence would follow it.
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/.stray")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(cache.file(QStringLiteral("key 1"))));
    EXPECT_TRUE(QFileInfo::exists(cache.file(QStringLiteral("key 2"))));
}

TEST_F(AnswerCacheTest, NeverOpensOrFollowsWhatIsNotAFile)
{
    // The first write creates the folder that the next lines put things into.
    store(doc("[1]"), QStringLiteral("seed"));
    const QString outside = home.filePath(QStringLiteral("outside.json"));
    writeFile(outside, "[\"outside\"]");
    // Opening a pipe for reading normally waits until someone writes to it, so a careless read
    // would hang here; the timer also catches a long wait.
    ASSERT_EQ(::mkfifo(QFile::encodeName(cache.file(QStringLiteral("fifo"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(cache.file(QStringLiteral("dir"))));
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(),
                        QFile::encodeName(cache.file(QStringLiteral("link"))).constData()), 0);
    QElapsedTimer timer;
    timer.start();
    for (const char* key : {"fifo", "dir", "link"})
        EXPECT_FALSE(cache.read(QString::fromLatin1(key), clockNow)) << key;
    EXPECT_LT(timer.elapsed(), 1000);
    // Writing over the link replaces the link, never the file it names.
    store(doc("[\"mine\"]"), QStringLiteral("link"));
    EXPECT_FALSE(QFileInfo(cache.file(QStringLiteral("link"))).isSymLink());
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[\"outside\"]"));
    // A folder under an answer's name is never removed by a failed write.
    store(doc("3"), QStringLiteral("dir"));
    // A bare 3 is no object or array, so this write asks for the key's entry to be deleted, and a
    // folder has to survive that too.
    EXPECT_TRUE(QFileInfo(cache.file(QStringLiteral("dir"))).isDir());
}

TEST_F(AnswerCacheTest, AFolderThatIsAFileOrALinkTakesNothing)
{
    const QString elsewhere = home.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // 70 files are more than the limit of 60, so pruning through the link would show as a lower
    // count, and a write through it as a higher one.
    for (int i = 0; i < 70; ++i)
        writeFile(elsewhere + QStringLiteral("/f%1").arg(i), "[]");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(folder).constData()), 0);
    store(doc("[1]"), QStringLiteral("k"));
    // The array tries the writing path, the bare number the deleting one.
    store(doc("1"), QStringLiteral("k"));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files).size(), 70);
    // The name and the JSON are both right, so the link is the only reason left for a miss.
    writeFile(elsewhere + "/" + CustomAnswerCache::fileName(QStringLiteral("k")), "[5]");
    EXPECT_FALSE(cache.read(QStringLiteral("k"), clockNow)) << "a linked folder is not read either";

    // Removes only the link, which frees the name for a plain file.
    ASSERT_EQ(::unlink(QFile::encodeName(folder).constData()), 0);
    writeFile(folder, "a file where the folder belongs");
    store(doc("[1]"), QStringLiteral("k"));
    EXPECT_TRUE(QFileInfo(folder).isFile());
    EXPECT_EQ(QFileInfo(folder).size(), qint64(strlen("a file where the folder belongs")));
}

} // namespace
} // namespace qv
