#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <optional>

namespace qv {

class DesktopController;

// Dragging a panel and what the drop does (stacking onto a tile of the same
// size, or sliding out of an overlap), the snap targets a drag offers, and
// the sweep that keeps the shown tiles from overlapping.
class DesktopDrag {
public:
    explicit DesktopDrag(DesktopController& desktop);

    // The panel's own drag began, and ended where the panel now is.
    void userDragged(const QUuid& id);
    void handleDragEnded(const QUuid& draggedID);
    // The tiles a dragged panel snaps to.
    QList<QRectF> snapCandidates(const QUuid& id) const;
    // A panel left the desktop; a drag it was in is over.
    void forget(const QUuid& id);

    void pushOutOfOverlap(const QUuid& id);
    void resolveAllOverlaps();
    // After a pass over the arrangement: sweeps the overlaps, unless the pass
    // is the echo of a position the sweep itself stored.
    void sweepAfterSync();

    bool isDragging() const { return m_isDragging; }
    std::optional<QUuid> draggingID() const { return m_draggingID; }
    int pendingOverlapWrites() const { return m_pendingOverlapWrites; }

private:
    QString layoutSignature() const;

    DesktopController& m_desktop;
    bool m_isDragging = false;
    std::optional<QUuid> m_draggingID;
    bool m_isResolvingOverlaps = false;
    int m_pendingOverlapWrites = 0;
    QString m_sweptSignature;
};

} // namespace qv
