#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace qv {

// The settings views' plain parts: a text line and a titled row holding a control.
namespace OptionRows {

// Plain text (never rich text) at `pixels` in `color`.
QLabel* text(const QString& text, int pixels, const QColor& color, QWidget* parent, bool wrap = false);
// The title at the row size in the chrome's primary colour, a stretch, then the control.
QWidget* row(const QString& title, QWidget* control, const Theme& chrome, QWidget* parent);

} // namespace OptionRows
} // namespace qv
