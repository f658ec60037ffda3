#pragma once

#include <QDateTime>
#include <QString>

namespace qv {

// The track a player reports: texts possibly empty, times in seconds (-1 when
// not given), the position true at `positionDate`.
struct MediaNowPlayingInfo {
    QString title;
    QString artist;
    QString album;
    bool isPlaying = false;
    double duration = -1;
    double position = -1;
    QDateTime positionDate;

    bool hasInfo() const { return !title.isEmpty() || !artist.isEmpty(); }
    static MediaNowPlayingInfo empty() { return {}; }
    friend bool operator==(const MediaNowPlayingInfo&, const MediaNowPlayingInfo&) = default;
};

// The player the information comes from. Apple Music is never seen live here.
enum class MediaPlayerSource { spotify, appleMusic, system };

QString rawValue(MediaPlayerSource source);

} // namespace qv
