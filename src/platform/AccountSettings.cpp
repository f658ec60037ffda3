#include "platform/AccountSettings.h"

namespace qv::platform::AccountSettings {

const QStringList& candidates()
{
    static const QStringList ids = {
        QStringLiteral("gnome-online-accounts-panel"), // GNOME Settings' Online Accounts page
        QStringLiteral("kcm_kaccounts"),               // Plasma's Online Accounts
        QStringLiteral("gnome-online-accounts-gtk"),
    };
    return ids;
}

bool open(const DesktopEntries& entries)
{
    for (const QString& id : candidates())
        if (const auto entry = entries.entry(id))
            return DesktopEntries::launch(*entry);
    return false;
}

} // namespace qv::platform::AccountSettings
