#pragma once

#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace qv {

// Sends a feature wish to the maker: a JSON POST of the text, the version,
// the edition, the interface language and region and, when given, an e-mail
// address. Only to an address this build sets (QV_WISHES_URL, https); without
// one there is no wish form. Neither the text nor the address is ever logged.
class UpdateWishService : public QObject {
    Q_OBJECT
public:
    enum class Failure { offline, rateLimited, badEmail, server };
    static QString message(Failure failure);

    struct Setup {
        QUrl endpoint;
        int timeoutMs = 15000;
        QString version;  // "dev" when the program names none
        QString edition;
        QString language; // language, "_" and region when the system has one
    };
    static Setup standardSetup();
    // The build's address when it is an https address; none otherwise.
    static std::optional<QUrl> configuredEndpoint();

    explicit UpdateWishService(Setup setup, QObject* parent = nullptr);
    ~UpdateWishService() override;

    QMap<QString, QString> payload(const QString& message, const std::optional<QString>& email) const;

    using Done = std::function<void(std::optional<Failure>)>;
    // Posts one wish; `done` runs once, on this thread: no value on success.
    // The answer's body is never read, only its status.
    void send(const QString& message, const std::optional<QString>& email, Done done);

private:
    Setup m_setup;
    QNetworkAccessManager* m_network = nullptr;
};

} // namespace qv
