#pragma once

#include "model/WidgetInstance.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

// How a placement ended: the tile the desktop added, or none with the reason
// already shown to the user (empty when the user cancelled it).
struct PlacementAnswer {
    std::optional<WidgetInstance> placed;
    QString why;
    friend bool operator==(const PlacementAnswer&, const PlacementAnswer&) = default;
};

// Puts a copy of a widget on the desktop by pointing. The settings window asks;
// the desktop runs the placement from start to finish (the ghost, the commit,
// adding the tile and highlighting it) and answers once. Pointer positions are
// in Qt's global coordinates. The application installs the desktop's port at
// start-up; without one nothing is placed. Main thread only.
class PlacementPort {
public:
    using Answer = std::function<void(const PlacementAnswer&)>;

    virtual ~PlacementPort() = default;

    // False, and no answer, when nothing starts: an unknown kind, a kind at its
    // limit, or no window of this program is active. A placement already
    // running ends first and answers as cancelled.
    virtual bool begin(const WidgetInstance& instance, const QPoint& pointer, bool dragging, Answer answer) = 0;
    // The caller's drag moves the ghost and its release commits.
    virtual void dragMoved(const QPoint& pointer) = 0;
    virtual void endDrag(const QPoint& pointer) = 0;
    virtual void cancel() = 0;
    virtual bool isRunning() const = 0;

    static PlacementPort* current();
    static void install(PlacementPort* port);
};

} // namespace qv
