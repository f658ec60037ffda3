#include "parts/ReceivesOwnClicks.h"

#include <QVariant>
#include <QWidget>

namespace qv::ReceivesOwnClicks {

namespace {
constexpr const char* property = "qvReceivesOwnClicks";
}

void receivesOwnClicks(QWidget* control, bool when)
{
    if (control)
        control->setProperty(property, int(when ? Mode::clicks : Mode::none));
}

void receivesOwnDrags(QWidget* control)
{
    if (control)
        control->setProperty(property, int(Mode::drags));
}

Mode mode(const QWidget* control)
{
    return control ? Mode(control->property(property).toInt()) : Mode::none;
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

} // namespace qv::ReceivesOwnClicks
