#pragma once

#include <QString>
#include <QUuid>
#include <QVariant>

class QMenu;

namespace qv {

class DesktopController;

// What a tile offers beside dragging: its right-click menu and the actions
// the menu runs, whether its position is locked, and what a plain click opens.
class DesktopMenu {
public:
    explicit DesktopMenu(DesktopController& desktop);

    // The tile menu; the caller owns it. Empty for an unknown instance.
    QMenu* contextMenu(const QUuid& id);
    // A tile in a stack is locked when any card of the stack is.
    bool isLocked(const QUuid& id) const;
    // Runs a menu action; answers whether its data were usable.
    bool performMenuAction(const QString& action, const QVariant& data);
    // A plain click on a tile; true when it opened something.
    bool plainClick(const QUuid& id);

private:
    DesktopController& m_desktop;
};

} // namespace qv
