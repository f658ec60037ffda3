/*
 * Turns the readings of the MPRIS players into one published track with its cover, and sends
 * transport commands back to that track's player. A change among the players runs recompute, which
 * builds the candidates, sets the confirmation timer, merges, and publishes only what differs.
 * Covers arrive on a second path: recompute asks CoverArt for the current track's picture, and
 * coverFound takes the answer later. m_coverKey joins the two paths, since an answer for another
 * key is not shown.
 */
#include "services/media/MediaNowPlayingService.h"

#include "platform/MprisPlayers.h"
#include "services/media/MediaLog.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// An unknown number, 3 for example, gives an empty name, which send takes as the sign to drop the
// command.
QString methodOf(int command)
{
    switch (command) {
    case MediaNowPlayingService::togglePlayPause: return QStringLiteral("PlayPause");
    case MediaNowPlayingService::nextTrack: return QStringLiteral("Next");
    case MediaNowPlayingService::previousTrack: return QStringLiteral("Previous");
    default: return QString();
    }
}

} // namespace

MediaNowPlayingService::MediaNowPlayingService(QDBusConnection bus, Preferences* preferences, QObject* parent)
    : QObject(parent)
    , m_covers(preferences, this)
    , m_changedAt(QDateTime::currentDateTimeUtc())
{
    m_players = new platform::MprisPlayers(std::move(bus), this);
    connect(m_players, &platform::MprisPlayers::changed, this, &MediaNowPlayingService::recompute);
    connect(&m_covers, &CoverArt::found, this, &MediaNowPlayingService::coverFound);
    m_confirm.setSingleShot(true);
    // This timer type keeps only whole seconds, which the five seconds' margin in
    // scheduleConfirmation absorbs.
    m_confirm.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_confirm, &QTimer::timeout, this, [this] {
        // Players that still say they play are asked again, so a long track or
        // a stream without a length is not taken for a stale one.
        for (const platform::MprisReading& r : m_players->players())
            if (r.playing())
                m_players->reread(r.busName);
    });
}

MediaNowPlayingService::~MediaNowPlayingService() = default;

MediaNowPlayingService& MediaNowPlayingService::shared()
{
    // Never deleted, so no destructor runs during static destruction, when the application object
    // may already be gone.
    static MediaNowPlayingService* service = new MediaNowPlayingService(QDBusConnection::sessionBus());
    return *service;
}

std::optional<NowPlayingCandidate> MediaNowPlayingService::candidate(const platform::MprisReading& r)
{
    if (r.status == QLatin1String("Stopped") || (r.title.isEmpty() && r.artist.isEmpty()))
        return std::nullopt;
    NowPlayingCandidate c;
    c.info.title = r.title;
    c.info.artist = r.artist;
    c.info.album = r.album;
    c.info.isPlaying = r.playing();
    c.info.duration = r.length;
    c.info.position = r.position;
    c.info.positionDate = r.positionReadAt;
    // The two times have different jobs in the merge: `updated` decides which player wins, while
    // `confirmed` only keeps a reading from going stale. An answer that changes nothing therefore
    // never pulls the display over to another player.
    c.updated = r.changedAt;
    c.confirmed = r.confirmedAt;
    c.player = r.busName;
    c.source = NowPlayingMerge::sourceOf(r.busName);
    return c;
}

void MediaNowPlayingService::recompute()
{
    // One instant serves both the timer and the merge, so they judge the age of a reading alike.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<NowPlayingCandidate> all;
    // In bus-name order, so equal times resolve the same way every time.
    QStringList names = m_players->players().keys();
    std::sort(names.begin(), names.end());
    for (const QString& name : names)
        if (const auto c = candidate(m_players->players().value(name)))
            all.append(*c);
    // Comes before the early return below, so that the timer is also stopped when no candidate is
    // left.
    scheduleConfirmation(all, now);
    const NowPlayingMerge merged = NowPlayingMerge::of(all, now);
    if (!merged.best) {
        // With the key cleared, a cover that arrives late for the old track is ignored by
        // coverFound, and the same track coming back counts as new and takes its cover from the
        // cache.
        m_coverKey.clear();
        setArtwork({}, {});
        publish(MediaNowPlayingInfo::empty(), MediaPlayerSource::system, QString());
        return;
    }
    const NowPlayingCandidate& best = *merged.best;
    const platform::MprisReading reading = m_players->players().value(best.player);
    // The key holds source, title and artist only, so a pause or a new position leaves the cover
    // alone. The cover is changed before publish, so listeners to changed() already find the
    // artwork of the new track.
    if (merged.coverKey != m_coverKey) {
        m_coverKey = merged.coverKey;
        // The cache does not tell where a picture came from. A cached one counts as looked up, so
        // the player's own may still replace it.
        m_artworkFromPlayer = false;
        if (const auto cover = m_covers.cached(m_coverKey))
            setArtwork(cover->bytes, cover->image);
        else
            setArtwork({}, {});
    }
    publish(best.info, best.source, best.player);
    // Asked at every recompute until the player's own picture is shown, which also catches an
    // artUrl that comes later than the title. This relies on CoverArt trying each address once.
    if (m_artwork.isEmpty() || !m_artworkFromPlayer)
        m_covers.want({m_coverKey, best.source, best.info.title, best.info.artist, reading.artUrl, reading.url});
}

// Sets the timer for the playing candidate that goes stale first. A 200 s track read at 50 s has a
// limit of 150 + 300 = 450 s; heard 100 s ago, it has 350 s left, and the timer waits 345 s.
void MediaNowPlayingService::scheduleConfirmation(const QList<NowPlayingCandidate>& all, const QDateTime& now)
{
    // How long until the first playing reading would count as stale.
    std::optional<double> soonest;
    for (const NowPlayingCandidate& c : all) {
        if (!c.info.isPlaying)
            continue;
        // Must stay the same rule as in NowPlayingMerge::of, or the timer would aim at another
        // moment than the one the merge acts on.
        const QDateTime heard = c.confirmed.isValid() && c.confirmed > c.updated ? c.confirmed : c.updated;
        // The merge drops a reading at 5400 s however long its track is, so the limit ends a
        // second before. A two-hour track at its start gives 7500 s, cut to 5399 s.
        const double limit = std::min(NowPlayingMerge::staleAfter(c.info), NowPlayingMerge::dropAfter - 1);
        // Negative once the limit has passed; the clamp below then makes it a wait of one second.
        const double left = limit - double(heard.msecsTo(now)) / 1000.0;
        soonest = soonest ? std::min(*soonest, left) : left;
    }
    if (!soonest) {
        // Nothing plays: nothing to confirm.
        m_confirm.stop();
        return;
    }
    // A few seconds early, never sooner than a second from now.
    const double wait = std::clamp(*soonest - 5, 1.0, NowPlayingMerge::dropAfter);
    // Starting a running timer replaces its wait, so only the latest schedule counts.
    m_confirm.start(int(std::lround(wait * 1000)));
}

void MediaNowPlayingService::publish(const MediaNowPlayingInfo& info, MediaPlayerSource source, const QString& player)
{
    // Collects the differences so that changed() goes out at most once, after all the fields are
    // set.
    bool any = false;
    // The comparison includes position and positionDate, so a fresh reading of the same track can
    // emit changed() too; the narrower test below only decides whether a log line is written.
    if (!(m_nowPlaying == info)) {
        const bool trackChanged = m_nowPlaying.title != info.title || m_nowPlaying.artist != info.artist
            || m_nowPlaying.isPlaying != info.isPlaying;
        if (trackChanged)
            qCInfo(lcMedia).noquote() << "now playing changed [" + rawValue(source) + "] playing=" + (info.isPlaying ? "1" : "0");
        m_nowPlaying = info;
        m_changedAt = QDateTime::currentDateTimeUtc();
        any = true;
    }
    if (m_source != source) {
        m_source = source;
        any = true;
    }
    if (m_player != player) {
        m_player = player;
        any = true;
    }
    if (any)
        emit changed();
}

void MediaNowPlayingService::setArtwork(const QByteArray& bytes, const QImage& image)
{
    // The second half compares the picture held with the bytes: the same bytes are taken again
    // when the image kept for them is null.
    if (bytes == m_artwork && bytes.isEmpty() == m_artworkImage.isNull())
        return;
    m_artwork = bytes;
    m_artworkImage = image;
    emit artworkChanged();
}

void MediaNowPlayingService::coverFound(const QString& key, bool fromPlayer)
{
    if (key != m_coverKey)
        return; // stays in the cache for when the track comes back
    // The player's own picture replaces a looked-up one; a looked-up one fills only an empty place.
    if (!m_artwork.isEmpty() && (!fromPlayer || m_artworkFromPlayer))
        return;
    // The signal carries only the key, so the picture is fetched here; if the cache no longer
    // gives one, the artwork stays as it is.
    const auto cover = m_covers.cached(key);
    if (!cover)
        return;
    m_artworkFromPlayer = fromPlayer;
    qCInfo(lcMedia) << "cover shown" << (fromPlayer ? "from the player" : "from the lookup");
    setArtwork(cover->bytes, cover->image);
}

void MediaNowPlayingService::refresh() { m_players->refresh(); }

void MediaNowPlayingService::send(int command)
{
    const QString method = methodOf(command);
    if (method.isEmpty() || m_player.isEmpty()) {
        qCInfo(lcMedia) << "transport command" << command << "dropped: no player shows a track";
        return;
    }
    // Copied because another player may be the published one when the answer comes; the reread
    // must go to the one that got the command.
    const QString player = m_player;
    qCInfo(lcMedia).noquote() << "transport command" << command << "sent as" << method;
    m_players->call(player, method, [this, player, command](bool ok, const QString& error) {
        if (!ok)
            qCWarning(lcMedia).noquote() << "transport command" << command << "refused by the player:" << error;
        // Done after a refusal as well, so the display follows what the player really does and not
        // what was asked.
        m_players->reread(player);
    });
}

} // namespace qv
