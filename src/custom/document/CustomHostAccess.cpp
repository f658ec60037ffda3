/*
 * Decides whether a widget may ask a host on this computer or its own network. An address is
 * reduced to "host:port", joined to the widget's id and looked up in the confirmed list. Lookups
 * go through two caches per thread, while confirm and copy write to the preferences, whose changed
 * revision makes isChosen read the list again.
 */
#include "CustomHostAccess.h"

#include "CustomFileSource.h"
#include "CustomSource.h"
#include "CustomWidgetDefinition.h"
#include "services/network/WebAddress.h"
#include "settings/Preferences.h"

#include <QHash>
#include <QSet>

namespace qv::CustomHostAccess {

namespace {

QStringList chosen() { return Preferences::standard().stringList(preferenceKey()); }

// A tile asks on every tick: the list is read again only once the
// preferences changed, and each address is judged once.
bool isChosen(const QString& e)
{
    thread_local const Preferences* domain = nullptr;
    thread_local quint64 revision = 0;
    thread_local QSet<QString> kept;
    const Preferences& prefs = Preferences::standard();
    if (domain != &prefs || revision != prefs.revision()) {
        const QStringList list = prefs.stringList(preferenceKey());
        kept = QSet<QString>(list.begin(), list.end());
        domain = &prefs;
        revision = prefs.revision();
    }
    return kept.contains(e);
}

std::optional<QString> judgedHost(const QString& address)
{
    thread_local QHash<QString, std::optional<QString>> judged;
    if (const auto it = judged.constFind(address); it != judged.constEnd())
        return *it;
    const auto host = homeHost(address);
    // Empties the whole cache at 256 addresses, which bounds its memory; a lost entry is simply
    // judged again.
    if (judged.size() >= 256)
        judged.clear();
    judged.insert(address, host);
    return host;
}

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
    // QUrl gives an IPv6 host without brackets; with them the port stays distinct, as in
    // "[::1]:8080".
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return host + QLatin1Char(':') + QString::number(port);
}

bool isConfirmed(const QUuid& widget, const QString& address)
{
    const auto host = judgedHost(address);
    // True also for a refused address, so it says that no confirmation is lacking, not that the
    // address can be used.
    return !host || isChosen(entry(widget, *host));
}

void confirm(const QUuid& widget, const QString& address)
{
    if (const auto host = homeHost(address))
        add(entry(widget, *host));
}

void copy(const QUuid& from, const QUuid& to)
{
    const QString prefix = CustomWidgetDefinition::uuidText(from) + QLatin1Char('|');
    // The stored part is already "host:port", so it is added directly, without being judged as an
    // address again.
    for (const QString& e : chosen())
        if (e.startsWith(prefix))
            add(entry(to, e.mid(prefix.size())));
}

} // namespace qv::CustomHostAccess
