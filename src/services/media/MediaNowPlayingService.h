#pragma once

#include "services/media/CoverArt.h"
#include "services/media/MediaNowPlayingInfo.h"
#include "services/media/NowPlayingMerge.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QTimer>

namespace qv {

namespace platform {
class MprisPlayers;
struct MprisReading;
} // namespace platform

// What plays on this computer: the media players on the session bus (MPRIS)
// merged into one track with its player and cover, and the play/pause, next
// and previous commands to that player. Main thread; nothing is waited for.
class MediaNowPlayingService : public QObject {
    Q_OBJECT
public:
    // Transport commands by number.
    enum Command { togglePlayPause = 2, nextTrack = 4, previousTrack = 5 };

    explicit MediaNowPlayingService(QDBusConnection bus, Preferences* preferences = nullptr, QObject* parent = nullptr);
    ~MediaNowPlayingService() override;
    // On the session bus, made on first use.
    static MediaNowPlayingService& shared();

    const MediaNowPlayingInfo& nowPlaying() const { return m_nowPlaying; }
    const QDateTime& nowPlayingChangedAt() const { return m_changedAt; }
    MediaPlayerSource source() const { return m_source; }
    // The cover of the published track: the picture's bytes and the decoded picture.
    const QByteArray& artwork() const { return m_artwork; }
    const QImage& artworkImage() const { return m_artworkImage; }
    // The bus name of the player the published track comes from; empty when none.
    const QString& player() const { return m_player; }

    // Reads every player again; returns at once.
    void refresh();
    // 2 toggles play and pause, 4 skips to the next track, 5 to the previous
    // one, on the player of the published track; then reads it again.
    void send(int command);

    CoverArt& covers() { return m_covers; }
    platform::MprisPlayers* players() const { return m_players; }

    // A player's reading as the merge takes it; none for a stopped player or
    // one that names neither title nor artist.
    static std::optional<NowPlayingCandidate> candidate(const platform::MprisReading& reading);

signals:
    // The track, its play state, source or player changed.
    void changed();
    void artworkChanged();

private:
    void recompute();
    void publish(const MediaNowPlayingInfo& info, MediaPlayerSource source, const QString& player);
    void setArtwork(const QByteArray& bytes, const QImage& image);
    void scheduleConfirmation(const QList<NowPlayingCandidate>& candidates, const QDateTime& now);
    void coverFound(const QString& key, bool fromPlayer);

    platform::MprisPlayers* m_players = nullptr;
    CoverArt m_covers;
    MediaNowPlayingInfo m_nowPlaying;
    QDateTime m_changedAt;
    MediaPlayerSource m_source = MediaPlayerSource::system;
    QString m_player;
    QString m_coverKey;
    QByteArray m_artwork;
    QImage m_artworkImage;
    bool m_artworkFromPlayer = false;
    QTimer m_confirm; // asks a playing player again before its reading goes stale
};

} // namespace qv
