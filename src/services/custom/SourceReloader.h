#pragma once

#include "settings/AppRole.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

class AgentLink;
class CustomSourceCatalog;

// Reloads the sources of custom widgets on request from a link: of the widget
// whose name matches (ignoring case and diacritics), or of every one. A widget
// reloads at most once in 10 s, so a web page cannot make the application
// fetch again and again. In the settings process the agent is asked to reload
// too. Main thread only.
class SourceReloader : public QObject {
    Q_OBJECT
public:
    static constexpr double minSecondsBetween = 10;

    static SourceReloader& shared();
    SourceReloader(AppRole role, AgentLink* link, QObject* parent = nullptr);

    QPointer<CustomSourceCatalog> catalog;
    // Seconds on a monotonic clock (tests step it).
    std::function<double()> clock;

    // How many distinct sources were reloaded; none when a name was given and
    // no custom widget has it.
    std::optional<int> reload(const std::optional<QString>& widget);

private:
    double now() const;

    AppRole m_role;
    AgentLink* m_link;
    QHash<QString, double> m_lastReload; // by folded widget name
};

} // namespace qv
