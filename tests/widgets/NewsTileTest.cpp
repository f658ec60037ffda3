/*
 * Drives the news tile and its settings page against a FeedStore and NewsReadStore owned by a
 * fixture, with canned feeds in place of the network. Settings and canned answers go into the
 * fixture, load() runs the store until nothing is pending, and a view built from environment() or
 * a page built from binding() is then checked through its accessors. Environment and binding reach
 * the stores through two file-level pointers, so one fixture may be alive at a time. Times hang on
 * one fixed instant, which makes ages, sort order and ticker steps exact. A changed setting
 * reaches an existing view through a new environment, while a changed answer reaches it through
 * the store.
 */
#include "widgets/news/NewsKind.h"
#include "widgets/news/NewsSettings.h"
#include "widgets/news/NewsView.h"

#include "host/ViewEnvironment.h"
#include "services/news/FeedParser.h"
#include "services/news/FeedStore.h"
#include "services/news/NewsFeeds.h"
#include "services/news/NewsReadStore.h"
#include "settings/Preferences.h"
#include "support/FeedAttacks.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedZone.h"
#include "support/MotionFilm.h"
#include "support/TestEnv.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The service getters in environment() and binding() are lambdas without captures, so they find
// the current fixture's stores through these two pointers. The fixture's constructor sets them and
// its destructor nulls them; a second fixture alive at once would redirect the first one's views.
FeedStore* g_store = nullptr;
NewsReadStore* g_read = nullptr;

// Three seconds past the minute on purpose: t0 minus 3 s is 09:00:00, a boundary of both the 6 s
// ticker step and the 30 s refresh, and the ticker test counts its offsets from there.
const QDateTime t0(QDate(2026, 3, 2), QTime(9, 0, 3), QTimeZone::utc());

// Builds one parsed headline dated relative to t0. No minutesAgo leaves the date unset, and a
// negative value dates it ahead: -2880 becomes t0 plus 172800 s, two days later.
FeedItem item(const QString& title, const std::optional<QString>& link, std::optional<int> minutesAgo,
              const std::optional<QString>& image = std::nullopt)
{
    FeedItem i;
    i.title = title;
    i.link = link;
    if (minutesAgo)
        i.date = t0.addSecs(-60LL * *minutesAgo);
    i.image = image;
    return i;
}

// Two RSS feeds and an Atom feed, as the parser hands them over: a title in
// two feeds, undated items, pictures, and links that differ only in ?p=.
QHash<QString, FeedStore::Outcome> threeFeeds()
{
    // These strings have to equal url.toString() in the loader and the lines of the feeds setting
    // exactly; an address that differs in one character gets the 503 failure instead.
    const QString a = QStringLiteral("http://127.0.0.1:1/a.xml"), b = QStringLiteral("http://127.0.0.1:1/b.xml"),
                  c = QStringLiteral("http://127.0.0.1:1/c.xml");
    QHash<QString, FeedStore::Outcome> out;
    // The items are out of date order (30 minutes, undated, 5 minutes), so a view that kept feed
    // order would fail the merge test.
    out.insert(a, ParsedFeed{QStringLiteral("Alpha Times"),
                             {item(QStringLiteral("Shared story"), QStringLiteral("https://a.example/s"), 30),
                              item(QStringLiteral("Alpha undated"), QStringLiteral("https://a.example/u"), std::nullopt),
                              item(QStringLiteral("Alpha new"), QStringLiteral("https://a.example/n?p=1"), 5,
                                   QStringLiteral("https://a.example/pic.jpg"))}});
    // The repeated title differs in case and is newer here (1 minute against 30). The merge must
    // still keep Alpha's copy, which shows that the feed's position decides and not the date.
    out.insert(b, ParsedFeed{QStringLiteral("Beta Daily"),
                             {item(QStringLiteral("shared STORY"), QStringLiteral("https://b.example/s"), 1),
                              item(QStringLiteral("Beta second"), QStringLiteral("https://a.example/n?p=2"), 10)}});
    // With neither link nor date, this item covers both the ordering of undated headlines and a
    // click that has nothing to open.
    out.insert(c, ParsedFeed{QStringLiteral("Gamma Atom"),
                             {item(QStringLiteral("Gamma undated"), std::nullopt, std::nullopt)}});
    return out;
}

// Member order matters: the data home comes first and outlives the stores, dir must exist before
// prefs takes its path, and read is built on prefs. Destruction runs the other way round.
struct NewsFixture {
    test::ScopedDataHome home;
    QTemporaryDir dir;
    Preferences prefs{dir.path() + QStringLiteral("/prefs.json")};
    FeedStore store;
    NewsReadStore read{prefs};
    // Looked up at the moment of each load, so a test can swap or remove an answer and refresh
    // again.
    QHash<QString, FeedStore::Outcome> answers = threeFeeds();
    // Loads per address as the canned loader saw them; it stays empty when a test installs another
    // loader.
    QHash<QString, int> asked;
    QList<QUrl> opened;
    WidgetSettings settings;

    NewsFixture()
    {
        g_store = &store;
        g_read = &read;
        store.setClockForTesting([] { return t0; });
        // There is no co_await inside, so the task runs to its co_return within the call and the
        // load is answered without a trip through the event loop. An address missing from answers
        // fails with the 503 text that several tests expect.
        store.setLoaderForTesting([this](QUrl url) -> QCoro::Task<FeedStore::Outcome> {
            const QString key = url.toString();
            ++asked[key];
            co_return answers.value(key, FeedStore::Outcome(FeedStore::Failure{QStringLiteral("The site answered 503.")}));
        });
        // Records the address instead of starting a browser, and returns true so that the view
        // takes the opening as done.
        NewsView::setOpenerForTesting([this](const QUrl& url) {
            opened << url;
            return true;
        });
        settings.insert(QStringLiteral("feeds"), QStringLiteral("http://127.0.0.1:1/a.xml\nhttp://127.0.0.1:1/b.xml\n"
                                                                "http://127.0.0.1:1/c.xml"));
    }
    ~NewsFixture()
    {
        // The opener is static and captures this fixture, so it has to be cleared before the
        // fixture goes; a later click would otherwise call into a destroyed object.
        NewsView::setOpenerForTesting({});
        g_store = nullptr;
        g_read = nullptr;
    }
    // Describes a large tile with the current settings. With live false it becomes a picture: no
    // fetching, demo content shown. The time is pinned to t0 in both cases, so a test that wants
    // tick() to move the clock must reset pinnedTime first.
    ViewEnvironment environment(bool live = true) const
    {
        ViewEnvironment env;
        env.isLiveSurface = live;
        env.fetchesLiveData = live;
        env.showsDemoContent = !live;
        env.pinnedTime = t0;
        env.widgetInstance = WidgetInstance(QUuid::createUuid(), NewsKind::kind, WidgetSize::large, 0, 0, -1, -1,
                                            std::nullopt, std::nullopt, settings);
        env.services.newsFeeds = [] { return g_store; };
        env.services.newsRead = [] { return g_read; };
        return env;
    }
    // Refreshes the feeds named in settings and waits until no state has a startedAt left. A
    // failed ASSERT_TRUE returns from load() alone, so the calling test goes on after a timeout.
    void load()
    {
        store.refresh(NewsWidget::feeds(settings), t0, false);
        ASSERT_TRUE(test::waitUntil([&] {
            for (const auto& s : store.states())
                if (s.startedAt)
                    return false;
            // A store without any state would pass the loop above, so it must not count as
            // finished.
            return !store.states().isEmpty();
        }));
    }
    WidgetInstanceBinding binding()
    {
        // get builds a fresh instance from the fixture's settings at each call and set writes the
        // edited ones back, so a test can read f.settings right after the page or a toggle has
        // stored something. An instance without settings clears them.
        WidgetInstanceBinding b;
        b.get = [this] {
            return WidgetInstance(QUuid(), NewsKind::kind, WidgetSize::large, 0, 0, -1, -1, std::nullopt, std::nullopt,
                                  settings);
        };
        b.set = [this](const WidgetInstance& w) { settings = w.settings.value_or(WidgetSettings{}); };
        b.services.newsFeeds = [] { return g_store; };
        return b;
    }
};

// Joins the titles into one std::string, so that a wrong order is readable in the failure message
// of a single comparison.
std::string titles(const QList<FeedItem>& items)
{
    QStringList out;
    for (const FeedItem& i : items)
        out << i.title;
    return out.join(QStringLiteral(" | ")).toStdString();
}

// Sounds (and so opening) are silenced in test runs; a test that opens lifts it.
struct Unsilenced {
    // Member initialisers run before the constructor body, so both values are saved before they
    // are unset. The destructor puts them back when the guard leaves its scope.
    QByteArray silent = qgetenv("QVX_SILENT"), keychain = qgetenv("QVX_NO_KEYCHAIN");
    Unsilenced()
    {
        qunsetenv("QVX_SILENT");
        qunsetenv("QVX_NO_KEYCHAIN");
    }
    ~Unsilenced()
    {
        qputenv("QVX_SILENT", silent);
        qputenv("QVX_NO_KEYCHAIN", keychain);
    }
};

} // namespace

TEST(NewsTile, PicturesShowTheSampleHeadlinesInEverySizeAndClicksDoNothing)
{
    NewsFixture f;
    // An offset of 2 starts the tile at index 2, the third headline, hence demo.at(2) and the
    // position 3/6 below. It is stored as text, like the other settings.
    f.settings.insert(QStringLiteral("_offset"), QStringLiteral("2"));
    const QList<FeedItem> demo = NewsWidget::demoItems(t0);
    for (WidgetSize size : NewsKind::metadata().allowedSizes) {
        NewsView v(size, f.environment(false));
        v.resize(v.sizeHint());
        // Names the size by its width in any failure further down the loop.
        SCOPED_TRACE(v.sizeHint().width());
        ASSERT_EQ(v.visible().size(), 6);
        ASSERT_FALSE(v.shown().isEmpty());
        if (v.ticker()) {
            EXPECT_EQ(v.shown().first().title, demo.at(2).title); // the seeded step
            EXPECT_EQ(v.textOf(QStringLiteral("position")).join(u' '), QStringLiteral("3/6"));
        } else {
            EXPECT_FALSE(v.hasLead()); // the list starts away from the first headline
            EXPECT_EQ(v.shown().first().title, demo.at(2).title);
        }
        // A click on a picture must have no effect; the checks at the end of the test cover the
        // clicks of all sizes together.
        v.open(v.shown().first());
    }
    // The lambda is called on the spot, so the offset is removed before the environment is built.
    // Starting from the first headline is what lets this view have a lead.
    NewsView lead(WidgetSize::huge, [&] {
        f.settings.remove(QStringLiteral("_offset"));
        return f.environment(false);
    }());
    lead.resize(lead.sizeHint());
    EXPECT_TRUE(lead.hasLead());
    EXPECT_EQ(lead.partFrame(QStringLiteral("lead"))->height(), 118);
    EXPECT_TRUE(f.opened.isEmpty());
    EXPECT_TRUE(f.read.keys().isEmpty());
    EXPECT_TRUE(f.asked.isEmpty()); // pictures never load
}

TEST(NewsTile, HeadlinesReadWholeAndASideLeadStandsUnderItsPicture)
{
    NewsFixture f;
    // Beside the rows, the lead's headline stands under its picture, not over it.
    NewsView side(WidgetSize::wideTall, f.environment(false));
    side.resize(side.sizeHint());
    ASSERT_TRUE(side.hasLead());
    const auto picture = side.partFrame(QStringLiteral("lead.picture"));
    const auto title = side.partFrame(QStringLiteral("lead.title"));
    // Both frames are dereferenced below, so a missing part has to stop the test here.
    ASSERT_TRUE(picture && title);
    EXPECT_GE(title->top(), picture->bottom());
    // The 0.01 absorbs floating point rounding in the layout.
    EXPECT_LE(title->bottom(), side.partFrame(QStringLiteral("lead"))->bottom() + 0.01);
    // Where a second line fits, a headline takes it rather than stopping after three words.
    NewsView large(WidgetSize::large, f.environment(false));
    large.resize(large.sizeHint());
    int twoLines = 0;
    for (int r = 0; r < 3; ++r) {
        const QStringList lines = large.textOf(QStringLiteral("row.%1.title").arg(r));
        ASSERT_FALSE(lines.isEmpty()) << r;
        EXPECT_LE(lines.size(), 2) << r;
        twoLines += lines.size() == 2;
        // Counts words across the lines drawn: a headline cut to three words gives 3 and fails,
        // whether it took one line or two.
        EXPECT_GE(lines.join(u' ').split(u' ').size(), 4) << r << ' ' << lines.join(u' ').toStdString();
    }
    // One row in three is enough, because a headline short enough for one line rightly stays on
    // it.
    EXPECT_GE(twoLines, 1);
}

TEST(NewsTile, FeedsMergeNewestFirstAndAClickOpensAndMarksTheArticle)
{
    NewsFixture f;
    f.load();
    // Without this the clicks below would still mark articles but would not reach the opener.
    const Unsilenced sound;
    NewsView v(WidgetSize::tall, f.environment());
    // Worked out from threeFeeds(): 5, 10 and 30 minutes old, then the undated ones. Gamma's
    // stands first in its feed and Alpha's second, so Gamma's leads although its feed is listed
    // last.
    v.resize(v.sizeHint());
    // Dated first, newest first; the shared title once, from the earlier feed; undated by their place.
    EXPECT_EQ(titles(v.visible()), "Alpha new | Beta second | Shared story | Gamma undated | Alpha undated");
    EXPECT_EQ(v.visible().first().source, QStringLiteral("Alpha Times"));
    for (const auto& [key, count] : f.asked.asKeyValueRange())
        EXPECT_EQ(count, 1) << qPrintable(key);

    v.open(v.visible().first());
    ASSERT_EQ(f.opened.size(), 1);
    EXPECT_EQ(f.opened.first(), QUrl(QStringLiteral("https://a.example/n?p=1")));
    // The key keeps the query. Without it, reading ?p=1 would also mark Beta second, whose link
    // differs only in ?p=2.
    EXPECT_EQ(f.read.keys(), QStringList{QStringLiteral("https://a.example/n?p=1")});
    // The mark has to arrive in the preferences as well, not just in the read store's own list.
    EXPECT_EQ(f.prefs.stringList(NewsReadStore::preferenceKey).size(), 1);
    v.open(v.visible().at(3)); // no link: neither opened nor marked
    EXPECT_EQ(f.opened.size(), 1);
    EXPECT_EQ(f.read.keys().size(), 1);

    // Hidden once read; the ?p=2 article stays.
    f.settings.insert(QStringLiteral("read"), QStringLiteral("hide"));
    v.setEnvironment(f.environment());
    EXPECT_EQ(titles(v.visible()), "Beta second | Shared story | Gamma undated | Alpha undated");
    // "Hide" is not the exact value: read ones stay, dimmed.
    f.settings.insert(QStringLiteral("read"), QStringLiteral("Hide"));
    v.setEnvironment(f.environment());
    EXPECT_EQ(v.visible().size(), 5);

    // All read with "hide": all shown rather than nothing.
    f.settings.insert(QStringLiteral("read"), QStringLiteral("hide"));
    // This marks Gamma undated too, which has no link. Were it left unread, "hide" would show that
    // one headline and not the five expected below.
    for (const FeedItem& i : v.visible())
        f.read.markRead(i);
    v.setEnvironment(f.environment());
    EXPECT_EQ(v.visible().size(), 5);
}

TEST(NewsTile, SilencedClicksMarkButOpenNothingAndUnsafeLinksDoNeither)
{
    NewsFixture f;
    f.load();
    // Set before the first click: a silenced click still marks the article as read but does not
    // call the opener.
    qputenv("QVX_SILENT", "1");
    NewsView v(WidgetSize::large, f.environment());
    v.open(v.visible().first());
    EXPECT_TRUE(f.opened.isEmpty());
    EXPECT_EQ(f.read.keys().size(), 1);
    // Silencing is lifted here so that the links below are refused for what they are and not
    // because the run is silent. The last one has an accepted scheme but no host.
    const Unsilenced sound;
    for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "data:,x", "ftp://h/x", "https://"})
        v.open(item(QStringLiteral("Bad"), QString::fromLatin1(link), 1));
    EXPECT_TRUE(f.opened.isEmpty());
    EXPECT_EQ(f.read.keys().size(), 1);
}

TEST(NewsTile, EmptyStatesSayWhyNothingShows)
{
    // load tells whether the feeds are fetched before the view is made; without it the tile has to
    // speak for feeds that have no answer yet.
    struct Case {
        const char* feeds;
        const char* only;
        bool load;
        const char* text;
    };
    // The words "zebra, , " contain blanks between commas. A blank taken as a word would be found
    // in every title and the list would not be empty, so blanks must be dropped.
    const Case cases[] = {
        {"", "", false, "Add a news site in the widget’s settings."},
        {"http://127.0.0.1:1/a.xml", "", false, "Loading headlines…"},
        {"http://127.0.0.1:1/gone.xml", "", true, "The site answered 503."},
        {"http://127.0.0.1:1/a.xml", "zebra, , ", true, "No headline matches your words right now."},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case keeps one case's feed states out of the next.
        NewsFixture f;
        f.settings.insert(QStringLiteral("feeds"), QString::fromUtf8(c.feeds));
        f.settings.insert(QStringLiteral("only"), QString::fromUtf8(c.only));
        if (c.load)
            f.load();
        NewsView v(WidgetSize::wide, f.environment());
        EXPECT_TRUE(v.visible().isEmpty());
        EXPECT_EQ(v.emptyText(), QString::fromUtf8(c.text)) << c.feeds;
    }
}

// The feeds of the attack, read by the real store from a local server.
TEST(NewsTile, AFeedItCannotReadSaysSoAndAHugeTitleIsCutAndDrawn)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve(QStringLiteral("/bomb.xml"), test::entityBombFeed());
    server.serve(QStringLiteral("/long.xml"), test::longTitleFeed(3000000));
    const QString bomb = server.origin().toString() + QStringLiteral("/bomb.xml");
    const QString long_ = server.origin().toString() + QStringLiteral("/long.xml");

    NewsFixture f;
    // Swaps the canned loader for the store's own, so fetching and parsing both run for real. It
    // must come before load().
    f.store.setLoaderForTesting(&FeedStore::load);
    f.settings.insert(QStringLiteral("feeds"), bomb);
    f.load();
    {
        NewsView v(WidgetSize::large, f.environment());
        v.resize(v.sizeHint());
        EXPECT_TRUE(v.visible().isEmpty());
        EXPECT_EQ(v.emptyText(), QStringLiteral("This address is not a news feed."));
        // emptyText() is what the tile means to say and textOf() is what was laid out; both must
        // agree.
        EXPECT_EQ(v.textOf(QStringLiteral("empty")), QStringList{QStringLiteral("This address is not a news feed.")});
    }

    f.settings.insert(QStringLiteral("feeds"), long_);
    // The store still holds the first feed's state, so the emptiness check in load() no longer
    // helps. The wait relies on refresh() having set startedAt by the time it returns.
    f.load();
    for (const WidgetSize size : {WidgetSize::wide, WidgetSize::large}) {
        NewsView v(size, f.environment());
        v.resize(v.sizeHint());
        ASSERT_EQ(v.visible().size(), 1);
        // size() counts UTF-16 units and the limit counts graphemes; they agree here because the
        // title is a run of plain x letters.
        EXPECT_EQ(v.visible().first().title.size(), FeedParser::titleGraphemes);
        // A ticker draws its single headline as "title", a list names its parts by row.
        const QString id = v.ticker() ? QStringLiteral("title") : QStringLiteral("row.0.title");
        const QStringList lines = v.textOf(id);
        ASSERT_FALSE(lines.isEmpty()) << int(size);
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("xxxx"))) << int(size);
        // The title has no space to break at, so it must be cut with an ellipsis to stay within
        // the tile.
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << int(size);
        const auto frame = v.partFrame(id);
        ASSERT_TRUE(frame);
        EXPECT_GT(frame->width(), 50);
        EXPECT_LE(frame->right(), v.width() + 0.5);
    }
}

TEST(NewsTile, AHeadlineDatedAheadSortsAsNowAndSaysItsDate)
{
    // The age of a headline dated ahead is a calendar day, which depends on the local zone.
    test::ScopedZone zone("UTC");
    NewsFixture f;
    const QString a = QStringLiteral("http://127.0.0.1:1/a.xml");
    // "Ahead" is dated two days after t0, 4 March. Sorting counts it as now, level with "Just
    // now", and the tie keeps feed order. Sorted by its real date it would sit on top of the tile
    // for two days.
    f.answers.insert(a, ParsedFeed{QStringLiteral("Alpha Times"),
                                   {item(QStringLiteral("Just now"), QStringLiteral("https://a.example/1"), 0),
                                    item(QStringLiteral("Ahead"), QStringLiteral("https://a.example/2"), -2 * 24 * 60),
                                    item(QStringLiteral("Before"), QStringLiteral("https://a.example/3"), 10)}});
    f.settings.insert(QStringLiteral("feeds"), a);
    f.load();
    NewsView v(WidgetSize::wide, f.environment());
    v.resize(v.sizeHint());
    EXPECT_EQ(titles(v.visible()), "Just now | Ahead | Before");
    // The ticker may start at any of the three headlines, so step until the wanted one shows, at
    // most three times.
    for (int i = 0; i < 3 && v.shown().first().title != QStringLiteral("Ahead"); ++i)
        v.scrollBy(1);
    ASSERT_EQ(v.shown().first().title, QStringLiteral("Ahead"));
    EXPECT_EQ(v.textOf(QStringLiteral("age")), QStringList{QStringLiteral("Mar 4")});
    v.scrollBy(1);
    EXPECT_EQ(v.textOf(QStringLiteral("age")), QStringList{QStringLiteral("10 min")});
}

// The tile keeps its merged headlines between redraws: a change of the
// words, of the feed list or of a feed's answer shows at the next one.
TEST(NewsTile, HeadlinesFollowTheWordsTheFeedListAndTheAnswers)
{
    NewsFixture f;
    f.load();
    NewsView v(WidgetSize::large, f.environment());
    // Hides the file's titles() within this test and returns a list, read anew from the view at
    // each call.
    const auto titles = [&v] {
        QStringList out;
        for (const FeedItem& i : v.visible())
            out << i.title;
        return out;
    };
    const QStringList all = titles();
    ASSERT_EQ(all.size(), 5);
    // A second read with nothing changed must give the same list.
    EXPECT_EQ(titles(), all);

    f.settings.insert(QStringLiteral("only"), QStringLiteral("beta"));
    v.setEnvironment(f.environment());
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Beta second")});
    f.settings.remove(QStringLiteral("only"));
    v.setEnvironment(f.environment());
    EXPECT_EQ(titles(), all);

    f.settings.insert(QStringLiteral("feeds"), QStringLiteral("http://127.0.0.1:1/c.xml"));
    v.setEnvironment(f.environment());
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Gamma undated")});
    EXPECT_EQ(v.visible().first().source, QStringLiteral("Gamma Atom"));

    // Replacing the canned answer changes nothing yet; the forced refresh below makes the store
    // fetch it.
    f.answers.insert(QStringLiteral("http://127.0.0.1:1/c.xml"),
                     ParsedFeed{QStringLiteral("Gamma Atom"), {item(QStringLiteral("Gamma later"), std::nullopt, 2)}});
    f.store.refresh({QStringLiteral("http://127.0.0.1:1/c.xml")}, t0, true);
    ASSERT_TRUE(test::waitUntil([&] { return !f.store.state(QStringLiteral("http://127.0.0.1:1/c.xml"))->startedAt; }));
    // No setEnvironment() came before this: the view has to notice by itself that the store holds
    // a newer answer.
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Gamma later")});
}

TEST(NewsTile, TheTickerStepsWithTheClockScrollsBothWaysAndRefreshesEveryThirtySeconds)
{
    NewsFixture f;
    f.load();
    f.settings.insert(QStringLiteral("interval"), QStringLiteral("6"));
    ViewEnvironment env = f.environment();
    // With the pinned time gone, the time given to tick() decides the step.
    env.pinnedTime.reset();
    NewsView v(WidgetSize::wide, env);
    v.tick(t0.addSecs(-3)); // 09:00:00, a multiple of 6 and of 30
    const QString first = v.shown().first().title;
    const int loads = f.store.loadsStarted();
    // Steps are whole multiples of the interval: 5 s is still in step 0 and 6 s begins step 1.
    // drawnFor() staying at 09:00:00 shows that the tick caused no redraw.
    v.tick(t0.addSecs(2)); // 09:00:05: the same step, nothing redrawn
    EXPECT_EQ(v.drawnFor(), t0.addSecs(-3));
    v.tick(t0.addSecs(3)); // 09:00:06: the next step
    EXPECT_NE(v.shown().first().title, first);
    v.scrollBy(-1);
    EXPECT_EQ(v.shown().first().title, first);
    v.scrollBy(-1); // before the first: the last
    EXPECT_EQ(v.textOf(QStringLiteral("position")).join(u' '), QStringLiteral("5/5"));
    EXPECT_EQ(f.store.loadsStarted(), loads);
    v.tick(t0.addSecs(28)); // 09:00:31 crossed the half minute: asked, fresh, nothing loads
    EXPECT_EQ(f.store.loadsStarted(), loads);

    // A list redraws once a minute and still asks once every half minute.
    NewsView rows(WidgetSize::large, env);
    // This is 08:59:59, just before a half minute. Whatever the first tick asks for falls into the
    // baseline, and the loop then crosses three boundaries.
    rows.tick(t0.addSecs(-4));
    const int asked = rows.refreshes();
    for (int s = -3; s <= 62; ++s) // 09:00:00 to 09:01:05, each second
        rows.tick(t0.addSecs(s));
    EXPECT_EQ(rows.refreshes() - asked, 3) << "at 09:00:00, 09:00:30 and 09:01:00";

    // Scrolling away from the start of a wideTall list drops the lead story.
    NewsView list(WidgetSize::wideTall, f.environment());
    list.resize(list.sizeHint());
    EXPECT_TRUE(list.hasLead());
    list.scrollBy(1);
    EXPECT_FALSE(list.hasLead());
}

// Every feed's load and answer is announced to every tile: one that changes
// nothing the tile reads lays nothing out, one that does shows at once.
TEST(NewsTile, AFeedsStateLaysOutOnlyWhenItChangesWhatTheTileReads)
{
    NewsFixture f;
    f.load();
    NewsView v(WidgetSize::large, f.environment());
    v.resize(v.sizeHint());
    // Waits like load() but accepts an empty store, since load() has already filled it. The
    // assertion leaves just the lambda, not the test.
    const auto settle = [&] {
        ASSERT_TRUE(test::waitUntil([&] {
            for (const auto& s : f.store.states())
                if (s.startedAt)
                    return false;
            return true;
        }));
    };
    const int laid = v.layouts();
    f.store.refresh({QStringLiteral("http://127.0.0.1:1/other.xml")}, t0, true);
    settle();
    EXPECT_EQ(v.layouts(), laid) << "another tile's feed";

    const QString a = QStringLiteral("http://127.0.0.1:1/a.xml");
    // Alpha now holds one headline dated t0, newer than Beta's at 1 minute, so it must come first.
    f.answers.insert(a, ParsedFeed{QStringLiteral("Alpha Times"),
                                   {item(QStringLiteral("Alpha newest"), QStringLiteral("https://a.example/z"), 0)}});
    f.store.refresh({a}, t0, true);
    settle();
    EXPECT_GT(v.layouts(), laid);
    EXPECT_EQ(v.shown().first().title, QStringLiteral("Alpha newest"));

    // With headlines shown, a reload's start, the same answer again, and a
    // failure that keeps the feed change nothing drawn.
    const int shown = v.layouts();
    f.store.refresh({a}, t0, true);
    settle();
    EXPECT_EQ(v.layouts(), shown) << "the same answer";
    // Without an answer the next load of this address fails. The store then records the error and
    // keeps the headlines it had, so the tile has nothing new to draw.
    f.answers.remove(a);
    f.store.refresh({a}, t0, true);
    settle();
    EXPECT_EQ(f.store.state(a)->error, QStringLiteral("The site answered 503."));
    EXPECT_EQ(v.layouts(), shown) << "a failure beside a held feed";

    // An empty tile shows the load and the failure, once for all its feeds:
    // two layouts an ask, however many feeds it names.
    const QStringList none{QStringLiteral("http://127.0.0.1:1/none.xml"), QStringLiteral("http://127.0.0.1:1/none2.xml"),
                           QStringLiteral("http://127.0.0.1:1/none3.xml")};
    f.settings.insert(QStringLiteral("feeds"), none.join(u'\n'));
    NewsView empty(WidgetSize::large, f.environment());
    empty.resize(empty.sizeHint());
    EXPECT_EQ(empty.emptyText(), QStringLiteral("Loading headlines…"));
    f.store.refresh(none, t0, true);
    settle();
    EXPECT_EQ(empty.emptyText(), QStringLiteral("The site answered 503."));
    // Loads that answer later, as on the network: all three run at once.
    f.store.setLoaderForTesting([](QUrl) -> QCoro::Task<FeedStore::Outcome> {
        // The sleep suspends each load, so all three are pending together. The canned loader
        // answers within the call and would not show that overlap.
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return FeedStore::Outcome(FeedStore::Failure{QStringLiteral("The site answered 503.")});
    });
    const int failedOnce = empty.layouts();
    f.store.refresh(none, t0, true);
    // Read straight after refresh(), before any load can answer: the pending loads replace the old
    // failure text at once.
    EXPECT_EQ(empty.emptyText(), QStringLiteral("Loading headlines…"));
    settle();
    // One layout when the text turns to loading and one when it turns to the failure. A layout for
    // each announcement would make six for three feeds.
    EXPECT_EQ(empty.layouts(), failedOnce + 2) << "the loads' start and their failure";
    EXPECT_EQ(empty.emptyText(), QStringLiteral("The site answered 503."));
}

TEST(NewsSettings, ChipsPutThisLanguageFirstAndToggleTheFeedList)
{
    // Three German presets come first and the rest follow, with none dropped: 23 chips in total.
    const QList<NewsWidget::Preset> de = NewsSettings::chipOrder(QStringLiteral("de"));
    ASSERT_EQ(de.size(), 23);
    EXPECT_EQ(de.at(0).name, QStringLiteral("Tagesschau"));
    EXPECT_EQ(de.at(2).name, QStringLiteral("heise"));
    EXPECT_EQ(de.at(3).name, QStringLiteral("BBC News"));

    NewsFixture f;
    // With no feeds entry at all the defaults apply, so switching one off has to write the other
    // out explicitly.
    f.settings.clear();
    const QStringList defaults = NewsWidget::defaultFeeds(QStringLiteral("en"));
    ASSERT_EQ(defaults.size(), 2);
    NewsSettings::toggle(f.binding(), defaults.at(0)); // off: the other default written out
    EXPECT_EQ(f.settings.value(QStringLiteral("feeds")), defaults.at(1));
    NewsSettings::toggle(f.binding(), defaults.at(1)); // the last one off: no feeds
    EXPECT_EQ(f.settings.value(QStringLiteral("feeds")), QString());
    // The entry must remain, though empty. If it were removed, the defaults would come back and
    // the user could not have a tile without feeds.
    EXPECT_TRUE(NewsWidget::feeds(f.settings).isEmpty());

    QStringList nine;
    for (int i = 0; i < 9; ++i)
        nine << QStringLiteral("https://f%1.example/rss").arg(i);
    // Nine addresses, each indented by two spaces, check trimming and the limit of eight in one
    // go.
    f.settings.insert(QStringLiteral("feeds"), QStringLiteral("  ") + nine.join(QStringLiteral("\n  ")));
    const QString off = NewsWidget::presets().at(5).url;
    NewsSettings::toggle(f.binding(), off); // eight already: only cut to eight and written out
    EXPECT_EQ(f.settings.value(QStringLiteral("feeds")), nine.mid(0, 8).join(u'\n'));
    // Eight minus this one leaves seven, which makes room for the preset refused above; it is then
    // added at the end.
    NewsSettings::toggle(f.binding(), nine.at(3));
    EXPECT_FALSE(NewsWidget::feeds(f.settings).contains(nine.at(3)));
    NewsSettings::toggle(f.binding(), off);
    EXPECT_EQ(NewsWidget::feeds(f.settings).last(), off);
}

TEST(NewsSettings, StatusLinesAndTypedAddressesFetchedOnceAfterThePause)
{
    NewsFixture f;
    f.settings.insert(QStringLiteral("feeds"),
                      QStringLiteral("http://127.0.0.1:1/a.xml\nhttp://127.0.0.1:1/gone.xml\nhttps://www.notyet.example/x"));
    f.load();
    // A feed that answered goes by its title and its own count of headlines; one that failed goes
    // by its host and the reason.
    const QList<NewsSettings::Status> lines = NewsSettings::status(NewsWidget::feeds(f.settings), &f.store);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].name, QStringLiteral("Alpha Times"));
    EXPECT_EQ(lines[0].detail, QStringLiteral("3 headlines"));
    EXPECT_TRUE(lines[0].ok);
    EXPECT_EQ(lines[1].name, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(lines[1].detail, QStringLiteral("The site answered 503."));
    EXPECT_FALSE(lines[1].ok);

    f.settings.insert(QStringLiteral("feeds"), QString());
    NewsSettings page(f.binding());
    EXPECT_FALSE(page.statusList()->isVisibleTo(&page)); // no feeds: no status lines
    f.asked.clear();
    const int before = f.store.loadsStarted();
    // Stands for typing with short gaps: each text replaces the one before within the pause, so
    // only the last address may be stored and fetched.
    for (const char* typed : {"http://127.0.0.1:1/", "http://127.0.0.1:1/b", "http://127.0.0.1:1/b.xml"})
        page.editor()->setPlainText(QString::fromLatin1(typed));
    EXPECT_EQ(f.settings.value(QStringLiteral("feeds")), QString()); // nothing stored while typing
    // The longer limit leaves room for the pause after typing.
    ASSERT_TRUE(test::waitUntil([&] { return f.store.loadsStarted() > before; }, 4000));
    EXPECT_EQ(f.settings.value(QStringLiteral("feeds")), QStringLiteral("http://127.0.0.1:1/b.xml"));
    EXPECT_EQ(f.store.loadsStarted(), before + 1);
    EXPECT_EQ(f.asked.keys(), QStringList{QStringLiteral("http://127.0.0.1:1/b.xml")});
    EXPECT_TRUE(test::waitUntil([&] { return page.statusList()->isVisibleTo(&page); }));

    // A feed's longest title is one short line of the page.
    f.answers.insert(QStringLiteral("http://127.0.0.1:1/long.xml"),
                     ParsedFeed{QString(FeedParser::titleGraphemes, QLatin1Char('x')), {item(QStringLiteral("One"), std::nullopt, 1)}});
    f.settings.insert(QStringLiteral("feeds"), QStringLiteral("http://127.0.0.1:1/long.xml"));
    f.load();
    NewsSettings longPage(f.binding());
    longPage.show();
    // Labels released with deleteLater() remain children until this event is delivered, and
    // findChildren() would count them along with the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the lines the page replaced
    const auto names = longPage.statusList()->findChildren<QLabel*>(QStringLiteral("name"));
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names.first()->text().endsWith(QChar(0x2026)));
    // The long title is shortened, so it must not make the page wider than the one with the short
    // title.
    EXPECT_LE(longPage.sizeHint().width(), page.sizeHint().width()) << page.sizeHint().width();
}

// Opening the page asks for the feeds no tile has loaded yet, once; a
// picture of the page fetches nothing.
TEST(NewsSettings, OpeningThePageFetchesTheFeedsNotLoadedYet)
{
    NewsFixture f;
    const QString fresh = QStringLiteral("http://127.0.0.1:1/a.xml"), unseen = QStringLiteral("http://127.0.0.1:1/b.xml");
    f.settings.insert(QStringLiteral("feeds"), fresh);
    f.load();
    f.settings.insert(QStringLiteral("feeds"), fresh + u'\n' + unseen);
    // Forgets the load made above, so that what is counted from here on was asked for by the
    // pages.
    f.asked.clear();

    WidgetInstanceBinding still = f.binding();
    still.picture = true;
    NewsSettings picture(still);
    picture.show();
    // Gives a fetch queued by show() the chance to run; without it the check below would pass too
    // early to mean anything.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.asked.isEmpty());

    NewsSettings page(f.binding());
    EXPECT_TRUE(f.asked.isEmpty()); // made, not yet shown
    page.show();
    ASSERT_TRUE(test::waitUntil([&] { return f.asked.value(unseen) == 1; }, 3000));
    const auto names = [&] {
        QStringList out;
        for (const QLabel* l : page.statusList()->findChildren<QLabel*>(QStringLiteral("name")))
            out << l->text();
        return out;
    };
    // One line for the feed loaded before and one for the feed this page fetched.
    EXPECT_TRUE(test::waitUntil([&] { return names().size() == 2; }, 3000)) << names().join('|').toStdString();
}

TEST(NewsTile, TheNextHeadlineSlidesInThenTheTickerPaintsNothingUnlessMotionIsReduced)
{
    NewsFixture f;
    f.load();
    for (const bool reduce : {false, true}) {
        // The time stays pinned at t0, so the change being filmed is the one scrollBy() makes.
        ViewEnvironment env = f.environment();
        env.reduceMotion = reduce;
        NewsView v(WidgetSize::wide, env);
        v.resize(340, 160);
        const QString first = v.shown().first().title;
        // Films the title's area while the ticker steps. The frame is asked for anew through the
        // lambda, and a missing title gives an empty rectangle.
        const test::MotionFilm film = test::filmChange(
            v, v.motion(), [&] { v.scrollBy(1); },
            [&] { return v.bodyLayout().frame(QStringLiteral("title")).value_or(QRectF()).toAlignedRect(); });
        EXPECT_NE(v.shown().first().title, first);
        // Reduced motion goes to the new headline in one picture; a slide needs at least some
        // pictures in between.
        if (reduce)
            EXPECT_EQ(film.pictures, 1);
        else
            EXPECT_GE(film.pictures, 3);
        EXPECT_TRUE(film.rested);
        // Once the slide has ended the tile must stop repainting, or an idle ticker would keep the
        // machine busy.
        EXPECT_EQ(film.paintsAtRest, 0) << reduce;
        // Guards the zero above, which would also hold if paints were not being counted at all.
        EXPECT_GT(film.paintsWhenAsked, 0);
    }
}
