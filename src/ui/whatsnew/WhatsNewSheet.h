#pragma once

#include "ui/window/ConfigSheets.h"

class QWidget;

namespace qv::WhatsNewSheet {

// The What's New window as the settings window's sheet: modal to it, with the
// window's stores for its tiles; closing it closes the sheet, and a
// highlight's button then selects the section it names.
QWidget* make(const ConfigSheets::SheetRequest& request);

} // namespace qv::WhatsNewSheet
