/*
 * Finds a cover picture for a track and keeps a few in memory. want tries the address the player
 * gave, a local file or a web address, and falls back to lookUp, which asks an oEmbed service or a
 * store search for a picture address. Both ways meet in accept, which decodes off the main thread,
 * stores the cover and emits found. Each step carries a `failed` callback that leads to the next
 * source or to a log line. Sets of attempted addresses and keys hold back repeated requests, and
 * m_cache and m_order have to change together, as store does.
 */
#include "services/media/CoverArt.h"

#include "platform/OffMainThread.h"
#include "services/media/MediaLog.h"
#include "services/network/IdleConnections.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"

#include <QBuffer>
#include <QFile>
#include <QHostAddress>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

const QString kDefaultOembed = QStringLiteral("https://open.spotify.com");
const QString kDefaultStore = QStringLiteral("https://itunes.apple.com");

// Keeps nothing: lookups carry no cookies in or out.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

bool loopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// A path or query already in the base is replaced, not extended.
QUrl joined(const QUrl& base, const QString& path, const QUrlQuery& query)
{
    QUrl url = base;
    url.setPath(path);
    url.setQuery(query);
    return url;
}

} // namespace

CoverArt::CoverArt(Preferences* preferences, QObject* parent)
    : QObject(parent)
    , m_prefs(preferences)
{
}

CoverArt::~CoverArt() = default;

Preferences& CoverArt::prefs() const { return m_prefs ? *m_prefs : Preferences::standard(); }

QNetworkAccessManager* CoverArt::net()
{
    if (!m_net) {
        m_net = new QNetworkAccessManager(this);
        m_net->setCookieJar(new NoCookies(m_net));
        // Redirects are followed, but not from https down to http, so an address accepted as https
        // stays encrypted on the way.
        m_net->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        IdleConnections::letGoWhenIdle(m_net);
    }
    return m_net;
}

QUrl CoverArt::oembedBase() const
{
    // An address that acceptedOrigin turns into an empty URL counts like one that was never set:
    // the default is used.
    const QUrl set = prefs().contains(oembedBaseKey) ? WeatherHosts::acceptedOrigin(prefs().stringValue(oembedBaseKey)) : QUrl();
    return set.isEmpty() ? QUrl(kDefaultOembed) : set;
}

QUrl CoverArt::storeSearchBase() const
{
    const QUrl set
        = prefs().contains(storeSearchBaseKey) ? WeatherHosts::acceptedOrigin(prefs().stringValue(storeSearchBaseKey)) : QUrl();
    return set.isEmpty() ? QUrl(kDefaultStore) : set;
}

// A preference that was never set counts as yes; only a stored false turns the look-ups off.
bool CoverArt::lookUpCovers() const { return !prefs().contains(lookUpKey) || prefs().boolValue(lookUpKey); }

bool CoverArt::acceptedPictureAddress(const QUrl& url)
{
    // Addresses that carry a user name or password are refused, and plain http passes only for
    // this machine.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && loopback(url.host()));
}

std::optional<QString> CoverArt::localFile(const QString& artUrl)
{
    const QUrl url(artUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file") || (!url.host().isEmpty() && !loopback(url.host())))
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty() || !path.startsWith(u'/'))
        return std::nullopt;
    return path;
}

// The artist goes first, and a missing part leaves no stray space: with no artist the term is the
// title alone.
QString CoverArt::searchTerm(const QString& title, const QString& artist)
{
    QStringList parts;
    if (!artist.isEmpty())
        parts << artist;
    if (!title.isEmpty())
        parts << title;
    return parts.join(u' ');
}

bool CoverArt::isTrackAddress(const QString& text, const QUrl& oembedBase)
{
    const QUrl url(text, QUrl::StrictMode);
    // "/track/" has 7 characters, so the path needs at least one more to name a track.
    if (!url.isValid() || !url.path().startsWith(QLatin1String("/track/")) || url.path().size() <= 7)
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && loopback(url.host())))
        return false;
    // The host of the configured base counts too, so track addresses go on matching when a
    // preference replaces the default. The isEmpty test keeps an address without a host from
    // matching a base without one.
    return url.host().compare(QLatin1String("open.spotify.com"), Qt::CaseInsensitive) == 0
        || (!oembedBase.host().isEmpty() && url.host().compare(oembedBase.host(), Qt::CaseInsensitive) == 0);
}

std::optional<QByteArray> CoverArt::readLocal(const QString& path)
{
    struct stat before {};
    // Checked before opening, since opening a device or pipe can have effects of its own.
    if (::stat(QFile::encodeName(path).constData(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size > maxPicture)
        return std::nullopt;
    // Non-blocking: a name swapped for a pipe after the check cannot hang the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> out;
    // The path may name another file by now, so the checks are repeated on the open descriptor,
    // which is what gets read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxPicture) {
        QByteArray bytes;
        // One byte more than allowed: a file that grew after the check fills the extra byte and is
        // refused below, while one of exactly maxPicture bytes passes.
        bytes.resize(qsizetype(maxPicture) + 1);
        qsizetype got = 0;
        while (got < bytes.size()) {
            // read may return less than asked for, so the loop goes on until the file ends or the
            // buffer is full.
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n <= 0)
                break;
            got += n;
        }
        if (got > 0 && got <= maxPicture) {
            bytes.resize(got);
            out = bytes;
        }
    }
    ::close(fd);
    return out;
}

QImage CoverArt::decode(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > maxPicture)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The limit is in megabytes. Reading a picture that needs more fails and ends as a null image
    // below.
    reader.setAllocationLimit(128);
    const QSize size = reader.size();
    // The size is asked for before the pixels are decoded, so a large picture is scaled while it
    // is read. One twice as wide as high ends at maxImageSide by half of it.
    if (size.isValid() && (size.width() > maxImageSide || size.height() > maxImageSide))
        reader.setScaledSize(size.scaled(maxImageSide, maxImageSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    return image;
}

// Returns true only when the key is new to the set. A full set is emptied as a whole, which bounds
// its memory at the price that older keys may be tried once more.
bool CoverArt::remember(QSet<QString>& set, const QString& key)
{
    if (set.contains(key))
        return false;
    if (set.size() >= attemptedLimit)
        set.clear();
    set.insert(key);
    return true;
}

std::optional<CoverArt::Cover> CoverArt::cached(const QString& key) const
{
    const auto it = m_cache.constFind(key);
    if (it == m_cache.cend())
        return std::nullopt;
    Cover cover = *it;
    // An older cover has only its file bytes left. The decoded picture goes into the returned copy
    // and not into the cache, so each call for such a cover decodes again on the caller's thread.
    if (cover.image.isNull())
        cover.image = decode(cover.bytes);
    return cover;
}

int CoverArt::decodedCount() const
{
    // store clears the previous cover's picture whenever it adds one, so the count stays at 0 or
    // 1.
    return int(std::count_if(m_cache.cbegin(), m_cache.cend(), [](const Cover& c) { return !c.image.isNull(); }));
}

void CoverArt::store(const QString& key, const Cover& cover)
{
    // Stored again: the earlier order entry goes, so evicting it later cannot take this cover.
    m_order.removeAll(key);
    // The cover shown before this one keeps its file alone: a cover of
    // 1,024 pixels a side holds 4 MB decoded, its file a tenth of that.
    if (!m_order.isEmpty())
        if (const auto it = m_cache.find(m_order.last()); it != m_cache.end())
            it->image = QImage();
    // The newest key stands last. With A, B in the order, storing A again gives B, A, and B loses
    // its decoded picture.
    m_order.append(key);
    m_cache.insert(key, cover);
    // The front of the order goes first: covers leave by when they were stored, not by when they
    // were last read.
    while (m_order.size() > cacheSize)
        m_cache.remove(m_order.takeFirst());
}

void CoverArt::want(const Request& request)
{
    // A cover already in the cache sends no found signal, so a caller has to ask cached for it.
    if (request.key.isEmpty() || m_cache.contains(request.key))
        return;
    if (!request.artUrl.isEmpty()) {
        // An address that was tried before, even for another key, goes straight to the look-up.
        if (remember(m_artAttempted, request.artUrl)) {
            loadArtUrl(request);
            return;
        }
    }
    lookUp(request);
}

void CoverArt::loadArtUrl(const Request& request)
{
    // Copied because the callbacks run after this call has returned and the caller's request may
    // be gone.
    const Request r = request;
    const auto fallBack = [this, r] { lookUp(r); };
    if (const auto path = localFile(request.artUrl)) {
        // The first lambda runs on the worker and holds the path alone, so it touches no member;
        // the second gets the object back as `self`.
        platform::runOffMainThread(
            this, [path = *path] { return readLocal(path); },
            [key = r.key, fallBack](CoverArt& self, std::optional<QByteArray> bytes) {
                if (!bytes) {
                    qCInfo(lcMedia) << "The player's cover file is not a readable picture file.";
                    fallBack();
                    return;
                }
                self.accept(key, *bytes, true, fallBack);
            });
        return;
    }
    const QUrl url(request.artUrl, QUrl::StrictMode);
    if (!acceptedPictureAddress(url)) {
        qCInfo(lcMedia) << "The player's cover address is neither https nor a local file; it is not read.";
        fallBack();
        return;
    }
    picture(r.key, url, true, fallBack);
}

void CoverArt::lookUp(const Request& request)
{
    // Tested before the key is marked as attempted, so a track skipped while look-ups are off, or
    // before its title is known, can still be looked up later.
    if (!lookUpCovers() || (request.title.isEmpty() && request.artist.isEmpty()))
        return;
    if (!remember(m_attempted, request.key))
        return;
    // A Spotify track without a usable track address goes to the store search like any other.
    if (request.source == MediaPlayerSource::spotify && isTrackAddress(request.trackUrl, oembedBase()))
        oembed(request);
    else
        storeSearch(request);
}

void CoverArt::failedLookup(const Request& request, const char* why)
{
    // The line names the source and the reason, but not the title, artist or address.
    qCInfo(lcMedia).noquote() << "artwork lookup failed for a" << rawValue(request.source) << "track:" << why;
}

void CoverArt::oembed(const Request& request)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("url"), QString::fromLatin1(QUrl::toPercentEncoding(request.trackUrl)));
    const QUrl url = joined(oembedBase(), QStringLiteral("/oembed"), query);
    get(url, maxAnswer, [this, request](std::optional<QByteArray> body) {
        // A missing body and unreadable JSON both end as a value that is no string; only the
        // reason in the log tells whether a body came.
        const QJsonDocument doc = body ? QJsonDocument::fromJson(*body) : QJsonDocument();
        const QJsonValue thumb = doc.isObject() ? doc.object().value(QStringLiteral("thumbnail_url")) : QJsonValue();
        if (!thumb.isString()) {
            failedLookup(request, body ? "no thumbnail in the answer" : "no answer");
            return;
        }
        // An address without this size marker is left as it is and used unchanged.
        QString address = thumb.toString();
        // The larger picture of the same cover.
        lookedUp(request, address.replace(QStringLiteral("ab67616d00001e02"), QStringLiteral("ab67616d0000b273")));
    });
}

void CoverArt::storeSearch(const Request& request)
{
    const QString term = searchTerm(request.title, request.artist);
    if (term.isEmpty())
        return;
    QUrlQuery query;
    // QUrlQuery leaves a plus sign alone, and servers commonly read it as a space, so the term is
    // encoded first: "A+B" goes out as A%2BB.
    query.addQueryItem(QStringLiteral("term"), QString::fromLatin1(QUrl::toPercentEncoding(term)));
    query.addQueryItem(QStringLiteral("entity"), QStringLiteral("song"));
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("1"));
    const QUrl url = joined(storeSearchBase(), QStringLiteral("/search"), query);
    get(url, maxAnswer, [this, request](std::optional<QByteArray> body) {
        const QJsonDocument doc = body ? QJsonDocument::fromJson(*body) : QJsonDocument();
        const QJsonArray results = doc.isObject() ? doc.object().value(QStringLiteral("results")).toArray() : QJsonArray();
        const QJsonValue art = !results.isEmpty() && results.first().isObject()
            ? results.first().toObject().value(QStringLiteral("artworkUrl100"))
            : QJsonValue();
        if (!art.isString()) {
            failedLookup(request, body ? "no artwork in the answer" : "no answer");
            return;
        }
        // A name such as 100x100bb.jpg becomes 512x512bb.jpg, which asks for the same artwork in a
        // larger size.
        QString address = art.toString();
        lookedUp(request, address.replace(QStringLiteral("100x100"), QStringLiteral("512x512")));
    });
}

void CoverArt::lookedUp(const Request& request, const QString& address)
{
    // The address comes from a server's answer, so it has to pass the same test as one from the
    // player. StrictMode makes a malformed address invalid instead of repairing it.
    const QUrl pictureUrl(address, QUrl::StrictMode);
    if (!acceptedPictureAddress(pictureUrl)) {
        failedLookup(request, "the picture address is not https");
        return;
    }
    // This is the last source: a failure here is logged and nothing further is tried.
    picture(request.key, pictureUrl, false, [this, request] { failedLookup(request, "the picture did not load"); });
}

void CoverArt::picture(const QString& key, const QUrl& url, bool fromPlayer, std::function<void()> failed)
{
    get(url, maxPicture, [this, key, fromPlayer, failed](std::optional<QByteArray> bytes) {
        if (!bytes) {
            if (fromPlayer)
                qCInfo(lcMedia) << "The player's cover did not load.";
            failed();
            return;
        }
        accept(key, *bytes, fromPlayer, failed);
    });
}

void CoverArt::accept(const QString& key, const QByteArray& bytes, bool fromPlayer, std::function<void()> failed)
{
    platform::runOffMainThread(
        this, [bytes] { return decode(bytes); },
        [key, bytes, fromPlayer, failed](CoverArt& self, QImage image) {
            if (image.isNull()) {
                qCInfo(lcMedia) << "A cover that arrived is not a picture; it is dropped.";
                failed();
                return;
            }
            // The file bytes are kept beside the picture because store later drops the picture and
            // cached decodes it anew. Storing comes before the signal, so a slot can fetch the
            // cover at once.
            self.store(key, Cover{bytes, image});
            emit self.found(key, fromPlayer);
        });
}

// Ends in a single call of `done`, from the finished handler: with the body, or with nothing after
// an error, an abort, a status outside 200 to 299, or an empty or oversized body. The handler is
// tied to `this`, so it does not run once the object is gone.
void CoverArt::get(const QUrl& url, qint64 cap, Got done)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(requestTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* reply = net()->get(request);
    // The transfer timeout starts over whenever data moves, so a slow trickle could go on for
    // long; this timer limits the request as a whole. As a child of the reply it is deleted along
    // with it.
    auto* whole = new QTimer(reply);
    whole->setSingleShot(true);
    connect(whole, &QTimer::timeout, reply, &QNetworkReply::abort);
    whole->start(resourceTimeoutMs);
    // The cap holds while the body arrives, not after.
    const auto tooLarge = [reply, cap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // The announced length can be absent, so the bytes that arrived are counted too. Nothing
        // is read before the end, which makes bytesAvailable the whole body so far.
        return (length.isValid() && length.toLongLong() > cap) || reply->bytesAvailable() > cap;
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
        if (tooLarge())
            reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, tooLarge] {
        if (tooLarge())
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, cap, done] {
        // Deleted later because this code runs inside one of the reply's own signals.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            done(std::nullopt);
            return;
        }
        // Asking for one byte beyond the cap shows an oversized body: exactly `cap` bytes pass,
        // cap + 1 do not.
        const QByteArray body = reply->read(cap + 1);
        if (body.size() > cap || body.isEmpty()) {
            done(std::nullopt);
            return;
        }
        done(body);
    });
}

} // namespace qv
