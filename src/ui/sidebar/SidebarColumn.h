#pragma once

#include "look/Theme.h"
#include "model/WidgetRegistry.h"
#include "ui/sidebar/SidebarModel.h"
#include "ui/sidebar/SidebarWidgetSearch.h"
#include "ui/window/ConfigColumns.h"

#include <QList>
#include <QSet>
#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace qv {

class ConfigWindowState;
class SidebarPlacement;
class SidebarPrefs;
class SidebarCard;
class SidebarRow;
class SidebarSearchField;

// The settings window's sidebar: the search bar above either the catalogue
// (sections, extra features, stacks, favourites, every kind, hidden footer,
// the custom-widget card, updates and About) or the search hits.
class SidebarColumn : public QWidget {
    Q_OBJECT
public:
    struct Sources {
        std::function<QList<SidebarCustomWidget>()> customWidgets;
        std::function<QList<WidgetInstance>()> instances;
        std::function<std::optional<QString>()> pendingUpdate;
    };

    SidebarColumn(ConfigWindowState& state, SidebarPrefs& prefs, Sources sources, const Theme& chrome, bool dark,
                  QWidget* parent = nullptr);

    void setPlacement(SidebarPlacement* placement) { m_placement = placement; }
    void setDensity(ConfigColumns::SidebarDensity density);
    SidebarSearchField* searchField() const { return m_field; }
    const QList<SidebarSearchResult>& hits() const { return m_hits; }
    // The rows shown now, top to bottom.
    QList<SidebarRow*> rows() const;
    // Lays everything out without a scroll area (pictures).
    void setStatic(bool isStatic);

    // Rebuilds the list from the state and preferences.
    void rebuild();
    // The column's ground: "#17191E" on the dark chrome, else "#F8F9FB".
    static QColor ground(const Theme& chrome);
    const QList<QPointer<SidebarCard>>& cards() const { return m_cards; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Placed {
        QPointer<SidebarRow> row;
        std::function<bool()> active;
    };
    QWidget* buildBrowse();
    QWidget* buildSearch();
    SidebarRow* addRow(QWidget* parent, const QString& title, const QString& symbol, const QString& badgeID,
                       std::function<bool()> active, std::function<void()> action, bool compact = false);
    SidebarRow* widgetRow(QWidget* parent, const WidgetDefinitionPtr& definition, bool favourite);
    void attachWidgetMenu(SidebarRow* row, const QString& kind);
    void refreshActive();
    // Shows the selected kind: clears a search that hides it, scrolls to its row.
    void revealSelection();
    void scrollToActive();
    void refreshSortFace();
    void logPlaces();
    bool narrow() const { return m_density == ConfigColumns::SidebarDensity::narrow; }

    ConfigWindowState& m_state;
    SidebarPrefs& m_prefs;
    Sources m_sources;
    SidebarModel m_model;
    Theme m_chrome;
    bool m_dark = false;
    bool m_static = false;
    ConfigColumns::SidebarDensity m_density = ConfigColumns::SidebarDensity::wide;
    QPointer<SidebarPlacement> m_placement;
    SidebarSearchField* m_field = nullptr;
    QToolButton* m_sort = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_list;
    QList<Placed> m_rows;
    QList<QPointer<SidebarCard>> m_cards;
    QList<SidebarSearchResult> m_hits;
    QString m_builtQuery;
    bool m_browsing = true;
    // Kinds listed among the favourites, and the one whose catalogue row
    // (not its favourite row) was clicked; a choice made elsewhere clears it.
    QSet<QString> m_favouriteKinds;
    QString m_catalogueChoice;
    bool m_choosing = false;
};

} // namespace qv
