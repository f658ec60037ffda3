#include "host/SurfaceCover.h"

#include "kit/ObjectNotes.h"

#include <QWidget>

namespace qv::SurfaceCover {

namespace {
// The covered windows: a sampling tile asks at each of its ticks.
kit::ObjectNotes<bool>& coveredWindows()
{
    // Kept for the life of the process: windows may outlive static destruction.
    static auto* notes = new kit::ObjectNotes<bool>;
    return *notes;
}
} // namespace

void setCovered(QWidget* window, bool covered)
{
    if (!window)
        return;
    if (covered)
        coveredWindows().set(window, true);
    else
        coveredWindows().clear(window);
}

bool isCovered(const QWidget* window)
{
    return window && coveredWindows().find(window);
}

} // namespace qv::SurfaceCover
