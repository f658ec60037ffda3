/*
 * Picks the one track to show from the players' candidates and builds the key its cover is kept
 * under. The result depends only on the candidates and the time passed in: of() filters and
 * demotes them, using staleAfter for the limit, then chooses from the pool and names the winner
 * with keyOf.
 */
#include "services/media/NowPlayingMerge.h"

namespace qv {

QString rawValue(MediaPlayerSource source)
{
    switch (source) {
    case MediaPlayerSource::spotify: return QStringLiteral("spotify");
    case MediaPlayerSource::appleMusic: return QStringLiteral("appleMusic");
    case MediaPlayerSource::system: break;
    }
    return QStringLiteral("system");
}

MediaPlayerSource NowPlayingMerge::sourceOf(const QString& busName)
{
    // A prefix test, so a name with an instance suffix after it counts as Spotify too.
    return busName.startsWith(QLatin1String("org.mpris.MediaPlayer2.spotify")) ? MediaPlayerSource::spotify
                                                                              : MediaPlayerSource::system;
}

QString NowPlayingMerge::keyOf(MediaPlayerSource source, const MediaNowPlayingInfo& info)
{
    return rawValue(source) + u'|' + info.title + u'|' + info.artist;
}

double NowPlayingMerge::staleAfter(const MediaNowPlayingInfo& info)
{
    const double d = info.duration, p = info.position;
    // Written as a negation so that -1, 0 and NaN all end here.
    if (!(d > 0))
        return graceAfterEnd;
    // Without a position the whole length counts as remaining. At 50 s of 200 s the limit is 150 +
    // 300 = 450 s; at 210 s of 200 s it is 300 s.
    const double remaining = p >= 0 ? d - p : d;
    return remaining < 0 ? graceAfterEnd : remaining + graceAfterEnd;
}

NowPlayingMerge NowPlayingMerge::of(const QList<NowPlayingCandidate>& candidates, const QDateTime& now)
{
    // An invalid time counts as endlessly old, so such a reading is dropped.
    const auto secondsSince = [&](const QDateTime& t) { return t.isValid() ? double(t.msecsTo(now)) / 1000.0 : 1e18; };
    QList<NowPlayingCandidate> kept;
    for (const NowPlayingCandidate& c : candidates) {
        if (!c.info.hasInfo())
            continue;
        const QDateTime heard = c.confirmed.isValid() && c.confirmed > c.updated ? c.confirmed : c.updated;
        if (secondsSince(heard) >= dropAfter)
            continue;
        NowPlayingCandidate k = c;
        if (k.info.isPlaying && secondsSince(heard) > staleAfter(k.info))
            k.info.isPlaying = false;
        kept.append(k);
    }
    NowPlayingMerge out;
    if (kept.isEmpty())
        return out;
    // Points into `kept`, which must not change from here on.
    QList<const NowPlayingCandidate*> pool;
    for (const NowPlayingCandidate& k : kept)
        if (k.info.isPlaying)
            pool.append(&k);
    if (pool.isEmpty())
        for (const NowPlayingCandidate& k : kept)
            pool.append(&k);
    const NowPlayingCandidate* best = pool.constFirst();
    for (const NowPlayingCandidate* c : pool)
        if (best->updated < c->updated)
            best = c;
    out.best = *best;
    out.coverKey = keyOf(best->source, best->info);
    return out;
}

} // namespace qv
