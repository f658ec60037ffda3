#pragma once

#include "services/toolbox/ToolboxTool.h"

#include <QStringList>
#include <optional>

namespace qv {

// How this desktop carries out the toolbox's tools other than keeping awake
// and muting. Every call but `isAvailable` may block for a moment (a settings
// write, a call on the bus, a tool run with a time limit), so the toolbox
// makes them off the main thread, one at a time per tool.
class DesktopTools {
public:
    virtual ~DesktopTools() = default;

    // Finds out once which tools this desktop can serve (blocking); until it
    // has, every tool counts as available.
    virtual void probe() {}
    // Whether the desktop can do what the tool does; cheap.
    virtual bool isAvailable(ToolboxTool tool) const = 0;

    // The switches as the desktop has them; none when it cannot tell.
    virtual std::optional<bool> darkMode() = 0;
    virtual bool setDarkMode(bool dark) = 0;
    virtual std::optional<bool> desktopIconsHidden() = 0;
    virtual bool setDesktopIconsHidden(bool hidden) = 0;
    virtual std::optional<bool> hiddenFilesShown() = 0;
    virtual bool setHiddenFilesShown(bool shown) = 0;

    // The mount points of the volumes "Eject all" would eject, in the order
    // found; never "/".
    virtual QStringList ejectableVolumes() = 0;
    // Unmounts and ejects the volume mounted there, never forced.
    virtual bool eject(const QString& mountPoint) = 0;

    virtual bool displayOff() = 0;
    virtual bool startScreenSaver() = 0;
    virtual bool openScreenshot() = 0;
};

} // namespace qv
