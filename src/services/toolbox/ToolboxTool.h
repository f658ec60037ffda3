#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// The one-click system tools of the toolbox, in their canonical order. The
// first five are switches with an on state; the others are actions.
enum class ToolboxTool { keepAwake, darkMode, desktopIcons, hiddenFiles, mute, eject, displaySleep, screenSaver, screenshot };

namespace ToolboxTools {

// Every tool in canonical order.
const QList<ToolboxTool>& all();
// The stored name ("keepAwake", ...), which is also the tool's id.
QString id(ToolboxTool tool);
// The tool of an exact stored name; none for any other text.
std::optional<ToolboxTool> fromId(const QString& id);
// Its place in the canonical order.
int position(ToolboxTool tool);
bool isSwitch(ToolboxTool tool);
// "Stay awake", ... and the sentence that explains it, in the interface language.
QString title(ToolboxTool tool);
QString detail(ToolboxTool tool);

} // namespace ToolboxTools
} // namespace qv
