/*
 * Forwards the shell's calls to the backup, hot key and layout services, turning the hot key's own
 * modifier flags into Qt's.
 */
#include "ShellHooks.h"

#include "services/backup/AutoBackup.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "services/backup/LayoutBackup.h"

#include <QDateTime>

namespace qv::ShellHooks {

void runBackupIfDue()
{
    AutoBackup::runIfDue(QDateTime::currentDateTime());
}

bool startHotKey(std::function<void()> onToggle)
{
    GlobalHotKey& hotKey = GlobalHotKey::shared();
    // Set before the start, so that the first press already finds its callback.
    hotKey.onToggle = std::move(onToggle);
    hotKey.start();
    // True needs both a chosen combination and a registration that did not fail.
    return hotKey.toggleCombo().has_value() && !hotKey.registrationFailed();
}

std::pair<QString, Qt::KeyboardModifiers> hotKey()
{
    const auto& combo = GlobalHotKey::shared().toggleCombo();
    if (!combo)
        return {};
    Qt::KeyboardModifiers modifiers;
    if (combo->modifiers & HotKeyCombo::Shift)
        modifiers |= Qt::ShiftModifier;
    if (combo->modifiers & HotKeyCombo::Control)
        modifiers |= Qt::ControlModifier;
    if (combo->modifiers & HotKeyCombo::Alt)
        modifiers |= Qt::AltModifier;
    // Qt calls the Super key Meta on Linux.
    if (combo->modifiers & HotKeyCombo::Super)
        modifiers |= Qt::MetaModifier;
    return {combo->display, modifiers};
}

std::function<void()> exportLayout()
{
    // Never an empty function, so the menu item is enabled.
    return [] { LayoutBackup::exportInteractively(); };
}

std::function<void()> importLayout()
{
    return [] { LayoutBackup::importInteractively(); };
}

} // namespace qv::ShellHooks
