#pragma once

#include "look/Theme.h"

class QMessageBox;

namespace qv::UI {

// The chrome of the desktop's colour scheme (its dark preference), for what
// opens outside the settings window.
Theme desktopChrome();

// A ready-made question or notice box drawn as the kit draws: the chrome's
// surface and inks, rounded kit buttons (the default one prominent), and no
// stock question or information icon. Buttons added later take the look too.
void styleMessageBox(QMessageBox& box, const Theme& chrome);

} // namespace qv::UI
