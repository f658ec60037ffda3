#include "parts/ReceivesOwnClicks.h"

#include "kit/ObjectNotes.h"

#include <QApplication>
#include <QWidget>

namespace qv::ReceivesOwnClicks {

namespace {
// Asked of every widget under the pointer at each press on a panel.
kit::ObjectNotes<Mode>& modes()
{
    static auto* notes = new kit::ObjectNotes<Mode>;
    return *notes;
}

void setMode(QWidget* control, Mode mode)
{
    if (!control)
        return;
    if (mode == Mode::none)
        modes().clear(control);
    else
        modes().set(control, mode);
}
kit::ObjectNotes<bool>& ownMenus()
{
    static auto* notes = new kit::ObjectNotes<bool>;
    return *notes;
}
} // namespace

void receivesOwnClicks(QWidget* control, bool when)
{
    setMode(control, when ? Mode::clicks : Mode::none);
}

void receivesOwnDrags(QWidget* control)
{
    setMode(control, Mode::drags);
}

Mode mode(const QWidget* control)
{
    return control ? modes().value(control, Mode::none) : Mode::none;
}

QWidget* controlAt(QWidget* root, const QPoint& point, bool dragsOnly)
{
    if (!root)
        return nullptr;
    // Frames are taken as they are now, so a moved or resized control needs no bookkeeping.
    for (QWidget* w = root->childAt(point); w && w != root; w = w->parentWidget()) {
        const Mode m = mode(w);
        if (m == Mode::drags || (m == Mode::clicks && !dragsOnly))
            return w;
    }
    return nullptr;
}

void showsOwnContextMenu(QWidget* control)
{
    if (control)
        ownMenus().set(control, true);
}

bool ownContextMenuAt(const QPoint& global)
{
    for (const QWidget* w = QApplication::widgetAt(global); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (ownMenus().value(w, false))
            return true;
    }
    return false;
}

} // namespace qv::ReceivesOwnClicks
