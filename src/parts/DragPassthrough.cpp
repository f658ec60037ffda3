#include "parts/DragPassthrough.h"

#include "kit/ObjectNotes.h"

#include <QWidget>

namespace qv::DragPassthrough {

namespace {
// Asked of every widget under the pointer at each press on a panel.
kit::ObjectNotes<bool>& marked()
{
    static auto* notes = new kit::ObjectNotes<bool>;
    return *notes;
}
} // namespace

void mark(QWidget* area)
{
    if (area)
        marked().set(area, true);
}

bool isMarked(const QWidget* area)
{
    return area && marked().find(area);
}

QWidget* areaAt(QWidget* root, const QPoint& point)
{
    if (!root)
        return nullptr;
    for (QWidget* w = root->childAt(point); w && w != root; w = w->parentWidget()) {
        if (isMarked(w))
            return w;
    }
    return nullptr;
}

} // namespace qv::DragPassthrough
