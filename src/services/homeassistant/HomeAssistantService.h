#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace qv {

class Preferences;

// One entity's state as the server reports it, with its friendly name.
struct HAState {
    QString state;
    std::optional<QString> name;
    friend bool operator==(const HAState&, const HAState&) = default;
};

// The user's own Home Assistant server, through its REST interface: the
// address is the preference "homeassistant.url", the long-lived token lives
// in the secret store (account "homeassistant.token") and is read from there
// for every round of requests. Shared by every Smart Home tile and its
// settings; main thread.
//
// The token never goes out in clear to the internet: plain http is taken only
// for loopback, private, link-local and ".local" hosts; requests follow no
// redirect and an answer over 1 MB is cut off.
class HomeAssistantService : public QObject {
    Q_OBJECT
public:
    static inline const QString urlKey = QStringLiteral("homeassistant.url");
    static constexpr int timeoutMs = 8000;
    static constexpr qint64 capBytes = 1024 * 1024;
    static constexpr int minimumGapSeconds = 15;
    static constexpr int followUpMs = 1200;

    struct Link {
        enum class Kind { notSet, checking, ok, failed };
        Kind kind = Kind::notSet;
        QString message; // with `failed`
        static Link of(Kind k) { return {k, {}}; }
        static Link failure(const QString& text) { return {Kind::failed, text}; }
        friend bool operator==(const Link&, const Link&) = default;
    };

    // What a typed address gives: the base to append "/api/..." to, whether
    // it goes out unencrypted (http to a host of this network), and whether
    // it was refused only for being plain http to a host elsewhere.
    struct Address {
        std::optional<QUrl> url;
        bool unencrypted = false;
        bool needsHttps = false;
    };

    // How requests go out; tests hand their own answers in.
    struct Answer {
        std::optional<int> status; // none: no answer (unreachable, timed out, too large, not HTTP)
        QByteArray body;
    };
    using Transport = std::function<void(const QByteArray& method, const QUrl& url, const QString& token,
                                         const std::optional<QByteArray>& body, QObject* context,
                                         std::function<void(Answer)> done)>;

    explicit HomeAssistantService(Preferences* preferences = nullptr, Transport transport = {}, QObject* parent = nullptr);
    ~HomeAssistantService() override;

    // Made on first use, over the standard preferences.
    static HomeAssistantService& shared();

    const QHash<QString, HAState>& states() const { return m_states; }
    const Link& link() const { return m_link; }
    const QString& baseURL() const { return m_baseURL; }
    // A non-empty token was found in the secret store at the last look.
    bool hasToken() const { return m_hasToken; }
    // A round of state requests is under way.
    bool isRefreshing() const { return m_inFlight; }
    bool isConfigured() const { return m_hasToken && normalized(m_baseURL).has_value(); }

    static Address address(const QString& text);
    static std::optional<QUrl> normalized(const QString& text) { return address(text).url; }
    // The domain and object of an entity id ("light.kitchen"); none for
    // anything else. Capitals are read as small letters.
    static std::optional<std::pair<QString, QString>> split(const QString& entity);
    // The service a press of an entity of `domain` calls.
    static std::pair<QString, QString> service(const QString& domain);
    static std::optional<HAState> parseState(const QByteArray& body);
    static bool isOnState(const QString& state);

    void configure(const QString& url);
    void saveToken(const QString& token);
    void removeToken();
    void test();
    void refresh(const QStringList& entities, bool force, const QDateTime& now);
    void press(const QString& entity);
    void setStates(const QHash<QString, HAState>& states);
    void setLink(const Link& link);

    // The standard transport: QNetworkAccessManager, no cookies, no redirects,
    // 1 MB cap and the 8-s limit.
    static Transport networkTransport();

signals:
    void statesChanged();
    void linkChanged();
    void tokenChanged();

private:
    void apply(std::optional<int> status);
    void readToken(std::function<void(std::optional<QString>)> then);
    void afterTokenChange();
    void readNext(QStringList ids, int at, QString token, QUrl base, QHash<QString, HAState> fresh,
                  std::optional<std::optional<int>> failure);

    Preferences* m_preferences;
    Transport m_transport;
    QHash<QString, HAState> m_states;
    Link m_link;
    QString m_baseURL;
    bool m_hasToken = false;
    bool m_inFlight = false;
    std::optional<QDateTime> m_lastRefresh;
    quint64 m_generation = 0; // raised by every change of address or token
};

} // namespace qv
