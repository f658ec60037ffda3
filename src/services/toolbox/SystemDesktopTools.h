#pragma once

#include "services/toolbox/DesktopTools.h"

#include <QDBusConnection>
#include <atomic>

namespace qv {

// The tools on this Linux desktop: Dark Mode in GSettings' colour scheme
// (read back through the settings portal where one answers), hidden files in
// the GTK file choosers' keys, desktop icons where the desktop has a switch
// in GSettings (MATE, older GNOME), eject through UDisks2, the display off
// through DPMS on X11, the screen saver and the screenshot portal on the
// session bus. Outside programs run through the command runner: fixed
// environment, no shell, a 10 s limit. Nothing is stopped by name.
class SystemDesktopTools final : public DesktopTools {
public:
    static constexpr double commandTimeout = 10.0;
    static constexpr int busTimeoutMs = 3000;

    SystemDesktopTools(QDBusConnection session = QDBusConnection::sessionBus(),
                       QDBusConnection system = QDBusConnection::systemBus());

    void probe() override;
    bool isAvailable(ToolboxTool tool) const override;

    std::optional<bool> darkMode() override;
    bool setDarkMode(bool dark) override;
    std::optional<bool> desktopIconsHidden() override;
    bool setDesktopIconsHidden(bool hidden) override;
    std::optional<bool> hiddenFilesShown() override;
    bool setHiddenFilesShown(bool shown) override;
    QStringList ejectableVolumes() override;
    bool eject(const QString& mountPoint) override;
    bool displayOff() override;
    bool startScreenSaver() override;
    bool openScreenshot() override;

private:
    QDBusConnection m_session;
    QDBusConnection m_system;
    // One bit per tool that this desktop serves, once probed.
    std::atomic<unsigned> m_available{0};
    std::atomic<bool> m_probed{false};
};

} // namespace qv
