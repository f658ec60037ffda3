#pragma once

#include <QHash>
#include <QObject>
#include <QUuid>

namespace qv {

class TerminalSession;

// The Terminal sessions of the placed widgets of this process (the one that
// hosts the desktop), one per instance id, made on first request. A session
// outlives its tile: a new panel or a moved widget finds the same transcript,
// folder and history, until the program quits.
class TerminalSessions : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The desktop process's registry, owned by the application object.
    static TerminalSessions& shared();

    TerminalSession* session(const QUuid& instance);
    int count() const { return int(m_sessions.size()); }

private:
    QHash<QUuid, TerminalSession*> m_sessions;
};

} // namespace qv
