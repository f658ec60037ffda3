/*
 * Combines the widget registry with the sidebar preferences to answer what the sidebar lists, and
 * sends hide and show requests back to those preferences; it caches nothing, so each call reflects
 * the current state.
 */
#include "ui/sidebar/SidebarModel.h"

#include "settings/Localization.h"

namespace qv {

SidebarModel::SidebarModel(SidebarPrefs& prefs, Sources sources)
    : m_prefs(prefs)
    , m_sources(std::move(sources))
{
}

SidebarModel::Catalogue SidebarModel::catalogue() const
{
    Catalogue out;
    const QList<WidgetDefinitionPtr> visible = m_prefs.visible(WidgetRegistry::all(), false);
    if (visible.isEmpty())
        return out;
    // Picked from the visible kinds, so a hidden favourite is missing here too, while a shown one
    // also stays in the full list.
    out.favourites = SidebarPrefs::favourites(visible);
    out.kinds = SidebarPrefs::arranged(visible, m_prefs.order(), m_prefs.lastUsed());
    return out;
}

QList<SidebarSearchResult> SidebarModel::hits(const QString& query) const
{
    const WidgetSearchQuery parsed(query);
    if (parsed.text().isEmpty())
        return {};
    // A source that was not supplied counts as an empty list.
    return SidebarWidgetSearch::results(parsed, m_sources.customWidgets ? m_sources.customWidgets() : QList<SidebarCustomWidget>{},
                                        m_sources.instances ? m_sources.instances() : QList<WidgetInstance>{});
}

QString SidebarModel::hiddenTitle() const
{
    return L(QStringLiteral("sidebar.hidden.show"), QStringLiteral("Show %d hidden widgets"), hiddenCount());
}

bool SidebarModel::arrangementChanged() const
{
    return m_prefs.order() != SidebarPrefs::Order::standard || !m_prefs.hidden().isEmpty();
}

void SidebarModel::toggleHidden(const QString& kind)
{
    if (isHidden(kind))
        m_prefs.unhide(kind);
    else
        m_prefs.hide(kind);
}

} // namespace qv
