#include "CustomSourceProbe.h"

#include <QCoroTask>
#include <QNetworkAccessManager>

namespace qv {

CustomSourceProbe::CustomSourceProbe(int timeoutMs) : m_timeoutMs(timeoutMs) {}
CustomSourceProbe::~CustomSourceProbe() = default;
QCoro::Task<CustomSourceProbe::Result> CustomSourceProbe::answer(CustomSource, std::optional<QUuid>)
{
    co_return Failure{unreachableMessage(), std::nullopt};
}
QString CustomSourceProbe::userAgent() { return QStringLiteral("Quorvane (custom widget)"); }
QByteArray CustomSourceProbe::acceptFor(std::optional<CustomFormat>) { return "*/*"; }
QString CustomSourceProbe::statusMessage(int) { return {}; }
std::optional<QString> CustomSourceProbe::serverReason(const QByteArray&) { return std::nullopt; }
QList<CustomFormat> CustomSourceProbe::detectionOrder(const QByteArray&) { return {}; }
bool CustomSourceProbe::saysGone(int status) { return status == 400 || status == 404 || status == 410 || status == 422; }
CustomSourceProbe::Result CustomSourceProbe::parse(const QByteArray&, std::optional<CustomFormat>) { return Failure{}; }
qint64 CustomSourceProbe::limitFor(std::optional<CustomFormat> f) { return f == CustomFormat::rss ? largestFeed : largestAnswer; }
QString CustomSourceProbe::addressMessage() { return {}; }
QString CustomSourceProbe::chooseFileMessage() { return {}; }
QString CustomSourceProbe::tooBigMessage() { return {}; }
QString CustomSourceProbe::timeoutMessage() { return {}; }
QString CustomSourceProbe::offlineMessage() { return {}; }
QString CustomSourceProbe::noHostMessage() { return {}; }
QString CustomSourceProbe::unreachableMessage() { return {}; }

} // namespace qv
