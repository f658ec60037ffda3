/*
 * Keeps the page selection in the preferences alone: select() only writes the key, and the changed
 * signal then tells the views to read page() again, so a write from elsewhere takes the same path
 * as a tab click. Nothing here caches the page.
 */
#include "ui/design/SettingsPaneModel.h"

#include "settings/Preferences.h"
#include "ui/design/CustomAIBanner.h"

namespace qv {

QList<SettingsPaneModel::Tab> SettingsPaneModel::tabs()
{
    QList<Tab> out;
    for (const SettingsPage p : SettingsPages::all())
        out.append({SettingsPages::raw(p), SettingsPages::title(p), SettingsPages::symbol(p)});
    return out;
}

SettingsPaneModel::SettingsPaneModel(Preferences& preferences, bool live, std::optional<SettingsPage> snapshotPage,
                                     QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_live(live)
    , m_snapshotPage(snapshotPage)
{
    connect(&m_preferences, &Preferences::changed, this, [this](const QString& key) {
        if (key == SettingsPages::pageKey)
            emit pageChanged();
        else if (key == QLatin1String(CustomAIBanner::dismissedKey))
            emit bannerChanged();
    });
}

SettingsPage SettingsPaneModel::page() const
{
    // Worked out anew on each call, so there is no copy to keep in step.
    return SettingsPages::shown(m_live, m_snapshotPage, SettingsPages::snapshotOverride(),
                                m_preferences.stringValue(SettingsPages::pageKey));
}

void SettingsPaneModel::select(SettingsPage page) { m_preferences.setValue(SettingsPages::pageKey, SettingsPages::raw(page)); }

bool SettingsPaneModel::select(const QString& id)
{
    const std::optional<SettingsPage> page = SettingsPages::fromRaw(id);
    // An unknown id writes nothing and leaves the stored page as it was.
    if (page)
        select(*page);
    return page.has_value();
}

} // namespace qv
