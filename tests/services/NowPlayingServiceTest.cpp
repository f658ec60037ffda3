/*
 * Checks how one track is chosen from several MPRIS players, how it is read over D-Bus, and how
 * its cover picture is found. The first two tests and the last one call static functions with
 * fixed values. The NowPlayingBus tests run the service against fake players on a private bus, and
 * the Covers tests run CoverArt against a local HTTP server. Both work asynchronously, so a test
 * waits for a visible result before it reads recorded calls or requests. Preferences::standard()
 * and the list in MediaLines outlive a single test, so the fixtures set and remove their keys
 * around each one.
 */
#include "platform/MprisPlayers.h"
#include "services/media/CoverArt.h"
#include "services/media/MediaNowPlayingService.h"
#include "services/media/NowPlayingMerge.h"
#include "settings/Preferences.h"

#include "support/FakeMprisPlayer.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Times are seconds from a fixed noon in UTC, so an age is a plain difference: a reading at
// npAt(0) seen at npAt(500) is 500 s old, whatever the machine's clock says.
QDateTime npAt(int secondsFromNoon) { return QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(secondsFromNoon); }

// `updated` is the time of the reading and `confirmed` the time the player last answered. Without
// `confirmed` the two are equal, so the age of the reading alone decides whether it is stale. A
// duration or position of -1 means unknown.
NowPlayingCandidate npCandidate(const char* player, const char* title, bool playing, int updated, double duration = 200,
                                double position = 0, std::optional<int> confirmed = {})
{
    NowPlayingCandidate c;
    c.player = QString::fromLatin1(player);
    c.source = NowPlayingMerge::sourceOf(c.player);
    c.info.title = QString::fromUtf8(title);
    c.info.artist = QStringLiteral("Band");
    c.info.isPlaying = playing;
    c.info.duration = duration;
    c.info.position = position;
    c.updated = npAt(updated);
    c.confirmed = npAt(confirmed.value_or(updated));
    return c;
}

// Log lines of the media category, caught while the object lives.
struct MediaLines {
    // Static because Qt's message handler is a plain function pointer and its lambda can capture
    // nothing. Two objects therefore share one list, and building a second one empties it.
    static inline QStringList lines;
    QtMessageHandler previous;
    MediaLines()
    {
        lines.clear();
        // Lets info lines of the category through to the handler, even where they would be hidden
        // by default.
        QLoggingCategory::setFilterRules(QStringLiteral("quorvane.media.info=true"));
        // While this handler is in place it takes the messages of the whole process; those of
        // other categories are dropped, not passed on to the previous handler.
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
            if (context.category && QLatin1String(context.category) == QLatin1String("quorvane.media"))
                lines << message;
        });
    }
    ~MediaLines()
    {
        // Puts back the handler found at construction, so nested objects have to end in the
        // reverse order of their creation.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
    // Counts lines that contain the text, not how often it occurs, since the list was last
    // cleared.
    static int count(const QString& part) { return int(std::count_if(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.contains(part); })); }
};

// PNG is lossless, so a decoded pixel has the colour given here; the test that tells a red cover
// from a blue one relies on that.
QByteArray npPng(QColor color = QColor(220, 40, 60), int side = 8)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(NowPlayingMerge, ChoosesOneTrackOutOfThePlayers)
{
    // The age limits, traced: with no length only the 300 s margin is left, so a reading from 0 is
    // paused at 301. The player that answered at 400 is still playing at 601, because 201 s have
    // passed since the answer although the reading is 601 s old. The 90 minutes are 5400 s, and
    // the limit itself already drops the reading: 5399 is kept, 5400 is not.
    const struct {
        const char* what;
        QList<NowPlayingCandidate> candidates;
        int now;
        const char* title; // empty: nothing shown
        bool playing;
    } cases[] = {
        {"no player", {}, 0, "", false},
        {"one paused player is shown paused", {npCandidate("org.mpris.MediaPlayer2.a", "A", false, 0)}, 60, "A", false},
        {"a playing one beats a newer paused one",
         {npCandidate("org.mpris.MediaPlayer2.a", "A", true, 0), npCandidate("org.mpris.MediaPlayer2.b", "B", false, 30)}, 40, "A", true},
        {"of two playing the latest change wins",
         {npCandidate("org.mpris.MediaPlayer2.a", "A", true, 10), npCandidate("org.mpris.MediaPlayer2.b", "B", true, 20)}, 30, "B", true},
        {"on equal times the first stays",
         {npCandidate("org.mpris.MediaPlayer2.a", "A", true, 20), npCandidate("org.mpris.MediaPlayer2.b", "B", true, 20)}, 30, "A", true},
        // 200 s long, from 0: playing until 500 s after its reading, then paused.
        {"a playing reading within the rest of its track and 300 s", {npCandidate("org.mpris.MediaPlayer2.a", "A", true, 0)}, 500, "A", true},
        {"after that it counts as paused", {npCandidate("org.mpris.MediaPlayer2.a", "A", true, 0)}, 501, "A", false},
        {"no length: 300 s", {npCandidate("org.mpris.MediaPlayer2.a", "A", true, 0, -1)}, 301, "A", false},
        {"a player that answered since is not stale", {npCandidate("org.mpris.MediaPlayer2.a", "A", true, 0, -1, -1, 400)}, 601, "A", true},
        {"a reading 90 minutes old is dropped", {npCandidate("org.mpris.MediaPlayer2.a", "A", false, 0)}, 5400, "", false},
        {"89 minutes is kept", {npCandidate("org.mpris.MediaPlayer2.a", "A", false, 0)}, 5399, "A", false},
    };
    for (const auto& c : cases) {
        QList<NowPlayingCandidate> list = c.candidates;
        const NowPlayingMerge m = NowPlayingMerge::of(list, npAt(c.now));
        if (!*c.title) {
            // With nothing to show there must be no cover key either, or a picture could be asked
            // for without a track. The `continue` keeps the dereferences below from running on an
            // empty result.
            EXPECT_FALSE(m.best) << c.what;
            EXPECT_TRUE(m.coverKey.isEmpty()) << c.what;
            continue;
        }
        // ASSERT and not EXPECT, because the next lines dereference `best`; a row that fails here
        // ends the test.
        ASSERT_TRUE(m.best) << c.what;
        EXPECT_EQ(m.best->info.title, QString::fromLatin1(c.title)) << c.what;
        // This is the merged state, not the one the player reported: the row at 501 s puts in a
        // playing candidate and expects a paused one.
        EXPECT_EQ(m.best->info.isPlaying, c.playing) << c.what;
    }
    // The source and the cover key come from the chosen player's name.
    const NowPlayingMerge spotify = NowPlayingMerge::of({npCandidate("org.mpris.MediaPlayer2.spotify", "Song", true, 0)}, npAt(1));
    EXPECT_EQ(spotify.best->source, MediaPlayerSource::spotify);
    // The key joins source, title and artist with bars, so the same song from another source has
    // another key.
    EXPECT_EQ(spotify.coverKey, QStringLiteral("spotify|Song|Band"));
    EXPECT_EQ(NowPlayingMerge::sourceOf(QStringLiteral("org.mpris.MediaPlayer2.firefox.instance_1_2")), MediaPlayerSource::system);
}

TEST(MprisReadings, BadMetadataIsMissingOrCut)
{
    using P = platform::MprisPlayers;
    // A bad field is dropped by itself: the number as title leaves the title empty, and the artist
    // beside it is still read.
    const P::Metadata numberTitle = P::metadata({{"xesam:title", 42}, {"xesam:artist", QStringLiteral("Solo")}});
    EXPECT_TRUE(numberTitle.title.isEmpty());
    EXPECT_EQ(numberTitle.artist, QStringLiteral("Solo")); // a text as the artist list
    // Empty names go before the list is joined; otherwise this would read "A, , B".
    EXPECT_EQ(P::metadata({{"xesam:artist", QStringList{"A", "", "B"}}}).artist, QStringLiteral("A, B"));
    const QString huge(10 * 1024 * 1024, QLatin1Char('x'));
    // A title of ten million characters is shortened to the limit, not refused.
    EXPECT_EQ(P::metadata({{"xesam:title", huge}}).title.size(), P::maxText);
    // A cut never splits a surrogate pair.
    const QString emoji = QString(P::maxText - 1, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x8E\xB5");
    // The text is maxText - 1 letters plus one emoji of two UTF-16 units, so maxText + 1 units in
    // all. A plain cut at maxText would keep the first half of the emoji as its last unit, which
    // is what is looked for here.
    EXPECT_FALSE(P::cut(emoji).back().isHighSurrogate());
    // MPRIS gives times in microseconds: 1'500'000 becomes 1.5. Values that cannot be a track time
    // give -1, the same mark for unknown that the merge understands. The largest 64-bit number
    // would be a track of about 292,000 years and is refused too.
    const struct {
        QVariant value;
        double seconds;
    } times[] = {
        {qlonglong(337'000'000), 337},      {qulonglong(1'500'000), 1.5},  {qlonglong(-5), -1},
        {std::numeric_limits<double>::quiet_NaN(), -1}, {std::numeric_limits<double>::infinity(), -1},
        {qlonglong(std::numeric_limits<qint64>::max()), -1}, {QStringLiteral("300"), -1}, {QVariant(), -1},
    };
    for (const auto& t : times)
        EXPECT_EQ(P::seconds(t.value), t.seconds) << t.value.toString().toStdString();
}

namespace {

// gtest builds the fixture anew for each test, so a test gets a bus of its own, apart from the
// players of the desktop it runs on.
struct NowPlayingBus : ::testing::Test {
    test::PrivateSessionBus bus;
    void SetUp() override
    {
        ASSERT_TRUE(bus.start());
        // Nothing here goes to the web.
        Preferences::standard().setValue(CoverArt::lookUpKey, false);
    }
    // Runs after a failed ASSERT as well, so the switched-off lookup does not carry over into a
    // later test.
    void TearDown() override { Preferences::standard().remove(CoverArt::lookUpKey); }
};

} // namespace

TEST_F(NowPlayingBus, FollowsAPlayerAndSendsItsCommands)
{
    test::FakeMprisPlayer player;
    player.metadata = test::FakeMprisPlayer::track(QStringLiteral("Blue in Green"), {QStringLiteral("Trio")}, 337);
    // In microseconds, as on the bus; the service reports it as 100 s. The length handed to
    // track() above is in seconds.
    player.position = 100'000'000;
    ASSERT_TRUE(player.serve(bus.connect(QStringLiteral("player")), QStringLiteral("testplayer")));
    test::FakeMprisPlayer intruder;
    ASSERT_TRUE(intruder.serve(bus.connect(QStringLiteral("intruder")), QStringLiteral("other")));
    // Set before the service exists, so its first reading of this player already says stopped.
    intruder.status = QStringLiteral("Stopped");

    // Reader and players have a connection each, which gives them different sender names on the
    // bus. The check on the forged signal below depends on that.
    MediaNowPlayingService service(bus.connect(QStringLiteral("reader")));
    // The players are read asynchronously, so the track appears some time after the constructor.
    // The copy taken next keeps the fields checked below from changing between two lines.
    ASSERT_TRUE(test::waitUntil([&] { return service.nowPlaying().title == QLatin1String("Blue in Green"); }));
    const MediaNowPlayingInfo info = service.nowPlaying();
    EXPECT_EQ(info.artist, QStringLiteral("Trio"));
    EXPECT_TRUE(info.isPlaying);
    EXPECT_EQ(info.duration, 337);
    EXPECT_EQ(info.position, 100);
    EXPECT_TRUE(info.positionDate.isValid());
    EXPECT_EQ(service.source(), MediaPlayerSource::system);
    EXPECT_EQ(service.player(), QStringLiteral("org.mpris.MediaPlayer2.testplayer"));

    // A stopped player is no candidate; a signal that names the player from another sender changes nothing.
    QDBusMessage forged = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // Claims that the player is paused. If the service went by the interface name alone and not by
    // the sender, isPlaying would turn false.
    forged << QStringLiteral("org.mpris.MediaPlayer2.Player") << QVariantMap{{"PlaybackStatus", QStringLiteral("Paused")}} << QStringList();
    bus.connect(QStringLiteral("intruder")).send(forged);

    // Created after the service has started, so the count of refusals below begins with an empty
    // list.
    MediaLines log;
    service.send(MediaNowPlayingService::togglePlayPause);
    service.send(MediaNowPlayingService::nextTrack);
    service.send(MediaNowPlayingService::previousTrack);
    // Sending returns before the player has the call. Waiting for the number first lets the next
    // line compare the order as well.
    ASSERT_TRUE(test::waitUntil([&] { return player.calls.size() == 3; }));
    EXPECT_EQ(player.calls, (QStringList{"PlayPause", "Next", "Previous"}));
    EXPECT_TRUE(intruder.calls.isEmpty());
    // Read after three commands have made their way over the bus, and the forged signal was sent
    // before them.
    EXPECT_TRUE(service.nowPlaying().isPlaying);

    // A refusal is one line; pausing is followed at once.
    player.refuses = true;
    service.send(MediaNowPlayingService::nextTrack);
    // A refused command changes nothing in nowPlaying(), so the log line is the sign that the
    // answer has come back.
    ASSERT_TRUE(test::waitUntil([&] { return MediaLines::count(QStringLiteral("refused")) == 1; }));
    // The same change as in the forged signal, this time from the player's own connection, and so
    // it counts.
    player.change({{"PlaybackStatus", QStringLiteral("Paused")}});
    ASSERT_TRUE(test::waitUntil([&] { return !service.nowPlaying().isPlaying; }));
    EXPECT_EQ(service.nowPlaying().title, QStringLiteral("Blue in Green"));

    // Leaving the bus leaves nothing to show.
    bus.connect(QStringLiteral("player")).unregisterService(QStringLiteral("org.mpris.MediaPlayer2.testplayer"));
    // The other player is still on the bus, but stopped, so it does not take over.
    ASSERT_TRUE(test::waitUntil([&] { return !service.nowPlaying().hasInfo(); }));
    EXPECT_TRUE(service.player().isEmpty());
    service.send(MediaNowPlayingService::togglePlayPause);
    // The fourth call is the refused Next, which the fake player records too. The toggle sent with
    // no player chosen adds none.
    EXPECT_EQ(player.calls.size(), 4);
}

TEST_F(NowPlayingBus, SpotifyWithoutArtistAndSilentPlayers)
{
    // A player that owns its name but never answers: nothing waits for it.
    QDBusConnection silent = bus.connect(QStringLiteral("silent"));
    // Takes the name before the service starts, so the service meets this player from the
    // beginning and must still get to the one that answers.
    ASSERT_TRUE(silent.registerService(QStringLiteral("org.mpris.MediaPlayer2.silent")));
    test::FakeMprisPlayer spotify;
    // An empty artist list: the title alone is enough for a track to be shown.
    spotify.metadata = test::FakeMprisPlayer::track(QStringLiteral("Song"), {}, 215);
    ASSERT_TRUE(spotify.serve(bus.connect(QStringLiteral("spotify")), QStringLiteral("spotify")));

    MediaNowPlayingService service(bus.connect(QStringLiteral("reader")));
    ASSERT_TRUE(test::waitUntil([&] { return service.nowPlaying().title == QLatin1String("Song"); }));
    EXPECT_EQ(service.source(), MediaPlayerSource::spotify);
    EXPECT_TRUE(service.nowPlaying().artist.isEmpty());

    // A new track and a seek are followed.
    spotify.change({{"Metadata", test::FakeMprisPlayer::track(QStringLiteral("Other"), {QStringLiteral("X"), QStringLiteral("Y")}, 10)}});
    // Waits for the artist, which the first track did not have, so the old reading cannot satisfy
    // it. Two artists arrive as one text joined by a comma.
    ASSERT_TRUE(test::waitUntil([&] { return service.nowPlaying().artist == QLatin1String("X, Y"); }));
    // 7'000'000 microseconds are 7 s, inside the new track of 10 s. The exact comparison works
    // because the position stays as reported and does not run on with the clock.
    spotify.seek(7'000'000);
    ASSERT_TRUE(test::waitUntil([&] { return service.nowPlaying().position == 7; }));
    spotify.change({{"PlaybackStatus", QStringLiteral("Stopped")}});
    ASSERT_TRUE(test::waitUntil([&] { return !service.nowPlaying().hasInfo(); }));
}

namespace {

struct Covers : ::testing::Test {
    // Declared first and so destroyed last: the folder for cover files is there for as long as the
    // server and the log are.
    test::ScopedDataHome home;
    test::LocalHttpServer server;
    MediaLines log;
    void TearDown() override
    {
        // The bases hold the address of this test's server, which is gone afterwards; left in
        // place they would send a later test to a closed port.
        for (const QString& key : {CoverArt::lookUpKey, CoverArt::storeSearchBaseKey, CoverArt::oembedBaseKey})
            Preferences::standard().remove(key);
    }
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // Removed, not set to true, so these tests also show that lookups are on by default.
        Preferences::standard().remove(CoverArt::lookUpKey);
        // Needs the started server, whose address is not known earlier. Store search and oEmbed
        // share that server and are told apart by their paths.
        Preferences::standard().setValue(CoverArt::storeSearchBaseKey, server.origin().toString());
        Preferences::standard().setValue(CoverArt::oembedBaseKey, server.origin().toString());
    }
    // The key comes from keyOf, with the values put into the request, so it has the same form as
    // the keys of the merge. The source picks the way: system players lead to the store search,
    // Spotify to oEmbed when a track address is given.
    CoverArt::Request request(const QString& title, const QString& artist, MediaPlayerSource source = MediaPlayerSource::system,
                              const QString& artUrl = {}, const QString& trackUrl = {}) const
    {
        MediaNowPlayingInfo info;
        info.title = title;
        info.artist = artist;
        return {NowPlayingMerge::keyOf(source, info), source, title, artist, artUrl, trackUrl};
    }
    QByteArray results(const QString& address) const
    {
        return QStringLiteral(R"({"resultCount":1,"results":[{"artworkUrl100":"%1"}]})").arg(address).toUtf8();
    }
};

} // namespace

TEST_F(Covers, TheStoreSearchThenThePictureAtItsLargerAddress)
{
    server.serve(QStringLiteral("/search"), results(server.origin().toString() + QStringLiteral("/art/100x100bb.jpg")));
    // The search names 100x100bb.jpg, and just the 512x512 name is served. A cover can arrive only
    // if the size in the address was replaced.
    server.serve(QStringLiteral("/art/512x512bb.jpg"), npPng());
    CoverArt covers;
    QStringList found;
    QObject::connect(&covers, &CoverArt::found, [&](const QString& key, bool) { found << key; });
    covers.want(request(QStringLiteral("Blue in Green"), QStringLiteral("Trio")));
    ASSERT_TRUE(test::waitUntil([&] { return !found.isEmpty(); }));
    // The term is artist, then title, with spaces as %20. The order of the two targets shows that
    // the picture is asked for after the search has answered.
    EXPECT_EQ(server.targets(), (QStringList{"/search?term=Trio%20Blue%20in%20Green&entity=song&limit=1", "/art/512x512bb.jpg"}));
    ASSERT_TRUE(covers.cached(found.first()));
    EXPECT_FALSE(covers.cached(found.first())->image.isNull());
    // Asked again: from the cache, nothing sent.
    covers.want(request(QStringLiteral("Blue in Green"), QStringLiteral("Trio")));
    // Lets queued work run, so a second request would have its chance to start before the count is
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.targets().size(), 2);
}

TEST_F(Covers, ASpotifyTrackAsksTheOembedEndpoint)
{
    const QString track = QStringLiteral("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC");
    server.serve(QStringLiteral("/oembed"),
                 QStringLiteral(R"({"thumbnail_url":"%1/image/ab67616d00001e02abc"})").arg(server.origin().toString()).toUtf8());
    // Differs from the thumbnail address above in one part of the file name, 1e02 against b273.
    // Only this one is served, so the cover proves that the part was swapped.
    server.serve(QStringLiteral("/image/ab67616d0000b273abc"), npPng());
    CoverArt covers;
    bool got = false;
    QObject::connect(&covers, &CoverArt::found, [&] { got = true; });
    covers.want(request(QStringLiteral("Song"), QString(), MediaPlayerSource::spotify, QString(), track));
    ASSERT_TRUE(test::waitUntil([&] { return got; }));
    ASSERT_EQ(server.targets().size(), 2);
    // The track address travels as one query value, so its colon and slashes are encoded: it
    // begins with https%3A%2F%2F.
    EXPECT_EQ(server.targets().at(0), QStringLiteral("/oembed?url=") + QString::fromLatin1(QUrl::toPercentEncoding(track)));
    EXPECT_EQ(server.targets().at(1), QStringLiteral("/image/ab67616d0000b273abc"));
}

TEST_F(Covers, FailedLookupsAreOneLineAndNeverRetried)
{
    const struct {
        const char* what;
        test::LocalHttpServer::Answer answer;
    } cases[] = {
        {"not found", {.status = 404, .body = "{}"}},
        {"not JSON", {.body = "<html>"}},
        {"no results", {.body = R"({"resultCount":0,"results":[]})"}},
        {"no artwork field", {.body = R"({"results":[{"trackName":"x"}]})"}},
        {"an answer of 10 MB", {.body = QByteArray(10 * 1024 * 1024, ' ')}},
        {"server error", {.status = 500, .body = "{}"}},
    };
    for (const auto& c : cases) {
        // Both logs are emptied for each row, so the counts of exactly one below belong to this
        // row alone.
        server.clearLog();
        MediaLines::lines.clear();
        server.serve(QStringLiteral("/search"), c.answer);
        // A new object for each row, and the row's name as artist, keep a failure remembered from
        // one row out of the next.
        CoverArt covers;
        covers.want(request(QStringLiteral("T"), QString::fromLatin1(c.what)));
        ASSERT_TRUE(test::waitUntil([&] { return MediaLines::count(QStringLiteral("artwork lookup failed")) == 1; })) << c.what;
        // The same track again: its failure is remembered, so there is neither a second request
        // nor a second line.
        covers.want(request(QStringLiteral("T"), QString::fromLatin1(c.what)));
        QCoreApplication::processEvents();
        EXPECT_EQ(server.count(QStringLiteral("/search")), 1) << c.what;
        EXPECT_EQ(MediaLines::count(QStringLiteral("artwork lookup failed")), 1) << c.what;
    }
    // A track with neither title nor artist sends nothing; nor does a switched-off lookup.
    server.clearLog();
    CoverArt covers;
    covers.want(request(QString(), QString()));
    // Switched off after the object was built, so the setting has to be read when a cover is
    // wanted and not once at the start.
    Preferences::standard().setValue(CoverArt::lookUpKey, false);
    covers.want(request(QStringLiteral("Other"), QStringLiteral("One")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.targets().isEmpty());
}

TEST_F(Covers, TheNinthCoverEvictsTheFirstAndStoringAgainKeepsIt)
{
    CoverArt covers;
    // Bytes and picture need not match, since this test looks at keys and their order.
    const CoverArt::Cover cover{npPng(), QImage(2, 2, QImage::Format_RGB32)};
    for (int i = 0; i < 8; ++i)
        covers.store(QStringLiteral("k%1").arg(i), cover);
    // k0 stored again: its earlier order entry goes, so the next eviction takes k1.
    covers.store(QStringLiteral("k0"), cover);
    // Eight keys fill the cache. Storing k0 again makes the order k1 to k7, then k0, so k8 pushes
    // out k1. Were the old entry of k0 kept, k0 would go although it was stored later.
    covers.store(QStringLiteral("k8"), cover);
    EXPECT_TRUE(covers.cached(QStringLiteral("k0")));
    EXPECT_FALSE(covers.cached(QStringLiteral("k1")));
    EXPECT_EQ(covers.order().size(), CoverArt::cacheSize);
    EXPECT_EQ(covers.order().count(QStringLiteral("k0")), 1);
}

TEST_F(Covers, OnlyTheNewestCoverStaysDecodedTheOthersDecodeFromTheirFilesAgain)
{
    CoverArt covers;
    covers.store(QStringLiteral("red"), {npPng(QColor(220, 40, 60), 16), CoverArt::decode(npPng(QColor(220, 40, 60), 16))});
    covers.store(QStringLiteral("blue"), {npPng(QColor(30, 60, 220), 16), CoverArt::decode(npPng(QColor(30, 60, 220), 16))});
    // Read before cached() is called, because asking for red decodes it again.
    EXPECT_EQ(covers.decodedCount(), 1);
    const auto red = covers.cached(QStringLiteral("red"));
    ASSERT_TRUE(red);
    ASSERT_EQ(red->image.size(), QSize(16, 16));
    // Red was painted with 220 and blue has 30 in this channel, so a value above 200 shows that
    // the right file was decoded.
    EXPECT_GT(qRed(red->image.pixel(8, 8)), 200);
    EXPECT_EQ(covers.cached(QStringLiteral("blue"))->image.size(), QSize(16, 16));
}

TEST_F(Covers, ThePlayersOwnPictureIsALocalFileOrHttps)
{
    // With the lookup off there is no search to fall back on, so a cover in this test can come
    // from the player's own address alone. It also shows that the switch does not stop that
    // address.
    Preferences::standard().setValue(CoverArt::lookUpKey, false);
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("cover.png"));
    {
        // The file is closed at the end of this block, so its bytes are on disk before it is
        // copied and read.
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(npPng());
    }
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    {
        // Has the name of a picture but not the content, so the ending cannot decide.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    // Opening a pipe for reading blocks until someone writes to it, and here nobody does; the
    // loader must turn it down without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString locked = dir.filePath(QStringLiteral("locked.png"));
    QFile::copy(picture, locked);
    QFile::setPermissions(locked, QFileDevice::Permissions());
    server.serve(QStringLiteral("/big.png"), QByteArray(50 * 1024 * 1024, 'x'));
    server.serve(QStringLiteral("/text.png"), {.body = "plain", .contentType = "text/plain"});

    // Uses the address as artist too, which gives each address a key of its own, so an earlier
    // cover cannot answer for a later one.
    const auto tried = [&](const QString& artUrl) {
        CoverArt covers;
        bool found = false;
        QObject::connect(&covers, &CoverArt::found, [&] { found = true; });
        MediaLines::lines.clear();
        covers.want(request(QStringLiteral("T"), artUrl, MediaPlayerSource::system, artUrl));
        // Ends with the cover or with the first log line. If neither comes within 8 s the answer
        // is also false, so a false result stands for no cover, whatever the reason.
        test::waitUntil([&] { return found || !MediaLines::lines.isEmpty(); }, 8000);
        return found;
    };
    EXPECT_TRUE(tried(QUrl::fromLocalFile(picture).toString()));
    EXPECT_TRUE(server.targets().isEmpty()); // a file needs no request
    // One address for each reason: an endless device, a pipe, a file that is no picture, a foreign
    // scheme, plain http to another machine, 50 MB, a text type and an address without a scheme.
    const QStringList refused{QStringLiteral("file:///dev/zero"), QUrl::fromLocalFile(fifo).toString(), QUrl::fromLocalFile(text).toString(),
                              QStringLiteral("ftp://example.org/cover.png"), QStringLiteral("http://192.0.2.1/cover.png"),
                              server.origin().toString() + QStringLiteral("/big.png"), server.origin().toString() + QStringLiteral("/text.png"),
                              QStringLiteral("relative/cover.png")};
    for (const QString& url : refused)
        EXPECT_FALSE(tried(url)) << url.toStdString();
    // Root can read a file without any permissions, so the check holds for ordinary users alone.
    if (::geteuid() != 0) {
        EXPECT_FALSE(tried(QUrl::fromLocalFile(locked).toString()));
    }
    EXPECT_FALSE(CoverArt::acceptedPictureAddress(QUrl(QStringLiteral("http://example.org/a.png"))));
    EXPECT_TRUE(CoverArt::acceptedPictureAddress(QUrl(QStringLiteral("https://example.org/a.png"))));
}

TEST(CoverArtRules, SearchTermsAndTrackAddresses)
{
    EXPECT_EQ(CoverArt::searchTerm(QStringLiteral("Song"), QStringLiteral("Band")), QStringLiteral("Band Song"));
    // With one part missing there is no space left over at the edge.
    EXPECT_EQ(CoverArt::searchTerm(QStringLiteral("Song"), QString()), QStringLiteral("Song"));
    EXPECT_EQ(CoverArt::searchTerm(QString(), QString()), QString());
    // The host of a track address is compared with this base and its path has to lead to a track,
    // so an album on the same host and a track path on another host both fail.
    const QUrl base(QStringLiteral("https://open.spotify.com"));
    EXPECT_TRUE(CoverArt::isTrackAddress(QStringLiteral("https://open.spotify.com/track/abc"), base));
    EXPECT_FALSE(CoverArt::isTrackAddress(QStringLiteral("https://open.spotify.com/album/abc"), base));
    EXPECT_FALSE(CoverArt::isTrackAddress(QStringLiteral("https://evil.example/track/abc"), base));
    EXPECT_FALSE(CoverArt::isTrackAddress(QString(), base));
}
