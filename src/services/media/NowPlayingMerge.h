#pragma once

#include "services/media/MediaNowPlayingInfo.h"

#include <QList>
#include <optional>

namespace qv {

// One player's say for the merge: what it plays, when that last changed and
// when the player last answered (a player that keeps answering is not stale).
struct NowPlayingCandidate {
    MediaNowPlayingInfo info;
    QDateTime updated;   // the last change of what it says
    QDateTime confirmed; // the last answer or signal; at least `updated`
    QString player;      // the bus name
    MediaPlayerSource source = MediaPlayerSource::system;
};

// The one track shown out of every player's: readings 90 minutes old or more
// are dropped; a player that says it plays but has not been heard from for
// the rest of its track and five minutes more counts as paused; the playing
// ones are the pool (all of them when none plays); the latest change wins,
// the earlier one on a tie. Pure.
struct NowPlayingMerge {
    std::optional<NowPlayingCandidate> best; // none: nothing to show
    QString coverKey;                        // "<source>|<title>|<artist>", empty without best

    static constexpr double dropAfter = 5400;
    static constexpr double graceAfterEnd = 300;

    // How long after it was heard a reading that says it plays counts as paused:
    // the rest of its track and five minutes more (five minutes without a length).
    static double staleAfter(const MediaNowPlayingInfo& info);
    static NowPlayingMerge of(const QList<NowPlayingCandidate>& candidates, const QDateTime& now);
    static QString keyOf(MediaPlayerSource source, const MediaNowPlayingInfo& info);
    // Spotify for "org.mpris.MediaPlayer2.spotify…", else the system's.
    static MediaPlayerSource sourceOf(const QString& busName);
};

} // namespace qv
