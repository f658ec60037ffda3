#pragma once

#include <QString>
#include <QStringList>

namespace qv {

class DesktopController;
namespace platform {
class DesktopWindowSystem;
class MotionPreference;
}

// The panels' fade while displays change, whether each tile is covered by
// other windows, and the repairs that bring back panels left faded or hidden.
class DesktopVeil {
public:
    explicit DesktopVeil(DesktopController& desktop);

    // The window system asked for the stacking order; the controller connects its signals.
    void setWindowSystem(platform::DesktopWindowSystem* system) { m_windowSystem = system; }
    platform::DesktopWindowSystem* windowSystem() const { return m_windowSystem; }
    // Whether the user asked for less motion (fades then jump).
    void setMotionPreference(platform::MotionPreference* preference) { m_motion = preference; }

    // Fades the panels out while displays change; lifting waits a moment,
    // and a veil that is never lifted goes by itself.
    void setVeiled(bool veiled);
    bool veiled() const { return m_veiled; }
    void unveil();
    void fadePanels(double alpha);

    void scheduleOcclusionRefresh();
    void refreshOcclusion();
    void scheduleVisibilityCheck();
    void healVisibility();

    // Log lines of repairs, newest last (also sent to the "Desktop" category).
    const QStringList& repairLog() const { return m_repairLog; }

private:
    void logRepair(const QString& line);

    DesktopController& m_desktop;
    platform::DesktopWindowSystem* m_windowSystem = nullptr;
    platform::MotionPreference* m_motion = nullptr;
    bool m_veiled = false;
    QStringList m_repairLog;
};

} // namespace qv
