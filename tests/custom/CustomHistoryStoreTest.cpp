/*
 * Exercises a store that sums samples into time buckets per key and span and keeps them in one
 * JSON file. record is given its time, so the tests step through hours and days without waiting;
 * values returns the average of each bucket, and buckets the start, sum and count behind it.
 * Writing is throttled, which is why many checks compare the file's bytes before and after a call
 * rather than the values in memory. The loading tests put a file in place first and then build
 * another store on the same path.
 */
#include "CustomFixture.h"
#include "support/QtPrinters.h"
#include "custom/stores/CustomHistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <limits>
#include <sys/stat.h>

namespace qv {
namespace {

using Span = CustomHistoryStore::Span;

class HistoryTest : public test::CustomFixture {
protected:
    // Declaration order matters: path is built from home, and history from path. Destruction runs
    // backwards, so the store is gone before the temporary directory is removed.
    QTemporaryDir home;
    QString path = home.filePath(QStringLiteral("custom-history.json"));
    CustomHistoryStore history{path};
    // 2026-03-10 12:00:00 UTC is a multiple of 300 s and of an hour.
    const QDateTime t = now;

    // A file that is not there reads as empty bytes, so isEmpty() on the result also covers the
    // case that nothing was written yet.
    QByteArray file() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // ASSERT_TRUE returns from the function it stands in, so this has to be void. The QFile closes
    // at the end of the scope, which hands the bytes to the file system before a store reads them.
    static void write(const QString& at, const QByteArray& bytes)
    {
        QFile f(at);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList corrupt() const
    {
        return QDir(home.path()).entryList({QStringLiteral("custom-history.*.corrupt")}, QDir::Files);
    }
};

TEST_F(HistoryTest, BucketsOnEitherSideOfABorder)
{
    // 11:59:59 still belongs to the bucket of 11:55. 12:00:00 and 12:04:59 share the next one,
    // whose average is (20 + 30) / 2 = 25.
    history.record(10, QStringLiteral("w|cpu"), Span::day, t.addSecs(-1));
    history.record(20, QStringLiteral("w|cpu"), Span::day, t);
    history.record(30, QStringLiteral("w|cpu"), Span::day, t.addSecs(299));
    EXPECT_EQ(history.values(QStringLiteral("w|cpu"), Span::day), (QList<double>{10, 25}));
    EXPECT_EQ(history.buckets(QStringLiteral("w|cpu"), Span::day).last(), (CustomHistoryStore::Bucket{double(t.toSecsSinceEpoch()), 50, 2}));
    // 12:05 is no whole hour: both sides of it fall in one week bucket.
    const QDateTime five = t.addSecs(300);
    history.record(1, QStringLiteral("k"), Span::week, five.addSecs(-1));
    history.record(3, QStringLiteral("k"), Span::week, five);
    EXPECT_EQ(history.values(QStringLiteral("k"), Span::week), QList<double>{2});
    // Month buckets start at midnight UTC.
    history.record(1, QStringLiteral("m"), Span::month, utc(2026, 3, 10, 23, 59, 59));
    history.record(2, QStringLiteral("m"), Span::month, utc(2026, 3, 11));
    EXPECT_EQ(history.buckets(QStringLiteral("m"), Span::month).last().start, double(utc(2026, 3, 11).toSecsSinceEpoch()));
    EXPECT_TRUE(history.values(QStringLiteral("unknown"), Span::day).isEmpty());
}

TEST_F(HistoryTest, EachSpanKeepsItsCountOfBuckets)
{
    // Bucket width in seconds and the number of buckets kept: 288 times 300 s is one day, 168
    // hours are one week, and the month holds 31 days.
    const std::tuple<Span, int, int> cases[] = {{Span::day, 300, 288}, {Span::week, 3600, 168}, {Span::month, 86400, 31}};
    for (const auto& [span, width, kept] : cases) {
        // Twelve buckets more than fit, so the twelve oldest must go. The distance checked below
        // then shows that the newest run is left: for day it is 300 * 287 = 86100 s.
        for (int i = 0; i < kept + 12; ++i)
            history.record(i, QStringLiteral("s"), span, t.addSecs(qint64(i) * width));
        const auto buckets = history.buckets(QStringLiteral("s"), span);
        ASSERT_EQ(buckets.size(), kept) << CustomHistory::rawValue(span).toStdString();
        EXPECT_EQ(buckets.last().start - buckets.first().start, double(width) * (kept - 1));
    }
}

TEST_F(HistoryTest, SavesAtMostEveryTwoMinutes)
{
    history.record(1, QStringLiteral("k"), Span::day, t);
    EXPECT_FALSE(file().isEmpty()) << "the first record saves at once";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QByteArray first = file();
    // 119 s after the save the new sample stays in memory and the file keeps its bytes; at 120 s
    // the next save is due.
    history.record(2, QStringLiteral("k"), Span::day, t.addSecs(119));
    EXPECT_EQ(file(), first);
    history.record(3, QStringLiteral("k"), Span::day, t.addSecs(120));
    EXPECT_NE(file(), first);
    history.record(4, QStringLiteral("k"), Span::day, t.addSecs(130));
    const QByteArray before = file();
    history.save(); // as the application does at quit
    EXPECT_NE(file(), before);
    // The four samples share the bucket of 12:00, so sum is 1 + 2 + 3 + 4. The comparison is byte
    // for byte and pins the key form, the order of the fields, and start and sum being written as
    // doubles.
    EXPECT_EQ(file(), QByteArray(R"({"k|day":[{"count":4,"start":1773144000.0,"sum":10.0}]})"));

    // 500 s lies in a later bucket, so a bad sample let in would open a second one, and the size
    // check at the end of the test would see it.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        history.record(bad, QStringLiteral("k"), Span::day, t.addSecs(500));
    history.record(1e308, QStringLiteral("big"), Span::day, t.addSecs(131));
    history.record(1e308, QStringLiteral("big"), Span::day, t.addSecs(132));
    EXPECT_EQ(history.values(QStringLiteral("big"), Span::day), QList<double>{1e308}) << "a sum may not overflow";
    EXPECT_EQ(history.values(QStringLiteral("k"), Span::day).size(), 1);
}

TEST_F(HistoryTest, DiscardSavesAtOnceOnlyWhenSomethingWent)
{
    QDateTime clockNow = t;
    // discard is given no time and goes by this clock. The lambda holds clockNow by reference, so
    // assigning to it moves the store's time.
    history.setClock([&] { return clockNow; });
    history.record(1, QStringLiteral("w1|a"), Span::day, t);
    history.record(1, QStringLiteral("w2|a"), Span::day, t.addSecs(1));
    const QByteArray before = file();
    history.discard(QStringLiteral("w3|"));
    EXPECT_EQ(file(), before);
    clockNow = t.addSecs(10);
    history.discard(QStringLiteral("w1|"));
    // The save writes the whole state, so the w2 sample, held back by the throttle until now,
    // appears together with the removal of w1.
    EXPECT_EQ(file(), QByteArray(R"({"w2|a|day":[{"count":1,"start":1773144000.0,"sum":1.0}]})"));
    history.record(5, QStringLiteral("w2|a"), Span::day, t.addSecs(129));
    EXPECT_EQ(file().count("\"count\":2"), 0) << "saved 119 s after the discard: not yet";
    history.record(5, QStringLiteral("w2|a"), Span::day, t.addSecs(130));
    // Now 120 s have passed since the discard, and the bucket holds the samples from 1, 129 and
    // 130 s.
    EXPECT_EQ(file().count("\"count\":3"), 1);
}

TEST_F(HistoryTest, LoadsCutsAndMovesAFileThatIsNoJSONAside)
{
    QByteArray many = "{\"k|day\":[";
    for (int i = 0; i < 400; ++i)
        many += QByteArray(i ? "," : "") + "{\"start\":" + QByteArray::number(i * 300) + ",\"sum\":" + QByteArray::number(i)
                + ",\"count\":1}";
    many += "]}";
    write(path, many);
    CustomHistoryStore loaded(path);
    const auto values = loaded.values(QStringLiteral("k"), Span::day);
    // Of the entries 0 to 399 the newest 288 stay, so the first one left is 400 - 288 = 112.
    ASSERT_EQ(values.size(), 288);
    EXPECT_EQ(values.first(), 112);
    EXPECT_TRUE(corrupt().isEmpty());

    // A number past the range of a double is no JSON the reader takes.
    const QByteArray bad[] = {"[]", "{", "\"k\"", R"({"k|day":[{"start":0,"sum":1e999,"count":1}]})",
                              QByteArray(5 * 1024 * 1024, ' ') + "{}"};
    int moved = 0;
    // The last text is valid JSON behind five megabytes of spaces, so its size alone gets it moved
    // aside. Each round must leave one more corrupt file, which means that the names may not
    // collide even when the moves follow quickly.
    for (const QByteArray& bytes : bad) {
        write(path, bytes);
        CustomHistoryStore h(path);
        EXPECT_TRUE(h.values(QStringLiteral("k"), Span::day).isEmpty()) << bytes.left(60).constData();
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(corrupt().size(), ++moved) << "moved aside whole, never overwritten";
        h.record(1, QStringLiteral("k"), Span::day, t);
        EXPECT_TRUE(QFileInfo::exists(path));
        QFile::remove(path);
    }
    for (const QString& name : corrupt()) {
        QFile f(home.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_GT(f.size(), 0);
    }
}

// Bad entries are left out as the file is read; what reads stays, and the
// series once written under "<lower-case id>.<row>.<index>" reads under the
// key the runtime records with.
TEST_F(HistoryTest, ReadsWhatItCanOfAFileAndTheOldFormOfKeys)
{
    const QByteArray file = R"({
      "k|day": [{"start": 0, "sum": 1}, {"start": 300, "sum": 2, "count": 1.5}, {"start": "600", "sum": 3, "count": 1},
                {"start": 900, "sum": 4, "count": -2}, {"start": 1200, "sum": 5, "count": 0},
                {"start": 1800, "sum": 12, "count": 3}, 7, null],
      "group|day": {"start": 0},
      "empty|day": [{"start": 0, "sum": 1}],
      "abcdef01-2345-6789-abcd-ef0123456789.2.0|week": [{"start": 3600, "sum": 8, "count": 2}],
      "ABCDEF01-2345-6789-ABCD-EF0123456789|3|1|day": [{"start": 300, "sum": 1, "count": 1}],
      "abcdef01-2345-6789-abcd-ef0123456789.3.1|day": [{"start": 300, "sum": 99, "count": 1}]
    })";
    write(path, file);
    CustomHistoryStore loaded(path);
    // One entry of eight survives. The others have no count, a count that is fractional, negative
    // or zero, a start given as text, or are no objects.
    EXPECT_EQ(loaded.buckets(QStringLiteral("k"), Span::day), (QList<CustomHistoryStore::Bucket>{{1800, 12, 3}}));
    EXPECT_TRUE(loaded.buckets(QStringLiteral("group"), Span::day).isEmpty());
    EXPECT_EQ(loaded.values(QStringLiteral("ABCDEF01-2345-6789-ABCD-EF0123456789|2|0"), Span::week), QList<double>{4});
    EXPECT_EQ(loaded.values(QStringLiteral("ABCDEF01-2345-6789-ABCD-EF0123456789|3|1"), Span::day), QList<double>{1})
        << "a series under the current key wins over its old form";
    EXPECT_TRUE(corrupt().isEmpty()) << "a file that reads as JSON is never moved aside";
    // The first record saves at once, which shows how loaded keys are written back: in the
    // upper-case form with bars alone.
    loaded.record(1, QStringLiteral("k"), Span::day, t);
    const QByteArray saved = this->file();
    EXPECT_TRUE(saved.contains("ABCDEF01-2345-6789-ABCD-EF0123456789|2|0|week"));
    EXPECT_FALSE(saved.contains("abcdef01"));

    QByteArray many = "{\"k|day\":[";
    for (int i = 0; i < 10000; ++i)
        many += QByteArray(i ? "," : "") + "{\"start\":" + QByteArray::number(i * 300) + ",\"sum\":1,\"count\":1}";
    many += "]}";
    write(path, many);
    CustomHistoryStore big(path);
    const auto buckets = big.buckets(QStringLiteral("k"), Span::day);
    ASSERT_EQ(buckets.size(), CustomHistoryStore::maxBuckets);
    // Trimming takes from the old end, so the first start left is that of entry 10000 -
    // maxBuckets.
    EXPECT_EQ(buckets.first().start, 300.0 * (10000 - CustomHistoryStore::maxBuckets));
}

} // namespace
} // namespace qv
