/*
 * Decides whether the update window is due in this process and records its closing. Command-line
 * switches are weighed before the stored seen version, and the free functions at the end forward
 * to one shared state. The preview, forced and previous-version answers are computed once and
 * kept, while the seen version is read afresh by isPending, so a close takes effect at once.
 */
#include "WhatsNew.h"

#include "settings/AppSettings.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <memory>

Q_LOGGING_CATEGORY(lcWhatsNew, "quorvane.whatsnew")

namespace qv {

// An empty versionBefore is replaced by the AppSettings lookup, so sawPrevious can call it
// unchecked.
WhatsNewState::WhatsNewState(Preferences& preferences, QStringList arguments,
                             std::function<std::optional<QString>()> versionBefore)
    : m_preferences(preferences)
    , m_arguments(std::move(arguments))
    , m_versionBefore(versionBefore ? std::move(versionBefore) : [] { return AppSettings::versionBeforeThisLaunch(); })
{
}

std::optional<QString> WhatsNewState::seenVersion() const
{
    // A missing or non-string value yields nullopt, which equals no version and so counts as not
    // seen.
    const QVariant stored = m_preferences.object(seenKey);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

bool WhatsNewState::previewsUpdate() const
{
    std::call_once(m_previewOnce, [this] { m_previews = m_arguments.contains(QStringLiteral("--update-preview")); });
    return m_previews;
}

bool WhatsNewState::sawPrevious() const
{
    // The first answer is kept because markClosed overwrites the seen version it may rest on.
    std::call_once(m_previousOnce, [this] {
        if (seenVersion() == previousVersion) {
            m_sawPrevious = true;
            return;
        }
        const std::optional<QString> before = m_versionBefore();
        m_sawPrevious = before && *before == previousVersion;
    });
    return m_sawPrevious;
}

bool WhatsNewState::forced() const
{
    std::call_once(m_forcedOnce, [this] {
        m_forced = m_arguments.contains(QStringLiteral("--whats-new")) || m_arguments.contains(QStringLiteral("--updated-user"));
    });
    return m_forced && !m_forcedCleared;
}

bool WhatsNewState::isPending() const
{
    const bool newUser = m_arguments.contains(QStringLiteral("--new-user"));
    // "--new-user" wins over every other switch; "--update-preview" shows
    // until the first close in this process.
    if (newUser || previewsUpdate())
        return !newUser && !m_previewDismissed;
    const bool updated = AppSettings::hasUpdated(m_preferences, m_arguments);
    const bool notSeen = seenVersion() != currentVersion;
    // With no switches, an updated user whose stored version is current gets false; a forced
    // launch gets true regardless, until markClosed.
    return forced() || (updated && notSeen);
}

void WhatsNewState::markClosed()
{
    if (previewsUpdate()) {
        m_previewDismissed = true;
        qCInfo(lcWhatsNew, "What's New closed in update-preview mode; nothing stored.");
        return;
    }
    forced(); // the switch is read before it is cleared, so a later first read cannot bring it back
    m_forcedCleared = true;
    m_preferences.setValue(seenKey, currentVersion);
    m_preferences.sync();
    qCInfo(lcWhatsNew, "What's New %s closed and recorded as seen.", qPrintable(currentVersion));
}

namespace WhatsNew {

namespace {
std::unique_ptr<WhatsNewState>& slot()
{
    static std::unique_ptr<WhatsNewState> state;
    return state;
}
} // namespace

WhatsNewState& shared()
{
    auto& state = slot();
    // Built on first use, since arguments() needs the application object to exist.
    if (!state)
        state = std::make_unique<WhatsNewState>(Preferences::standard(), QCoreApplication::arguments());
    return *state;
}

bool isPending() { return shared().isPending(); }
bool previewsUpdate() { return shared().previewsUpdate(); }
bool sawPrevious() { return shared().sawPrevious(); }
void markClosed() { shared().markClosed(); }
// References obtained from shared() dangle after this; the next call builds a state with unused
// once-flags.
void resetForTesting() { slot().reset(); }

} // namespace WhatsNew

} // namespace qv
