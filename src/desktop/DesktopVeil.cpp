/*
 * Fades the panels out and back around display changes, tells each tile whether other windows
 * cover it, and repairs panels left faded or off screen. The work runs as named delayed tasks on
 * the desktop's task list. The veiled flag links them: occlusion passes stop while it is set, and
 * the visibility check lifts a veil that is still up.
 */
#include "desktop/DesktopVeil.h"

#include "desktop/DesktopController.h"
#include "desktop/DesktopLog.h"
#include "desktop/DesktopPanel.h"
#include "desktop/PanelGeometry.h"
#include "desktop/PanelOcclusion.h"
#include "desktop/PanelState.h"
#include "platform/DesktopWindowSystem.h"
#include "platform/MotionPreference.h"

#include <QSet>

namespace qv {

DesktopVeil::DesktopVeil(DesktopController& desktop)
    : m_desktop(desktop)
{
}

void DesktopVeil::setVeiled(bool veiled)
{
    DesktopTasks& tasks = m_desktop.tasks();
    // Any pending lift goes first; an earlier one would otherwise end a new veil too soon.
    tasks.cancel(QStringLiteral("veil"));
    if (veiled) {
        m_veiled = true;
        fadePanels(0);
        // Never stay veiled for good when the displays never settle.
        tasks.start(QStringLiteral("veil"), {8.0}, [this] { unveil(); });
        return;
    }
    // The veil stays up for these 0.35 seconds, so a new change within them cancels the lift and
    // the panels don't flash in between.
    tasks.start(QStringLiteral("veil"), {0.35}, [this] { unveil(); });
}

void DesktopVeil::unveil()
{
    m_veiled = false;
    fadePanels(1);
    // Passes that fell into the veil did nothing, so new ones are scheduled.
    scheduleOcclusionRefresh();
}

void DesktopVeil::fadePanels(double alpha)
{
    const platform::MotionPreference& motion = m_motion ? *m_motion : platform::MotionPreference::current();
    for (PanelWindow* p : m_desktop.panels().windows()) {
        // With reduced motion the alpha jumps to its value instead of fading.
        if (motion.reduceMotion())
            p->setAlpha(alpha);
        else
            p->fadeTo(alpha);
    }
}

void DesktopVeil::scheduleOcclusionRefresh()
{
    // The later passes pick up windows that moved or opened after the first.
    m_desktop.tasks().start(QStringLiteral("occlusion"), {0.5, 2.5, 8.0}, [this] { refreshOcclusion(); });
}

void DesktopVeil::refreshOcclusion()
{
    if (m_veiled)
        return;
    platform::DesktopWindowSystem& system
        = m_windowSystem ? *m_windowSystem : platform::DesktopWindowSystem::current();
    const QHash<QUuid, PanelWindow*>& panels = m_desktop.panels().windows();
    QSet<quint32> own;
    for (const PanelWindow* p : panels) {
        // An id of 0 is left out, as it names no window.
        if (const quint32 id = p->windowId())
            own.insert(id);
    }
    // The window system is asked once for all panels, and not at all when none of them has a
    // window id.
    const QList<platform::ListedWindow> stacking = own.isEmpty() ? QList<platform::ListedWindow>{}
                                                                 : system.stackingOrder();
    for (auto it = panels.constBegin(); it != panels.constEnd(); ++it) {
        PanelState* state = m_desktop.panelState(it.key());
        if (!state)
            continue;
        // Converted back from global points, then rounded outward to whole units: a span from 10.4
        // to 20.6 is tested as 10 to 21.
        const QRectF tile = DesktopPanel::fromGlobalPoints(PanelGeometry::tileFrame(it.value()->frame()));
        state->setOccluded(PanelOcclusion::isOccluded(it.value()->windowId(), tile.toAlignedRect(), stacking, own));
    }
}

void DesktopVeil::scheduleVisibilityCheck()
{
    // The last pass, at 9 seconds, comes after the 8-second limit of any veil raised before this
    // call.
    m_desktop.tasks().start(QStringLiteral("visibility"), {0.6, 2.5, 9.0}, [this] { healVisibility(); });
}

void DesktopVeil::logRepair(const QString& line)
{
    m_repairLog.append(line);
    qCCritical(lcDesktop).noquote() << line;
}

void DesktopVeil::healVisibility()
{
    // During a transition a faded panel is expected, so nothing is repaired.
    if (!m_desktop.isVisible() || m_desktop.topology().isTransitioning())
        return;
    if (m_veiled) {
        logRepair(QStringLiteral("widgets were still faded out with the displays settled: bringing them back"));
        unveil();
    }
    const DesktopStacks& stacks = m_desktop.stacks();
    const QSet<QUuid> hidden = stacks.hiddenMembers(stacks.members());
    const QHash<QUuid, PanelWindow*>& panels = m_desktop.panels().windows();
    for (auto it = panels.constBegin(); it != panels.constEnd(); ++it) {
        // Cards that aren't their stack's shown one are off screen on purpose; ordering them in
        // would show several cards at once.
        if (hidden.contains(it.key()))
            continue;
        PanelWindow* p = it.value();
        // The value set is compared, not a read-back: without a compositor the
        // window system keeps no opacity to read.
        if (p->alpha() < 0.99) {
            // Logged before the reset, so the line holds the alpha that was found.
            logRepair(QStringLiteral("a widget panel was left at alpha %1: restoring").arg(p->alpha()));
            p->setAlpha(1);
        }
        if (!p->isOnScreen()) {
            logRepair(QStringLiteral("a widget panel was not on screen: ordering it in"));
            p->orderFront();
        }
    }
}

} // namespace qv
