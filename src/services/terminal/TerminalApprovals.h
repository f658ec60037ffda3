#pragma once

#include <QObject>
#include <QString>

namespace qv {

class Preferences;

// Monitor commands the user allowed to run on this machine, by their exact
// text. A Terminal widget that came with a setup picked from outside runs its
// command only once it is allowed here. Kept as SHA-256 digests under
// "quorvane.terminal.approvedCommands" in the preferences, which never travel
// with an exported setup, so no file can bring its own approval.
class TerminalApprovals : public QObject {
    Q_OBJECT
public:
    static constexpr int maxKept = 100;
    static const QString key;

    explicit TerminalApprovals(Preferences& preferences, QObject* parent = nullptr);
    // Over the standard preferences, following the other process's writes.
    static TerminalApprovals& shared();

    bool isApproved(const QString& command) const;
    void approve(const QString& command);

signals:
    void changed();

private:
    Preferences& m_preferences;
};

} // namespace qv
