/*
 * Reads entity states from a Home Assistant server over its REST API and switches entities there,
 * using an address from the preferences and a token from the secret store. Each request fetches
 * the token through readToken, then goes out through m_transport, and its answer ends in setStates
 * and setLink, which tell listeners about real changes. Because token and answer arrive by
 * callback, m_generation ties a request to the address and token it was made for: a change raises
 * the number, and a request holding an older one drops its result. refresh reads its entities one
 * after another while m_inFlight is held; press shows the expected state at once and puts the old
 * one back if the call fails.
 */
#include "services/homeassistant/HomeAssistantService.h"

#include "platform/SecretStore.h"
#include "services/network/BoundedReader.h"
#include "services/network/IdleConnections.h"
#include "settings/Blanks.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

Q_LOGGING_CATEGORY(lcHomeAssistant, "quorvane.homeassistant")

namespace qv {

namespace {

// States shown as switched on; a state outside the list counts as off. "unlocked" is in it, so an
// open lock reads as on, and press relies on that when it works out a lock's next state.
const QStringList& onStates()
{
    static const QStringList list = {QStringLiteral("on"),      QStringLiteral("open"), QStringLiteral("opening"),
                                     QStringLiteral("unlocked"), QStringLiteral("playing"), QStringLiteral("home"),
                                     QStringLiteral("heat"),    QStringLiteral("cool"), QStringLiteral("active")};
    return list;
}

// Spaces and line breaks, as the address and the token are trimmed.
QString trimmedText(const QString& text)
{
    return text.trimmed();
}

// Hosts of this network: where the token may travel over plain http.
bool isLocalHost(const QString& rawHost)
{
    const QString host = rawHost.toLower();
    // The leading dots matter: "hub.local" passes, while "mylocal" does not.
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) || host.endsWith(QLatin1String(".local")))
        return true;
    // A name that is no literal address stops here as not local, so "nas.lan" needs https even if
    // it would resolve to a private address.
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    if (address.isLoopback() || address.isLinkLocal())
        return true;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 a = address.toIPv4Address();
        return (a >> 24) == 10 || (a >> 20) == ((172u << 4) | 1u) || (a >> 16) == ((192u << 8) | 168u);
    }
    // For IPv6 this is the fc00::/7 range, the counterpart of the private IPv4 ranges.
    return address.isUniqueLocalUnicast();
}

// An address below the base's path, without the base's query or fragment.
QUrl below(const QUrl& base, const QString& path)
{
    QUrl url = base;
    url.setQuery(QString());
    url.setFragment(QString());
    url.setPath(base.path() + path);
    return url;
}

// Saving, reading and removing the token all take the account from here, so they meet the same
// entry in the secret store.
QString tokenAccount()
{
    return SecretStore::homeAssistantAccount;
}

} // namespace

// An empty transport selects the real network. Without preferences the address starts empty and
// configure keeps it in memory alone.
HomeAssistantService::HomeAssistantService(Preferences* preferences, Transport transport, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_transport(transport ? std::move(transport) : networkTransport())
{
    if (m_preferences) {
        m_baseURL = m_preferences->stringValue(urlKey);
        // The settings of another process wrote a new address: as if typed here.
        connect(m_preferences, &Preferences::changed, this, [this](const QString& key) {
            // configure sets m_baseURL before it writes the preference, so a change signal raised
            // by that write finds equal texts here and does not call configure again.
            if (key == urlKey && m_preferences->stringValue(urlKey).trimmed() != m_baseURL)
                configure(m_preferences->stringValue(urlKey));
        });
    }
    // The first token read settles m_hasToken. The link moves to checking only if it is still
    // notSet by then, so a result that came in earlier is not overwritten.
    readToken([this](const std::optional<QString>&) {
        if (!m_baseURL.isEmpty() && m_hasToken && m_link.kind == Link::Kind::notSet)
            setLink(Link::of(Link::Kind::checking));
    });
}

HomeAssistantService::~HomeAssistantService() = default;

// Created on the first call and held by pointer, so no destructor runs for it during process exit.
HomeAssistantService& HomeAssistantService::shared()
{
    static auto* service = new HomeAssistantService(&Preferences::standard()); // lives as long as the process
    return *service;
}

// Turns typed text into a usable base address. The last two values tell the outcomes of http
// apart: the first is set when plain http is accepted for a local host, the second when it is
// refused for another host. Text that cannot be read as an address leaves all of them unset.
HomeAssistantService::Address HomeAssistantService::address(const QString& text)
{
    QString t = trimmedText(text);
    // A scheme alone ("http://") names no host.
    static const QRegularExpression schemeOnly(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:/*$"));
    if (schemeOnly.match(t).hasMatch())
        return {};
    while (t.endsWith(QLatin1Char('/')))
        t.chop(1);
    if (t.isEmpty())
        return {};
    if (!t.contains(QLatin1String("://")))
        t.prepend(QStringLiteral("http://"));
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {url, false, false};
    if (scheme != QLatin1String("http"))
        return {};
    if (!isLocalHost(url.host()))
        return {std::nullopt, false, true};
    return {url, true, false};
}

// Splits "domain.object" and lower-cases both halves: "Light.Kitchen_1" gives light and kitchen_1,
// while "light", "light." and "a.b.c" give nothing. refresh and press put the result into request
// paths, so the narrow character set also keeps slashes, question marks and percent signs out of
// them.
std::optional<std::pair<QString, QString>> HomeAssistantService::split(const QString& entity)
{
    // Spaces and tabs only: a line break is part of the id, and refuses it.
    const QString id = Blanks::trimmed(entity);
    const QStringList pieces = id.split(QLatin1Char('.'));
    if (pieces.size() != 2)
        return std::nullopt;
    QStringList lower;
    for (const QString& piece : pieces) {
        if (piece.isEmpty())
            return std::nullopt;
        QString small;
        small.reserve(piece.size());
        // ASCII only: a letter that lower-cases into ASCII (the Kelvin sign) is no id.
        for (const QChar c : piece) {
            const char16_t u = c.unicode();
            if (u >= 'A' && u <= 'Z')
                small += QChar(u + 32);
            else if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_')
                small += c;
            else
                return std::nullopt;
        }
        lower << small;
    }
    return std::pair{lower.at(0), lower.at(1)};
}

// Picks the service that pressing an entity of this domain calls. Domains without an entry fall
// back to the general homeassistant.toggle. For a lock, press replaces the name given here
// according to the lock's current state.
std::pair<QString, QString> HomeAssistantService::service(const QString& domain)
{
    if (domain == QLatin1String("scene") || domain == QLatin1String("script"))
        return {domain, QStringLiteral("turn_on")};
    if (domain == QLatin1String("button") || domain == QLatin1String("input_button"))
        return {domain, QStringLiteral("press")};
    if (domain == QLatin1String("automation"))
        return {domain, QStringLiteral("trigger")};
    if (domain == QLatin1String("lock"))
        return {domain, QStringLiteral("lock")};
    static const QStringList toggles = {QStringLiteral("light"),        QStringLiteral("switch"),  QStringLiteral("fan"),
                                        QStringLiteral("input_boolean"), QStringLiteral("cover"),   QStringLiteral("media_player"),
                                        QStringLiteral("climate"),      QStringLiteral("humidifier")};
    if (toggles.contains(domain))
        return {domain, QStringLiteral("toggle")};
    return {QStringLiteral("homeassistant"), QStringLiteral("toggle")};
}

// Needs a JSON object with a text "state"; anything else yields nothing, which readNext counts as
// an unreadable answer. A missing or non-text friendly_name merely leaves the name unset.
std::optional<HAState> HomeAssistantService::parseState(const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const QJsonValue state = object.value(QStringLiteral("state"));
    if (!state.isString())
        return std::nullopt;
    HAState s{state.toString(), std::nullopt};
    const QJsonValue name = object.value(QStringLiteral("attributes")).toObject().value(QStringLiteral("friendly_name"));
    if (name.isString())
        s.name = name.toString();
    return s;
}

bool HomeAssistantService::isOnState(const QString& state)
{
    return onStates().contains(state);
}

// Equal states raise no signal, so repeated readings without news cost listeners nothing. The
// member is set before the signal, so a slot that asks back sees the new states.
void HomeAssistantService::setStates(const QHash<QString, HAState>& states)
{
    if (states == m_states)
        return;
    m_states = states;
    emit statesChanged();
}

void HomeAssistantService::setLink(const Link& link)
{
    if (link == m_link)
        return;
    m_link = link;
    emit linkChanged();
}

// Fetches the token afresh for each use instead of keeping it in a member; what stays is
// m_hasToken. A blank token counts as none. The flag is brought up to date, with its signal,
// before the callback runs, so the callback can rely on it.
void HomeAssistantService::readToken(std::function<void(std::optional<QString>)> then)
{
    SecretStore::getLater(this, tokenAccount(), [this, then = std::move(then)](std::optional<QString> token) {
        if (token && trimmedText(*token).isEmpty())
            token.reset();
        const bool has = token.has_value();
        if (has != m_hasToken) {
            m_hasToken = has;
            emit tokenChanged();
        }
        then(std::move(token));
    });
}

void HomeAssistantService::afterTokenChange()
{
    // Raised before the signals below go out: a slot that starts a test in answer to them captures
    // the new number, and its result is kept.
    ++m_generation;
    setStates({});
    // Without a last time, the next refresh is due at once instead of waiting out the gap of the
    // old address or token.
    m_lastRefresh.reset();
    setLink(Link::of(isConfigured() ? Link::Kind::checking : Link::Kind::notSet));
}

// Keeps the text as typed apart from outer blanks; whether it is a usable address is decided when
// a request needs it.
void HomeAssistantService::configure(const QString& url)
{
    m_baseURL = trimmedText(url);
    if (m_preferences)
        m_preferences->setValue(urlKey, m_baseURL);
    afterTokenChange();
}

// Trims first, so a line break picked up when pasting does no harm, and ignores empty input:
// clearing the token is the work of removeToken. Until the store confirms, flag, states and
// generation stay as they were, so a failed save leaves the earlier token in use.
void HomeAssistantService::saveToken(const QString& raw)
{
    const QString token = trimmedText(raw);
    if (token.isEmpty())
        return;
    // A control character inside would end the request's header line.
    if (std::any_of(token.cbegin(), token.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; })) {
        setLink(Link::failure(L(QStringLiteral("smarthome.token.invalid"), QStringLiteral("This token holds characters a token never has."))));
        return;
    }
    SecretStore::setLater(this, token, tokenAccount(), [this](bool stored) {
        if (!stored) {
            qCWarning(lcHomeAssistant, "The Home Assistant token could not be stored in the secret store.");
            setLink(Link::failure(L(QStringLiteral("smarthome.token.notSaved"),
                                    QStringLiteral("The token could not be saved: no keyring answered."))));
            return;
        }
        if (!m_hasToken) {
            m_hasToken = true;
            emit tokenChanged();
        }
        afterTokenChange();
    });
}

void HomeAssistantService::removeToken()
{
    SecretStore::removeLater(this, tokenAccount());
    if (m_hasToken) {
        m_hasToken = false;
        emit tokenChanged();
    }
    // Answers to requests sent with the removed token find a newer number and are dropped, so they
    // cannot bring back the states cleared here.
    ++m_generation;
    setStates({});
    m_lastRefresh.reset();
    setLink(Link::of(Link::Kind::notSet));
}

// Turns an HTTP status into the link shown to the user. No status means that no complete answer
// came, which includes a reply that the reader cut short; a status of 500 ends in the general
// error text with its number.
void HomeAssistantService::apply(std::optional<int> status)
{
    if (!status)
        setLink(Link::failure(L(QStringLiteral("ha.offline"), QStringLiteral("Home Assistant is not reachable at this address."))));
    else if (*status == 200)
        setLink(Link::of(Link::Kind::ok));
    else if (*status == 401 || *status == 403)
        setLink(Link::failure(L(QStringLiteral("ha.badToken"), QStringLiteral("Home Assistant refused the token."))));
    else
        setLink(Link::failure(L(QStringLiteral("ha.error"), QStringLiteral("Home Assistant answered with an error (%d)."), *status)));
}

void HomeAssistantService::test()
{
    const std::optional<QUrl> base = normalized(m_baseURL);
    if (!m_hasToken || !base) {
        setLink(Link::of(Link::Kind::notSet));
        return;
    }
    setLink(Link::of(Link::Kind::checking));
    // Checked twice, after the token read and after the answer, since the address or token can
    // change during either wait.
    const quint64 generation = m_generation;
    readToken([this, base = *base, generation](const std::optional<QString>& token) {
        if (generation != m_generation)
            return;
        if (!token) {
            setLink(Link::of(Link::Kind::notSet));
            return;
        }
        m_transport("GET", below(base, QStringLiteral("/api/")), *token, std::nullopt, this, [this, generation](Answer answer) {
            if (generation == m_generation)
                apply(answer.status);
        });
    });
}

// Starts one pass over the entities. Force skips the minimum gap, but not the check for a pass
// already under way, so such a call is dropped and not queued.
void HomeAssistantService::refresh(const QStringList& entities, bool force, const QDateTime& now)
{
    if (!isConfigured() || m_inFlight || entities.isEmpty())
        return;
    // A clock set back counts as due, so that the tile does not stand still until it catches up.
    if (!force && m_lastRefresh && m_lastRefresh->msecsTo(now) >= 0 && m_lastRefresh->msecsTo(now) < minimumGapSeconds * 1000)
        return;
    const std::optional<QUrl> base = normalized(m_baseURL);
    m_inFlight = true;
    // The gap is counted from the start of a pass, whether or not it succeeds, so a server that
    // fails is not asked more often.
    m_lastRefresh = now;
    QStringList ids;
    // Ids that split refuses are left out here. If none remain, the callback below ends the pass
    // without a request.
    for (const QString& entity : entities)
        if (const auto parts = split(entity))
            ids << parts->first + QLatin1Char('.') + parts->second;
    const quint64 generation = m_generation;
    readToken([this, ids, base = *base, generation](const std::optional<QString>& token) {
        if (!token || ids.isEmpty() || generation != m_generation) {
            // Nothing to read leaves the link as it was.
            m_inFlight = false;
            return;
        }
        readNext(ids, 0, *token, base, {}, std::nullopt);
    });
}

// Handles the entity at position "at", then calls itself for the next from the answer, so one
// request runs at a time. Results gather in fresh and are published together at the end. In
// failure, the outer optional says whether something went wrong; the inner one holds the status,
// or nothing when no answer came. So an unset outer value is success, while a set outer value with
// an empty inner one is an unreachable server.
void HomeAssistantService::readNext(QStringList ids, int at, QString token, QUrl base, QHash<QString, HAState> fresh,
                                    std::optional<std::optional<int>> failure)
{
    const quint64 generation = m_generation;
    if (at >= ids.size()) {
        m_inFlight = false;
        // An answer about an address or token the user has since replaced is not kept.
        if (generation != m_generation)
            return;
        // Starts from the present states, so entities that were not part of this pass keep theirs.
        QHash<QString, HAState> merged = m_states;
        for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
            merged.insert(it.key(), it.value());
        // After a failure, entities without a reading become unavailable but keep their last known
        // name. Those read in the same pass keep their fresh state.
        if (failure) {
            for (const QString& id : ids)
                if (!fresh.contains(id))
                    merged.insert(id, HAState{QStringLiteral("unavailable"), m_states.value(id).name});
        }
        setStates(merged);
        if (!failure)
            setLink(Link::of(Link::Kind::ok));
        else if (*failure == 200)
            // A 200 that is no entity state (a web page, a proxy's notice) is no connection.
            setLink(Link::failure(L(QStringLiteral("ha.unreadable"), QStringLiteral("Home Assistant sent an answer that could not be read."))));
        else
            apply(*failure);
        return;
    }
    const QString id = ids.at(at);
    m_transport("GET", below(base, QStringLiteral("/api/states/") + id), token, std::nullopt, this,
                [this, ids, at, token, base, fresh, failure, id, generation](Answer answer) mutable {
                    // The pass ends at the first outdated answer, and m_inFlight has to be
                    // released here because the end of the list is not reached.
                    if (generation != m_generation) {
                        m_inFlight = false;
                        return;
                    }
                    if (answer.status == 200) {
                        if (const auto state = parseState(answer.body))
                            fresh.insert(id, *state);
                        else if (!failure)
                            failure = std::optional<int>(200);
                    } else if (answer.status == 404) {
                        // An entity the server does not know is a result and not a failure, so one
                        // mistyped id does not mark the whole link as broken.
                        fresh.insert(id, HAState{QStringLiteral("unavailable"), m_states.value(id).name});
                    } else if (!failure) {
                        failure = answer.status;
                    }
                    readNext(ids, at + 1, token, base, fresh, failure);
                });
}

// Calls the service for one entity and shows the expected outcome before the server has answered.
// Does nothing for an unreadable id, a missing token or an unusable address.
void HomeAssistantService::press(const QString& entity)
{
    const auto parts = split(entity);
    const std::optional<QUrl> base = normalized(m_baseURL);
    if (!parts || !m_hasToken || !base)
        return;
    const auto& [domain, object] = *parts;
    const QString id = domain + QLatin1Char('.') + object;
    auto [serviceDomain, serviceName] = service(domain);
    const bool isLock = domain == QLatin1String("lock");
    // A lock has no toggle here, so the direction comes from the last known state: "locked" calls
    // unlock, and any other state, or none, calls lock.
    if (isLock)
        serviceName = m_states.value(id).state == QLatin1String("locked") ? QStringLiteral("unlock") : QStringLiteral("lock");
    const std::optional<HAState> previous = m_states.contains(id) ? std::optional<HAState>(m_states.value(id)) : std::nullopt;
    const bool flips = serviceName == QLatin1String("toggle") || serviceName == QLatin1String("lock") || serviceName == QLatin1String("unlock");
    // Scenes, scripts, buttons and automations do not flip, and an entity without a known state
    // offers nothing to flip, so neither gets a guess. A light at "on" shows "off" at once; a lock
    // at "locked" is not among the on states and shows "unlocked".
    if (flips && previous) {
        QHash<QString, HAState> next = m_states;
        const bool on = isOnState(previous->state);
        next[id].state = on ? (isLock ? QStringLiteral("locked") : QStringLiteral("off"))
                            : (isLock ? QStringLiteral("unlocked") : QStringLiteral("on"));
        setStates(next);
    }
    // Puts back this one entity within the states of that moment, so readings of other entities
    // that arrived in the meantime survive.
    const auto restore = [this, id, previous] {
        QHash<QString, HAState> back = m_states;
        if (previous)
            back.insert(id, *previous);
        else
            back.remove(id);
        setStates(back);
    };
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("entity_id"), id}}).toJson(QJsonDocument::Compact);
    const QUrl url = below(*base, QStringLiteral("/api/services/") + serviceDomain + QLatin1Char('/') + serviceName);
    const quint64 generation = m_generation;
    readToken([this, url, body, restore, id, generation](const std::optional<QString>& token) {
        // No restore here: the change that raised the generation has already cleared the states,
        // and the old one belongs to the former address or token.
        if (generation != m_generation)
            return;
        if (!token) {
            restore();
            return;
        }
        m_transport("POST", url, *token, body, this, [this, restore, id, generation](Answer answer) {
            if (generation != m_generation)
                return;
            if (!answer.status || *answer.status >= 400) {
                restore();
                apply(answer.status);
            }
            // Reads the entity again after a delay, on success and failure alike, so the server's
            // real state replaces the guess. It is forced because the usual gap may not have
            // passed yet.
            QTimer::singleShot(followUpMs, this, [this, id] { refresh({id}, true, QDateTime::currentDateTimeUtc()); });
        });
    });
}

HomeAssistantService::Transport HomeAssistantService::networkTransport()
{
    return [](const QByteArray& method, const QUrl& url, const QString& token, const std::optional<QByteArray>& body,
              QObject* context, std::function<void(Answer)> done) {
        // Built on the first request and shared by all later ones, whichever service they come
        // from.
        static QNetworkAccessManager* manager = [] {
            auto* m = new QNetworkAccessManager; // lives as long as the process
            m->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
            IdleConnections::letGoWhenIdle(m);
            return m;
        }();
        QNetworkRequest request(url);
        // The token goes to this address alone: a redirect is an answer, never followed.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // Cookies are neither sent nor kept, and the cache is neither read nor filled: each answer
        // has to show the entity's state as it is now.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply* reply = nullptr;
        if (body) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            reply = manager->sendCustomRequest(request, method, *body);
        } else {
            reply = manager->sendCustomRequest(request, method);
        }
        BoundedReader* reader = BoundedReader::attach(reply, {capBytes, timeoutMs, timeoutMs});
        // deleteLater waits for the event loop, so the reply is still valid in the handler
        // connected next, although this one runs first.
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        QObject::connect(reply, &QNetworkReply::finished, context, [reply, reader, done = std::move(done)] {
            Answer answer;
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const QByteArray taken = reader->takeBody();
            // Error statuses such as 404 pass through here as well, since finished also follows
            // failed requests. If the reader stopped early, status and body are both left out, so
            // a partial body is not parsed as a state.
            if (reader->stop() == BoundedReader::Stop::none && status.isValid() && status.toInt() > 0) {
                answer.status = status.toInt();
                answer.body = taken;
            }
            done(std::move(answer));
        });
        // A context gone before the answer: the reply still ends and goes.
        QObject::connect(context, &QObject::destroyed, reply, [reply] { reply->abort(); });
    };
}

} // namespace qv
