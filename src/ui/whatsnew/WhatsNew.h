#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>

namespace qv {

class Preferences;

// Whether the What's New window is due, and the little state behind that:
// which What's New the user closed, whether the release before was seen, and
// the launch switches that force or suppress the window. The switches match
// whole arguments anywhere in the list. Main thread, except that the values
// read once are initialised under a once-guard.
class WhatsNewState {
public:
    // The release whose highlights the window shows, and the one before it.
    static inline const QString currentVersion = QStringLiteral("2.26.0");
    static inline const QString previousVersion = QStringLiteral("2.25.0");
    static inline const QString seenKey = QStringLiteral("quorvane.whatsNewSeen");

    // The domain, the launch arguments and the version launched before this
    // one (none by default: the process's own bookkeeping answers).
    WhatsNewState(Preferences& preferences, QStringList arguments,
                  std::function<std::optional<QString>()> versionBefore = {});

    // Whether the window should show now. Reads, never writes.
    bool isPending() const;
    // "--update-preview": shown for checking a release, whatever was seen.
    bool previewsUpdate() const;
    // The release before was seen: the stored seen version, else the version
    // launched before this one, is exactly the previous release.
    bool sawPrevious() const;
    // The closing step of every close of the window.
    void markClosed();

    // The stored seen version when it is a text; anything else is not seen.
    std::optional<QString> seenVersion() const;

private:
    bool forced() const;

    Preferences& m_preferences;
    QStringList m_arguments;
    std::function<std::optional<QString>()> m_versionBefore;
    mutable std::once_flag m_previewOnce, m_previousOnce, m_forcedOnce;
    mutable bool m_previews = false;
    mutable bool m_sawPrevious = false;
    mutable bool m_forced = false;
    bool m_forcedCleared = false;
    bool m_previewDismissed = false;
};

// The process's one state, over the standard preferences and this process's
// arguments.
namespace WhatsNew {
WhatsNewState& shared();
bool isPending();
bool previewsUpdate();
bool sawPrevious();
void markClosed();
// Tests start over with a fresh process state.
void resetForTesting();
} // namespace WhatsNew

} // namespace qv
