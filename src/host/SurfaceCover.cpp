#include "host/SurfaceCover.h"

#include <QVariant>
#include <QWidget>

namespace qv::SurfaceCover {

namespace {
constexpr const char* property = "qv.surfaceCovered";
}

void setCovered(QWidget* window, bool covered)
{
    if (window)
        window->setProperty(property, covered);
}

bool isCovered(const QWidget* window)
{
    return window && window->property(property).toBool();
}

} // namespace qv::SurfaceCover
