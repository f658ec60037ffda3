#pragma once

#include "model/WidgetRegistry.h"
#include "ui/sidebar/SidebarPrefs.h"
#include "ui/sidebar/SidebarWidgetSearch.h"

#include <QList>
#include <QString>
#include <functional>

namespace qv {

// What the sidebar lists and changes, apart from its views: the catalogue
// (favourites, then every shown kind in the chosen order, and how many are
// hidden), the search hits for a query, and the order and hidden kinds it
// writes through the sidebar preferences.
class SidebarModel {
public:
    struct Sources {
        std::function<QList<SidebarCustomWidget>()> customWidgets;
        std::function<QList<WidgetInstance>()> instances;
    };
    struct Catalogue {
        QList<WidgetDefinitionPtr> favourites;
        QList<WidgetDefinitionPtr> kinds;
    };

    SidebarModel(SidebarPrefs& prefs, Sources sources);
    SidebarPrefs& prefs() const { return m_prefs; }

    // Of the registered kinds, those not hidden: favourites, then all in order.
    Catalogue catalogue() const;
    // A blank query browses the catalogue and has no hits.
    static bool browses(const QString& query) { return WidgetSearchQuery(query).text().isEmpty(); }
    QList<SidebarSearchResult> hits(const QString& query) const;

    int hiddenCount() const { return int(m_prefs.hidden().size()); }
    bool isHidden(const QString& kind) const { return m_prefs.hidden().contains(kind); }
    // "Show 3 hidden widgets".
    QString hiddenTitle() const;
    // The sort button is marked while the order or the hidden kinds differ
    // from the standard catalogue.
    bool arrangementChanged() const;

    void setOrder(SidebarPrefs::Order order) { m_prefs.setOrder(order); }
    // Hides a shown kind, shows a hidden one.
    void toggleHidden(const QString& kind);
    void unhideAll() { m_prefs.unhideAll(); }

private:
    SidebarPrefs& m_prefs;
    Sources m_sources;
};

} // namespace qv
