#include "SidebarPlacement.h"

#include "SidebarPrefs.h"
#include "desktop/DesktopPanel.h"
#include "desktop/DesktopPlacement.h"
#include "desktop/DesktopSnap.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "ui/detail/WidgetDetailPane.h"
#include "ui/detail/WidgetPlacementStart.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcSidebarPlacement, "quorvane.sidebar")

namespace qv {

SidebarPlacement::SidebarPlacement(GridStore& grid, ThemeStore& theme, SidebarPrefs& prefs,
                                   std::function<void()> onShowDesktop, QObject* parent)
    : QObject(parent)
    , m_grid(grid)
    , m_theme(theme)
    , m_prefs(prefs)
    , m_onShowDesktop(std::move(onShowDesktop))
{
}

void SidebarPlacement::dragChanged(const QString& kind, const QPoint& pointer)
{
    if (!WidgetRegistry::definition(kind))
        return;
    const QPointF at = DesktopPanel::toGlobalPoints(QPointF(pointer));
    if (m_kind == kind) {
        DesktopPlacement::shared().dragMoved(at);
        return;
    }
    m_kind = kind;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return; // a Wayland client cannot place its own windows
    const WidgetSize size = WidgetDetailPane::previewSize(kind);
    if (m_grid.instanceCount(kind) >= WidgetRegistry::maxInstances(kind)) {
        qCInfo(lcSidebarPlacement, "A %s widget cannot be placed: the kind is at its limit.", qPrintable(kind));
        return;
    }
    const WidgetInstance instance(QUuid::createUuid(), kind, size);
    QPointer<SidebarPlacement> self(this);
    WidgetPlacementStart::begin(instance, m_grid, m_theme, at, true, [self](const WidgetInstance& copy, const QPointF& origin) {
        if (!self || !WidgetPlacementStart::add(self->m_grid, copy, origin))
            return;
        self->m_prefs.touch(copy.kind, QDateTime::currentDateTimeUtc());
        qCInfo(lcSidebarPlacement, "A %s widget was placed from the sidebar.", qPrintable(copy.kind));
        emit self->placed(copy.kind);
        if (self->m_onShowDesktop)
            self->m_onShowDesktop();
    });
}

void SidebarPlacement::dragEnded(const QPoint& pointer)
{
    m_kind.reset();
    DesktopPlacement::shared().endDrag(DesktopPanel::toGlobalPoints(QPointF(pointer)));
}

} // namespace qv
