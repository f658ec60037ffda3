/*
 * Turns a typed wish into a JSON POST and reduces whatever comes back to success or one of four
 * failures that message() can put into words. standardSetup() gathers the endpoint, version,
 * edition and language, payload() merges them with the user's text, and send() posts the result.
 * Two signals of the reply, metaDataChanged and finished, can each settle the outcome; the first
 * to do so wins through a shared record, and the other then finds the work done.
 */
#include "ui/notices/UpdateWishService.h"

#include "services/network/BoundedReader.h"
#include "settings/Distribution.h"
#include "settings/Localization.h"
#include "ui/notices/NoticeBuild.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>
#include <nlohmann/json.hpp>

namespace qv {

QString UpdateWishService::message(Failure failure)
{
    switch (failure) {
    case Failure::offline:
        return L(QStringLiteral("wish.error.offline"), QStringLiteral("No connection. Please try again later."));
    case Failure::rateLimited:
        return L(QStringLiteral("wish.error.rate"),
                 QStringLiteral("That was a lot of wishes at once. Please try again in a few minutes."));
    case Failure::badEmail:
        return L(QStringLiteral("wish.error.email"),
                 QStringLiteral("That e-mail address doesn't look right. Leave it empty if you like."));
    case Failure::server:
        return L(QStringLiteral("wish.error.server"), QStringLiteral("It didn't arrive. Please try again later."));
    }
    // Reached only by a value outside the enum; a new Failure needs its own case, or the user sees
    // an empty message.
    return {};
}

std::optional<QUrl> UpdateWishService::configuredEndpoint() { return NoticeBuild::httpsUrl(NoticeBuild::wishesAddress()); }

UpdateWishService::Setup UpdateWishService::standardSetup()
{
    Setup s;
    // Without an https address this is an empty QUrl, which is not valid, so send() answers
    // offline and posts nothing.
    s.endpoint = configuredEndpoint().value_or(QUrl());
    const QString version = QCoreApplication::applicationVersion();
    s.version = version.isEmpty() ? QStringLiteral("dev") : version;
    s.edition = Distribution::rawValue(Distribution::channel());
    s.language = Localization::localeName();
    return s;
}

UpdateWishService::UpdateWishService(Setup setup, QObject* parent)
    : QObject(parent)
    , m_setup(std::move(setup))
{
}

UpdateWishService::~UpdateWishService() = default;

QMap<QString, QString> UpdateWishService::payload(const QString& message, const std::optional<QString>& email) const
{
    // A Setup filled in by hand may leave the version empty, so the fallback is applied here as
    // well as in standardSetup().
    QMap<QString, QString> body{{QStringLiteral("message"), message},
                                {QStringLiteral("version"), m_setup.version.isEmpty() ? QStringLiteral("dev") : m_setup.version},
                                {QStringLiteral("edition"), m_setup.edition},
                                {QStringLiteral("language"), m_setup.language}};
    // No address leaves the key out; a present but empty string is still sent and counts as an
    // address in send().
    if (email)
        body.insert(QStringLiteral("email"), *email);
    return body;
}

void UpdateWishService::send(const QString& message, const std::optional<QString>& email, Done done)
{
    const bool hasEmail = email.has_value();
    if (!m_setup.endpoint.isValid()) {
        // Going through the event loop keeps done from running before send() has returned.
        QTimer::singleShot(0, this, [done] { done(Failure::offline); });
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    const auto fields = payload(message, email);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        json[it.key().toStdString()] = it.value().toStdString();
    QNetworkRequest request(m_setup.endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A redirect is not followed, so the wish goes to the configured address alone and a 3xx
    // status ends as a server failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network->post(request, QByteArray::fromStdString(json.dump()));
    // The status is all that counts: once the headers are in, the body is
    // dropped unread, however long; the reader ends a silent answer in time.
    const BoundedReader* reader = BoundedReader::attach(reply, {0, m_setup.timeoutMs, m_setup.timeoutMs});
    struct Outcome {
        std::optional<int> status;
        bool done = false;
    };
    // Shared, because both connections hold their own copy of finish and must see the same flag
    // and status.
    auto outcome = std::make_shared<Outcome>();
    auto finish = [outcome, done, hasEmail](QNetworkReply* r) {
        if (outcome->done)
            return;
        // Set before done runs and before the abort, which emits finished and so enters finish a
        // second time.
        outcome->done = true;
        r->deleteLater();
        // For example, 204 is a success and 429 is rateLimited, while 400 is badEmail with an
        // address and server without one.
        std::optional<Failure> failure;
        if (!outcome->status)
            failure = Failure::offline;
        else if (*outcome->status >= 200 && *outcome->status <= 299)
            failure = std::nullopt;
        else if (*outcome->status == 429)
            failure = Failure::rateLimited;
        else if (*outcome->status == 400 && hasEmail)
            failure = Failure::badEmail;
        else
            failure = Failure::server;
        done(failure);
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, outcome, finish] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        outcome->status = status.toInt();
        // The outcome is settled first, so the finished signal raised by abort() cannot turn a
        // received status into a failure.
        finish(reply);
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, reader, outcome, finish] {
        // A timeout leaves the status empty, which finish reports as offline.
        if (!outcome->status && reader->stop() != BoundedReader::Stop::timedOut) {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid())
                outcome->status = status.toInt();
        }
        finish(reply);
    });
}

} // namespace qv
