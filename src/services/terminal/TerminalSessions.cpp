#include "services/terminal/TerminalSessions.h"

#include "services/terminal/TerminalSession.h"

#include <QCoreApplication>

namespace qv {

TerminalSessions& TerminalSessions::shared()
{
    // Owned by the application object, so running commands are stopped as it goes.
    static TerminalSessions* sessions = new TerminalSessions(QCoreApplication::instance());
    return *sessions;
}

TerminalSession* TerminalSessions::session(const QUuid& instance)
{
    TerminalSession*& s = m_sessions[instance];
    if (!s)
        s = new TerminalSession(this);
    return s;
}

} // namespace qv
