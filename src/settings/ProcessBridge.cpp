/*
 * Maps each channel to a fixed text and passes observers and posts on to the shared NoticeBus
 * under this bridge's namespace. Sender and receiver meet only when both the namespace and the
 * member name agree, so processes given different data folders stay apart. The bridge itself keeps
 * no list of observers.
 */
#include "ProcessBridge.h"

#include "platform/NoticeBus.h"

#include <QCryptographicHash>
#include <QDir>

namespace qv {

namespace {
// D-Bus member names allow no hyphen: "to-agent" travels as "to_agent".
QString memberName(ProcessBridge::Channel channel)
{
    QString raw = ProcessBridge::rawValue(channel);
    raw.replace(QLatin1Char('-'), QLatin1Char('_'));
    return raw;
}
} // namespace

ProcessBridge::ProcessBridge(QString ns, QObject* parent)
    : QObject(parent)
    , m_namespace(std::move(ns))
{
}

QString ProcessBridge::dataFolderSuffix()
{
    const QString dataDir = qEnvironmentVariable("QVX_APP_SUPPORT_DIR");
    if (dataDir.isEmpty())
        return {};
    // The path is cleaned first, so "/data/a/" and "/data/a" give the same suffix. A relative path
    // is hashed as written, not resolved against the working directory.
    const QByteArray hash = QCryptographicHash::hash(QDir::cleanPath(dataDir).toUtf8(), QCryptographicHash::Sha1);
    // The "d" keeps the last part of the name from starting with a digit, which D-Bus forbids in
    // interface names.
    return QStringLiteral(".d") + QString::fromLatin1(hash.toHex().left(12));
}

QString ProcessBridge::standardNamespace()
{
    return QStringLiteral("io.quorvane.Quorvane.sync") + dataFolderSuffix();
}

ProcessBridge& ProcessBridge::shared()
{
    static ProcessBridge* bridge = new ProcessBridge(standardNamespace());
    return *bridge;
}

QString ProcessBridge::rawValue(Channel channel)
{
    switch (channel) {
    case Channel::grid: return QStringLiteral("grid");
    case Channel::theme: return QStringLiteral("theme");
    case Channel::prefs: return QStringLiteral("prefs");
    case Channel::profiles: return QStringLiteral("profiles");
    case Channel::rules: return QStringLiteral("rules");
    case Channel::custom: return QStringLiteral("custom");
    case Channel::workflows: return QStringLiteral("workflows");
    case Channel::toAgent: return QStringLiteral("to-agent");
    case Channel::toSettings: return QStringLiteral("to-settings");
    }
    return {};
}

QList<ProcessBridge::Channel> ProcessBridge::allChannels()
{
    // channelFromRaw() searches this list, so a channel left out here would never be found by its
    // text.
    return {Channel::grid, Channel::theme, Channel::prefs, Channel::profiles, Channel::rules,
            Channel::custom, Channel::workflows, Channel::toAgent, Channel::toSettings};
}

std::optional<ProcessBridge::Channel> ProcessBridge::channelFromRaw(const QString& raw)
{
    // The match is exact: "to-agent" is found, while the bus spelling "to_agent" gives none.
    for (Channel c : allChannels())
        if (rawValue(c) == raw)
            return c;
    return std::nullopt;
}

void ProcessBridge::observe(Channel channel, QObject* context, std::function<void()> handler)
{
    platform::NoticeBus::shared().observe(m_namespace, memberName(channel), context, std::move(handler));
}

void ProcessBridge::post(Channel channel)
{
    platform::NoticeBus::shared().post(m_namespace, memberName(channel));
}

} // namespace qv
