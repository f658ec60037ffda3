/*
 * Exercises the notice service end to end against a local HTTP server, a temporary folder and a
 * clock the tests move, checking what is fetched, cached, recorded and logged. A test sets
 * feedAddress or testing, calls make(), triggers start() or refresh(), and lets waitIdle() run the
 * event loop until the fetch ends. Opened links, copied text and posted messages go into fixture
 * lists, not to the desktop. Calling make() again on the same folder and preferences plays a
 * relaunch, which is how the tests tell stored state from state held in memory.
 */
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"
#include "ui/notices/NoticeEngine.h"
#include "ui/notices/NoticeService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Qt message handlers are plain functions with no user pointer, so the handler reaches the running
// fixture's list through this global. While it is null, messages are dropped.
QStringList* noticeLog = nullptr;

// Keeps the text of messages in the notices category and passes nothing on to the previous
// handler, so other Qt output is silent while a test runs.
void captureNoticeLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // The category is a C string; wrapping it in QByteArray compares the text, where a bare ==
    // would compare pointers.
    if (noticeLog && QByteArray(context.category) == "quorvane.notices")
        *noticeLog << message;
}

// Notice "a" may stand in the banner and the menu, "b" only in the about placement. Cache checks
// compare the file with these exact bytes, so the service has to store the answer as received, not
// written out anew.
const QByteArray kFeed = R"({"notices":[{"id":"a","placements":["banner","menu"]},{"id":"b","placements":["about"]}]})";

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened reads as empty, so a missing cache shows up as a failed
    // comparison.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A service on a temporary data folder and preferences, fetching from a
// local server, with its effects recorded.
class NoticeServiceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Held by pointer so that a test can swap in a second object over the same file. Services get
    // the raw pointer, so the object must outlive them.
    std::unique_ptr<Preferences> prefs;
    LocalHttpServer server;
    // Read through a lambda, so a change reaches a service that already exists. feedAddress is
    // copied by make(), so a change to it needs a new service.
    QString testing;
    QString feedAddress;
    QDateTime now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    QList<QUrl> opened;
    QStringList copied;
    QList<QPair<QString, QVariantMap>> posted;
    QStringList log;
    // Stays null if the server fails to start, because the assertion leaves SetUp() early.
    // TearDown() still runs then, and installing null gives Qt its default handler back.
    QtMessageHandler previous = nullptr;

    void SetUp() override
    {
        prefs = std::make_unique<Preferences>(dir.filePath("defaults.json"));
        ASSERT_TRUE(server.start());
        noticeLog = &log;
        previous = qInstallMessageHandler(captureNoticeLog);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous);
        // The list belongs to this fixture and dies with it, so the global must not go on pointing
        // there.
        noticeLog = nullptr;
    }

    QString cachePath() const { return dir.filePath("data/notices-cache.json"); }
    QString feedUrl() const { return server.origin().toString() + "/campaign.json"; }

    std::unique_ptr<NoticeService> make(int timeoutMs = 5000)
    {
        // mkpath() also succeeds when the folder exists, so one test can call make() several
        // times.
        QDir().mkpath(dir.filePath("data"));
        NoticeService::Setup s;
        s.preferences = prefs.get();
        s.dataDir = dir.filePath("data");
        s.feedAddress = feedAddress;
        s.testingAddress = [this] { return testing; };
        s.now = [this] { return now; };
        s.timeoutMs = timeoutMs;
        // NavigatePostsAfterADelay waits 200 ms and then 300 ms more around this value; a change
        // here must keep it between 200 and 500.
        s.navigateDelayMs = 350;
        s.channel = "directSale";
        s.version = "2.0";
        s.language = "en";
        s.openUrl = [this](const QUrl& u) { opened << u; return true; };
        s.copyText = [this](const QString& t) { copied << t; };
        s.post = [this](const QString& n, const QVariantMap& i) { posted.append({n, i}); };
        s.isKnownKind = [](const QString& kind) { return kind == "clock"; };
        return std::make_unique<NoticeService>(std::move(s));
    }

    // Applies a feed outside testing mode, as a fetched one would be.
    void waitIdle(NoticeService& service)
    {
        // Replies arrive only while events are handled, so this waits in short turns of the event
        // loop. The 8 s limit lies above the default 5 s request timeout, so a silent server is
        // reported by the service before the wait gives up. On expiry it just returns and leaves
        // the verdict to the caller's checks.
        QDeadlineTimer deadline(8000);
        while (service.isFetching() && !deadline.hasExpired())
            QTest::qWait(10);
    }
};

} // namespace

TEST_F(NoticeServiceTest, WithoutAnAddressNothingIsRequested)
{
    auto service = make();
    service->start();
    EXPECT_FALSE(service->isFetching());
    EXPECT_FALSE(service->hasTimer());
    EXPECT_FALSE(QFile::exists(cachePath()));
    // The first day is recorded by start() even when there is no feed to ask.
    EXPECT_TRUE(prefs->contains(NoticeService::firstSeenKey));
    // A plain-http build feed, or a testing address off this machine, reaches nothing either.
    feedAddress = "http://example.org/campaign.json";
    EXPECT_FALSE(make()->feedSource());
    // feedAddress still holds the refused http address, so neither of the two yields a source.
    testing = "https://example.org/campaign.json";
    EXPECT_FALSE(make()->feedSource());
}

TEST_F(NoticeServiceTest, TwoHundredPublishesCachesAndPrunes)
{
    server.serve("/campaign.json", kFeed);
    NoticeState old;
    // One old and one recent impression show that a good answer prunes by age: 200 days goes, 3
    // days stays. The dismissal of "a", which the feed carries, stays too.
    old.noteShown("gone", now.addDays(-200));
    old.noteShown("recent", now.addDays(-3));
    old.noteDismissed("a");
    prefs->setValue(NoticeService::stateKey, old.toJson());

    // A local server stands in for the build's https address.
    feedAddress = feedUrl();
    auto service = make();
    service->refresh();
    waitIdle(*service);

    EXPECT_EQ(service->feed().size(), 2);
    EXPECT_EQ(readFile(cachePath()), kFeed);
    EXPECT_EQ(service->state().records.keys(), (QStringList{"a", "recent"}));
    // The pruned record must have reached the preferences as well, not only the service's memory.
    EXPECT_EQ(NoticeState::fromJson(prefs->dataValue(NoticeService::stateKey)), service->state());
    EXPECT_EQ(log, QStringList{"notices: 2 in the feed"});
    ASSERT_EQ(server.requestHeaders().size(), 1);
    EXPECT_TRUE(server.requestHeaders()[0].contains("User-Agent: Quorvane\r\n")) << server.requestHeaders()[0].constData();

    // The cache serves the next launch before any fetch.
    EXPECT_EQ(make()->feed().size(), 2);
}

TEST_F(NoticeServiceTest, FailuresKeepWhatWasThere)
{
    // The cache is written by hand, so the feed each service below starts with owes nothing to an
    // earlier successful fetch.
    QFile::remove(cachePath());
    QDir().mkpath(dir.filePath("data"));
    QFile cache(cachePath());
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write(kFeed);
    cache.close();
    NoticeState memory;
    // At 300 days this is older than the impression that a good answer prunes in the test above,
    // so it would vanish if a failed fetch pruned too.
    memory.noteShown("old", now.addDays(-300));
    prefs->setValue(NoticeService::stateKey, memory.toJson());

    struct Case {
        LocalHttpServer::Answer answer;
        QString logged;
    };
    LocalHttpServer::Answer notFeed;
    notFeed.body = "[1,2]";
    LocalHttpServer::Answer silent;
    silent.hang = true;
    LocalHttpServer::Answer huge;
    // Ten bytes over the limit, and all spaces, so the size has to be judged before the content:
    // the expected message speaks of size, not of a wrong format.
    huge.body = QByteArray(NoticeEngine::MaxFeedBytes + 10, ' ');
    LocalHttpServer::Answer endless;
    endless.endless = true;
    endless.body = QByteArray(64 * 1024, ' ');
    // With no length announced, the size can only be noticed while the bytes come in. Without that
    // check the fetch would run on until its timeout and log another reason.
    endless.omitLength = true;
    // 304 and 500 are expected to log nothing at all; each of the other answers logs exactly one
    // line with its reason.
    for (const Case& c : {Case{{304, {}}, {}}, Case{{500, "oops"}, {}}, Case{notFeed, "no notices: the answer is not a notice feed"},
                          Case{silent, "no notices: the feed did not answer within 0.3 seconds"},
                          Case{huge, "no notices: the feed is larger than 1 MiB"},
                          Case{endless, "no notices: the feed is larger than 1 MiB"}}) {
        server.serve("/campaign.json", c.answer);
        feedAddress = feedUrl();
        // Only the silent feed meets the short time: on a loaded machine an
        // answer may come later than 0.3 s, and would be logged as silence.
        auto service = make(c.answer.hang ? 300 : 5000);
        // Cleared after make(), so only lines from this refresh are compared.
        log.clear();
        service->refresh();
        waitIdle(*service);
        EXPECT_EQ(service->feed().size(), 2) << c.answer.status;
        EXPECT_EQ(readFile(cachePath()), kFeed);
        EXPECT_EQ(service->state(), memory);
        EXPECT_EQ(log, c.logged.isEmpty() ? QStringList{} : QStringList{c.logged}) << c.answer.status;
    }
}

TEST_F(NoticeServiceTest, NoListenerLogsAFailure)
{
    quint16 port = 0;
    {
        // Binding a port and closing it at the end of the block gives a number nobody listens on,
        // so the connection fails without a guess at a free port.
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
        port = gone.serverPort();
    }
    feedAddress = QStringLiteral("http://127.0.0.1:%1/campaign.json").arg(port);
    auto service = make();
    service->refresh();
    waitIdle(*service);
    ASSERT_EQ(log.size(), 1);
    // Only the prefix is checked, because the rest is left to the kind of network error.
    EXPECT_TRUE(log[0].startsWith("no notices: "));
}

TEST_F(NoticeServiceTest, DisabledFeedIsAnEmptyFeed)
{
    const QByteArray disabled = R"({"noticesDisabled":true,"notices":[{"id":"a"}]})";
    auto service = make();
    service->apply(kFeed, now);
    // A disabled feed counts as a good answer: apply() returns true, the two earlier notices go,
    // and the cache is replaced, so a relaunch stays empty too. A failed fetch would have kept all
    // of them.
    EXPECT_TRUE(service->apply(disabled, now));
    EXPECT_TRUE(service->feed().isEmpty());
    EXPECT_EQ(readFile(cachePath()), disabled);
}

TEST_F(NoticeServiceTest, StartTwiceInTestingModeFetchesOnceAndWritesNoCache)
{
    LocalHttpServer::Answer slow;
    slow.body = kFeed;
    // The delay holds the first fetch open while the second start() and the refresh() are called;
    // with an instant answer the test could not tell skipped calls from quick ones.
    slow.delayMs = 300;
    server.serve("/campaign.json", slow);
    testing = feedUrl();
    auto service = make();
    service->start();
    service->start();
    service->refresh(); // skipped while the first fetch waits
    EXPECT_TRUE(qv::test::waitUntil([&] { return server.count("/campaign.json") == 1; }));
    waitIdle(*service);
    EXPECT_EQ(server.count("/campaign.json"), 1);
    EXPECT_TRUE(service->hasTimer());
    EXPECT_EQ(service->feed().size(), 2);
    EXPECT_FALSE(QFile::exists(cachePath()));

    // Testing: impressions and dismissals last for the run only.
    const Notice a = service->feed()[0];
    service->shown(a, now);
    service->dismiss(a);
    EXPECT_TRUE(service->notices(Notice::Placement::banner, now).isEmpty());
    // The dismissal hides "a" from the banner, yet state() stays empty, so in testing mode the
    // run's own marks are kept apart from the lasting record.
    EXPECT_TRUE(service->state().records.isEmpty());
    EXPECT_EQ(make()->notices(Notice::Placement::banner, now).size(), 0); // no cache, no fetch yet
}

TEST_F(NoticeServiceTest, TestingModeLeavesTheStoredRecordAsItWas)
{
    // A dismissal of a notice the trial feed does not carry, and an old impression.
    NoticeState memory;
    memory.noteDismissed("real");
    memory.noteShown("old", now.addDays(-300));
    prefs->setValue(NoticeService::stateKey, memory.toJson());
    // Written out first, so the bytes taken next already hold the record and any later difference
    // comes from the service.
    prefs->sync();
    const QByteArray before = readFile(dir.filePath("defaults.json"));

    server.serve("/campaign.json", kFeed);
    testing = feedUrl();
    auto service = make();
    service->refresh();
    waitIdle(*service);
    ASSERT_EQ(service->feed().size(), 2);
    const Notice a = service->feed()[0];
    service->shown(a, now);
    service->dismiss(a);
    // A file feed goes the same way.
    QFile file(dir.filePath("feed.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kFeed);
    file.close();
    testing = file.fileName();
    // No waitIdle() is needed: a file feed is read within refresh() itself.
    service->refresh();

    EXPECT_EQ(readFile(dir.filePath("defaults.json")), before);
    // A second object loads from disk, so the check does not rest on values that prefs holds in
    // memory.
    Preferences reader(dir.filePath("defaults.json"));
    EXPECT_EQ(NoticeState::fromJson(reader.dataValue(QString::fromLatin1(NoticeService::stateKey))), memory);
    EXPECT_FALSE(QFile::exists(cachePath()));
}

TEST_F(NoticeServiceTest, FirstSeenIsWrittenOnceAndCountsDays)
{
    auto service = make();
    service->start();
    const QVariant first = prefs->object(NoticeService::firstSeenKey);
    now = now.addDays(40);
    make()->start();
    EXPECT_EQ(prefs->object(NoticeService::firstSeenKey), first);
    // The data folder was made just now, so the stored date is the earlier one.
    EXPECT_EQ(make()->context(now).daysInstalled, 40);
    // The clock already stands 40 days on, so 400 days back is 360 days before the first day. The
    // count stops at 0 and does not go negative.
    EXPECT_EQ(make()->context(now.addDays(-400)).daysInstalled, 0);
}

TEST_F(NoticeServiceTest, TheAgentAndTheWindowKeepEachOthersRecords)
{
    auto agent = make();
    agent->apply(kFeed, now);
    const Notice a = agent->notices(Notice::Placement::banner, now).value(0);
    ASSERT_EQ(a.id, "a");
    // The settings process: its own preferences object over the same file.
    auto own = std::make_unique<Preferences>(dir.filePath("defaults.json"));
    // make() hands over whatever prefs points to, so swapping around one call gives the window its
    // own object while the agent keeps the first. After the swap back, own holds the window's
    // object and, declared earlier, outlives it.
    std::swap(prefs, own);
    auto window = make();
    std::swap(prefs, own);
    window->dismiss(a);
    // The agent's next record keeps the dismissal made in the window.
    agent->shown(a, now);
    // The dismissal went to the file through another object. If shown() wrote back only what the
    // agent remembered, it would be erased here.
    EXPECT_TRUE(agent->state().record("a").dismissed);
    Preferences reader(dir.filePath("defaults.json"));
    const auto stored = NoticeState::fromJson(reader.dataValue(QString::fromLatin1(NoticeService::stateKey)));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->record("a").dismissed);
    EXPECT_EQ(stored->record("a").count, 1);
}

TEST_F(NoticeServiceTest, OneImpressionPerRunOverTwoSurfaces)
{
    auto service = make();
    service->apply(kFeed, now);
    const Notice banner = service->notices(Notice::Placement::banner, now).value(0);
    const Notice menu = service->notices(Notice::Placement::menu, now).value(0);
    ASSERT_EQ(banner.id, "a");
    service->shown(banner, now);
    service->shown(menu, now);
    EXPECT_EQ(service->state().record("a").count, 1);
    EXPECT_EQ(service->notices(Notice::Placement::menu, now).size(), 1); // still there this run
    auto relaunched = make();
    // The feed itself comes back from the cache that apply() wrote, so the empty list is due to
    // the recorded impression and not to a missing feed.
    EXPECT_TRUE(relaunched->notices(Notice::Placement::menu, now).isEmpty()); // "once" is spent
}

TEST_F(NoticeServiceTest, PerformTable)
{
    auto service = make();
    // "n" has a code but may not be dismissed; "c" may be dismissed but has no code. Each covers
    // what the other cannot.
    service->apply(R"({"notices":[{"id":"n","dismissible":false,"code":"XYZ"},{"id":"c"}]})", now);
    const Notice n = service->feed()[0];
    const Notice noCode = service->feed()[1];
    using K = Notice::Action::Kind;
    struct Case {
        K kind;
        std::optional<QString> value;
        bool onNotDismissible; // which notice
        bool dismissed;
    };
    // An action that is carried out marks its notice dismissed, even one that is not dismissible;
    // a refused one leaves it alone. Links must be https, and panes and widgets must be known,
    // while the guide needs no value. Copying leaves the notice in place, and only the dismiss
    // action heeds the dismissible flag.
    for (const Case& c : {Case{K::url, "http://example.org", true, false}, Case{K::url, "file:///etc/passwd", true, false},
                          Case{K::url, std::nullopt, true, false}, Case{K::url, "https://example.org/x", true, true},
                          Case{K::pane, std::nullopt, true, false}, Case{K::pane, "general", true, true},
                          Case{K::pane, "nowhere", true, false}, Case{K::pane, "widget:nosuchkind", true, false},
                          Case{K::pane, "widget:clock", true, true},
                          Case{K::addWidget, "nosuchkind", true, false}, Case{K::addWidget, "clock", true, true},
                          Case{K::guide, std::nullopt, true, true}, Case{K::copy, std::nullopt, true, false},
                          Case{K::copy, std::nullopt, false, false}, Case{K::dismiss, std::nullopt, true, false},
                          Case{K::dismiss, std::nullopt, false, true}}) {
        const Notice& target = c.onNotDismissible ? n : noCode;
        NoticeState before = service->state();
        service->perform(Notice::Action{c.kind, {}, c.value}, target);
        EXPECT_EQ(service->state().record(target.id).dismissed, c.dismissed)
            << Notice::rawValue(c.kind).toStdString() << " " << c.value.value_or("-").toStdString();
        // Undo for the next case.
        prefs->setValue(NoticeService::stateKey, before.toJson());
        // The new service starts from the restored record and the cached feed. n and noCode are
        // copies, so they stay valid when the old service goes.
        service = make();
    }
    // Four link cases ran and only the https one got through. Likewise, copying from the notice
    // without a code left no entry in the list below.
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://example.org/x")});
    EXPECT_EQ(copied, QStringList{"XYZ"});
}

TEST_F(NoticeServiceTest, NavigatePostsAfterADelay)
{
    auto service = make();
    int opens = 0;
    service->openSettings = [&] { ++opens; };
    QStringList added;
    service->addWidgetHandler = [&](const QString& k) { added << k; };
    const Notice n;
    service->perform(Notice::Action{Notice::Action::Kind::pane, {}, QString("widget:clock")}, n);
    service->perform(Notice::Action{Notice::Action::Kind::pane, {}, QString("general")}, n);
    service->perform(Notice::Action{Notice::Action::Kind::guide, {}, {}}, n);
    service->perform(Notice::Action{Notice::Action::Kind::addWidget, {}, QString("clock")}, n);
    // The two panes and the guide each open the settings; adding a widget goes to its own handler
    // and opens nothing.
    EXPECT_EQ(opens, 3);
    EXPECT_EQ(added, QStringList{"clock"});
    ASSERT_EQ(posted.size(), 1); // the guide at once
    EXPECT_EQ(posted[0].first, "qvn.openGuide");
    QTest::qWait(200);
    EXPECT_EQ(posted.size(), 1);
    QTest::qWait(300);
    // After 500 ms in all, the 350 ms delay has passed for both panes, and they are posted in the
    // order they were asked for.
    ASSERT_EQ(posted.size(), 3);
    EXPECT_EQ(posted[1], (QPair<QString, QVariantMap>{"qvn.selectWidget", {{"kind", "clock"}}}));
    EXPECT_EQ(posted[2], (QPair<QString, QVariantMap>{"qvn.openPane", {{"pane", "general"}}}));
}

TEST_F(NoticeServiceTest, LabelsAndTheSwitch)
{
    using K = Notice::Action::Kind;
    const QList<QPair<K, QString>> table{{K::url, "Learn more"},       {K::pane, "Open"},
                                         {K::addWidget, "Add to Desktop"}, {K::guide, "Show the guide"},
                                         {K::copy, "Copy code"},       {K::dismiss, "Not now"}};
    for (const auto& [kind, caption] : table)
        EXPECT_EQ(NoticeService::label(Notice::Action{kind, {}, {}}), caption);
    // A title carried by the action wins over the built-in caption, even when German is its only
    // language.
    EXPECT_EQ(NoticeService::label(Notice::Action{K::addWidget, {{"de", "Hinzufügen"}}, {}}), "Hinzufügen");

    server.serve("/campaign.json", kFeed);
    testing = feedUrl();
    auto service = make();
    service->setEnabled(false);
    service->refresh();
    EXPECT_FALSE(service->isFetching());
    EXPECT_TRUE(service->notices(Notice::Placement::banner, now).isEmpty());
    service->setEnabled(true);
    // Switching on starts a fetch by itself; the refresh() made while off was dropped.
    EXPECT_TRUE(service->isFetching());
    waitIdle(*service);
    EXPECT_EQ(service->notices(Notice::Placement::banner, now).size(), 1);
}

TEST_F(NoticeServiceTest, TestingFileIsReadEveryRefresh)
{
    QFile f(dir.filePath("feed.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kFeed);
    f.close();
    testing = dir.filePath("feed.json");
    auto service = make();
    service->refresh();
    EXPECT_EQ(service->feed().size(), 2);
    // The same setting takes a plain path, as above, or a file URL, as here.
    testing = QUrl::fromLocalFile(dir.filePath("missing.json")).toString();
    log.clear();
    service->refresh();
    EXPECT_EQ(service->feed().size(), 2);
    EXPECT_EQ(log, QStringList{"no notices: the feed file does not exist"});
    QFile big(dir.filePath("big.json"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit is already refused, and the feed read first stays in use.
    big.write(QByteArray(NoticeEngine::MaxFeedBytes + 1, ' '));
    big.close();
    testing = big.fileName();
    log.clear();
    service->refresh();
    EXPECT_EQ(log, QStringList{"no notices: the feed file is larger than 1 MiB"});
    EXPECT_EQ(service->feed().size(), 2);
    EXPECT_FALSE(QFile::exists(cachePath()));
}
