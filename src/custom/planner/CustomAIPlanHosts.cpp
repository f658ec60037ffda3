#include "CustomAIPlanHosts.h"

#include "settings/Preferences.h"

#include <QUrl>

namespace qv::CustomAIPlan::Hosts {

QString address(const Surroundings& around, ServiceHosts::Host host, const QString& pathAndQuery)
{
    const Preferences& preferences = around.preferences ? *around.preferences : Preferences::standard();
    return ServiceHosts::address(host, pathAndQuery, preferences);
}

QString segment(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace qv::CustomAIPlan::Hosts
