/*
 * Checks how feed settings and parsed items become the news list, and how read items are
 * remembered. The NewsWidget functions are static and take the current time as an argument, so one
 * fixed noon gives exact orders and ages. Items pass through merging, filtering and age texts;
 * links and pictures are checked before use. NewsReadStore turns an item into a key and keeps the
 * keys in Preferences, a file that another process may write as well, so its test works on a
 * temporary file through two Preferences objects.
 */
#include "services/news/NewsFeeds.h"
#include "services/news/NewsReadStore.h"
#include "settings/Preferences.h"
#include "support/ScopedZone.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A Wednesday; the weekday matters for the age that reads "Tue" a day later.
const QDateTime noon(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::utc());

// Fields not given stay empty, which is how a feed without dates, links or summaries looks.
FeedItem item(const QString& title, std::optional<QDateTime> date = std::nullopt, std::optional<QString> link = std::nullopt,
              std::optional<QString> summary = std::nullopt)
{
    FeedItem i;
    i.title = title;
    i.date = date;
    i.link = link;
    i.summary = summary;
    return i;
}

QStringList titles(const QList<FeedItem>& items)
{
    QStringList out;
    for (const FeedItem& i : items)
        out << i.title;
    return out;
}

} // namespace

TEST(NewsWidget, FeedsAreSplitTrimmedDeduplicatedAndCappedAndDefaultsFollowTheLanguage)
{
    using Settings = QMap<QString, QString>;
    // One line more than the cap of eight, so the ninth has to go.
    QString nine;
    for (int i = 1; i <= 9; ++i)
        nine += QStringLiteral("https://f.example/%1\n").arg(i);
    struct Case { QString text; QStringList expected; };
    // The first text mixes Windows line ends, the Unicode line and paragraph separators, a
    // vertical tab and a next-line character, with a repeated address that keeps its first place.
    // Addresses that differ just in case are both kept.
    const Case cases[] = {
        {QStringLiteral("https://a.example/x\r\n\r\n  https://b.example/y \t\u2028https://a.example/x\u2029\x0bhttps://c.example/z\x85"),
         {QStringLiteral("https://a.example/x"), QStringLiteral("https://b.example/y"), QStringLiteral("https://c.example/z")}},
        {QStringLiteral("https://A.example/x\nhttps://a.example/x"), {QStringLiteral("https://A.example/x"), QStringLiteral("https://a.example/x")}},
        {nine, [] { QStringList l; for (int i = 1; i <= 8; ++i) l << QStringLiteral("https://f.example/%1").arg(i); return l; }()},
        {QString(), {}},
        {QStringLiteral(" \n\t\n"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewsWidget::feeds(Settings{{QStringLiteral("feeds"), c.text}}), c.expected) << c.text.toStdString();

    EXPECT_EQ(NewsWidget::defaultFeeds(QStringLiteral("de")).size(), 2);
    EXPECT_EQ(NewsWidget::defaultFeeds(QStringLiteral("fr")).size(), 1);
    // A language without feeds of its own gets the English ones.
    EXPECT_EQ(NewsWidget::defaultFeeds(QStringLiteral("pt")), NewsWidget::defaultFeeds(QStringLiteral("en")));
    // The name of a known feed wins over the title the feed gives itself.
    EXPECT_EQ(NewsWidget::sourceName(NewsWidget::defaultFeeds(QStringLiteral("en"))[0], QStringLiteral("x")), QStringLiteral("BBC News"));
    EXPECT_EQ(NewsWidget::presets().size(), 23);
    // The set drops repeats, so a size equal to the list's proves that no address is listed twice.
    QSet<QString> urls;
    for (const auto& p : NewsWidget::presets()) {
        EXPECT_TRUE(p.url.startsWith(QLatin1String("https://"))) << p.name.toStdString();
        urls.insert(p.url);
    }
    EXPECT_EQ(urls.size(), 23);
}

TEST(NewsWidget, SourceNames)
{
    struct Case { const char* url; const char* title; const char* name; };
    const Case cases[] = {
        {"https://x.example/rss", "Example News – Home", "Example News"},
        {"https://x.example/rss", "Site: Tech | All - Top", "Site"},
        {"https://www.x.example/rss", "  ", "x.example"},
        {"not a url", "", "not a url"},
        {"https://x.example/rss", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"},
        {"https://x.example/rss", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN", "abcdefghijklmnopqrstuvwxy…"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewsWidget::sourceName(QString::fromUtf8(c.url), QString::fromUtf8(c.title)), QString::fromUtf8(c.name)) << c.title;
}

TEST(NewsWidget, MergedOrderIsDatedNewestFirstThenUndatedByPlaceAndTheFirstTitleWins)
{
    // The shared story differs in case and B's copy is newer. A comes first in the list, so its
    // copy and its older date are kept; the expected "Same Story" would otherwise be in lower
    // case.
    ParsedFeed a{QStringLiteral("A"), {item(QStringLiteral("Same Story"), noon.addSecs(-600)), item(QStringLiteral("A undated 0")) /* place 1 */,
                                       item(QStringLiteral("A newest"), noon), item(QStringLiteral("A undated 3"))}};
    ParsedFeed b{QStringLiteral("B"), {item(QStringLiteral("B undated 0")), item(QStringLiteral("same story"), noon.addSecs(-60)),
                                       item(QStringLiteral("B older"), noon.addSecs(-1200))}};
    // Forty items, to reach the cap of 30.
    ParsedFeed many{QStringLiteral("M"), {}};
    for (int i = 0; i < 40; ++i)
        many.items << item(QStringLiteral("m%1").arg(i));
    EXPECT_EQ(titles(NewsWidget::merged({a, b}, noon)),
              (QStringList{QStringLiteral("A newest"), QStringLiteral("Same Story"), QStringLiteral("B older"), QStringLiteral("B undated 0"),
                           QStringLiteral("A undated 0"), QStringLiteral("A undated 3")})); // undated: by place in their own feed
    EXPECT_EQ(NewsWidget::merged({many}, noon).size(), 30);

    // A date after now sorts as now: two in the future keep their feed's order
    // among themselves, and an item as new as now, earlier in its feed, stays first.
    ParsedFeed ahead{QStringLiteral("F"), {item(QStringLiteral("F now"), noon), item(QStringLiteral("F next year"), noon.addDays(365)),
                                           item(QStringLiteral("F an hour ago"), noon.addSecs(-3600)), item(QStringLiteral("F tomorrow"), noon.addDays(1))}};
    // At noon the first, second and fourth items all count as noon and stay in feed order; the
    // hour-old one follows. Two days on, "F tomorrow" has a past date and sorts by it, while "F
    // next year" still counts as now and leads.
    EXPECT_EQ(titles(NewsWidget::merged({ahead}, noon)), (QStringList{QStringLiteral("F now"), QStringLiteral("F next year"), QStringLiteral("F tomorrow"),
                                                                       QStringLiteral("F an hour ago")}));
    // Once the clock has passed a date it sorts by it again.
    EXPECT_EQ(titles(NewsWidget::merged({ahead}, noon.addDays(2))),
              (QStringList{QStringLiteral("F next year"), QStringLiteral("F tomorrow"), QStringLiteral("F now"), QStringLiteral("F an hour ago")}));
}

TEST(NewsWidget, WordsAndFilters)
{
    // Commas and line breaks both separate, and the blanks between them leave no empty word. An
    // empty word would match any text.
    EXPECT_EQ(NewsWidget::words(QStringLiteral("Apple, iPhone\n mac ,,")), (QStringList{QStringLiteral("apple"), QStringLiteral("iphone"), QStringLiteral("mac")}));
    EXPECT_TRUE(NewsWidget::words(std::nullopt).isEmpty());
    const QList<FeedItem> items{item(QStringLiteral("Final score"), std::nullopt, std::nullopt, QStringLiteral("Sports tonight")),
                                item(QStringLiteral("macOS update")), item(QStringLiteral("Weather"))};
    // The second argument holds the wanted words and the third the unwanted ones; an empty wanted
    // list lets items through. "sport" is found inside "Sports", in the summary and regardless of
    // case.
    EXPECT_EQ(titles(NewsWidget::filtered(items, {}, {QStringLiteral("sport")})), (QStringList{QStringLiteral("macOS update"), QStringLiteral("Weather")}));
    EXPECT_EQ(titles(NewsWidget::filtered(items, {QStringLiteral("mac")}, {})), QStringList{QStringLiteral("macOS update")});
    // An unwanted word beats a wanted one in the same item.
    EXPECT_EQ(titles(NewsWidget::filtered(items, {QStringLiteral("mac")}, {QStringLiteral("update")})), QStringList{});
}

TEST(NewsWidget, AgesAndRedraws)
{
    // Dates and weekdays are written in local time, so the zone is fixed to keep the expected
    // texts true on any machine.
    qv::test::ScopedZone zone("UTC");
    struct Case { qint64 ago; const char* text; };
    // A date ahead by more than a fast clock's slack says its date, never "now".
    const Case cases[] = {{-30, "now"}, {-300, "now"}, {-301, "Mar 4"}, {-86400 * 3, "Mar 7"}, {-86400 * 400, "Apr 8, 2027"},
                          {59, "now"}, {60, "1 min"}, {3599, "59 min"}, {3600, "1 h"}, {86399, "23 h"}, {86400, "Tue"}};
    for (const Case& c : cases)
        EXPECT_EQ(NewsWidget::age(noon.addSecs(-c.ago), noon), QString::fromUtf8(c.text)) << c.ago;
    EXPECT_TRUE(NewsWidget::age(std::nullopt, noon).isEmpty());

    const QDateTime t = noon;
    // What counts is crossing a multiple of the interval, not the time gone by: from 4 to 5 is one
    // second and redraws, from 5 to 9 is four and does not. Without a ticker the step is a minute,
    // so that the ages stay right.
    EXPECT_TRUE(NewsWidget::redraws(t.addSecs(5), t.addSecs(4), 5));
    EXPECT_FALSE(NewsWidget::redraws(t.addSecs(9), t.addSecs(5), 5));
    EXPECT_FALSE(NewsWidget::redraws(t.addSecs(59), t, std::nullopt));
    EXPECT_TRUE(NewsWidget::redraws(t.addSecs(60), t.addSecs(59), std::nullopt));
    // A 10 s ticker rebuilds 12 times in 120 one-second ticks.
    int rebuilds = 0;
    // Moves on just when something is rebuilt, as the widget's last drawing would. The crossings
    // fall at 10, 20 and so on up to 120.
    QDateTime shown = t;
    for (int i = 1; i <= 120; ++i)
        if (NewsWidget::redraws(t.addSecs(i), shown, 10)) {
            ++rebuilds;
            shown = t.addSecs(i);
        }
    EXPECT_EQ(rebuilds, 12);

    const QList<FeedItem> demo = NewsWidget::demoItems(noon);
    ASSERT_EQ(demo.size(), 6);
    // The demo dates are counted back from the time passed in, so the ages look the same whenever
    // it is shown.
    EXPECT_EQ(demo[0].date, noon.addSecs(-4 * 60));
    EXPECT_EQ(demo[5].date, noon.addSecs(-119 * 60));
    // One item without a picture keeps that layout in the demo.
    EXPECT_FALSE(demo[2].image);
}

TEST(NewsReadStore, KeysDropTrackingAndFragmentsButKeepOtherParameters)
{
    // The title is the same throughout, so a difference between keys comes from the link alone.
    auto linked = [](const char* link) { return NewsReadStore::key(item(QStringLiteral("T"), std::nullopt, QString::fromUtf8(link))); };
    // The whole link is put in lower case, path included. The tracking parameters and the fragment
    // go, while p=1 stays because it can name a different article.
    EXPECT_EQ(linked("https://N.example/A?p=1&utm_source=x&fbclid=y#top"), QStringLiteral("https://n.example/a?p=1"));
    EXPECT_NE(linked("https://n.example/a?p=1"), linked("https://n.example/a?p=2"));
    // When no parameter is left, the question mark goes too.
    EXPECT_EQ(linked("https://n.example/a?gclid=1&mc_cid=2&mc_eid=3"), QStringLiteral("https://n.example/a"));
    // Without a link the title is the key, and its question mark must not be read as the start of
    // a query.
    EXPECT_EQ(NewsReadStore::key(item(QStringLiteral("What? Really"))), QStringLiteral("what? really"));
    // Longer than a key may be, so a hash stands in for it and the stored list stays bounded.
    const QString huge = QStringLiteral("https://n.example/") + QString(3000, QLatin1Char('a'));
    const QString hashed = NewsReadStore::key(item(QStringLiteral("T"), std::nullopt, huge));
    EXPECT_TRUE(hashed.startsWith(QLatin1String("sha256:")));
    EXPECT_LE(hashed.size(), NewsReadStore::maxKeyLength);
}

TEST(NewsReadStore, MarksAreKeptOnceCappedAtFourHundredAndMergedWithOtherWriters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"quorvane.news.read": 42})"); // the wrong type: no marks, no crash
    }
    // Opened after the block above has closed the file, so the bad value is on disk when it is
    // read.
    Preferences prefs(path);
    NewsReadStore store(prefs);
    EXPECT_TRUE(store.keys().isEmpty());
    const FeedItem first = item(QStringLiteral("first"), std::nullopt, QStringLiteral("https://n.example/0"));
    store.markRead(first);
    store.markRead(first);
    EXPECT_EQ(store.keys().size(), 1);
    // With the first mark this makes 401, one above the cap. The oldest, ending in /0, drops out,
    // and /1 is then the oldest kept.
    for (int i = 1; i <= 400; ++i)
        store.markRead(item(QStringLiteral("t"), std::nullopt, QStringLiteral("https://n.example/%1").arg(i)));
    EXPECT_EQ(store.keys().size(), 400);
    EXPECT_FALSE(store.isRead(first));
    EXPECT_TRUE(store.isRead(item(QStringLiteral("t"), std::nullopt, QStringLiteral("https://n.example/1"))));

    // Another process marks an item; this store's next mark keeps it.
    Preferences other(path);
    QStringList stored = other.stringList(NewsReadStore::preferenceKey);
    // A second reader finds the marks in the file, so the store has written them without being
    // told to.
    ASSERT_EQ(stored.size(), 400);
    // New marks belong at the end. Put at the front, this one would count as the oldest and be the
    // first to go at the cap.
    stored.append(QStringLiteral("https://elsewhere.example/x"));
    other.setValue(NewsReadStore::preferenceKey, stored);
    other.sync();
    // The store must join its own list with the file's: 401 there plus this one, cut back to 400
    // from the old end. Writing just what it remembered would lose the other process's mark.
    store.markRead(item(QStringLiteral("t"), std::nullopt, QStringLiteral("https://n.example/new")));
    EXPECT_TRUE(store.isRead(item(QStringLiteral("x"), std::nullopt, QStringLiteral("https://elsewhere.example/x"))));
    EXPECT_EQ(Preferences(path).stringList(NewsReadStore::preferenceKey).size(), 400);
}

TEST(NewsWidget, PicturesAndLinksFromAFeedAreCheckedBeforeUse)
{
    const QString feed = QStringLiteral("http://127.0.0.1:8080/a.xml");
    // https passes from any host here. Plain http passes for the feed's own host and port, as in
    // the second check, but not for another machine on the local network.
    EXPECT_TRUE(NewsWidget::pictureAllowed(QStringLiteral("https://cdn.example/p.jpg"), feed));
    EXPECT_TRUE(NewsWidget::pictureAllowed(QStringLiteral("http://127.0.0.1:8080/p.jpg"), feed));
    EXPECT_FALSE(NewsWidget::pictureAllowed(QStringLiteral("http://192.168.1.1/p.jpg"), QStringLiteral("https://n.example/rss")));
    EXPECT_FALSE(NewsWidget::pictureAllowed(QStringLiteral("file:///etc/passwd"), feed));

    EXPECT_EQ(NewsWidget::openable(QStringLiteral(" https://n.example/a?p=1 ")), QUrl(QStringLiteral("https://n.example/a?p=1")));
    EXPECT_TRUE(NewsWidget::openable(QStringLiteral("http://n.example/a")));
    // Spaces around a link are trimmed, but a line break inside it makes it unusable. Schemes
    // other than http and https give no address to open.
    for (const char* bad : {"javascript:x", "file:///etc/passwd", "data:,x", "ftp://h/x", "https://a.example/x\nb", ""})
        EXPECT_FALSE(NewsWidget::openable(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(NewsWidget::openable(std::nullopt));
}
