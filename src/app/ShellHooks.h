#pragma once

#include <QString>
#include <Qt>
#include <functional>
#include <utility>

// What the start sequence and the menus call of features that live
// elsewhere: the automatic backup, the global hot key and saving or loading
// a layout. Each does nothing (or answers "none") until its feature exists;
// the feature then fills in the body here.
namespace qv::ShellHooks {

// 25 s after launch: the automatic backup when one is due.
void runBackupIfDue();
// Registers the global hot key, calling `onToggle` when pressed; false when
// there is none.
bool startHotKey(std::function<void()> onToggle);
// The hot key's display text and modifiers; empty text when there is none.
std::pair<QString, Qt::KeyboardModifiers> hotKey();
// The menu actions Save Layout and Load Layout; empty ones leave the items
// disabled.
std::function<void()> exportLayout();
std::function<void()> importLayout();

} // namespace qv::ShellHooks
