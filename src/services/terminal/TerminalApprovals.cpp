/*
 * Remembers allowed commands as a list of digests in the preferences. approve() appends and
 * isApproved() looks up, both reading the stored list anew, so this class holds no copy to keep in
 * step. changed() follows the preference's signal and, for the shared instance, a PrefsSync
 * reload.
 */
#include "services/terminal/TerminalApprovals.h"

#include "settings/Preferences.h"
#include "settings/PrefsSync.h"

#include <QCoreApplication>
#include <QCryptographicHash>

namespace qv {

namespace {

// Hashes the exact text: one added space gives another digest, which needs its own approval.
QString digest(const QString& command)
{
    return QString::fromLatin1(QCryptographicHash::hash(command.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

const QString TerminalApprovals::key = QStringLiteral("quorvane.terminal.approvedCommands");

TerminalApprovals::TerminalApprovals(Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
{
    connect(&m_preferences, &Preferences::changed, this, [this](const QString& changedKey) {
        if (changedKey == key)
            emit changed();
    });
}

TerminalApprovals& TerminalApprovals::shared()
{
    static TerminalApprovals* approvals = [] {
        auto* a = new TerminalApprovals(Preferences::standard(), QCoreApplication::instance());
        PrefsSync::shared().addReloader(a, [a] { emit a->changed(); });
        return a;
    }();
    return *approvals;
}

bool TerminalApprovals::isApproved(const QString& command) const
{
    return m_preferences.stringList(key).contains(digest(command));
}

void TerminalApprovals::approve(const QString& command)
{
    QStringList kept = m_preferences.stringList(key);
    const QString d = digest(command);
    // A repeat keeps its old place, so approving again does not postpone its removal.
    if (kept.contains(d))
        return;
    kept.append(d);
    // New digests go last, so the front is the oldest: the 101st pushes out the first.
    while (kept.size() > maxKept)
        kept.removeFirst();
    m_preferences.setValue(key, kept);
}

} // namespace qv
