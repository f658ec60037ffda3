#include "parts/DragPassthrough.h"

#include <QVariant>
#include <QWidget>

namespace qv::DragPassthrough {

namespace {
constexpr const char* property = "qvDragPassthrough";
}

void mark(QWidget* area)
{
    if (area)
        area->setProperty(property, true);
}

bool isMarked(const QWidget* area)
{
    return area && area->property(property).toBool();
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
