/*
 * Reloads the sources of one custom widget or of all, leaving alone widgets reloaded a short time
 * ago. reload() picks the definitions, passes the request over the link when in the Settings role,
 * then forces the reloads and returns how many sources it reloaded.
 */
#include "SourceReloader.h"

#include "services/agentlink/AgentLink.h"
#include "CustomSourceCatalog.h"
#include "services/ServicesLog.h"
#include "model/TextFold.h"

#include <QElapsedTimer>
#include <QSet>

namespace qv {

SourceReloader& SourceReloader::shared()
{
    static SourceReloader* reloader = new SourceReloader(AppRoles::current(), &AgentLink::shared());
    return *reloader;
}

SourceReloader::SourceReloader(AppRole role, AgentLink* link, QObject* parent)
    : QObject(parent)
    , m_role(role)
    , m_link(link)
{
}

double SourceReloader::now() const
{
    // A clock that is set replaces the timer. The timer is monotonic, so changing the system's
    // time does not affect the waiting time.
    if (clock)
        return clock();
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return double(timer.nsecsElapsed()) / 1e9 + 1e6;
}

std::optional<int> SourceReloader::reload(const std::optional<QString>& widget)
{
    QList<CustomSourceCatalog::Definition> kept = catalog ? catalog->definitions() : QList<CustomSourceCatalog::Definition>();
    if (widget) {
        const QString wanted = TextFold::fold(*widget);
        kept.removeIf([&](const CustomSourceCatalog::Definition& d) {
            return TextFold::fold(d.name.trimmed()) != wanted;
        });
        // No match gives nullopt, while 0 means that widgets matched but no source was reloaded.
        if (kept.isEmpty())
            return std::nullopt;
    }
    // Sent before the waiting time is checked, so it goes out even if each widget is skipped here.
    if (m_role == AppRole::Settings && m_link)
        m_link->send(AgentCommand{AgentCommand::RefreshCustom{widget}});
    const double t = now();
    QSet<QString> reloaded;
    int skipped = 0;
    for (const CustomSourceCatalog::Definition& d : std::as_const(kept)) {
        const QString key = TextFold::fold(d.name.trimmed());
        const auto last = m_lastReload.constFind(key);
        if (last != m_lastReload.constEnd() && t - *last < minSecondsBetween) {
            ++skipped;
            continue;
        }
        m_lastReload.insert(key, t);
        for (const QString& source : d.sourceKeys) {
            // A source shared by widgets is reloaded and counted once: keys {a, b} and {b, c} give
            // 3.
            if (reloaded.contains(source))
                continue;
            reloaded.insert(source);
            if (catalog)
                catalog->forceReload(source);
        }
    }
    if (skipped > 0)
        qCInfo(lcURL, "refresh: %d widgets reloaded less than 10 s ago were left alone", skipped);
    return int(reloaded.size());
}

} // namespace qv
