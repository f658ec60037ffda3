/*
 * Turns a stream of drag events into a single placement on the desktop. The first event for a kind
 * opens the placement through the current port, later ones only move it, and the release ends it.
 * The kind stored in between is what tells a first event from a later one.
 */
#include "SidebarPlacement.h"

#include "SidebarPrefs.h"
#include "model/GridStore.h"
#include "model/PlacementPort.h"
#include "model/WidgetRegistry.h"
#include "ui/detail/WidgetDetailPane.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcSidebarPlacement, "quorvane.sidebar")

namespace qv {

SidebarPlacement::SidebarPlacement(GridStore& grid, SidebarPrefs& prefs, std::function<void()> onShowDesktop,
                                   QObject* parent)
    : QObject(parent)
    , m_grid(grid)
    , m_prefs(prefs)
    , m_onShowDesktop(std::move(onShowDesktop))
{
}

void SidebarPlacement::dragChanged(const QString& kind, const QPoint& pointer)
{
    if (!WidgetRegistry::definition(kind))
        return;
    PlacementPort* port = PlacementPort::current();
    if (m_kind == kind) {
        if (port)
            port->dragMoved(pointer);
        return;
    }
    // Stored before the checks below, so a drag refused at the limit is refused and logged once;
    // its later moves take the branch above.
    m_kind = kind;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return; // a Wayland client cannot place its own windows
    if (!port)
        return;
    const WidgetSize size = WidgetDetailPane::previewSize(kind);
    if (!m_grid.canAdd(kind)) {
        qCInfo(lcSidebarPlacement, "A %s widget cannot be placed: the kind is at its limit.", qPrintable(kind));
        return;
    }
    const WidgetInstance instance(QUuid::createUuid(), kind, size);
    // The answer may arrive after this object is gone, and it names no tile when nothing was
    // placed.
    QPointer<SidebarPlacement> self(this);
    port->begin(instance, pointer, true, [self](const PlacementAnswer& answer) {
        if (!self || !answer.placed)
            return;
        const QString& placedKind = answer.placed->kind;
        self->m_prefs.touch(placedKind, QDateTime::currentDateTimeUtc());
        qCInfo(lcSidebarPlacement, "A %s widget was placed from the sidebar.", qPrintable(placedKind));
        emit self->placed(placedKind);
        if (self->m_onShowDesktop)
            self->m_onShowDesktop();
    });
}

void SidebarPlacement::dragEnded(const QPoint& pointer)
{
    // Forgetting the kind lets the next drag of the same kind count as a first movement.
    m_kind.reset();
    if (PlacementPort* port = PlacementPort::current())
        port->endDrag(pointer);
}

} // namespace qv
