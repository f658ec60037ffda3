#include "ModelServer.h"

#include <QNetworkAccessManager>

namespace qv::platform {

std::optional<QUrl> ModelServer::acceptedBase(const QString&) { return std::nullopt; }
QString ModelServer::defaultBase() { return QStringLiteral("http://127.0.0.1:11434/v1"); }

ModelServer::ModelServer(Settings settings) : m_settings(std::move(settings)) {}
ModelServer::~ModelServer() = default;

QCoro::Task<ModelServer::Listing> ModelServer::list() { co_return Listing{}; }
QCoro::Task<ModelServer::Answer> ModelServer::complete(QList<Message>) { co_return Error{}; }
QCoro::Task<std::optional<QString>> ModelServer::modelName() { co_return std::nullopt; }
ModelServer::Listing ModelServer::readListing(int, const QByteArray&) { return {}; }
ModelServer::Answer ModelServer::readCompletion(const QString&, int, const QByteArray&) { return Error{}; }
bool ModelServer::saysOverflow(int, const QByteArray&) { return false; }

ServerConversation::ServerConversation(std::shared_ptr<ModelServer> server, QString instructions)
    : m_server(std::move(server))
{
    m_history.append({QStringLiteral("system"), std::move(instructions)});
}

QCoro::Task<ModelServer::Answer> ServerConversation::reply(QString) { co_return ModelServer::Error{}; }

} // namespace qv::platform
