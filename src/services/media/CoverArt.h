#pragma once

#include "services/media/MediaNowPlayingInfo.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace qv {

class Preferences;

// The covers of the tracks the now-playing service shows: the player's own
// picture (its artUrl: a regular local file, or an https address; http only
// to this machine) first, else one lookup on the web (the streaming
// service's oEmbed for a Spotify track address, else the music store's
// search), each tried once. Found pictures are kept only when they decode,
// at most 4 MiB each, eight of them in memory, nothing on disk; only the
// newest is kept decoded (the tile shows it), the others as their files.
class CoverArt : public QObject {
    Q_OBJECT
public:
    struct Cover {
        QByteArray bytes;
        QImage image; // decoded, at most `maxImageSide` on its longer side
    };
    struct Request {
        QString key; // "<source>|<title>|<artist>"
        MediaPlayerSource source = MediaPlayerSource::system;
        QString title, artist;
        QString artUrl;   // the player's picture, may be empty
        QString trackUrl; // the player's xesam:url, may be empty
    };

    static constexpr qint64 maxPicture = 4 * 1024 * 1024;
    static constexpr qint64 maxAnswer = 1024 * 1024;
    static constexpr int maxImageSide = 1024;
    static constexpr int cacheSize = 8;
    static constexpr int attemptedLimit = 64;
    static constexpr int requestTimeoutMs = 6000;
    static constexpr int resourceTimeoutMs = 10000;

    static inline const QString oembedBaseKey = QStringLiteral("quorvane.media.oembedBase");
    static inline const QString storeSearchBaseKey = QStringLiteral("quorvane.media.storeSearchBase");
    static inline const QString lookUpKey = QStringLiteral("quorvane.media.lookUpCovers");

    explicit CoverArt(Preferences* preferences = nullptr, QObject* parent = nullptr);
    ~CoverArt() override;

    // A cover other than the newest is decoded from its file again here.
    std::optional<Cover> cached(const QString& key) const;
    // Starts what the request still needs; returns at once.
    void want(const Request& request);
    // Keeps a cover under `key`, its earlier copy and order entry replaced;
    // the oldest goes beyond `cacheSize`.
    void store(const QString& key, const Cover& cover);
    const QStringList& order() const { return m_order; }
    // How many covers are kept decoded (tests).
    int decodedCount() const;

    // The hosts from the preferences (a bare https origin, http on loopback),
    // else the defaults; whether lookups may run at all.
    QUrl oembedBase() const;
    QUrl storeSearchBase() const;
    bool lookUpCovers() const;

    // The rules, for tests.
    static bool acceptedPictureAddress(const QUrl& url);
    // The local path of a "file:" artUrl; none for any other address.
    static std::optional<QString> localFile(const QString& artUrl);
    // Artist and title, the empty one left out, joined with a space.
    static QString searchTerm(const QString& title, const QString& artist);
    // Whether a player's xesam:url is a track address on the streaming
    // service's site (or the configured oEmbed host).
    static bool isTrackAddress(const QString& url, const QUrl& oembedBase);
    // Reads a local picture: a regular file (links followed) of at most
    // maxPicture bytes; none for anything else. Blocking: off the main thread.
    static std::optional<QByteArray> readLocal(const QString& path);
    // The bytes as a picture, bounded; null when they do not decode.
    static QImage decode(const QByteArray& bytes);

signals:
    // A cover arrived for `key`; `fromPlayer` when it is the player's own picture.
    void found(const QString& key, bool fromPlayer);

private:
    using Got = std::function<void(std::optional<QByteArray>)>;
    void loadArtUrl(const Request& request);
    void lookUp(const Request& request);
    void oembed(const Request& request);
    void storeSearch(const Request& request);
    // The picture address a lookup answered, fetched when it is acceptable.
    void lookedUp(const Request& request, const QString& address);
    void picture(const QString& key, const QUrl& url, bool fromPlayer, std::function<void()> failed);
    void accept(const QString& key, const QByteArray& bytes, bool fromPlayer, std::function<void()> failed);
    void get(const QUrl& url, qint64 cap, Got done);
    void failedLookup(const Request& request, const char* why);
    static bool remember(QSet<QString>& set, const QString& key);
    Preferences& prefs() const;
    QNetworkAccessManager* net();

    Preferences* m_prefs;
    QNetworkAccessManager* m_net = nullptr;
    QHash<QString, Cover> m_cache;
    QStringList m_order;
    QSet<QString> m_attempted;   // cover keys looked up on the web
    QSet<QString> m_artAttempted; // artUrls loaded
};

} // namespace qv
