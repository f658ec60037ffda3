/*
 * Maps each tool to its stored name, its texts, its place and its kind, and a stored name back to
 * its tool. All of this comes from one constant table and the enum's own numbers: entry() takes a
 * row by number, while fromId() searches the rows by text. The table's rows must therefore stand
 * in the enum's declaration order.
 */
#include "services/toolbox/ToolboxTool.h"

#include "settings/Localization.h"

namespace qv::ToolboxTools {

namespace {

struct Entry {
    ToolboxTool tool;
    // Also part of the localization keys, so a renamed id no longer matches saved names and
    // changes the keys of both texts.
    const char* id;
    const char* title;
    const char* detail;
};

// The English texts say what this build does: no file manager restarts and
// no other system's name.
constexpr Entry kTools[] = {
    {ToolboxTool::keepAwake, "keepAwake", "Stay awake", "Keeps the computer from sleeping, for as long as you choose."},
    {ToolboxTool::darkMode, "darkMode", "Dark Mode", "Switches the whole system between light and dark."},
    {ToolboxTool::desktopIcons, "desktopIcons", "Hide icons", "Clears the desktop for a screen share or a screenshot."},
    {ToolboxTool::hiddenFiles, "hiddenFiles", "Hidden files", "Shows the files that file dialogs normally hide."},
    {ToolboxTool::mute, "mute", "Mute", "Mutes and unmutes the sound output."},
    {ToolboxTool::eject, "eject", "Eject all", "Ejects every external drive and disk image."},
    {ToolboxTool::displaySleep, "displaySleep", "Display off", "Turns the display off right away."},
    {ToolboxTool::screenSaver, "screenSaver", "Screen saver", "Starts the screen saver."},
    {ToolboxTool::screenshot, "screenshot", "Screenshot", "Opens the screenshot tool."},
};

// The enum value is the row index, with no range check: mute is 4 and takes the fifth row.
const Entry& entry(ToolboxTool tool) { return kTools[int(tool)]; }

} // namespace

const QList<ToolboxTool>& all()
{
    static const QList<ToolboxTool> tools = [] {
        QList<ToolboxTool> list;
        for (const Entry& e : kTools)
            list.append(e.tool);
        return list;
    }();
    return tools;
}

QString id(ToolboxTool tool) { return QString::fromLatin1(entry(tool).id); }

std::optional<ToolboxTool> fromId(const QString& id)
{
    // The match is case-sensitive: "mute" finds its tool, "Mute" gives nullopt.
    for (const Entry& e : kTools)
        if (id == QLatin1String(e.id))
            return e.tool;
    return std::nullopt;
}

int position(ToolboxTool tool) { return int(tool); }

// Relies on the switches being declared first: hiddenFiles is 3 and passes, eject is 5 and does
// not.
bool isSwitch(ToolboxTool tool) { return int(tool) <= int(ToolboxTool::mute); }

QString title(ToolboxTool tool)
{
    const Entry& e = entry(tool);
    // For mute the key is "toolbox.mute"; detail() adds ".detail" to the same stem.
    return L(QStringLiteral("toolbox.") + QLatin1String(e.id), QString::fromUtf8(e.title));
}

QString detail(ToolboxTool tool)
{
    const Entry& e = entry(tool);
    return L(QStringLiteral("toolbox.") + QLatin1String(e.id) + QStringLiteral(".detail"), QString::fromUtf8(e.detail));
}

} // namespace qv::ToolboxTools
