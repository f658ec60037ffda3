#include "CustomHostAccess.h"

#include "CustomFileSource.h"
#include "CustomSource.h"
#include "CustomWidgetDefinition.h"
#include "services/network/WebAddress.h"
#include "settings/Preferences.h"

namespace qv::CustomHostAccess {

namespace {

QStringList chosen() { return Preferences::standard().stringList(preferenceKey()); }

QString entry(const QUuid& widget, const QString& host)
{
    return CustomWidgetDefinition::uuidText(widget) + QLatin1Char('|') + host;
}

void add(const QString& e) { CustomFileAccess::remember(preferenceKey(), e); }

} // namespace

QString preferenceKey() { return QStringLiteral("custom.networkSources.chosen"); }

std::optional<QString> homeHost(const QString& address)
{
    const auto resolved = CustomSource::resolve(address);
    const QUrl* url = std::get_if<QUrl>(&resolved);
    if (!url)
        return std::nullopt;
    const WebAddress::Reach reach = WebAddress::reachOfHost(url->host());
    if (reach != WebAddress::Reach::loopback && reach != WebAddress::Reach::ownNetwork)
        return std::nullopt;
    const int port = url->port(url->scheme().toLower() == QLatin1String("https") ? 443 : 80);
    QString host = url->host().toLower();
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return host + QLatin1Char(':') + QString::number(port);
}

bool isConfirmed(const QUuid& widget, const QString& address)
{
    const auto host = homeHost(address);
    return !host || chosen().contains(entry(widget, *host));
}

void confirm(const QUuid& widget, const QString& address)
{
    if (const auto host = homeHost(address))
        add(entry(widget, *host));
}

void copy(const QUuid& from, const QUuid& to)
{
    const QString prefix = CustomWidgetDefinition::uuidText(from) + QLatin1Char('|');
    for (const QString& e : chosen())
        if (e.startsWith(prefix))
            add(entry(to, e.mid(prefix.size())));
}

} // namespace qv::CustomHostAccess
