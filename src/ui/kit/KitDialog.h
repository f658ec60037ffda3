#pragma once

#include "look/Theme.h"

class QMessageBox;

namespace qv::UI {

// The chrome of the desktop's colour scheme and contrast, for what opens
// outside the settings window.
Theme desktopChrome();

// A ready-made question or notice box drawn as the kit draws: the chrome's
// surface and inks, rounded kit buttons (the default one prominent), and no
// stock question or information icon. Buttons added later take the look too.
void styleMessageBox(QMessageBox& box, const Theme& chrome);
// The same in the desktop's chrome, taken again while the box is open when
// the desktop turns dark or light or asks for more contrast.
void styleMessageBox(QMessageBox& box);

} // namespace qv::UI
