#include "ShellHooks.h"

namespace qv::ShellHooks {

void runBackupIfDue() {}

bool startHotKey(std::function<void()>) { return false; }

std::pair<QString, Qt::KeyboardModifiers> hotKey() { return {}; }

std::function<void()> exportLayout() { return {}; }

std::function<void()> importLayout() { return {}; }

} // namespace qv::ShellHooks
