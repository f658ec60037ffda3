#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

namespace qv {

class GridStore;
class SidebarPrefs;

// Places a widget kind dragged out of the sidebar on the desktop: the first
// movement asks the desktop for a placement unless the kind is unknown or at
// its limit, later ones move it, the release commits it. A placed tile's use
// is recorded and the desktop shown. On Wayland a drag only selects.
class SidebarPlacement : public QObject {
    Q_OBJECT
public:
    SidebarPlacement(GridStore& grid, SidebarPrefs& prefs, std::function<void()> onShowDesktop,
                     QObject* parent = nullptr);

    // Pointer positions in Qt's global coordinates.
    void dragChanged(const QString& kind, const QPoint& pointer);
    void dragEnded(const QPoint& pointer);
    const std::optional<QString>& placementKind() const { return m_kind; }

signals:
    void placed(const QString& kind);

private:
    GridStore& m_grid;
    SidebarPrefs& m_prefs;
    std::function<void()> m_onShowDesktop;
    std::optional<QString> m_kind;
};

} // namespace qv
