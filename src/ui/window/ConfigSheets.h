#pragma once

#include "ui/window/ConfigWindowState.h"

#include <QColor>
#include <functional>

class QWidget;

namespace qv {

// The one-time sheets this build can show over the settings window.
namespace ConfigSheets {

struct SheetRequest {
    ConfigWindowState::Sheet sheet;
    ConfigWindowState& state;
    QWidget* window = nullptr; // the settings window the sheet is modal to
    QColor accent;             // the accent of the theme in effect
    // The guide's end on the desktop (none for a window that shows no desktop).
    std::function<void()> setUpDesktop = {};
};

bool available(ConfigWindowState::Sheet sheet);
// A new, not yet shown sheet; null for one this build lacks.
QWidget* make(const SheetRequest& request);

using Factory = std::function<QWidget*(const SheetRequest&)>;

} // namespace ConfigSheets

} // namespace qv
