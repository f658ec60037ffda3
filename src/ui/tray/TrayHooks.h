#pragma once

#include "TrayMenuModel.h"

#include <QDateTime>
#include <functional>

namespace qv {

// What the tray item reads and reaches. Empty functions are skipped; the
// notice functions stay empty until in-app notices exist.
struct TrayHooks {
    std::function<void()> openSettings;
    std::function<bool()> desktopVisible;
    std::function<void(bool visible)> setDesktopVisible;
    std::function<int()> visitorCount;
    std::function<bool()> canUndo;
    std::function<bool()> canRedo;
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<bool()> updaterRunning;
    std::function<std::optional<QString>()> availableUpdate;
    std::function<void()> checkForUpdates;
    std::function<void()> quit;
    // The global hot key's display text and modifiers.
    std::function<std::pair<QString, Qt::KeyboardModifiers>()> hotKey;
    // The first notice due in the menu now; recording that it was shown; a
    // click on it (run its first non-dismiss action, else dismiss it).
    std::function<std::optional<TrayMenuInput::NoticeItem>(const QDateTime& now)> notice;
    std::function<void(const QString& id, const QDateTime& now)> noticeShown;
    std::function<void(const QString& id)> noticeClicked;
};

} // namespace qv
